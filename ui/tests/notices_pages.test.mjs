// The plan notices against the real bridge with the loopback stand-in as its
// dev server; the setup card, its first-tip dialog, its memory between starts
// and the pipeline's step toasts against a fake native side, since no game runs
// here. The page's timers are Playwright's clock.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { bridgeContext, fakeContext, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { shown, statusReply } from "./notices_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { fakeNative, jumpAhead, text, until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ standIn: true, devServer: true, shots: true });

const HOSTILE = "<img src=x onerror=\"window.hacked=1\">";
const noticeOpen = (page) => page.evaluate(() => document.getElementById("notice-dialog").open);

function notices(count, unread) {
  return Array.from({ length: count }, (_, i) => ({ id: count - i, title: `Notice ${count - i}`,
    text: `About ${count - i}`, read: !unread.includes(count - i) }));
}

async function clockPage(context, origin) {
  const page = await context.newPage();
  await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
  // Time stands still but for what the test runs.
  await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
  await page.goto(origin + "/index.html");
  await until(page, () => typeof statusRounds !== "undefined" && statusRounds > 0);
  return page;
}

describe("plan and credits notices (real bridge, stand-in server)", () => {
  test("two unread pop up one after the other 600 ms apart, once a run; the card lists the five newest", LIMIT, async () => {
    const items = notices(7, [7, 6]);
    items[0].title = HOSTILE;
    items[0].text = "Your plan " + HOSTILE;
    suite.server.on("GET", "/v1/me/notices", { json: { items } });
    suite.server.on("POST", "/v1/me/notices/read", { json: {} });
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await clockPage(context, suite.bridge.origin);
    await page.clock.runFor(4900);
    await page.waitForTimeout(100);
    assert.equal(suite.server.to("/v1/me/notices").length, 0, "the first look comes 5 s after the start");
    await page.clock.runFor(100);
    await until(page, () => document.getElementById("notice-dialog").open);
    assert.equal(await text(page, "nd-title"), HOSTILE, "the server's title is text");
    assert.equal(await text(page, "nd-text"), "Your plan " + HOSTILE);
    assert.equal(await page.evaluate(() => document.querySelectorAll("#notice-dialog img, #notices-list img").length), 0);
    assert.equal(await page.evaluate(() => window.hacked), undefined);
    const rows = await page.evaluate(() => [...document.querySelectorAll("#notices-list li")].map((li) =>
      [li.querySelector("strong").textContent, li.classList.contains("unread")]));
    assert.deepEqual(rows, [[HOSTILE, true], ["Notice 6", true], ["Notice 5", false], ["Notice 4", false],
      ["Notice 3", false]]);
    assert.equal(await page.evaluate(() => document.getElementById("notices-card").hidden), false);
    await page.screenshot({ path: path.join(shotsDir, "notices-popup-en.png") });

    await page.click("#nd-ok");
    await waitFor(() => suite.server.to("/v1/me/notices/read").length === 1, "notices_read");
    assert.deepEqual(suite.server.to("/v1/me/notices/read")[0].json, { ids: [7] });
    assert.equal(await noticeOpen(page), false);
    const looks = suite.server.to("/v1/me/notices").length;
    await page.clock.runFor(590);
    await page.waitForTimeout(100);
    assert.equal(suite.server.to("/v1/me/notices").length, looks, "not before 600 ms");
    await page.clock.runFor(10);
    await until(page, () => document.getElementById("notice-dialog").open);
    assert.equal(await text(page, "nd-title"), "Notice 6");

    // "Open Wendivalo" marks it read and opens the plan page on the site.
    await page.click("#nd-open");
    await waitFor(() => suite.server.to("/v1/me/notices/read").length === 2, "the second notices_read");
    assert.deepEqual(suite.server.to("/v1/me/notices/read")[1].json, { ids: [6] });
    await waitFor(() => suite.bridge.calls().some((c) => c.name === "open_folder"), "open_folder");
    const opened = suite.bridge.calls().filter((c) => c.name === "open_folder").map((c) => c.args.path);
    assert.deepEqual(opened, ["https://wendivalo.example/account#plan"]);
    // The server still lists both unread: shown once, they never pop up again in this run.
    await page.clock.runFor(600);
    await jumpAhead(page, 120000);
    await jumpAhead(page, 120000);
    await page.waitForTimeout(100);
    assert.ok(suite.server.to("/v1/me/notices").length >= looks + 3);
    assert.equal(await noticeOpen(page), false);

    // The card in Settings, in Portuguese.
    await suite.bridge.invoke("set_ui_language", { language: "pt-BR" });
    await page.evaluate(() => {
      showPage("settings");
      for (const tab of document.querySelectorAll(".settings-tab")) tab.hidden = tab.dataset.tab !== "account";
    });
    await page.clock.runFor(600);
    await until(page, () => document.documentElement.lang === "pt-BR");
    await page.evaluate(() => document.getElementById("notices-card").scrollIntoView());
    await page.screenshot({ path: path.join(shotsDir, "notices-card-pt.png") });
    assert.equal(await text(page, "notices-site"), await page.evaluate(() => t("notices.site")));
    await page.click("#notices-site");
    await waitFor(() => suite.bridge.calls().filter((c) => c.name === "open_folder").length === 2, "the card's link");
    assert.equal(suite.bridge.calls().filter((c) => c.name === "open_folder")[1].args.path,
      "https://wendivalo.example/pt-br/account#plan");
    await suite.bridge.invoke("set_ui_language", { language: "en" });
    await context.close();
  });

  test("the card hides for an empty list and when signed out; a notice closed with Escape stays unread", LIMIT, async () => {
    suite.server.on("GET", "/v1/me/notices", [{ json: { items: [] } }, { json: { items: notices(1, [1]) } }]);
    const reads = suite.server.to("/v1/me/notices/read").length;
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await clockPage(context, suite.bridge.origin);
    await page.evaluate(() => { document.getElementById("notices-card").hidden = false; });
    await page.clock.runFor(5000);
    await until(page, () => document.getElementById("notices-card").hidden);
    await jumpAhead(page, 120000);
    await until(page, () => document.getElementById("notice-dialog").open);
    assert.equal(await page.evaluate(() => document.getElementById("notices-card").hidden), false);
    await page.keyboard.press("Escape");
    await until(page, () => !document.getElementById("notice-dialog").open);
    await page.clock.runFor(600);
    await page.waitForTimeout(100);
    assert.equal(suite.server.to("/v1/me/notices/read").length, reads, "Escape marks nothing read");
    assert.equal(await noticeOpen(page), false, "nor does it pop up again");

    // Signed out: `notices` answers null and the card goes.
    await suite.bridge.invoke("set_backend", { url: "", token: null });
    assert.equal(await suite.bridge.invoke("notices"), null);
    await jumpAhead(page, 120000);
    await until(page, () => document.getElementById("notices-card").hidden);
    await suite.bridge.useDevServer(suite.server.url);
    await context.close();
  });
});

