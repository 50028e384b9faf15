// The precise event list of a year beside the peer's, event by event: the npm package
// astronomy-engine (its own truncated L1.2 for the moons, VSOP87 for the planets). The peer lists
// no phenomena of its own: here they are computed from its vectors (the Earth's and Jupiter's
// heliocentric states, Jupiter's pole, the moons' jovicentric states) with the definitions of
// korvel-positions --precise, step for step: light time, the oblate disk, the sunlit part of it,
// the shadow's line and the line from the Sun's centre through the moon (an eclipse at half
// light), each as a margin in km, searched to the whole second by
// the same calm steps and the same observer's rule. Then the program's model beside the precise
// list. Run by bench/peer_phenomena.sh; by hand, not in CI.
//   node peer_phenomena.js PATH-TO-astronomy-engine PATH-TO-korvel-positions [YEAR]
//     the year's events (default 2027), moon by moon and phenomenon by phenomenon
//   node peer_phenomena.js PATH-TO-astronomy-engine PATH-TO-korvel-positions FIRST LAST STEP
//     the largest differences of every STEP-th year from FIRST to LAST
'use strict';
const { execFileSync } = require('child_process');

const A = require(process.argv[2]);
const tool = process.argv[3];
const year = Number(process.argv[4] || 2027);

const J2000 = 2451545.0;
const UNIX_JD = 2440587.5;
const NAMES = ['Io', 'Europa', 'Ganymede', 'Callisto'];
const KEYS = ['io', 'europa', 'ganymede', 'callisto'];
const RE = 71492, RP = 66854, STRETCH = RE / RP;
const KM_PER_AU = 149597870.7, C = 299792.458;
const KINDS = ['transit', 'occultation', 'shadow', 'eclipse'];
const TRANSIT = 0, OCCULTATION = 1, SHADOW = 2, ECLIPSE = 3;

const v3 = (x, y, z) => ({ x, y, z });
const add = (a, b) => v3(a.x + b.x, a.y + b.y, a.z + b.z);
const sub = (a, b) => v3(a.x - b.x, a.y - b.y, a.z - b.z);
const mul = (k, a) => v3(k * a.x, k * a.y, k * a.z);
const dot = (a, b) => (a.x * b.x + a.y * b.y) + a.z * b.z;
const cross = (a, b) => v3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
const norm = (a) => Math.sqrt(dot(a, a));
const unit = (a) => mul(1 / norm(a), a);
const across = (a, n) => sub(a, mul(dot(a, n), n));

// ---- the view and the margins, as ephemeris/precise computes them ---------------------------

const timeOf = (ttSeconds) => A.AstroTime.FromTerrestrialTime(ttSeconds / 86400 + UNIX_JD - J2000);

// The peer's moons at Jupiter's emission instant (TT seconds), jovicentric, AU and AU/day.
const peerMoons = (emittedSeconds) => A.JupiterMoons(timeOf(emittedSeconds));

