#!/usr/bin/env bash
# Installs Vorlane into a folder of its own, as a package would (DESTDIR, prefix /usr), and starts
# it through the installed launcher as a user with a fresh home: the user's folder it prepares,
# the settings written there, a second start, the user's own sound folder, mended links, the
# exit status passed through, a folder that cannot be made, and an installed tree left unchanged.
set -uo pipefail
build_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"

root="$e2e_work/root"
DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >"$e2e_work/install.log" 2>&1 ||
    fail "install failed: $(cat "$e2e_work/install.log")"
prefix="$root/usr"
launcher="$prefix/bin/vorlane"
[ -x "$launcher" ] || fail "no launcher installed"

# Every file and link under the prefix with its content, to compare before and after.
tree_sums() {
    (cd "$root" && find . -type f -exec sha256sum {} + | sort &&
        find . -type l -printf '%p -> %l\n' | sort && find . -type d | sort)
}
tree_sums >"$e2e_work/tree.before"

export HOME="$e2e_work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
user_dir="$HOME/.local/share/vorlane"

start() {
    "$launcher" >>"$e2e_work/timer.log" 2>&1 &
    pid=$!
}

close_through_question() {
    local main=$1
    local question
    question=$(e2e_close_asking "$main" "Confirm exit") || fail "no exit question"
    e2e_key "$question" Return
    e2e_wait_exit "$pid" 20 || fail "timer did not end"
    [ "$e2e_status" = 0 ] || fail "the launcher ended with $e2e_status"
}

expect_link() {
    [ -L "$user_dir/$1" ] || fail "$1 is not a link"
    [ "$(readlink "$user_dir/$1")" = "$2" ] || fail "$1 leads to $(readlink "$user_dir/$1"), not $2"
}

expect_links() {
    expect_link timer "$prefix/lib/vorlane/timer"
    expect_link english.rcc "$prefix/lib/vorlane/english.rcc"
    expect_link img "$prefix/share/vorlane/img"
}

echo "a folder that cannot be made: a message naming it and status 73, before any window"
touch "$e2e_work/a-file"
XDG_DATA_HOME="$e2e_work/a-file/data" "$launcher" >"$e2e_work/refused.out" 2>"$e2e_work/refused.err"
status=$?
[ "$status" = 73 ] || fail "the launcher ended with $status"
grep -q "$e2e_work/a-file/data/vorlane.*cannot be created" "$e2e_work/refused.err" ||
    fail "unexpected message: $(cat "$e2e_work/refused.err")"

e2e_start_x
e2e_start_sound

echo "first start: the user's folder is made with its links and the window comes up"
start
main=$(e2e_wait_window Vorlane 20) || fail "no main window on first start"
# The dock finds the desktop entry, and with it the icon, by the window's class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/org.example.Vorlane.desktop")
xprop -id "$main" WM_CLASS | grep -q ", \"$wm_class\"\$" ||
    fail "the window's class is not $wm_class: $(xprop -id "$main" WM_CLASS)"
expect_links
expect_link sound "$prefix/share/vorlane/sound"
close_through_question "$main"
grep -qx "SoundPath=$user_dir/sound/Fresh Morning.mp3" "$user_dir/timer.ini" ||
    fail "unexpected timer.ini: $(cat "$user_dir/timer.ini")"
[ -s "$user_dir/en2cn.ini" ] || fail "no en2cn.ini in the user's folder"

echo "second start: the settings written before are read again"
sed -i 's/^LastTimer=.*/LastTimer=00:42:00/' "$user_dir/timer.ini"
start
main=$(e2e_wait_window Vorlane 20) || fail "no main window on second start"
echo "a sound countdown loads the installed sound module"
sound_module_mapped() {
    grep -q " $prefix/lib/vorlane/modules/libvorlane_gst.so\$" "/proc/$pid/maps"
}
! sound_module_mapped || fail "the sound module was loaded before any sound was wanted"
e2e_key "$main" Return
e2e_poll 20 sound_module_mapped || fail "the installed sound module was not loaded"
e2e_key "$main" Return
close_through_question "$main"
grep -qx 'LastTimer=00:42:00' "$user_dir/timer.ini" ||
    fail "the settings were not kept: $(cat "$user_dir/timer.ini")"

echo "stale and missing links are mended; the user's own damaged sound folder is used and kept"
rm "$user_dir/sound" "$user_dir/img"
ln -s /opt/gone/lib/vorlane/timer "$user_dir/timer.new" && mv -T "$user_dir/timer.new" "$user_dir/timer"
mkdir "$user_dir/sound"
cp "$prefix/share/vorlane/sound/Ding.mp3" "$user_dir/sound/mine.mp3"
start
box=$(e2e_wait_window Error 20) || fail "no error for the user's sound folder with one sound"
e2e_key "$box" Return
e2e_wait_exit "$pid" 20 || fail "timer did not end"
[ "$e2e_status" = 65 ] || fail "the launcher ended with $e2e_status, not the program's 65"
expect_links
if [ -L "$user_dir/sound" ] || [ ! -d "$user_dir/sound" ]; then
    fail "the user's sound folder was replaced"
fi
cmp -s "$user_dir/sound/mine.mp3" "$prefix/share/vorlane/sound/Ding.mp3" ||
    fail "the user's sound was changed"

echo "the user's own sound folder with six sounds is played from"
cp "$prefix/share/vorlane/sound/"*.mp3 "$user_dir/sound/"
rm "$user_dir/sound/mine.mp3"
start
main=$(e2e_wait_window Vorlane 20) || fail "no main window with the user's sounds"
close_through_question "$main"
[ ! -L "$user_dir/sound" ] || fail "the user's sound folder became a link"

tree_sums >"$e2e_work/tree.after"
diff "$e2e_work/tree.before" "$e2e_work/tree.after" >&2 || fail "the installed tree changed"

echo "the launcher passed"
