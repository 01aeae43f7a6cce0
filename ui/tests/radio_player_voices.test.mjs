// The voice step in Chromium against the bridge, with the loopback stand-in
// of the server as its dev server for `engineer_voice` and a PCM
// `engineer_voice_stream`, the clips as the build makes them and the real
// audio context.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { bridgeContext } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pcm, wavTone } from "./radio_player_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { jumpAhead, realDelay, until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ standIn: true, devServer: true });

const WAV = { body: wavTone(0.5), type: "audio/wav" };
const failed = { status: 503, json: { detail: "speech service down" } };

// The voice requests the stand-in saw for one line's words.
const asked = (path, text) => suite.server.to(path).filter((r) => r.json && r.json.text === text).length;

// The main page on the bridge, its clock Playwright's, with the switches given
// (the voice stream off unless given).
async function voicePage(flags = {}) {
  const context = await bridgeContext(suite.chrome.browser, suite.bridge);
  const page = await context.newPage();
  await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
  await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
  await page.goto(suite.bridge.origin + "/index.html");
  await until(page, () => app !== null && audio !== null);
  await page.evaluate((on) => Object.assign(features.flags, { "s2.voice_stream": false }, on), flags);
  return { page, context };
}

// What lineAudio gave for an item: "null", "span <seconds>", "stream" or "rejected: <text>".
function audioOf(page, item) {
  return page.evaluate(async (next) => {
    try {
      const got = await lineAudio({ priority: "engineer", clip: null, aiVoice: false, at: Date.now(), ...next });
      if (!got) return "null";
      if (got.stream) return "stream";
      return "span " + got.duration.toFixed(2);
    } catch (err) {
      return "rejected: " + String(err && err.message ? err.message : err);
    }
  }, item);
}

describe("clips", () => {
  test("a clip line plays its clip whatever aiVoice says; a key the manifest lacks gives null without aiVoice",
    LIMIT, async () => {
    const { page, context } = await voicePage();
    await until(page, () => Object.keys(clipManifest).length > 0);
    const clip = await page.evaluate(() => clipBuffer("car_left").then((s) => s.duration.toFixed(2)));
    const rows = [
      [{ text: "Car left.", priority: "urgent", clip: "car_left" }, "span " + clip],
      [{ text: "Car on your left now.", priority: "urgent", clip: "car_left", aiVoice: true }, "span " + clip],
      [{ text: "Whatever.", clip: "no_such_clip" }, "null"],
    ];
    for (const [item, want] of rows) assert.equal(await audioOf(page, item), want, JSON.stringify(item));
    assert.equal(asked("/v1/voice", "Car on your left now."), 0, "nothing asked of the server");
    await context.close();
  });

  test("lang(): pt-BR takes the Portuguese folder, any other value the English one", LIMIT, async () => {
    const { page, context } = await voicePage();
    await until(page, () => Object.keys(clipManifest).length > 0);
    const rows = [["pt-BR", "voice/pt-BR/car_left.mp3"], ["en", "voice/en/car_left.mp3"],
      ["pt", "voice/en/car_left.mp3"], [null, "voice/en/car_left.mp3"]];
    for (const [language, file] of rows) {
      assert.equal(await page.evaluate((l) => {
        const saved = app;
        app = { ...app, backend_language: l };
        const out = clipFile("car_left");
        app = saved;
        return out;
      }, language), file, String(language));
    }
    await context.close();
  });
});

