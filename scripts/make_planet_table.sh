#!/usr/bin/env bash
# Makes the compiled-in table of the heliocentric Earth and Jupiter again from JPL's DE431, and
# the check values the tests hold it against. Run by hand, never by the build or the tests: it
# installs Debian's libswe (DE431's data files and the library that reads them, and swetest),
# which nothing else needs, builds tools/planets/ against it with the system compiler, fits,
# and writes
#   ephemeris/precise/data/EarthJupiterDE431.txt   the table (the build compiles it in)
#   tests/data/planets_swetest.txt                 positions printed by swetest itself
# The accuracy report (the table against libswe, densely over the whole span) goes to standard
# output; ephemeris/precise/data/README.md quotes it.
#
#   bash scripts/make_planet_table.sh
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(libswe-dev swe-basic-data swe-standard-data swetest libsleef-dev g++)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(-std=c++17 -O2 -ffp-contract=off -I.)
# The table is measured through the programs' own evaluator and its sines.
for f in ephemeris/precise/planet_table.cpp ephemeris/precise/sincos.cpp ephemeris/precise/vector_sse2.cpp \
         tools/planets/*.cpp; do
  g++ "${flags[@]}" -c "$f" -o "$work/$(basename "$f" .cpp).o"
done
g++ "${flags[@]}" -mavx -c ephemeris/precise/vector_avx.cpp -o "$work/vector_avx.o"
g++ "${flags[@]}" -mavx512f -c ephemeris/precise/vector_avx512.cpp -o "$work/vector_avx512.o"
g++ "$work"/*.o -o "$work/make_planet_table" -lswe -lsleef -lpthread

"$work/make_planet_table" ephemeris/precise/data/EarthJupiterDE431.txt

# Check values: instants spread over the span, a few in 1800-2400 (swe-basic-data's file) and
# the rest outside it, each printed by swetest as it stands in the header.
command="swetest -bjJD -pC5 -hel -j2000 -icrs -true -noaberr -nodefl -fPJx -head -eswe -edir/usr/share/libswe/ephe"
out=tests/data/planets_swetest.txt
{
  echo "# The heliocentric Earth and Jupiter, ICRF (J2000 equator), au, geometric, at TT Julian days (JD), as"
  echo "# printed by: $command"
  echo "# (swetest $(dpkg-query -W -f='${Version}' swetest), data of swe-basic-data and swe-standard-data: JPL's DE431)"
  for jd in 2134000.5 2180000.25 2230000.5 2290000.75 2341972.5 2378496.5 2415020.5 2451545.0 2460676.5 \
            2469807.5 2488069.5 2524593.5 2560000.25 2610000.5 2660000.75 2700000.5 2730000.5; do
    ${command/JD/$jd}
  done
} > "$out"
echo "wrote ephemeris/precise/data/EarthJupiterDE431.txt and $out" >&2
