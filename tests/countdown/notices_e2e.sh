#!/usr/bin/env bash
# The desktop's own notice of an alert, on openbox with a notification server that writes down
# every call and clicks as a user would (tests/fixtures/notification_server.py): an alert while
# the user is in another window is noticed with the countdown's name, Stop and +5 min, and the
# notice goes the moment the alert ends, whichever way; Stop and +5 min in the notice work; a
# server that refuses, one that never answers and none at all leave the alert as it is. On the
# way: the window is a plain top-level window, the popup is its own window and stays up when the
# main window is minimized, the alert raises the window without taking the user's keys, and a
# later start with the launcher's startup id brings the window forward.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
server_py="$(cd "$(dirname "$0")/.." && pwd)/fixtures/notification_server.py"
e2e_start_x 1280x1024x24
e2e_start_sound

# A session bus of the test's own, and a runtime folder for the window's command socket. The bus
# starts nothing on demand: with the usual service folders, a notification daemon installed on the
# machine would take the name the moment the program calls it with no server there.
export XDG_RUNTIME_DIR="$e2e_work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
dbus-daemon --nofork --config-file="$(dirname "$server_py")/bus_without_services.conf" \
    --address="$DBUS_SESSION_BUS_ADDRESS" >"$e2e_work/dbus.log" 2>&1 &
e2e_pids+=($!)
e2e_poll 10 test -S "$XDG_RUNTIME_DIR/bus" || fail "the session bus did not start"

log="$e2e_work/notices.jsonl"
server_pid=""
# Starts the notification server in mode $1, in place of any that runs.
start_server() {
    stop_server
    : >"$log"
    /usr/bin/python3 "$server_py" "$log" "$1" >"$e2e_work/server.out" 2>"$e2e_work/server.err" &
    server_pid=$!
    e2e_poll 10 grep -qx ready "$e2e_work/server.out" ||
        fail "the notification server did not start: $(cat "$e2e_work/server.err")"
}
stop_server() {
    if [ -n "$server_pid" ]; then
        # Killed outright: a server that never answered may hang in its own ending.
        kill -KILL "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
        server_pid=""
    fi
}
control() {
    gdbus call --session --dest org.freedesktop.Notifications \
        --object-path /org/freedesktop/Notifications \
        --method "org.example.NotificationControl.$1" "${@:2}" >/dev/null
}
# The last Notify the server took, as "summary|urgency|expire|app|entry|actions" and its id.
last_notify() {
    python3 - "$log" <<'EOF'
import json, sys
calls = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
notifies = [c for c in calls if c["method"] == "Notify"]
if notifies:
    n = notifies[-1]
    print(n["id"], "|".join([n["summary"], str(n["urgency"]), str(n["expire_timeout"]),
                            n["app_name"], n["desktop_entry"] or "", ",".join(n["actions"])]))
EOF
}
notified() {
    [ -n "$(last_notify)" ]
}
# The notices the server still shows.
open_notices() {
    python3 - "$log" <<'EOF'
import json, sys
calls = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
print(len(calls[-1]["open"]) if calls else 0)
EOF
}
none_open() {
    [ "$(open_notices)" = 0 ]
}

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
vorlane() {
    out=$(cd "$cwd" && VORLANE_REGISTRY="$store" DESKTOP_STARTUP_ID="${startup_id:-}" ./timer "$@" 2>"$e2e_work/err")
    rc=$?
}
state_is() {
    vorlane --status
    [[ $out == "$1"* ]]
}
active_window() {
    xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'
}
is_active() {
    [ "$(printf '%d' "$(active_window)")" = "$1" ]
}
# The top of the window manager's stack among the windows it manages.
topmost() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //'
}
on_top() {
    [ "$(printf '%d' "$(topmost)")" = "$1" ]
}
heard_since() {
    [ "$(e2e_peak "$1" "$2" "$(($(stat -c %s "$1") / 16000))")" -gt 2000 ] 2>/dev/null
}
silent_now() {
    local seconds=$(($(stat -c %s "$1") / 16000))
    ((seconds >= 2)) && [ "$(e2e_peak "$1" $((seconds - 2)) "$seconds")" -lt 200 ]
}

export VORLANE_SNOOZE_SECONDS=5
start_server record
e2e_start_program "$program_dir" run \
    '[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Idle\nLastTimer=00:01:00\nRepAlert=1\nAlertType=1\n' \
    "$store"
xprop -id "$main" _NET_WM_STATE | grep -q MODAL &&
    fail "the main window is marked modal: $(xprop -id "$main" _NET_WM_STATE)"

# The user works in another window, which has the keyboard.
xlogo -geometry 500x500+0+0 &
e2e_pids+=($!)
other=$(e2e_wait_window xlogo 10) || fail "no other window"
timeout 5 xdotool windowactivate --sync "$other" >/dev/null 2>&1
e2e_poll 10 is_active "$other" || fail "the other window did not take the focus"

echo "an alert while the user is elsewhere is noticed, raised, and keeps the user's keys"
e2e_record "$e2e_work/stop.raw"
vorlane --start 2 --name Tea
[ "$rc" = 0 ] || fail "the countdown did not start: $(cat "$e2e_work/err")"
e2e_poll 15 notified || fail "no notice was posted at the alert"
read -r id notice <<<"$(last_notify)"
[ "$notice" = "Tea|2|0|Vorlane|org.example.Vorlane|default,Vorlane,stop,Stop,snooze,+5 min" ] ||
    fail "the notice was: $notice"
