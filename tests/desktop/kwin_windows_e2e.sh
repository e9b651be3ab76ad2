#!/usr/bin/env bash
# The real program's main window on a real KWin 5.27 desktop: installed and started from its
# desktop entry, a second start from the entry brings the window forward from under the xterm
# that covers it, and no second window opens; on KWin's own Wayland, the window's outer size,
# its title bar included, is the 390 x 410 it has on X11, and the user can drag it by that bar.
#
# Usage: kwin_windows_e2e.sh PROGRAM_DIR BUILD_DIR [CASE...], where a case is second_launch or
# wayland_size; both without one.
set -uo pipefail
source "$(dirname "$0")/kwin_session.sh"
program_dir=$1
build_dir=$2
shift 2
cases=("$@")
((${#cases[@]})) || cases=(second_launch wayland_size wayland_notice)
kwin_start_session

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000002\n' >"$store"
export VORLANE_REGISTRY="$store"

# The screen's pixels of the rectangle x y width height $1 into the picture $2.
grab() {
    local x y w h
    read -r x y w h <<<"$1"
    kwin_screenshot "$e2e_work/screen.png" &&
        convert "$e2e_work/screen.png" -crop "${w}x${h}+$x+$y" +repage "$2"
}
# How many pixels of the rectangle $1 on the screen differ from the picture $2.
differs_from() {
    grab "$1" "$e2e_work/now.png" || return 1
    compare -metric AE -fuzz 2% "$2" "$e2e_work/now.png" null: 2>&1 | cut -d' ' -f1
}
# The rectangle $1 looks as the picture $2, which is replaced by it when not.
settled() {
    shows "$1" "$2" && return 0
    mv "$e2e_work/now.png" "$2"
    return 1
}
# The frame's rounded top corners show what lies behind the window.
shows() {
    (($(differs_from "$1" "$2") <= 20)) 2>/dev/null
}
hidden() {
    (($(differs_from "$1" "$2") > 1000)) 2>/dev/null
}
# The processes that run the installed program.
installed_programs() {
    local exe count=0
    for exe in /proc/[0-9]*/exe; do
        [ "$(readlink "$exe" 2>/dev/null)" = "$root/usr/lib/vorlane/timer" ] && count=$((count + 1))
    done
    echo "$count"
}

# The desktop entry's programs are no children of this shell, to be ended with its jobs.
end_installed_programs() {
    local exe
    for exe in /proc/[0-9]*/exe; do
        [ "$(readlink "$exe" 2>/dev/null)" = "$root/usr/lib/vorlane/timer" ] &&
            kill "$(basename "$(dirname "$exe")")"
    done
    return 0
}

second_launch_case() {
    trap 'end_installed_programs; for p in $(jobs -p); do kill "$p" 2>/dev/null; done' EXIT
    root="$e2e_work/root"
    DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >"$e2e_work/install.log" 2>&1 ||
        fail "install failed: $(tail -n 5 "$e2e_work/install.log")"
    # The menu finds the entry, and the entry's command, where a package would have put them.
    export XDG_DATA_DIRS="$root/usr/share:/usr/share" PATH="$root/usr/bin:$PATH"
    gtk-launch org.example.Vorlane >>"$e2e_work/timer.log" 2>&1 || fail "the first gtk-launch failed"
    main=$(e2e_wait_window Vorlane 10) || fail "no main window from the desktop entry"
    e2e_last_paint=""
    e2e_poll 20 e2e_painted "$main" || fail "the main window was not painted"
    # The pointer stays off the window, whose buttons light up under it.
    DISPLAY=$XVFB_DISPLAY xdotool mousemove 5 5
    local frame
    frame=$(kwin_frame_of vorlane Vorlane)
    [ -n "$frame" ] || fail "KWin does not manage the main window"
    # The picture is the window's once two in a row are alike: its frame takes a moment to
    # show that it is active.
    grab "$frame" "$e2e_work/window.png" || fail "no screenshot"
    e2e_poll 10 settled "$frame" "$e2e_work/window.png" || fail "the window's picture does not hold still"

    kwin_start_xterm 100x34+400+280 "$e2e_work/typed"
    kwin_click 950 500
    DISPLAY=$XVFB_DISPLAY xdotool mousemove 5 5
    e2e_poll 10 kwin_stacked_above xterm vorlane || fail "the xterm does not cover the main window"
    e2e_poll 10 hidden "$frame" "$e2e_work/window.png" || fail "the main window is still seen"

    local launched
    gtk-launch org.example.Vorlane >>"$e2e_work/timer.log" 2>&1 || fail "the second gtk-launch failed"
    launched=$(kwin_now)
    e2e_poll 10 shows "$frame" "$e2e_work/window.png" ||
        fail "the main window did not come forward: $(differs_from "$frame" "$e2e_work/window.png")" \
            "of its pixels are not seen"
    echo "  the window was seen again $(kwin_ms_since "$launched") ms after the second gtk-launch ended"
    kwin_stacked_above vorlane xterm || fail "KWin does not stack the main window above the xterm"
    [ "$(kwin_active_class)" = vorlane ] ||
        fail "the main window came forward without the focus: $(kwin_active_class) has it"
    [ "$(installed_programs)" = 1 ] || fail "$(installed_programs) programs run"
    echo "  the window came forward with the focus, and one program runs"
    end_installed_programs
}

wayland_size_case() {
    local cwd="$e2e_work/wayland" frame
    mkdir -p "$cwd"
    cp -r "$program_dir"/timer "$program_dir"/libvorlane_gst.so "$program_dir"/english.rcc \
        "$program_dir"/sound "$program_dir"/img "$cwd/"
    printf '[Setup]\nAlertName=Tea\nLastTimer=00:05:00\nRepAlert=0\nAlertType=2\n' >"$cwd/timer.ini"
    (cd "$cwd" && QT_QPA_PLATFORM=wayland exec ./timer) >>"$e2e_work/timer.log" 2>&1 &
    wayland_window() {
        # A Wayland window has no X11 window id.
        frame=$(kwin_script '
for (const w of workspace.clientList()) {
    if (/^Vorlane( <[0-9]+>)?$/.test(w.caption) && !w.windowId)
        say([w.frameGeometry.x, w.frameGeometry.y, w.frameGeometry.width,
             w.frameGeometry.height, w.bufferGeometry.width, w.bufferGeometry.height].join(" "));
}')
        [ -n "$frame" ]
    }
    e2e_poll 15 wayland_window || fail "no Wayland window named Vorlane: $(kwin_windows | cut -f1,2)"
    # The size it is given once shown, after it has settled.
    e2e_pause 1
    wayland_window
    local x y width height surface_width surface_height
    read -r x y width height surface_width surface_height _ <<<"$frame"
    # KWin's frame lies around the client's surface; a frame the client draws is part of it.
    local drawn="KWin draws its frame around the surface"
    [ "${width}x${height}" = "${surface_width}x${surface_height}" ] &&
        drawn="KWin draws no frame: the surface holds the client's own"
    echo "  outer ${width}x${height} at $x,$y, the client's surface ${surface_width}x${surface_height}; $drawn"
    [ "${width}x${height}" = 390x410 ] ||
        fail "the window's outer size is ${width}x${height}, not 390x410"
    # A window of that size without a title bar would pass for one: the user drags it by its
    # title, left of the caption and clear of the icon and the buttons.
    local from_x=$((x + width / 4)) from_y=$((y + 10)) moved_x moved_y step
    kwin_point "$from_x" "$from_y"
    DISPLAY=$XVFB_DISPLAY xdotool mousedown 1
    # The move begins once the window has asked for it, on the press; the pointer goes on
    # from there as a hand would move it.
    for step in 1 2 3 4 5 6; do
        e2e_pause 0.1
        kwin_point $((from_x + step * 10)) $((from_y + step * 6))
    done
    e2e_pause 0.1
    DISPLAY=$XVFB_DISPLAY xdotool mouseup 1
    dragged() {
        wayland_window && read -r moved_x moved_y _ <<<"$frame" && [ "$moved_x $moved_y" != "$x $y" ]
    }
    e2e_poll 5 dragged || fail "the window did not move when dragged by the top of its frame:" \
        "it has no title bar"
    echo "  dragged by its title bar from $x,$y to $moved_x,$moved_y"
}

# On KWin's own Wayland a program cannot put the popup in its corner: the desktop's notice comes
# in its place, even for the user in the window, and goes with the alert.
wayland_notice_case() {
    local cwd="$e2e_work/wayland-notice"
    mkdir -p "$cwd"
    cp -r "$program_dir"/timer "$program_dir"/libvorlane_gst.so "$program_dir"/english.rcc \
        "$program_dir"/sound "$program_dir"/img "$cwd/"
    printf '[Setup]\nAlertName=Idle\nLastTimer=00:05:00\nRepAlert=0\nAlertType=2\n' >"$cwd/timer.ini"
    (cd "$cwd" && QT_QPA_PLATFORM=wayland exec ./timer) >>"$e2e_work/timer.log" 2>&1 &
    e2e_pids+=($!)
    # The window's own windows: Wayland ones have no X11 window id.
    surfaces() {
        kwin_script '
for (const w of workspace.clientList()) {
    if (!w.windowId)
        say([w.caption, w.bufferGeometry.width, w.bufferGeometry.height].join(" "));
}'
    }
    shown() {
        surfaces | grep -q '^Vorlane'
    }
    e2e_poll 15 shown || fail "no Wayland window named Vorlane: $(surfaces)"
    (cd "$cwd" && ./timer --start 2s --name Wayfarer) || fail "the countdown did not start"
    kwin_await_notify Wayfarer 15 || fail "no notice took the popup's place:" \
        "$(kwin_notifications | cut -f1,5 | tr '\n' ' ')"
    [[ "|$notify_actions|" == *"|stop=Stop|"* && "$notify_urgency" = 2 ]] ||
        fail "the notice is not a critical one with Stop: $notify_urgency $notify_actions"
    echo "  the notice came in the popup's place: $notify_summary, $notify_actions"
    ! surfaces | grep -q ' 240 120$' || fail "the popup came up where KWin put it: $(surfaces)"
    (cd "$cwd" && ./timer --stop) || fail "the alert could not be stopped"
    # The Notify's id is read again each time: its reply may not have been seen when the Notify
    # was, on a loaded machine.
    withdrawn() {
        kwin_read_notify Wayfarer && [ "$notify_id" != "?" ] &&
            kwin_notifications | awk -F '\t' -v id="$notify_id" \
                '$1 == "CloseNotification" && $3 == id { found = 1 } END { exit !found }'
    }
    e2e_poll 10 withdrawn || fail "the notice stayed after the alert was stopped"
    echo "  the notice was taken back with the alert"
}

for name in "${cases[@]}"; do
    case $name in
        second_launch) kwin_case "a second start from the desktop entry brings the covered window forward" second_launch_case ;;
        wayland_size) kwin_case "the window's outer size on KWin's Wayland" wayland_size_case ;;
        wayland_notice) kwin_case "on KWin's Wayland the notice takes the popup's place" wayland_notice_case ;;
        *) fail "no such case: $name" ;;
    esac
done
kwin_summary
