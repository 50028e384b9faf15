#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the Debian package
# (built, checked by lintian, unpacked and run), a bounded fuzzing run, then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KORVEL_JOBS:-$(nproc)}
export KORVEL_JOBS=$jobs
bash scripts/deps.sh --tests
bash scripts/build.sh

echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Debian package"
bash scripts/package.sh
bash tests/package_check.sh "$(ls build-deb/korvel_*.deb)" build

if [ -f fuzz/run.sh ]; then
  echo "== fuzzing"
  bash fuzz/run.sh
fi

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON -DKORVEL_WERROR=$werror \
      -DKORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
# The real-window tests drive the system's X, GL and SDL libraries (some loaded at run time, so
# no suppression can name them), whose own leaks are not ours: they run in the plain build only.
ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^(window|install)|^Sdl'
