#!/usr/bin/env bash
# The bash completion of korvel-positions, run as bash-completion runs it: it offers every option
# the program's --help names (read as the test runs) and no long option the program lacks, the
# moons after --moon, in any case and in the --moon=NAME form, each a name the program takes,
# and no option where a value is to be typed (but after --night, whose date may be left out).
# Usage: bash tests/completion_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: completion_test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/options_lib.sh"
positions="$build/korvel-positions"
script="$here/../docs/completion/korvel-positions.bash"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

[ -f /usr/share/bash-completion/bash_completion ] || { echo "FAIL: bash-completion is not installed" >&2; exit 1; }

# complete WORD...: what the completion offers for the last word, one a line. The words are
# those readline hands over: it splits --moon=Ga into --moon, = and Ga.
complete_words() {
  bash -c '. /usr/share/bash-completion/bash_completion
    . "$1"; shift
    function=$(complete -p korvel-positions | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    [ -n "$function" ] || { echo "no completion function for korvel-positions" >&2; exit 1; }
    COMP_WORDS=(korvel-positions "$@")
    COMP_CWORD=$#
    COMP_LINE="korvel-positions $*"
    COMP_LINE=${COMP_LINE// = /=}
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" korvel-positions "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' bash "$script" "$@" | sed '/^$/d'
}

# 1. The options, against --help.
help_options "$positions" >"$work/help"
complete_words - | option_words >"$work/offered"
missing=$(comm -23 "$work/help" "$work/offered")
[ -z "$missing" ] || fail "the completion does not offer" $missing
stale=$(comm -13 "$work/help" "$work/offered" | grep '^--' || true)
[ -z "$stale" ] || fail "the completion offers options korvel-positions --help does not name:" $stale
[ "$(complete_words --ev)" = "--events" ] || fail "--ev completes to '$(complete_words --ev)'"

# 2. The moons, as typed in each form.
cases=(
  "every moon after --moon|Io Europa Ganymede Callisto|--moon ''"
  "a capital starts a name|Europa|--moon E"
  "the program takes any case: so does the completion|Ganymede|--moon g"
  "the --moon=NAME form|Callisto|--moon = ca"
  "after other options|Io|--csv --moon i"
  "no moon begins so|<none>|--moon x"
)
for row in "${cases[@]}"; do
  IFS='|' read -r what expected words <<<"$row"
  eval "set -- $words"
  got=$(complete_words "$@" | tr '\n' ' ' | sed 's/ $//')
  [ -n "$got" ] || got="<none>"
  [ "$got" = "$expected" ] || fail "$what ($words): '$got', not '$expected'"
done
for moon in $(complete_words --moon ''); do
  "$positions" --moon "$moon" 2027-01-02 >/dev/null 2>&1 || fail "korvel-positions refuses --moon $moon"
done

# The instruments after --view, each one the program takes.
[ "$(complete_words --view '' | tr '\n' ' ')" = "binoculars astro diagonal other " ] ||
  fail "--view offers '$(complete_words --view '' | tr '\n' ' ')'"
for view in $(complete_words --view ''); do
  "$positions" --sky - --view "$view" 2027-01-02 >/dev/null 2>&1 || fail "korvel-positions refuses --view $view"
done

# 3. Where a value is typed, no option is offered.
for option in --from --to --step --utc-offset --digits --threads --place --jupiter-above --sun-below --size --chart \
  --sky; do
  complete_words "$option" - | grep -q -- '^--' && fail "options offered as the value of $option"
done
[ "$(complete_words --from n)" = now ] || fail "--from n does not complete to now"
# --night's date is optional: an option may follow it at once, a date may not be guessed.
[ "$(complete_words --night --vis)" = --visible ] || fail "--night --vis completes to '$(complete_words --night --vis)'"
complete_words --night '' | grep -q . && fail "something offered as --night's date"

[ "$failed" -eq 0 ] || exit 1
echo "completion test passed"
