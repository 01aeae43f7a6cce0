// The Races list and the race's own page in Chromium against a fake native
// side: the merge with the server's races, the rows' lines and chips, where a
// race stands, overlapping redraws, the detail body and the delete flow.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { NOW_S, lap, listRows, racesPage, savedRace } from "./races_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { deferred, realDelay, until } from "./page_support.mjs";

const suite = pageSuite({ shots: true });

const open = (options = {}, replies = {}) => racesPage(suite.chrome.browser, suite.bridge.origin, replies, options);

// Redraws the list afresh (the server asked again) and waits for it.
async function redraw(page) {
  await page.evaluate(async () => {
    serverRaces = { at: 0, list: [] };
    await loadRaces();
  });
}

const serverRace = (extra = {}) => ({ id: "srv-9", sim: "lmu", kind: "race", number: 1, track: "Monza",
  vehicle: "Other #9", model: "Other", class: "GT3", started_at: "1970-01-01T00:33:20Z", status: "finished",
  restarts: 0, driving_s: 500, best_lap_s: 101.5, attempts: [], ...extra });

describe("the races list", () => {
  test("the server's fields lay over a saved race only when it is done and only with values", LIMIT, async () => {
    const saved = savedRace({ id: "r1" });
    const cases = [
      { name: "finished, the server filed it elsewhere", status: "finished",
        srv: { id: "r1", sim: "f1", track: "Monaco", model: "", vehicle: null, class: "F1", best_lap_s: 70,
          started_at: "1970-01-01T00:16:40Z", attempts: [] },
        want: { game: "EA SPORTS F1® 25", track: "Monaco", car: "Hypercar 7", result: "P7 → P3", best: "1:29.250" } },
      { name: "still going: this PC's copy alone", status: "in_progress",
        srv: { id: "r1", sim: "f1", track: "Monaco", model: "Server car", started_at: "1970-01-01T00:16:40Z" },
        want: { game: "Le Mans Ultimate", track: "Spa", car: "Hypercar 7", result: "P7 → P3", best: "1:29.250" } },
    ];
    const { page, context, native } = await open();
    await page.click('.nav-item[data-page="races"]');
    for (const c of cases) {
      native.replies.list_sessions = [{ ...saved, status: c.status }];
      native.replies.server_sessions = [c.srv];
      await redraw(page);
      const got = await listRows(page);
      assert.equal(got.length, 1, c.name + ": the server's copy is not listed again");
      for (const [field, value] of Object.entries(c.want)) assert.equal(got[0][field], value, `${c.name}: ${field}`);
    }
    await context.close();
  });

  test("twins: another id, same kind and number, 5 s apart shows once, 6 s apart twice", LIMIT, async () => {
    const { page, context, native } = await open();
    await page.click('.nav-item[data-page="races"]');
    const saved = savedRace({ id: "here", started_unix: 2000 });
    const at = (s) => new Date(s * 1000).toISOString();
    const cases = [
      [[serverRace({ id: "there", started_at: at(2005) })], ["here"]],
      [[serverRace({ id: "there", started_at: at(1995) })], ["here"]],
      [[serverRace({ id: "there", started_at: at(2006) })], ["there", "here"]],
      [[serverRace({ id: "there", started_at: at(2001), number: 2 })], ["there", "here"]],
      [[serverRace({ id: "there", started_at: at(2001), kind: "qualifying" })], ["there", "here"]],
    ];
    for (const [remote, ids] of cases) {
      native.replies.list_sessions = [saved];
      native.replies.server_sessions = remote;
      await redraw(page);
      assert.deepEqual((await listRows(page)).map((r) => r.id), ids, JSON.stringify(remote[0].started_at));
    }
    await context.close();
  });

  test("newest first; a server start that does not parse sorts last and reads Unknown date", LIMIT, async () => {
    const { page, context, native } = await open();
    await page.click('.nav-item[data-page="races"]');
    native.replies.list_sessions = [savedRace({ id: "old", started_unix: 1000 }), savedRace({ id: "new", started_unix: 3000 })];
    native.replies.server_sessions = [serverRace({ id: "bad", started_at: "yesterday" }),
      serverRace({ id: "mid", started_at: new Date(2000 * 1000).toISOString() }), serverRace({ id: "none", started_at: null })];
    await redraw(page);
    const got = await listRows(page);
    assert.deepEqual(got.map((r) => r.id), ["new", "mid", "old", "bad", "none"]);
    assert.equal(got[3].when, "Unknown date");
    assert.equal(got[4].when, "Unknown date");
    await context.close();
  });

  // The list is drawn by hand while another page is on screen: no timer of the page redraws it meanwhile.
  test("the server's races are asked once a minute; a delete makes the next redraw ask", LIMIT, async () => {
    const { page, context, native } = await open({ signedIn: true }, { delete_race: null });
    native.replies.list_sessions = [savedRace({ id: "r1" })];
    await page.evaluate(() => loadRaces());
    assert.equal(native.count("server_sessions"), 1);
    // The page's time moves on without its timers.
    const start = await page.evaluate(() => serverRaces.at);
    await page.clock.setSystemTime(start + 59000);
    await page.evaluate(() => loadRaces());
    await page.clock.setSystemTime(start + 60000);
    await page.evaluate(() => loadRaces());
    assert.equal(native.count("server_sessions"), 1, "within 60 s");
    await page.clock.setSystemTime(start + 60001);
    await page.evaluate(() => loadRaces());
    assert.equal(native.count("server_sessions"), 2, "after 60 s");
    await page.click('.nav-item[data-page="races"]');
    await until(page, () => document.querySelectorAll(".race-row").length === 1);
    assert.equal(native.count("server_sessions"), 2);
    await page.click(".race-row");
    await until(page, () => !document.getElementById("race-delete").hidden);
    await page.click("#race-delete");
    await page.click("#dd-delete");
    await until(page, () => !document.getElementById("races-list-view").hidden);
    await until(page, () => document.querySelectorAll(".race-row").length === 1);
    assert.equal(native.count("server_sessions"), 3, "the redraw after the delete asks at once");
    await context.close();
  });

  test("a failed ask keeps the last server list and is not repeated within a minute", LIMIT, async () => {
    let fail = false;
    const { page, context, native } = await open({ signedIn: true }, {
      server_sessions: () => {
        if (fail) throw new Error("offline");
        return [serverRace({ id: "srv" })];
      },
    });
    await page.evaluate(() => loadRaces());
    fail = true;
    const start = await page.evaluate(() => serverRaces.at);
    await page.clock.setSystemTime(start + 61000);
    await page.evaluate(() => loadRaces());
    assert.equal(native.count("server_sessions"), 2);
    assert.deepEqual((await listRows(page)).map((r) => r.id), ["srv"]);
    await page.clock.setSystemTime(start + 91000);
    await page.evaluate(() => loadRaces());
    assert.equal(native.count("server_sessions"), 2);
    await context.close();
  });

  test("overlapping redraws: the one asked last is the one shown", LIMIT, async () => {
    const slow = deferred();
    const asked = deferred();
    const { page, context, native } = await open({}, { list_sessions: [savedRace({ id: "first" })] });
    await page.click('.nav-item[data-page="races"]');
    await until(page, () => document.querySelectorAll(".race-row").length === 1);
    native.replies.list_sessions = () => {
      asked.resolve();
      return slow.promise;
    };
    await page.evaluate(() => {
      window.stale = loadRaces();
    });
    await asked.promise;
    native.replies.list_sessions = [savedRace({ id: "fresh" })];
    await page.evaluate(() => loadRaces());
    assert.deepEqual((await listRows(page)).map((r) => r.id), ["fresh"]);
    slow.resolve([savedRace({ id: "stale" })]);
    await page.evaluate(() => window.stale);
    assert.deepEqual((await listRows(page)).map((r) => r.id), ["fresh"], "an older answer never redraws over a newer one");
    await context.close();
  });

  test("the sync line and the empty list", LIMIT, async () => {
    const { page, context, native } = await open();
    await page.click('.nav-item[data-page="races"]');
    await until(page, () => document.querySelector("#races-list .empty") !== null);
    assert.equal(await page.textContent("#races-list .empty"),
      "No sessions yet. Drive with Wendivalo open and your practice, qualifying and races show up here.");
    native.replies.list_sessions = [savedRace({ id: "a" }), savedRace({ id: "b", status: "in_progress" }),
      savedRace({ id: "c", status: "abandoned" }), savedRace({ id: "d", status: "in_progress" })];
    native.replies.server_sessions = [serverRace({ id: "srv", started_at: "1970-01-01T00:50:00Z" })];
    await page.evaluate(() => {
      pipe.local = { device: "SIM-PC", uploads: [], sync_errors: { d: "backend 500: down" } };
    });
    await redraw(page);
    const lines = (await listRows(page)).map((r) => [r.id, r.sync]);
    // A failed send is told once, by the row's chip.
    assert.deepEqual(lines, [["srv", "Saved online"], ["a", "Only on this PC"], ["b", null], ["c", "Only on this PC"],
      ["d", null]]);
    assert.equal((await listRows(page)).find((r) => r.id === "d").chip, "Couldn't send");
    // Signed in, before the server's steps were read: no line; after: waiting.
    await page.evaluate(() => {
      app = Object.assign({}, app, { signed_in: true });
      pipe.local = { device: "SIM-PC", uploads: [], sync_errors: {} };
    });
    await redraw(page);
    assert.equal((await listRows(page)).find((r) => r.id === "a").sync, null);
    await page.evaluate(() => {
      pipe.read = true;
      pipe.server = { c: { charts: true } };
    });
    await redraw(page);
    const signedIn = Object.fromEntries((await listRows(page)).map((r) => [r.id, r.sync]));
    assert.deepEqual(signedIn, { srv: "Saved online", a: "Waiting to upload", b: null, c: "Saved online", d: null });
    // The switch off (or its ask failing) leaves the line out.
    native.replies.feature = () => { throw new Error("no switch"); };
    await redraw(page);
    assert.deepEqual((await listRows(page)).map((r) => r.sync), [null, null, null, null, null]);
    await context.close();
  });

  test("one state a row: a fault or the race page's step goes in the chip alone, in both languages", LIMIT, async () => {
    const texts = {
      en: { failed: "Upload failed", sending: "Waiting to send", send: "Couldn't send", saved: "Saved online",
        uploading: "Uploading 50%", waiting: "Waiting to upload", notReviewed: "Not reviewed" },
      "pt-BR": { failed: "Falha no envio", sending: "Aguardando envio", send: "Não foi enviada", saved: "Salva online",
        uploading: "Enviando 50%", waiting: "Aguardando envio", notReviewed: "Sem avaliação" },
    };
    for (const lang of ["en", "pt-BR"]) {
      const l = texts[lang];
      const cases = [
        ["a driver's recording upload failed while the race waits", false, {}, {},
          [{ name: "1000-lmu", state: "failed", sent: 0, total: 5, error: "disk full" }], [null, l.failed]],
        ["a driver's failed send", false, {}, { r: "backend 502" }, [], [null, l.send]],
        ["a driver's race waiting, nothing wrong", false, {}, {}, [], [l.waiting, null]],
        ["an administrator's race waiting to be sent", true, {}, {}, [], [null, l.sending]],
        ["an administrator's race from the server's list, its steps not read", true, {}, {}, [],
          [l.saved, l.notReviewed], true],
        ["an administrator's saved race uploading: two steps, no fault", true,
          { r: { charts: true, uploads: [{ device: "RIG-2", state: "uploading", sent: 1, total: 2, updated_at: NOW_S }] } },
          {}, [], [l.saved, l.uploading]],
      ];
      for (const [name, admin, server, errors, uploads, want, remote] of cases) {
        const { page, context, native } = await open(admin ? { admin: true, lang } : { signedIn: true, lang });
        await until(page, (x) => uiLang === x, lang);
        if (remote) native.replies.server_sessions = [serverRace({ id: "r" })];
        else native.replies.list_sessions = [savedRace({ id: "r", started_unix: 1000 })];
        await page.evaluate(([s, e, u]) => {
          app = Object.assign({}, app, { signed_in: true });
          pipe.read = true;
          pipe.server = s;
          pipe.local = { device: "SIM-PC", uploads: u, sync_errors: e };
        }, [server, errors, uploads]);
        await page.click('.nav-item[data-page="races"]');
        await until(page, () => document.querySelectorAll(".race-row").length === 1);
        await redraw(page);
        const row = (await listRows(page))[0];
        assert.deepEqual([row.sync, row.chip], want, `${lang}: ${name}`);
        if (cases[0][0] === name) await page.screenshot({ path: path.join(shotsDir, `races-row-upload-failed-${lang}.png`) });
        await context.close();
      }
    }
  });

  test("a driver's chip: a failed send with its error as the tip, nothing while it uploads", LIMIT, async () => {
    const { page, context, native } = await open({ signedIn: true });
    native.replies.list_sessions = [savedRace({ id: "1000-race1", started_unix: 1000 }), savedRace({ id: "2000-race1", started_unix: 2000 })];
    native.replies.local_pipeline = { device: "SIM-PC", sync_errors: { "1000-race1": "backend 502: bad gateway" },
      uploads: [{ name: "2010-lmu", state: "uploading", sent: 1e6, total: 5e6, error: "" }] };
    await page.clock.runFor(3100);
    await page.click('.nav-item[data-page="races"]');
    await until(page, () => document.querySelectorAll(".race-row").length === 2);
    await redraw(page);
    const chips = Object.fromEntries((await listRows(page)).map((r) => [r.id, r.chip]));
    assert.deepEqual(chips, { "1000-race1": "Couldn't send", "2000-race1": null });
    await page.hover('.race-row[data-id="1000-race1"] .pipe');
    assert.equal(await page.textContent("#tooltip"), "backend 502: bad gateway");
    await context.close();
  });

  test("an administrator's chips", LIMIT, async () => {
    const { page, context } = await open({ admin: true });
    await until(page, () => isAdmin());
    const cases = [
      ["reviewed, accuracy 87 and no voice", { r: { charts: true, reviews: [{ state: "reviewed", accuracy: 87 }] } }, {},
        ["Accuracy 87 · Voice —", "ok"]],
      ["both scores", { r: { charts: true, reviews: [{ state: "waiting", in_s: 5 }, { state: "reviewed", accuracy: 90, voice: 75 }] } }, {},
        ["Accuracy 90 · Voice 75", "ok"]],
      ["a bad step goes first", { r: { charts: true, reviews: [{ state: "reviewed", accuracy: 87 }] } }, { r: "backend 500" },
        ["Couldn't send", "bad"]],
      ["a busy upload before the scores", { r: { charts: true, reviews: [{ state: "reviewed", accuracy: 87 }],
        uploads: [{ device: "RIG-2", state: "uploading", sent: 1, total: 2, updated_at: NOW_S }] } }, {},
        ["Uploading 50%", "busy"]],
      ["a review on its way", { r: { charts: true, reviews: [{ state: "queued" }] } }, {}, ["Reviewing…", "busy"]],
      ["nothing busy: the review step", { r: { charts: true } }, {}, ["Not reviewed", ""]],
    ];
    for (const [name, server, errors, want] of cases) {
      const got = await page.evaluate(([s, e]) => {
        pipe.server = s;
        pipe.local = { device: "SIM-PC", uploads: [], sync_errors: e };
        const rec = { id: "r", kind: "race", started_unix: 1000, status: "finished", driving_s: 600 };
        const chip = raceChip(rec);
        return [chip.textContent, chip.className.replace(/^pipe ?/, "").replace(/ ?has-tip/, "")];
      }, [server, errors]);
      assert.deepEqual(got, want, name);
    }
    await context.close();
  });

  test("where a race stands: the review, upload and page steps", LIMIT, async () => {
    const { page, context } = await open({ admin: true });
    await until(page, () => isAdmin());
    const cases = [
      ["waiting 30 s", { reviews: [{ state: "waiting", in_s: 30 }] }, {}, "review", "Review in about 1 min"],
      ["waiting 61 s", { reviews: [{ state: "waiting", in_s: 61 }] }, {}, "review", "Review in about 2 min"],
      ["waiting 0 s", { reviews: [{ state: "waiting", in_s: 0 }] }, {}, "review", "Review in about 1 min"],
      ["119 s of driving", null, { driving_s: 119 }, "review", "Too short to review"],
      ["120 s of driving", null, { driving_s: 120 }, "review", "Not reviewed"],
      ["an unknown review state", { reviews: [{ state: "odd" }] }, {}, "review", "Too short to review"],
      ["failed, for an administrator", { reviews: [{ state: "failed", error: "model timeout" }] }, {}, "review.why", "model timeout"],
      ["charts still coming", { charts: false }, {}, "page", "On the server (charts still coming)"],
      ["charts there", { charts: true }, {}, "page", "On the server"],
      ["not sent yet", null, {}, "page", "Waiting to send"],
      ["still going", null, { status: "in_progress" }, "page", "Session still going"],
      ["no upload, a stored recording", { recording: { mb: 1234 } }, {}, "upload", "Recording sent|1,234 MB"],
      ["no upload at all", null, {}, "upload", "No recording sent"],
      ["another PC uploading, heard 5 min ago", { uploads: [{ device: "RIG-2", state: "uploading", sent: 120e6, total: 950e6,
        updated_at: NOW_S - 300 }] }, {}, "upload", "Uploading 12%|RIG-2 · 120 of 950 MB · last heard 5 min ago"],
      ["another PC heard 2 min ago", { uploads: [{ device: "RIG-2", state: "recording", updated_at: NOW_S - 150 }] }, {},
        "upload", "Still recording|RIG-2"],
      ["another PC sent long ago", { uploads: [{ device: "RIG-2", state: "sent", total: 2e9, updated_at: NOW_S - 3600 }] }, {},
        "upload", "Recording sent|RIG-2 · 2,000 MB"],
      ["another PC off", { uploads: [{ device: "RIG-2", state: "off", updated_at: 0 }] }, {}, "upload",
        "Kept on this PC|RIG-2 · Sending recordings is off on your account page"],
      ["another PC failed", { uploads: [{ device: "RIG-2", state: "failed", error: "disk full", updated_at: 0 }] }, {}, "upload",
        "Upload failed|RIG-2 · disk full"],
    ];
    for (const [name, srv, extra, which, want] of cases) {
      const got = await page.evaluate(([s, x, w]) => {
        pipe.server = s ? { r: s } : {};
        pipe.local = { device: "SIM-PC", uploads: [], sync_errors: {} };
        const st = raceStatus(Object.assign({ id: "r", kind: "race", started_unix: 1000, status: "finished", driving_s: 600 }, x));
        if (w === "review.why") return st.review.why;
        const step = st[w];
        return step.text + (step.why ? "|" + step.why : "");
      }, [srv, extra, which]);
      assert.equal(got, want, name);
    }
    await context.close();
  });

  test("this PC's recording: a start up to 60 s after the race's, never 'last heard'; uploads of total 0", LIMIT, async () => {
    const { page, context } = await open({ signedIn: true });
    await until(page, () => accountInfo !== null);
    const got = await page.evaluate(() => {
      const out = [];
      const race = { id: "r", kind: "race", started_unix: 1000, status: "finished", driving_s: 600 };
      const up = (name, state = "uploading", sent = 0, total = 0) => ({ name, state, sent, total, error: "" });
      for (const uploads of [[up("900-lmu", "sent", 0, 3e6), up("1060-lmu")], [up("900-lmu", "sent", 0, 3e6), up("1061-lmu")],
        [up("x-lmu"), up("lmu")]]) {
        pipe.local = { device: "SIM-PC", uploads, sync_errors: {} };
        const rec = recordingOf(race);
        out.push(rec ? rec.name : null);
      }
      pipe.local = { device: "SIM-PC", uploads: [up("1000-lmu", "uploading", 5, 0)], sync_errors: {} };
      pipe.server = { r: { uploads: [{ device: "SIM-PC", state: "failed", updated_at: 0 }] } };
      const st = raceStatus(race);
      out.push(st.uploads.length, st.upload.text + "|" + st.upload.why);
      out.push(uploadStep({ device: "SIM-PC", state: "uploading", sent: 1, total: 10, updated_at: Date.now() / 1000 - 600 }, false).why);
      return out;
    });
    assert.deepEqual(got, ["1060-lmu", "900-lmu", null, 1, "Uploading 0%|0 of 0 MB", "0 of 0 MB · last heard 10 min ago"]);
    await context.close();
  });

  test("the numbers of a step in Portuguese", LIMIT, async () => {
    const { page, context } = await open({ admin: true, lang: "pt-BR" });
    await until(page, () => isAdmin() && uiLang === "pt-BR");
    const got = await page.evaluate((now) => {
      pipe.server = { r: { uploads: [{ device: "RIG-2", state: "uploading", sent: 1500e6, total: 2500e6, updated_at: now - 240 }],
        reviews: [{ state: "reviewed", accuracy: 87 }] } };
      const st = raceStatus({ id: "r", kind: "race", started_unix: 1000, status: "finished", driving_s: 600 });
      return [st.upload.text, st.upload.why, racesScores(st.review.scores)];
    }, NOW_S);
    assert.deepEqual(got, ["Enviando 60%", "RIG-2 · 1.500 de 2.500 MB · último sinal há 4 min", "Precisão 87 · Voz —"]);
    await context.close();
  });
});

