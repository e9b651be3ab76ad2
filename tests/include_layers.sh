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

bad=0
checked=0
for folder in "${!allowed[@]}"; do
    [ -d "$root/$folder" ] || continue
    while IFS= read -r -d '' file; do
        checked=$((checked + 1))
        while IFS=: read -r line target; do
            if [[ $target == ../* || $target == */../* ]]; then
                echo "${file#"$root"/}:$line includes $target: includes name folders from the top"
                bad=$((bad + 1))
                continue
            fi
            layer=${target%%/*}
            [ -n "${allowed[$layer]+x}" ] || continue  # not one of ours
            if ! grep -qw -- "$layer" <<<"${allowed[$folder]}"; then
                echo "${file#"$root"/}:$line includes $target: $folder may not depend on $layer"
                bad=$((bad + 1))
            fi
        done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" |
            sed 's/^\([0-9]*\):[^"<]*["<]\([^">]*\)[">].*/\1:\2/')
    done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

echo "$checked files checked, $bad includes against the layers"
[ "$checked" -gt 0 ] && [ "$bad" -eq 0 ]