describe("server voice", () => {
  test("without the stream: a failed whole clip is asked once more, a second failure rejects", LIMIT, async () => {
    const { page, context } = await voicePage();
    suite.server.on("POST", "/v1/voice", (r) => (r.json.text === "Once more." && asked("/v1/voice", "Once more.") === 1
      ? failed : r.json.text === "Once more." ? WAV : failed));
    assert.equal(await audioOf(page, { text: "Once more.", aiVoice: true }), "span 0.50");
    assert.equal(asked("/v1/voice", "Once more."), 2);
    const second = await audioOf(page, { text: "Never.", aiVoice: true });
    assert.match(second, /^rejected: .*speech service down/);
    assert.equal(asked("/v1/voice", "Never."), 2);
    // The cached reply plays again: decoding was given a copy of its bytes.
    assert.equal(await audioOf(page, { text: "Once more.", aiVoice: true }), "span 0.50");
    assert.equal(asked("/v1/voice", "Once more."), 2);
    await context.close();
  });

  test("with the stream: one rejected before any word falls back to one whole-clip request", LIMIT, async () => {
    const { page, context } = await voicePage({ "s2.voice_stream": true });
    suite.server.on("POST", "/v1/voice/stream", failed);
    suite.server.on("POST", "/v1/voice", WAV);
    assert.equal(await audioOf(page, { text: "Fall back.", aiVoice: true }), "span 0.50");
    assert.equal(asked("/v1/voice/stream", "Fall back."), 1);
    assert.equal(asked("/v1/voice", "Fall back."), 1);
    await context.close();
  });

  test("a detail call far enough away is said by the server's voice; its clip after two failures or with the voice off",
    LIMIT, async () => {
      const { page, context } = await voicePage();
      await until(page, () => Object.keys(clipManifest).length > 0);
      const clip = await page.evaluate(() => clipBuffer("local_yellow_ahead").then((s) => s.duration.toFixed(2)));
      suite.server.on("POST", "/v1/voice", (r) => (r.json.text.includes("300") ? WAV : failed));
      const item = (text) => ({ text, priority: "urgent", clip: "local_yellow_ahead", aiVoice: true });
      assert.equal(await audioOf(page, item("Yellow flag 300 meters ahead.")), "span 0.50");
      assert.equal(await audioOf(page, item("Yellow flag 400 meters ahead, careful.")), "span " + clip);
      assert.equal(asked("/v1/voice", "Yellow flag 400 meters ahead, careful."), 2);
      assert.equal(await audioOf(page, item("Yellow flag 100 meters ahead.")), "span " + clip, "too near: the clip");
      await page.evaluate(() => { voiceOffUntil = Date.now() + 60000; });
      assert.equal(await audioOf(page, item("Yellow flag 350 meters ahead.")), "span " + clip, "voice off: the clip");
      assert.equal(asked("/v1/voice", "Yellow flag 350 meters ahead."), 0);
      await context.close();
    });

  const offWords = ["The smart layer is off for this account", "A CAMADA INTELIGENTE DO ENGENHEIRO ESTÁ DESLIGADA"];
  for (const words of offWords) {
    test("the smart-layer-off words give null at once and pause the server's voice for 60 s: " + words, LIMIT, async () => {
      const { page, context } = await voicePage();
      suite.server.on("POST", "/v1/voice", { status: 403, json: { detail: words } });
      const text = "Off words " + words.length + ".";
      const ahead = "Ahead " + words.length + ".";
      assert.equal(await audioOf(page, { text, aiVoice: true }), "null");
      assert.equal(asked("/v1/voice", text), 1, "no second attempt");
      assert.equal(await page.isVisible("#ui-error"), false, "no error report");
      const before = suite.server.to("/v1/voice").length;
      assert.equal(await audioOf(page, { text: "Meanwhile.", aiVoice: true }), "null");
      await page.evaluate((t) => prefetchVoice(t, "engineer"), ahead);
      await jumpAhead(page, 59000);
      await page.evaluate((t) => prefetchVoice(t, "engineer"), ahead);
      await realDelay(200);
      assert.equal(suite.server.to("/v1/voice").length, before, "nothing asked during the pause, prefetch included");
      suite.server.on("POST", "/v1/voice", WAV);
      await page.clock.runFor(1001);
      await page.evaluate((t) => prefetchVoice(t, "engineer"), ahead);
      await waitFor(() => asked("/v1/voice", ahead) === 1, "the prefetch after the pause");
      await context.close();
    });
  }

  test("a prefetch 10 s after a failure does nothing; 31 s after, it asks", LIMIT, async () => {
    const { page, context } = await voicePage();
    suite.server.on("POST", "/v1/voice", failed);
    await page.evaluate(() => prefetchVoice("Rest a while.", "engineer"));
    await waitFor(() => asked("/v1/voice", "Rest a while.") === 1, "the first prefetch");
    await until(page, () => voiceFailed.has("engineer|Rest a while."));
    await jumpAhead(page, 10000);
    await page.evaluate(() => prefetchVoice("Rest a while.", "engineer"));
    await realDelay(200);
    assert.equal(asked("/v1/voice", "Rest a while."), 1);
    await jumpAhead(page, 21000);
    await page.evaluate(() => prefetchVoice("Rest a while.", "engineer"));
    await waitFor(() => asked("/v1/voice", "Rest a while.") === 2, "the prefetch after the rest");
    await context.close();
  });

  test("the 201st line drops the first even if it was just used; the 41st stream drops the oldest", LIMIT, async () => {
    const { page, context } = await voicePage();
    suite.server.on("POST", "/v1/voice", WAV);
    suite.server.on("POST", "/v1/voice/stream", { body: pcm(24000, [["tone", 0.05]]), type: "audio/pcm",
      headers: { "X-Sample-Rate": "24000" } });
    const seen = await page.evaluate(async () => {
      for (let i = 0; i < 200; i++) backendVoice("Cache " + i + ".", "info").catch(() => {});
      await backendVoice("Cache 0.", "info");
      backendVoice("Cache 200.", "info").catch(() => {});
      const first = streamVoice("Stream 0.", "info");
      for (let i = 1; i < 41; i++) streamVoice("Stream " + i + ".", "info");
      return { size: voiceCache.size, first: voiceCache.has("info|Cache 0."), second: voiceCache.has("info|Cache 1."),
        streams: voiceStreams.size, oldest: voiceStreams.has("info|Stream 0."),
        kept: voiceStreams.has("info|Stream 1."),
        key: first === streamVoice("Stream 40.", "info") };
    });
    assert.deepEqual(seen,
      { size: 200, first: false, second: true, streams: 40, oldest: false, kept: true, key: false });
    await context.close();
  });
});

