#!/usr/bin/env bash
# Builds the state fuzzer with clang and AddressSanitizer, writes its seed corpus of real states
# and fuzzes setStateInformation for a bounded time.
#   tools/state_fuzzer/run.sh [seconds]        (default 300)
# Environment: FUZZ_BUILD_DIR (default build-fuzz in the repository), JOBS (default 4).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-300}"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j"${JOBS:-4}" --target torvane_state_fuzzer torvane_state_seeds

corpus="$build/corpus"
mkdir -p "$corpus" "$build/findings"
"$build/torvane_state_seeds" "$corpus"

# -timeout: one input taking longer counts as a finding (a hang); -rss_limit_mb: so does a
# load that makes the process this large.
"$build/torvane_state_fuzzer" \
    -max_total_time="$seconds" \
    -dict="$here/state.dict" \
    -max_len=131072 \
    -timeout=10 \
    -rss_limit_mb=4096 \
    -artifact_prefix="$build/findings/" \
    -print_final_stats=1 \
    "$corpus"
