#!/usr/bin/env bash
# Runs the real program on a real X server with the desktop's accessibility bus, opens the alert
# settings from the keyboard and presses Tab through the dialog, listening as a screen reader
# does to what takes the focus: Tab goes the way the dialog reads, from the radio buttons at the
# top through the sound list, which has a name, to the buttons at the bottom.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
e2e_start_x 1280x1024x24
e2e_start_sound

e2e_start_accessibility_bus

# In English, with the sound alert chosen, so that the dialog shows its list.
store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
settings='[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Tea\nLastTimer=00:10:00\nRepAlert=0\nAlertType=1\n'
e2e_start_program "$program_dir" reader "$settings" "$store"
timeout 5 xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true

# Presses keys and prints, for each, what took the focus as AT-SPI tells it: role|name, and for
# an item of a list the list's role|name after it. Tab to the more button, Space to its menu,
# Return on its first item (the settings), then Tab round the dialog.
heard=$(/usr/bin/python3 - "$pid" <<'PY'
import subprocess, sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

pid = int(sys.argv[1])

def program():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None

deadline = time.monotonic() + 20
while program() is None:
    if time.monotonic() > deadline:
        sys.exit("the program is not on the accessibility bus")
    time.sleep(0.2)

focused = []
loop = GLib.MainLoop()

def on_focus(event):
    if event.detail1 != 1:
        return
    node = event.source
    try:
        if node.get_process_id() != pid:
            return
        line = f"{node.get_role_name()}|{node.get_name()}"
        if node.get_role() in (Atspi.Role.LIST_ITEM, Atspi.Role.TABLE_CELL):
            parent = node.get_parent()
            line += f"|{parent.get_role_name()}|{parent.get_name()}"
        focused.append(line)
    except GLib.Error:
        return
    loop.quit()

listener = Atspi.EventListener.new(on_focus)
listener.register("object:state-changed:focused")

def press(key):
    # The key, then the focus it moves; nothing heard within the limit reads as "none".
    before = len(focused)
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
    timer = GLib.timeout_add_seconds(5, loop.quit)
    loop.run()
    GLib.source_remove(timer)
    # A list reports itself and then its current line: both are heard.
    GLib.timeout_add(150, loop.quit)
    loop.run()
    return focused[before:] or ["none"]

for _ in range(6):
    now = press("Tab")
    print("main: " + " / ".join(now))
    if now[-1].startswith("push button|More"):
        break
print("menu: " + " / ".join(press("space")))
print("open: " + " / ".join(press("Return")))
for _ in range(6):
    print("tab: " + " / ".join(press("Tab")))
listener.deregister("object:state-changed:focused")
PY
) || fail "nothing heard through AT-SPI: $heard"
echo "$heard"

grep -qx 'menu: menu item|Settings' <<<"$heard" || fail "the more menu does not start on Settings"
# The list may be heard on its way to the dialog's first focus.
grep -qE '^open: (.* / )?push button\|Preview$' <<<"$heard" ||
    fail "the alert settings do not open on Preview"
# Each Tab's last focus, in order: the layout's reading order, round to where it began.
order=$(sed -n 's/^tab: //p' <<<"$heard" | sed 's#.* / ##')
expected='push button|Select
push button|Cancel
radio button|Sound
list|Sound
check box|Repeat the alert
push button|Preview'
[ "$order" = "$expected" ] || fail "Tab through the alert settings heard
$order
instead of
$expected"
xdotool key --clearmodifiers Escape
echo "PASS"
