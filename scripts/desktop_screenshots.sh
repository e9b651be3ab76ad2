#!/usr/bin/env bash
# Makes the pictures of the desktop's own notice at a sound alert, from the real program built
# from this folder, in the real sessions the tests use: GNOME Shell (nested on an Xvfb) and KDE
# Plasma (KWin with Plasma's shell). The user works in an xterm while a repeating sound alert
# named "Tea" comes; the picture shows the desktop with the shell's banner, its Stop and +5 min
# buttons, the program's window and the xterm, as the user sees them.
#   bash scripts/desktop_screenshots.sh [gnome|plasma]...   both desktops unless given
# Each picture is made in a session of its own, English and Chinese alike:
# docs/screenshots/notice-gnome.png, notice-gnome-zh.png, notice-plasma.png and
# notice-plasma-zh.png. The program is installed under a temporary folder first, as a package
# would put it, since the shells take the banner's icon and name from the installed icon and
# desktop entry. Run as root: the sessions run in namespaces of their own.
set -uo pipefail

if [ "${1:-}" != --in-session ]; then
    cd "$(dirname "$0")/.." || exit 1
    bash scripts/build.sh --no-deps --installable >/dev/null || exit 1
    desktops=("$@")
    ((${#desktops[@]})) || desktops=(gnome plasma)
    status=0
    for desktop in "${desktops[@]}"; do
        case $desktop in gnome | plasma) ;; *) echo "no such desktop: $desktop" >&2; exit 2 ;; esac
        for language in 2 1; do
            bash scripts/desktop_screenshots.sh --in-session "$desktop" "$language" || status=1
        done
    done
    exit "$status"
fi

# --- Inside one session: --in-session DESKTOP LANGUAGE (1 Chinese, 2 English) ------------------
desktop=$2 language=$3
cd "$(dirname "$0")/.." || exit 1
root=$PWD
case $desktop in
    gnome) source tests/desktop/gnome_session.sh ;;
    plasma) source tests/desktop/kwin_session.sh ;;
esac
suffix=$([ "$language" = 1 ] && echo -zh || echo "")
name=$([ "$language" = 1 ] && echo "喝茶" || echo "Tea")
picture="$root/docs/screenshots/notice-$desktop$suffix.png"
width=1280 height=720

# Installed as a package would be, so that the shell finds the desktop entry and the icon that
# the notice names.
DESTDIR="$e2e_work/root" cmake --install "$root/build" --prefix /usr >"$e2e_work/install.log" 2>&1 ||
    fail "install failed: $(tail -n 5 "$e2e_work/install.log")"
if [ "$desktop" = gnome ]; then
    gnome_prefix="$e2e_work/root/usr"
    gnome_start_session "${width}x$height"
    screenshot() { gnome_screenshot "$1"; }
    click() { gnome_user_click "$1" "$2"; }
    point() { DISPLAY=$gnome_host_display xdotool mousemove "$1" "$2"; }
    key() { gnome_user_keys "$1"; }
    type_text() { gnome_user_type "$1" 30; }
    is_active() { gnome_is_active "$1"; }
else
    export XDG_DATA_DIRS="$e2e_work/root/usr/share:/usr/local/share:/usr/share"
    kwin_start_session "${width}x$height"
    screenshot() { kwin_screenshot "$1"; }
    click() { kwin_click "$1" "$2"; }
    point() { DISPLAY=$XVFB_DISPLAY xdotool mousemove "$1" "$2"; }
    key() { kwin_key "$1"; }
    type_text() { kwin_type "$1" 30; }
    is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(($1))" ]; }
    # A plain backdrop, as on GNOME, rather than the photograph a first login gets, which
    # would make the picture many times larger; and no launchers in the panel, whose programs
    # this machine lacks and which it would show as blank pages.
    dbus-send --session --print-reply --dest=org.kde.plasmashell /PlasmaShell \
        org.kde.PlasmaShell.evaluateScript string:'
