// The Raw data page against the real bridge: Le Mans Ultimate recording
// folders written by the project's own image encoder and frame writer
// (app/testing/lmu_test_recording), their real analysis and a real import
// into the Races page. The page is the administrators': the loopback stand-in
// answers the account as one.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { bridgeContext, buildDir, fakeContext, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { statusReply } from "./notices_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { fakeNative, until, waitFor } from "./page_support.mjs";

let recordings;

const tool = path.join(buildDir, "app", "lmu_test_recording");
const write = (folder, ...args) => execFileSync(tool, [folder, ...args]);

async function rawDataPage(language = "en") {
  await suite.bridge.invoke("set_ui_language", { language });
  const context = await bridgeContext(suite.chrome.browser, suite.bridge);
  const page = await context.newPage();
  await page.goto(suite.bridge.origin + "/index.html");
  await until(page, (l) => document.documentElement.lang === l && typeof isAdmin === "function" && isAdmin(), language);
  await page.click('.nav-item[data-page="recordings"]');
  await until(page, () => document.querySelectorAll("#rec-list .rec-row").length >= 3);
  return { page, context };
}

const rows = (page) => page.evaluate(() => [...document.querySelectorAll("#rec-list .rec-row")].map((r) =>
  [...r.children].map((c) => c.textContent)));

async function openRecording(page, started) {
  const index = await page.evaluate((s) => [...document.querySelectorAll("#rec-list .rec-row")]
    .findIndex((r) => r.firstElementChild.textContent === when(s)), started);
  assert.ok(index >= 0, "no row for " + started);
  await page.locator("#rec-list .rec-row").nth(index).click();
  await until(page, () => document.getElementById("d-loading").hidden && document.getElementById("d-body").children.length > 0);
}

const suite = pageSuite({
  standIn(server) {
    server.on("GET", "/v1/me", { json: { email: "admin@example.com", role: "admin", plan: "pro" } });
  },
  bridge: {
    prepare(home) {
      recordings = path.join(home, "docs", "Wendivalo", "recordings");
      // A race of 125 s: two full minutes of 600 frames and one of 50.
      write(path.join(recordings, "1700000000-lmu"), "--frames", "1250", "--big-rest", "--started", "1700000000");
      write(path.join(recordings, "1700003600-lmu"), "--no-game", "--started", "1700003600");
      write(path.join(recordings, "1700007200-lmu"), "--frames", "50", "--version", "1.2.0", "--started", "1700007200");
      // A folder chosen to browse, one level deeper.
      write(path.join(home, "library", "a", "1700010000-lmu"), "--frames", "30", "--started", "1700010000");
    },
  },
  devServer: true,
  shots: true,
});

