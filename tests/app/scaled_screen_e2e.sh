#!/usr/bin/env bash
# Runs the real program on a screen of scale 1, then 2 and 1.5 (QT_SCALE_FACTOR), under a window
# manager whose frame keeps its size in device pixels at any scale. The main window's client area
# must be the one it has at scale 1, times the scale, so that the ring and the buttons stand where
# they do at scale 1; a window that kept its outer size in logical pixels would gain the part of
# the frame that did not grow.
set -uo pipefail
program_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"

e2e_start_x 1600x1200x24

store="$e2e_work/registry.reg"
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n"Language"=dword:00000001\n' >"$store"
settings='[Setup]\nSoundPath=%s/sound/Ding.mp3\nAlertName=喝水\nLastTimer=00:01:00\nRepAlert=0\nAlertType=1\n'

# The main window's client area in device pixels, as "width height".
client_size() {
    xwininfo -id "$main" | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w, h }'
}

# The frame's extents in device pixels, as "left right top bottom"; fails before there is one.
frame_extents() {
    local extents
    extents=$(xprop -id "$main" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
    [ -n "$extents" ] || return 1
    tr -d ',' <<<"$extents"
}

# At scale 1 the outer size is 390 x 410, frame included.
framed_to_size() {
    local left right top bottom w h
    read -r left right top bottom < <(frame_extents) || return 1
    read -r w h < <(client_size)
    [ $((w + left + right)) = 390 ] && [ $((h + top + bottom)) = 410 ]
}

# Within one device pixel of the size $1 x $2: a fractional scale rounds.
client_near() {
    local w h
    frame_extents >/dev/null || return 1
    read -r w h < <(client_size)
    local dw=$((w - $1)) dh=$((h - $2))
    ((dw >= -1 && dw <= 1 && dh >= -1 && dh <= 1))
}

quit_program() {
    e2e_key "$main" Escape
    e2e_wait_exit "$pid" 15 || fail "timer did not end"
}

echo "scale 1: the window is 390 x 410 with its frame"
export QT_SCALE_FACTOR=1
e2e_start_program "$program_dir" one "$settings" "$store"
e2e_poll 20 framed_to_size ||
    fail "the main window is not 390x410 with its frame: $(client_size), frame $(frame_extents)"
read -r base_w base_h < <(client_size)
echo "  client ${base_w}x$base_h, frame $(frame_extents)"
quit_program

for scale in 2 1.5; do
    want_w=$(awk -v s="$scale" -v n="$base_w" 'BEGIN { printf "%d", n * s + 0.5 }')
    want_h=$(awk -v s="$scale" -v n="$base_h" 'BEGIN { printf "%d", n * s + 0.5 }')
    echo "scale $scale: the client area is ${want_w}x$want_h, the one of scale 1 times $scale"
    export QT_SCALE_FACTOR=$scale
    e2e_start_program "$program_dir" "scale$scale" "$settings" "$store"
    e2e_poll 20 client_near "$want_w" "$want_h" ||
        fail "at scale $scale the client area is $(client_size), not ${want_w}x$want_h" \
            "(frame $(frame_extents))"
    echo "  client $(client_size), frame $(frame_extents)"
    quit_program
done
echo "scaled screens passed"
