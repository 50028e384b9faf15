#!/usr/bin/env bash
# Installs the Debian packages KORVEL needs, if any are missing: to build and run the three
# programs; with --package also to build and check the Debian package; with --tests also to
# test and measure them (the package included, which the test command checks).
# Usage: bash scripts/deps.sh [--package | --tests]
set -euo pipefail
packages=(
  # build
  g++ cmake make pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libcli11-dev
  # fonts compiled in, the planets and Earth's rotation, time zones, the manual pages
  hershey-fonts-data console-setup-linux liberfa-dev libsleef-dev tzdata scdoc gzip
)
package_packages=(
  # the Debian package: its build flags and changelog, its checks
  dpkg-dev file lintian
)
test_packages=(
  # tests, benchmarks and the formatters they are measured against, fuzzing
  libgtest-dev libbenchmark-dev libfmt-dev libdouble-conversion-dev clang libclang-rt-14-dev bsdutils
  # the window tests and the reader's check of the screens
  xvfb xauth xdotool imagemagick openbox x11-utils tesseract-ocr tesseract-ocr-eng
  # the manual pages read back, the completion
  man-db bash-completion
  # the calendar files read back by a parser and a calendar program
  python3-icalendar khal
  # the pictures validated against the SVG 1.1 DTD (shipped in libbatik-java's jar) and
  # rendered by an SVG renderer and a browser
  libxml2-utils libbatik-java unzip librsvg2-bin chromium
)
case "${1:-}" in
  "") ;;
  --package) packages+=("${package_packages[@]}") ;;
  --tests) packages+=("${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: bash scripts/deps.sh [--package | --tests]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# Another package manager at work (an unattended upgrade, a second terminal) holds apt's locks
# for a while: wait up to two minutes for them instead of failing at once. dpkg's lock is waited
# for by apt itself; the lock of the package lists is not, so that is retried.
apt_get() {
  local log waited=0
  log=$(mktemp)
  while ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 "$@" 2>"$log"; do
    cat "$log" >&2
    if ! grep -q 'Could not get lock' "$log" || [ "$waited" -ge 120 ]; then
      rm -f "$log"
      return 1
    fi
    echo "Waiting for another package manager to finish..." >&2
    sleep 5
    waited=$((waited + 5))
  done
  cat "$log" >&2
  rm -f "$log"
}
echo "Installing: ${missing[*]}"
apt_get update
apt_get install -y "${missing[@]}"
