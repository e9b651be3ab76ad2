#!/usr/bin/env bash
# Runs the real program on a desktop of two monitors whose primary one lies right of the other
# and lower than the desktop's top, and checks that what the program places itself lands there:
# the main window centred on it, and the popup rising in its bottom-right corner and gone after
# it has slid out. Nothing here moves a window, and the window manager starts on these monitors.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"
command -v xrandr >/dev/null || fail "xrandr is missing (Debian package x11-xserver-utils)"

# The primary monitor, to the right of a taller one at the origin; the desktop spans both, so
# that the primary monitor's top and bottom edges are not the desktop's.
primary_x=1280 primary_y=40 primary_w=1920 primary_h=1000
primary_right=$((primary_x + primary_w)) primary_bottom=$((primary_y + primary_h))

# Two RandR monitors on the one screen of Xvfb: the left one takes the screen's only output, so
# that the output's own monitor, which would span the whole desktop, is not listed beside them.
two_monitors() {
    xrandr --setmonitor left 1280/340x1080/286+0+0 screen >/dev/null &&
        xrandr --setmonitor "*right" \
            "$primary_w/508x$primary_h/265+$primary_x+$primary_y" none >/dev/null
}
e2e_start_x 3200x1080x24 two_monitors
monitors=$(xrandr --listmonitors)
grep -q "\*right $primary_w/508x$primary_h/265+$primary_x+$primary_y" <<<"$monitors" ||
    fail "the primary monitor was not set up: $monitors"

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"

# The outer rectangle of window $1, frame included, as "left top width height".
outer_rect() {
    local x y w h extents left right top bottom
    read -r x y w h < <(xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
    IFS=', ' read -r left right top bottom <<<"${extents:-0, 0, 0, 0}"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# The window manager frames the window after mapping it, and the program keeps its outer size
# only once it has heard of the frame.
framed_to_size() {
    read -r _ _ w h < <(outer_rect "$main")
    [ "$w" = 390 ] && [ "$h" = 410 ]
}

main_at() {
    local now
    now=$(outer_rect "$main")
    [ "${now% * *}" = "$1 $2" ]
}

near() {
    local d=$(($1 - $2))
    ((d >= -3 && d <= 3))
}

popup_top() {
    xwininfo -id "$popup" | awk '/Absolute upper-left Y/ { print $NF }'
}

# Risen with its lowest row on the primary monitor's last one, the row above its bottom edge.
popup_risen() {
    [ "$(popup_top)" = $((primary_bottom - 120)) ]
}

popup_unmapped() {
    xwininfo -id "$popup" | grep -q 'Map State: IsUnMapped'
}

echo "the main window comes up centred on the primary monitor"
settings='[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:00:02\nRepAlert=0\nAlertType=2\n'
e2e_start_program "$program_dir" two "$settings" "$store"
e2e_poll 20 framed_to_size ||
    fail "the main window is not 390x410 with its frame: $(outer_rect "$main")"
read -r x y w h < <(outer_rect "$main")
want_x=$((primary_x + (primary_w - 390) / 2)) want_y=$((primary_y + (primary_h - 410) / 2))
if ! near "$x" "$want_x" || ! near "$y" "$want_y"; then
    fail "the main window stands at $x,$y, not centred on the primary monitor at $want_x,$want_y"
fi
echo "  at $x,$y (${w}x$h)"

echo "a notification: the popup rises in the primary monitor's bottom-right corner"
e2e_key "$main" Return
popup=""
e2e_poll 30 e2e_found_popup || fail "no popup appeared"
e2e_poll 20 popup_risen ||
    fail "the popup did not rise to the primary monitor's bottom: $(outer_rect "$popup")"
read -r px py pw ph < <(outer_rect "$popup")
if [ "$pw" != 240 ] || [ "$ph" != 120 ] || [ "$((px + pw))" != "$primary_right" ]; then
    fail "the popup is not at the primary monitor's right edge $primary_right: $px,$py ${pw}x$ph"
fi
((px >= primary_x && py >= primary_y)) || fail "the popup is outside the primary monitor: $px,$py"
echo "  risen at $px,$py"

echo "clicking the popup slides it out, and it is hidden, not left as a strip"
xdotool mousemove $((px + 200)) $((py + 105)) click 1
e2e_poll 20 popup_unmapped ||
    fail "the popup was left on screen after sliding out: $(outer_rect "$popup")"
[ "$(popup_top)" -ge $((primary_bottom - 1)) ] ||
    fail "the popup was hidden before it had slid out, at $(popup_top)"
e2e_poll 10 main_at "$x" "$y" ||
    fail "the main window did not go back to $x,$y but to $(outer_rect "$main")"
e2e_key "$main" Escape
e2e_wait_exit "$pid" 15 || fail "timer did not end"
echo "two screens passed"