// A page on a fake native side whose status is `state.status`.
async function fakePage(state, replies = {}, context) {
  const native = fakeNative({ app_version: ["0.13.8", false], ui_log: null, list_sessions: [], notices: null,
    recheck_setup: null, notices_read: null, open_folder: null, status: () => state.status, ...replies });
  const ctx = context || await fakeContext(suite.chrome.browser, native.answer);
  const page = await clockPage(ctx, suite.bridge.origin);
  return { page, context: ctx, native };
}

async function rounds(page, n = 2) {
  const start = await page.evaluate(() => statusRounds);
  for (let i = 0; i < n; i++) {
    await page.clock.runFor(500);
    await until(page, (s) => statusRounds > s, start + i);
  }
}

const card = (page) => page.evaluate(() => {
  const c = document.getElementById("setup-notice");
  if (c.hidden) return null;
  const vis = (id) => !document.getElementById(id).hidden && !document.getElementById("setup-actions").hidden;
  return { cls: c.className, title: document.getElementById("setup-title").textContent,
    text: document.getElementById("setup-text").textContent,
    ok: vis("setup-ok") ? document.getElementById("setup-ok").textContent : null, recheck: vis("setup-recheck") };
});

const f1 = (state, hint, extra = {}) => ({ game: "f1_25", state, hint, port: 20777, ours: 20777, ip: null, ...extra });

