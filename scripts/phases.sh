# Times the phases of a script and prints them as a table when the script ends, whether it
# succeeded or not. Source it, then wrap each phase in phase_begin NAME ... phase_end, or run it
# beside the others with phase_background NAME NOTE COMMAND... and phase_wait NAME; the note
# says in the table what it ran beside.

phase_names=()
phase_secs=()
phase_notes=()
declare -A phase_pids=() phase_starts=() phase_logs=() phase_bg_notes=()
phase_t0=$EPOCHREALTIME

phase_now_ms() { echo $((${EPOCHREALTIME/[.,]/} / 1000)); }

phase_record() { # NAME START_MS NOTE
    phase_names+=("$1")
    phase_secs+=("$((($(phase_now_ms) - $2) / 1000))")
    phase_notes+=("$3")
}

phase_begin() {
    phase_current=$1
    phase_current_start=$(phase_now_ms)
}

# An optional NOTE goes into the table beside the phase.
phase_end() {
    phase_record "$phase_current" "$phase_current_start" "${1:-}"
    phase_current=""
}

phase_background() { # NAME NOTE COMMAND...
    local name=$1
    phase_bg_notes[$name]=$2
    shift 2
    phase_logs[$name]=$(mktemp)
    phase_starts[$name]=$(phase_now_ms)
    "$@" >"${phase_logs[$name]}" 2>&1 &
    phase_pids[$name]=$!
}

# Waits for a phase run in the background, shows its output and fails when it failed.
phase_wait() {
    local name=$1 status=0
    wait "${phase_pids[$name]}" || status=$?
    cat "${phase_logs[$name]}"
    rm -f "${phase_logs[$name]}"
    unset "phase_pids[$name]"
    phase_record "$name" "${phase_starts[$name]}" "${phase_bg_notes[$name]}"
    return "$status"
}

phase_table() {
    local status=$? i total
    # A phase cut short by a failure is shown as far as it got.
    if [ -n "${phase_current:-}" ]; then
        phase_record "$phase_current" "$phase_current_start" "FAILED here"
    fi
    local name
    for name in "${!phase_pids[@]}"; do
        kill "${phase_pids[$name]}" 2>/dev/null || true
        phase_record "$name" "${phase_starts[$name]}" "cut short"
    done
    total=$((($(phase_now_ms) - ${phase_t0/[.,]/} / 1000) / 1000))
    printf '\n%-24s %8s  %s\n' phase "wall (s)" ""
    for i in "${!phase_names[@]}"; do
        printf '%-24s %8s  %s\n' "${phase_names[i]}" "${phase_secs[i]}" "${phase_notes[i]}"
    done
    printf '%-24s %8s  %s\n' total "$total" "$( ((status == 0)) && echo passed || echo "FAILED ($status)")"
    return "$status"
}
trap phase_table EXIT
