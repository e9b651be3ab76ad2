#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it as apt and dpkg would see it:
# its files are exactly the install layout, lintian finds no error, every dependency names a
# package this Debian has, and dpkg installs it into a throw-away root and removes every file
# again.
set -uo pipefail
build_dir=$1
source "$(dirname "$0")/../e2e_lib.sh"

(cd "$build_dir" && cpack -G DEB -B "$e2e_work/pack") >"$e2e_work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$e2e_work/cpack.log")"
deb=$e2e_work/pack/vorlane_1.4.1_amd64.deb
[ -f "$deb" ] || fail "no vorlane_1.4.1_amd64.deb: $(ls "$e2e_work/pack")"

echo "the package holds exactly the install layout"
DESTDIR="$e2e_work/layout" cmake --install "$build_dir" --prefix /usr >/dev/null ||
    fail "install failed"
(cd "$e2e_work/layout" && find . ! -type d | sort) >"$e2e_work/layout.list"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$e2e_work/package.list"
diff -u "$e2e_work/layout.list" "$e2e_work/package.list" ||
    fail "the package's files differ from the install layout"
for path in ./usr/bin/vorlane ./usr/lib/vorlane/timer ./usr/lib/vorlane/english.rcc \
    ./usr/lib/vorlane/modules/libvorlane_gst.so \
    "./usr/share/vorlane/sound/Fresh Morning.mp3" ./usr/share/vorlane/img/notify_cn.png \
    ./usr/share/applications/org.example.Vorlane.desktop \
    ./usr/share/metainfo/org.example.Vorlane.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/org.example.Vorlane.png \
    ./usr/share/icons/hicolor/scalable/apps/org.example.Vorlane.svg \
    ./usr/share/doc/vorlane/copyright ./usr/share/doc/vorlane/changelog.gz; do
    grep -qxF "$path" "$e2e_work/package.list" || fail "the package lacks $path"
done

echo "lintian finds no error"
lintian --no-tag-display-limit "$deb" >"$e2e_work/lintian.log" 2>&1
cat "$e2e_work/lintian.log"
if grep -q '^E:' "$e2e_work/lintian.log"; then
    fail "lintian reports errors"
fi

echo "every dependency is a package of this Debian, at a version it has"
depends=$(dpkg-deb --field "$deb" Depends)
[ -n "$depends" ] || fail "the package declares no dependencies"
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
    met=no
    IFS='|' read -ra choices <<<"$group"
    for choice in "${choices[@]}"; do
        name=$(awk '{ print $1 }' <<<"$choice")
        relation=$(sed -n 's/.*(\([<>=]*\) *\([^)]*\)).*/\1 \2/p' <<<"$choice")
        installed=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null)
        case $installed in "install ok installed "*) ;; *) continue ;; esac
        if [ -z "$relation" ] ||
            dpkg --compare-versions "${installed##* }" ${relation/>=/ge} 2>/dev/null; then
            met=yes
        fi
    done
    [ "$met" = yes ] || fail "dependency not met on this Debian: $group"
done

echo "dpkg installs it into an empty root and removes every file again"
root=$e2e_work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The root holds no system, so the dependencies cannot be met there; they are checked above.
dpkg_root() { dpkg --root="$root" --log=/dev/null --force-depends --force-not-root "$@"; }
dpkg_root -i "$deb" >"$e2e_work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$e2e_work/dpkg.log")"
(cd "$root" && find ./usr ! -type d | sort) >"$e2e_work/installed.list"
diff -u "$e2e_work/layout.list" "$e2e_work/installed.list" || fail "dpkg installed other files"
# Stripped for the package, the program still carries the version the About box reads.
readelf -n "$root/usr/lib/vorlane/timer" | grep -q 'Vorlane' || fail "the version note was stripped"
dpkg_root -r vorlane >>"$e2e_work/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$e2e_work/dpkg.log")"
left=$(find "$root/usr" 2>/dev/null)
[ -z "$left" ] || fail "files left after removal: $left"
echo "ok"
