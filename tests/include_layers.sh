#!/usr/bin/env bash
# Checks that every source folder under ROOT includes only from its own layer and the layers
# below it, so that dependencies run one way:
#   platform <- ui <- sound, display <- countdown, entry <- app
# Prints each include that runs upward or sideways, and fails if there is any.
set -euo pipefail
root=${1:?usage: include_layers.sh ROOT}

declare -A allowed=(
    [platform]="platform"
    [ui]="platform ui"
    [sound]="platform ui sound"
    [display]="platform ui display"
    [countdown]="platform ui sound display countdown"
    [entry]="platform ui sound display entry"
    [app]="platform ui sound display countdown entry app"
)

folders=()
for folder in "${!allowed[@]}"; do
    [ -d "$root/$folder" ] && folders+=("$folder")
done
((${#folders[@]})) || { echo "no source folders under $root"; exit 1; }

# One grep over every file, and the rest in the shell: a process per file or per include cost
# seconds of CPU.
bad=0
checked=$(cd "$root" && find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | wc -l)
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">]'
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ ${rest#*:} =~ $include ]] || continue
    target=${BASH_REMATCH[1]}
    folder=${file%%/*}
    if [[ $target == ../* || $target == */../* ]]; then
        echo "$file:$line includes $target: includes name folders from the top"
        bad=$((bad + 1))
        continue
    fi
    layer=${target%%/*}
    [ -n "${allowed[$layer]+x}" ] || continue  # not one of ours
    if [[ " ${allowed[$folder]} " != *" $layer "* ]]; then
        echo "$file:$line includes $target: $folder may not depend on $layer"
        bad=$((bad + 1))
    fi
done < <(cd "$root" && grep -rnE --include='*.h' --include='*.cpp' "$include" "${folders[@]}")

echo "$checked files checked, $bad includes against the layers"
[ "$checked" -gt 0 ] && [ "$bad" -eq 0 ]