for (const d of desktops()) {
    d.wallpaperPlugin = "org.kde.color";
    d.currentConfigGroup = ["Wallpaper", "org.kde.color", "General"];
    d.writeConfig("Color", "#3b4252");
}
for (const p of panels()) {
    for (const w of p.widgets()) {
        if (w.type.indexOf("tasks") >= 0) {
            w.currentConfigGroup = ["General"];
            w.writeConfig("launchers", []);
            w.reloadConfig();
        }
    }
}' >"$e2e_work/plasma-script.log" 2>&1 ||
        fail "Plasma's shell took no script: $(cat "$e2e_work/plasma-script.log")"
fi

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:%08x\n' \
    "$language" >"$store"

# Where window $1's own area is on the desktop: X, Y, WIDTH and HEIGHT.
window_geometry() {
    eval "$(xwininfo -id "$1" | awk -F': *' '
        /Absolute upper-left X/ { print "X=" $2 } /Absolute upper-left Y/ { print "Y=" $2 }
        /^ *Width/ { print "WIDTH=" $2 } /^ *Height/ { print "HEIGHT=" $2 }')"
    [ -n "${HEIGHT:-}" ]
}

# A click on the title bar of window $1, as the user makes to work in it; waits until the
# window manager has given it the focus.
click_title() {
    local X Y WIDTH HEIGHT
    window_geometry "$1" || fail "no window $1"
    click $((X + WIDTH / 2)) $((Y - 12))
    e2e_poll 10 is_active "$1" || fail "window $1 did not get the focus from a click"
}

# Where the user's eye goes: the terminal at the left, the program's window in the middle, clear
# of the top, where GNOME's banners come down, and of the bottom right, where Plasma's come up.
xterm -geometry 72x22+40+190 -title Terminal -e sh -c 'stty raw; exec cat >/dev/null' \
    >"$e2e_work/xterm.log" 2>&1 &
e2e_pids+=($!)
terminal=$(e2e_wait_window Terminal 15) || fail "no xterm: $(cat "$e2e_work/xterm.log")"

e2e_start_program "$root/build/vorlane" run \
    "[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=$name\nLastTimer=00:00:03\nRepAlert=1\nAlertType=1\n" \
    "$store"
xdotool windowmove --sync "$main" 500 230

# The user starts the countdown in its window and goes back to work in the terminal.
click_title "$main"
key Return
click_title "$terminal"
type_text "notes for the review on Thursday"
# The pointer rests in the terminal, where the user is, clear of the banner and the window.
point 300 440

# The banner is on the screen: GNOME's row of buttons, Plasma's window of type notification.
banner_shown() {
    if [ "$desktop" = gnome ]; then
        (($(gnome_banner_buttons "$1" 2>/dev/null | wc -l) == 2))
    else
        kwin_banner >/dev/null
    fi
}
# The labels blink during the alert; a picture is kept only while they show: the darkest pixel
# where the name and the time are is dark.
labels_shown() {
    local X Y WIDTH HEIGHT darkest
    window_geometry "$main" || return 1
    darkest=$(convert "$1" -crop "190x80+$((X + 100))+$((Y + 80))" -colorspace Gray \
        -format '%[fx:minima]' info:) || return 1
    awk -v d="$darkest" 'BEGIN { exit !(d < 0.2) }'
}
shot="$e2e_work/screen.png"
seen() {
    screenshot "$shot" && banner_shown "$shot" && labels_shown "$shot"
}
e2e_poll 20 seen || fail "no banner with the window's labels showing came on the screen"
# The banner is placed once it has its size; a picture taken while it settles would catch it
# on its way.
e2e_pause 0.5
e2e_poll 10 seen || fail "the banner went away"
convert "$shot" -strip "$picture" || fail "the picture could not be written"
echo "made ${picture#"$root"/} ($(stat -c %s "$picture") bytes)"

# What the program asked the server to show, for the one who looks at the picture.
if [ "$desktop" = gnome ]; then
    gnome_notified "$name" && echo "  Notify: $(cut -f 1-5 <<<"$notify" | sed 's/\t/ | /g')"
else
    kwin_read_notify "$name" && echo "  Notify: $notify_app | $notify_summary | $notify_body |" \
        "$notify_actions | $notify_urgency"
fi
(cd "$cwd" && VORLANE_REGISTRY="$store" ./timer --stop) || true
