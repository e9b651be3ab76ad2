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

e2e_start_accessibility_bus

# In English, the module's texts for the button, the pause and the menu read as below.
store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
settings='[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:10:00\nRepAlert=0\nAlertType=1\n'
e2e_start_program "$program_dir" reader "$settings" "$store"

# Reads the program through AT-SPI, as $1 asks: "buttons" prints each push button as
# name|description, "labels" each label likewise, "menu" presses Space and prints the menu item
# a screen reader hears as focused, "focus NAME" moves the keyboard focus to the push button
# described NAME, "hear REGEX COMMAND..." runs the command and prints what the program puts
# before a screen reader as notifications coming into view (Orca speaks those whichever window
# has the keyboard), one a line, until one matches REGEX, and "popup [PRESS]" prints the popup
# as name|description and its buttons' names, then presses the button named PRESS.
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
elif what == "hear":
    from gi.repository import GLib
    import re, subprocess
    loop = GLib.MainLoop()
    pattern = re.compile(sys.argv[3])
    def on_showing(event):
        source = event.source
        if event.detail1 == 1 and source.get_role() == Atspi.Role.NOTIFICATION \
                and source.get_process_id() == pid:
            name = source.get_name()
            print(name, flush=True)
            if pattern.search(name):
                loop.quit()
    listener = Atspi.EventListener.new(on_showing)
    listener.register("object:state-changed:showing")
    subprocess.run(sys.argv[4:], check=True, stdout=subprocess.DEVNULL)
    GLib.timeout_add_seconds(10, loop.quit)
    loop.run()
    listener.deregister("object:state-changed:showing")
elif what == "popup":
    popups = [app.get_child_at_index(i) for i in range(app.get_child_count())]
    popups = [w for w in popups if w is not None and w.get_role() == Atspi.Role.NOTIFICATION]
    if not popups:
        sys.exit("no popup on the accessibility bus")
    popup = popups[0]
    print(f"{popup.get_name()}|{popup.get_description()}")
    for node in nodes(popup, [Atspi.Role.PUSH_BUTTON], []):
        print(node.get_name())
        if len(sys.argv) > 3 and node.get_name() == sys.argv[3]:
            action = node.get_action_iface()
            names = [action.get_action_name(i) for i in range(action.get_n_actions())]
            action.do_action(names.index("Press"))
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

# Each change of state is put before a screen reader once, as it happens, with what matters of
# it; T tells where the countdown stands; no second ticking by is ever told.
# Paused in the first seconds of ten minutes.
left='(10 minutes|9 minutes( 1 second| [0-9]+ seconds)?) left\.'
heard=$(atspi hear '^Resumed' xdotool key --clearmodifiers p) || fail "nothing heard of a resume"
echo "heard at the resume: $heard"
grep -qxE "Resumed, $left" <<<"$heard" || fail "the resume was not told: $heard"
heard=$(atspi hear 'left\.$' xdotool key --clearmodifiers t)
echo "heard at T: $heard"
grep -qxE "Tea: $left" <<<"$heard" || fail "T did not tell the time: $heard"
heard=$(atspi hear '^Time is up' env -C "$cwd" ./timer --start 2 --replace) ||
    fail "nothing heard of a countdown started from the command line"
echo "heard of a 2-second countdown: $heard"
[ "$heard" = $'Tea started: 2 seconds.\nTime is up: Tea.' ] ||
    fail "a start and its alert were not told once each, and nothing between: $heard"
(cd "$cwd" && ./timer --stop) >/dev/null || fail "the alert could not be stopped"

# The popup of a notification alert says itself as it comes into view, says what its picture
# shows, and its buttons press.
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
kill "$pid"
wait "$pid" 2>/dev/null
e2e_start_program "$program_dir" popup "${settings/AlertType=1/AlertType=2}" "$store"
heard=$(atspi hear '^Tea$' env -C "$cwd" ./timer --start 1) || fail "nothing heard of the popup"
echo "heard at the notification alert: $heard"
[ "$heard" = $'Tea started: 1 second.\nTea' ] || fail "the popup did not say itself once: $heard"
popup=$(atspi popup Dismiss) || fail "the popup could not be read"
echo "the popup read: $popup"
grep -qxE "Tea\|Time's up! Time was up at .+" <<<"$popup" || fail "the popup's words are not read: $popup"
grep -qx '+5 min' <<<"$popup" && grep -qx 'Dismiss' <<<"$popup" || fail "the popup's buttons are not read"
e2e_poll 10 reads buttons '^Start countdown\|' || fail "pressing Dismiss did not end the alert"
echo "PASS"