describe("the Raw data page", () => {
  test("the Recording card, then the recordings list, then the administrators' cards", LIMIT, async () => {
    const { page, context } = await rawDataPage();
    const tops = await page.evaluate(() => Object.fromEntries(["rec-live", "rec-source", "rec-list", "compat-card",
      "srv-card", "resend-card"].map((id) => [id, document.getElementById(id).closest(".card, .rec-head, .rec-list")
      .getBoundingClientRect().top])));
    const order = Object.keys(tops).sort((a, b) => tops[a] - tops[b]);
    assert.deepEqual(order, ["rec-live", "rec-source", "rec-list", "compat-card", "srv-card", "resend-card"]);
    await page.locator("#compat-card").scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(shotsDir, "rawdata-page-en.png") });
    await context.close();
    const pt = await rawDataPage("pt-BR");
    await pt.page.locator("#compat-card").scrollIntoViewIfNeeded();
    await pt.page.screenshot({ path: path.join(shotsDir, "rawdata-page-pt.png") });
    await pt.context.close();
  });

  test("lists this PC's recordings newest first with size, game data and version; the live line", LIMIT, async () => {
    const { page, context } = await rawDataPage();
    const list = await rows(page);
    const whenOf = (s) => page.evaluate((x) => when(x), s);
    // The bridge's own run folder is the newest; it holds no game data.
    const ours = list.slice(-3);
    assert.deepEqual(ours.map((r) => r[0]), [await whenOf(1700007200), await whenOf(1700003600), await whenOf(1700000000)]);
    assert.deepEqual(ours.map((r) => [r[1], r[3], r[4]]), [["5 s", "v1.2", "›"], ["30 s", "No game data", "›"],
      ["2 min", "v0.9", "›"]]);
    assert.match(ours[2][2], /^\d+ (KB|MB)$/);
    assert.equal(await page.textContent("#rec-source"), recordings);
    assert.equal(await page.isVisible("#rec-reset"), false);
    assert.equal(await page.evaluate(() => document.querySelector("#rec-list .rec-row .mono") !== null), true);
    await page.locator("#rec-list").scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(shotsDir, "rawdata-list-en.png") });
    await context.close();
  });

  test("a recording's analysis: tiles, sessions, rate chart, state changes, events, REST answers cut at 40,000", LIMIT, async () => {
    const { page, context } = await rawDataPage();
    await openRecording(page, 1700000000);
    assert.equal(await page.isVisible("#rec-list-view"), false);
    const tiles = await page.evaluate(() => [...document.querySelectorAll("#d-body .tile")].map((t) =>
      [t.querySelector(".label").textContent, t.querySelector(".big").textContent]));
    assert.equal(tiles[0][1], "2 min");
    assert.match(tiles[1][1], /^2 MB$/);
    // Minutes of 600, 600 and 50 frames: the last does not count.
    assert.deepEqual(tiles.map((t) => t[0]), ["Duration", "Size", "Live data", "Collector"]);
    assert.deepEqual(tiles.slice(2), [["Live data", "10/s"], ["Collector", "v0.9.0 · synced"]]);
    const body = await page.textContent("#d-body");
    for (const piece of ["Sessions", "Autodromo Nazionale Monza", "1 cars · 00:00–02:00", "00:10 Green",
      "Live data per minute", "Game state changes", "gamePhase: 5", "Events", "collector_started",
      "{\"version\":\"0.9.0\"}", "Game API data", "/rest/watch/standings", "1 snapshots", "Files", "shm.ktf"]) {
      assert.ok(body.includes(piece), "the detail shows " + piece);
    }
    assert.equal(await page.evaluate(() => document.querySelector("#d-body .badge").textContent), "Race");
    // An event whose data is empty shows no details.
    const events = await page.evaluate(() => {
      const card = [...document.querySelectorAll("#d-body section")].find((s) => s.firstChild.textContent === "Events");
      return [...card.querySelectorAll("tbody tr")].map((tr) => [...tr.children].map((c) => c.textContent));
    });
    assert.deepEqual(events.find((r) => r[1] === "shm_connected"), ["00:12", "shm_connected", ""]);
    const rest = await page.evaluate(() => [...document.querySelectorAll("#d-body details pre")].map((p) => p.textContent));
    const big = rest.find((r) => r.includes("standings"));
    assert.equal(big.length, 40000, "the indented answer is cut at 40,000 characters");
    assert.ok(big.startsWith("{\n  \"standings\": [\n    {"));
    assert.ok(await page.evaluate(() => document.querySelector("#d-body svg") !== null), "the rate chart");
    await page.screenshot({ path: path.join(shotsDir, "rawdata-detail-en.png"), fullPage: true });

    // Back to the list, which loads again.
    const before = suite.bridge.calls().filter((c) => c.name === "list_recordings").length;
    await page.click("#rec-back");
    assert.equal(await page.isVisible("#rec-list-view"), true);
    await waitFor(() => suite.bridge.calls().filter((c) => c.name === "list_recordings").length > before, "the list again");

    // Fewer than 61 frames in every minute: no live data figure.
    await openRecording(page, 1700007200);
    const live = await page.evaluate(() => [...document.querySelectorAll("#d-body .tile")][2].querySelector(".big").textContent);
    assert.equal(live, "—");
    await context.close();
  });

  test("a recording without game data: its import only changes the note", LIMIT, async () => {
    const { page, context } = await rawDataPage();
    await openRecording(page, 1700003600);
    assert.equal(await page.textContent("#d-body .import-card h2"), "Import into Races");
    await page.click("#import-btn");
    assert.equal(await page.textContent("#d-body .import-note"),
      "Nothing to import: the game wasn't running while this recorded.");
    await page.waitForTimeout(200);
    assert.equal(suite.bridge.calls().some((c) => c.name === "import_recording"), false);
    assert.equal(await page.textContent("#d-body"), await page.textContent("#d-body"));
    assert.ok((await page.textContent("#d-body")).includes("No live data in this recording."));
    await context.close();
  });

  test("a real import: the toast follows it, ends with one session, and the race is in the Races list", LIMIT, async () => {
    const { page, context } = await rawDataPage("pt-BR");
    await openRecording(page, 1700000000);
    await page.click("#import-btn");
    await until(page, () => !document.getElementById("import-toast").hidden);
    await until(page, () => document.querySelector("#import-toast .toast.ok") !== null, undefined, 60000);
    assert.equal(await page.textContent("#import-toast .toast-title"), "Imported 1 session");
    assert.equal(await page.textContent("#import-toast .toast-text"),
      "From 1700000000-lmu. Importing it again replaces them, no duplicates.");
    assert.equal(await page.evaluate(() => document.getElementById("import-btn").disabled), false);
    await page.screenshot({ path: path.join(shotsDir, "rawdata-import-done-pt.png") });
    // The toast follows every page.
    await page.click('.nav-item[data-page="race"]');
    assert.equal(await page.isVisible("#import-toast"), true);
    await page.click("#import-toast >> text=Open Races");
    await until(page, () => document.getElementById("page-races").classList.contains("active"));
    await until(page, () => document.getElementById("import-toast").hidden);
    assert.equal((await suite.bridge.invoke("status")).import, null, "dismissed");
    await until(page, () => document.querySelectorAll("#races-list .race-row").length > 0);
    const raceRows = await page.evaluate(() => [...document.querySelectorAll("#races-list .race-row")].map((r) => r.textContent));
    assert.ok(raceRows.some((r) => r.includes("Autodromo Nazionale Monza") || r.includes("Monza")), raceRows.join(" | "));
    assert.equal((await suite.bridge.invoke("list_sessions")).length, 1);
    await page.screenshot({ path: path.join(shotsDir, "rawdata-imported-races-pt.png") });
    await context.close();
  });

  test("a second import while one runs shows the refusal in the note; the toast runs and can't be dismissed", LIMIT, async () => {
    write(path.join(recordings, "1700020000-lmu"), "--frames", "1500", "--started", "1700020000");
    const { page, context } = await rawDataPage();
    // The page's status loop stands still while the other import starts.
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 1000);
    await openRecording(page, 1700000000);
    // A round already asked before the pause ends first, or it could see the import below.
    for (let last = -1, now = await page.evaluate(() => statusRounds); now !== last;) {
      await page.waitForTimeout(300);
      [last, now] = [now, await page.evaluate(() => statusRounds)];
    }
    await suite.bridge.invoke("import_recording", { path: path.join(recordings, "1700020000-lmu") });
    await page.click("#import-btn");
    await until(page, () => document.querySelector("#d-body .import-note").textContent === "An import is already running.");
    assert.equal(await page.evaluate(() => document.getElementById("import-btn").disabled), false);
    await page.clock.resume();
    await until(page, () => document.querySelector("#import-toast .spinner") !== null);
    const title = await page.textContent("#import-toast .toast-title");
    assert.match(title, /^Importing… \d+%$/);
    assert.equal(await page.textContent("#import-toast .toast-text"), "1700020000-lmu. You can keep using the app.");
    const width = await page.evaluate(() => document.querySelector("#import-toast .import-bar-fill").getAttribute("style"));
    assert.match(width, /^width: \d+%$/);
    assert.equal(await page.evaluate(() => document.getElementById("import-btn").disabled), true, "while it runs");
    assert.equal(await page.locator("#import-toast button").count(), 0, "a running import has no Dismiss");
    await page.screenshot({ path: path.join(shotsDir, "rawdata-import-running-en.png") });
    await until(page, () => document.querySelector("#import-toast .toast.ok") !== null, undefined, 60000);
    await page.click("#import-toast >> text=Dismiss");
    await until(page, () => document.getElementById("import-toast").hidden);
    await context.close();
  });

  test("a chosen folder is listed and kept; Back to my recordings; Open folder opens it", LIMIT, async () => {
    const library = path.join(suite.bridge.home, "library");
    await suite.bridge.invoke("set_library", { path: library });
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await context.newPage();
    await page.goto(suite.bridge.origin + "/index.html");
    await until(page, () => typeof isAdmin === "function" && isAdmin());
    await page.click('.nav-item[data-page="recordings"]');
    await until(page, () => document.querySelectorAll("#rec-list .rec-row").length === 1);
    assert.equal(await page.textContent("#rec-source"), library);
    assert.equal(await page.isVisible("#rec-reset"), true);
    await page.click("#rec-open");
    await waitFor(() => suite.bridge.calls().some((c) => c.name === "open_folder" && c.args.path === library), "open_folder");
    // The picker this bridge has answers nothing: nothing changes.
    await page.click("#rec-choose");
    await waitFor(() => suite.bridge.calls().some((c) => c.name === "pick_folder"), "pick_folder");
    await page.waitForTimeout(200);
    assert.equal(await page.textContent("#rec-source"), library);
    await page.click("#rec-reset");
    await until(page, (r) => document.getElementById("rec-source").textContent === r, recordings);
    assert.equal(await page.isVisible("#rec-reset"), false);
    assert.equal((await suite.bridge.invoke("status")).library_root, null);
    await until(page, () => document.querySelectorAll("#rec-list .rec-row").length >= 3);

    // An empty chosen folder.
    mkdirSync(path.join(suite.bridge.home, "empty"), { recursive: true });
    await suite.bridge.invoke("set_library", { path: path.join(suite.bridge.home, "empty") });
    await page.evaluate(() => refresh());
    await page.evaluate(() => loadList());
    await until(page, () => document.querySelector("#rec-list .empty")?.textContent === "No recordings in this folder.");
    await suite.bridge.invoke("set_library", { path: null });
    await context.close();
  });
});

