#!/usr/bin/env bash
# Not a test: says how the program and KWin 5.27 get on, in a real KWin session, for whoever
# changes how the program raises its window, shows its popup or sizes its frame. It prints what
# it finds and judges nothing.
#
# Usage: kwin_probe.sh PROGRAM_DIR BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/kwin_session.sh"
program_dir=$1
build_dir=$2
kwin_start_session

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
sound="$e2e_work/tone.wav"
kwin_make_square_sound "$sound" 30

vorlane() {
    (cd "$cwd" && VORLANE_REGISTRY="$store" ./timer "$@")
}
active() {
    xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'
}
# The X11 frame KWin put around window $1: the child of the root that holds it.
frame_of() {
    local id=$1 parent
    while :; do
        parent=$(xwininfo -children -id "$id" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        [ "$parent" = "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ] && break
        id=$parent
    done
    echo "$id"
}
describe_window() {
    local id=$1
    printf '  window 0x%x:\n' "$id"
    xwininfo -id "$id" | grep -E 'Absolute|Width|Height|Map State|Override' | sed 's/^ */    /'
    xprop -id "$id" WM_CLASS _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_TRANSIENT_FOR WM_CLIENT_LEADER \
        WM_HINTS _NET_FRAME_EXTENTS _KDE_NET_WM_FRAME_STRUT WM_NORMAL_HINTS _MOTIF_WM_HINTS \
        _NET_WM_BYPASS_COMPOSITOR 2>&1 | sed 's/^/    /'
}
typing_log="$e2e_work/typed"
start_xterm() {
    : >"$typing_log"
    xterm -geometry 100x34+400+280 -e sh -c "stty raw; exec cat >$typing_log" &
    e2e_poll 10 xdotool search --onlyvisible --class xterm >/dev/null || fail "no xterm"
    xterm_id=$(xdotool search --onlyvisible --class xterm | head -n1)
}

echo "== the main window under KWin's decoration (XWayland)"
e2e_start_program "$program_dir" run \
    "[Setup]\nSoundPath=$sound\nAlertName=Tea\nLastTimer=00:00:05\nRepAlert=1\nAlertType=1\n" "$store"
describe_window "$main"
frame=$(frame_of "$main")
printf '  KWin frame window 0x%x:\n' "$frame"
xwininfo -id "$frame" | grep -E 'Absolute|Width|Height' | sed 's/^ */    /'
echo "  KWin's windows:"
kwin_windows | sed 's/^/    /'

echo "== a sound alert while xterm has the focus and is typed into"
start_xterm
kwin_click 700 500
e2e_pause 0.5
printf '  active: %s (xterm 0x%x, Vorlane 0x%x)\n' "$(active)" "$xterm_id" "$main"
recording="$e2e_work/alert.raw"
e2e_record_timed "$recording"
vorlane --start 3s --name Tea
started=$(kwin_now)
: >"$e2e_work/active.log"
for i in $(seq -w 1 70); do
    kwin_type "k$i "
    echo "$(kwin_ms_since "$started") k$i $(active)" >>"$e2e_work/active.log"
    e2e_pause 0.05
done
onset=$(e2e_onset_sample "$recording")
[ -n "$onset" ] && read -r heard _ <<<"$(e2e_sample_played "$recording" "$onset")" &&
    echo "  the alert was heard $(((heard - started) / 1000)) ms after the start"
echo "  the active window, as the keys were typed (ms since the start):"
awk '{ if ($3 != last) print "    " $1 " ms from " $2 ": " $3; last = $3 }' "$e2e_work/active.log"
echo "  xterm got: $(tr -d '\r' <"$typing_log")"
echo "  status: $(vorlane --status)"
echo "  stacking, topmost last:"
kwin_windows | cut -f1,2,4,5 | sed 's/^/    /'
kwin_screenshot "$e2e_work/probe-sound-alert.png"
vorlane --stop
kill "$e2e_recorder"
echo "  the frame's extents now: $(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //')," \
    "the client $(xwininfo -id "$main" | awk '/Width/ { w = $2 } /Height/ { h = $2 } END { print w "x" h }')"

echo "== the sound server's view of an alert"
recording="$e2e_work/alert2.raw"
e2e_record_timed "$recording"
vorlane --start 2s --name Tea
sleep 4
pactl list sink-inputs | grep -E 'application\.|media\.name|node\.name' | sed 's/^\s*/    /'
vorlane --stop
kill "$e2e_recorder"

echo "== a notification alert with the main window minimized"
vorlane --status >/dev/null
e2e_key "$main" Escape
e2e_wait_exit "$pid" 10
xdotool windowclose "$xterm_id" 2>/dev/null
e2e_start_program "$program_dir" notify \
    "[Setup]\nSoundPath=$sound\nAlertName=Tea\nLastTimer=00:00:03\nRepAlert=0\nAlertType=2\n" "$store"
xdotool windowminimize --sync "$main"
e2e_pause 0.5
echo "  main window: $(xwininfo -id "$main" | awk '/Map State/ { print $3 }')"
vorlane --start 3s --name Tea
popup=""
e2e_poll 15 e2e_found_popup || echo "  no popup window was mapped"
e2e_pause 1.5
if [ -n "$popup" ]; then
    describe_window "$popup"
    read -r x y < <(xwininfo -id "$popup" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
    kwin_screenshot "$e2e_work/probe-popup.png"
    convert "$e2e_work/probe-popup.png" -crop "240x120+$x+$y" +repage "$e2e_work/popup-crop.png"
    echo "  pixels of the screen at the popup's place unlike img/notify_en.png (of 28800):" \
        "$(compare -metric AE -fuzz 15% "$program_dir/img/notify_en.png" "$e2e_work/popup-crop.png" null: 2>&1)"
fi
echo "  KWin's windows:"
kwin_windows | sed 's/^/    /'
echo "  notifications: $(kwin_notifications | grep -c '^Notify')"
kwin_notifications | sed 's/^/    /'
e2e_pause 4
vorlane --stop
e2e_key "$main" Escape
e2e_wait_exit "$pid" 10

echo "== a second gtk-launch with the window covered"
root="$e2e_work/root"
DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >"$e2e_work/install.log" 2>&1 ||
    fail "install failed: $(cat "$e2e_work/install.log")"
export XDG_DATA_DIRS="$root/usr/share:/usr/share" PATH="$root/usr/bin:$PATH" VORLANE_REGISTRY="$store"
gtk-launch org.example.Vorlane >>"$e2e_work/timer.log" 2>&1
main=$(e2e_wait_window Vorlane 10) || fail "no window from gtk-launch"
e2e_pause 1
start_xterm
kwin_click 700 500
e2e_pause 0.5
printf '  before: active %s (xterm 0x%x, Vorlane 0x%x)\n' "$(active)" "$xterm_id" "$main"
kwin_windows | cut -f1,2,4,5 | sed 's/^/    /'
gtk-launch org.example.Vorlane >>"$e2e_work/timer.log" 2>&1
echo "  gtk-launch ended with $?"
e2e_pause 2
printf '  after: active %s\n' "$(active)"
kwin_windows | cut -f1,2,4,5 | sed 's/^/    /'
kwin_screenshot "$e2e_work/probe-gtk-launch.png"
programs=()
for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = "$root/usr/lib/vorlane/timer" ] && programs+=("${exe//[^0-9]/}")
done
echo "  Vorlane processes: ${#programs[@]}"
kill "${programs[@]}"
xdotool windowclose "$xterm_id" 2>/dev/null

echo "== the main window on KWin's Wayland"
mkdir -p "$e2e_work/wl"
cp -r "$program_dir"/timer "$program_dir"/libvorlane_gst.so "$program_dir"/english.rcc \
    "$program_dir"/sound "$program_dir"/img "$e2e_work/wl/"
printf '[Setup]\nSoundPath=%s\nAlertName=Tea\nLastTimer=00:00:05\nRepAlert=0\nAlertType=1\n' \
    "$sound" >"$e2e_work/wl/timer.ini"
(cd "$e2e_work/wl" && QT_QPA_PLATFORM=wayland VORLANE_REGISTRY="$store" exec ./timer) \
    >>"$e2e_work/timer.log" 2>&1 &
e2e_pause 3
echo "  KWin's windows (frame: decoration included; buffer: the surface):"
kwin_windows | sed 's/^/    /'
kwin_script '
for (const w of workspace.clientList()) {
    if (w.resourceClass.toLowerCase().indexOf("vorlane") < 0) continue;
    say(["class " + w.resourceClass, "desktopFile " + w.desktopFileName, "wayland " + !w.windowId,
         "noBorder " + w.noBorder, "frame " + w.frameGeometry.width + "x" + w.frameGeometry.height,
         "buffer " + w.bufferGeometry.width + "x" + w.bufferGeometry.height,
         "modal " + w.modal, "resizeable " + w.resizeable].join(", "));
}' | sed 's/^/    /'
kwin_screenshot "$e2e_work/probe-wayland.png"
mkdir -p "${TMPDIR:-/tmp}/vorlane-kwin-probe"
cp "$e2e_work"/probe-*.png "$e2e_work/timer.log" "$e2e_work/kwin.log" "${TMPDIR:-/tmp}/vorlane-kwin-probe/"
echo "pictures in ${TMPDIR:-/tmp}/vorlane-kwin-probe"
