// A race still going on the Races page, on the real native side: the sample
// F1 25 race replayed by the real collector, opened while it runs. Its laps
// so far are in the table; their rows are saved only as the session ends, so
// the Driving box says so instead of "No laps driven in this attempt.". Both
// languages, screenshots.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { bridgeContext, sampleRace, shotsDir, startBridge } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ bridge: false, shots: true });

const NOTE = {
  en: "This session is still going: its laps' charts show once it ends.",
  "pt-BR": "Esta sessão ainda está em andamento: os gráficos das voltas aparecem quando ela terminar.",
};

test("a race still going: its laps so far, and the charts said to come at its end", LIMIT, async () => {
  const bridge = await startBridge({ replay: sampleRace + "@4" });
  suite.bridges.push(bridge);
  const live = await waitFor(async () => (await bridge.invoke("list_sessions")).find((r) => r.status === "in_progress" &&
    r.attempts.at(-1).laps.some((l) => l.time_s > 0)), "a timed lap of the race going on", 60000);
  for (const lang of ["en", "pt-BR"]) {
    await bridge.invoke("set_ui_language", { language: lang });
    const context = await bridgeContext(suite.chrome.browser, bridge);
    const page = await context.newPage();
    await page.goto(bridge.origin + "/index.html");
    await until(page, (l) => languageSet === true && uiLang === l, lang);
    await page.click('.nav-item[data-page="races"]');
    await page.click(`.race-row[data-id="${live.id}"]`);
    await until(page, () => document.querySelector("#rd-body .driving .empty") !== null);
    assert.equal(await page.evaluate(() => openRec.status), "in_progress", "opened while it runs");
    assert.ok(await page.$$eval("#rd-body .laps tbody tr", (trs) => trs.length) >= 1, "its laps so far");
    assert.equal(await page.textContent("#rd-body .driving .empty"), NOTE[lang]);
    await page.locator("#rd-body .driving").scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(shotsDir, `races-live-real-${lang}.png`) });
    await context.close();
  }
});
