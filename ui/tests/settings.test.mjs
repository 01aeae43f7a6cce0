// The Settings page's Radio and General tabs against the real bridge on a temp
// home: the tabs, the volume drag, the redraw guards and the languages.
// Push-to-talk and the microphone are in settings_ptt.test.mjs.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { bridgeContext, savedSettings } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { WHEEL_BUTTON, openSettings, proxyContext, rounds } from "./settings_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { realDelay, text, until, waitFor } from "./page_support.mjs";

const callsOf = (name) => suite.bridge.calls().filter((c) => c.name === name);

const suite = pageSuite({
  bridge: { prepare: savedSettings({ ptt: { enabled: true, button: WHEEL_BUTTON, microphone: null } }) },
});

describe("settings tabs", () => {
  test("a tab shows only its panel, and the Radio tab fills the microphones once", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const before = callsOf("microphones").length;
    const page = await openSettings(context, suite.bridge.origin);
    const state = () => page.evaluate(() => [...document.querySelectorAll("#page-settings .tab")].map((tab) => {
      const panel = document.querySelector(`.settings-tab[data-tab="${tab.dataset.tab}"]`);
      return [tab.dataset.tab, tab.classList.contains("active"), tab.getAttribute("aria-selected"), !panel.hidden];
    }));
    await until(page, () => document.getElementById("mic").options.length > 0);
    assert.deepEqual(await state(), [["audio", true, "true", true], ["app", false, "false", false],
      ["account", false, "false", false]]);
    await page.click('#page-settings .tab[data-tab="app"]');
    assert.deepEqual(await state(), [["audio", false, "false", false], ["app", true, "true", true],
      ["account", false, "false", false]]);
    await page.click('#page-settings .tab[data-tab="audio"]');
    await page.click('.nav-item[data-page="race"]');
    await page.click('.nav-item[data-page="settings"]');
    await rounds(page);
    assert.equal(callsOf("microphones").length - before, 1, "the list is read once per page life");
    // The system default first, then the host's devices in their order.
    const real = await suite.bridge.invoke("microphones");
    const options = await page.evaluate(() => [...document.getElementById("mic").options].map((o) => [o.value, o.text]));
    assert.deepEqual(options, [["", "System default"], ...real.map((n) => [n, n])]);
    assert.deepEqual(page.problems, []);
    await context.close();
  });
});

describe("settings tabs by keyboard", () => {
  test("the tab strip is one stop; the arrows, Home and End choose a tab as they move to it", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await openSettings(context, suite.bridge.origin);
    // [focused tab, active tab, its panel shown, the tab indexes]
    const state = () => page.evaluate(() => {
      const tabs = [...document.querySelectorAll("#page-settings .tab")];
      const active = tabs.find((tab) => tab.classList.contains("active"));
      const panel = document.getElementById(active.getAttribute("aria-controls"));
      return [document.activeElement.dataset.tab, active.dataset.tab,
        !panel.hidden && panel.getAttribute("aria-labelledby") === active.id, tabs.map((tab) => tab.tabIndex)];
    });
    await page.focus("#tab-audio");
    assert.deepEqual(await state(), ["audio", "audio", true, [0, -1, -1]]);
    const steps = [
      ["ArrowRight", ["app", "app", true, [-1, 0, -1]]],
      ["ArrowRight", ["account", "account", true, [-1, -1, 0]]],
      ["ArrowRight", ["audio", "audio", true, [0, -1, -1]]],
      ["ArrowLeft", ["account", "account", true, [-1, -1, 0]]],
      ["Home", ["audio", "audio", true, [0, -1, -1]]],
      ["End", ["account", "account", true, [-1, -1, 0]]],
    ];
    for (const [key, want] of steps) {
      await page.keyboard.press(key);
      assert.deepEqual(await state(), want, key);
    }
    // Shift+Tab from the panel lands on the chosen tab, not on the first one.
    await page.keyboard.press("Tab");
    await page.keyboard.press("Shift+Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "tab-account");
    // The Radio tab chosen by keyboard reads the microphones as a click does.
    await page.keyboard.press("Home");
    await until(page, () => document.getElementById("mic").options.length > 0);
    assert.deepEqual(page.problems, []);
    await context.close();
  });
});

