#!/bin/sh
# Builds and runs the interface loader's resampler race tests under AddressSanitizer and
# ThreadSanitizer, each in its own build folder (build-asan, build-tsan).
set -e
cd "$(dirname "$0")/.."
for s in address thread; do
    dir=build-$( [ "$s" = address ] && echo asan || echo tsan )
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTORVANE_SANITIZER=$s -DTORVANE_BUILD_TOOLS=OFF > /dev/null
    cmake --build "$dir" -j4 --target ta_ui_loader_race_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ASAN_OPTIONS="detect_leaks=0" \
        xvfb-run -a "$dir/tests/ta_ui_loader/ta_ui_loader_race_tests"
done
