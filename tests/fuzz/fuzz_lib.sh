# Shared by tests/fuzz/run_short.sh and scripts/fuzz.sh: builds the fuzz targets with clang and
# runs one of them from its seeds. Source it; it sets no shell options of its own.

FUZZ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
FUZZ_BUILD="${FUZZ_BUILD:-$FUZZ_ROOT/build-fuzz}"
FUZZ_TARGETS=(profile store time_text recent_countdowns command_line module_texts module_layouts)

# Real files for each target beyond its own folder under tests/fuzz/corpus: the modules' texts
# and layouts as they ship.
fuzz_seed_files() {
    case "$1" in
        module_texts) ls "$FUZZ_ROOT"/res/{en,cn}/strings.txt ;;
        module_layouts) ls "$FUZZ_ROOT"/res/{en,cn}/{dialog,menu}/*.json ;;
    esac
}

# The dictionary of target $1, written into folder $2: for the targets that read names, every
# kind of character that would break a name's line or reorder it (as UTF-8, as UTF-16 and as
# the escapes of the files and the wire), and the tokens of the target's own files in the
# encodings they may come in (tests/fuzz/dict/TARGET.dict); nothing printed when it has none.
# libFuzzer takes one dictionary, so the parts are joined.
fuzz_dictionary() {
    local parts=()
    case "$1" in
        profile | recent_countdowns | command_line) parts+=("$FUZZ_ROOT/tests/fuzz/names.dict") ;;
    esac
    [ -f "$FUZZ_ROOT/tests/fuzz/dict/$1.dict" ] && parts+=("$FUZZ_ROOT/tests/fuzz/dict/$1.dict")
    ((${#parts[@]})) || return 0
    cat "${parts[@]}" >"$2/dictionary"
    echo "$2/dictionary"
}

fuzz_build() {
    local cxx
    cxx="$(command -v clang++-14 || command -v clang++)" || {
        echo "clang++-14 is missing: run scripts/install-deps.sh" >&2
        return 1
    }
    cmake -S "$FUZZ_ROOT/tests/fuzz" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_CXX_COMPILER="$cxx" >/dev/null && cmake --build "$FUZZ_BUILD"
}

# fuzz_run TARGET SECONDS: fuzzes one target for about SECONDS of its own CPU time, starting
# from the seeds and whatever an earlier run added to the target's corpus in the build folder.
# Writes the log, any crashing input (crash-*, leak-*, timeout-*, oom-*) and a summary line to
# $FUZZ_BUILD/runs/TARGET/. Returns non-zero when libFuzzer found something.
fuzz_run() {
    local target="$1" budget="$2"
    local dir="$FUZZ_BUILD/runs/$target"
    rm -rf "$dir/artifacts"
    mkdir -p "$dir/corpus" "$dir/artifacts"
    cp "$FUZZ_ROOT/tests/fuzz/corpus/$target/"* "$dir/corpus/" 2>/dev/null || true
    local seed name
    while read -r seed; do
        [ -n "$seed" ] || continue
        name="${seed#"$FUZZ_ROOT"/res/}"
        cp "$seed" "$dir/corpus/${name//\//_}"
    done < <(fuzz_seed_files "$target")

    # libFuzzer limits wall time only, and on a busy machine that buys less CPU; so a watcher
    # reads the fuzzer's own CPU time and interrupts it once the budget is spent.
    local dictionary ticks status=0 used=0 limit
    dictionary=$(fuzz_dictionary "$target" "$dir")
    ticks=$(getconf CLK_TCK)
    limit=$(awk -v b="$budget" -v t="$ticks" 'BEGIN { print int(b * t) }')
    env ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
        LSAN_OPTIONS="suppressions=$FUZZ_ROOT/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$FUZZ_BUILD/${target}_fuzzer" "$dir/corpus" ${dictionary:+-dict="$dictionary"} \
        -max_len=8192 -timeout=30 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
        >"$dir/log" 2>&1 &
    local pid=$! stat interrupted=0
    while stat=$(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null) && [ "${stat%% *}" != Z ]; do
        used=$(awk '{ print $12 + $13 }' <<<"$stat")
        if ((used >= limit && !interrupted)); then
            kill -INT "$pid"
            interrupted=1
        fi
        sleep 1
    done
    wait "$pid" || status=$?
    # libFuzzer leaves with 72 when interrupted.
    if ((interrupted && status == 72)); then
        status=0
    fi
    local cpu
    cpu=$(awk -v u="$used" -v t="$ticks" 'BEGIN { printf "%.1f", u / t }')

    # The coverage the run had reached when it stopped, and its executions.
    local coverage runs findings
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$dir/log" | tail -1)
    runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$dir/log" | grep -oE '[0-9]+$')
    findings=$(ls "$dir/artifacts" | grep -cE '^(crash|leak|timeout|oom|slow-unit)-' || true)
    printf '%-15s cpu %6s s  runs %10s  %-22s corpus %5s files  findings %s\n' "$target" \
        "$cpu" "${runs:-?}" "${coverage:-cov: ? ft: ?}" "$(ls "$dir/corpus" | wc -l)" "$findings" |
        tee "$dir/summary"
    if [ "$status" -ne 0 ]; then
        echo "--- $target: libFuzzer stopped with status $status; the end of its log:" >&2
        grep -vE '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|RELOAD)' "$dir/log" | tail -40 >&2
        ls "$dir/artifacts" >&2
    fi
    return "$status"
}
