#!/bin/sh
# Installs what is missing, builds everything and runs every test: once in a
# normal build and once under AddressSanitizer and UBSan. Tests that need a
# display run under Xvfb.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh

jobs=$(nproc)
run_suite() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --output-on-failure -j "$jobs")
}

run_suite build
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-sanitize -DZV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
