// The radio watchdog in Chromium: the real audio context, its output held
// suspended where a test needs the lost output that no machine here makes on
// demand, and Playwright's clock for the page's timers.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { LIMIT } from "./limits.mjs";
import { playerPage, heldAudioOutput, wavTone } from "./radio_player_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { realDelay, until, waitFor } from "./page_support.mjs";

const suite = pageSuite();

const WATCHDOG = { "s2.radio_watchdog": true };

async function watchedPage(seconds) {
  const p = await playerPage(suite.chrome.browser, suite.bridge.origin, { engineer_voice: () => Array.from(wavTone(seconds)) },
    { init: heldAudioOutput });
  p.setStatus({}, WATCHDOG);
  await p.settle();
  // The watch has seen the clock move (it runs on real time, the watch on the page's clock).
  for (let i = 0; i < 100 && !(await p.page.evaluate(() => audioWatch.ran)); i++) {
    await realDelay(20);
    await p.page.clock.runFor(250);
  }
  return p;
}

// Moves the page's clock in 250 ms steps (the watch's period) until `test`
// holds; gives the page time it took.
async function stepUntil(page, test, most) {
  const start = await page.evaluate(() => Date.now());
  for (let t = 0; t <= most; t += 250) {
    if (await page.evaluate(test)) return (await page.evaluate(() => Date.now())) - start;
    await page.clock.runFor(250);
  }
  throw new Error("never: " + test);
}

const faults = (p) => p.native.args("ui_log").map((a) => a.message).filter((m) => m.startsWith("radio: "));

describe("a lost output", () => {
  test("lost within 1.25 s, a new context 3 s later and every 10 s, the line said again, overruns ended, " +
    "back at the first move",
    LIMIT, async () => {
      const p = await watchedPage(3);
      const { page } = p;
      const heard = (text) => p.played().filter((a) => a.text === text).length;
      await page.evaluate(() => speak("Held on air.", "engineer", null, true));
      await until(page, () => playing !== null);
      await page.evaluate(async () => {
        window.__first = audio;
        await window.__holdAudio(true);
      });
      const lost = await stepUntil(page, () => audioWatch.down !== null, 2000);
      assert.ok(lost >= 1000 && lost <= 1250, "lost after " + lost);
      assert.deepEqual(faults(p), ["radio: audio output lost: the audio clock stopped (suspended)"]);
      const remade = await stepUntil(page, () => audioWatch.remade !== null, 4000);
      assert.equal(remade, 3000, "the first new context 3 s after the loss");
      assert.ok(await page.evaluate(() => audio !== window.__first && window.__first.state === "closed"));
      await waitFor(() => heard("Held on air.") === 2, "queued less than 8 s before: said again");

      // On the new context, still silent, the line runs past its length.
      await until(page, () => playing !== null);
      assert.equal(await page.evaluate(() => playing.endsAt - playing.startedAt), 3200);
      const since = await page.evaluate(() => Date.now() - playing.startedAt);
      const ended = await stepUntil(page, () => playing === null, 6000) + since;
      assert.ok(ended > 5200 && ended <= 5450, "stopped " + ended + " ms after its start");
      const overran = () => faults(p).filter((m) => m.startsWith("radio: a line ran past its length"));
      assert.equal(overran().length, 1);
      assert.match(overran()[0],
        /^radio: a line ran past its length, the audio clock stopped: 0\.0 s of audio clock in 5\.\d s \(suspended\)$/);
      assert.equal(heard("Held on air."), 2, "a line the watchdog ended is gone");

      // A second overrun of the kind is not reported again.
      await page.evaluate(() => speak("Short one.", "engineer", null, true));
      await until(page, () => playing !== null);
      await page.evaluate(() => { playing.ms = 1000; playing.endsAt = playing.startedAt + 1200; });
      await stepUntil(page, () => playing === null, 4000);
      assert.equal(overran().length, 1);

      await page.evaluate(() => { window.__remade = audioWatch.remade; });
      const next = await stepUntil(page, () => audioWatch.remade > window.__remade, 11000);
      assert.equal(await page.evaluate(() => audioWatch.remade - window.__remade), 10000,
        "then a new context every 10 s");
      // What waits plays once the clock moves again.
      await page.evaluate(() => voiceQueue.push({ text: "After the loss.", priority: "engineer", clip: null,
        aiVoice: true, at: Date.now() }));
      await page.evaluate(() => window.__holdAudio(false));
      await realDelay(20);
      await stepUntil(page, () => audioWatch.down === null && audioWatch.remade === null, 1000);
      await waitFor(() => heard("After the loss.") === 1, "the radio plays on");
      assert.equal(faults(p).filter((m) => m.includes("audio output lost")).length, 1, "lost is reported once");
      await p.close();
    });

  test("a new context puts the line on air back: urgent at the front, engineer behind the urgent calls while fresh",
    LIMIT, async () => {
      const p = await watchedPage(20);
      const { page } = p;
      const rows = [["engineer", 5000, ["U1", "On air", "E1"]], ["engineer", 9000, ["U1", "E1"]],
        ["urgent", 5000, ["On air", "U1", "E1"]]];
      for (const [priority, age, queue] of rows) {
        await page.evaluate((pr) => speak("On air", pr, null, true), priority);
        await until(page, () => playing !== null);
        const seen = await page.evaluate((old) => {
          voiceQueue.push({ text: "U1", priority: "urgent", clip: null, at: Date.now() },
            { text: "E1", priority: "engineer", clip: null, at: Date.now() });
          playing.item.at = Date.now() - old;
          remakeAudio();
          const out = voiceQueue.map((i) => i.text);
          stopAllVoices();
          return out;
        }, age);
        assert.deepEqual(seen, queue, priority + " queued " + age + " ms before");
        await idle(page);
      }
      await p.close();
    });
});

async function idle(page) {
  await until(page, () => playing === null && !preparing);
}
