#!/usr/bin/env bash
# Builds the state fuzzer in the clang AddressSanitizer tree (the one scripts/test.sh makes; an
# existing tree is only brought up to date), writes its seed corpus of real states and fuzzes
# setStateInformation for a bounded time.
#   tools/state_fuzzer/run.sh [seconds]        (default 300)
# Environment: ASAN_DIR (default build-asan in the repository), JOBS (default: all cores).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-300}"
cd "$root"
source scripts/stages.sh
build="${ASAN_DIR:-$root/build-asan}"

build_fuzzer() {
    if [ ! -f "$build/CMakeCache.txt" ]; then
        configure_tree "$build" -DTORVANE_SANITIZER=address -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    fi
    cmake --build "$build" -j "${JOBS:-$(nproc)}" --target torvane_state_fuzzer torvane_state_seeds
}
stage "fuzzer build" build_fuzzer
fuzzer_dir="$build/tests/sanitizers/state_fuzzer"

corpus="$build/fuzz-corpus"
mkdir -p "$corpus" "$build/fuzz-findings"
"$fuzzer_dir/torvane_state_seeds" "$corpus"

# -timeout: one input taking longer counts as a finding (a hang); -rss_limit_mb: so does a
# load that makes the process this large.
stage "fuzzing" "$fuzzer_dir/torvane_state_fuzzer" \
    -max_total_time="$seconds" \
    -dict="$here/state.dict" \
    -max_len=131072 \
    -timeout=10 \
    -rss_limit_mb=4096 \
    -artifact_prefix="$build/fuzz-findings/" \
    -print_final_stats=1 \
    "$corpus"
print_stage_times
