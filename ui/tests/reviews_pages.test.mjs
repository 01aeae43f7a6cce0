// The Reviews page against the real bridge with the loopback stand-in as its
// dev server: the reviews list, the one travelling detail card, the review,
// the summary and the radio log drawn from a race log, and a moment bundle
// downloaded into the Documents folder. English in both interface languages.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { gunzipSync, gzipSync } from "node:zlib";
import { bridgeContext, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { until, waitFor } from "./page_support.mjs";

const HOSTILE = "<img src=x onerror=\"window.hacked=1\">";
const RACE1 = "rig-a-b-1700000000-1";
const RACE2 = "drv2-1700500000-3";
const RACE3 = "x-12345678-2";
const ITEMS = [
  { race: RACE1, driver: "rig-a-b", email: "ana@example.com", track: "Monza", accuracy: 87.4, voice: null, lines: 12 },
  { race: RACE2, driver: "drv2", email: null, track: null, accuracy: null, voice: null, lines: 3 },
  { race: RACE3, driver: "x", email: "", track: "Spa", accuracy: 50, voice: 60.6, lines: 0 },
];
const ev = (seq, t, kind, data) => ({ seq, t_s: t, kind, data });
const LOG1 = [
  ev(1, 0, "race_started", { sim: "f1", track: "Monza", kind: "RACE", number: 2, vehicle: "Oreca 07", class: "LMP2",
    lang: "en", engineer_version: "1.4.0" }),
  ev(2, 30, "spotter_event", { kind: "green_flag" }),
  ev(3, 45, "radio_line", { text: "Gap ahead is 1.2. " + HOSTILE, source: "engineer", why: "gap closing", waited_s: 1.24,
    values: { gap: 1.2, car: 7 }, moment: { lap: 3, lap_m: 1200.4, kmh: 211.6, class_place: 4, next_corner: "Turn 1" },
    template: "gap_ahead" }),
  ev(4, 50, "guard", { outcome: "spoken", what: "Box this lap.", values: {}, moment: null }),
  ev(5, 55, "guard", { outcome: "spoken_after_fix", what: "Fuel is fine.", values: {} }),
  ev(6, 60, "guard", { outcome: "cut: no such car", what: "Car 9 is behind.", values: { car: 9 }, moment: { lap: 4 } }),
  ev(7, 65, "radio_line", { text: "Car left.", source: "spotter", waited_s: 0.2 }),
  ev(8, 70, "radio_line", { text: "Push now.", source: "engineer" }),
  ev(9, 75, "driver_question", { question: "How's the gap?", say: ["Two seconds.", "Holding."], command: "box" }),
  ev(10, 80, "driver_question", { say: [], command: "none" }),
  ev(11, 85, "brain_decision", {}),
  ev(12, 86, "brain_error", {}),
  ev(13, 90, "moment_mark", { bundle: "b-13", lines: [{ t_s: 45, say: "Gap ahead is 1.2." }, { t_s: 70, say: "Push now." }] }),
  ev(14, 95, "moment_mark", { lines: [] }),
  ev(15, 200, "digest", { you: { class: "LMP2", laps_done: 7, class_place: 3, start_class_place: 5, cars_in_class: 12,
    best_lap_s: 83.456 } }),
];
const BUNDLE = gzipSync(Buffer.from(JSON.stringify({ moment: 13, lines: ["Gap ahead is 1.2."] })));

async function reviewsPage(language = "en") {
  await suite.bridge.invoke("set_ui_language", { language });
  const context = await bridgeContext(suite.chrome.browser, suite.bridge);
  const page = await context.newPage();
  await page.goto(suite.bridge.origin + "/index.html");
  await until(page, (l) => document.documentElement.lang === l && typeof isAdmin === "function" && isAdmin(), language);
  await page.click('.nav-item[data-page="reviews"]');
  await until(page, () => document.querySelectorAll("#review-list .review-row").length === 3);
  return { page, context };
}

const row = (page, i) => page.locator("#review-list .review-row").nth(i);
const terms = (page) => page.evaluate(() => [...document.querySelectorAll("#review-summary dl")].map((dl) =>
  [...dl.querySelectorAll("dt")].map((dt) => [dt.textContent, dt.nextElementSibling.textContent])));
const logRows = (page) => page.evaluate(() => [...document.querySelectorAll("#review-log .log-line")].map((r) =>
  [r.className, r.querySelector(".log-main").textContent, r.querySelector(".log-detail").textContent]));

const suite = pageSuite({
  standIn(server) {
    server.on("GET", "/v1/me", { json: { email: "admin@example.com", role: "admin" } });
    server.on("GET", "/v1/admin/reviews", { json: ITEMS });
    server.on("GET", `/v1/admin/reviews/rig-a-b/${RACE1}`, { json: { accuracy: { score: null,
      report: "Good calls. " + HOSTILE }, voice: { score: 91, report: "Clear." } } });
    server.on("GET", `/v1/admin/reviews/drv2/${RACE2}`, { json: { accuracy: { score: 70 }, voice: {} } });
    server.on("GET", `/v1/admin/reviews/x/${RACE3}`, { status: 500, body: "judges asleep" });
    server.on("GET", `/v1/admin/races/rig-a-b/${RACE1}/events`, { json: LOG1 });
    server.on("GET", `/v1/admin/races/drv2/${RACE2}/events`, { json: [ev(1, 12, "radio_line", { text: "Hello." }),
      ev(2, 140, "guard", { outcome: "spoken", what: "x" })] });
    server.on("GET", `/v1/admin/races/x/${RACE3}/events`, { status: 500, body: "log store down" });
    server.on("GET", `/v1/admin/races/rig-a-b/${RACE1}/bundles/13`, { body: BUNDLE, type: "application/gzip" });
  },
  devServer: true,
  shots: true,
});

describe("the Reviews page", () => {
  for (const language of ["en", "pt-BR"]) {
    test(`the list and a race's review, summary and radio log, English in ${language}`, LIMIT, async () => {
      const { page, context } = await reviewsPage(language);
      assert.equal(await page.textContent("#page-reviews > h1"), "Reviews");
      const cells = await page.evaluate(() => [...document.querySelectorAll("#review-list .review-row")].map((r) =>
        [...r.children].map((c) => c.textContent)));
      const whenOf = (s) => page.evaluate((x) => when(x), s);
      assert.deepEqual(cells, [
        [await whenOf(1700000000), "ana@example.com · Monza", "Accuracy 87", "Voice —", "12 lines", "›"],
        [await whenOf(1700500000), "drv2", "Accuracy —", "Voice —", "3 lines", "›"],
        [await page.evaluate(() => t("date.unknown")), "x · Spa", "Accuracy 50", "Voice 61", "0 lines", "›"],
      ]);

      await row(page, 0).click();
      await until(page, () => document.getElementById("review-log").querySelector(".log-line") !== null);
      assert.equal(await row(page, 0).getAttribute("aria-expanded"), "true");
      assert.equal(await page.evaluate(() => document.querySelector("#review-list .review-row").nextElementSibling.id),
        "review-detail", "the card stands under its row");
      assert.equal(await page.textContent("#review-title"), "ana@example.com · Monza · " + await whenOf(1700000000));
      assert.equal(await page.textContent("#review-text"),
        "ACCURACY —\n\nGood calls. " + HOSTILE + "\n\n\nVOICE 91\n\nClear.");
      // The log is asked with every kind the summary reads, so it shows the race's own figures.
      const asked0 = suite.server.requests.find((r) => r.path === `/v1/admin/races/rig-a-b/${RACE1}/events`);
      assert.equal(new URL(asked0.target, "http://x").searchParams.get("kinds"),
        "race_started,digest,radio_line,guard,moment_mark,spotter_event,driver_question,brain_decision,brain_error");
      const [race, said] = await terms(page);
      assert.deepEqual(race, [["Game", "EA SPORTS F1® 25"], ["Track", "Monza"], ["Session", "RACE #2"],
        ["Car", "Oreca 07 · LMP2"], ["Started", await whenOf(1700000000)], ["Length", "2:50 from the green"],
        ["Laps", "7"], ["Place", "P5 → P3 of 12"], ["Best lap", "1:23.456"], ["Language", "en"], ["Engineer", "1.4.0"]]);
      assert.deepEqual(said, [["Lines heard", "3"], ["From engineer", "2"], ["From spotter", "1"],
        ["Cut by the guardrails", "1"], ["Brain decisions", "1"], ["Brain errors", "1"], ["\"It said something wrong\"", "2"]]);
      const asked = await page.evaluate(() => [...document.querySelectorAll("#review-summary h3")].map((h) => h.textContent));
      assert.deepEqual(asked, ["The race", "The driver asked (2)", "The engineer said"]);
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".review-questions li")].map((l) => l.textContent)),
        ["1:15 “How's the gap?” → Two seconds. Holding. · box", "1:20 “?” → (no answer said)"]);

      assert.deepEqual(await logRows(page), [
        // The native side hands objects on with their keys in byte order.
        ["log-line", "Gap ahead is 1.2. " + HOSTILE,
          "why: gap closing · engineer · waited 1.2 s · car=7, gap=1.2 · lap 3, 1200 m, 212 km/h, P4, Turn 1 · template: gap_ahead"],
        ["log-line", "Car left.", "spotter"],
        ["log-line", "Push now.", "engineer"],
        ["log-line mark", "It said something wrong", "0:45 Gap ahead is 1.2. · 1:10 Push now."],
        ["log-line mark", "It said something wrong", ""],
      ]);
      assert.equal(await page.evaluate(() => document.querySelectorAll("#review-log .mark button").length), 1,
        "a mark without a bundle has no button");
      assert.equal(await page.evaluate(() => document.querySelectorAll("#page-reviews img").length), 0);
      assert.equal(await page.evaluate(() => window.hacked), undefined);

      // The guardrails' cuts, with the box ticked; a spoken guard line never.
      await page.check("#review-cuts");
      const withCuts = await logRows(page);
      assert.deepEqual(withCuts.filter((r) => r[0] === "log-line cut"),
        [["log-line cut", "Car 9 is behind.", "cut: no such car · car=9 · lap 4"]]);
      assert.equal(withCuts.length, 6);
      await page.screenshot({ path: path.join(shotsDir, `reviews-open-${language === "en" ? "en" : "pt"}.png`) });
      await page.uncheck("#review-cuts");
      assert.equal((await logRows(page)).length, 5);

      // A click on the open row folds it; another row takes the one card.
      await row(page, 0).click();
      assert.equal(await page.isVisible("#review-detail"), false);
      assert.equal(await row(page, 0).getAttribute("aria-expanded"), "false");
      await row(page, 1).click();
      await until(page, () => document.querySelector("#review-log .log-line") !== null);
      assert.equal(await page.evaluate(() => document.querySelectorAll("#review-list .review-row")[1].nextElementSibling.id),
        "review-detail");
      assert.equal(await page.evaluate(() => document.querySelectorAll(".review-row.open").length), 1);
      const [older] = await terms(page);
      assert.deepEqual(older.slice(0, 4), [["Game", "Le Mans Ultimate (older log, assumed)"], ["Track", "—"],
        ["Session", "—"], ["Car", "—"]]);
      assert.deepEqual(older.slice(5), [["Length", "2:20"], ["Laps", "—"], ["Place", "—"], ["Best lap", "—"],
        ["Language", "—"], ["Engineer", "—"]]);
      assert.equal(await page.textContent("#review-text"), "ACCURACY 70\n\n\n\n\nVOICE —\n\n");
      assert.ok((await page.textContent("#review-summary")).includes("No push-to-talk questions in this race."));
      await page.click("#review-close");
      assert.equal(await page.isVisible("#review-detail"), false);
      assert.equal(await page.evaluate(() => document.getElementById("review-list").nextElementSibling.id), "review-detail");
      await context.close();
    });
  }

  test("failures show as given; a bundle downloads, shows its path and opens its folder", LIMIT, async () => {
    const { page, context } = await reviewsPage();
    await row(page, 2).click();
    await until(page, () => document.getElementById("review-log").textContent.startsWith("Race log unavailable: "));
    assert.match(await page.textContent("#review-text"),
      /^Couldn't load the review: http:\/\/127\.0\.0\.1:\d+\/v1\/admin\/reviews\/x\/x-12345678-2: backend 500: judges asleep$/);
    assert.match(await page.textContent("#review-log"), /^Race log unavailable: http:.*: backend 500: log store down$/);
    assert.equal(await page.textContent("#review-summary"), "");

    await row(page, 0).click();
    await until(page, () => document.querySelector("#review-log .mark button") !== null);
    await page.click("#review-log .mark button");
    await until(page, () => document.querySelector("#review-log .bundle-note").textContent !== "");
    const note = await page.textContent("#review-log .bundle-note");
    const file = path.join(suite.bridge.home, "docs", "Wendivalo", "bundles", `moment-${RACE1}-13.json.gz`);
    assert.equal(note, "Saved " + file);
    assert.ok(existsSync(file));
    assert.deepEqual(JSON.parse(gunzipSync(readFileSync(file))), { moment: 13, lines: ["Gap ahead is 1.2."] });
    await waitFor(() => suite.bridge.calls().some((c) => c.name === "open_folder"), "open_folder");
    assert.deepEqual(suite.bridge.calls().filter((c) => c.name === "open_folder").map((c) => c.args),
      [{ path: path.dirname(file) }]);
    assert.equal(await page.evaluate(() => document.querySelector("#review-log .mark button").disabled), false);

    // No bundle on the server yet.
    suite.server.on("GET", `/v1/admin/races/rig-a-b/${RACE1}/bundles/13`, { status: 404, body: "no bundle" });
    await page.click("#review-log .mark button");
    await until(page, () => document.querySelector("#review-log .bundle-note").textContent.startsWith("No bundle yet: "));
    assert.match(await page.textContent("#review-log .bundle-note"), /^No bundle yet: http:.*: backend 404: no bundle$/);
    await context.close();
  });

  test("a race another page asks for opens under its row, or below the list without one", LIMIT, async () => {
    const { page, context } = await reviewsPage();
    await page.evaluate((race) => {
      pendingReview = { driver: "drv2", race, track: "Imola", email: "d@example.com" };
      showPage("reviews");
    }, RACE2);
    await until(page, () => document.querySelector(".review-row.open") !== null);
    assert.equal(await page.evaluate(() => document.querySelector(".review-row.open").dataset.race), RACE2);
    assert.equal(await page.evaluate(() => pendingReview), null);
    await page.evaluate(() => {
      pendingReview = { driver: "zed", race: "zed-1700900000-1", track: "Imola", email: "z@example.com" };
      showPage("reviews");
    });
    await until(page, () => !document.getElementById("review-detail").hidden &&
      document.getElementById("review-title").textContent.startsWith("z@example.com"));
    assert.equal(await page.evaluate(() => document.querySelectorAll(".review-row.open").length), 0);
    assert.equal(await page.evaluate(() => document.getElementById("review-list").nextElementSibling.id), "review-detail");
    await context.close();
  });

  test("an unavailable list and an empty one", LIMIT, async () => {
    suite.server.on("GET", "/v1/admin/reviews", [{ status: 503, body: "busy" }, { json: [] }]);
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await context.newPage();
    await page.goto(suite.bridge.origin + "/index.html");
    await until(page, () => typeof isAdmin === "function" && isAdmin());
    await page.click('.nav-item[data-page="reviews"]');
    await until(page, () => document.getElementById("review-list").textContent !== "");
    assert.match(await page.textContent("#review-list"), /^Reviews unavailable: http:.*\/v1\/admin\/reviews: backend 503: busy$/);
    await page.evaluate(() => loadReviews());
    await until(page, () => document.getElementById("review-list").textContent.startsWith("No reviewed"));
    assert.equal(await page.textContent("#review-list"),
      "No reviewed races yet: a race is judged a few minutes after it ends.");
    suite.server.on("GET", "/v1/admin/reviews", { json: ITEMS });
    await context.close();
  });
});
