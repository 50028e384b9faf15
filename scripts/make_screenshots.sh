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
# The main screen: title key, then the first screen with the View pull-down open and closed.
"$headless" --data "$data" --clock "$clock" --keys "SPACE SHOT:docs/main-screen.png ALT-X ENTER" >/dev/null
"$headless" --data "$data" --clock "$clock" --keys "SPACE RIGHT ENTER DOWN DOWN SHOT:docs/view-menu.png ALT-X ENTER" >/dev/null
# The tracks page for 28 days from the same instant.
"$headless" --data "$data" --clock "$clock" --keys "SPACE RIGHT RIGHT ENTER ENTER SHOT:docs/tracks.png SPACE ALT-X ENTER" >/dev/null
echo "wrote docs/main-screen.png docs/view-menu.png docs/tracks.png"
