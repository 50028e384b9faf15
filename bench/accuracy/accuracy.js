// How good korvel-positions' numbers are: its offsets and its transit and occultation times
// against the moon theory of the astronomy-engine package, with light time and perspective.
// Run by hand, not by CI:
//   cd bench/accuracy && npm install && node accuracy.js ../../build/korvel-positions
'use strict';
const A = require('astronomy-engine');
const { execFileSync } = require('child_process');

const tool = process.argv[2] || '../../build/korvel-positions';
const RADIUS_AU = A.JUPITER_EQUATORIAL_RADIUS_KM / A.KM_PER_AU;
const NAMES = ['Io', 'Europa', 'Ganymede', 'Callisto'];
const KEYS = ['io', 'europa', 'ganymede', 'callisto'];
const J2000_MS = Date.UTC(2000, 0, 1, 12);

const dot = (a, b) => a.x * b.x + a.y * b.y + a.z * b.z;
const cross = (a, b) => ({ x: a.y * b.z - a.z * b.y, y: a.z * b.x - a.x * b.z, z: a.x * b.y - a.y * b.x });
const scale = (a, k) => ({ x: a.x * k, y: a.y * k, z: a.z * k });
const add = (a, b) => ({ x: a.x + b.x, y: a.y + b.y, z: a.z + b.z });
const unit = (a) => scale(a, 1 / Math.sqrt(dot(a, a)));

// The four moons as an observer on Earth sees them at unixMs (UT): offsets west and north of
// Jupiter's centre in equatorial radii, along and across Jupiter's projected equator, and
// whether each is nearer than Jupiter's centre.
function Apparent(unixMs) {
  const time = new A.AstroTime((unixMs - J2000_MS) / 86400000);
  const jupiter = A.GeoVector(A.Body.Jupiter, time, false);  // light time included
  const distance = Math.sqrt(dot(jupiter, jupiter));
  const emitted = time.AddDays(-distance / A.C_AUDAY);
  const moons = A.JupiterMoons(emitted);
  const sight = unit(jupiter);
  const pole = A.RotationAxis(A.Body.Jupiter, emitted).north;
  const north = unit(add(pole, scale(sight, -dot(pole, sight))));
  const west = cross(sight, north);
  return KEYS.map((key) => {
    const seen = add(jupiter, moons[key]);  // geocentric: perspective from Earth
    const depth = dot(seen, sight);
    return {
      west: (dot(seen, west) / depth) * distance / RADIUS_AU,
      north: (dot(seen, north) / depth) * distance / RADIUS_AU,
      near: dot(moons[key], sight) < 0,
    };
  });
}

function StateOf(m) {
  if (m.west * m.west + m.north * m.north >= 1) return 'clear';
  return m.near ? 'transit' : 'occulted';
}

function Iso(ms) { return new Date(ms).toISOString().replace('.000Z', 'Z'); }

// ---- positions over 1900-2100 --------------------------------------------------------------

function ComparePositions() {
  const first = Date.UTC(1900, 0, 1), last = Date.UTC(2100, 0, 1), count = 600;
  const instants = [];
  for (let k = 0; k < count; ++k) {
    // Evenly over the two centuries, at a time of day that moves on by 2 h 12 min each time.
    const day = Math.floor((last - first) / 86400000 * k / count);
    instants.push(first + day * 86400000 + (k * 7920 % 86400) * 1000);
  }
  const csv = execFileSync(tool, ['--csv', '--iso', '--digits', '17', '-'], { input: instants.map(Iso).join('\n') + '\n' });
  const rows = csv.toString().trim().split('\n').slice(1).map((l) => l.split(','));
  const worst = NAMES.map(() => ({ west: 0, north: 0 }));
  rows.forEach((f, k) => {
    const i = k % 4;
    const ref = Apparent(Date.parse(f[0]))[i];
    worst[i].west = Math.max(worst[i].west, Math.abs(Number(f[3]) - ref.west));
    worst[i].north = Math.max(worst[i].north, Math.abs(Number(f[4]) - ref.north));
  });
  console.log(`positions, ${count} instants over 1900-2100: largest error, Jupiter radii`);
  NAMES.forEach((n, i) => console.log(`  ${n.padEnd(9)} west ${worst[i].west.toFixed(3)}  north ${worst[i].north.toFixed(3)}`));
}

// ---- transit and occultation times in 2027 -------------------------------------------------

function EventKind(before, after) {
  const kinds = [];
  if (before !== 'clear') kinds.push(before === 'transit' ? 'transit-end' : 'occultation-end');
  if (after !== 'clear') kinds.push(after === 'transit' ? 'transit-start' : 'occultation-start');
  return kinds;
}

// Reference events: states every minute, each change narrowed to the whole second.
function ReferenceEvents(from, to) {
  const events = [];
  let before = Apparent(from).map(StateOf);
  for (let t = from + 60000; t <= to; t += 60000) {
    const after = Apparent(t).map(StateOf);
    for (let i = 0; i < 4; ++i) {
      if (after[i] === before[i]) continue;
      let lo = t - 60000, hi = t;
      while (hi - lo > 1000) {
        const mid = lo + Math.floor((hi - lo) / 2000) * 1000;
        if (StateOf(Apparent(mid)[i]) === before[i]) lo = mid; else hi = mid;
      }
      for (const kind of EventKind(before[i], after[i])) events.push({ moon: NAMES[i], kind, ms: hi });
    }
    before = after;
  }
  return events;
}

function CompareEvents() {
  const from = Date.UTC(2027, 0, 1), to = Date.UTC(2028, 0, 1) - 1000;
  const csv = execFileSync(tool, ['--events', '--csv', '--iso', '--from', Iso(from), '--to', Iso(to)]);
  const mine = csv.toString().trim().split('\n').slice(1).map((l) => l.split(','))
    .filter((f) => !f[3].startsWith('elongation'))
    .map((f) => ({ moon: f[2], kind: f[3], ms: Date.parse(f[0]) }));
  const theirs = ReferenceEvents(from, to);
  const used = new Set();
  const stats = Object.fromEntries(NAMES.map((n) => [n, { count: 0, worst: 0, sum: 0 }]));
  let unmatched = 0;
  for (const e of mine) {
    let best = -1;
    theirs.forEach((r, k) => {
      if (used.has(k) || r.moon !== e.moon || r.kind !== e.kind) return;
      if (best < 0 || Math.abs(r.ms - e.ms) < Math.abs(theirs[best].ms - e.ms)) best = k;
    });
    if (best < 0 || Math.abs(theirs[best].ms - e.ms) > 3600000) { ++unmatched; continue; }
    used.add(best);
    const late = (e.ms - theirs[best].ms) / 60000;
    const s = stats[e.moon];
    s.count += 1;
    s.worst = Math.max(s.worst, Math.abs(late));
    s.sum += late;
  }
  console.log(`events in 2027: ${mine.length} listed, ${theirs.length} in the reference, ` +
              `${mine.length - unmatched} matched one to one within an hour`);
  NAMES.forEach((n) => {
    const s = stats[n];
    console.log(`  ${n.padEnd(9)} ${String(s.count).padStart(4)} events: within ${s.worst.toFixed(1)} min, ` +
                `on average ${(s.sum / s.count).toFixed(1)} min late`);
  });
}

ComparePositions();
CompareEvents();
