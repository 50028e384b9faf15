#!/usr/bin/env bash
# Redraws the README's screenshots in docs/ with korvel-headless (a fixed clock, scripted keys),
# enlarged as the window shows the page: at 4:3, 1280 x 960 (the window's first size), each page
# pixel repeated whole with no smoothing (nearest neighbour), so that Jupiter is as round there
# as on the screen. The pictures keep the page's 16-colour palette.
# Run after a build: bash scripts/make_screenshots.sh [build dir] (needs ImageMagick, which
# bash scripts/deps.sh --tests installs).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
headless="$build/korvel-headless"
data="$build/korvel.dta"
clock="15/06/1995 21:30:00"
pages=$(mktemp -d)
trap 'rm -rf "$pages"' EXIT
# The title screen, the first thing a user reads.
"$headless" --data "$data" --clock "$clock" --keys "SHOT:$pages/title.png SPACE ALT-X ENTER" >/dev/null
# The main screen zoomed in (scale 24) while Io crosses Jupiter's disk, then the View pull-down.
"$headless" --data "$data" --clock "02/01/2027 04:20:00" --keys "SPACE 7x8 SHOT:$pages/main-screen.png ALT-X ENTER" >/dev/null
"$headless" --data "$data" --clock "$clock" --keys "SPACE RIGHT ENTER DOWN DOWN SHOT:$pages/view-menu.png ALT-X ENTER" >/dev/null
# The tracks page for 28 days from the same instant.
"$headless" --data "$data" --clock "$clock" --keys "SPACE RIGHT RIGHT ENTER ENTER SHOT:$pages/tracks.png SPACE ALT-X ENTER" >/dev/null
mkdir -p docs
written=()
for name in title main-screen view-menu tracks; do
  convert "$pages/$name.png" -sample '1280x960!' -type Palette "PNG8:docs/$name.png"
  written+=("docs/$name.png")
done
echo "wrote ${written[*]} (1280 x 960)"
