#!/usr/bin/env bash
# Checks that every source file includes only files of its own library and of the libraries it
# links, so that dependencies run one way. The libraries, their files and their links come from
# the build (LAYERS, written by CMake as layers.txt): the order is the one the linker is given,
# and the two cannot drift apart. A header belongs to the library of its .cpp, or to the library
# that lists it. Prints each include against the order, and fails if there is any.
set -euo pipefail
root=${1:?usage: include_layers.sh ROOT LAYERS}
layers=${2:?usage: include_layers.sh ROOT LAYERS}

declare -A library_of links
while read -r kind name rest; do
    case $kind in
        library) links[$name]=$rest ;;
        file) library_of[$name]=$rest ;;
    esac
done <"$layers"
((${#links[@]})) || { echo "no libraries in $layers"; exit 1; }
for file in "${!library_of[@]}"; do
    if [[ $file == *.cpp && -z ${library_of[${file%.cpp}.h]+x} ]]; then
        library_of[${file%.cpp}.h]=${library_of[$file]}
    fi
done

# Everything a library reaches through its links, itself included.
declare -A reach
reach_of() {
    local library=$1
    [ -n "${reach[$library]+x}" ] && return
    local -A seen=([$library]=1)
    local queue=("$library") next link
    while ((${#queue[@]})); do
        next=${queue[0]}
        queue=("${queue[@]:1}")
        for link in ${links[$next]-}; do
            [ -n "${seen[$link]+x}" ] || { seen[$link]=1; queue+=("$link"); }
        done
    done
    reach[$library]=" ${!seen[*]} "
}

# The folders of ours are those the libraries' files lie in.
declare -A folders
for file in "${!library_of[@]}"; do
    [[ $file == /* ]] || folders[${file%%/*}]=1
done
present=()
for folder in "${!folders[@]}"; do
    [ -d "$root/$folder" ] && present+=("$folder")
done
((${#present[@]})) || { echo "no source folders under $root"; exit 1; }

bad=0
files=$(cd "$root" && find "${present[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
checked=$(wc -l <<<"$files")
while IFS= read -r file; do
    if [ -z "${library_of[$file]+x}" ]; then
        echo "$file belongs to no library"
        bad=$((bad + 1))
    fi
done <<<"$files"

# One grep over every file, and the rest in the shell: a process per file or per include cost
# seconds of CPU.
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">]'
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ ${rest#*:} =~ $include ]] || continue
    target=${BASH_REMATCH[1]}
    if [[ $target == ../* || $target == */../* ]]; then
        echo "$file:$line includes $target: includes name folders from the top"
        bad=$((bad + 1))
        continue
    fi
    [ -n "${folders[${target%%/*}]+x}" ] || continue  # not one of ours
    library=${library_of[$file]-}
    [ -n "$library" ] || continue  # said above
    wanted=${library_of[$target]-}
    if [ -z "$wanted" ]; then
        echo "$file:$line includes $target: no library holds it"
        bad=$((bad + 1))
        continue
    fi
    reach_of "$library"
    if [[ ${reach[$library]} != *" $wanted "* ]]; then
        echo "$file:$line includes $target: $library does not link $wanted"
        bad=$((bad + 1))
    fi
done < <(cd "$root" && grep -rnE --include='*.h' --include='*.cpp' "$include" "${present[@]}")

echo "$checked files checked, $bad includes or files against the layers"
[ "$checked" -gt 0 ] && [ "$bad" -eq 0 ]
