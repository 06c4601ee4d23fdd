# Shared by scripts/test.sh and .ci/run: timed stages and the configure step of one build tree.

STAGE_TIMES=()

# stage <name> <command...>: runs the command and records how long it took.
stage() {
    local name="$1"; shift
    local start=$SECONDS
    echo "==> $name"
    "$@"
    STAGE_TIMES+=("$(printf '%-20s %5d s' "$name" $((SECONDS - start)))")
}

print_stage_times() {
    echo "==> stage times"
    printf '  %s\n' "${STAGE_TIMES[@]}"
}

# configure_tree <dir> <cmake options...>: Ninja for a new tree where it is installed (it schedules
# a parallel build better than make); an existing tree keeps the generator it was made with.
configure_tree() {
    local dir="$1"; shift
    local generator=()
    if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
        generator=(-G Ninja)
    fi
    cmake -S . -B "$dir" "${generator[@]}" "$@"
}
