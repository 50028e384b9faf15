#!/usr/bin/env bash
# korvel-positions --ics read by others: Debian's python3-icalendar parses every event with the
# properties RFC 5545 asks for (and the lines are checked octet by octet: CR LF ends, at most 75
# octets, folds that unfold to the text), and khal, a calendar program, imports the file into a
# scratch calendar: a second import of the same file adds nothing, and a later file with the
# same phenomena (another place, so other descriptions) updates them instead of adding them.
# Usage: bash tests/calendar_import_test.sh BUILD_DIR
# Without python3-icalendar or khal the test is skipped (status 77), except under CI=true.
set -euo pipefail
build=$(cd "${1:?usage: calendar_import_test.sh BUILD_DIR}" && pwd)
positions="$build/korvel-positions"
python=/usr/bin/python3  # Debian's, where python3-icalendar is installed

missing=()
"$python" -c 'import icalendar' 2>/dev/null || missing+=(python3-icalendar)
command -v khal >/dev/null || missing+=(khal)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: ${missing[*]} not installed (bash scripts/deps.sh --tests installs them)" >&2
    exit 1
  fi
  echo "SKIP: ${missing[*]} not installed (bash scripts/deps.sh --tests installs them)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Berlin, then Paris: the same phenomena (no --visible), other altitudes in the descriptions.
range=(--from 2027-01-01 --to 2027-01-15)
"$positions" --ics --place 52.52N,13.40E "${range[@]}" >"$work/berlin.ics"
"$positions" --ics --place 48.85N,2.35E "${range[@]}" >"$work/paris.ics"
"$positions" --ics --visible --place 52.52N,13.40E --night 2027-01-02 >"$work/night.ics"

# 1. The file as python3-icalendar reads it, and its lines as they are.
for file in berlin paris night; do
  "$python" - "$work/$file.ics" <<'EOF' || fail "$file.ics: see above"
import sys, datetime, icalendar
raw = open(sys.argv[1], 'rb').read()
bad = []
if not raw.endswith(b'\r\n') or b'\n' in raw.replace(b'\r\n', b''):
    bad.append('a line without CR LF')
for line in raw.split(b'\r\n')[:-1]:
    if len(line) > 75:
        bad.append('a line of %d octets' % len(line))
calendar = icalendar.Calendar.from_ical(raw)
if calendar.get('VERSION') != '2.0' or not str(calendar.get('PRODID', '')).startswith('-//KORVEL//'):
    bad.append('no VERSION 2.0 or PRODID')
events = calendar.walk('VEVENT')
if len(events) < 1:
    bad.append('only %d events' % len(events))
uids = set()
for e in events:
    for name in ('UID', 'DTSTAMP', 'DTSTART', 'SUMMARY', 'DESCRIPTION'):
        if name not in e:
            bad.append('%s without %s' % (e.get('UID'), name))
    uid = str(e['UID'])
    if uid in uids:
        bad.append('%s twice' % uid)
    uids.add(uid)
    start = e.decoded('DTSTART')
    if start.utcoffset() != datetime.timedelta(0):
        bad.append('%s not in UTC' % uid)
    summary = str(e['SUMMARY'])
    if 'elongation' in summary:
        if e.decoded('DURATION') != datetime.timedelta(0) or 'DTEND' in e:
            bad.append('%s: an elongation is an instant' % uid)
    elif not e.decoded('DTEND') > start:
        bad.append('%s ends before it starts' % uid)
    if 'From ' not in str(e['DESCRIPTION']) or 'theory' not in str(e['DESCRIPTION']):
        bad.append('%s: no place or theory in its description' % uid)
if bad:
    print('\n'.join(bad[:10]))
    sys.exit(1)
print('%s: %d events parsed' % (sys.argv[1].rsplit('/', 1)[-1], len(events)))
EOF
done

# 2. Into a scratch calendar with khal, which keeps one file per UID in its folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$work/calendar" "$XDG_DATA_HOME"
cat >"$work/khal.conf" <<EOF
[calendars]
[[sky]]
path = $work/calendar
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = UTC
default_timezone = UTC
EOF
khal_() { khal -c "$work/khal.conf" "$@"; }
events_in() { grep -c '^BEGIN:VEVENT' "$1"; }
stored() { find "$work/calendar" -name '*.ics' | wc -l; }
# The stored events whose text, unfolded, holds the words.
holding() { for f in "$work"/calendar/*.ics; do perl -0pe 's/\r\n //g' "$f" | grep -q "$1" && echo "$f"; done | wc -l; }

khal_ import --batch "$work/berlin.ics" || fail "khal cannot import berlin.ics"
[ "$(stored)" -eq "$(events_in "$work/berlin.ics")" ] ||
  fail "khal holds $(stored) events after one import of $(events_in "$work/berlin.ics")"
khal_ import --batch "$work/berlin.ics" || fail "khal cannot import berlin.ics again"
[ "$(stored)" -eq "$(events_in "$work/berlin.ics")" ] || fail "a second import of the same file doubled events: $(stored)"
[ "$(holding 'From 52.52N 13.4E')" -eq "$(stored)" ] || fail "not every event has its Berlin description"
khal_ import --batch "$work/paris.ics" || fail "khal cannot import paris.ics"
[ "$(stored)" -eq "$(events_in "$work/berlin.ics")" ] || fail "the same phenomena from Paris were added, not updated: $(stored)"
[ "$(holding 'From 52.52N 13.4E')" -eq 0 ] || fail "events kept the Berlin descriptions after the Paris import"
[ "$(holding 'From 48.85N 2.35E')" -eq "$(stored)" ] || fail "not every event took the Paris description"
listed=$(khal_ list 2027-01-02 1d)
grep -q 'Io crosses Jupiter' <<<"$listed" || fail "khal does not list Io's transit of 2 January 2027: $listed"
# The transit's times as the event list gives them, to the minute khal shows.
io=$("$positions" --events --csv --moon io --from 2027-01-02 --to 2027-01-03)
start=$(grep -m1 ',transit-start,' <<<"$io" | cut -d, -f2 | cut -c1-5)
end=$(grep -m1 ',transit-end,' <<<"$io" | cut -d, -f2 | cut -c1-5)
[ -n "$start" ] && [ -n "$end" ] || fail "the event list has no transit of Io on 2 January 2027: $io"
grep -q "$start-$end Io crosses Jupiter" <<<"$listed" ||
  fail "Io's transit is not listed from $start to $end UTC, as the event list has it: $listed"

[ "$failed" -eq 0 ] || exit 1
echo "calendar import test passed ($(stored) events in khal's scratch calendar)"
