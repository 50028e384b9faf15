#!/usr/bin/env bash
# CPU use of the korvel window under a private X server, over ten seconds each: waiting for a
# key on the first screen, in real-time mode, and animating. Prints the three percentages of one
# core (the X server's own share in brackets, for comparison), measured with perf when it can
# attach, from /proc otherwise.
# Usage: bash bench/window_cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
. "$(dirname "$0")/../tests/window_lib.sh"

win_setup "${1:-build}"
seconds=${2:-10}
win_need_x
win_start_x

ticks_per_second=$(getconf CLK_TCK)
# The user and system CPU ticks a process has used so far (fields 14 and 15 of its stat line,
# counted after the command name, which may hold spaces).
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}

# perf counts a process's CPU time to the microsecond; /proc's ticks are a hundredth of a
# second, 0.1 % of a core over ten seconds, and serve where perf cannot attach.
use_perf=""
if command -v perf >/dev/null 2>&1 && perf stat -e task-clock -p $$ -- sleep 0.1 >/dev/null 2>&1; then
  use_perf=yes
fi

# cpu_share PID: the percentage of one core the process uses over $seconds seconds (perf).
cpu_share() {
  perf stat -x, -e task-clock -p "$1" -- sleep "$seconds" 2>&1 |
    awk -F, -v s="$seconds" '/task-clock/ { printf "%.3f", $1 / (s * 10) }'
}

# measure NAME: CPU share of korvel and of the X server over $seconds seconds.
measure() {
  sleep 1
  if [ -n "$use_perf" ]; then
    cpu_share "$xvfb_pid" >"$work/xshare" &
    local x=$! k
    k=$(cpu_share "$korvel_pid")
    wait "$x"
    printf "%-20s %7s %%   (X server %s %%)\n" "$1" "$k" "$(cat "$work/xshare")"
    return
  fi
  local k0 k1 x0 x1 t0 t1
  k0=$(cpu_ticks "$korvel_pid"); x0=$(cpu_ticks "$xvfb_pid"); t0=$(date +%s%N)
  sleep "$seconds"
  k1=$(cpu_ticks "$korvel_pid"); x1=$(cpu_ticks "$xvfb_pid"); t1=$(date +%s%N)
  awk -v name="$1" -v k=$((k1 - k0)) -v x=$((x1 - x0)) -v hz="$ticks_per_second" \
      -v ns=$((t1 - t0)) 'BEGIN {
        wall = ns / 1e9
        printf "%-20s %7.2f %%   (X server %.2f %%)\n", name, 100 * k / hz / wall, 100 * x / hz / wall
      }'
}

win_start_korvel "15/06/1995 21:30:00"
win_keys space
measure "waiting for a key"
win_keys Right Right Right Return
win_type 000100
win_keys Return
win_expect_running_change 10
measure "animating"
win_expect_running_change 10
# Esc stops the animation on the Animation title; the next title is Realtime.
win_keys Escape Right Return
measure "real-time mode"
win_keys Escape alt+x Return
win_wait_exit 20
