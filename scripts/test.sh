#!/usr/bin/env bash
# Configures, builds and runs every test in parallel: the product's tree (Release: the DSP is only
# meaningful optimised) and the two sanitizer trees (AddressSanitizer, which also builds the state
# fuzzer, and ThreadSanitizer; both with clang, which compiles them in half the time), each
# compiling the framework once. Prints how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh

BUILD_DIR="${BUILD_DIR:-build}"
ASAN_DIR="${ASAN_DIR:-build-asan}"
TSAN_DIR="${TSAN_DIR:-build-tsan}"
JOBS="${JOBS:-$(nproc)}"

stage "configure" configure_tree "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
stage "configure (asan)" configure_tree "$ASAN_DIR" -DTORVANE_SANITIZER=address \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
stage "configure (tsan)" configure_tree "$TSAN_DIR" -DTORVANE_SANITIZER=thread \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

stage "build" cmake --build "$BUILD_DIR" -j "$JOBS"
stage "build (asan)" cmake --build "$ASAN_DIR" -j "$JOBS" --target torvane_sanitizer_checks
stage "build (tsan)" cmake --build "$TSAN_DIR" -j "$JOBS" --target torvane_sanitizer_checks

# One virtual X server for every test program that creates components (they also start their own
# when run by hand without a display).
stage "tests" xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$BUILD_DIR" -j "$JOBS" --output-on-failure
stage "tests (asan)" xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$ASAN_DIR" -j "$JOBS" --output-on-failure
stage "tests (tsan)" xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$TSAN_DIR" -j "$JOBS" --output-on-failure

print_stage_times
