#!/usr/bin/env bash
# Installs the Debian packages KORVEL needs to build, run and test, if any are missing.
set -euo pipefail
packages=(
  # build
  g++ cmake make pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libfmt-dev
  libdouble-conversion-dev libcli11-dev
  # fonts compiled in, the planets and Earth's rotation, time zones
  hershey-fonts-data console-setup-linux liberfa-dev libsleef-dev tzdata
  # tests, benchmarks, fuzzing
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev bsdutils
  # the window tests and the reader's check of the screens
  xvfb xauth xdotool imagemagick openbox x11-utils tesseract-ocr tesseract-ocr-eng
  # manual pages, completion, the Debian package
  scdoc man-db bash-completion dpkg-dev file lintian
  # the calendar files read back by a parser and a calendar program
  python3-icalendar khal
  # the pictures validated against the SVG 1.1 DTD (shipped in libbatik-java's jar) and
  # rendered by an SVG renderer and a browser
  libxml2-utils libbatik-java unzip librsvg2-bin chromium
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
