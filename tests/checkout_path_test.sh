#!/usr/bin/env bash
# A fresh checkout in an odd folder. The tree is copied under a path that holds two command
# substitutions, a glob character, dollars, blanks, single quotes, an ampersand, parentheses
# and more, beside a folder the glob would match. There the README's first command,
# bash scripts/run.sh, builds the three programs and the menu picture file, and not the tests,
# and starts the window program (which, without a display, says so); the generated manual
# pages, changelog and icon and a test binary are built there too. Nothing of the path may run
# as a command, no file of the other folder may be taken in, and what was built runs. A folder
# the build tools cannot work in (a redirection, a double quote, a semicolon) is refused at
# once in plain words, nothing run.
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
status=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY KORVEL_JOBS="$jobs" bash "$checkout/scripts/run.sh") \
  >"$work/build.log" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q '^korvel: no display to open a window on' "$work/build.log" ||
  { tail -40 "$work/build.log"; fail "scripts/run.sh did not build and start korvel (status $status)"; }
for program in korvel korvel-headless korvel-positions; do
  [ -x "$objects/$program" ] || fail "scripts/run.sh did not build $program"
done
[ ! -e "$objects/tests" ] || fail "scripts/run.sh built the tests"
grep -q '^KORVEL_BUILD_TESTS:BOOL=OFF$' "$objects/CMakeCache.txt" || fail "scripts/run.sh left the tests in"
cmake --build "$objects" -j "$jobs" --target korvel_man korvel_changelog korvel_icon >>"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; fail "building the manual pages, the changelog and the icon"; }
cmake -S "$checkout" -B "$objects" -DKORVEL_BUILD_TESTS=ON >>"$work/build.log" 2>&1 &&
  cmake --build "$objects" -j "$jobs" --target korvel_text_tests >>"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; fail "building a test binary"; }

found=$(find "$work" "$PWD" -maxdepth 64 -name PWNED -print)
[ -z "$found" ] || fail "a command in the folder's name ran during the build: $found"
grep -q 'taken in from another folder' "$work/build.log" && fail "a glob took in another folder's file"
[ ! -e "$objects/man/decoy.9" ] || fail "a glob took in another folder's manual page"

# What was built is whole and runs from there: the README's first observer command among it.
for file in generated/font_tables.cpp generated/l12_tables.cpp man/korvel.6.gz man/korvel-positions.1.gz \
            changelog.Debian.gz korvel.dta korvel.png; do
  [ -s "$objects/$file" ] || fail "$file was not built"
done
events=$(cd "$work" && "$objects/korvel-positions" --events --from 2027-01-02) || fail "korvel-positions did not run"
[ "$events" = "$("$build/korvel-positions" --events --from 2027-01-02)" ] ||
  fail "korvel-positions printed other events than the tested build's: $(echo "$events" | head -3)"
[ "$(echo "$events" | grep -c transit-start)" -gt 2 ] || fail "korvel-positions printed: $(echo "$events" | head -3)"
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
