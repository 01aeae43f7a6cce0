// The Races page on the real native side: the sample F1 race replayed by the
// real collector into a temp Documents folder and its session folder put in the
// page's bridge's Documents folder, the loopback stand-in as the
// dev server holding copies of it (one 5 s apart, one 6 s apart) and a race
// from another PC; the list, the detail with real laps, samples and engineer
// lines, and a delete here and on the server; both languages, screenshots.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { bridgeContext, sampleRace, savedSettings, shotsDir, startBridge } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { listRows } from "./races_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { realDelay, until } from "./page_support.mjs";

let copies;
let saved;
let sessions;

const suite = pageSuite({
  standIn: true,
  bridge: false,
  shots: true,
  async setup() {
    copies = mkdtempSync(path.join(tmpdir(), "wendivalo-race-copies-"));
    suite.server.on("GET", "/v1/me", { json: { email: "admin@example.com", role: "admin", verified: true } });
    suite.server.on("GET", "/v1/sessions", () => ({ json: serverList }));
    // The history sync's sends, the server's copies and the deletes.
    suite.server.otherwise = (request) => {
      const m = /^\/v1\/(me\/)?sessions\/([^/]+)(\/samples)?$/.exec(request.path);
      if (!m) return { status: 404, body: "" };
      const id = decodeURIComponent(m[2]);
      if (request.method === "PUT") return { json: {} };
      if (request.method === "DELETE" && m[1]) {
        deleted.push(id);
        const at = serverList.findIndex((r) => r.id === id);
        if (at >= 0) serverList.splice(at, 1);
        return { json: {} };
      }
      const file = serverFiles.get(id);
      if (request.method === "GET" && file) return { json: m[3] ? file.samples : file.record };
      return { status: 404, json: { detail: "No such session" } };
    };
    // The real collector replays the sample race and saves it; a bridge of its
    // own, so that nothing of the replay (a collector restarted on a slow
    // machine replays it again) reaches the bridge the pages talk to.
    const producer = await startBridge({
      replay: sampleRace + "@100",
      prepare: savedSettings({ last_version: "0.13.8", engineer_on: true }),
    });
    // Done when the replay ended, its race is finished and its samples hold every lap's rows.
    try {
      const ended = async () => ((await producer.invoke("status")).lmu.recent_events || []).some((e) => e.event === "replay_finished");
      for (let i = 0; i < 300 && !saved; i++) {
        const over = await ended();
        const list = await producer.invoke("list_sessions");
        const laps = list.length === 1 && list[0].status === "finished" ? list[0].attempts[0].laps : null;
        const rows = laps ? (await producer.invoke("session_samples", { id: list[0].id }))[0] : [];
        if (over && laps && laps.length && rows.length > laps[laps.length - 1].last_sample) saved = list[0];
        else await realDelay(100);
      }
      assert.ok(saved, "the replay saved its race");
      cpSync(path.join(producer.home, "docs", "Wendivalo", "sessions", saved.id), path.join(copies, "saved", saved.id),
        { recursive: true });
    } finally {
      await producer.stop();
    }
    const folder = path.join(copies, "saved", saved.id);
    assert.ok(existsSync(path.join(folder, "samples.json")));
    suite.bridge = await startBridge({
      prepare(home) {
        sessions = path.join(home, "docs", "Wendivalo", "sessions");
        cpSync(folder, path.join(sessions, saved.id), { recursive: true });
      },
    });
    const start = Math.floor(saved.started_unix);
    const five = copyOf(folder, `${start + 5}-race1`, 5);
    const six = copyOf(folder, `${start + 6}-race1`, 6);
    const other = copyOf(folder, `${start - 86400}-race1`, -86400);
    other.record.track = "Jeddah";
    other.record.attempts[0].events = [];
    for (const copy of [five, six, other]) {
      serverFiles.set(copy.record.id, copy);
      serverList.push({ ...copy.record, started_at: iso(copy.record.started_unix) });
    }
    // The server's copy of this PC's race: the server filed its track under a fuller name.
    serverList.push({ ...saved, track: "Circuit de Monaco", model: "", vehicle: null, started_at: iso(saved.started_unix) });
    // Heard five minutes before each ask, however late the page draws it.
    suite.server.on("GET", "/v1/sessions/status", () => ({ json: {
      [saved.id]: { charts: true, recording: { mb: 1234 },
        uploads: [{ device: "RIG-2", name: `${start}-lmu`, state: "uploading", sent: 120e6, total: 950e6, error: "",
          updated_at: Date.now() / 1000 - 300 }],
        reviews: [{ race: saved.id, driver: "admin@example.com", state: "reviewed", accuracy: 87, voice: null }] },
    } }));
    await suite.bridge.useDevServer(suite.server.url);
  },
  teardown() {
    if (copies) rmSync(copies, { recursive: true, force: true });
  },
});
const serverList = [];
const serverFiles = new Map();
const deleted = [];

function iso(unix) {
  return new Date(unix * 1000).toISOString();
}

