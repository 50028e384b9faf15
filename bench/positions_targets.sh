#!/usr/bin/env bash
# By hand, not in CI: korvel-positions' speed as ratios measured in one run, against its
# targets. Runs positions_bench (medians of its repetitions, in random order) with an older
# build beside this one, the model against its replayed library calls (ephemeris_bench), and
# rounds of the tool through a pipe against cat of the same bytes through the same kind of
# pipe; then prints each ratio and its target. The machine may be shared: the figures are
# only as steady as it is, so repeat and compare the medians.
#
# usage: bash bench/positions_targets.sh [BUILD_DIR] [OLDER_COMMIT]
#   BUILD_DIR     a build with the benchmarks (default: build, after scripts/build.sh)
#   OLDER_COMMIT  a commit to compare with, built in BUILD_DIR/older (default: none)
#   REPETITIONS=5 repetitions of each benchmark
#   PIPE_ROUNDS=5 rounds through the pipe
#   PEER=1        also run bench/peer_compare.sh (needs node and npm)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
older=${2:-}
repetitions=${REPETITIONS:-5}
rounds=${PIPE_ROUNDS:-5}
tool="$build/korvel-positions"
for program in "$tool" "$build/bench/positions_bench" "$build/bench/ephemeris_bench"; do
  [ -x "$program" ] || { echo "positions_targets: no $program: build first" >&2; exit 1; }
done

if [ -n "$older" ]; then
  src="$build/older/src"
  rm -rf "$src" && mkdir -p "$src"
  git archive "$older" | tar -x -C "$src"
  cmake -S "$src" -B "$build/older/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_BUILD_TESTS=OFF \
        -DKORVEL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build/older/build" -j 8 --target korvel-positions >/dev/null
  export KORVEL_POSITIONS_BASELINE="$PWD/$build/older/build/korvel-positions"
fi

flags=(--benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true
       --benchmark_report_aggregates_only=true --benchmark_out_format=json)
echo "== korvel-positions end to end ($(nproc) cores)"
KORVEL_BENCH_DIR="$build" "$build/bench/positions_bench" "${flags[@]}" --benchmark_out="$build/positions_targets.json"
echo "== the model"
"$build/bench/ephemeris_bench" --benchmark_filter='Moon|Math' "${flags[@]}" --benchmark_out="$build/model_targets.json"

echo "== through a pipe: korvel-positions | wc -c against cat FILE | wc -c"
args=(--csv --from 2000-01-01 --to 2004-01-01 --step 00:01:00)
file="$build/positions_pipe.csv"
"$tool" "${args[@]}" >"$file"
bytes=$(wc -c <"$file")
now() { date +%s%N; }
: >"$build/pipe_rounds.txt"
for ((round = 1; round <= rounds; round++)); do
  start=$(now); got=$("$tool" "${args[@]}" | wc -c); tool_ns=$(($(now) - start))
  [ "$got" = "$bytes" ] || { echo "positions_targets: the pipe got $got bytes, the file has $bytes" >&2; exit 1; }
  start=$(now); cat "$file" | wc -c >/dev/null; cat_ns=$(($(now) - start))
  echo "$tool_ns $cat_ns" >>"$build/pipe_rounds.txt"
  echo "round $round: tool $((tool_ns / 1000000)) ms, cat $((cat_ns / 1000000)) ms ($bytes bytes)"
done
rm -f "$file"

python3 - "$build" "$(nproc)" <<'EOF'
import json, statistics, sys
build, cores = sys.argv[1], int(sys.argv[2])

def medians(path):
    rows = json.load(open(path))["benchmarks"]
    found = {r["run_name"]: r["real_time"] for r in rows if r.get("aggregate_name") == "median"}
    # One repetition has no aggregates: its own figure stands.
    return found or {r["run_name"]: r["real_time"] for r in rows if r.get("run_type") == "iteration"}

tool = medians(f"{build}/positions_targets.json")
model = medians(f"{build}/model_targets.json")

def get(name):
    return tool.get(name + "/real_time")

def show(what, value, target, met):
    print(f"{what:<62} {value:>7.2f}   target {target:<8} {'met' if met else 'NOT MET'}")

print(f"\n== ratios of medians, {cores} cores")
old_table, table = get("BM_PositionsTableRows/tool_threads:1/baseline"), get("BM_PositionsTableRows/tool_threads:1")
if old_table:
    show("single-thread table, older build / this one", old_table / table, ">= 1.8", old_table / table >= 1.8)
one = get("BM_PositionsCsvToFile/tool_threads:1")
for n in range(2, cores + 1):
    t = get(f"BM_PositionsCsvToFile/tool_threads:{n}")
    if t is None:
        continue
    efficiency = one / (n * t)
    limit = n <= 14
    show(f"CSV to a file on {n} threads / ({n} x one thread)", efficiency, ">= 0.6" if limit else "-",
         efficiency >= 0.6 or not limit)
copy = get("BM_CatToFile")
if copy:
    for n in (cores - 1, cores):
        t = get(f"BM_PositionsCsvToFile/tool_threads:{n}")
        if t:
            show(f"CSV to a file on {n} threads against cat of its bytes there", copy / t, "-", True)
old_file = get("BM_PositionsCsvToFile/tool_threads:1/baseline")
all_file = get(f"BM_PositionsCsvToFile/tool_threads:{cores}")
if old_file and all_file:
    gain = old_file / all_file
    show(f"CSV to a file on {cores} threads, against the older build", gain, ">= 10" if cores >= 15 else "-",
         gain >= 10 or cores < 15)
old_csv, csv = get("BM_PositionsCsvRows/tool_threads:1/baseline"), get("BM_PositionsCsvRows/tool_threads:1")
if old_csv:
    show("single-thread CSV, older build / this one", old_csv / csv, "-", True)
rounds = [tuple(map(int, line.split())) for line in open(f"{build}/pipe_rounds.txt")]
pipe = statistics.median(c / t for t, c in rounds)
show("through a pipe, cat's time / the tool's (median of rounds)", pipe, ">= 0.8", pipe >= 0.8)
batch, replay = model["BM_ComputeMoonPositionsBatch"], model["BM_MathCallsAloneSideBySide"]
show("model per instant (batch) / its library calls replayed", batch / replay, "<= 1.3", batch / replay <= 1.3)
lone, lone_replay = model["BM_ComputeMoonPositions"], model["BM_MathCallsAlone"]
show("model per instant (one call) / its calls replayed in its order", lone / lone_replay, "-", True)
EOF

if [ "${PEER:-0}" = 1 ]; then
  echo "== the peer"
  bash bench/peer_compare.sh "$build"
fi