// Ours instead, from korvel-positions --precise --tt --vectors over the year and an hour before it
// at two-minute steps, between which a cubic through four of them is good to a metre (Io turns
// by 0.3 degrees in two minutes) and gives the velocity.
function OurMoons(from, to) {
  const step = 120;
  const first = Math.floor((from - 4200) / step) * step, last = Math.ceil((to + 600) / step) * step;
  const iso = (s) => new Date(s * 1000).toISOString().replace('.000Z', ' TT');
  const csv = execFileSync(tool, ['--precise', '--tt', '--vectors', '--csv', '--iso', '--digits', '17', '--from', iso(first),
                                  '--to', iso(last), '--step', '00:02:00'], { maxBuffer: 1 << 30 }).toString();
  const count = (last - first) / step + 1;
  const km = new Float64Array(count * 12);
  let row = 0;
  for (let at = csv.indexOf('\n') + 1; at < csv.length; ++row) {
    const end = csv.indexOf('\n', at);
    const f = csv.substring(at, end).split(',');
    for (let k = 0; k < 3; ++k) km[row * 3 + k] = Number(f[3 + k]);
    at = end + 1;
  }
  if (row !== count * 4) throw new Error(`korvel-positions gave ${row} rows for ${count} instants`);
  return (seconds) => {
    const u = (seconds - first) / step;
    const k = Math.floor(u), x = u - k;
    // Lagrange's weights at nodes k-1 .. k+2, and their derivatives.
    const w = [-x * (x - 1) * (x - 2) / 6, (x + 1) * (x - 1) * (x - 2) / 2, -(x + 1) * x * (x - 2) / 2, (x + 1) * x * (x - 1) / 6];
    const d = [-(3 * x * x - 6 * x + 2) / 6, (3 * x * x - 4 * x - 1) / 2, -(3 * x * x - 2 * x - 2) / 2, (3 * x * x - 1) / 6];
    const moons = {};
    KEYS.forEach((key, m) => {
      const p = [0, 0, 0], v = [0, 0, 0];
      for (let n = 0; n < 4; ++n) {
        for (let c = 0; c < 3; ++c) {
          const value = km[((k - 1 + n) * 4 + m) * 3 + c];
          p[c] += w[n] * value;
          v[c] += d[n] * value;
        }
      }
      const toAuPerDay = 86400 / step / KM_PER_AU;
      moons[key] = { x: p[0] / KM_PER_AU, y: p[1] / KM_PER_AU, z: p[2] / KM_PER_AU,
                     vx: v[0] * toAuPerDay, vy: v[1] * toAuPerDay, vz: v[2] * toAuPerDay };
    });
    return moons;
  };
}

// The moons in their frame at Jupiter's emission instant, and Jupiter seen from the Earth, by the
// peer's planets.
function View(ttSeconds, moonsAt) {
  const time = timeOf(ttSeconds);
  const earth = A.HelioVector(A.Body.Earth, time);
  const e = v3(earth.x, earth.y, earth.z);
  let tau = 0, jupiter = null;
  for (let round = 0; round < 4; ++round) {
    jupiter = A.HelioState(A.Body.Jupiter, timeOf(ttSeconds - tau * 86400));
    tau = norm(sub(v3(jupiter.x, jupiter.y, jupiter.z), e)) / A.C_AUDAY;
  }
  const emitted = timeOf(ttSeconds - tau * 86400);
  jupiter = A.HelioState(A.Body.Jupiter, emitted);
  const helio = mul(KM_PER_AU, v3(jupiter.x, jupiter.y, jupiter.z));
  const velocity = mul(KM_PER_AU / 86400, v3(jupiter.vx, jupiter.vy, jupiter.vz));
  const geocentric = sub(helio, mul(KM_PER_AU, e));
  const distance = norm(geocentric);
  const sight = mul(1 / distance, geocentric);
  const sunlight = unit(sub(mul(C, unit(helio)), velocity));
  const p = A.RotationAxis(A.Body.Jupiter, emitted).north;
  const pole = v3(p.x, p.y, p.z);
  const north = unit(across(pole, sight));
  const view = { helio, velocity, geocentric, distance, sight, sunlight, pole, north, west: cross(sight, north) };
  view.moons = moonsAt(ttSeconds - tau * 86400);
  view.frame = Frame(view);
  return view;
}

const stretched = (x, pole) => add(x, mul((STRETCH - 1) * dot(x, pole), pole));
const unstretched = (x, pole) => add(x, mul((1 / STRETCH - 1) * dot(x, pole), pole));

function Source(s) {
  const far = norm(s);
  const kappa = RE * RE / far;
  return { toward: mul(1 / far, s), far, kappa, terminator: Math.sqrt(RE * RE - kappa * kappa) };
}

