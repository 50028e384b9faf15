#!/usr/bin/env bash
# The files of the precise theory compiled for wider instruction sets (-mavx, -mavx512f) share no
# function with the rest of the program: each of their functions is their own (internal) or one
# of their entry points, never a weak copy of an inline function that the linker could take in
# place of another file's, and run on a processor without those instructions.
set -euo pipefail
build=${1:?usage: vector_paths_check.sh BUILD_DIR}
objects=$(find "$build/CMakeFiles/korvel_precise.dir" -name '*avx*.cpp.o' | sort)
count=$(echo "$objects" | grep -c . || true)
if [ "$count" -lt 3 ]; then
  echo "FAIL: expected the three wider files' objects (vector_avx, vector_avx512, lanes_avx), found $count"
  exit 1
fi
status=0
for object in $objects; do
  # nm's types: W and V weak, u unique global, i indirect; T is an entry point, lower case internal.
  shared=$(nm -C --defined-only "$object" | awk '$2 ~ /^[WVui]$/' || true)
  if [ -n "$shared" ]; then
    echo "FAIL: $(basename "$object") defines shared symbols:"
    echo "$shared"
    status=1
  fi
done
if [ "$status" -eq 0 ]; then echo "$count passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
