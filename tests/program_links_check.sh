#!/usr/bin/env bash
# korvel and korvel-headless draw what the program's model computes: they link neither the
# precise theory's planetary library nor its sines, nor any of its code or its planets' table.
# And no program links libswe, which only the planets' table's fitter reads DE431 with.
set -euo pipefail
build=${1:?usage: program_links_check.sh BUILD_DIR}
status=0
checks=0
for program in korvel korvel-headless korvel-positions; do
  binary="$build/$program"
  [ -x "$binary" ] || { echo "FAIL: $binary missing"; exit 1; }
  checks=$((checks + 1))
  if ldd "$binary" | grep -E 'libswe'; then
    echo "FAIL: $program links libswe"
    status=1
  fi
  [ "$program" = korvel-positions ] && continue
  checks=$((checks + 2))
  if ldd "$binary" | grep -E 'liberfa|libsleef'; then
    echo "FAIL: $program links the precise theory's libraries"
    status=1
  fi
  if nm -C "$binary" | grep -E ' (eraPlan94|ComputeL12States|PreciseTheory|SinCosMany|PlanetsAt|compiledPlanetTables)'; then
    echo "FAIL: $program holds the precise theory's code or its planets' table"
    status=1
  fi
done
# The check must see the table where it is: korvel-positions holds it.
checks=$((checks + 1))
# grep reads all that nm writes: a grep that stops at the first line would break nm's pipe.
if ! nm -C "$build/korvel-positions" | grep ' compiledPlanetTables' >/dev/null; then
  echo "FAIL: korvel-positions holds no planets' table: the check above would see nothing"
  status=1
fi
if [ "$status" -eq 0 ]; then echo "$checks passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