function Frame(v) {
  const sun = mul(-norm(v.helio), v.sunlight);
  const f = { sun, sunSource: Source(stretched(sun, v.pole)), earthSource: Source(stretched(mul(-1, v.geocentric), v.pole)) };
  return f;
}

function TestLine(x, d, source) {
  const foot = across(x, d);
  const rho = norm(foot);
  const a = dot(foot, source.toward), c = -dot(d, source.toward), kappa = source.kappa;
  const q = c * c * rho * rho + (a - kappa) * (a - kappa) - c * c * kappa * kappa;
  return { foot, rho, disk: rho - RE, half: kappa - a, ellipse: Math.sqrt(Math.max(q, 0)) - c * source.terminator };
}

const firstPoint = (t, d) => (t.disk >= 0 ? t.foot : sub(t.foot, mul(Math.sqrt(RE * RE - t.rho * t.rho), d)));

const SPEED = [17.6, 14.05, 11.05, 8.4], DISTANCE = [426000, 682000, 1078000, 1905000];
const RATE = SPEED.map((s, i) =>
  (STRETCH * (s + 0.02) + 5 * STRETCH * STRETCH * (DISTANCE[i] + RE) * 1e-7 + 0.01) * 1.001);

// The four margins of moon i (0..3), km, negative while the phenomenon is on.
function Margins(v, i) {
  const state = v.moons[KEYS[i]];
  const place0 = mul(KM_PER_AU, v3(state.x, state.y, state.z));
  const speed = mul(KM_PER_AU / 86400, v3(state.vx, state.vy, state.vz));
  const at = (s) => add(place0, mul(s, speed));
  let lag = 0;
  for (let round = 0; round < 2; ++round)
    lag = -(norm(add(add(v.geocentric, place0), mul(lag, add(v.velocity, speed)))) - v.distance) / C;
  const place = at(lag);
  const seen = add(place, mul(lag, v.velocity));
  const f = v.frame;
  const line = unit(stretched(add(v.geocentric, seen), v.pole));
  const sight = TestLine(stretched(seen, v.pole), line, f.sunSource);
  const depth = dot(seen, v.sight);
  // The eclipse: the line from the Sun's centre through the moon as seen meets the disk beyond it.
  const sunward = unit(stretched(sub(place, f.sun), v.pole));
  const xe = stretched(place, v.pole);
  const eclipseBehind = -dot(xe, sunward);
  const eclipseDisk = norm(across(xe, sunward)) - RE;
  // The shadow's line, the moon as it was when the light that casts the shadow passed it.
  let ray = null, upstream = 0, moonThen = place;
  for (let round = 0; round < 2; ++round) {
    const direction = unit(stretched(sub(moonThen, f.sun), v.pole));
    const xs = stretched(moonThen, v.pole);
    ray = TestLine(xs, direction, f.earthSource);
    upstream = dot(xs, direction);
    const shadow = unstretched(upstream < 0 ? firstPoint(ray, direction) : ray.foot, v.pole);
    if (round === 1) break;
    moonThen = at(-(dot(shadow, v.sight) + norm(sub(shadow, moonThen))) / C);
  }
  return [
    Math.max(depth, sight.disk, Math.min(sight.half, sight.ellipse)),
    Math.max(-depth, sight.disk),
    Math.max(upstream, ray.disk, Math.min(ray.half, ray.ellipse)),
    Math.max(eclipseBehind, eclipseDisk),
  ];
}

// ---- the search: calm steps, each change at the whole second, what an observer sees ---------

function Look(s, i, moonsAt) {
  const m = Margins(View(s, moonsAt), i);
  return { on: m.map((x) => x < 0), calm: Math.min(...m.map((x) => Math.abs(x))) / RATE[i] };
}

