#!/usr/bin/env bash
# Runs the real program on a real X server with the desktop's accessibility bus and drives it
# from the keyboard as a screen reader user does: the start/stop button is named by what it
# does now, a paused time says so, and the more menu opened from the keyboard starts on its
# first usable item.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

# A session bus of our own, which starts the accessibility bus when asked for it.
dbus-daemon --session --nofork --print-address=3 3>"$e2e_work/bus" >/dev/null 2>&1 &
e2e_pids+=($!)
e2e_poll 10 test -s "$e2e_work/bus" || fail "no session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$e2e_work/bus")
export DBUS_SESSION_BUS_ADDRESS
# Qt speaks to the accessibility bus only when told that something listens.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# In English, the module's texts for the button, the pause and the menu read as below.
store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
settings='[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:10:00\nRepAlert=0\nAlertType=1\n'
e2e_start_program "$program_dir" reader "$settings" "$store"

# Reads the program through AT-SPI, as $1 asks: "buttons" prints each push button as
# name|description, "labels" each label likewise, "menu" presses Space and prints the menu item
# a screen reader hears as focused, and "focus NAME" moves the keyboard focus to the push button
# described NAME.
atspi() {
    # Debian's own Python, which has the GObject bindings.
    /usr/bin/python3 - "$pid" "$@" <<'PY'
import sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid, what = int(sys.argv[1]), sys.argv[2]

def program():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None

def nodes(node, roles, found):
    if node.get_role() in roles:
        found.append(node)
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            nodes(child, roles, found)
    return found

deadline = time.monotonic() + 20
app = program()
while app is None and time.monotonic() < deadline:
    time.sleep(0.2)
    app = program()
if app is None:
    sys.exit("the program is not on the accessibility bus")
if what == "buttons" or what == "labels":
    role = Atspi.Role.PUSH_BUTTON if what == "buttons" else Atspi.Role.LABEL
    for node in nodes(app, [role], []):
        print(f"{node.get_name()}|{node.get_description()}")
elif what == "menu":
    # A popup menu is no child of the application: a screen reader hears of it, and of its
    # highlighted item, through focus events. Presses Space and prints the menu item that
    # takes the focus.
    from gi.repository import GLib
    import subprocess
    loop = GLib.MainLoop()
    heard = []
    def on_focus(event):
        if event.detail1 == 1 and event.source.get_role() in (
                Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM):
            heard.append(event.source.get_name())
            loop.quit()
    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    subprocess.run(["xdotool", "key", "--clearmodifiers", "space"], check=True)
    GLib.timeout_add_seconds(5, loop.quit)
    loop.run()
    listener.deregister("object:state-changed:focused")
    print(heard[0] if heard else "")
elif what == "focus":
    for node in nodes(app, [Atspi.Role.PUSH_BUTTON], []):
        if node.get_description() == sys.argv[3]:
            sys.exit(0 if Atspi.Component.grab_focus(node) else "no focus taken")
    sys.exit("no such button: " + sys.argv[3])
PY
}

# Whether the AT-SPI answer to $1 has a line matching the extended expression $2.
reads() {
    local answer
    answer=$(atspi "$1") && grep -qE "$2" <<<"$answer"
}

buttons=$(atspi buttons) || fail "nothing read through AT-SPI"
echo "idle buttons:"
echo "$buttons"
grep -qxF "Start countdown|Start countdown" <<<"$buttons" ||
    fail "the idle start/stop button is not named Start countdown"

e2e_key "$main" Return
e2e_poll 5 reads buttons '^Stop countdown\|Stop countdown$'
buttons=$(atspi buttons) || fail "nothing read through AT-SPI while counting"
echo "counting buttons:"
echo "$buttons"
grep -qxF "Stop countdown|Stop countdown" <<<"$buttons" ||
    fail "the counting start/stop button is not named Stop countdown"
labels=$(atspi labels)
grep -E '^[0-9]{2}:[0-9]{2}:[0-9]{2}\|' <<<"$labels" | grep -q '|Pause$' &&
    fail "the counting time says it is paused: $labels"

e2e_key "$main" p
e2e_poll 5 reads labels '^[0-9]{2}:[0-9]{2}:[0-9]{2}\|Pause$'
labels=$(atspi labels)
echo "paused labels:"
echo "$labels"
grep -qE '^[0-9]{2}:[0-9]{2}:[0-9]{2}\|Pause$' <<<"$labels" || fail "the paused time does not say so"

# Space on the more button, from the keyboard: paused, the first usable item is Resume.
atspi focus More || fail "the more button took no focus"
item=$(atspi menu) || fail "nothing heard of the menu"
echo "menu item heard: $item"
[[ "$item" == "Resume" ]] || fail "the menu opened from the keyboard does not start on Resume"
xdotool key --clearmodifiers Escape
echo "PASS"
