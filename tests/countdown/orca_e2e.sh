#!/usr/bin/env bash
# The real program with the real screen reader, Orca, as a blind user runs them: Orca speaks
# through speech-dispatcher, whose synthesizer here writes each text it is given to a file, and
# the program is driven from the keyboard. What Orca says is checked: the start/stop button when
# the window takes the focus; a start, a pause, a resume and the time left on demand, each said
# once; nothing said as the seconds go by; and the end of the countdown while only its sound
# plays.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

e2e_start_accessibility_bus
# Orca and speech-dispatcher keep their state in the home folder; this one is the test's.
export HOME="$e2e_work/home" XDG_CONFIG_HOME="$e2e_work/home/.config"
export XDG_DATA_HOME="$e2e_work/home/.local/share" XDG_CACHE_HOME="$e2e_work/home/.cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

# speech-dispatcher with one output module, the generic one, whose "synthesizer" appends each text
# it is handed to $spoken, one line each: the text as a synthesizer gets it, Orca's markup taken
# off. Nothing spells symbols out on the way, so what is written is what Orca said, word for word.
spoken="$e2e_work/spoken.txt"
: >"$spoken"
speechd="$e2e_work/speechd"
mkdir -p "$speechd/modules"
cat >"$speechd/speechd.conf" <<EOF
LogLevel 3
LogDir "$speechd"
DefaultVolume 100
DefaultLanguage "en"
DefaultPunctuationMode "none"
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
EOF
# Texts are kept whole: not cut at punctuation, nor at a length. They reach the shell inside single
# quotes, so a quote in one is turned into a space.
cat >"$speechd/modules/capture.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' '\$DATA' >>'$spoken'"
GenericDelimiters ""
GenericMaxChunkLength 100000
GenericStripPunctChars "'"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "capture"
DefaultVoice "capture"
EOF
export SPEECHD_ADDRESS="unix_socket:$speechd/speechd.sock"
speech-dispatcher --run-single --timeout 0 --config-dir "$speechd" \
    --communication-method unix_socket --socket-path "$speechd/speechd.sock" \
    --pid-file "$speechd/speechd.pid" --log-dir "$speechd" >"$e2e_work/speechd.log" 2>&1 &
e2e_pids+=($!)
e2e_poll 10 test -S "$speechd/speechd.sock" ||
    fail "speech-dispatcher did not start: $(cat "$e2e_work/speechd.log")"

# Orca's settings, as its preferences dialog writes them: speech through speech-dispatcher in
# English, no braille and no echo of the keys typed (which would say the test's keys among the
# program's texts); everything else as Orca comes.
orca_prefs="$e2e_work/orca"
mkdir -p "$orca_prefs"
cat >"$orca_prefs/user-settings.conf" <<'EOF'
{
    "general": {
        "startingProfile": ["Default", "default"],
        "activeProfile": ["Default", "default"],
        "profile": ["Default", "default"],
        "speechServerFactory": "speechdispatcherfactory",
        "speechServerInfo": ["Default Synthesizer", "default"],
        "enableSpeech": true,
        "enableBraille": false,
        "enableBrailleMonitor": false,
        "enableKeyEcho": false,
        "enableTutorialMessages": false,
        "voices": {
            "default": {"established": false, "family": {"name": "capture", "lang": "en", "dialect": "", "variant": null}},
            "uppercase": {"average-pitch": 7.0},
            "hyperlink": {"established": false},
            "system": {"established": false}
        }
    },
    "profiles": {"default": {"profile": ["Default", "default"]}},
    "pronunciations": {},
    "keybindings": {}
}
EOF
# VORLANE_ORCA_DEBUG names a file for Orca's log of every event it got and what it did with it.
orca --replace --user-prefs "$orca_prefs" ${VORLANE_ORCA_DEBUG:+--debug-file "$VORLANE_ORCA_DEBUG"} \
    >"$e2e_work/orca.log" 2>&1 &
e2e_pids+=($!)

# Where the speech file ends now, for heard_since.
heard_mark() {
    stat -c %s "$spoken"
}

# What Orca said since the mark $1.
heard_since() {
    tail -c +$(($1 + 1)) "$spoken"
}

# Waits up to $2 s for Orca to say something that matches the extended expression $1 (since
# $mark, which the steps below set).
wait_heard() {
    e2e_poll "$2" heard_matches "$1"
}
heard_matches() {
    heard_since "$mark" | grep -qE -- "$1"
}

mark=0
wait_heard 'Screen reader on' 20 ||
    fail "Orca did not start: $(cat "$e2e_work/orca.log") (said: $(cat "$spoken"))"

# In English, with a countdown named Tea of ten minutes.
store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
settings='[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:10:00\nRepAlert=0\nAlertType=1\n'
mark=$(heard_mark)
e2e_start_program "$program_dir" tea "$settings" "$store"