function PeerEvents(from, to, moonsAt) {
  const events = [];
  let evaluations = 0;
  for (let i = 0; i < 4; ++i) {
    let t = from - 1, here = Look(t, i, moonsAt);
    while (t < to) {
      let step = here.calm > 1 ? Math.max(1, Math.ceil(here.calm) - 1) : 1;
      for (;;) {
        const next = Math.min(t + step, to);
        const x = Look(next, i, moonsAt);
        ++evaluations;
        const same = x.on.every((on, p) => on === here.on[p]);
        if (!same && next !== t + 1) {
          step = Math.floor((next - t) / 2);
          continue;
        }
        if (!same) {
          const hidden = (on) => on[OCCULTATION] || on[ECLIPSE];
          for (let p = 0; p < 4; ++p) {
            const hides = p === OCCULTATION || p === ECLIPSE;
            if (here.on[p] && !x.on[p] && !(hides && hidden(x.on))) events.push({ moon: i, kind: KINDS[p] + '-end', s: next });
            if (!here.on[p] && x.on[p] && !(hides && hidden(here.on))) events.push({ moon: i, kind: KINDS[p] + '-start', s: next });
          }
        }
        t = next;
        here = x;
        break;
      }
    }
  }
  return { events, evaluations };
}

// ---- ours, and matching ---------------------------------------------------------------------

// The tool's event list, elongations left out: ISO instants, with " TT" or "Z" after them.
function ToolEvents(args) {
  const csv = execFileSync(tool, [...args, '--events', '--csv', '--iso'], { maxBuffer: 1 << 28 }).toString();
  return csv.trim().split('\n').slice(1).map((l) => l.split(','))
    .filter((f) => !f[3].startsWith('elongation'))
    .map((f) => ({ moon: NAMES.indexOf(f[2]), kind: f[3], s: Date.parse(f[0].replace(/( TT|Z)$/, 'Z')) / 1000 }));
}

// Each event of `ours` with the nearest of the same moon and kind in `theirs`, one to one,
// within `within` seconds; returns the differences (ours - theirs) by moon and phenomenon.
function Match(ours, theirs, within) {
  const diffs = NAMES.map(() => KINDS.map(() => []));
  const pools = new Map();
  for (const e of theirs) {
    const key = e.moon + ' ' + e.kind;
    if (!pools.has(key)) pools.set(key, []);
    pools.get(key).push({ s: e.s, used: false });
  }
  let unmatched = 0;
  for (const e of ours) {
    const pool = pools.get(e.moon + ' ' + e.kind) || [];
    let best = null;
    for (const r of pool) if (!r.used && (best === null || Math.abs(r.s - e.s) < Math.abs(best.s - e.s))) best = r;
    if (best === null || Math.abs(best.s - e.s) > within) { ++unmatched; continue; }
    best.used = true;
    diffs[e.moon][KINDS.indexOf(e.kind.replace(/-(start|end)$/, ''))].push(e.s - best.s);
  }
  return { diffs, unmatched, left: theirs.length - (ours.length - unmatched) };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN; };
const largest = (xs) => xs.reduce((m, x) => Math.max(m, Math.abs(x)), 0);
const mean = (xs) => xs.reduce((a, x) => a + x, 0) / xs.length;

// One line per moon: for each phenomenon the events matched, and the largest, the typical
// (median) size and the mean with its sign of the differences.
function Report(title, match, unit, kinds) {
  const scale = unit === 'min' ? 60 : 1;
  const f = (x) => (x / scale).toFixed(unit === 'min' ? 1 : 0);
  console.log(title);
  console.log('  ' + 'moon'.padEnd(9) + kinds.map((p) => ('| ' + KINDS[p]).padEnd(24)).join(''));
  NAMES.forEach((name, i) => {
    const cells = kinds.map((p) => {
      const d = match.diffs[i][p];
      const text = d.length === 0 ? 'none' : `${d.length}: ${f(largest(d))} / ${f(median(d.map(Math.abs)))} / ${f(mean(d))}`;
      return ('| ' + text).padEnd(24);
    });
    console.log('  ' + name.padEnd(9) + cells.join(''));
  });
  console.log(`  (events: largest / typical / mean difference, ${unit}, the mean early if negative; ${match.unmatched} ` +
              `unmatched, ${match.left} left on the other side)`);
}

