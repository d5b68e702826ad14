#!/bin/sh
# Installs what is missing, builds everything and runs every test: once in a
# normal build and once under AddressSanitizer and UBSan. Tests that need a
# display run under Xvfb. A suite that finds no test fails.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh

jobs=$(nproc)
# Tests are switched on whatever the folder was configured with before.
run_suite() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DZV_TESTS=ON "$@"
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --output-on-failure --no-tests=error -j "$jobs")
}

run_suite build
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_suite build-sanitize -DZV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
if [ -f tools/run-tsan.sh ]; then sh tools/run-tsan.sh; fi
if [ -f tools/run-fuzz.sh ]; then sh tools/run-fuzz.sh; fi