# Today's behaviour: the window takes the focus on its start/stop button, which Orca reads.
wait_heard 'Start countdown push button' 10 ||
    fail "Orca did not read the start/stop button: $(heard_since "$mark")"

# Waits until the program's time label reads $1 or less, as read through AT-SPI.
shown_time_reaches() {
    /usr/bin/python3 - "$pid" "$1" <<'PY'
import re, sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid, until = int(sys.argv[1]), sys.argv[2]

def times(node, found):
    if node.get_role() == Atspi.Role.LABEL and re.fullmatch(r"\d\d:\d\d:\d\d", node.get_name() or ""):
        found.append(node.get_name())
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            times(child, found)
    return found

deadline = time.monotonic() + 10
while time.monotonic() < deadline:
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            if any(t <= until for t in times(app, [])):
                sys.exit(0)
    time.sleep(0.1)
sys.exit("the time shown never reached " + until)
PY
}

# The announcements of state changes. Each is looked for in what was said since the key that
# should cause it; all are looked at before the test fails, so that one run tells them all.
missed=()
expect() {
    wait_heard "$1" 5 || missed+=("$2: looked for /$1/, heard: $(heard_since "$mark" | tr '\n' '|')")
}
# Times said on their own, as they would be if the countdown spoke as it went.
ticks_said_since() {
    heard_since "$1" | grep -E '[0-9]+:[0-9]{2}|[0-9]+ seconds?|minutes? left' |
        grep -vE 'Tea started: |Paused, |Time is up: '
}

mark=$(heard_mark)
e2e_key "$main" Return
expect 'Tea started: 10 minutes\.' "the start"
start_mark=$mark
# Two of the program's ticks go by before the pause, so that a time said at each would be heard.
shown_time_reaches 00:09:58 || fail "the countdown did not count down"

mark=$(heard_mark)
e2e_key "$main" p
expect 'Paused, .* left\.' "the pause"
ticks=$(ticks_said_since "$start_mark")
[ -z "$ticks" ] || missed+=("times said while counting down: $ticks")

mark=$(heard_mark)
e2e_key "$main" p
expect 'Resumed, .* left\.' "the resume"

mark=$(heard_mark)
e2e_key "$main" t
expect 'Tea: [0-9]+ minutes? .*left\.' "the time left on demand"

# The end of a countdown of three seconds, with the sound alone as its alert: the user hears of
# it from Orca, and no time was said on the way.
kill "$pid"
e2e_wait_exit "$pid" 10 || fail "the program did not end"
settings='[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:00:03\nRepAlert=0\nAlertType=1\n'
mark=$(heard_mark)
e2e_start_program "$program_dir" short "$settings" "$store"
wait_heard 'Start countdown push button' 10 ||
    fail "Orca did not read the start/stop button of the second window: $(heard_since "$mark")"
mark=$(heard_mark)
start_mark=$mark
e2e_key "$main" Return
wait_heard 'Time is up: Tea\.' 10 ||
    missed+=("the end: looked for /Time is up: Tea\./, heard: $(heard_since "$mark" | tr '\n' '|')")
ticks=$(ticks_said_since "$start_mark")
[ -z "$ticks" ] || missed+=("times said while counting down to the end: $ticks")

# A notification alert: the popup says itself as it slides up, though it never takes the
# keyboard, with what its picture says; the window says nothing more of the end.
kill "$pid"
e2e_wait_exit "$pid" 10 || fail "the program did not end"
mark=$(heard_mark)
e2e_start_program "$program_dir" popup "${settings/AlertType=1/AlertType=2}" "$store"
wait_heard 'Start countdown push button' 10 ||
    fail "Orca did not read the start/stop button of the third window: $(heard_since "$mark")"
mark=$(heard_mark)
e2e_key "$main" Return
# Orca says its name, then what it says, after a pause; its apostrophe reaches the speech file
# as a space.
if ! wait_heard '^Time s up! Time was up at ' 10 ||
    ! heard_since "$mark" | grep -qx 'notification Tea\.'; then
    missed+=("the popup: looked for its words, heard: $(heard_since "$mark" | tr '\n' '|')")
fi

# Each announcement was said once.
for said in 'Tea started: 10 minutes' 'Paused, ' 'Resumed, ' 'Tea: [0-9]' 'Time is up: Tea' \
    'Time s up!'; do
    n=$(grep -cE -- "$said" "$spoken")
    ((n <= 1)) || missed+=("/$said/ said $n times")
done

echo "Orca said:"
sed 's/^/  /' "$spoken"
((${#missed[@]} == 0)) || fail "$(printf '%s\n' "${missed[@]}")"
echo "PASS"