// A copy of the saved session's folder under another id, its start moved.
function copyOf(folder, id, shift) {
  const dest = path.join(copies, id);
  cpSync(folder, dest, { recursive: true });
  const record = JSON.parse(readFileSync(path.join(dest, "session.json"), "utf8"));
  record.id = id;
  record.started_unix += shift;
  writeFileSync(path.join(dest, "session.json"), JSON.stringify(record));
  return { record, samples: JSON.parse(readFileSync(path.join(dest, "samples.json"), "utf8")) };
}

async function racesOn(lang) {
  await suite.bridge.invoke("set_ui_language", { language: lang });
  const context = await bridgeContext(suite.chrome.browser, suite.bridge);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(suite.bridge.origin + "/index.html");
  await until(page, (l) => languageSet === true && uiLang === l, lang);
  // The account as the status loop fetched it, then the steps the server keeps
  // (the page's own first look comes 3 s after its start).
  await until(page, () => isAdmin());
  await page.evaluate(() => refreshPipeline());
  await page.click('.nav-item[data-page="races"]');
  await until(page, () => document.querySelectorAll(".race-row").length >= 3);
  return { page, context, errors };
}

const texts = {
  en: { saved: "Saved online", title: "Race · Circuit de Monaco", finished: "Finished", page: "On the server",
    review: "Reviewed", chip: "Uploading 12%", scores: "Accuracy 87 · Voice —", laps: "Lap 4 · 0:38.051  ★ fastest",
    best: "0:38.051", point: ".", other: ",",
    why: "RIG-2 · 120 of 950 MB · last heard 5 min ago", ask: "Delete this race?" },
  "pt-BR": { saved: "Salva online", title: "Corrida · Circuit de Monaco", finished: "Terminada", page: "No servidor",
    review: "Avaliada", chip: "Enviando 12%", scores: "Precisão 87 · Voz —", laps: "Volta 4 · 0:38,051  ★ mais rápida",
    best: "0:38,051", point: ",", other: ".",
    why: "RIG-2 · 120 de 950 MB · último sinal há 5 min", ask: "Apagar esta corrida?" },
};

// No key name and no placeholder left on screen.
async function noPlaceholders(page) {
  const text = await page.evaluate(() => document.getElementById("page-races").innerText);
  assert.doesNotMatch(text, /\{[a-z_]+\}|\b(races|pipe|sync|race|drive|said|prio|delete|kind|status)\.[a-z_]+/);
}

