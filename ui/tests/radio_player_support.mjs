// What the radio player's page tests share: a fake native side with a
// scripted radio feed, a page on Playwright's clock with the real audio
// context, and WAV tones for the server's voice.
import { fakeContext } from "./harness.mjs";
import { fakeNative, until } from "./page_support.mjs";

// A mono 16-bit WAV of a loud tone (no silence, so its span is its length).
export function wavTone(seconds, { rate = 8000, hz = 440, amp = 0.5 } = {}) {
  const n = Math.round(seconds * rate);
  const data = Buffer.alloc(44 + n * 2);
  data.write("RIFF", 0);
  data.writeUInt32LE(36 + n * 2, 4);
  data.write("WAVEfmt ", 8);
  data.writeUInt32LE(16, 16);
  data.writeUInt16LE(1, 20);
  data.writeUInt16LE(1, 22);
  data.writeUInt32LE(rate, 24);
  data.writeUInt32LE(rate * 2, 28);
  data.writeUInt16LE(2, 32);
  data.writeUInt16LE(16, 34);
  data.write("data", 36);
  data.writeUInt32LE(n * 2, 40);
  for (let i = 0; i < n; i++) {
    data.writeInt16LE(Math.round(Math.sin((2 * Math.PI * hz * i) / rate) * amp * 32767), 44 + i * 2);
  }
  return data;
}

// Signed 16-bit little-endian PCM: `silence` seconds, then a tone, then silence.
export function pcm(rate, parts) {
  const samples = [];
  for (const [kind, seconds] of parts) {
    const n = Math.round(seconds * rate);
    for (let i = 0; i < n; i++) samples.push(kind === "tone" ? (Math.floor(i / 10) % 2 ? 16384 : -16384) : 0);
  }
  const bytes = Buffer.alloc(samples.length * 2);
  samples.forEach((s, i) => bytes.writeInt16LE(s, i * 2));
  return bytes;
}

// A session is on unless `extra` says otherwise: the radio poll keeps its
// full pace while lines can come.
export function statusReply(extra = {}, flags = {}) {
  return {
    engineer_on: true, in_session: true, ui_language: null, backend_language: "en", backend_url: "http://127.0.0.1:9", signed_in: true,
    features: { version: "f-" + JSON.stringify(flags), flags }, lmu: { games: [] }, ptt: {}, radio: [], ...extra,
  };
}

// The native side's radio feed as the radio poll reads it: lines get the next
// sequence number; `state` is the rest of the reply.
export function radioFeed() {
  const lines = [];
  let seq = 0;
  const feed = {
    state: { upcoming: [], ptt: { listening: false, taps: 0, last: null, changes: 0 }, road: null, live: null,
      withdrawn: [] },
    // A reply to replace the next one: a function of `after` or a promise.
    next: null,
    push(line) {
      const full = { say: "Line.", priority: "engineer", clip: null, source: "brain", valid_s: null, place: null,
        t_s: null, ...line, seq: ++seq };
      lines.push(full);
      return full.seq;
    },
    reply(args) {
      if (feed.next) {
        const next = feed.next;
        feed.next = null;
        return typeof next === "function" ? next(args) : next;
      }
      return { lines: lines.filter((l) => l.seq > args.after), ...feed.state };
    },
  };
  return feed;
}

// The main page on a fake native side, its timers on Playwright's clock and
// its sound on the real audio context.
export async function playerPage(browser, origin, replies = {}, { started = true, init = null } = {}) {
  const feed = radioFeed();
  let status = statusReply();
  const native = fakeNative({
    app_version: ["0.13.8", false], ui_log: null, flags: null, radio_played: null, radio_dropped: null,
    radio_on_air: null, radio_waiting: null,
    status: () => status,
    radio_since: (args) => feed.reply(args),
    ...replies,
  });
  const context = await fakeContext(browser, native.answer);
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
  await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
  await page.goto(origin + "/index.html");
  if (started) await until(page, () => typeof app !== "undefined" && app !== null);
  const player = {
    page, context, native, feed,
    // The next status rounds answer this; `settle` runs one round.
    setStatus(extra = {}, flags = {}) {
      status = statusReply(extra, flags);
    },
    async settle() {
      const before = await page.evaluate(() => statusRounds);
      await page.clock.runFor(500);
      await until(page, (n) => statusRounds > n, before);
    },
    // Moves the page's clock and lets the poll it started come back.
    async run(ms) {
      await page.clock.runFor(ms);
      await until(page, () => !radioBusy);
    },
    async poll() {
      await player.run(100);
    },
    played: () => native.args("radio_played"),
    async close() {
      await context.close();
    },
  };
  return player;
}

// The real audio context, with the lost output that no machine here makes on
// demand: `window.__holdAudio(true)` suspends every context, made before or
// while held, and resume does nothing until `__holdAudio(false)` resumes them.
export function heldAudioOutput() {
  const Real = window.AudioContext;
  const made = [];
  let held = false;
  class Held extends Real {
    constructor(...args) {
      super(...args);
      made.push(this);
      if (held) super.suspend();
    }
    resume() {
      return held ? Promise.resolve() : super.resume();
    }
  }
  window.AudioContext = Held;
  window.__holdAudio = async (on) => {
    held = on;
    for (const ctx of made) {
      if (ctx.state === "closed") continue;
      if (on) await Real.prototype.suspend.call(ctx);
      else await Real.prototype.resume.call(ctx);
    }
  };
}