describe("the setup card (fake native side)", () => {
  test("no notice pops up while a session is live; it comes at the next look after", LIMIT, async () => {
    const state = { status: statusReply({ in_session: true }) };
    const { page, context, native } = await fakePage(state, { notices: { items: notices(2, [2, 1]) } });
    await page.clock.runFor(5000);
    await waitFor(() => native.count("notices") === 1, "the first look");
    await page.waitForTimeout(100);
    assert.equal(await noticeOpen(page), false);
    state.status = statusReply({ in_session: false });
    await rounds(page);
    await jumpAhead(page, 120000);
    await until(page, () => document.getElementById("notice-dialog").open);
    assert.equal(await text(page, "nd-title"), "Notice 2");
    await context.close();
  });

  test("an ask with its texts; needs_user to ok reads set up for 8 s; a fixing ask has no OK", LIMIT, async () => {
    const state = { status: statusReply({ game_setup: [f1("needs_user", "f1_udp")] }) };
    const { page, context } = await fakePage(state);
    await rounds(page);
    const ask = await card(page);
    assert.deepEqual(ask, { cls: "toast warn ask", title: "Turn on UDP telemetry in F1 25",
      text: "In F1 25: Settings → Telemetry Settings. UDP Telemetry On, UDP IP Address 127.0.0.1, UDP Port 20777, UDP " +
        "Format 2025 or 2026. Support for EA SPORTS F1® 25 is new and still being proven; Wendivalo is not affiliated " +
        "with EA or Formula 1.", ok: "Dismiss", recheck: true });
    await page.screenshot({ path: path.join(shotsDir, "notices-setup-ask-en.png") });

    state.status = statusReply({ game_setup: [f1("ok", "ready")] });
    await rounds(page, 1);
    const set = await card(page);
    assert.equal(set.cls, "toast ok");
    assert.equal(set.title, "F1 25 is set up");
    assert.equal(set.ok, null);
    assert.equal(set.recheck, false);
    await page.clock.runFor(7000);
    await rounds(page, 1);
    assert.equal((await card(page)).title, "F1 25 is set up", "still there before 8 s");
    await rounds(page, 2);
    assert.equal(await card(page), null, "gone after 8 s");

    state.status = statusReply({ game_setup: [f1("fixing", "setting_up"), { game: "iracing", state: "needs_restart",
      hint: "ir_close" }] });
    await rounds(page, 1);
    assert.equal((await card(page)).title, "Close iRacing once to finish setup", "needs_restart before fixing");
    state.status = statusReply({ game_setup: [f1("fixing", "setting_up")] });
    await rounds(page, 1);
    const fixing = await card(page);
    assert.equal(fixing.title, "Setting up F1 25…");
    assert.equal(fixing.ok, null, "a fixing ask asks nothing of the driver");
    assert.equal(fixing.recheck, true);

    // Check again: disabled, "Checking…", 2 s after the call back again.
    await page.click("#setup-recheck");
    assert.deepEqual(await page.evaluate(() => [document.getElementById("setup-recheck").disabled,
      document.getElementById("setup-recheck").textContent]), [true, "Checking…"]);
    await page.waitForTimeout(50);
    await page.clock.runFor(1999);
    assert.equal(await page.evaluate(() => document.getElementById("setup-recheck").disabled), true);
    await page.clock.runFor(1);
    await until(page, () => !document.getElementById("setup-recheck").disabled);
    assert.equal(await text(page, "setup-recheck"), "Check again");

    // The server's switch off: no card, whatever the games say.
    state.status = statusReply({ game_setup: [f1("needs_user", "f1_udp")], features: { version: "f2", flags: {} } });
    await rounds(page, 1);
    assert.equal(await card(page), null);
    await context.close();
  });

  test("a dismissed ask comes back 5 min later, or 60 s after it once a session began; a new hint at once", LIMIT, async () => {
    const state = { status: statusReply({ game_setup: [f1("needs_user", "f1_udp")] }) };
    const { page, context } = await fakePage(state);
    await rounds(page);
    await page.click("#setup-ok");
    assert.equal(await card(page), null);
    await jumpAhead(page, 4 * 60000);
    await rounds(page, 1);
    assert.equal(await card(page), null, "quiet for 5 minutes");
    await jumpAhead(page, 60000);
    await rounds(page, 1);
    assert.equal((await card(page)).title, "Turn on UDP telemetry in F1 25");

    await page.click("#setup-ok");
    await jumpAhead(page, 30000);
    state.status = statusReply({ game_setup: [f1("needs_user", "f1_udp")],
      lmu: { games: [], game_state: "driving", f1: null, iracing: null } });
    await rounds(page, 1);
    assert.equal(await card(page), null, "a session began 30 s after the dismissal");
    await jumpAhead(page, 29000);
    await rounds(page, 1);
    assert.equal((await card(page)).title, "Turn on UDP telemetry in F1 25", "60 s after the dismissal");

    await page.click("#setup-ok");
    state.status = statusReply({ game_setup: [f1("needs_user", "f1_other_app", { port: 20778 })] });
    await rounds(page, 1);
    assert.equal((await card(page)).title, "Another app takes F1 25's telemetry", "another hint shows at once");
    await context.close();
  });

  test("the first tip on a PC is a dialog after 3 s of unread; kv.setup keeps only seen and modalSeen", LIMIT, async () => {
    const unread = [f1("unread", "f1_check")];
    const state = { status: statusReply({ game_setup: unread }) };
    const { page, context } = await fakePage(state);
    await rounds(page, 5);
    assert.equal(await page.evaluate(() => document.getElementById("setup-dialog").open), false, "not before 3 s");
    await rounds(page, 2);
    await until(page, () => document.getElementById("setup-dialog").open);
    const body = await page.evaluate(() => [...document.querySelectorAll("#sd-body h3")].map((h) => h.textContent));
    assert.deepEqual(body, ["EA SPORTS F1® 25"]);
    assert.equal(await card(page), null, "the dialog, not the card");
    await page.screenshot({ path: path.join(shotsDir, "notices-first-tip-en.png") });
    await page.click("#sd-close");
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem("kv.setup"))),
      { seen: {}, modalSeen: true });
    await rounds(page, 10);
    assert.equal(await card(page), null, "once a start");

    // The next start: the memory survives; the tip now goes on the card, once.
    await page.close();
    const again = await clockPage(context, suite.bridge.origin);
    await rounds(again, 8);
    const tip = await card(again);
    assert.equal(tip.cls, "toast tip");
    assert.equal(tip.title, "Before your first session");
    assert.equal(tip.ok, "Got it");
    assert.equal(tip.recheck, false);
    assert.ok(tip.text.startsWith("EA SPORTS F1® 25: Wendivalo turns UDP telemetry on by itself"), tip.text);
    assert.ok(tip.text.endsWith("\n\n" + await again.evaluate(() => t("tip.sub"))));
    await again.screenshot({ path: path.join(shotsDir, "notices-setup-tip-en.png") });
    await again.click("#setup-ok");
    await rounds(again, 2);
    assert.equal(await card(again), null);

    // Its data reaching the PC marks the game seen for good.
    state.status = statusReply({ game_setup: [f1("ok", "ready")] });
    await rounds(again, 1);
    assert.deepEqual(JSON.parse(await again.evaluate(() => localStorage.getItem("kv.setup"))),
      { seen: { f1_25: true }, modalSeen: true });
    await again.close();
    state.status = statusReply({ game_setup: unread });
    const third = await clockPage(context, suite.bridge.origin);
    await rounds(third, 10);
    assert.equal(await card(third), null, "never a tip for a game seen before");
    await context.close();
  });

  test("the first-tip dialog waits while a game or a test replay runs or another dialog is open", LIMIT, async () => {
    const unread = [f1("unread", "f1_check")];
    const cases = [
      ["a game runs", { lmu: { games: [{ id: "f1_25", running: true }], game_state: null, f1: null, iracing: null } }],
      ["a test replay", { replaying: true }],
      ["another dialog", {}, (page) => page.evaluate(() => document.getElementById("notice-dialog").showModal())],
    ];
    for (const [name, extra, prepare] of cases) {
      const state = { status: statusReply({ game_setup: unread, ...extra }) };
      const { page, context } = await fakePage(state);
      if (prepare) await prepare(page);
      await rounds(page, 8);
      assert.equal(await page.evaluate(() => document.getElementById("setup-dialog").open), false, name);
      assert.equal((await card(page)).cls, "toast tip", name);
      if (name === "a game runs") {
        state.status = statusReply({ game_setup: unread });
        await rounds(page, 1);
        assert.equal(await page.evaluate(() => document.getElementById("setup-dialog").open), true,
          "the dialog at a later look");
      }
      await context.close();
    }
  });

  test("no tip before the history was looked at; a history means Le Mans Ultimate never gets one", LIMIT, async () => {
    let answer;
    const history = new Promise((resolve) => { answer = resolve; });
    const lmu = { game: "lmu", state: "unread", hint: "lmu_check", port: null, ours: null, ip: null };
    const state = { status: statusReply({ game_setup: [lmu, f1("unread", "f1_check")] }) };
    const { page, context } = await fakePage(state, { list_sessions: () => history });
    await rounds(page, 10);
    assert.equal(await card(page), null);
    assert.equal(await page.evaluate(() => document.getElementById("setup-dialog").open), false);
    answer([{ id: "a", kind: "RACE" }]);
    await until(page, () => setupHistory);
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem("kv.setup"))),
      { seen: { lmu: true }, modalSeen: false });
    await rounds(page, 8);
    await until(page, () => document.getElementById("setup-dialog").open);
    const games = await page.evaluate(() => [...document.querySelectorAll("#sd-body h3")].map((h) => h.textContent));
    assert.deepEqual(games, ["EA SPORTS F1® 25"], "only F1 25");
    await context.close();
  });

  test("the setup card and first-tip dialog in Portuguese", LIMIT, async () => {
    const state = { status: statusReply({ ui_language: "pt-BR", game_setup: [f1("needs_user", "f1_elsewhere",
      { ip: "192.168.0.20", port: 20777, ours: 20777 })] }) };
    const { page, context } = await fakePage(state);
    await rounds(page);
    const ask = await card(page);
    assert.equal(ask.title, await page.evaluate(() => t("hl.f1_elsewhere")));
    assert.ok(ask.text.includes("192.168.0.20"), ask.text);
    assert.ok(!/\{[a-z]+\}/.test(ask.text + ask.title), "no placeholder left");
    await page.screenshot({ path: path.join(shotsDir, "notices-setup-ask-pt.png") });
    state.status = statusReply({ ui_language: "pt-BR", game_setup: [f1("unread", "f1_check"),
      { game: "iracing", state: "unread", hint: "ir_check" }] });
    await rounds(page, 8);
    await until(page, () => document.getElementById("setup-dialog").open);
    assert.equal(await text(page, "sd-title"), await page.evaluate(() => t("tip.title")));
    assert.equal(await page.evaluate(() => document.querySelectorAll("#sd-body h3").length), 2);
    await page.screenshot({ path: path.join(shotsDir, "notices-first-tip-pt.png") });
    await context.close();
  });
});

