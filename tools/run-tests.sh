#!/bin/sh
# Installs what is missing, builds everything and runs every test: once in a
# normal build, once under AddressSanitizer and UBSan, the threaded tests
# under ThreadSanitizer (tools/run-tsan.sh), then the fuzz targets
# (tools/run-fuzz.sh). Tests that need a display run under Xvfb. A suite that
# finds no test fails. A failed stage does not stop the others: every stage
# runs, the failures are listed at the end, and the exit status is 1 when
# anything failed. ZV_JOBS sets the parallel jobs of every stage's build and
# tests (every core otherwise).
cd "$(dirname "$0")/.." || exit 1
root=$(pwd)

jobs=${ZV_JOBS:-$(nproc)}
failed=""
failed_tests=""
failed_logs=""

# Tests are switched on whatever the folder was configured with before.
# tools/play.sh builds in build/ too: whichever comes second waits.
run_suite() {
    dir=$1
    shift
    mkdir -p "$dir"
    (
        flock -n 9 || {
            echo "Waiting for the other command working in $dir/ to finish..."
            flock 9
        }
        cmake -S . -B "$dir" -G Ninja -DZV_TESTS=ON "$@" &&
            cmake --build "$dir" -j "$jobs" &&
            (cd "$dir" && sh "$root/tools/under-xvfb.sh" ctest --output-on-failure --no-tests=error -j "$jobs")
    ) 9>"$dir/.lock"
}

sanitized_suite() {
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
    export ASAN_OPTIONS UBSAN_OPTIONS
    run_suite build-sanitize -DZV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
}

# Runs one stage in a shell of its own, so that what it sets stays there,
# and notes its failure. A stage that runs ctest in a build folder names the
# folder, and the tests that failed there are noted too.
stage() {
    name=$1
    stage_dir=$2
    shift 2
    failed_list="$stage_dir/Testing/Temporary/LastTestsFailed.log"
    [ -z "$stage_dir" ] || rm -f "$failed_list"
    echo "=== $name"
    ("$@")
    status=$?
    [ "$status" -ne 0 ] || return 0
    echo "=== $name failed (exit status $status)"
    failed="$failed
    $name (exit status $status)"
    if [ -n "$stage_dir" ] && [ -f "$failed_list" ]; then
        failed_tests="$failed_tests$(sed "s#^#    $stage_dir: #" "$failed_list")
"
        failed_logs="$failed_logs $stage_dir"
    fi
}

# The end of each failed test's own output, printed again after everything,
# so that a log read from its tail still says why.
tell_failed_output() {
    for dir in $failed_logs; do
        sed 's/^[0-9]*://' "$dir/Testing/Temporary/LastTestsFailed.log" | head -n 3 | while read -r test; do
            echo "=== the end of what $dir: $test printed"
            awk -v test="$test" '
                $2 == "Test:" && $3 == test { keep = 1; n = 0; next }
                keep && /^<end of output>/ { exit }
                keep { line[n++ % 60] = $0 }
                END { for (i = (n > 60 ? n - 60 : 0); i < n; ++i) print line[i % 60] }
            ' "$dir/Testing/Temporary/LastTest.log"
        done
    done
}

stage "installing what is missing" "" sh tools/install-deps.sh
stage "tests" build run_suite build
stage "tests under AddressSanitizer and UBSan" build-sanitize sanitized_suite
stage "tests under ThreadSanitizer" build-tsan sh tools/run-tsan.sh
stage "fuzzing" "" sh tools/run-fuzz.sh

if [ -n "$failed" ]; then
    tell_failed_output >&2
    echo "Failed stages:$failed" >&2
    if [ -n "$failed_tests" ]; then
        printf 'Failed tests:\n%s' "$failed_tests" >&2
    fi
    exit 1
fi
echo "Every stage passed"
