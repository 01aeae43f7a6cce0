// The radio amount and driver profile cards against the real bridge, with the
// loopback stand-in as the server: what each click sends to /v1/me/radio and
// /v1/me/profile, the card while a save runs, the locked plan, and the notes.
import { beforeEach, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { bridgeContext, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { deferred, realDelay, until, waitFor } from "./page_support.mjs";

let me;
let notes;
// When set, the radio save waits for it (a promise of the reply to send).
let radioHold = null;

const suite = pageSuite({
  standIn(server) {
    server.on("GET", "/v1/me", () => ({ json: me }));
    server.on("POST", "/v1/me/radio", async (request) => {
      if (radioHold) return radioHold;
      return { json: { ...me.radio, levels: request.json.levels, by: "driver" } };
    });
    server.on("GET", "/v1/me/profile", () => ({ json: { entries: notes } }));
    for (const id of ["7", "n-8"]) {
      server.on("PUT", "/v1/me/profile/" + id, { json: {} });
      server.on("DELETE", "/v1/me/profile/" + id, { json: {} });
    }
    server.on("DELETE", "/v1/me/profile", { json: {} });
  },
  devServer: "tok-1",
});

const EXPIRES = "2027-02-03T12:00:00Z";

function account(radio) {
  return { email: "ana@example.com", role: "driver", verified: true, credits: 12, features: [], radio };
}

beforeEach(() => {
  me = account({ levels: { overall: "normal", topics: { tyres: "more" } }, default: "normal", locked: false, by: "driver" });
  notes = [
    { id: 7, text: "You brake late into turn 1", track: null, times: 1, used: false, expires_at: EXPIRES },
    { id: "n-8", text: "Prefers gaps in tenths", track: "Spa", times: 3, used: true, expires_at: EXPIRES },
  ];
  radioHold = null;
}, LIMIT);

const sent = () => suite.server.to("/v1/me/radio").map((r) => r.json.levels);

// The account fetched again, then both cards loaded, as the account loader does.
async function reloadAccount(page) {
  await page.evaluate(async () => {
    accountInfo = await invoke("account");
    await Promise.all([loadAmount(), loadProfile()]);
  });
}

async function radioTab(lang = "en") {
  await suite.bridge.invoke("set_ui_language", { language: lang });
  const context = await bridgeContext(suite.chrome.browser, suite.bridge);
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (err) => page.problems.push(err.message));
  await page.goto(suite.bridge.origin + "/index.html");
  await until(page, () => statusRounds >= 1 && uiLang === document.documentElement.lang);
  await reloadAccount(page);
  await page.click('.nav-item[data-page="settings"]');
  await until(page, () => !document.getElementById("amount-card").hidden);
  return { page, context };
}

// The level chosen in a row ("overall" or a topic), and whether the row follows the overall level.
const rowState = (page, row) => page.evaluate((r) => {
  const group = r === "overall" ? document.querySelector("#amount-overall .seg")
    : document.querySelector(`#amount-topics [data-amount-row="${r}"]`);
  const on = group.querySelector('[aria-checked="true"]');
  return { level: on.dataset.level, follows: group.classList.contains("follows") };
}, row);

// Forced: a locked button is marked disabled for assistive technology, and the click must still do nothing.
const clickLevel = (page, row, level) => page.click(row === "overall"
  ? `#amount-overall [data-level="${level}"]` : `#amount-topics [data-amount-row="${row}"] [data-level="${level}"]`,
{ force: true });

describe("radio amount", () => {
  test("an overall level takes the topics at it along: more drops tyres' more, normal again leaves tyres following", LIMIT, async () => {
    const { page, context } = await radioTab();
    const before = sent().length;
    assert.equal(await page.evaluate(() => document.getElementById("amount-more").open), true, "a topic of its own opens the section");
    assert.deepEqual(await rowState(page, "tyres"), { level: "more", follows: false });
    await clickLevel(page, "overall", "more");
    await until(page, () => amountSaving === null && amount.levels.overall === "more");
    await clickLevel(page, "overall", "normal");
    await until(page, () => amountSaving === null && amount.levels.overall === "normal");
    assert.deepEqual(sent().slice(before), [{ overall: "more", topics: {} }, { overall: "normal", topics: {} }]);
    assert.deepEqual(await rowState(page, "tyres"), { level: "normal", follows: true });
    assert.equal(await page.textContent("#amount-changed"), "");
    assert.equal(await page.evaluate(() => accountInfo.radio.levels.overall), "normal");
    await context.close();
  });

  test("a topic set to the overall level loses its own; the reset shows only from two topics of their own", LIMIT, async () => {
    me.radio.levels = { overall: "less", topics: { tyres: "more" } };
    const { page, context } = await radioTab();
    const before = sent().length;
    assert.equal(await page.isVisible("#amount-reset"), false, "one topic of its own: no reset");
    await clickLevel(page, "pace", "only_important");
    await until(page, () => amountSaving === null && Object.keys(amount.levels.topics).length === 2);
    assert.equal(await page.isVisible("#amount-reset"), true);
    assert.equal(await page.textContent("#amount-more summary"), "Customize by topic · 2 changed");
    await clickLevel(page, "tyres", "less");
    await until(page, () => amountSaving === null && Object.keys(amount.levels.topics).length === 1);
    assert.equal(await page.isVisible("#amount-reset"), false);
    await clickLevel(page, "near_cars", "more");
    await until(page, () => amountSaving === null && Object.keys(amount.levels.topics).length === 2);
    await page.click("#amount-reset");
    await until(page, () => amountSaving === null && Object.keys(amount.levels.topics).length === 0);
    assert.deepEqual(sent().slice(before), [
      { overall: "less", topics: { tyres: "more", pace: "only_important" } },
      { overall: "less", topics: { pace: "only_important" } },
      { overall: "less", topics: { pace: "only_important", near_cars: "more" } },
      { overall: "less", topics: {} },
    ]);
    await context.close();
  });

  test("a topic's own level goes with \"Use the overall level\"", LIMIT, async () => {
    const { page, context } = await radioTab();
    const before = sent().length;
    await page.click('#amount-topics .amount-use');
    await until(page, () => amountSaving === null && Object.keys(amount.levels.topics).length === 0);
    assert.deepEqual(sent().slice(before), [{ overall: "normal", topics: {} }]);
    await context.close();
  });

  test("a locked plan shows its level with the default marked, does nothing on a click and hides the topics", LIMIT, async () => {
    me.radio = { levels: { overall: "more", topics: {} }, default: "less", locked: true, by: "plan" };
    const { page, context } = await radioTab();
    const before = sent().length;
    const buttons = await page.evaluate(() => [...document.querySelectorAll("#amount-overall button")].map((b) =>
      [b.textContent, b.getAttribute("aria-checked"), b.getAttribute("aria-disabled"), b.disabled, b.tabIndex]));
    assert.deepEqual(buttons, [
      ["Only important", "false", "true", false, -1],
      ["Less •", "false", "true", false, -1],
      ["Normal", "false", "true", false, -1],
      ["More", "true", "true", false, 0],
    ]);
    await clickLevel(page, "overall", "normal");
    await page.focus('#amount-overall [data-level="less"]');
    await page.keyboard.press("Enter");
    await realDelay(300);
    assert.equal(sent().length, before, "nothing is sent");
    assert.equal(await page.textContent("#amount-locked"), "Your plan keeps the radio at Less.");
    assert.equal(await page.isVisible("#amount-more"), false);
    await page.hover('#amount-overall [data-level="less"]');
    assert.equal(await page.textContent("#tooltip"), "Your plan sets this level, so it can't be changed here.");
    await context.close();
  });

  test("the card is three Tab stops on the way to the radio language; the arrows move inside, Enter picks", LIMIT, async () => {
    const { page, context } = await radioTab();
    await until(page, () => document.getElementById("amount-more").open);
    // What has the focus: a cell of the card by its data-cell, else the element's id or tag.
    const focused = () => page.evaluate(() => {
      const node = document.activeElement;
      return node.dataset.cell || node.id || node.tagName.toLowerCase();
    });
    await page.focus("#tab-audio");
    const stops = [];
    for (let i = 0; i < 60 && (stops.length === 0 || stops.at(-1) !== "set-lang"); i++) {
      await page.keyboard.press("Tab");
      stops.push(await focused());
    }
    assert.deepEqual(stops, ["overall/normal", "summary", "near_cars/normal", "set-lang"]);
    const before = sent().length;
    // Inside the topics: along a row, then down the same column (a row without
    // "Use the overall level" goes to its first level from there).
    const moves = [
      ["Shift+Tab", "near_cars/normal"],
      ["ArrowRight", "near_cars/more"],
      ["ArrowRight", "near_cars/more"],
      ["ArrowDown", "tyres/more"],
      ["Home", "tyres/name"],
      ["ArrowRight", "tyres/use"],
      ["ArrowDown", "corners/only_important"],
      ["ArrowUp", "tyres/only_important"],
      ["ArrowUp", "near_cars/only_important"],
      ["End", "near_cars/more"],
    ];
    for (const [key, want] of moves) {
      await page.keyboard.press(key);
      assert.equal(await focused(), want, key);
    }
    assert.equal(sent().length, before, "moving saves nothing");
    // The stop keeps the cell it was left on.
    await page.keyboard.press("Tab");
    await page.keyboard.press("Shift+Tab");
    assert.equal(await focused(), "near_cars/more");
    await page.keyboard.press("Enter");
    await waitFor(() => sent().length > before, "the pick sent");
    assert.deepEqual(sent().at(-1), { overall: "normal", topics: { near_cars: "more", tyres: "more" } });
    await until(page, () => amountSaving === null);
    assert.equal(await focused(), "near_cars/more", "the redraw keeps the focus");
    const indexes = await page.evaluate(() => [...document.querySelectorAll("#amount-topics [data-cell]")]
      .filter((cell) => cell.tabIndex === 0).map((cell) => cell.dataset.cell));
    assert.deepEqual(indexes, ["near_cars/more"], "one stop in the grid");
    mkdirSync(shotsDir, { recursive: true });
    await page.screenshot({ path: path.join(shotsDir, "settings-amount-keyboard-en.png") });
    // The overall row: the arrows move along it, up and down too, and save nothing.
    const picked = sent().length;
    await page.focus('#amount-overall [data-level="normal"]');
    for (const [key, want] of [["ArrowRight", "overall/more"], ["ArrowUp", "overall/normal"], ["ArrowDown", "overall/more"],
      ["Home", "overall/only_important"]]) {
      await page.keyboard.press(key);
      assert.equal(await focused(), want, key);
    }
    assert.equal(sent().length, picked);
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test("while a save runs the card shows its levels, looks busy and takes no click; a failure puts the old levels back", LIMIT, async () => {
    let reply = deferred();
    radioHold = reply.promise;
    const { page, context } = await radioTab();
    const before = sent().length;
    await clickLevel(page, "overall", "more");
    await until(page, () => amountSaving !== null);
    assert.deepEqual(await rowState(page, "overall"), { level: "more", follows: false });
    assert.equal(await page.evaluate(() => document.getElementById("amount-card").classList.contains("busy")), true);
    await clickLevel(page, "overall", "less");
    await clickLevel(page, "corners", "more");
    // A load meanwhile leaves the section as the driver has it.
    await page.evaluate(() => {
      document.getElementById("amount-more").open = false;
    });
    await reloadAccount(page);
    assert.equal(await page.evaluate(() => document.getElementById("amount-more").open), false);
    for (let i = 0; i < 50 && sent().length === before; i++) await realDelay(20);
    reply.resolve({ json: { ...me.radio, levels: { overall: "more", topics: {} } } });
    await until(page, () => amountSaving === null);
    assert.deepEqual(sent().slice(before), [{ overall: "more", topics: {} }], "one save, the clicks meanwhile did nothing");
    assert.equal(await page.isVisible("#amount-saved"), true);
    assert.equal(await page.evaluate(() => accountInfo.radio.levels.overall), "more");
    await until(page, () => document.getElementById("amount-saved").hidden, null, 3000);

    reply = deferred();
    radioHold = reply.promise;
    await clickLevel(page, "overall", "less");
    await until(page, () => amountSaving !== null);
    reply.resolve({ status: 422, json: { detail: "That level is not in your plan" } });
    await until(page, () => amountSaving === null);
    assert.deepEqual(await rowState(page, "overall"), { level: "more", follows: false });
    assert.equal(await page.isVisible("#amount-saved"), false);
    const toast = await page.textContent("#notices .toast.bad .toast-title");
    assert.match(toast, /^Couldn't save it: .*That level is not in your plan/);
    await context.close();
  });

  test("each load opens the topics section when a topic has its own level and closes it when none has", LIMIT, async () => {
    const { page, context } = await radioTab();
    await page.evaluate(() => {
      document.getElementById("amount-more").open = false;
    });
    await reloadAccount(page);
    assert.equal(await page.evaluate(() => document.getElementById("amount-more").open), true);
    me.radio.levels = { overall: "normal", topics: {} };
    await reloadAccount(page);
    assert.equal(await page.evaluate(() => document.getElementById("amount-more").open), false);
    assert.deepEqual(page.problems, []);
    await context.close();
  });
});

describe("the account loader", () => {
  test("signed in, both cards come with the account and the plan line names the level; signed out, both go", LIMIT, async () => {
    me.radio.levels = { overall: "more", topics: {} };
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await context.newPage();
    await page.goto(suite.bridge.origin + "/index.html");
    await until(page, () => !document.getElementById("amount-card").hidden && !document.getElementById("profile-card").hidden);
    const radioChip = () => page.evaluate(() => document.querySelector("#plan-line .chip:last-child").textContent);
    assert.equal(await radioChip(), "Radio: More");
    // The Engineer page's Radio settings button opens the Radio tab at the card.
    await page.evaluate(() => settingsTab("app"));
    await page.click("#radio-cfg-btn");
    assert.equal(await page.getAttribute('#page-settings .tab[data-tab="audio"]', "aria-selected"), "true");
    await clickLevel(page, "overall", "less");
    await until(page, () => amountSaving === null && amount.levels.overall === "less");
    assert.equal(await radioChip(), "Radio: Less", "a save redraws the plan line");
    // Back on the service's server with no token: signed out.
    await suite.bridge.invoke("set_backend", { url: "", token: "" });
    await until(page, () => document.getElementById("amount-card").hidden && document.getElementById("profile-card").hidden);
    assert.deepEqual(await page.evaluate(() => [amount, profile]), [null, null]);
    await suite.bridge.useDevServer(suite.server.url, "tok-1");
    await context.close();
  });
});

describe("driver profile", () => {
  test("each note's line leaves out what it lacks, in both languages", LIMIT, async () => {
    for (const [lang, first, second] of [
      ["en", "seen once · used once it repeats · expires Feb 3", "Spa · seen 3 times · your engineer uses it · expires Feb 3"],
      ["pt-BR", "vista uma vez · usada quando se repetir · expira em 3 de fev.",
        "Spa · vista 3 vezes · o seu engenheiro usa · expira em 3 de fev."],
    ]) {
      const { page, context } = await radioTab(lang);
      await page.click('#page-settings .tab[data-tab="account"]');
      const lines = await page.evaluate(() => [...document.querySelectorAll("#profile-list .profile-meta")].map((n) => n.textContent));
      assert.deepEqual(lines, [first, second], lang);
      assert.equal(await page.isVisible("#profile-foot"), true);
      await context.close();
    }
    await suite.bridge.invoke("set_ui_language", { language: "en" });
  });

  test("a correction to the same text or to blanks sends nothing; a new text goes with the note's own id", LIMIT, async () => {
    const { page, context } = await radioTab();
    await page.click('#page-settings .tab[data-tab="account"]');
    const puts = () => suite.server.requests.filter((r) => r.method === "PUT").map((r) => [r.path, r.json]);
    const before = puts().length;
    const row = (i) => `#profile-list .profile-row:nth-child(${i})`;
    for (const typed of ["You brake late into turn 1", "   ", "  You brake late into turn 1  "]) {
      await page.click(`${row(1)} button:has-text("Correct")`);
      assert.equal(await page.evaluate(() => document.activeElement.classList.contains("profile-input")), true);
      await page.fill(".profile-input", typed);
      await page.keyboard.press("Enter");
      await until(page, () => !document.querySelector(".profile-input"));
    }
    assert.equal(puts().length, before, "nothing sent");
    // A reload meanwhile keeps what is being typed.
    await page.click(`${row(2)} button:has-text("Correct")`);
    await page.fill(".profile-input", "  Prefers gaps in seconds ");
    await reloadAccount(page);
    assert.equal(await page.inputValue(".profile-input"), "  Prefers gaps in seconds ");
    await page.click('#profile-list button:has-text("Save")');
    await until(page, () => !document.querySelector(".profile-input"));
    await page.click(`${row(1)} button:has-text("Correct")`);
    await page.fill(".profile-input", "Brakes late");
    await page.keyboard.press("Escape");
    await until(page, () => !document.querySelector(".profile-input"));
    assert.deepEqual(puts().slice(before), [["/v1/me/profile/n-8", { text: "Prefers gaps in seconds" }]]);
    await context.close();
  });

  test("Delete removes one note at once; Delete all needs a second click within 4 s", LIMIT, async () => {
    const { page, context } = await radioTab();
    await page.click('#page-settings .tab[data-tab="account"]');
    const deletes = () => suite.server.requests.filter((r) => r.method === "DELETE").map((r) => r.path);
    const before = deletes().length;
    const profileReads = suite.server.to("/v1/me/profile").length;
    await page.click('#profile-list .profile-row:nth-child(1) button:has-text("Delete")');
    await until(page, () => true);
    for (let i = 0; i < 100 && suite.server.to("/v1/me/profile").length === profileReads; i++) await realDelay(20);
    assert.deepEqual(deletes().slice(before), ["/v1/me/profile/7"]);
    assert.ok(suite.server.to("/v1/me/profile").length > profileReads, "the list is read again");

    await page.click("#profile-clear");
    assert.equal(await page.textContent("#profile-clear"), "Click again to delete all");
    await realDelay(5000);
    assert.equal(await page.textContent("#profile-clear"), "Delete all");
    await page.click("#profile-clear");
    assert.equal(await page.textContent("#profile-clear"), "Click again to delete all");
    assert.deepEqual(deletes().slice(before), ["/v1/me/profile/7"], "two clicks 5 s apart delete nothing");
    await realDelay(1500);
    await page.click("#profile-clear");
    for (let i = 0; i < 100 && deletes().length === before + 1; i++) await realDelay(20);
    assert.deepEqual(deletes().slice(before), ["/v1/me/profile/7", "/v1/me/profile"]);
    assert.equal(await page.textContent("#profile-clear"), "Delete all");
    await context.close();
  });

  test("a new interface language reads the notes again in it and redraws the amount card", LIMIT, async () => {
    const { page, context } = await radioTab();
    const asked = () => suite.server.to("/v1/me/profile").map((r) => r.target);
    const before = asked().length;
    await suite.bridge.invoke("set_ui_language", { language: "pt-BR" });
    await until(page, () => uiLang === "pt-BR");
    for (let i = 0; i < 100 && asked().length === before; i++) await realDelay(20);
    assert.deepEqual(asked().slice(before), ["/v1/me/profile?lang=pt-BR"]);
    assert.equal(await page.textContent('#amount-overall [data-level="only_important"]'), "Só o importante");
    assert.equal(await page.textContent("#amount-hint"), "A quantidade de fala de costume do engenheiro.");
    await suite.bridge.invoke("set_ui_language", { language: "en" });
    await context.close();
  });

  test("no notes: the empty line and no Delete all", LIMIT, async () => {
    notes = [];
    const { page, context } = await radioTab();
    await page.click('#page-settings .tab[data-tab="account"]');
    assert.equal(await page.textContent("#profile-list"), "Nothing yet: it fills in as you race.");
    assert.equal(await page.isVisible("#profile-foot"), false);
    await context.close();
  });
});
