// The radio watchdog in Chromium: the real audio context, held still where a
// test needs the lost output that no machine here makes on demand, and
// Playwright's clock for the page's timers.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { badCalls, launchBrowser, startBridge } from "./harness.mjs";
import { playerPage, realDelay, stuckAudioClock, until, waitFor, wavTone } from "./radio_player_support.mjs";

let bridge;
let chrome;

before(async () => {
  bridge = await startBridge();
  chrome = await launchBrowser();
});

after(async () => {
  if (chrome) await chrome.close();
  if (bridge) {
    const bad = badCalls(bridge.calls());
    await bridge.stop();
    assert.deepEqual(bad, [], "a page called a command that does not exist or with invalid args");
  }
});

const WATCHDOG = { "s2.radio_watchdog": true };

async function watchedPage(seconds) {
  const p = await playerPage(chrome.browser, bridge.origin, { engineer_voice: () => Array.from(wavTone(seconds)) },
    { init: stuckAudioClock });
  p.setStatus({}, WATCHDOG);
  await p.settle();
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

describe("line watchdog", () => {
  test("a line whose end is 3.2 s after its start is stopped 5.2 to 5.45 s in; a kind is reported once", async () => {
    const p = await watchedPage(3);
    const { page } = p;
    for (const text of ["Long line one.", "Long line two."]) {
      await page.evaluate((t) => speak(t, "engineer", null, true), text);
      await until(page, () => playing !== null);
      assert.equal(await page.evaluate(() => playing.endsAt - playing.startedAt), 3200);
      const took = await stepUntil(page, () => playing === null, 6000);
      assert.ok(took > 5200 && took <= 5450, "stopped " + took + " ms in");
    }
    const overran = faults(p).filter((m) => m.startsWith("radio: a line ran past its length, the audio clock "));
    assert.equal(overran.length, 1, overran.join("\n"));
    assert.match(overran[0], /^radio: a line ran past its length, the audio clock stopped: \d+\.\d s of audio clock in 5\.\d s \(running\)$/);
    assert.deepEqual(faults(p).filter((m) => m.includes("audio output lost")), [], "the clock kept moving");
    await p.close();
  });
});

describe("audio clock watch", () => {
  test("a held clock with a line on air: lost within 1 to 1.25 s, a new context 3 s later and every 10 s, back at its first move",
    async () => {
      const p = await watchedPage(20);
      const { page } = p;
      await page.evaluate(() => speak("Held on air.", "engineer", null, true));
      await until(page, () => playing !== null);
      await page.evaluate(() => {
        window.__audioStuck = true;
        window.__first = audio;
      });
      const lost = await stepUntil(page, () => audioWatch.down !== null, 2000);
      assert.ok(lost >= 1000 && lost <= 1250, "lost after " + lost);
      assert.deepEqual(faults(p), ["radio: audio output lost: the audio clock stopped (running)"]);
      const remade = await stepUntil(page, () => audioWatch.remade !== null, 4000);
      assert.equal(remade, 3000, "the first new context 3 s after the loss");
      assert.ok(await page.evaluate(() => audio !== window.__first && window.__first.state === "closed"));
      await waitFor(() => p.played().filter((a) => a.text === "Held on air.").length === 2,
        "queued less than 8 s before: said again");
      await until(page, () => playing !== null);
      await page.evaluate(() => { window.__remade = audioWatch.remade; });
      const next = await stepUntil(page, () => audioWatch.remade > window.__remade, 11000);
      assert.equal(next, 10000, "then a new context every 10 s");
      await idle(page);
      await realDelay(100);
      assert.equal(p.played().filter((a) => a.text === "Held on air.").length, 2, "queued 14 s before: not again");
      await page.evaluate(() => { window.__audioStuck = false; });
      await stepUntil(page, () => audioWatch.down === null && audioWatch.remade === null, 500);
      await page.evaluate(() => speak("After the loss.", "engineer", null, true));
      await waitFor(() => p.played().some((a) => a.text === "After the loss."), "the radio plays on");
      assert.equal(faults(p).length, 1, "lost is reported once");
      await p.close();
    });

  test("a new context puts the line on air back: urgent at the front, engineer behind the urgent calls while fresh",
    async () => {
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
