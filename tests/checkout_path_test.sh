#!/usr/bin/env bash
# A checkout may stand in any folder the build tools can work in. Here it is copied under a
# path that holds two command substitutions, a glob character, dollars, blanks, single quotes,
# an ampersand, parentheses and more, beside a folder the glob would match, and configured and
# built there (the generated sources, the fonts, the manual pages, the menu picture file, the
# headless program and a test binary): nothing of the path may run as a command, no file of the
# other folder may be taken in, and what was built runs. A folder the tools cannot work in (a
# redirection, a double quote, a semicolon) is refused at once in plain words, nothing run.
set -euo pipefail
build=${1:?usage: checkout_path_test.sh BUILD_DIR}
tree=$(cd "$(dirname "$0")/.." && pwd)
jobs=${KORVEL_JOBS:-4}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
odd='x`touch PWNED`y $(touch PWNED) $HOME '"'q'"' (&) !~{a,b}=%^+@'
checkout="$work/k*/$odd/korvel"
mkdir -p "$checkout"

# The tree's own files (git's list, else everything but build folders), copied as they are.
if git -C "$tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$tree" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) |
    (cd "$checkout" && tar -xf -)
else
  (cd "$tree" && find . -path './build*' -prune -o -type f -print0 | tar --null -T - -cf -) |
    (cd "$checkout" && tar -xf -)
fi

# The folder k1 matches k*: each of its sources would break the build if a glob took it in.
for folder in ephemeris platform shell tests docs/man; do
  decoy="$work/k1/$odd/korvel/$folder"
  mkdir -p "$decoy"
  echo '#error taken in from another folder' >"$decoy/decoy.cpp"
  echo '#error taken in from another folder' >"$decoy/decoy_test.sh"
  echo 'taken in from another folder' >"$decoy/decoy.9.scd"
done
for name in text_decoy.cpp ephemeris_decoy.cpp; do
  echo '#error taken in from another folder' >"$work/k1/$odd/korvel/tests/$name"
done

fail() { echo "FAIL: $*"; exit 1; }

objects="$checkout/build"
cmake -S "$checkout" -B "$objects" -DCMAKE_BUILD_TYPE=Debug -DKORVEL_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configuring in the odd folder"; }
targets=()
for target in korvel_font_tables korvel_l12_tables korvel_man korvel_changelog korvel_dta korvel-headless \
              korvel_text_tests; do
  targets+=(--target "$target")
done
cmake --build "$objects" -j "$jobs" "${targets[@]}" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; fail "building in the odd folder"; }

found=$(find "$work" "$PWD" -maxdepth 64 -name PWNED -print)
[ -z "$found" ] || fail "a command in the folder's name ran during the build: $found"
grep -q 'taken in from another folder' "$work/build.log" && fail "a glob took in another folder's file"
[ ! -e "$objects/man/decoy.9" ] || fail "a glob took in another folder's manual page"

# What was built is whole and runs from there.
for file in generated/font_tables.cpp generated/l12_tables.cpp man/korvel.6.gz man/korvel-positions.1.gz \
            changelog.Debian.gz korvel.dta; do
  [ -s "$objects/$file" ] || fail "$file was not built"
done
state=$(cd "$work" && "$objects/korvel-headless" --clock 2027-01-02T04:00 --keys "SPACE RIGHT ENTER ESC" --state) ||
  fail "korvel-headless did not run"
case "$state" in
  *'"day":2,"month":1,"year":2027,"hour":4,'*'beeps 0, exit 0') ;;
  *) fail "korvel-headless printed: $state" ;;
esac
"$objects/tests/korvel_text_tests" --gtest_brief=1 >"$work/tests.log" 2>&1 ||
  { cat "$work/tests.log"; fail "the test binary built there"; }
grep -q decoy "$objects/tests/CTestTestfile.cmake" && fail "another folder's test was registered"

for bad in 'x`date>PWNED`y' 'a"b' 'a;b' 'a#b'; do
  refused="$work/$bad/korvel"
  mkdir -p "$refused"
  cp "$tree/CMakeLists.txt" "$refused/"
  if cmake -S "$refused" -B "$refused/build" >"$work/refused.log" 2>&1; then
    fail "configuring in $refused went on"
  fi
  grep -q 'The build tools cannot work in a folder whose path holds the character' "$work/refused.log" ||
    { cat "$work/refused.log"; fail "the refusal of $bad does not say why"; }
done
found=$(find "$work" "$PWD" -maxdepth 64 -name PWNED -print)
[ -z "$found" ] || fail "a command in a refused folder's name ran: $found"
echo "1 passed, 0 failed"