describe("the live recording line (fake native side: no game feeds the collector here)", () => {
  test("hidden without a recording folder; its size, and the updates a second or the wait for live data", LIMIT, async () => {
    const lmu = (extra) => ({ games: [], game_state: null, f1: null, iracing: null, recording_dir: null, ...extra });
    const state = { status: statusReply() };
    const native = fakeNative({ app_version: ["0.13.8", false], ui_log: null, list_sessions: [], notices: null,
      list_recordings: [], status: () => state.status });
    const context = await fakeContext(suite.chrome.browser, native.answer);
    const page = await context.newPage();
    await page.goto(suite.bridge.origin + "/index.html");
    await page.evaluate(() => showPage("recordings"));
    const cases = [
      [lmu({}), null],
      [lmu({ recording_dir: "/rec/1", recorded_bytes: 2.4e6, shm_connected: false, frames_per_sec: 0 }),
        "Recording now · 2 MB · waiting for live data"],
      [lmu({ recording_dir: "/rec/1", recorded_bytes: 1.5e9, shm_connected: true, frames_per_sec: 49.6 }),
        "Recording now · 1.5 GB · 50 updates/s"],
    ];
    for (const [live, want] of cases) {
      state.status = statusReply({ lmu: live });
      await until(page, (w) => w === null ? document.getElementById("rec-live").hidden
        : document.getElementById("rec-live").textContent === w, want);
    }
    assert.equal(await page.evaluate(() => document.querySelector("#rec-live .dot.rec") !== null), true);
    await page.screenshot({ path: path.join(shotsDir, "rawdata-live-line-en.png") });
    await context.close();
  });
});

