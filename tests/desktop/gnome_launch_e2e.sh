#!/usr/bin/env bash
# Starting Vorlane again from the desktop in a real GNOME Shell session: with its window covered
# by another one that the user works in, a second start through its desktop entry (gtk-launch,
# as the dock and the application grid start it) brings the window forward, where the user
# sees it, and leaves one process.
set -uo pipefail
build_dir=$1
source "$(dirname "$0")/gnome_session.sh"
gnome_install_program "$build_dir"
gnome_start_session 1280x1024

# The user's own settings, where the installed program keeps them.
mkdir -p "$XDG_CONFIG_HOME/vorlane" "$XDG_DATA_HOME/vorlane"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' \
    >"$XDG_CONFIG_HOME/vorlane/registry.reg"
printf '[Setup]\nSoundPath=%s\nAlertName=Tea\nLastTimer=00:10:00\nRepAlert=0\nAlertType=1\n' \
    "$XDG_DATA_HOME/vorlane/sound/Ding.mp3" >"$XDG_DATA_HOME/vorlane/timer.ini"

launch() {
    gtk-launch org.example.Vorlane >>"$e2e_work/launch.log" 2>&1 ||
        fail "gtk-launch failed: $(cat "$e2e_work/launch.log")"
}

# The processes running the installed program.
programs() {
    local exe count=0
    for exe in /proc/[0-9]*/exe; do
        [ "$(readlink "$exe" 2>/dev/null)" = "$gnome_prefix/lib/vorlane/timer" ] &&
            count=$((count + 1))
    done
    echo "$count"
}

# How many pixels of the desktop where the main window is differ from $e2e_work/seen.png, the
# window as the user saw it in front.
differs_from_seen() {
    gnome_screenshot "$e2e_work/desktop.png" || return 1
    convert "$e2e_work/desktop.png" -crop "$area" +repage "$e2e_work/now.png" &&
        compare -metric AE -fuzz 5% "$e2e_work/seen.png" "$e2e_work/now.png" null: 2>&1 |
        cut -d' ' -f1
}

programs_running() {
    [ "$(programs)" = "$1" ]
}

seen_in_front() {
    [ "$(differs_from_seen)" = 0 ]
}

echo "the first start from the desktop entry"
started=${EPOCHREALTIME/[.,]/}
launch
main=$(e2e_wait_window Vorlane 20) || fail "no main window"
e2e_last_paint=""
e2e_poll 20 e2e_painted "$main" || fail "the main window was not painted"
gnome_window_geometry "$main" || fail "the main window has no place"
area="${WIDTH}x${HEIGHT}+${X}+${Y}"
e2e_poll 10 gnome_is_active "$main" || fail "the first start did not make the window active"
# The shell fades a new window in: the window as the user sees it is the one that has stopped
# changing on the screen.
settled() {
    local previous=$e2e_work/seen.png
    [ -f "$previous" ] && cp "$previous" "$e2e_work/before.png"
    gnome_screenshot "$e2e_work/desktop.png" || return 1
    convert "$e2e_work/desktop.png" -crop "$area" +repage "$e2e_work/seen.png" || return 1
    [ -f "$e2e_work/before.png" ] &&
        [ "$(compare -metric AE "$e2e_work/before.png" "$e2e_work/seen.png" null: 2>&1 |
            cut -d' ' -f1)" = 0 ]
}
e2e_poll 10 settled || fail "the window did not settle on the screen"
echo "  the window stood still on the screen $(((${EPOCHREALTIME/[.,]/} - started) / 1000)) ms after the start"

echo "the user works in an xterm that covers the window"
gnome_start_xterm "$e2e_work/typed.txt"
xdotool windowsize "$xterm" $((WIDTH + 200)) $((HEIGHT + 200))
xdotool windowmove "$xterm" $((X - 100)) $((Y - 100))
covered() {
    (($(differs_from_seen) > WIDTH * HEIGHT / 4))
}
e2e_poll 10 covered || fail "the xterm did not cover the window"
gnome_is_active "$xterm" || fail "the xterm lost the focus"

echo "a second start from the desktop entry brings the window forward"
launched=${EPOCHREALTIME/[.,]/}
launch
if ! e2e_poll 10 seen_in_front; then
    gnome_window_geometry "$main"
    fail "the window was not brought forward: $(differs_from_seen) of its pixels are still" \
        "covered or changed; active window $(gnome_active_window), stacking" \
        "$(xprop -root _NET_CLIENT_LIST_STACKING | cut -d'#' -f2); it stands at" \
        "${WIDTH}x${HEIGHT}+${X}+${Y}, seen at $area"
fi
gnome_is_active "$main" || fail "the window came forward but $(gnome_active_window) is active"
e2e_poll 10 programs_running 1 || fail "$(programs) programs run"
echo "  the window came forward in $(((${EPOCHREALTIME/[.,]/} - launched) / 1000)) ms, active, and one program runs"

pid=$(xdotool getwindowpid "$main")
kill "$pid"
e2e_poll 10 programs_running 0 || fail "the program did not end"
echo "the second start from the desktop brought the window forward"
