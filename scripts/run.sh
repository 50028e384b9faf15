#!/usr/bin/env bash
# Installs what the programs need, builds the three of them and the menu picture file into
# build/ (not the tests and benchmarks, which the test command builds), and starts KORVEL in a
# window. korvel-positions and korvel-headless are then build/korvel-positions and
# build/korvel-headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# A build/ that the tests were built in keeps them; a new one leaves them out.
tests=OFF
grep -qs '^KORVEL_BUILD_TESTS:BOOL=ON$' build/CMakeCache.txt && tests=ON
KORVEL_BUILD_TESTS=$tests bash scripts/build.sh korvel korvel-headless korvel-positions korvel_dta
exec build/korvel "$@"
