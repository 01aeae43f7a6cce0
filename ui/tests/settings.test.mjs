// The Settings page's Radio and General tabs against the real bridge on a temp
// home: the redraw guards, the volume drag, push-to-talk, the microphone and
// the languages. No input device or sound card exists here: the tests that
// need a pressed button, a failing device or a level from a microphone
// script those three commands and send every other one to the bridge.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { badCalls, bridgeContext, launchBrowser, startBridge } from "./harness.mjs";
import { deferred, openSettings, proxyContext, realDelay, rounds, until } from "./settings_support.mjs";

let bridge;
let chrome;

// A wheel's button saved with push-to-talk on: no such device is plugged in
// here, so the collector reports it missing.
const WHEEL_BUTTON = { device: "pad", controller: "Wheel Base", name: "a", code: 3, vendor: 1234, product: 5678 };

before(async () => {
  bridge = await startBridge({
    prepare(home) {
      const config = path.join(home, ".config", "com.wendivalo.app");
      mkdirSync(config, { recursive: true });
      writeFileSync(path.join(config, "settings.json"),
        JSON.stringify({ ptt: { enabled: true, button: WHEEL_BUTTON, microphone: null } }));
    },
  });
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

const callsOf = (name) => bridge.calls().filter((c) => c.name === name);
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);

describe("settings tabs", () => {
  test("a tab shows only its panel, and the Radio tab fills the microphones once", async () => {
    const context = await bridgeContext(chrome.browser, bridge);
    const before = callsOf("microphones").length;
    const page = await openSettings(context, bridge.origin);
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
    const real = await bridge.invoke("microphones");
    const options = await page.evaluate(() => [...document.getElementById("mic").options].map((o) => [o.value, o.text]));
    assert.deepEqual(options, [["", "System default"], ...real.map((n) => [n, n])]);
    assert.deepEqual(page.problems, []);
    await context.close();
  });
});

describe("volume", () => {
  test("a drag to 40 held for two seconds shows 40% under the cursor, and the radio follows only at the drop", async () => {
    const context = await bridgeContext(chrome.browser, bridge);
    const page = await openSettings(context, bridge.origin);
    await until(page, () => document.getElementById("set-volume-out").textContent === "100%");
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
    assert.ok(await page.evaluate(() => statusRounds) - seenBefore >= 3, "status replies came meanwhile");
    assert.equal(await text(page, "set-volume-out"), "40%");
    assert.equal(await page.inputValue("#set-volume"), "40", "the slider stays under the cursor");
    assert.deepEqual(await page.evaluate(() => [radioVolume, radioGain()]), [100, 0.9], "not quieter while dragged");
    assert.equal(callsOf("set_radio_volume").length, 0);
    await page.mouse.up();
    await until(page, () => radioVolume === 40);
    assert.ok(Math.abs(await page.evaluate(() => radioGain()) - 0.36) < 1e-9);
    for (let i = 0; i < 100 && callsOf("set_radio_volume").length === 0; i++) await realDelay(20);
    assert.deepEqual(callsOf("set_radio_volume").map((c) => [c.args, c.outcome]), [[{ percent: 40 }, "ok"]]);
    assert.equal((await bridge.invoke("status")).radio_volume, 40);
    // The slider loses the focus: the status's volume shows from then on.
    await bridge.invoke("set_radio_volume", { percent: 65 });
    await page.evaluate(() => document.activeElement.blur());
    await until(page, () => document.getElementById("set-volume-out").textContent === "65%" && radioVolume === 65);
    await bridge.invoke("set_radio_volume", { percent: 100 });
    await context.close();
  });
});

describe("status fixtures", () => {
  test("no radio_volume shows 100%, an empty overlay selects Right", async () => {
    const { context } = await proxyContext(chrome.browser, bridge, {
      patchStatus(reply) {
        delete reply.radio_volume;
        reply.overlay = "";
        return reply;
      },
    });
    const page = await openSettings(context, bridge.origin);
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

  test("the iRacing card shows only with iRacing installed and its switch on", async () => {
    const cases = [
      { installed: true, flag: false, shown: false },
      { installed: false, flag: true, shown: false },
      { installed: true, flag: true, shown: true },
    ];
    for (const c of cases) {
      const { context } = await proxyContext(chrome.browser, bridge, {
        patchStatus(reply) {
          for (const game of reply.lmu.games) if (game.id === "iracing") game.installed = c.installed;
          reply.features = { version: "t", flags: { ...((reply.features && reply.features.flags) || {}), "ir.iracing": c.flag } };
          return reply;
        },
      });
      const page = await openSettings(context, bridge.origin, "app");
      await rounds(page);
      assert.equal(await page.isVisible("#ir-card"), c.shown, JSON.stringify(c));
      await context.close();
    }
  });
});

describe("push-to-talk", () => {
  test("a missing button warns while push-to-talk is on; off, the row is disabled and names the button plainly", async () => {
    const context = await bridgeContext(chrome.browser, bridge);
    const page = await openSettings(context, bridge.origin);
    await until(page, () => document.getElementById("ptt-button").classList.contains("warn-text"));
    assert.equal(await text(page, "ptt-button"), "Your button (Wheel Base · button 4) wasn't found: plug the device back in.");
    assert.equal(await page.evaluate(() => [pttMissing(app), buttonLabel(app.ptt.button)]).then(JSON.stringify),
      JSON.stringify([true, "Wheel Base · button 4"]));
    assert.equal(await page.isEnabled("#ptt-pick"), true);
    await page.click("#ptt-on");
    await until(page, () => app.ptt.enabled === false);
    await rounds(page);
    assert.equal(await text(page, "ptt-button"), "Wheel Base · button 4");
    assert.equal(await page.evaluate(() => document.getElementById("ptt-button").classList.contains("warn-text")), false);
    assert.equal(await page.getAttribute("#ptt-button-row", "aria-disabled"), "true");
    assert.equal(await page.isEnabled("#ptt-pick"), false);
    assert.equal(await page.getAttribute("#ptt-on", "aria-checked"), "false");
    assert.deepEqual(callsOf("set_ptt").map((c) => c.args), [{ enabled: false }]);
    await page.click("#ptt-on");
    await until(page, () => app.ptt.enabled === true && !document.getElementById("ptt-pick").disabled);
    assert.equal(await page.getAttribute("#ptt-button-row", "aria-disabled"), "false");
    await context.close();
  });

  test("a pick that ends with nothing counts down, says so, and the next round puts the button back", async () => {
    const context = await bridgeContext(chrome.browser, bridge);
    const page = await openSettings(context, bridge.origin);
    await until(page, () => !document.getElementById("ptt-pick").disabled);
    await page.evaluate(() => {
      window.__names = [];
      new MutationObserver(() => {
        window.__names.push({ text: document.getElementById("ptt-button").textContent, at: Date.now(),
          rounds: statusRounds, picking });
      }).observe(document.getElementById("ptt-button"), { childList: true, characterData: true, subtree: true });
    });
    const started = Date.now();
    await page.click("#ptt-pick");
    assert.equal(await page.isEnabled("#ptt-pick"), false);
    // The bridge listens its full 10 s: nothing is pressed here.
    await until(page, () => window.__names.some((n) => n.text === "Nothing pressed. Try again."), null, 14000);
    await until(page, () => window.__names.at(-1).text.startsWith("Your button"), null, 3000);
    const names = await page.evaluate(() => window.__names);
    const counts = names.filter((n) => n.text.startsWith("Press")).map((n) => n.text);
    assert.deepEqual(counts, [10, 9, 8, 7, 6, 5, 4, 3, 2, 1].map((n) => `Press the key or button you want… ${n}`));
    const nothing = names.findIndex((n) => n.text === "Nothing pressed. Try again.");
    const back = names[nothing + 1];
    assert.ok(back.text.startsWith("Your button (Wheel Base"), back.text);
    assert.ok(back.at - names[nothing].at < 1500, "the loop's next round redraws it, not the later refresh");
    assert.ok(back.rounds - names[nothing].rounds <= 1);
    assert.ok(Date.now() - started >= 9500);
    assert.equal(await page.isEnabled("#ptt-pick"), true);
    await context.close();
  });

  test("a pick failing on a device says the microphone can't be used; a pressed button shows its label", async () => {
    let pick = deferred();
    const { context } = await proxyContext(chrome.browser, bridge, { pick_ptt_button: () => pick.promise });
    const page = await openSettings(context, bridge.origin);
    await until(page, () => !document.getElementById("ptt-pick").disabled);
    await page.click("#ptt-pick");
    await until(page, () => picking);
    // Rounds meanwhile leave the countdown alone.
    await rounds(page, 2);
    assert.match(await text(page, "ptt-button"), /^Press the key or button you want… (10|9)$/);
    pick.reject(new Error("input device /dev/input/event7 went away"));
    await until(page, () => !picking);
    assert.equal(await text(page, "ptt-button"), "This microphone can't be used. Pick another one.");
    pick = deferred();
    await page.click("#ptt-pick");
    pick.resolve({ ...WHEEL_BUTTON, label: "Mouse · middle button", label_pt: "Mouse · botão do meio" });
    await until(page, () => !picking);
    assert.equal(await text(page, "ptt-button"), "Mouse · middle button");
    await context.close();
  });
});

describe("microphone", () => {
  const levelsCases = [
    { name: "a loudest level of exactly 0.05 is very quiet", levels: [0.01, 0.05, 0.02], note: "Very quiet: check the microphone or pick another." },
    { name: "0.4 fills the bar and is heard", levels: [0.1, 0.4, 0.2], note: "We can hear you." },
  ];
  for (const c of levelsCases) {
    test(`the test asks twelve levels one after the other: ${c.name}`, async () => {
      let n = 0;
      let open = 0;
      let overlapped = false;
      const { context, count } = await proxyContext(chrome.browser, bridge, {
        async mic_level() {
          open++;
          if (open > 1) overlapped = true;
          await realDelay(20);
          open--;
          return c.levels[n++ % c.levels.length];
        },
      });
      const page = await openSettings(context, bridge.origin);
      await page.evaluate(() => {
        // Every width the bar took, from the old values of its style changes.
        window.__widths = [];
        new MutationObserver((records) => {
          for (const r of records) window.__widths.push(/width: ([^;]*)/.exec(r.oldValue || "")[1]);
        }).observe(document.getElementById("mic-meter"), { attributes: true, attributeOldValue: true });
      });
      await page.click("#mic-test");
      assert.equal(await page.isEnabled("#mic-test"), false);
      assert.equal(await text(page, "mic-note"), "Say something…");
      await until(page, () => !document.getElementById("mic-test").disabled);
      assert.equal(count("mic_level"), 12);
      assert.equal(overlapped, false);
      assert.equal(await text(page, "mic-note"), c.note);
      const widths = await page.evaluate(() => [...window.__widths, document.getElementById("mic-meter").style.width]);
      const expected = Array.from({ length: 12 }, (_, i) => Math.round(Math.min(1, c.levels[i % c.levels.length] * 2.5) * 100) + "%");
      const steps = (list) => list.filter((w, i, all) => i === 0 || w !== all[i - 1]);
      assert.deepEqual(steps(widths), steps(["0%", ...expected, "0%"]));
      await context.close();
    });
  }

  test("with no microphone here the test says so and the bar goes back to nothing", async () => {
    const context = await bridgeContext(chrome.browser, bridge);
    const page = await openSettings(context, bridge.origin);
    await page.click("#mic-test");
    await until(page, () => !document.getElementById("mic-test").disabled);
    assert.equal(await text(page, "mic-note"), "No microphone found. Plug one in or pick another.");
    assert.equal(await page.evaluate(() => document.getElementById("mic-meter").style.width), "0%");
    await context.close();
  });

  test("the failure words follow the error's text", async () => {
    const context = await bridgeContext(chrome.browser, bridge);
    const page = await openSettings(context, bridge.origin);
    const table = [
      ["No Microphone found", "No microphone found. Plug one in or pick another."],
      ["unsupported Sample Format i24", "This microphone can't be used. Pick another one."],
      ["could not open the input stream", "This microphone can't be used. Pick another one."],
      ["DEVICE busy", "This microphone can't be used. Pick another one."],
      ["something else", "Something went wrong with the microphone. Pick another one and try again."],
    ];
    for (const [err, words] of table) {
      assert.equal(await page.evaluate((e) => micError(e), err), words, err);
      assert.equal(await page.evaluate((e) => micError(new Error(e)), err), words, err);
    }
    await context.close();
  });
});

describe("languages", () => {
  test("the app language changes the page within one round and leaves the radio's alone, and the other way round", async () => {
    const context = await bridgeContext(chrome.browser, bridge);
    const page = await openSettings(context, bridge.origin, "app");
    await page.selectOption("#set-ui-lang", "pt-BR");
    await until(page, () => app.ui_language === "pt-BR");
    assert.equal(await text(page, "uilang-title"), "Idioma do app");
    assert.equal(await page.locator(".nav-item[data-page=settings] span").textContent(), "Configurações");
    let status = await bridge.invoke("status");
    assert.deepEqual([status.ui_language, status.backend_language], ["pt-BR", "en"]);
    assert.equal(await page.evaluate(() => buttonLabel(app.ptt.button)), "Wheel Base · botão 4");
    await page.click('#page-settings .tab[data-tab="audio"]');
    await page.selectOption("#set-lang", "pt-BR");
    await until(page, () => app.backend_language === "pt-BR");
    status = await bridge.invoke("status");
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

  test("a choice being made is not overwritten by the rounds", async () => {
    const context = await bridgeContext(chrome.browser, bridge);
    const page = await openSettings(context, bridge.origin, "app");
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
    await bridge.invoke("set_overlay", { place: "right" });
    await context.close();
  });
});
