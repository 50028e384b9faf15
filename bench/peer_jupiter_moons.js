// A peer's cost per instant: JupiterMoons of the npm package astronomy-engine (a richer theory
// of the four moons), over the instants ephemeris_bench uses, one call per instant.
// usage: node peer_jupiter_moons.js PATH-TO-astronomy-engine [repetitions]
// Prints one line: the median nanoseconds per instant of the repetitions, then each of them.
'use strict';

const Astronomy = require(process.argv[2]);
const repetitions = Number(process.argv[3] || 5);

// ephemeris_bench's sample: 4096 instants from 1 January 1900, 00:00 UT, 26.7182818 days apart.
// The times are made once beforehand, as the benchmark's instants are.
const count = 4096;
const firstJulianDay = 2415020.5;
const j2000 = 2451545.0;
const times = [];
for (let k = 0; k < count; ++k) {
  times.push(Astronomy.MakeTime(firstJulianDay + k * 26.7182818 - j2000));
}

let sink = 0;
function Pass() {
  for (const t of times) sink += Astronomy.JupiterMoons(t).io.x;
}

// Nanoseconds per instant over passes that last at least half a second.
function Repetition() {
  let passes = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (elapsed < 500000000n) {
    Pass();
    ++passes;
    elapsed = process.hrtime.bigint() - start;
  }
  return Number(elapsed) / (passes * count);
}

// The compiler of the script engine settles in before anything is timed.
for (let k = 0; k < 20; ++k) Pass();
const figures = [];
for (let r = 0; r < repetitions; ++r) figures.push(Repetition());
const sorted = [...figures].sort((a, b) => a - b);
const median = sorted[Math.floor(sorted.length / 2)];
if (!Number.isFinite(sink)) throw new Error('the peer gave no finite position');
console.log(median.toFixed(1), figures.map((f) => f.toFixed(1)).join(' '));
