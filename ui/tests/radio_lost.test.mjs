// A line the radio could not say, against the real bridge: signed in on a
// loopback stand-in that has no voice (every /v1/voice answers 404), the main
// page and the in-game box open side by side as the two windows are. The line
// lost is marked as not heard in the feed, goes off the box, and the error box
// says so in the driver's words while the technical text goes to the log.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { bridgeContext, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { deferred, until, waitFor } from "./page_support.mjs";

const suite = pageSuite({
  standIn: true,
  bridge: { args: ["--test-feed"] },
  devServer: "tok-1",
  shots: true,
  setup: ({ bridge }) => bridge.invoke("set_engineer", { on: true }),
});

const PIT = { say: "Pit lane. Limiter is on.", priority: "engineer", clip: "pit_entry", source: "engine" };
const GAP = { say: "Gap to the car ahead is one point two.", priority: "engineer", clip: null, source: "brain" };

const played = () => suite.bridge.calls().filter((c) => c.name === "radio_played").map((c) => c.args);

// Both pages in one context, as both windows share the pages' storage.
async function pages() {
  const context = await bridgeContext(suite.chrome.browser, suite.bridge);
  const main = await context.newPage();
  await main.goto(suite.bridge.origin + "/index.html");
  await until(main, () => spokenSeq !== null && Object.keys(clipManifest).length > 0 && app && app.signed_in);
  await main.evaluate(() => clipBuffer("pit_entry"));
  const box = await context.newPage();
  await box.goto(suite.bridge.origin + "/overlay.html");
  await until(box, () => after !== null);
  return { context, main, box };
}

// The feed's rows as [words, lost look, tag].
const feedRows = (page) => page.evaluate(() => [...document.querySelectorAll("#radio-feed .radio-line")].map((row) =>
  [row.querySelector(".radio-say").textContent, row.classList.contains("lost"),
    row.querySelector(".lost-tag") ? row.querySelector(".lost-tag").textContent : null]));

describe("a line with no voice", () => {
  test("is marked not heard in the feed, goes off the box, and the driver reads why in his language", LIMIT, async () => {
    const { context, main, box } = await pages();
    try {
      const before = played().length;
      await suite.bridge.feed([PIT]);
      await waitFor(() => played().length > before, "the pit line on air", 10000);
      await until(box, (say) => line !== null && line.say === say && document.getElementById("box").classList.contains("line"),
        PIT.say, undefined, "the heard line on the box");
      // The server takes its time to say it has no voice: the line is drawn
      // as it came, on the box and in the feed, before it is lost.
      suite.server.on("POST", "/v1/voice", { status: 404, body: "", delayMs: 1500 });
      await suite.bridge.feed([GAP]);
      await until(box, (say) => line !== null && line.say === say && document.getElementById("box").classList.contains("line"),
        GAP.say, undefined, "the new line on the box");
      await until(main, (say) => document.querySelector("#radio-feed .radio-say")?.textContent === say, GAP.say);
      assert.deepEqual((await feedRows(main))[0], [GAP.say, false, null], "drawn before it is lost");
      await waitFor(() => played().some((p) => p.text === GAP.say), "the gap line reported", 10000);
      assert.deepEqual(played().slice(before).map((p) => [p.text, p.lost]), [[PIT.say, undefined], [GAP.say, "voice"]]);
      // The box: not shown as said, back to its idle look.
      await until(box, () => line === null && document.getElementById("box").classList.contains("idle"), undefined,
        undefined, "the lost line off the box");
      assert.equal(await box.evaluate(() => after), (await suite.bridge.invoke("status")).lmu.radio.at(-1).seq);
      // The feed: the lost line marked, the heard one not.
      await until(main, () => document.querySelector("#radio-feed .radio-line.lost") !== null);
      assert.deepEqual((await feedRows(main)).slice(0, 2), [[GAP.say, true, "Not heard"], [PIT.say, false, null]]);
      // The error box: what to do, not the server's address or status.
      await until(main, () => !document.getElementById("ui-error").hidden);
      const words = await main.textContent("#ui-error-text");
      assert.match(words, /^A radio call couldn't be played: its voice didn't arrive\./);
      assert.doesNotMatch(await main.textContent("#ui-error"), /127\.0\.0\.1|404|backend/);
      await waitFor(() => suite.bridge.calls().some((c) => c.name === "ui_log" && /^voice: .*\/v1\/voice: backend 404/.test(c.args.message)),
        "the technical text logged");
      await main.evaluate(() => document.fonts.ready);
      await main.screenshot({ path: path.join(shotsDir, "radio-lost-en.png") });

      await suite.bridge.invoke("set_ui_language", { language: "pt-BR" });
      await until(main, () => uiLang === "pt-BR");
      await until(main, () => document.querySelector("#radio-feed .lost-tag").textContent === "Não ouvida");
      assert.match(await main.textContent("#ui-error-text"), /^Uma chamada de rádio não tocou/);
      await main.screenshot({ path: path.join(shotsDir, "radio-lost-pt-BR.png") });
      await main.click("#ui-error-close");
      assert.equal(await main.isVisible("#ui-error"), false);
      await main.screenshot({ path: path.join(shotsDir, "radio-lost-closed-pt-BR.png") });
    } finally {
      await suite.bridge.invoke("set_ui_language", { language: "en" });
      await context.close();
    }
  });

  test("a line already lost when the box first sees it is never shown", LIMIT, async () => {
    const { context, main, box } = await pages();
    try {
      // The box's poll waits while the main page loses the line.
      const held = deferred();
      await box.route("**/__bridge/invoke/overlay_poll", async (route) => {
        await held.promise;
        await route.continue();
      });
      const lost = { ...GAP, say: "Gap behind is two point five." };
      await suite.bridge.feed([lost]);
      await waitFor(() => played().some((p) => p.text === lost.say && p.lost === "voice"), "the line lost", 10000);
      await until(main, () => document.querySelector("#radio-feed .radio-line.lost") !== null);
      const seen = await box.evaluate(() => {
        window.__seen = [];
        new MutationObserver(() => window.__seen.push(document.getElementById("box").className))
          .observe(document.getElementById("box"), { attributes: true });
        return after;
      });
      held.resolve();
      await until(box, (n) => after > n, seen, undefined, "the box polled past the line");
      assert.equal(await box.evaluate(() => line), null);
      assert.deepEqual(await box.evaluate(() => window.__seen.filter((c) => c.includes("line"))), [],
        "never drawn as a line");
    } finally {
      await context.close();
    }
  });
});
