#!/usr/bin/env bash
# By hand, not in CI: the precise theory beside the C build of the peer astronomy-engine, in the
# same run, as ratios. Two figures:
#   1. the like-for-like instant: Jupiter's geocentric vector (light time, aberration) and the four
#      moons' vectors, ours (precise_bench BM_PreciseLikeThePeer) and the peer's (peer_c_driver
#      instant), over the same 4096 instants, in turns;
#   2. a year of one-minute rows of the four moons to /dev/null: korvel-positions --csv and the
#      peer's table of the same columns written with printf (peer_c_driver rows), on one thread
#      and on the tool's default threads, in turns.
# The machine is shared: compare within a run, and quote the medians of the rounds.
#
# usage: bash bench/peer_c.sh PEER_C_DIR [BUILD_DIR]
#   PEER_C_DIR   the folder of the peer's astronomy.c and astronomy.h (its C library, the same
#                version as its npm package); it is compiled into BUILD_DIR/peer-c, never into
#                the project
#   BUILD_DIR    a build with the benchmarks (default: build, after scripts/build.sh)
#   ROUNDS=5     rounds of each figure
#   YEAR=2027    the year of the rows
set -euo pipefail
cd "$(dirname "$0")/.."
peer_dir=${1:?usage: bash bench/peer_c.sh PEER_C_DIR [BUILD_DIR]}
build=${2:-build}
rounds=${ROUNDS:-5}
year=${YEAR:-2027}
source bench/peer_lib.sh

bench="$build/bench/precise_bench"
tool="$build/korvel-positions"
peer_need peer_c "$bench" "$tool"
[ -f "$peer_dir/astronomy.c" ] || { echo "peer_c: no astronomy.c in $peer_dir" >&2; exit 1; }

out="$build/peer-c"
mkdir -p "$out"
gcc -O2 -c "$peer_dir/astronomy.c" -o "$out/astronomy.o"
gcc -O2 -I"$peer_dir" bench/peer_c_driver.c "$out/astronomy.o" -lm -o "$out/peer_c_driver"

report=$(mktemp)
trap 'rm -f "$report"' EXIT
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "== the like-for-like instant (ns), rounds in turns"
instant=()
printf '%-6s %10s %10s %8s\n' round ours peer ratio
for round in $(seq 1 "$rounds"); do
  "$bench" --benchmark_filter='^BM_PreciseLikeThePeer$' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$report" 2>/dev/null
  ours=$(per_item BM_PreciseLikeThePeer_median "$report")
  peer=$("$out/peer_c_driver" instant 5 | cut -d' ' -f1)
  instant+=("$(ratio "$peer" "$ours")")
  printf '%-6s %10s %10s %8s\n' "$round" "$ours" "$peer" "${instant[-1]}"
done

# The year as days from J2000 (UT), for the peer.
first=$(python3 -c "import datetime; print((datetime.datetime($year,1,1) - datetime.datetime(2000,1,1,12)).total_seconds() / 86400)")
days=$(python3 -c "import datetime; print((datetime.date($year + 1,1,1) - datetime.date($year,1,1)).days)")
args=(--csv --from "$year-01-01" --to "$((year + 1))-01-01" --step 00:01:00)
echo "== a year of one-minute rows to /dev/null (ms), rounds in turns"
one=()
many=()
printf '%-6s %10s %10s %10s %8s %8s\n' round "1 thread" "$(nproc) cores" peer "ratio 1" "ratio N"
for round in $(seq 1 "$rounds"); do
  start=$(now); "$tool" --threads 1 "${args[@]}" >/dev/null; single=$(($(now) - start))
  start=$(now); "$tool" "${args[@]}" >/dev/null; threaded=$(($(now) - start))
  start=$(now); "$out/peer_c_driver" rows "$first" "$days" 60 >/dev/null; peer=$(($(now) - start))
  one+=("$(ratio "$peer" "$single")")
  many+=("$(ratio "$peer" "$threaded")")
  printf '%-6s %10s %10s %10s %8s %8s\n' "$round" $((single / 1000000)) $((threaded / 1000000)) \
    $((peer / 1000000)) "${one[-1]}" "${many[-1]}"
done
echo "medians of $rounds rounds: the peer's instant costs $(median "${instant[@]}")x ours; its year of rows" \
  "$(median "${one[@]}")x ours on one thread, $(median "${many[@]}")x on the tool's default threads"
