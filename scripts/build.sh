#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors under CI): everything, or only the
# targets named (bash scripts/build.sh korvel korvel_dta). KORVEL_BUILD_TESTS=OFF leaves the
# tests and benchmarks out, for a machine without the libraries only they need.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
tests=${KORVEL_BUILD_TESTS:-ON}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_WERROR=$werror -DKORVEL_BUILD_TESTS="$tests" \
      -DKORVEL_BUILD_BENCH="$tests" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build -j "${KORVEL_JOBS:-$(nproc)}" "${targets[@]}"