describe("step toasts of the race pipeline (fake native side)", () => {
  test("the first look says nothing; failures reach every driver, sent and reviews only administrators", LIMIT, async () => {
    const state = { status: statusReply() };
    const { page, context } = await fakePage(state);
    const look = (local, srv, admin) => page.evaluate(([l, s, a]) => {
      pipe.local = l;
      pipe.server = s;
      accountInfo = a ? { role: "admin" } : { role: "driver" };
      const before = document.querySelectorAll("#notices .toast:not(#setup-notice)").length;
      announce();
      return [...document.querySelectorAll("#notices .toast:not(#setup-notice)")].slice(before).map((n) =>
        [n.className, n.querySelector(".toast-title").textContent, n.querySelector(".toast-text")?.textContent ?? ""]);
    }, [local, srv, admin]);
    await page.evaluate(() => { if (typeof pipe === "undefined") window.pipe = { local: {}, server: {}, seen: null }; });
    const up = (state2, extra = {}) => ({ name: "1700000000-lmu", state: state2, sent: 0, total: 123456789, error: null, ...extra });
    const rev = (s, extra = {}) => ({ race: "rig-1700000000-1", driver: "rig", state: s, accuracy: 87, voice: null, ...extra });
    const srv = (reviews, uploads = []) => ({ "s1": { reviews, uploads } });
    for (const admin of [false, true]) {
      await page.evaluate(() => { pipe.seen = null; });
      const local0 = { device: "PC-1", uploads: [up("uploading")], sync_errors: {} };
      assert.deepEqual(await look(local0, srv([rev("waiting")], [{ device: "RIG-2", name: "r2", state: "uploading" }]), admin),
        [], "the first look announces nothing");
      const failed = await look({ ...local0, uploads: [up("failed", { error: "disk full" })] }, srv([rev("waiting")],
        [{ device: "RIG-2", name: "r2", state: "failed", error: "timeout" }]), admin);
      assert.deepEqual(failed, [["toast bad", "Recording upload failed", "disk full"],
        ["toast bad", "Recording upload failed", "RIG-2 · timeout"]], `failures, admin ${admin}`);
      const sent = await look({ ...local0, uploads: [up("sent")], sync_errors: { s9: "backend 500: no" } },
        srv([rev("reviewed")], [{ device: "RIG-2", name: "r2", state: "sent", total: 2500000 }]), admin);
      const want = [["toast bad", "Race page couldn't be sent", "backend 500: no"]];
      if (admin) {
        want.unshift(["toast ok", "Recording sent to Wendivalo", "123 MB"]);
        want.push(["toast ok", "Race reviewed", "Accuracy 87 · Voice —"], ["toast ok", "Recording sent to Wendivalo",
          "RIG-2 · 3 MB"]);
      }
      assert.deepEqual(sent.sort(), want.sort(), `sent, admin ${admin}`);
      const again = await look({ ...local0, uploads: [up("sent")], sync_errors: { s9: "backend 500: no" } },
        srv([rev("failed", { error: "judge down" })], []), admin);
      assert.deepEqual(again, admin ? [["toast bad", "Review failed", "judge down"]] : [], "a page failure once");
    }
    await context.close();
  });
});

