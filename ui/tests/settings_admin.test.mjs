// The administrators' cards on the Raw data page against the real bridge,
// with the loopback stand-in as the own server: the own-server card's state
// line and its save, the compatibility switches' redraw guard and the resend.
import { beforeEach, describe, test } from "node:test";
import assert from "node:assert/strict";
import { bridgeContext } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { proxyContext, rounds } from "./settings_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { deferred, text, until, waitFor } from "./page_support.mjs";

const ADMIN = { email: "ana@example.com", role: "admin", verified: true, credits: 40, features: [] };

const callsOf = (name) => suite.bridge.calls().filter((c) => c.name === name);

async function rawDataPage(context) {
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (err) => page.problems.push(err.message));
  await page.goto(suite.bridge.origin + "/index.html");
  await until(page, () => statusRounds >= 2 && (!app.signed_in || isAdmin()));
  await page.evaluate(() => showPage("recordings"));
  return page;
}

const suite = pageSuite({
  standIn(server) {
    server.on("GET", "/v1/me", { json: ADMIN });
  },
});

describe("own AI engineer server", () => {
  test("the address is filled once, a refused address keeps its words, and an empty save goes back to the service", LIMIT, async () => {
    await suite.bridge.useDevServer(suite.server.url, "tok-1");
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await rawDataPage(context);
    await page.evaluate(() => {
      window.__states = [];
      // Every text the line was given, also two given in one task, whose
      // changes reach the observer in one call.
      new MutationObserver((records) => {
        for (const r of records) {
          if (r.type === "childList") for (const n of r.addedNodes) window.__states.push(n.textContent);
          else window.__states.push(r.target.data);
        }
      }).observe(document.getElementById("srv-state"), { childList: true, characterData: true, subtree: true });
    });
    assert.equal(await page.inputValue("#srv-url"), suite.server.url);
    assert.equal(await text(page, "srv-state"), "Saved. Checked when the engineer next needs it.");
    // Later rounds never touch what is typed.
    await page.fill("#srv-url", "http://example.com");
    await rounds(page, 2);
    assert.equal(await page.inputValue("#srv-url"), "http://example.com");

    await page.click("#srv-save");
    const refusal = "Couldn't save: a dev server address must begin with https:// (or http:// on this PC)";
    await until(page, () => !document.getElementById("srv-save").disabled && statusRounds > 0);
    await rounds(page, 2);
    assert.equal(await text(page, "srv-state"), refusal);
    assert.equal((await suite.bridge.invoke("status")).backend_url, suite.server.url, "nothing changed");
    await page.type("#srv-url", "/");
    assert.equal(await text(page, "srv-state"), "Saved. Checked when the engineer next needs it.");

    await page.fill("#srv-url", "");
    await page.fill("#srv-token", "");
    await page.click("#srv-save");
    await until(page, () => document.getElementById("srv-state").textContent === "Using the Wendivalo server.");
    const states = await page.evaluate(() => window.__states);
    assert.equal(states.at(-2), "Saved.");
    const status = await suite.bridge.invoke("status");
    assert.equal(status.dev_server, false);
    assert.deepEqual(callsOf("set_backend").slice(-2).map((c) => [c.args.url, c.outcome]),
      [["http://example.com", "err"], ["", "ok"]]);
    assert.equal(await page.inputValue("#srv-url"), "", "the field keeps what was typed");
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test("the state line follows the engineer's connection", LIMIT, async () => {
    const cases = [
      [{ dev_server: false }, "Using the Wendivalo server."],
      [{ dev_server: true, signed_in: false }, "No token: backup rules only."],
      [{ dev_server: true, signed_in: true, brain: "ok" }, "Connected: the AI engineer is answering."],
      [{ dev_server: true, signed_in: true, brain: "off" }, "Saved. Checked when the engineer next needs it."],
      [{ dev_server: true, signed_in: true, brain: "backend 502: Bad Gateway" }, "Can't reach the AI: backend 502: Bad Gateway"],
    ];
    let now = cases[0][0];
    const { context } = await proxyContext(suite.chrome.browser, suite.bridge, {
      patchStatus(reply) {
        reply.dev_server = now.dev_server;
        if ("signed_in" in now) reply.signed_in = now.signed_in;
        if ("brain" in now) reply.lmu.brain = now.brain;
        return reply;
      },
    });
    const page = await rawDataPage(context);
    for (const [fields, words] of cases) {
      now = fields;
      await rounds(page, 2);
      assert.equal(await text(page, "srv-state"), words, JSON.stringify(fields));
    }
    await context.close();
  });
});

// Every test starts signed in as an administrator on the stand-in (the own-server test ends on the service's
// server).
beforeEach(async () => {
  const status = await suite.bridge.invoke("status");
  if (!status.dev_server) await suite.bridge.useDevServer(suite.server.url, "tok-1");
}, LIMIT);

describe("LMU compatibility", () => {
  test("a save leaves both boxes alone while it runs; a failure reaches the error report and the stored values come back", LIMIT, async () => {
    let save = deferred();
    const { context } = await proxyContext(suite.chrome.browser, suite.bridge, { set_lmu_compat: () => save.promise });
    const page = await rawDataPage(context);
    assert.deepEqual([await page.isChecked("#compat-sync"), await page.isChecked("#compat-api")], [false, true]);
    await page.click("#compat-sync");
    await rounds(page, 2);
    assert.deepEqual([await page.isChecked("#compat-sync"), await page.isDisabled("#compat-sync"),
      await page.isDisabled("#compat-api")], [true, true, true]);
    save.reject(new Error("cannot write settings.json: disk full"));
    await until(page, () => !document.getElementById("compat-sync").disabled);
    assert.equal(await text(page, "ui-error-text"), "Couldn't save that setting. Try again; if it keeps happening, restart Wendivalo.");
    await waitFor(() => suite.bridge.calls().some((c) => c.name === "ui_log" && c.args.message === "cannot write settings.json: disk full"),
      "the native text logged");
    await page.evaluate(() => document.activeElement.blur());
    await rounds(page);
    assert.equal(await page.isChecked("#compat-sync"), false, "the stored value shows again");
    await context.close();
  });

  test("both boxes go to the native side together", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await rawDataPage(context);
    await page.click("#compat-api");
    await until(page, () => app.lmu_extra_api === false);
    await page.click("#compat-sync");
    await until(page, () => app.lmu_sync === true);
    assert.deepEqual(callsOf("set_lmu_compat").map((c) => c.args),
      [{ sync: false, extraApi: false }, { sync: true, extraApi: false }]);
    await suite.bridge.invoke("set_lmu_compat", { sync: false, extraApi: true });
    await page.evaluate(() => document.activeElement.blur());
    await rounds(page, 2);
    assert.deepEqual([await page.isChecked("#compat-sync"), await page.isChecked("#compat-api")], [false, true]);
    await context.close();
  });
});

describe("iRacing spotter", () => {
  test("its switch is left alone while its save runs and shows the stored value after", LIMIT, async () => {
    let save = deferred();
    const { context } = await proxyContext(suite.chrome.browser, suite.bridge, {
      set_iracing_side_calls: (args) => save.promise.then(() => suite.bridge.invoke("set_iracing_side_calls", args)),
      patchStatus(reply) {
        // Just after a collector restart the list can still be empty.
        reply.lmu.games = [...reply.lmu.games.filter((g) => g.id !== "iracing"),
          { id: "iracing", name: "iRacing", supported: true, installed: true, running: false }];
        reply.features = { version: "t", flags: { ...((reply.features && reply.features.flags) || {}), "ir.iracing": true } };
        return reply;
      },
    });
    const page = await context.newPage();
    await page.goto(suite.bridge.origin + "/index.html");
    await until(page, () => statusRounds >= 2);
    await page.click('.nav-item[data-page="settings"]');
    await page.click('#page-settings .tab[data-tab="app"]');
    await until(page, () => !document.getElementById("ir-card").hidden);
    await page.click("#set-ir-spotter");
    await rounds(page, 2);
    assert.deepEqual([await page.getAttribute("#set-ir-spotter", "aria-checked"), await page.isDisabled("#set-ir-spotter")],
      ["true", true]);
    save.resolve();
    await until(page, () => app.iracing_side_calls === true && !document.getElementById("set-ir-spotter").disabled);
    await page.evaluate(() => document.activeElement.blur());
    await suite.bridge.invoke("set_iracing_side_calls", { on: false });
    await until(page, () => document.getElementById("set-ir-spotter").getAttribute("aria-checked") === "false");
    await context.close();
  });
});

describe("send everything again", () => {
  test("the counts of the reply show in the state line", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await rawDataPage(context);
    await page.click("#resend-all");
    await until(page, () => document.getElementById("resend-state").textContent !== "");
    assert.match(await text(page, "resend-state"),
      /^Sending \d+ recordings and \d+ race pages again: starts within a minute\.$/);
    assert.equal(await page.isEnabled("#resend-all"), true);
    await context.close();
  });
});
