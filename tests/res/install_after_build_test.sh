#!/usr/bin/env bash
# Every file `cmake --install` takes from the build folder is made by the target that
# scripts/build.sh builds by default, so that the README's install after a plain build finds all
# it installs. Asked of ninja's graph rather than of a second build: the suite's build has made
# everything already, which would hide a file the plain build leaves out.
set -uo pipefail
build_dir=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
target=$(bash "$source_dir/scripts/build.sh" --print-target) || exit 1
made=$(mktemp)
installed=$(mktemp)
trap 'rm -f "$made" "$installed"' EXIT
# Every file in the target's graph, order-only dependencies included, as a path in the build
# folder (ninja names the files it makes relative to it).
ninja -C "$build_dir" -t graph "$target" | sed -n 's/^"0x[0-9a-f]*" \[label="\(.*\)"\]$/\1/p' |
    sort -u >"$made"
find "$build_dir" -name cmake_install.cmake -print0 |
    xargs -0 grep -ohE "\"$build_dir/[^\"\$]*\"" | tr -d '"' | sed "s|^$build_dir/||" |
    grep -v 'cmake_install.cmake$' | sort -u >"$installed"
[ -s "$installed" ] || { echo "FAIL: no installed files found under $build_dir"; exit 1; }
missing=$(comm -23 "$installed" "$made")
if [ -n "$missing" ]; then
    echo "FAIL: installed but not made by the default build ($target):"
    echo "$missing"
    exit 1
fi
echo "ok: $(wc -l <"$installed") installed files, all made by target $target"