describe("redraws (fake native side)", () => {
  test("an unchanged status reply changes nothing in the notices', update's, import's and recording's elements", LIMIT, async () => {
    const status = statusReply({
      update: { version: "0.14.0", mandatory: false, state: "later", progress: 0, error: null },
      game_setup: [f1("needs_user", "f1_udp")],
      import: { id: 1, recording: "/rec/1700000000-lmu", progress: 0.25, done: false, sessions: null, error: null },
      lmu: { games: [], game_state: null, f1: null, iracing: null, recording_dir: "/rec/1", recorded_bytes: 5e6,
        shm_connected: true, frames_per_sec: 50 },
    });
    const { page, context } = await fakePage({ status });
    await rounds(page, 2);
    const count = await page.evaluate(async () => {
      // The recording dot's blink is the page's motion, not the round's.
      const round = (list) => list.filter((record) => record.attributeName !== "data-frame").length;
      let n = 0;
      const observer = new MutationObserver((list) => { n += round(list); });
      for (const id of ["update-box", "update-dialog", "setup-notice", "import-toast", "rec-live"]) {
        observer.observe(document.getElementById(id), { subtree: true, childList: true, attributes: true,
          characterData: true });
      }
      window.mutationCount = () => { n += round(observer.takeRecords()); return n; };
      return 0;
    });
    assert.equal(count, 0);
    await rounds(page, 4);
    assert.equal(await page.evaluate(() => window.mutationCount()), 0);
    await context.close();
  });
});