// The largest difference of each moon, all phenomena together.
const Largest = (match) => match.diffs.map((kinds) => largest(kinds.flat()));

function YearRange(y) {
  const pad = (n) => String(n).padStart(4, '0');
  const first = `${pad(y)}-01-01T00:00:00`, last = `${pad(y)}-12-31T23:59:59`;
  return { first, last, from: Date.parse(first + 'Z') / 1000, to: Date.parse(last + 'Z') / 1000 };
}

function Year(y) {
  const { first, last, from, to } = YearRange(y);
  const started = process.hrtime.bigint();
  const peer = PeerEvents(from, to, peerMoons);
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  console.log(`The peer's phenomena of ${y} (TT) from its own vectors: ${peer.events.length} events, ` +
              `${peer.evaluations} evaluations, ${seconds.toFixed(1)} s under node`);
  const precise = ToolEvents(['--precise', '--tt', '--from', first, '--to', last]);
  const all = [TRANSIT, OCCULTATION, SHADOW, ECLIPSE];
  Report(`korvel-positions --precise --tt against the peer, event by event (${precise.length} events):`,
         Match(precise, peer.events, 3600), 's', all);
  // The two sources of the difference apart: our moons (the whole L1.2) seen by the peer's
  // planets, against ours (what ERFA's planets give) and against the peer's (what its truncated
  // series give).
  const hybrid = PeerEvents(from, to, OurMoons(from, to));
  Report("the planets' share: --precise against our moons seen by the peer's planets:", Match(precise, hybrid.events, 3600),
         's', all);
  Report("the moons' share: our moons seen by the peer's planets against the peer's moons:",
         Match(hybrid.events, peer.events, 3600), 's', all);
  // The model has transits and occultations, in UT: beside the precise list in UT.
  const model = ToolEvents(['--from', first + 'Z', '--to', last + 'Z']);
  const preciseUt = ToolEvents(['--precise', '--from', first + 'Z', '--to', last + 'Z']);
  const both = preciseUt.filter((e) => e.kind.startsWith('transit') || e.kind.startsWith('occultation'));
  Report(`the program's model against korvel-positions --precise, both in UT (${model.length} events; ` +
         'a precise transit is of the sunlit part of the disk, the model\'s of the whole disk; the model lists ' +
         'occultations hidden in the shadow too):', Match(model, both, 3600), 'min', [TRANSIT, OCCULTATION]);
}

// Years first..last by step: per year the largest difference of each moon, against the peer and
// the planets' share of it (ERFA's Jupiter), and the events matched.
function Sweep(first, last, step) {
  console.log('year   events  largest difference, s: Io Europa Ganymede Callisto (all / planets\' share)');
  for (let y = first; y <= last; y += step) {
    const { first: a, last: b, from, to } = YearRange(y);
    const precise = ToolEvents(['--precise', '--tt', '--from', a, '--to', b]);
    const total = Match(precise, PeerEvents(from, to, peerMoons).events, 3600);
    const planets = Match(precise, PeerEvents(from, to, OurMoons(from, to)).events, 3600);
    const t = Largest(total), p = Largest(planets);
    console.log(`${y}  ${String(precise.length - total.unmatched).padStart(6)}  ` +
                NAMES.map((n, i) => `${t[i].toFixed(0)} / ${p[i].toFixed(0)}`.padStart(12)).join('') +
                (total.unmatched + total.left > 0 ? `  (${total.unmatched} + ${total.left} unmatched)` : ''));
  }
}

if (process.argv.length > 6) Sweep(Number(process.argv[4]), Number(process.argv[5]), Number(process.argv[6]));
else Year(year);
