#!/usr/bin/env bash
# Redraws the README's screenshots in docs/ with korvel-headless (a fixed clock, scripted keys).
# Run after a build: bash scripts/make_screenshots.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
headless="$build/korvel-headless"
data="$build/korvel.dta"
clock="15/06/1995 21:30:00"
mkdir -p docs
# The title screen, the first thing a user reads.
"$headless" --data "$data" --clock "$clock" --keys "SHOT:docs/title.png SPACE ALT-X ENTER" >/dev/null
# The main screen zoomed in (scale 24) while Io crosses Jupiter's disk, then the View pull-down.
"$headless" --data "$data" --clock "02/01/2027 04:20:00" --keys "SPACE 7x8 SHOT:docs/main-screen.png ALT-X ENTER" >/dev/null
"$headless" --data "$data" --clock "$clock" --keys "SPACE RIGHT ENTER DOWN DOWN SHOT:docs/view-menu.png ALT-X ENTER" >/dev/null
# The tracks page for 28 days from the same instant.
"$headless" --data "$data" --clock "$clock" --keys "SPACE RIGHT RIGHT ENTER ENTER SHOT:docs/tracks.png SPACE ALT-X ENTER" >/dev/null
echo "wrote docs/title.png docs/main-screen.png docs/view-menu.png docs/tracks.png"