describe("volume", () => {
  test("a drag to 40 held for two seconds shows 40% under the cursor, and the radio follows only at the drop", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await openSettings(context, suite.bridge.origin);
    await until(page, () => document.getElementById("set-volume-out").textContent === "100%");
    // A line on the air: its output gain follows the volume at the drop.
    await page.evaluate(() => {
      radioOut = new AudioContext().createGain();
      radioOut.gain.value = radioGain();
    });
    const box = await page.locator("#set-volume").boundingBox();
    const y = box.y + box.height / 2;
    // The thumb's centre runs from half a thumb in from each end.
    const thumb = 16;
    const at = (percent) => box.x + thumb / 2 + ((percent - 20) / 80) * (box.width - thumb);
    await page.mouse.move(at(100), y);
    await page.mouse.down();
    await page.mouse.move(at(40), y, { steps: 12 });
    assert.equal(await page.inputValue("#set-volume"), "40");
    const seenBefore = await page.evaluate(() => statusRounds);
    await realDelay(2000);
    // Held until three status replies came meanwhile: a loaded machine may
    // answer fewer in two seconds.
    await waitFor(async () => (await page.evaluate(() => statusRounds)) - seenBefore >= 3,
      "three status replies while the slider is held");
    assert.equal(await text(page, "set-volume-out"), "40%");
    assert.equal(await page.inputValue("#set-volume"), "40", "the slider stays under the cursor");
    assert.deepEqual(await page.evaluate(() => [radioVolume, radioGain(), Math.round(radioOut.gain.value * 1000)]),
      [100, 0.9, 900], "not quieter while dragged");
    assert.equal(callsOf("set_radio_volume").length, 0);
    await page.mouse.up();
    await until(page, () => radioVolume === 40);
    assert.ok(Math.abs(await page.evaluate(() => radioGain()) - 0.36) < 1e-9);
    assert.equal(await page.evaluate(() => Math.round(radioOut.gain.value * 1000)), 360, "the line on the air is quieter at once");
    for (let i = 0; i < 100 && callsOf("set_radio_volume").length === 0; i++) await realDelay(20);
    assert.deepEqual(callsOf("set_radio_volume").map((c) => [c.args, c.outcome]), [[{ percent: 40 }, "ok"]]);
    assert.equal((await suite.bridge.invoke("status")).radio_volume, 40);
    // The slider loses the focus: the status's volume shows from then on.
    await suite.bridge.invoke("set_radio_volume", { percent: 65 });
    await page.evaluate(() => document.activeElement.blur());
    await until(page, () => document.getElementById("set-volume-out").textContent === "65%" && radioVolume === 65);
    await suite.bridge.invoke("set_radio_volume", { percent: 100 });
    await context.close();
  });
});

