// Push-to-talk and the microphone on the Settings page's Radio tab against the
// real bridge on a temp home, whose saved button is a wheel that is not
// plugged in. No input device or sound card exists here: the tests that need
// a pressed button, a failing device or a level from a microphone script those
// three commands and send every other one to the bridge.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { bridgeContext, savedSettings, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { WHEEL_BUTTON, openSettings, proxyContext, rounds } from "./settings_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { deferred, realDelay, text, until } from "./page_support.mjs";

const callsOf = (name) => suite.bridge.calls().filter((c) => c.name === name);

const suite = pageSuite({
  bridge: { prepare: savedSettings({ ptt: { enabled: true, button: WHEEL_BUTTON, microphone: null } }) },
});

describe("push-to-talk", () => {
  test("a missing button warns while push-to-talk is on; off, the row is disabled and names the button plainly", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await openSettings(context, suite.bridge.origin);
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

  test("a pick that ends with nothing counts down and says so until the driver acts again", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await openSettings(context, suite.bridge.origin);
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
    assert.ok(Date.now() - started >= 9500);
    assert.equal(await page.isEnabled("#ptt-pick"), true);
    // The rounds and the refresh 2.5 s later leave the words standing.
    const said = await page.evaluate(() => statusRounds);
    await realDelay(3500);
    await until(page, (n) => statusRounds > n + 4, said);
    assert.equal(await text(page, "ptt-button"), "Nothing pressed. Try again.");
    const names = await page.evaluate(() => window.__names);
    const counts = names.filter((n) => n.text.startsWith("Press")).map((n) => n.text);
    assert.deepEqual(counts, [10, 9, 8, 7, 6, 5, 4, 3, 2, 1].map((n) => `Press the key or button you want… ${n}`));
    assert.equal(names.at(-1).text, "Nothing pressed. Try again.");
    mkdirSync(shotsDir, { recursive: true });
    await page.locator("#ptt-button-row").scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(shotsDir, "settings-ptt-nothing-en.png") });
    // In the other language they read in it, and still stand.
    await suite.bridge.invoke("set_ui_language", { language: "pt-BR" });
    try {
      await until(page, () => uiLang === "pt-BR");
      await rounds(page);
      assert.equal(await text(page, "ptt-button"), "Nada foi apertado. Tente de novo.");
      await page.locator("#ptt-button-row").scrollIntoViewIfNeeded();
      await page.screenshot({ path: path.join(shotsDir, "settings-ptt-nothing-pt-BR.png") });
    } finally {
      await suite.bridge.invoke("set_ui_language", { language: "en" });
    }
    await until(page, () => uiLang === "en");
    // Switching push-to-talk is acting on it: the stored button shows again.
    await page.click("#ptt-on");
    await until(page, () => app.ptt.enabled === false);
    await rounds(page);
    assert.equal(await text(page, "ptt-button"), "Wheel Base · button 4");
    await page.click("#ptt-on");
    await until(page, () => app.ptt.enabled === true && !document.getElementById("ptt-pick").disabled);
    await context.close();
  });

  test("a pick failing on a device says the microphone can't be used; a pressed button shows its label", LIMIT, async () => {
    let pick = deferred();
    const { context } = await proxyContext(suite.chrome.browser, suite.bridge, { pick_ptt_button: () => pick.promise });
    const page = await openSettings(context, suite.bridge.origin);
    await until(page, () => !document.getElementById("ptt-pick").disabled);
    await page.click("#ptt-pick");
    await until(page, () => picking);
    // Rounds meanwhile leave the countdown alone.
    await rounds(page, 2);
    assert.match(await text(page, "ptt-button"), /^Press the key or button you want… ([1-9]|10)$/);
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
    test(`the test asks twelve levels one after the other: ${c.name}`, LIMIT, async () => {
      let n = 0;
      let open = 0;
      let overlapped = false;
      const { context, count } = await proxyContext(suite.chrome.browser, suite.bridge, {
        async mic_level() {
          open++;
          if (open > 1) overlapped = true;
          await realDelay(20);
          open--;
          return c.levels[n++ % c.levels.length];
        },
      });
      const page = await openSettings(context, suite.bridge.origin);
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

  test("a chosen microphone is stored by its name, the system default as null, and the select follows the status", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await openSettings(context, suite.bridge.origin);
    await until(page, () => document.getElementById("mic").options.length > 1);
    const name = await page.evaluate(() => document.getElementById("mic").options[1].value);
    await page.selectOption("#mic", name);
    await until(page, () => app.ptt.microphone !== null);
    assert.equal((await suite.bridge.invoke("status")).ptt.microphone, name);
    await page.evaluate(() => document.activeElement.blur());
    await page.evaluate(() => {
      document.getElementById("mic").value = "";
    });
    await rounds(page);
    assert.equal(await page.inputValue("#mic"), name, "the select shows the stored microphone");
    await page.selectOption("#mic", "");
    await until(page, () => app.ptt.microphone === null);
    assert.deepEqual(callsOf("set_microphone").map((c) => c.args), [{ name }, { name: null }]);
    await context.close();
  });

  test("a failing microphone list leaves the system default alone and says no microphone was found", LIMIT, async () => {
    const { context } = await proxyContext(suite.chrome.browser, suite.bridge, {
      microphones: () => {
        throw new Error("ALSA: cannot enumerate");
      },
    });
    const page = await openSettings(context, suite.bridge.origin);
    await until(page, () => micsLoaded);
    assert.deepEqual(await page.evaluate(() => [...document.getElementById("mic").options].map((o) => [o.value, o.text])),
      [["", "System default"]]);
    assert.equal(await text(page, "mic-note"), "No microphone found.");
    await context.close();
  });

  test("with no microphone here the test says so and the bar goes back to nothing", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await openSettings(context, suite.bridge.origin);
    await page.click("#mic-test");
    await until(page, () => !document.getElementById("mic-test").disabled);
    assert.equal(await text(page, "mic-note"), "No microphone found. Plug one in or pick another.");
    assert.equal(await page.evaluate(() => document.getElementById("mic-meter").style.width), "0%");
    await context.close();
  });

  test("the failure words follow the error's text", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await openSettings(context, suite.bridge.origin);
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
