#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh builds: its control fields, that it holds
# every file a user needs, and that the programs run from a scratch folder it is unpacked into
# with `dpkg -x` (korvel without a display, korvel-headless finding the packaged korvel.dta
# through ../share/korvel, korvel-positions giving the same numbers as the tested build).
# Usage: bash tests/package_check.sh PACKAGE.deb [BUILD_DIR]
set -euo pipefail
deb=$(realpath "${1:?usage: package_check.sh PACKAGE.deb [BUILD_DIR]}")
build=${2:+$(cd "$2" && pwd)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The control fields: the name, the version, the dependencies found in the binaries.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korvel ] || fail "package name $(field Package)"
[ "$(field Version)" = 4.0-1 ] || fail "version $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ "$(basename "$deb")" = "korvel_4.0-1_$(dpkg --print-architecture).deb" ] || fail "file name $(basename "$deb")"
depends=$(field Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libx11-6; do
  tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$library" ||
    fail "Depends lacks $library: $depends"
done
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "maintainer $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"

# 2. Every file, owned by root, under /usr.
dpkg-deb -c "$deb" >"$work/contents"
for file in bin/korvel bin/korvel-headless bin/korvel-positions share/korvel/korvel.dta \
            share/man/man6/korvel.6.gz share/man/man1/korvel-positions.1.gz \
            share/man/man1/korvel-headless.1.gz share/bash-completion/completions/korvel-positions \
            share/applications/korvel.desktop share/icons/hicolor/64x64/apps/korvel.png \
            share/doc/korvel/copyright share/doc/korvel/changelog.Debian.gz; do
  grep -q " \./usr/$file\$" "$work/contents" || fail "the package lacks /usr/$file"
done
awk '{ print $2 }' "$work/contents" | grep -vx root/root && fail "files not owned by root"
awk '{ print $6 }' "$work/contents" | grep -v '^\./usr/' && fail "files outside /usr"

# 3. The attributions: the licence and every source of data compiled in.
root="$work/root"
dpkg -x "$deb" "$root"
copyright="$root/usr/share/doc/korvel/copyright"
for credit in 'GPL-3+' '/usr/share/common-licenses/GPL-3' 'A. V. Hershey' 'James Hurt' \
              'console fonts are public domain' 'Lainey' 'IMCCE' 'A&A 456, 783' 'DE431' \
              'IPN Progress Report 42-196' 'CC0-1.0'; do
  grep -qF "$credit" "$copyright" || fail "the copyright file does not name $credit"
done

# 4. The programs, from the unpacked folder, in a folder of their own with nothing beside them.
bin="$root/usr/bin"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
env -u DISPLAY -u WAYLAND_DISPLAY "$bin/korvel" --version | grep -q '4\.0' || fail "korvel --version"
env -u DISPLAY -u WAYLAND_DISPLAY "$bin/korvel" --help | grep -q 'Alt+X' || fail "korvel --help"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$bin/korvel" >"$work/korvel.out" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || fail "korvel without a display: status $status, not 1"
grep -q 'display' "$work/korvel.out" || fail "korvel without a display: $(cat "$work/korvel.out")"

# korvel-headless opens a pull-down only with the menu picture file, which it can find here only
# as ../share/korvel/korvel.dta from its own folder; the tracks page it then draws is written.
state=$("$bin/korvel-headless" --clock "15/06/1995 21:30:00" --state \
        --keys "SPACE ENTER SHOT:pulldown.png ESC RIGHT RIGHT ENTER ENTER SHOT:tracks.png" |
        grep '^{' | tail -1)
case "$state" in
  *'"pullDownOpen":true'*'"trackDays":28'*) ;;
  *) fail "packaged korvel-headless did not find ../share/korvel/korvel.dta: $state" ;;
esac
for shot in pulldown.png tracks.png; do
  [ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$shot is not a PNG"
done
cmp -s pulldown.png tracks.png && fail "the pull-down and the tracks page are the same picture"

# korvel-positions, built with the package's flags, must print the numbers of the tested build
# to the last digit: a month of events and a day of positions at 17 digits.
"$bin/korvel-positions" --events --csv --from 2027-01-01 --to 2027-02-01 >events.csv
[ "$(grep -c ',transit-start,' events.csv)" -gt 20 ] || fail "packaged korvel-positions: too few events"
"$bin/korvel-positions" --csv --digits 17 --from 2027-01-02 --to 2027-01-03 --step 00:30:00 >rows.csv
[ "$(wc -l <rows.csv)" -eq $((1 + 49 * 4)) ] || fail "packaged korvel-positions: $(wc -l <rows.csv) lines"
if [ -n "$build" ]; then
  "$build/korvel-positions" --events --csv --from 2027-01-01 --to 2027-02-01 | cmp -s - events.csv ||
    fail "packaged and built korvel-positions list different events"
  "$build/korvel-positions" --csv --digits 17 --from 2027-01-02 --to 2027-01-03 --step 00:30:00 |
    cmp -s - rows.csv || fail "packaged and built korvel-positions print different numbers"
fi

# 5. The manual pages render, and the completion offers the moons.
for page in man6/korvel.6.gz man1/korvel-positions.1.gz man1/korvel-headless.1.gz; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page" >"$work/page" 2>"$work/page.err" ||
    fail "man -l $page"
  [ -s "$work/page.err" ] && fail "man -l $page: $(cat "$work/page.err")"
  grep -q '^NAME' "$work/page" || fail "$page has no NAME section"
done
moons=$(bash -c '. /usr/share/bash-completion/bash_completion
  . "$1"
  COMP_WORDS=(korvel-positions --moon ""); COMP_CWORD=2; COMP_LINE="korvel-positions --moon "
  COMP_POINT=${#COMP_LINE}; _korvel_positions korvel-positions "" --moon
  echo "${COMPREPLY[*]}"' bash "$root/usr/share/bash-completion/completions/korvel-positions")
[ "$moons" = "Io Europa Ganymede Callisto" ] || fail "packaged completion after --moon: '$moons'"

echo "package check passed: $deb"
