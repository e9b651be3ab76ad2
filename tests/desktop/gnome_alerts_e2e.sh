#!/usr/bin/env bash
# The alerts in a real GNOME Shell session, while the user works in another window (an xterm
# that has the focus and is being typed into), as the user sees and hears them:
# - a repeating sound alert: it is heard on its second, timed from a recording of the sink; the
#   shell is asked for a critical notification with a Stop button; the keys typed meanwhile all
#   reach the xterm and the alert rings on; the sound server knows the stream as Vorlane's; and
#   a click on Stop in the shell's banner silences it at once;
# - a popup alert: the popup is seen at the bottom-right corner of the desktop, and the shell's
#   notification server is asked to show the countdown's name.
# Each behaviour is reported on its own, and the test fails if any did not hold.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/gnome_session.sh"
gnome_start_session 1280x1024
width=1280 height=1024

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' \
    >"$store"

failures=()
# Reports a behaviour that did not hold and goes on with the next one.
broken() {
    echo "FAIL: $*" >&2
    failures+=("$*")
}

# What the user types into the xterm while the alerts come: letters and spaces, and neither P
# nor S, so that should the program take the focus, the keys it got would not pause or snooze
# the alert that the rest of the test looks at.
text="a wren can hum a tune while the old oak tree rocked in the cold wind "
text=$text$text$text

# Starts the user typing $text into the xterm, a key every 40 ms; sets $typist.
start_typing() {
    gnome_user_type "$text" 40 &
    typist=$!
}

# Waits for the user to have typed $text and checks that every key reached the xterm.
check_typed() {
    local what=$1
    wait "$typist"
    e2e_poll 5 typed_all || true
    typed_all || broken "$what: the xterm got '$(cat "$typed")', not every key typed"
    gnome_is_active "$xterm" ||
        broken "$what: the xterm lost the focus to $(gnome_active_window) while the user typed"
}

typed_all() {
    [ "$(cat "$typed")" = "$text" ]
}

# Starts the program in a folder of its own with the settings $2; the user then starts the
# countdown with Return in its window, as they would, and clicks back into the xterm and types
# on. Sets $pid, $main and $pressed, the time on the shell's clock once Return was sent.
start_countdown() {
    e2e_start_program "$program_dir" "$1" "$2" "$store"
    gnome_focus_by_click "$main"
    gnome_user_keys Return
    pressed=${EPOCHREALTIME/[.,]/}
    : >"$typed"
    gnome_focus_by_click "$xterm"
    start_typing
}

end_program() {
    kill "$pid" 2>/dev/null
    e2e_wait_exit "$pid" 10 || fail "timer did not end"
}

# The popup's picture for this language, and the share of its pixels that may differ on the
# screen: the countdown's name and the time are drawn over it.
popup_picture="$program_dir/img/notify_en.png"
popup_differing=$((240 * 120 * 15 / 100))

# Succeeds once the desktop shows the popup's picture in its bottom-right corner: its slide
# ends with its lowest row on the screen's last one, its left edge at the screen's right edge
# less its width.
popup_seen() {
    local differing
    gnome_screenshot "$e2e_work/desktop.png" || return 1
    convert "$e2e_work/desktop.png" -crop "240x120+$((width - 240))+$((height - 120))" +repage \
        "$e2e_work/corner.png" || return 1
    differing=$(compare -metric AE -fuzz 15% "$e2e_work/corner.png" "$popup_picture" null: 2>&1)
    ((${differing%%[^0-9]*} <= popup_differing))
}

heard() {
    [ -n "$(e2e_onset_sample "$1")" ]
}

# The last sample of recording $1 louder than 2000.
last_loud_sample() {
    od -An -td2 -w2 -v "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > 2000) last = NR - 1 }
        END { if (last != "") print last }'
}

# The loudest sample that the recording $1 (made by e2e_record_timed) took between the shell's
# times $2 and $3 (microseconds); 0 when it took none.
loudest_between() {
    local first last
    first=$(awk -v t="$2" '$1 >= t { print int($2 / 2); exit }' "$1.sizes")
    last=$(awk -v t="$3" '$1 <= t { s = $2 } END { print int(s / 2) }' "$1.sizes")
    [ -n "$first" ] && ((last > first)) || { echo 0; return; }
    od -An -td2 -w2 -v -j $((first * 2)) -N $(((last - first) * 2)) "$1" |
        awk 'BEGIN { p = 0 } { v = $1 < 0 ? -$1 : $1; if (v > p) p = v } END { print p }'
}

# Succeeds once a Notify whose summary is $1 came after the first $notifies_before; sets $notify
# to the last such.
notified_anew() {
    notify=$(gnome_notifies | tail -n +$((notifies_before + 1)) | awk -F'\t' -v s="$1" '$2 == s' |
        tail -n 1)
    [ -n "$notify" ]
}

# The number, from 1, of the banner's button for the action $2 of the Notify line $1: the
# shell shows every action but the default one as a button, in the order given.
button_of_action() {
    gnome_notify_field "$1" actions | tr '|' '\n' | grep -v '^default=' |
        awk -F= -v key="$2" '$1 == key { print NR; exit }'
}

# Takes away the banners a round left, which would hold back the next round's: the shell shows
# one at a time, and a critical one until it is answered. Any button answers it.
clear_banners() {
    local _
    for _ in 1 2 3 4 5; do
        gnome_click_banner_button 1 >/dev/null || return 0
        e2e_pause 0.3
    done
}

