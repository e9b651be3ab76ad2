#!/usr/bin/env bash
# Alerts of the real program on a real KWin 5.27 desktop, through KWin's XWayland, while the user
# works in an xterm: the popup alert shows its note at the bottom-right and tells Plasma's
# notification server; a repeating sound alert is heard on its second, posts a critical
# notification with a Stop button, and falls silent at once when that button is clicked in
# Plasma's banner; the user's typing goes on into the xterm through the alert's raise, and the
# alert rings on; the sound server names the stream after the program.
#
# What the user hears is timed from a recording of the null sink, put on the shell's clock, and
# what the user sees is judged from the screen's pixels. The session starts once, and each case
# runs in it with a program of its own; a case that fails does not stop the others.
#
# Usage: kwin_alerts_e2e.sh PROGRAM_DIR [CASE...], where a case is popup, stop_button, typing or
# stream_name; all of them without one.
set -uo pipefail
source "$(dirname "$0")/kwin_session.sh"
program_dir=$1
shift
cases=("$@")
((${#cases[@]})) || cases=(popup stop_button typing stream_name)
kwin_start_session

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
# A steady tone of ten seconds, loud from its first sample to its last: where it sets in and
# where it stops in a recording is where it began and stopped playing, and it is still playing
# whenever a case looks.
sound="$e2e_work/tone.wav"
kwin_make_square_sound "$sound" 100

# Settings for a countdown named $1 of $2 with the alert type $3 and repeat flag $4.
settings() {
    printf '[Setup]\nSoundPath=%s\nAlertName=%s\nLastTimer=%s\nRepAlert=%s\nAlertType=%s\n' \
        "$sound" "$1" "$2" "$4" "$3"
}
vorlane() {
    (cd "$cwd" && VORLANE_REGISTRY="$store" ./timer "$@")
}
active_is() {
    [ "$(kwin_active_class)" = "$1" ]
}
heard() {
    [ -n "$(e2e_onset_sample "$1")" ]
}
# The recording $1 holds no quiet stretch of 10 ms (80 samples) from its sample $2 to its end,
# and some of the sound: the alert rang on without a break. The tone's square wave passes 2000
# within a sample at each of its edges. The reader takes all of the recording, as leaving early
# would end od on a broken pipe, and with pipefail the check with it, however loud the sound was.
rang_on() {
    od -An -td2 -w2 -v -j $(($2 * 2)) "$1" | awk '
        { v = $1 < 0 ? -$1 : $1; if (v > 2000) { loud = 1; run = 0 } else if (++run == 80) broken = 1 }
        END { exit !(loud && !broken) }'
}

# The user's typing: tokens "$1001 ", "$1002 "... typed into whatever has the keyboard, one every
# 50 ms or so, for $2 seconds, in the background; what was typed goes to $typed_file, each token
# with its time on the shell's clock to $typed_file.times. Sets $typist.
typed_file="$e2e_work/typed-expected"
start_typing() {
    : >"$typed_file"
    : >"$typed_file.times"
    (
        local deadline=$(($(kwin_now) + $2 * 1000000)) i=0 token
        while (($(kwin_now) < deadline)); do
            i=$((i + 1))
            printf -v token '%s%03d ' "$1" "$i"
            kwin_type "$token"
            printf '%s' "$token" >>"$typed_file"
            echo "$(kwin_now) $token" >>"$typed_file.times"
            e2e_pause 0.03
        done
    ) &
    typist=$!
}
# Waits for the typing to end and checks that the xterm's file $1 holds every key typed, in
# order; on a fault, names the first token that went astray and when it was typed.
check_all_typed() {
    wait "$typist"
    e2e_pause 0.3
    local got want
    got=$(tr -d '\r' <"$1")
    want=$(cat "$typed_file")
    [ "$got" = "$want" ] && return 0
    local lost
    lost=$(awk -v got="$got" '{ if (index(got, $2 " ") == 0) { print $2 " (typed at " $1 " µs)"; exit } }' \
        "$typed_file.times")
    fail "the xterm did not get every key typed: the first lost is ${lost:-none}; it got" \
        "'${got: -60}', and $(kwin_active_class) has the focus"
}

# Starts the program (X11, through XWayland) with a countdown named $1 of $2, alert type $3 and
# repeat flag $4, in a folder of its own named $5; sets $cwd, $pid and $main.
start_program() {
    e2e_start_program "$program_dir" "$5" "$(settings "$1" "$2" "$3" "$4" | sed 's/%/%%/g')" "$store"
}

popup_case() {
    start_program Tea 00:00:02 2 0 popup
    kwin_start_xterm 80x20+20+20 "$e2e_work/popup-typed"
    xdotool windowminimize --sync "$main" || fail "the main window could not be minimized"
    kwin_click 200 200
    e2e_poll 10 active_is xterm || fail "the xterm did not take the focus: $(kwin_active_class)"
    # The note's last step leaves it at the work area's right edge, its bottom row on the work
    # area's last one.
    local x y w h
    read -r x y w h < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
    x=$((x + w - 240)) y=$((y + h - 120))
    vorlane --start 2s --name Tea || fail "the countdown did not start"
    start_typing p 6
    # The note shows the picture behind its texts; those cover some 1500 of its pixels, and a
    # note a pixel away from its place differs in twice as many.
    popup_seen() {
        kwin_screenshot "$e2e_work/popup-screen.png" || return 1
        convert "$e2e_work/popup-screen.png" -crop "240x120+$x+$y" +repage "$e2e_work/popup.png"
        differing=$(compare -metric AE -fuzz 15% "$program_dir/img/notify_en.png" \
            "$e2e_work/popup.png" null: 2>&1 | cut -d' ' -f1)
        ((differing <= 2500)) 2>/dev/null
    }
    e2e_poll 15 popup_seen ||
        fail "the note was not seen at the bottom-right ($x,$y): ${differing:-?} of its 28800 pixels differ"
    echo "  the note is seen at $x,$y (${differing} of its pixels carry its texts)"
    check_all_typed "$e2e_work/popup-typed"
    echo "  every key typed went on into the xterm"
    kwin_await_notify Tea 10 || fail "the notification server got no Notify named Tea:" \
        "$(kwin_notifications | cut -f1,5 | tr '\n' ' ')"
    echo "  the server got a Notify named Tea (urgency ${notify_urgency:-none}, actions $notify_actions)"
}

# One round: the countdown started by the user's Return in the window, the user switching to the
# xterm and typing through the alert; sets $late to how late the sound set in, or $gap too wide
# when the recording was looked at too seldom (a busy machine) to tell.
stop_round() {
    local recording="$e2e_work/stop$1.raw" frame pressed onset
    start_program Eggs 00:00:03 1 1 "stop$1"
    kwin_start_xterm 80x20+20+20 "$e2e_work/stop-typed$1"
    frame=$(kwin_frame_of vorlane Vorlane)
    read -r fx fy fw _ <<<"$frame"
    kwin_click $((fx + fw / 2)) $((fy + 8))
    e2e_poll 10 active_is vorlane || fail "the main window did not take the focus"
    e2e_record_timed "$recording"
    kwin_key Return
    pressed=$(kwin_now)
    kwin_click 200 200
    e2e_poll 10 active_is xterm || fail "the xterm did not take the focus back"
    start_typing e 5
    e2e_poll 20 heard "$recording" || fail "no alert was heard"
    read -r onset gap <<<"$(e2e_sample_played "$recording" "$(e2e_onset_sample "$recording")")"
    [ -n "$gap" ] || fail "the recording was not looked at before the sound"
    # The alert falls due on the tick at the countdown's length.
    late=$(((onset - (pressed + 3000000)) / 1000))
    wait "$typist"
}

stop_button_case() {
    local try
    for try in 1 2 3; do
        stop_round "$try"
        ((gap <= 15000)) && break
        echo "  looked at the recording only every $((gap / 1000)) ms, again"
        kill "$pid" "$kwin_xterm_pid" "$e2e_recorder" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    ((gap <= 15000)) || fail "the recording was looked at too seldom to time the sound"
    echo "  the sound set in ${late} ms after it was due"
    ((late >= -50 && late <= 50)) || fail "the sound set in ${late} ms after it was due, not within 50 ms"

    kwin_await_notify Eggs 10 || fail "the notification server got no Notify named Eggs:" \
        "$(kwin_notifications | cut -f1,5 | tr '\n' ' ')"
    [ "$notify_urgency" = 2 ] || fail "the Notify's urgency is '${notify_urgency}', not 2 (critical)"
    [ "$(kwin_notify_action_label stop)" = Stop ] ||
        fail "the Notify has no action stop labelled Stop: $notify_actions"
    echo "  a critical Notify named Eggs with the actions $notify_actions"

    # The banner's buttons are the actions other than the default one, in their order.
    local labels=() pair key banner buttons
    IFS='|' read -r -a pairs <<<"$notify_actions"
    for pair in "${pairs[@]}"; do
        key=${pair%%=*}
        [ "$key" = default ] || labels+=("$key")
    done
    e2e_poll 10 kwin_banner >/dev/null || fail "Plasma showed no banner"
    # The banner is placed once it has its size; a picture taken while it settles would misplace
    # its buttons.
    e2e_pause 0.5
    banner=$(kwin_banner)
    kwin_screenshot "$e2e_work/banner.png" || fail "no screenshot"
    # shellcheck disable=SC2086
    buttons=$(kwin_banner_buttons "$e2e_work/banner.png" $banner "${#labels[@]}") ||
        fail "the banner at $banner shows no ${#labels[@]} buttons"
    local index=0 bx by
    for key in "${labels[@]}"; do
        [ "$key" = stop ] && break
        index=$((index + 1))
    done
    read -r bx by < <(sed -n "$((index + 1))p" <<<"$buttons")
    rang_on "$e2e_work/stop$try.raw" "$(e2e_onset_sample "$e2e_work/stop$try.raw")" ||
        fail "the alert did not ring on until Stop was clicked"

    local sent_before clicked last played look
    kwin_point "$bx" "$by"
    sent_before=$(kwin_now)
    kwin_click_here
    clicked=$(kwin_now)
    e2e_pause 0.5
    kill "$e2e_recorder"
    last=$(od -An -td2 -w2 -v "$e2e_work/stop$try.raw" |
        awk '{ v = $1 < 0 ? -$1 : $1; if (v > 2000) last = NR - 1 } END { if (last != "") print last }')
    read -r played look <<<"$(e2e_sample_played "$e2e_work/stop$try.raw" "$last")"
    [ -n "$look" ] || fail "the recording was not looked at after the tone's end"
    local invoked
    invoked=$(kwin_notifications | awk -F '\t' -v id="$notify_id" '$1 == "ActionInvoked" && $3 == id { print $4 }')
    local sound_ms=$(((played - clicked) / 1000))
    echo "  the tone was last heard ${sound_ms} ms after the click on Stop (timed to $((look / 1000)) ms;" \
        "the click took $(((clicked - sent_before) / 1000)) ms to send; the server told the program:" \
        "${invoked:-nothing})"
    ((sound_ms <= 100)) ||
        fail "the tone went on ${sound_ms} ms after the click on Stop, not at most 100 ms"
    [ "$(vorlane --status | cut -d' ' -f1)" = idle ] || fail "the countdown is not idle after Stop"
}

typing_case() {
    local recording="$e2e_work/typing.raw" onset heard_at
    start_program Pasta 00:00:02 1 1 typing
    # The xterm covers the main window, as a window the user works in would.
    kwin_start_xterm 100x34+400+280 "$e2e_work/typing-typed"
    kwin_click 700 500
    e2e_poll 10 active_is xterm || fail "the xterm did not take the focus"
    kwin_stacked_above xterm vorlane || fail "the xterm does not cover the main window"
    e2e_record_timed "$recording"
    vorlane --start 2s --name Pasta || fail "the countdown did not start"
    start_typing t 6
    e2e_poll 20 heard "$recording" || fail "no alert was heard"
    onset=$(e2e_onset_sample "$recording")
    read -r heard_at _ <<<"$(e2e_sample_played "$recording" "$onset")"
    check_all_typed "$e2e_work/typing-typed"
    local after
    after=$(awk -v t="$heard_at" '$1 > t' "$typed_file.times" | wc -l)
    ((after >= 20)) || fail "only $after keys were typed after the alert set in"
    echo "  all $(wc -l <"$typed_file.times") tokens reached the xterm, $after of them typed after the alert set in"
    active_is xterm || fail "the xterm lost the focus: $(kwin_active_class) has it"
    kwin_stacked_above vorlane xterm || fail "the alert did not raise the main window above the xterm"
    [ "$(vorlane --status | cut -d' ' -f1)" = alerting ] ||
        fail "the alert ended while the user typed: $(vorlane --status)"
    rang_on "$recording" "$onset" || fail "the alert fell silent while the user typed"
    echo "  the main window was raised, the xterm kept the focus, and the alert rings on"
    vorlane --stop
}

stream_name_case() {
    local recording="$e2e_work/stream.raw"
    start_program Rice 00:00:01 1 1 stream
    e2e_record "$recording"
    vorlane --start 1s --name Rice || fail "the countdown did not start"
    e2e_poll 20 heard "$recording" || fail "no alert was heard"
    local streams
    stream_of_program() {
        streams=$(pactl list sink-inputs)
        awk -v pid="$pid" '
            /^Sink Input/ { name = ""; mine = 0 }
            /application\.name = / { name = $0; sub(/.*= "/, "", name); sub(/"$/, "", name) }
            /application\.process\.id = / { v = $0; sub(/.*= "/, "", v); sub(/"$/, "", v); mine = (v == pid) }
            mine && name != "" { print name; exit }' <<<"$streams"
    }
    program_streams() {
        [ -n "$(stream_of_program)" ]
    }
    local name
    e2e_poll 5 program_streams
    name=$(stream_of_program)
    [ -n "$name" ] || fail "no stream of the program on the sound server: $streams"
    echo "  the program's stream is named '$name'"
    [ "$name" = Vorlane ] || fail "the program's stream is named '$name', not 'Vorlane'"
    vorlane --stop
}

for name in "${cases[@]}"; do
    case $name in
        popup) kwin_case "a popup alert while the user types in xterm" popup_case ;;
        stop_button) kwin_case "a repeating sound alert stopped from Plasma's banner" stop_button_case ;;
        typing) kwin_case "typing goes on into xterm through a sound alert" typing_case ;;
        stream_name) kwin_case "the alert's stream is named after the program" stream_name_case ;;
        *) fail "no such case: $name" ;;
    esac
done
kwin_summary