describe("the import toast's states (fake native side)", () => {
  test("running, then two sessions in the plural, one in the singular, none, a failure; an unchanged job draws nothing", LIMIT, async () => {
    const job = (extra) => ({ id: 4, recording: "C:\\Users\\me\\rec\\1700000000-lmu", progress: 0.5, done: false,
      sessions: null, error: null, ...extra });
    const state = { status: statusReply({ import: job({}) }) };
    const native = fakeNative({ app_version: ["0.13.8", false], ui_log: null, list_sessions: [], notices: null,
      list_recordings: [], dismiss_import: () => { state.status = statusReply(); return null; },
      server_sessions: [], local_pipeline: { device: "", uploads: [], sync_errors: {} }, server_pipeline: {},
      status: () => state.status });
    const context = await fakeContext(suite.chrome.browser, native.answer);
    const page = await context.newPage();
    await page.goto(suite.bridge.origin + "/index.html");
    const toast = () => page.evaluate(() => {
      const box = document.getElementById("import-toast");
      if (box.hidden) return null;
      const t = box.querySelector(".toast");
      return [t.className, t.querySelector(".toast-title").textContent, t.querySelector(".toast-text").textContent,
        [...t.querySelectorAll("button")].map((b) => b.textContent)];
    });
    await until(page, () => !document.getElementById("import-toast").hidden);
    assert.deepEqual(await toast(), ["toast", "Importing… 50%", "1700000000-lmu. You can keep using the app.", []]);
    // The same key twice: the toast is not drawn again.
    await page.evaluate(() => { window.kept = document.querySelector("#import-toast .toast"); });
    await page.waitForTimeout(700);
    assert.equal(await page.evaluate(() => document.querySelector("#import-toast .toast") === window.kept), true);

    // The finish seen while the Races page is shown reloads the races list.
    await page.evaluate(() => showPage("races"));
    await until(page, () => document.getElementById("page-races").classList.contains("active"));
    const loads = native.count("list_sessions");
    state.status = statusReply({ import: job({ progress: 1, done: true, sessions: 2 }) });
    await until(page, () => document.querySelector("#import-toast .toast.ok") !== null);
    assert.deepEqual(await toast(), ["toast ok", "Imported 2 sessions",
      "From 1700000000-lmu. Importing it again replaces them, no duplicates.", ["Open Races", "Dismiss"]]);
    await waitFor(() => native.count("list_sessions") > loads, "the races list reloaded");

    const cases = [
      [job({ id: 5, progress: 1, done: true, sessions: 1 }), ["toast ok", "Imported 1 session"]],
      [job({ id: 6, progress: 1, done: true, sessions: 0 }), ["toast", "Nothing to import",
        "You weren't in the car during this recording, so there are no sessions in it.", ["Dismiss"]]],
      [job({ id: 7, progress: 1, done: true, error: "frame file unreadable" }), ["toast bad", "Import failed",
        "frame file unreadable", ["Dismiss"]]],
    ];
    for (const [next, want] of cases) {
      state.status = statusReply({ import: next });
      await until(page, (w) => {
        const t = document.querySelector("#import-toast .toast");
        return t && t.querySelector(".toast-title").textContent === w;
      }, want[1]);
      assert.deepEqual((await toast()).slice(0, want.length), want);
    }
    await page.screenshot({ path: path.join(shotsDir, "rawdata-import-failed-en.png") });
    await page.click("#import-toast >> text=Dismiss");
    await until(page, () => document.getElementById("import-toast").hidden);
    assert.equal(native.count("dismiss_import"), 1);
    await context.close();
  });
});