describe("status fixtures", () => {
  test("no radio_volume shows 100%, an empty overlay selects Right", LIMIT, async () => {
    const { context } = await proxyContext(suite.chrome.browser, suite.bridge, {
      patchStatus(reply) {
        delete reply.radio_volume;
        reply.overlay = "";
        return reply;
      },
    });
    const page = await openSettings(context, suite.bridge.origin);
    // A volume that was moved away must come back to 100 from the status.
    await page.evaluate(() => showVolume(55));
    await rounds(page);
    assert.equal(await text(page, "set-volume-out"), "100%");
    assert.equal(await page.inputValue("#set-volume"), "100");
    assert.equal(await page.evaluate(() => radioVolume), 100);
    await page.click('#page-settings .tab[data-tab="app"]');
    await page.evaluate(() => {
      document.getElementById("set-overlay").value = "top";
    });
    await rounds(page);
    assert.equal(await page.inputValue("#set-overlay"), "right");
    assert.equal(await page.locator("#set-overlay option:checked").textContent(), "Right");
    await context.close();
  });

  test("the iRacing card shows only with iRacing installed and its switch on", LIMIT, async () => {
    const cases = [
      { installed: true, flag: false, shown: false },
      { installed: false, flag: true, shown: false },
      { installed: true, flag: true, shown: true },
    ];
    for (const c of cases) {
      const { context } = await proxyContext(suite.chrome.browser, suite.bridge, {
        patchStatus(reply) {
          for (const game of reply.lmu.games) if (game.id === "iracing") game.installed = c.installed;
          reply.features = { version: "t", flags: { ...((reply.features && reply.features.flags) || {}), "ir.iracing": c.flag } };
          return reply;
        },
      });
      const page = await openSettings(context, suite.bridge.origin, "app");
      await rounds(page);
      assert.equal(await page.isVisible("#ir-card"), c.shown, JSON.stringify(c));
      await context.close();
    }
  });
});

describe("languages", () => {
  test("the app language changes the page within one round and leaves the radio's alone, and the other way round", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await openSettings(context, suite.bridge.origin, "app");
    // Within one round: the choice's own status refresh, or at most the loop's round under way.
    const roundsBefore = await page.evaluate(() => statusRounds);
    await page.selectOption("#set-ui-lang", "pt-BR");
    await until(page, () => document.getElementById("uilang-title").textContent === "Idioma do app");
    assert.ok(await page.evaluate(() => statusRounds) - roundsBefore <= 2);
    assert.equal(await page.evaluate(() => app.ui_language), "pt-BR");
    assert.equal(await page.locator(".nav-item[data-page=settings] span").textContent(), "Configurações");
    let status = await suite.bridge.invoke("status");
    assert.deepEqual([status.ui_language, status.backend_language], ["pt-BR", "en"]);
    assert.equal(await page.evaluate(() => buttonLabel(app.ptt.button)), "Wheel Base · botão 4");
    await page.click('#page-settings .tab[data-tab="audio"]');
    await page.selectOption("#set-lang", "pt-BR");
    await until(page, () => app.backend_language === "pt-BR");
    status = await suite.bridge.invoke("status");
    assert.deepEqual([status.ui_language, status.backend_language], ["pt-BR", "pt-BR"]);
    assert.equal(await page.evaluate(() => uiLang), "pt-BR");
    await page.selectOption("#set-lang", "en");
    await page.click('#page-settings .tab[data-tab="app"]');
    await page.selectOption("#set-ui-lang", "en");
    await until(page, () => app.ui_language === "en" && app.backend_language === "en" && uiLang === "en");
    assert.equal(await text(page, "uilang-title"), "App language");
    assert.deepEqual(callsOf("set_language").map((c) => c.args), [{ language: "pt-BR" }, { language: "en" }]);
    await context.close();
  });

  test("a choice being made is not overwritten by the rounds", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await openSettings(context, suite.bridge.origin, "app");
    await page.focus("#set-overlay");
    await page.evaluate(() => {
      document.getElementById("set-overlay").value = "bottom";
    });
    await rounds(page, 2);
    assert.equal(await page.inputValue("#set-overlay"), "bottom");
    await page.evaluate(() => document.activeElement.blur());
    await rounds(page);
    assert.equal(await page.inputValue("#set-overlay"), "right");
    await page.selectOption("#set-overlay", "top-left");
    await until(page, () => app.overlay === "top-left");
    await page.evaluate(() => document.activeElement.blur());
    await rounds(page);
    assert.equal(await page.inputValue("#set-overlay"), "top-left");
    await suite.bridge.invoke("set_overlay", { place: "right" });
    await context.close();
  });
});
