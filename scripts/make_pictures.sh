#!/usr/bin/env bash
# Redraws the README's pictures of korvel-positions in docs/: January 2027's chart as seen from
# Berlin (the hours Jupiter is up at night shaded), and the view in an astronomical telescope on
# 2 January 2027 at 04:30 UT, Io in front of the disk and the shadows of Io and Europa on it.
# Each is the SVG the tool writes, made a PNG by rsvg-convert at one and a half times (chart)
# and once (view) its size in CSS pixels.
# Run after a build: bash scripts/make_pictures.sh [build dir] (needs librsvg2-bin, which
# scripts/deps.sh installs).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
positions="$build/korvel-positions"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$positions" --chart "$work/chart.svg" --from 2027-01-01 --place 52.52N,13.40E
"$positions" --sky "$work/sky.svg" --view astro 2027-01-02T04:30
mkdir -p docs
rsvg-convert --dpi-x 96 --dpi-y 96 --zoom 1.5 -o docs/month-chart.png "$work/chart.svg"
rsvg-convert --dpi-x 96 --dpi-y 96 -o docs/sky-view.png "$work/sky.svg"
echo "wrote docs/month-chart.png docs/sky-view.png"