describe("streams", () => {
  test("PCM in pieces of odd sizes: the stream starts on its first word and ends 30 ms after its last", LIMIT, async () => {
    const { page, context } = await voicePage({ "s2.voice_stream": true });
    const rate = 24000;
    const body = pcm(rate, [["silence", 0.2], ["tone", 0.6], ["silence", 0.3]]);
    const pieces = [];
    for (let at = 0, i = 0; at < body.length; i++) {
      const size = [1001, 3333, 777, 4095, 1][i % 5];
      pieces.push(body.subarray(at, at + size));
      at += size;
    }
    suite.server.on("POST", "/v1/voice/stream", { pieces, pieceDelayMs: 5, type: "audio/pcm",
      headers: { "X-Sample-Rate": String(rate) } });
    const seen = await page.evaluate(async () => {
      const got = await streamedVoice("Streamed line.", "engineer");
      const v = voiceStreams.get("engineer|Streamed line.");
      let length = null;
      const t0 = audio.currentTime;
      if (got && got.stream) {
        await playStream(got.stream, () => {}, (s) => { length = s; });
      } else {
        await playRadio(got, () => {});
        length = got.duration;
      }
      return { first: got && got.stream ? "stream" : "span", done: v.done, length, took: audio.currentTime - t0,
        samples: v.length, end: speechEnd(v),
        firstLoud: v.pieces.length && Array.from(v.pieces[0]).findIndex((x) => Math.abs(x) > 0.02) };
    });
    const quiet = Math.floor(rate * 0.03);
    assert.equal(seen.first, "stream", "it plays while it arrives");
    assert.ok(seen.done);
    assert.equal(seen.firstLoud, quiet, "30 ms of silence before the first word");
    assert.equal(seen.samples, quiet + Math.round(0.9 * rate));
    assert.ok(Math.abs(seen.end - (quiet + 0.6 * rate + quiet)) <= 2, "ends 30 ms after the last loud sample");
    assert.ok(seen.length >= 0.659 && seen.length < 0.75, "its length from the voice's start " + seen.length);
    await context.close();
  });

  test("a stream whose rate is null resolves only once its bytes are decoded", LIMIT, async () => {
    const { page, context } = await voicePage({ "s2.voice_stream": true });
    const wav = wavTone(0.4);
    suite.server.on("POST", "/v1/voice/stream", { pieces: [wav.subarray(0, 333), wav.subarray(333, 4001), wav.subarray(4001)],
      pieceDelayMs: 30, type: "audio/mpeg" });
    const seen = await page.evaluate(async () => {
      const got = await streamedVoice("Whole clip.", "engineer");
      const v = voiceStreams.get("engineer|Whole clip.");
      return { span: !!got.buffer, done: v.done, mp3: v.mp3.length, pieces: v.pieces.length,
        duration: got.duration.toFixed(2) };
    });
    assert.deepEqual(seen, { span: true, done: true, mp3: 3, pieces: 0, duration: "0.40" });
    await context.close();
  });
});

