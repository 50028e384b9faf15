#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz, and runs each for a bounded time from its seed corpus. Exits non-zero on a
# finding; the input that caused it is left in build-fuzz/findings/.
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_TARGETS  targets to run (default: key_stream picture_file positions)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"key_stream picture_file positions"}
build=build-fuzz
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_FUZZ=ON \
    -DKORVEL_SANITIZE=ON -DKORVEL_WERROR=$werror -DKORVEL_BUILD_TESTS=OFF -DKORVEL_BUILD_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target korvel_dta $(printf '%s_fuzzer ' $targets)

mkdir -p "$build/findings"
status=0
for target in $targets; do
    echo "-- $target: ${seconds}s"
    # The seeds stay as they are; what the run learns goes to a scratch corpus.
    work="$build/corpus_$target"
    mkdir -p "$work"
    log="$build/$target.log"
    if ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/findings/${target}-" "$work" "fuzz/corpus_$target" \
        >"$log" 2>&1; then
        grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$log" | tail -2
    else
        echo "!! $target found a fault; the log's end ($log):"
        grep -v '^korvel: ' "$log" | tail -40
        ls -l "$build/findings/" | grep -- "$target-" || true
        status=1
    fi
done
exit $status
