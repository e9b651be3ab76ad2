#!/usr/bin/env bash
# Runs the real program on a real X server with the desktop's accessibility bus, as a screen
# reader finds it, and reads the countdown's name and its time through AT-SPI while it counts:
# the time label is painted from pictures of its digits, yet a screen reader must still read
# the time, second by second.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

e2e_start_accessibility_bus

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"
settings='[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:10:00\nRepAlert=0\nAlertType=1\n'
e2e_start_program "$program_dir" reader "$settings" "$store"

# Prints, once a second for $1 seconds, the names of the program's static texts, a line each
# second, joined by |.
read_texts() {
    # Debian's own Python, which has the GObject bindings.
    /usr/bin/python3 - "$pid" "$1" <<'PY'
import sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid, seconds = int(sys.argv[1]), int(sys.argv[2])

def program():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None

def texts(node, found):
    if node.get_role() == Atspi.Role.LABEL:
        found.append(node.get_name())
    for i in range(node.get_child_count()):
        texts(node.get_child_at_index(i), found)
    return found

deadline = time.monotonic() + 20
app = program()
while app is None and time.monotonic() < deadline:
    time.sleep(0.2)
    app = program()
if app is None:
    sys.exit("the program is not on the accessibility bus")
for _ in range(seconds):
    print("|".join(texts(app, [])), flush=True)
    time.sleep(1.0)
PY
}

idle=$(read_texts 1) || fail "nothing read through AT-SPI"
echo "idle: $idle"
[[ "|$idle|" == *"|喝水|"* ]] || fail "the countdown's name is not read: $idle"
[[ "|$idle|" == *"|00:10:00|"* ]] || fail "the idle time is not read: $idle"

e2e_key "$main" Return
counting=$(read_texts 5) || fail "nothing read through AT-SPI while counting"
echo "counting:"
echo "$counting"
# The times read, each second's once, in order: they count down, and a screen reader hears
# each new one.
mapfile -t times < <(grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' <<<"$counting" | uniq)
((${#times[@]} >= 3)) || fail "the time read did not change each second: ${times[*]}"
for ((i = 1; i < ${#times[@]}; ++i)); do
    [[ "${times[i]}" < "${times[i - 1]}" ]] || fail "the times read do not count down: ${times[*]}"
done
echo "PASS"
