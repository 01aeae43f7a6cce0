// The player end to end on the real dispatcher: radio lines appended with the
// bridge's test feed in exact interleavings, the page's own poll, the built
// clips on the real audio context, and what the bridge's call log shows.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { bridgeContext, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { realDelay, until, waitFor } from "./page_support.mjs";

const suite = pageSuite({
  bridge: { args: ["--test-feed"] },
  setup: ({ bridge }) => bridge.invoke("set_engineer", { on: true }),
});

const PIT = { say: "Pit lane. Limiter is on.", priority: "engineer", clip: "pit_entry", source: "engine" };
const CAR_LEFT = { say: "Car left.", priority: "urgent", clip: "car_left", source: "spotter" };

// The page on the bridge, its first radio poll done (so that what is fed now is new).
async function radioPage() {
  const context = await bridgeContext(suite.chrome.browser, suite.bridge);
  const page = await context.newPage();
  await page.goto(suite.bridge.origin + "/index.html");
  await until(page, () => spokenSeq !== null && Object.keys(clipManifest).length > 0);
  // The clips decoded ahead, as a page that has played them once holds them.
  await page.evaluate(() => Promise.all([clipBuffer("pit_entry"), clipBuffer("car_left")]));
  return { page, context };
}

const playedSince = (n) => suite.bridge.calls().filter((c) => c.name === "radio_played").slice(n).map((c) => c.args);
const playedCount = () => suite.bridge.calls().filter((c) => c.name === "radio_played").length;

describe("test feed", () => {
  test("a spotter call 300 ms into an engineer clip cuts it; the clip is said again whole after the call", LIMIT, async () => {
    const { page, context } = await radioPage();
    const before = playedCount();
    await suite.bridge.feed([PIT]);
    await waitFor(() => playedSince(before).length === 1, "the pit line on air", 10000);
    await until(page, (say) => playing !== null && playing.item.text === say, PIT.say);
    await realDelay(300);
    await suite.bridge.feed([CAR_LEFT]);
    await waitFor(() => playedSince(before).length === 3, "three lines on air", 10000);
    assert.deepEqual(playedSince(before).map((a) => [a.text, a.lost]), [[PIT.say, undefined], [CAR_LEFT.say, undefined],
      [PIT.say, undefined]]);
    await until(page, () => playing === null && !preparing && voiceQueue.length === 0, undefined);
    await context.close();
  });

  test("the same two lines in one poll: the call that came while the clip loaded goes first", LIMIT, async () => {
    const { page, context } = await radioPage();
    const before = playedCount();
    await suite.bridge.feed([PIT, CAR_LEFT]);
    await waitFor(() => playedSince(before).length === 2, "two lines on air", 10000);
    await until(page, () => playing === null && !preparing && voiceQueue.length === 0, undefined);
    assert.deepEqual(playedSince(before).map((a) => [a.text, a.lost]),
      [[CAR_LEFT.say, undefined], [PIT.say, undefined]]);
    await context.close();
  });

  test("the radio card as the lines play, in both languages, with screenshots", LIMIT, async () => {
    mkdirSync(shotsDir, { recursive: true });
    for (const language of ["en", "pt-BR"]) {
      await suite.bridge.invoke("set_ui_language", { language });
      const { page, context } = await radioPage();
      await until(page, (l) => uiLang === l, language);
      const before = playedCount();
      await suite.bridge.feed([PIT, CAR_LEFT]);
      await waitFor(() => playedSince(before).length === 1, "a line on air", 10000);
      await until(page, () => document.getElementById("radio-feed").textContent.includes("Car left."), undefined);
      await page.evaluate(() => document.fonts.ready);
      assert.equal(await page.evaluate(() => /\{[A-Za-z0-9_]+\}/.test(document.body.innerText)), false);
      await page.screenshot({ path: path.join(shotsDir, `radio-card-${language}.png`) });
      await until(page, () => playing === null && !preparing && voiceQueue.length === 0, undefined);
      await context.close();
    }
    await suite.bridge.invoke("set_ui_language", { language: "en" });
  });
});