describe("playing", () => {
  test("playRadio of a 2 s span ends 2.21 s after the call; a stop ends it at once", LIMIT, async () => {
    const { page, context } = await voicePage();
    const seen = await page.evaluate(async () => {
      const buffer = new AudioBuffer({ length: 44100 * 3, sampleRate: 44100, numberOfChannels: 1 });
      const span = { buffer, offset: 0.5, duration: 2 };
      let t0 = audio.currentTime;
      await playRadio(span, () => {});
      const whole = audio.currentTime - t0;
      let stop = null;
      t0 = audio.currentTime;
      const play = playRadio(span, (s) => { stop = s; });
      await Promise.resolve();
      stop();
      await play;
      return { whole, stopped: audio.currentTime - t0 };
    });
    assert.ok(seen.whole >= 2.2 && seen.whole < 2.3, "ended " + seen.whole + " s after the call");
    assert.ok(seen.stopped < 0.1, "stopped after " + seen.stopped + " s");
    await context.close();
  });

  test("a line's radio chain and a beep leave the destination once they have ended, played out or stopped",
    LIMIT, async () => {
    const { page, context } = await voicePage();
    const seen = await page.evaluate(async () => {
      // The nodes wired straight to the destination, as the page wires them.
      const onDestination = new Set();
      const connect = AudioNode.prototype.connect;
      const disconnect = AudioNode.prototype.disconnect;
      AudioNode.prototype.connect = function (to, ...rest) {
        if (to === audio.destination) onDestination.add(this);
        return connect.call(this, to, ...rest);
      };
      AudioNode.prototype.disconnect = function (...args) {
        if (args.length === 0) onDestination.delete(this);
        return disconnect.apply(this, args);
      };
      const buffer = new AudioBuffer({ length: 4410, sampleRate: 44100, numberOfChannels: 1 });
      const span = { buffer, offset: 0, duration: 0.1 };
      const rate = audio.sampleRate;
      const stream = () => ({ rate, pieces: [new Float32Array(rate / 10).fill(0.5)], listeners: new Set(),
        done: true, error: null, length: rate / 10, lastLoud: rate / 10 - 1 });
      const out = {};
      const play = playRadio(span, () => {});
      out.playing = onDestination.size;
      await play;
      out.playedOut = onDestination.size;
      let stop = null;
      const stopped = playRadio(span, (s) => { stop = s; });
      stop();
      await stopped;
      out.stopped = onDestination.size;
      await playStream(stream(), () => {}, () => {});
      out.streamed = onDestination.size;
      const streaming = playStream({ ...stream(), done: false }, (s) => { stop = s; }, () => {});
      stop();
      await streaming;
      out.streamStopped = onDestination.size;
      beep(880);
      out.beeping = onDestination.size;
      // Waited on the audio clock (the page's timers are Playwright's, paused).
      const wait = audio.createBufferSource();
      wait.buffer = new AudioBuffer({ length: rate / 2, sampleRate: rate, numberOfChannels: 1 });
      connect.call(wait, audio.destination);
      await new Promise((r) => { wait.onended = r; wait.start(); });
      disconnect.call(wait);
      out.beeped = onDestination.size;
      return out;
    });
    assert.deepEqual(seen,
      { playing: 1, playedOut: 0, stopped: 0, streamed: 0, streamStopped: 0, beeping: 1, beeped: 0 });
    await context.close();
  });
});