for (const lang of ["en", "pt-BR"]) {
  describe(`the Races page in ${lang}`, () => {
    test("the list: the server's copy, the twins rule and a race from another PC", LIMIT, async () => {
      const { page, context, errors } = await racesOn(lang);
      const l = texts[lang];
      const start = Math.floor(saved.started_unix);
      const got = await listRows(page);
      assert.deepEqual(got.map((r) => r.id), [`${start + 6}-race1`, saved.id, `${start - 86400}-race1`],
        "the copy 5 s apart is this PC's race; the one 6 s apart is another");
      const here = got[1];
      assert.equal(here.track, "Circuit de Monaco");
      assert.equal(here.car, "McLaren", "an empty server model leaves this PC's");
      assert.equal(here.result, "P4 → P11");
      assert.equal(here.best, l.best);
      assert.equal(here.game, "EA SPORTS F1® 25");
      assert.equal(here.status, l.finished);
      assert.equal(here.sync, l.saved);
      assert.equal(here.chip, l.chip);
      assert.equal(got[2].track, "Jeddah");
      await page.hover(`.race-row[data-id="${saved.id}"] .pipe`);
      assert.equal(await page.textContent("#tooltip"), l.why);
      await noPlaceholders(page);
      await page.screenshot({ path: path.join(shotsDir, `races-list-${lang}.png`) });
      assert.deepEqual(errors, []);
      await context.close();
    });

    test("the replayed race's page: steps, laps, map and four charts under one cursor", LIMIT, async () => {
      const { page, context, errors } = await racesOn(lang);
      const l = texts[lang];
      await page.click(`.race-row[data-id="${saved.id}"]`);
      await until(page, () => document.querySelector("#rd-body .trackmap") !== null);
      assert.equal(await page.textContent("#rd-title"), l.title);
      const steps = await page.$$eval("#rd-pipeline .pipe-step", (s) => s.map((x) => x.className.replace("pipe-step ", "") + ":" +
        x.children[2].textContent));
      assert.equal(steps.length, 4);
      assert.equal(steps[0], "ok:" + l.page);
      assert.equal(steps[1], "busy:" + l.chip + l.why);
      assert.equal(steps[2], "ok:" + l.review);
      assert.equal(steps[3], "ok:" + l.scores);
      const best = await page.$$eval("#rd-body .laps tr.lap-best td:nth-child(1)", (tds) => tds.map((td) => td.textContent));
      assert.deepEqual(best, ["4", "5"], "laps 4 and 5 share the best time");
      // Times, gaps and fuel of the real laps, all with the language's own decimal mark.
      const cells = await page.$$eval("#rd-body .laps tbody tr", (trs) => trs.flatMap((tr) =>
        [1, 2, 4].map((i) => tr.cells[i].textContent)));
      const numbers = cells.filter((c) => /\d[.,]\d/.test(c));
      assert.ok(numbers.length >= 3, cells.join(" | "));
      for (const c of numbers) {
        assert.ok(c.includes(l.point) && !c.includes(l.other), `${lang}: ${c}`);
      }
      assert.ok(cells.some((c) => c.startsWith("+")), "a gap to the best");
      const selected = await page.$eval("#rd-body select", (s) => s.selectedOptions[0].textContent);
      assert.equal(selected, l.laps);
      assert.equal(await page.$$eval("#rd-body .line-chart", (c) => c.length), 4);
      const lines = await page.$$eval("#rd-body .trackmap line", (x) => x.length);
      const lap4 = saved.attempts[0].laps[3];
      assert.ok(lines > 0 && lines <= lap4.last_sample - lap4.first_sample, `${lines} pieces of the map`);
      const cursors = () => page.$$eval("#rd-body .line-chart .cursor", (c) => c.map((x) => x.getAttribute("x1")));
      const readout = () => page.textContent("#rd-body .readout");
      const before = [await cursors(), await readout()];
      await page.locator("#rd-body .line-chart svg").first().scrollIntoViewIfNeeded();
      const box = await page.locator("#rd-body .line-chart svg").first().boundingBox();
      await page.mouse.move(box.x + box.width * 0.6, box.y + box.height / 2);
      const moved = [await cursors(), await readout()];
      assert.notDeepEqual(moved[0], before[0]);
      assert.equal(new Set(moved[0]).size, 1, "one cursor across the four charts");
      assert.notEqual(moved[1], before[1]);
      await page.locator("#rd-pipeline").screenshot({ path: path.join(shotsDir, `races-steps-${lang}.png`) });
      await page.locator("#rd-body .card.drive").scrollIntoViewIfNeeded();
      await page.screenshot({ path: path.join(shotsDir, `races-detail-${lang}.png`) });
      // An engineer line said in an offered lap leads to it.
      const samples = await suite.bridge.invoke("session_samples", { id: saved.id });
      const events = saved.attempts[0].events;
      const laps = saved.attempts[0].laps;
      const lapOf = (t) => laps.findIndex((x) => samples[0][x.first_sample][0] <= t && t <= samples[0][x.last_sample][0]);
      const k = events.findIndex((e) => lapOf(e.t_s) >= 0 && lapOf(e.t_s) !== 3 &&
        laps[lapOf(e.t_s)].last_sample - laps[lapOf(e.t_s)].first_sample > 50);
      assert.ok(k >= 0, "a line said in another lap");
      await page.locator("#rd-body .radio-row").nth(k).click();
      assert.equal(await page.$eval("#rd-body select", (s) => s.value), String(lapOf(events[k].t_s)));
      await page.locator("#rd-body .radio").scrollIntoViewIfNeeded();
      await page.screenshot({ path: path.join(shotsDir, `races-said-${lang}.png`) });
      await noPlaceholders(page);
      // The delete dialog, asked and left.
      await page.click("#race-delete");
      assert.equal(await page.textContent("#dd-title"), l.ask);
      await page.screenshot({ path: path.join(shotsDir, `races-delete-${lang}.png`) });
      await page.click("#dd-cancel");
      assert.equal(await page.isVisible("#delete-dialog"), false);
      assert.deepEqual(errors, []);
      await context.close();
    });
  });
}

describe("deleting the replayed race", () => {
  test("the race goes from this PC and from the server; a server race opens with its own laps", LIMIT, async () => {
    const { page, context, errors } = await racesOn("en");
    const start = Math.floor(saved.started_unix);
    await page.click(`.race-row[data-id="${start + 6}-race1"]`);
    await until(page, () => document.querySelector("#rd-body .trackmap") !== null);
    assert.equal(await page.textContent("#rd-title"), "Race · Monaco");
    await page.click("#race-back");
    await page.click(`.race-row[data-id="${saved.id}"]`);
    await until(page, () => !document.getElementById("race-delete").hidden);
    await page.click("#race-delete");
    await page.click("#dd-delete");
    await until(page, () => !document.getElementById("races-list-view").hidden);
    await until(page, (id) => document.querySelector(".race-row") !== null &&
      document.querySelector(`.race-row[data-id="${id}"]`) === null, saved.id);
    assert.ok(deleted.includes(saved.id), "the server was asked to delete it");
    assert.ok(!serverList.some((r) => r.id === saved.id));
    assert.equal(existsSync(path.join(sessions, saved.id)), false);
    assert.deepEqual((await suite.bridge.invoke("list_sessions")).map((r) => r.id), []);
    // Its twin 5 s apart is no longer anybody's copy: the server's race shows on its own.
    assert.deepEqual((await listRows(page)).map((r) => r.id), [`${start + 6}-race1`, `${start + 5}-race1`, `${start - 86400}-race1`]);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
