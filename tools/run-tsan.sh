#!/bin/sh
# Runs the tests meant for ThreadSanitizer, those of every suite whose name
# ends in "Threads", in a ThreadSanitizer build of its own (build-tsan).
# Only the test programs that hold such a suite are built.
set -e
cd "$(dirname "$0")/.."

jobs=${ZV_JOBS:-$(nproc)}
# One test program per folder of tests/, named <folder>_tests.
targets=$(grep -lE '^ *TEST(_F|_P)? *\( *[A-Za-z0-9_]*Threads *,' tests/*/*.cpp |
    sed -E 's#^tests/([^/]+)/.*#\1_tests#' | sort -u)
if [ -z "$targets" ]; then
    echo "run-tsan: no test suite ends in Threads" >&2
    exit 1
fi

cmake -S . -B build-tsan -G Ninja -DZV_TESTS=ON -DZV_TSAN=ON -DZV_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Debug
# shellcheck disable=SC2086 # one word per target
cmake --build build-tsan -j "$jobs" --target $targets

cd build-tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    sh ../tools/under-xvfb.sh ctest --output-on-failure --no-tests=error -R 'Threads\.' -j "$jobs"
