// The main page loads the radio rules from the embedded assets as a module
// of its entry, and they run in Chromium as they do in node.
import { test } from "node:test";
import assert from "node:assert/strict";
import { bridgeContext } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";

const suite = pageSuite();

test("index.html loads radio/queue.js from the embedded assets as a module of app.js, and its rules run in the page", LIMIT, async () => {
  const context = await bridgeContext(suite.chrome.browser, suite.bridge);
  const page = await context.newPage();
  const pageErrors = [];
  page.on("pageerror", (err) => pageErrors.push(String(err)));
  const served = page.waitForResponse((r) => r.url().endsWith("/radio/queue.js"));
  await page.goto(suite.bridge.origin + "/index.html");
  const response = await served;
  assert.equal(response.status(), 200);
  assert.match(response.headers()["content-type"] || "", /javascript/);
  await page.waitForFunction(() => typeof statusRounds !== "undefined" && statusRounds > 0, null, { polling: 10 });

  const seen = await page.evaluate(() => {
    const scripts = [...document.querySelectorAll("script[src]")].map((s) => s.getAttribute("src"));
    const queue = [
      { text: "Fuel is fine.", priority: "engineer", clip: null, aiVoice: true, seq: 1, at: 0 },
      { text: "Tyres are good.", priority: "engineer", clip: null, aiVoice: true, seq: 2, at: 0 },
      { text: "Car left.", priority: "urgent", clip: "car_left", aiVoice: false, seq: 3, at: 0 },
    ];
    const talk = { listening: false, asked: null, answered: null, held: false };
    const order = [];
    while (queue.length) order.push(takeLine(queue, 100, () => 10000, talk, null, null, []).text);
    return {
      scripts,
      order,
      rest: penaltyRest("Você levou uma PUNIÇÃO: passagem pelo box.", 30, 0, false),
      place: withLivePlace({ text: "P7, gap steady.", priority: "engineer", place: 7 }, 6).text,
      error: document.getElementById("ui-error").hidden ? null : document.getElementById("ui-error").textContent,
    };
  });
  // The page names one script of its own, its entry; the rules come in as its import.
  assert.deepEqual(seen.scripts.filter((src) => !src.startsWith("/__bridge/")), ["app.js"]);
  assert.deepEqual(seen.order, ["Car left.", "Fuel is fine. Tyres are good."]);
  assert.equal(seen.rest, "Passagem pelo box.");
  assert.equal(seen.place, "P6, gap steady.");
  assert.equal(seen.error, null);
  assert.deepEqual(pageErrors, []);
  await context.close();
});
