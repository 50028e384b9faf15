#!/usr/bin/env bash
# Builds the Debian package build-deb/korvel_VERSION_ARCH.deb with CPack: the programs built with
# the flags Debian builds its packages with (hardening included) and stripped, and every file
# `cmake --install` puts in place; its dependencies come from the binaries (dpkg-shlibdeps).
# lintian then checks it: an error fails the script. The package's path is the last line.
# Usage: bash scripts/package.sh      (KORVEL_JOBS=N to build on N cores instead of all)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KORVEL_JOBS:-$(nproc)}
bash scripts/deps.sh --package

# CMake reads no CPPFLAGS, so the preprocessor's hardening (_FORTIFY_SOURCE) goes with the
# compiler's flags. The changelog's date stands for the build's, so the manual pages carry the
# same date in every build of one version.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l docs/debian/changelog -STimestamp)
export SOURCE_DATE_EPOCH

cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_BUILD_TESTS=OFF \
      -DKORVEL_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" \
      >/dev/null
cmake --build build-deb -j "$jobs"
rm -f build-deb/korvel_*.deb
(cd build-deb && cpack -G DEB >cpack.log 2>&1) || { cat build-deb/cpack.log >&2; exit 1; }
deb=$(ls build-deb/korvel_*.deb)

echo "== lintian $deb"
lintian --fail-on error "$deb"
echo "$deb"
