#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz and runs each one for a
# bounded time on a fresh copy of its seed corpus, in a temporary folder of
# its own. Any finding (crash, sanitizer report, failed check, leak, hang)
# fails the run and its reproducer is kept; nothing is written into the tree.
#
#   FUZZ_SECONDS   the whole run's length in seconds, shared by the targets (90)
#   FUZZ_TARGETS   run only these targets (names as in fuzz/CMakeLists.txt)
#   ZV_JOBS        the build's parallel jobs (every core)
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
sh tools/install-deps.sh

total=${FUZZ_SECONDS:-90}
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DZV_FUZZ=ON -DZV_TESTS=OFF
# The data maker runs instrumented while the build makes the seeds.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" -j "${ZV_JOBS:-$(nproc)}"

targets=${FUZZ_TARGETS:-$(cat "$build/fuzz/fuzz_targets.txt")}
count=$(echo "$targets" | wc -w)
seconds=$((total / count))
if [ "$seconds" -lt 5 ]; then
    seconds=5
fi

# Targets write every input to a file; memory-backed storage keeps that fast.
work=$(mktemp -d /dev/shm/zv-fuzz-XXXXXX 2>/dev/null || mktemp -d "${TMPDIR:-/tmp}/zv-fuzz-XXXXXX")
failed=""
for name in $targets; do
    corpus="$work/$name/corpus"
    findings="$work/$name/findings"
    mkdir -p "$corpus" "$findings"
    cp "$build/fuzz/seeds/$name"/* "$corpus"/
    echo "Fuzzing $name for $seconds s"
    # The targets' temporary files go into the run's folder too.
    if (cd "$work/$name" && TMPDIR="$work/$name" "$build/fuzz/$name" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=4096 -close_fd_mask=3 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" >"$work/$name/log" 2>&1); then
        grep -E "^Done [0-9]+ runs" "$work/$name/log" || true
    else
        tail -n 60 "$work/$name/log"
        failed="$failed $name"
    fi
done

if [ -n "$failed" ]; then
    echo "Fuzzing found faults in:$failed; reproducers and logs are in $work" >&2
    exit 1
fi
rm -rf "$work"
echo "Fuzzing found nothing in $count targets"