typed="$e2e_work/typed.txt"
gnome_start_xterm "$typed"

echo "a repeating sound alert while the user types in another window"
sound="$e2e_work/onset.wav"
e2e_make_onset_sound "$sound"
recording="$e2e_work/repeat.raw"
# Rounds again while the recording was looked at too seldom (a busy machine) to time the
# sound's onset; every other behaviour is judged on the last round.
for round in 1 2 3; do
    notifies_before=$(gnome_notifies | wc -l)
    e2e_record_timed "$recording"
    start_countdown "sound$round" \
        "[Setup]\nSoundPath=$sound\nAlertName=Tea\nLastTimer=00:00:03\nRepAlert=1\nAlertType=1\n"
    # The alert falls due on the tick at the countdown's length.
    due=$((pressed + 3000000))
    e2e_poll 20 heard "$recording" || fail "round $round: no sound was heard"
    read -r onset gap <<<"$(e2e_sample_played "$recording" "$(e2e_onset_sample "$recording")")"
    [ -n "$gap" ] || fail "round $round: the recording was not looked at before the sound"
    ((gap <= 15000)) && break
    echo "  round $round: looked at the recording only every $((gap / 1000)) ms, again"
    wait "$typist"
    kill "$e2e_recorder"
    end_program
    clear_banners
done
((gap <= 15000)) || fail "the recording was looked at too seldom to time the sound"
late=$(((onset - due) / 1000))
if ((late >= -50 && late <= 50)); then
    echo "  the sound set in ${late} ms after it was due"
else
    broken "sound alert: the sound set in ${late} ms after it was due, not within 50 ms"
fi

# The window comes above the xterm for its alert, without the keys (checked with the typing).
top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[ ,]//')
if [ "$(printf '%d' "$top")" = "$main" ]; then
    echo "  the alert raised the window above the xterm"
else
    broken "sound alert: the window was not raised above the xterm ($top is on top)"
fi

streams=$(pactl list sink-inputs)
if grep -q 'application.name = "Vorlane"' <<<"$streams"; then
    echo "  the sound server knows the stream as Vorlane's"
else
    broken "sound alert: the stream's application.name is" \
        "$(sed -n 's/.*application.name = //p' <<<"$streams" | sort -u | xargs), not Vorlane"
fi

critical() {
    notified_anew Tea && [ "$(gnome_notify_field "$notify" urgency)" = 2 ]
}
stop_button=""
if e2e_poll 5 critical; then
    stop_button=$(button_of_action "$notify" stop)
    actions=$(gnome_notify_field "$notify" actions)
    if [ -n "$stop_button" ] && [[ "|$actions|" == *"|stop=Stop|"* ]]; then
        echo "  the shell was asked for a critical notification with: $actions"
    else
        broken "sound alert: the notification has no action stop labelled Stop:" \
            "$(gnome_notify_field "$notify" actions)"
        stop_button=""
    fi
else
    broken "sound alert: the shell's notification server got no critical Notify for Tea" \
        "(got: $(gnome_notifies | tail -n +$((notifies_before + 1)) | cut -f 2,5 | xargs))"
fi

check_typed "sound alert"
# The user has typed on for seconds since the alert began; it must be ringing still.
now=${EPOCHREALTIME/[.,]/}
e2e_pause 0.6
if (($(loudest_between "$recording" "$((now - 1000000))" "$now") > 2000)); then
    echo "  the alert rang on while the user typed"
else
    broken "sound alert: the alert was silent in the second after the user's typing"
fi

if [ -n "$stop_button" ]; then
    clicked=$(gnome_click_banner_button "$stop_button") ||
        fail "sound alert: no banner with buttons on the screen"
    e2e_pause 1.5
    kill "$e2e_recorder"
    last=$(last_loud_sample "$recording")
    read -r played look <<<"$(e2e_sample_played "$recording" "$last")"
    if [ -z "$look" ] || ((look > 15000)); then
        broken "sound alert: the recording was looked at too seldom to time the end of the sound"
    elif (((played / 1000) - clicked <= 100)); then
        echo "  a click on Stop in the banner silenced the alert" \
            "$(((played / 1000) - clicked)) ms after it"
    else
        broken "sound alert: the alert was heard $(((played / 1000) - clicked)) ms after the" \
            "click on Stop, not at most 100 ms"
    fi
    gnome_actions_invoked | grep -qx stop ||
        broken "sound alert: the click on Stop invoked no action stop"
else
    kill "$e2e_recorder"
    broken "sound alert: no Stop button to click in the shell's banner"
fi
end_program

echo "a popup alert while the user types in another window"
notifies_before=$(gnome_notifies | wc -l)
start_countdown popup \
    "[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:00:02\nRepAlert=0\nAlertType=2\n"
if e2e_poll 15 popup_seen; then
    echo "  the popup was seen at the bottom-right corner"
else
    broken "popup alert: the popup was not seen at the bottom-right corner of the desktop"
fi
if e2e_poll 5 notified_anew Tea; then
    echo "  the shell was asked to show: $(gnome_notify_field "$notify" summary)" \
        "/ $(gnome_notify_field "$notify" body)"
else
    broken "popup alert: the shell's notification server got no Notify with the summary Tea" \
        "(got: $(gnome_notifies | tail -n +$((notifies_before + 1)) | cut -f 2 | xargs))"
fi
check_typed "popup alert"
end_program

if ((${#failures[@]})); then
    fail "${#failures[@]} of the behaviours did not hold"
fi
echo "the alerts behaved in the GNOME session"
