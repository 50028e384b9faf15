#!/usr/bin/env bash
# Renders each built manual page with man -l, as a reader sees it, and checks it against its
# program: no roff warnings, the name and section of the file, the program's version in the
# footer, and an entry in OPTIONS for every option the program's --help names (and none for a
# long option the program does not have). The options are read from --help as the test runs.
# Usage: bash tests/man_pages_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: man_pages_test.sh BUILD_DIR}" && pwd)
. "$(dirname "$0")/options_lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The terms of the OPTIONS section: its lines at the section's first indent that begin with a
# dash (the descriptions stand further in).
option_terms() {
  awk '/^[A-Z]/ { in_options = ($0 == "OPTIONS") ; next }
       in_options && /^       -/ && !/^        / { print }' "$1" | option_words
}

for page in korvel.6 korvel-positions.1 korvel-headless.1; do
  program=${page%.*}
  section=${page##*.}
  file="$build/man/$page"
  [ -f "$file" ] || { fail "$page is not built"; continue; }
  [ -f "$file.gz" ] && zcat "$file.gz" | cmp -s - "$file" || fail "$page.gz is not $page compressed"

  # Wide enough that no term wraps; no hyphenation in the way of an option's name.
  LC_ALL=C.UTF-8 MANWIDTH=200 MANROFFOPT=-rHY=0 man --warnings -l "$file" 2>"$work/err" |
    col -bx >"$work/$page.txt"
  [ -s "$work/err" ] && fail "$page: man -l warns: $(cat "$work/err")"
  # And at the width of a terminal, where a word too long for its line would warn.
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >/dev/null 2>"$work/err80"
  [ -s "$work/err80" ] && fail "$page: man -l warns at 80 columns: $(cat "$work/err80")"
  head -1 "$work/$page.txt" | grep -q "^$program($section) " || fail "$page: header $(head -1 "$work/$page.txt")"
  grep -A1 '^NAME$' "$work/$page.txt" | grep -q "^ *$program - " || fail "$page: NAME does not start with $program"
  version=$("$build/$program" --version | head -1 | grep -oE '[0-9]+\.[0-9]+' | head -1)
  tail -1 "$work/$page.txt" | grep -q "KORVEL $version " || fail "$page: footer is not version $version"

  help_options "$build/$program" >"$work/$program.help" || { failed=1; continue; }
  option_terms "$work/$page.txt" >"$work/$program.page"
  [ -s "$work/$program.help" ] || fail "$program --help names no option"
  missing=$(comm -23 "$work/$program.help" "$work/$program.page")
  [ -z "$missing" ] || { fail "$page has no entry for" $missing; continue; }
  # Short options are the long ones' abbreviations: only a long option can be documented
  # without existing.
  stale=$(comm -13 "$work/$program.help" "$work/$program.page" | grep '^--' || true)
  [ -z "$stale" ] || fail "$page documents options $program --help does not name:" $stale
  echo "$page: $(wc -l <"$work/$program.help") options of --help, each in OPTIONS"
done
[ "$failed" -eq 0 ] || exit 1
echo "manual pages test passed"
