// The three Settings tabs and the administrators' cards in both interface
// languages at the two window sizes, against the bridge signed in as an
// administrator on the loopback stand-in: no text left as a key or a
// placeholder, the administrators' texts English in both, and screenshots.
import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { savedSettings, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { WHEEL_BUTTON, proxyContext } from "./settings_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { until } from "./page_support.mjs";

// Keys of the interface table and placeholders that a text left unfilled would show.
const LEFT_OVER = /\{[a-z_]+\}|\b(amount|profile|ptt|mic|lang|uilang|volume|overlay|ir|tab|settings|account|f|error)\.[a-z_.-]+\b/;

const ADMIN_CARDS = ["compat-card", "srv-card", "resend-card"];

const suite = pageSuite({
  standIn(server) {
    server.on("GET", "/v1/me", { json: {
      email: "ana@example.com", role: "admin", verified: true, credits: 40, features: ["smart_engineer", "spotter"],
      radio: { levels: { overall: "normal", topics: { tyres: "more", pace: "less" } }, default: "normal", locked: false,
        by: "driver" },
    } });
    server.on("GET", "/v1/me/profile", { json: { entries: [
      { id: 7, text: "You brake late into turn 1", track: null, times: 1, used: false, expires_at: "2027-02-03T12:00:00Z" },
      { id: 8, text: "Prefers gaps in tenths", track: "Spa-Francorchamps", times: 3, used: true,
        expires_at: "2027-03-10T12:00:00Z" },
    ] } });
  },
  bridge: { prepare: savedSettings({ ptt: { enabled: true, button: WHEEL_BUTTON, microphone: null } }) },
  devServer: "tok-1",
  shots: true,
});

test("every tab and the administrators' cards in both languages at both sizes", LIMIT, async () => {
  const english = {};
  for (const lang of ["en", "pt-BR"]) {
    await suite.bridge.invoke("set_ui_language", { language: lang });
    for (const [width, height] of [[1000, 680], [760, 560]]) {
      // iRacing installed and its switch on, as no game here can be: the General tab shows its card.
      const { context } = await proxyContext(suite.chrome.browser, suite.bridge, {
        patchStatus(reply) {
          reply.lmu.games = [...reply.lmu.games.filter((g) => g.id !== "iracing"),
            { id: "iracing", name: "iRacing", supported: true, installed: true, running: false }];
          reply.features = { version: "shots", flags: { ...((reply.features && reply.features.flags) || {}),
            "ir.iracing": true } };
          return reply;
        },
      }, { viewport: { width, height } });
      const page = await context.newPage();
      await page.goto(suite.bridge.origin + "/index.html");
      await until(page, () => isAdmin() && amount !== null && profile !== null && uiLang === document.documentElement.lang,
        null, 10000);
      await page.click('.nav-item[data-page="settings"]');
      await until(page, () => document.getElementById("mic").options.length > 0);
      const shoot = async (name) => page.screenshot({ path: path.join(shotsDir, `settings-${name}-${lang}-${width}.png`) });
      const visibleText = (selector) => page.evaluate((s) => document.querySelector(s).innerText, selector);
      for (const tab of ["audio", "app", "account"]) {
        await page.click(`#page-settings .tab[data-tab="${tab}"]`);
        await page.evaluate(() => document.getElementById("pages").scrollTo(0, 0));
        const words = await visibleText(`.settings-tab[data-tab="${tab}"]`);
        assert.doesNotMatch(words, LEFT_OVER, `${lang} ${tab}`);
        await shoot(tab);
        if (tab === "app") assert.equal(await page.isVisible("#ir-card"), true);
        if (tab === "audio") {
          await page.evaluate(() => document.getElementById("pages").scrollTo(0, 1e6));
          await shoot("audio-end");
        }
      }
      assert.equal(await page.textContent("#amount-title"), lang === "en" ? "How much the engineer talks"
        : "Quanto o engenheiro fala");
      await page.click('.nav-item[data-page="recordings"]');
      await page.locator("#compat-card").scrollIntoViewIfNeeded();
      await shoot("admin");
      await page.evaluate(() => document.getElementById("pages").scrollTo(0, 1e6));
      await shoot("admin-end");
      for (const id of ADMIN_CARDS) {
        const words = await visibleText("#" + id);
        assert.doesNotMatch(words, LEFT_OVER, id);
        if (lang === "en") english[id] = words;
        else assert.equal(words, english[id], `${id} stays English`);
      }
      await context.close();
    }
  }
  await suite.bridge.invoke("set_ui_language", { language: "en" });
});
