// The radio queue's rules and the voice stream arithmetic in node, from the
// page's own radio/queue.js:
//  - takeLine on a queue of 20 mixed lines with the turn, road and
//    clear-moment hints (the page asks every 100 ms while lines wait),
//    p50 and p99 per call (target under 50 µs);
//  - voicePiece plus resampled of one 16 KB PCM piece (8,192 samples at
//    24 kHz to the context's 48 kHz and 44.1 kHz), p50 and p99 per piece
//    (target under 300 µs).
// Run by scripts/bench:  node bench/pages/radio_rules.mjs
import { readFileSync } from "node:fs";
import path from "node:path";
import vm from "node:vm";
import { asScript, uiDir } from "../../ui/tests/vm_loader.mjs";

// Run in node's own global scope, as the page runs it in the window's: a vm
// context's global goes through interceptors that make every global name
// (Math, the constants) far slower than in a page.
vm.runInThisContext(asScript(readFileSync(path.join(uiDir, "radio", "queue.js"), "utf8")), { filename: "radio/queue.js" });
const rq = globalThis;
const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
const us = (ns) => (Number(ns) / 1000).toFixed(2);

function timed(runs, setup, call) {
  const times = new Array(runs);
  for (let i = 0; i < runs; i++) {
    const input = setup(i);
    const start = process.hrtime.bigint();
    call(input);
    times[i] = process.hrtime.bigint() - start;
  }
  return times.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

// ---- takeLine ----

const NOW = 1_000_000;
const gap = (side, car) => ({ gaps: [{ side, car, figure: "1.4" }], bare: "Keep it tidy." });
// A queued line as the player makes it from a poll line: one literal, with
// validMs only when the engine gave a validity.
function queued(text, priority, clip, aiVoice, answer, seq, at, validMs, life) {
  const item = { text, priority, clip, aiVoice, answer, seq, at, place: 5, life, tS: seq / 10 };
  if (validMs != null) item.validMs = validMs;
  return item;
}
const KINDS = [
  ["Car left.", "urgent", "car_left", false, false],
  ["Car 12 is 1.4 ahead. Keep it tidy.", "engineer", null, true, false, gap("ahead", "Car 12")],
  ["Fuel is fine, twelve laps in the tank.", "engineer", null, true, false],
  ["Pit lane. Limiter is on.", "engineer", "pit_entry", true, false],
  ["That lap's been deleted.", "info", "lap_invalid", true, false],
  ["Two laps on these tyres, then box.", "engineer", null, true, true],
  ["Clear left.", "urgent", "clear_left", false, false],
  ["Car 9 is 1.4 behind. Keep it tidy.", "engineer", null, true, false, gap("behind", "Car 9")],
  ["Drive-through penalty, still to serve.", "engineer", null, true, false],
  ["Faster class behind. Hold your line.", "engineer", "faster_class_behind", true, false],
];
function mixedQueue() {
  const queue = [];
  for (let i = 0; i < 20; i++) {
    const [text, priority, clip, aiVoice, answer, life = null] = KINDS[i % KINDS.length];
    let item = queued(text, priority, clip, aiVoice, answer, 100 + i, NOW - 9000 + i * 400, i % 3 ? 10000 : null, life);
    // The penalty line was cut once and waits for a clear moment, as the player puts it back.
    if (i === 8) item = { ...item, cuts: 1, heard: 0, derived: false, clearBy: NOW + 6000 };
    queue.push(item);
  }
  return queue;
}
const life = (item) => (item.validMs != null ? item.validMs : item.priority === "urgent" ? 6000 : 12000);
const hints = [
  // his question waits, the road is busy, a car alongside holds the penalty rest
  {
    name: "hold on",
    talk: { listening: false, asked: NOW - 1200, answered: null, held: false },
    road: { busy: true, hard: false, side: true, brake_in_s: 1.1, place: 5, lang: "en" },
    clear: { side: true, busy: true },
  },
  // in queue order, a braking zone near, the road clear for the penalty rest
  {
    name: "hold off",
    talk: null,
    road: { busy: false, hard: false, side: false, brake_in_s: 1.1, place: 5, lang: "en" },
    clear: { side: false, busy: false },
  },
];

for (const hint of hints) {
  const runs = 50000;
  const queues = Array.from({ length: runs + 5000 }, mixedQueue);
  const take = (q) => rq.takeLine(q, NOW, life, hint.talk, hint.road, hint.clear, []);
  timed(5000, (i) => queues[i], take);
  const times = timed(runs, (i) => queues[5000 + i], take);
  console.log(`radio_rules: takeLine, 20 mixed lines, ${hint.name}, ${runs} calls: p50 ${us(quantile(times, 0.5))} µs, ` +
    `p99 ${us(quantile(times, 0.99))} µs (target < 50 µs)`);
}

// ---- voicePiece + resampled ----

// 16 KB of speech-like 16-bit PCM: a few partials with a slow envelope and noise.
const PIECE_BYTES = 16384;
const bytes = new Uint8Array(PIECE_BYTES);
{
  let seed = 61;
  const noise = () => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff) * 2 - 1;
  for (let i = 0; i < PIECE_BYTES / 2; i++) {
    const t = i / 24000;
    const env = 0.3 + 0.3 * Math.sin(2 * Math.PI * 3 * t);
    const s = env * (0.5 * Math.sin(2 * Math.PI * 180 * t) + 0.3 * Math.sin(2 * Math.PI * 720 * t) + 0.05 * noise());
    const word = Math.round(Math.max(-1, Math.min(1, s)) * 32767) & 0xffff;
    bytes[2 * i] = word & 0xff;
    bytes[2 * i + 1] = word >> 8;
  }
}
for (const contextRate of [48000, 44100]) {
  // A record already past its first word, as for every piece but the first.
  const v = { rate: 24000, pieces: [], length: 0, lastLoud: -1, odd: null, quiet: null };
  rq.voicePiece(v, bytes);
  const first = v.pieces[0];
  const r = { step: 24000 / contextRate, t: 0, last: 0 };
  const piece = (input) => {
    v.pieces = [first];
    v.length = first.length;
    rq.voicePiece(v, input);
    rq.resampled(r, v.pieces[v.pieces.length - 1]);
  };
  timed(2000, () => bytes, piece);
  const runs = 20000;
  const times = timed(runs, () => bytes, piece);
  console.log(`radio_rules: voicePiece + resampled, 16 KB at 24 kHz to ${contextRate / 1000} kHz, ${runs} pieces: ` +
    `p50 ${us(quantile(times, 0.5))} µs, p99 ${us(quantile(times, 0.99))} µs (target < 300 µs)`);
}