e2e_poll 10 heard_since "$e2e_work/stop.raw" 0 || fail "the alert was not heard"
e2e_poll 5 on_top "$main" || fail "the alert did not raise the window: $(topmost)"
is_active "$other" || fail "the alert took the keyboard from the user's window: $(active_window)"

echo "  Stop in the notice ends the alert, and the notice goes"
control Invoke "$id" stop ""
e2e_poll 10 state_is idle || fail "Stop did not end the alert: $out"
e2e_poll 10 silent_now "$e2e_work/stop.raw" || fail "the sound went on after Stop"
e2e_poll 10 none_open || fail "the notice stayed after the alert ended"
kill "$e2e_recorder"

echo "  a click on the notice itself brings the window forward, with the server's token"
timeout 5 xdotool windowactivate --sync "$other" >/dev/null 2>&1
e2e_poll 10 is_active "$other" || fail "the other window did not take the focus"
vorlane --start 1
e2e_poll 15 state_is alerting || fail "the alert did not come: $out"
e2e_poll 10 notified || fail "no notice for the alert"
read -r id notice <<<"$(last_notify)"
is_active "$other" || fail "the alert took the keyboard: $(active_window)"
control Invoke "$id" default "notice-$$_TIME$(date +%s)"
e2e_poll 10 is_active "$main" || fail "the notice's click did not bring the window forward"
vorlane --stop
e2e_poll 10 none_open || fail "--stop left the notice"

echo "  +5 min in the notice snoozes the alert"
timeout 5 xdotool windowactivate --sync "$other" >/dev/null 2>&1
vorlane --start 1
e2e_poll 15 state_is alerting || fail "the second alert did not come: $out"
e2e_poll 10 notified || fail "no notice for the second alert"
read -r id notice <<<"$(last_notify)"
control Invoke "$id" snooze ""
e2e_poll 10 state_is running || fail "+5 min did not snooze: $out"
e2e_poll 10 none_open || fail "the notice stayed after the snooze"

echo "  the snoozed alert is noticed anew, and goes with --stop"
e2e_poll 15 state_is alerting || fail "the snoozed alert did not come: $out"
e2e_poll 10 test "$(open_notices)" = 1 || fail "the snoozed alert's notice: $(open_notices) open"
vorlane --stop
e2e_poll 10 none_open || fail "--stop left the notice"

for mode in refuse silent none; do
    echo "a server that answers $mode: the alert rings and stops as ever"
    if [ "$mode" = none ]; then stop_server; else start_server "$mode"; fi
    timeout 5 xdotool windowactivate --sync "$other" >/dev/null 2>&1
    e2e_record "$e2e_work/$mode.raw"
    vorlane --start 1 --name Tea
    e2e_poll 15 state_is alerting || fail "$mode: no alert: $out"
    e2e_poll 10 heard_since "$e2e_work/$mode.raw" 0 || fail "$mode: the alert was not heard"
    vorlane --stop
    e2e_poll 10 state_is idle || fail "$mode: --stop did not end the alert: $out"
    e2e_poll 10 silent_now "$e2e_work/$mode.raw" || fail "$mode: the sound went on"
    kill "$e2e_recorder"
done

start_server record

echo "a notification alert: the popup stays up with the main window minimized"
vorlane --stop
# The window's settings are its own while it runs, and Escape writes none of them back: the
# popup's alert is set for a new window.
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
printf '[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=Pop\nLastTimer=00:00:01\nRepAlert=0\nAlertType=2\n' "$cwd" \
    >"$cwd/timer.ini"
(cd "$cwd" && exec env VORLANE_REGISTRY="$store" ./timer) >>"$e2e_work/timer.log" 2>&1 &
pid=$!
main=$(e2e_wait_window Vorlane 10) || fail "no main window"
timeout 5 xdotool windowactivate --sync "$other" >/dev/null 2>&1
vorlane --start 1
popup=""
e2e_poll 15 e2e_found_popup || fail "no popup came up"
e2e_poll 10 notified || fail "no notice for the notification alert"
sleep 1
[ "$(xwininfo -id "$main" | awk '/Map State/ { print $3 }')" != IsViewable ] ||
    fail "the inactive main window was not minimized"
[ "$(xwininfo -id "$popup" | awk '/Map State/ { print $3 }')" = IsViewable ] ||
    fail "the popup went with the minimized window"
xprop -id "$popup" WM_TRANSIENT_FOR | grep -q 'window id' &&
    fail "the popup is tied to another window: $(xprop -id "$popup" WM_TRANSIENT_FOR)"
xprop -id "$popup" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_NOTIFICATION ||
    fail "the popup is not marked a notification: $(xprop -id "$popup" _NET_WM_WINDOW_TYPE)"
vorlane --stop
e2e_poll 10 none_open || fail "the popup alert's notice stayed after --stop"

echo "a later start with the launcher's startup id brings the covered window forward"
timeout 5 xdotool windowactivate --sync "$other" >/dev/null 2>&1
e2e_poll 10 is_active "$other" || fail "the other window did not take the focus"
startup_id="test-launch-$$_TIME$(date +%s)"
vorlane
startup_id=""
e2e_poll 10 is_active "$main" || fail "the second start did not bring the window forward"

e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
echo "notices: noticed, acted on and withdrawn; the window forward; every server fault harmless"