describe("a race's page", () => {
  const twoAttempts = () => savedRace({
    id: "r2", status: "abandoned", restarts: 1,
    attempts: [
      { outcome: "restarted", start_class_place: 5, class_place: 4, events: [],
        laps: [lap(1, 88.5, 0, 60), lap(2, 88.5, 61, 130, { fuel_used_l: 0 }), lap(3, 90.123, 131, 200, { fuel_used_l: null })] },
      { outcome: "abandoned", start_class_place: 4, class_place: 0, events: [], laps: [lap(1, 0, 0, 10), lap(2, null, 11, 20)] },
    ],
  });

  test("the heading, tiles, attempts and lap table; two equal best laps are both best", LIMIT, async () => {
    const { page, context, native } = await open({}, { list_sessions: [twoAttempts()] });
    await page.click('.nav-item[data-page="races"]');
    await page.click(".race-row");
    await until(page, () => document.querySelector("#rd-body .attempts") !== null);
    assert.equal(await page.textContent("#rd-title"), "Race · Spa");
    assert.match(await page.textContent("#rd-sub"), /^Le Mans Ultimate · .+ · Hypercar 7 \(HY\) · 1 restart$/);
    assert.deepEqual(await page.$$eval("#rd-body .attempts button", (b) => b.map((x) => [x.textContent, x.getAttribute("aria-pressed")])),
      [["1 · Restarted", "false"], ["2 · Abandoned (no laps)", "true"]]);
    assert.equal(await page.textContent("#rd-body .empty"), "No timed laps in this attempt.");
    assert.equal(native.calls.find((c) => c.name === "session_samples").args.id, "r2");
    await page.click("#rd-body .attempts button >> nth=0");
    const table = await page.$$eval("#rd-body .laps tbody tr", (trs) => trs.map((tr) => [tr.className,
      ...[...tr.cells].map((c) => c.textContent)]));
    assert.deepEqual(table, [
      ["lap-best", "1", "1:28.500", "best", "P3 in class", "1.5 L"],
      ["lap-best", "2", "1:28.500", "best", "P3 in class", "—"],
      ["", "3", "1:30.123", "+1.623", "P3 in class", "—"],
    ]);
    const tiles = await page.$$eval("#rd-body .tiles > *", (ts) => ts.map((x) => x.textContent));
    assert.deepEqual(tiles.length, 4);
    assert.match(tiles[0], /Grid → finish \(class\).*P5 → P4/);
    assert.match(tiles[1], /Best lap.*1:28\.500/);
    assert.match(tiles[2], /Timed laps.*3/);
    assert.match(tiles[3], /Time in car.*10 min/);
    await page.click("#race-back");
    assert.equal(await page.isVisible("#races-list-view"), true);
    assert.equal(await page.evaluate(() => openRec), null);
    await context.close();
  });

  test("a race still going: its laps so far, and no 'No laps driven' under them", LIMIT, async () => {
    const live = savedRace({ id: "r3", status: "in_progress",
      attempt: { outcome: "in_progress", laps: [lap(1, 90.5, 0, 60), lap(2, 89.25, 61, 130)], events: [] } });
    for (const lang of ["en", "pt-BR"]) {
      const { page, context } = await open({ lang }, { list_sessions: [live, savedRace({ id: "r4", started_unix: 900 })] });
      await until(page, (x) => uiLang === x, lang);
      await page.click('.nav-item[data-page="races"]');
      await page.click('.race-row[data-id="r3"]');
      await until(page, () => document.querySelector("#rd-body .driving .empty") !== null);
      assert.equal(await page.$$eval("#rd-body .laps tbody tr", (trs) => trs.length), 2);
      assert.equal(await page.textContent("#rd-body .driving .empty"), lang === "en"
        ? "This session is still going: its laps' charts show once it ends."
        : "Esta sessão ainda está em andamento: os gráficos das voltas aparecem quando ela terminar.");
      await page.screenshot({ path: path.join(shotsDir, `races-live-${lang}.png`), fullPage: true });
      // A finished race without its rows still says it has none.
      await page.click("#race-back");
      await page.click('.race-row[data-id="r4"]');
      await until(page, () => openRec && openRec.id === "r4" && document.querySelector("#rd-body .driving .empty") !== null);
      assert.equal(await page.textContent("#rd-body .driving .empty"), lang === "en"
        ? "No laps driven in this attempt." : "Nenhuma volta nesta tentativa.");
      await context.close();
    }
  });

  test("in Portuguese every number of the lap table takes the decimal comma", LIMIT, async () => {
    const race = savedRace({ attempt: { outcome: "finished", events: [],
      laps: [lap(1, 90.5, 0, 60, { fuel_used_l: 1.55 }), lap(2, 89.194, 61, 130), lap(3, 125.75, 131, 200)] } });
    const { page, context } = await open({ lang: "pt-BR" }, { list_sessions: [race] });
    await until(page, () => uiLang === "pt-BR");
    await page.click('.nav-item[data-page="races"]');
    await until(page, () => document.querySelector(".race-row") !== null);
    assert.equal((await listRows(page))[0].best, "1:29,250");
    await page.click(".race-row");
    await until(page, () => document.querySelector("#rd-body .laps") !== null);
    const table = await page.$$eval("#rd-body .laps tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(table, [
      ["1", "1:30,500", "+1,306", "P3 na classe", "1,6 L"],
      ["2", "1:29,194", "melhor", "P3 na classe", "1,5 L"],
      ["3", "2:05,750", "+36,556", "P3 na classe", "1,5 L"],
    ]);
    const tiles = await page.$$eval("#rd-body .tiles > *", (ts) => ts.map((x) => x.textContent));
    assert.match(tiles[1], /1:29,194/);
    await page.screenshot({ path: path.join(shotsDir, "races-laps-pt-BR.png"), fullPage: true });
    await context.close();
  });

  test("Delete: never for a race still going; a late switch answer for a race no longer open changes nothing", LIMIT, async () => {
    const answer = deferred();
    const { page, context, native } = await open({}, {
      list_sessions: [savedRace({ id: "live", status: "in_progress", started_unix: 2000 }), savedRace({ id: "done" })],
    });
    await page.click('.nav-item[data-page="races"]');
    await page.click('.race-row[data-id="live"]');
    await until(page, () => openRec !== null && openRec.id === "live");
    assert.equal(native.calls.filter((c) => c.name === "feature" && c.args.name === "s8.race_delete").length, 0);
    assert.equal(await page.isVisible("#race-delete"), false);
    native.replies.feature = (args) => (args.name === "s8.race_delete" ? answer.promise : true);
    await page.click("#race-back");
    await page.click('.race-row[data-id="done"]');
    await until(page, () => openRec !== null && openRec.id === "done");
    await page.click("#race-back");
    await page.click('.race-row[data-id="live"]');
    await until(page, () => openRec !== null && openRec.id === "live");
    answer.resolve(true);
    await realDelay(50);
    assert.equal(await page.isVisible("#race-delete"), false, "the answer came for the race before");
    await context.close();
  });

  test("the delete flow: sign in, an error as given, then a delete that goes back to the list", LIMIT, async () => {
    const replies = ["sign_in", "this session is still going", "bad session id", null];
    let n = 0;
    const { page, context, native } = await open({ signedIn: true }, {
      list_sessions: () => (n < replies.length ? [savedRace({ id: "r1" })] : []),
      delete_race: () => {
        const reply = replies[n++];
        if (reply !== null) throw new Error(reply);
        return null;
      },
    });
    await page.click('.nav-item[data-page="races"]');
    await page.click(".race-row");
    await until(page, () => !document.getElementById("race-delete").hidden);
    await page.click("#race-delete");
    assert.equal(await page.isVisible("#delete-dialog"), true);
    const errors = [];
    for (let i = 0; i < 3; i++) {
      await page.click("#dd-delete");
      await until(page, (k) => window.__n !== k && document.getElementById("dd-error").textContent !== "" &&
        !document.getElementById("dd-delete").disabled, i);
      errors.push(await page.textContent("#dd-error"));
      assert.equal(await page.isVisible("#delete-dialog"), true, "the dialog stays open");
      await page.evaluate(() => { document.getElementById("dd-error").textContent = ""; });
    }
    assert.deepEqual(errors, ["Sign in to delete it: this race is on Wendivalo's server too.",
      "Couldn't delete it: this session is still going", "Couldn't delete it: bad session id"]);
    await page.click("#dd-cancel");
    assert.equal(await page.isVisible("#delete-dialog"), false);
    await page.click("#race-delete");
    assert.equal(await page.textContent("#dd-error"), "", "opening clears the last error");
    await page.click("#dd-delete");
    await until(page, () => !document.getElementById("races-list-view").hidden && document.querySelector("#races-list .empty"));
    assert.equal(await page.isVisible("#delete-dialog"), false);
    assert.ok((await page.$$eval("#notices .toast-title", (ts) => ts.map((x) => x.textContent))).includes("Race deleted"));
    assert.deepEqual(native.calls.filter((c) => c.name === "delete_race").map((c) => c.args), Array(4).fill({ id: "r1" }));
    assert.equal(await page.isEnabled("#dd-delete"), true);
    await context.close();
  });

  test("a server race loads from the server; a failure shows its error and the way back", LIMIT, async () => {
    let fail = true;
    const { page, context } = await open({ signedIn: true }, {
      server_sessions: [serverRace({ id: "srv-1" })],
      server_session: (args) => {
        if (fail) throw new Error("backend 503: <b>busy</b>");
        return { record: serverRace({ id: args.id, attempts: [{ outcome: "finished", class_place: 2, laps: [lap(1, 101.5, 0, 60)], events: [] }] }),
          samples: [[]] };
      },
    });
    await page.click('.nav-item[data-page="races"]');
    await page.click(".race-row");
    await until(page, () => document.querySelector("#rd-body .empty") !== null);
    assert.equal(await page.textContent("#rd-body .empty"), "Couldn't load this race: backend 503: <b>busy</b>");
    assert.equal(await page.$$eval("#rd-body b", (b) => b.length), 0);
    await page.click("#race-back");
    fail = false;
    await page.click(".race-row");
    await until(page, () => openRec !== null);
    assert.equal(await page.textContent("#rd-title"), "Race · Monza");
    assert.equal(await page.textContent("#rd-body .laps td:nth-child(2)"), "1:41.500");
    await context.close();
  });

  test("the step view: an administrator's, with the way to the review; nothing for a driver", LIMIT, async () => {
    const pipeline = { r1: { charts: true, recording: { mb: 12.4 },
      reviews: [{ race: "r1", driver: "d@example.com", state: "reviewed", accuracy: 87 }] } };
    for (const admin of [true, false]) {
      const { page, context } = await open(admin ? { admin: true } : { signedIn: true },
        { list_sessions: [savedRace({ id: "r1" })], server_pipeline: pipeline });
      await page.evaluate(() => refreshPipeline());
      await page.click('.nav-item[data-page="races"]');
      await page.click(".race-row");
      await until(page, () => openRec !== null);
      const steps = await page.$$eval("#rd-pipeline .pipe-step", (s) => s.map((x) => x.innerText.replace(/\s+/g, " ").trim()));
      if (!admin) {
        assert.deepEqual(steps, [], "a driver's race page shows the race only");
        await context.close();
        continue;
      }
      assert.deepEqual(steps, ["Race page On the server", "Recording Recording sent 12 MB", "Review Reviewed",
        "Scores Accuracy 87 · Voice — Open review"]);
      // The recording step of a race still recording says more than its own label.
      await page.evaluate(() => {
        pipe.local = { device: "SIM-PC", uploads: [{ name: "1000-lmu", state: "recording", sent: 0, total: 0 }], sync_errors: {} };
      });
      await page.click("#race-back");
      await page.click(".race-row");
      await until(page, () => document.querySelectorAll("#rd-pipeline .pipe-step").length === 4 &&
        document.querySelectorAll("#rd-pipeline .pipe-step")[1].innerText.includes("recording"));
      assert.equal(await page.$eval("#rd-pipeline .pipe-step:nth-child(2)", (x) => x.innerText.replace(/\s+/g, " ").trim()),
        "Recording Still recording");
      await page.locator("#rd-pipeline").screenshot({ path: path.join(shotsDir, "races-steps-recording-en.png") });
      await page.click("#rd-pipeline button");
      assert.equal(await page.evaluate(() => document.getElementById("page-reviews").classList.contains("active")), true);
      assert.deepEqual(await page.evaluate(() => pendingReview),
        { driver: "d@example.com", race: "r1", track: "Spa", email: "" });
      await context.close();
    }
  });

  test("a new interface language redraws the list in it", LIMIT, async () => {
    const { page, context, native } = await open({}, { list_sessions: [savedRace({ id: "r1" })] });
    await page.click('.nav-item[data-page="races"]');
    await until(page, () => document.querySelector(".race-row .status") !== null);
    assert.equal((await listRows(page))[0].status, "Finished");
    native.replies.status = { ...native.replies.status, ui_language: "pt-BR" };
    await page.clock.runFor(600);
    await until(page, () => document.querySelector(".race-row .status").textContent === "Terminada");
    assert.equal((await listRows(page))[0].sync, "Só neste PC");
    await context.close();
  });

  test("server texts stay text: a track, a car, an error and an engineer line holding markup", LIMIT, async () => {
    const bad = "<img src=x onerror=\"window.__owned=1\">";
    const { page, context } = await open({ signedIn: true }, {
      list_sessions: [savedRace({ id: "x", track: bad, model: bad, class: bad,
        attempt: { outcome: "finished", class_place: 1, laps: [], events: [{ t_s: 1, priority: bad, say: bad }] } })],
      local_pipeline: { device: bad, uploads: [], sync_errors: { x: bad } },
      server_sessions: [serverRace({ id: "y", track: bad, sim: bad, status: bad })],
    });
    await page.clock.runFor(3100);
    await page.click('.nav-item[data-page="races"]');
    await until(page, () => document.querySelectorAll(".race-row").length === 2);
    await page.click('.race-row[data-id="x"]');
    await until(page, () => document.querySelector("#rd-body .radio-row") !== null);
    assert.equal(await page.evaluate(() => document.querySelectorAll("img:not(.brand img)").length), 0);
    assert.equal(await page.evaluate(() => window.__owned), undefined);
    assert.equal(await page.textContent("#rd-body .radio-row .say"), "“" + bad + "”");
    await context.close();
  });
});
