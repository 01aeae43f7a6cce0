// The server's site switches on the main page: the refusal windows, the site
// notice and the one test that silences radio lines, against a fake native
// side with Playwright's clock; then the real `flags` command through the
// bridge and a loopback stand-in of the server.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { bridgeContext, shotsDir } from "./harness.mjs";
import { standIn } from "./stand_in.mjs";
import { clockPage, quietRadio, statusReply } from "./account_support.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { fakeNative, jumpAhead, realDelay, until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ shots: true });

const signedIn = { engineer_on: true, signed_in: true, account_email: "d@x.test" };
const lmuGame = (running) => ({ id: "lmu", name: "Le Mans Ultimate", supported: true, installed: true, running });

// A page on the fake native side; `state.status` and `state.flags` are read
// at every call, so a test changes what the next call answers.
async function switchesPage(state) {
  const native = fakeNative({
    ...quietRadio,
    account: null, sharing: null, online_now: null,
    status: () => statusReply(state.status),
    flags: () => {
      if (state.flags instanceof Error) throw state.flags;
      return state.flags;
    },
  });
  return clockPage(suite.chrome.browser, suite.bridge.origin, native);
}

const noticeText = (page) => page.evaluate(() => {
  const box = document.getElementById("site-notice");
  return box.hidden ? [] : [...box.querySelectorAll("p")].map((p) => p.textContent);
});

// One status round: the next poll and its renderers.
async function nextRound(page, ms = 500) {
  const rounds = await page.evaluate(() => statusRounds);
  await page.clock.runFor(ms);
  await until(page, (r) => statusRounds > r, rounds, undefined, "a status round");
}

describe("site switches", () => {
  test("a push-to-talk refusal turns it off at once and reads the flags again", LIMIT, async () => {
    for (const [nowSays, shows] of [[false, true], [true, false]]) {
      const state = { status: { ...signedIn, lmu: { games: [], brain: "ok" } }, flags: { push_to_talk: true } };
      const { page, context, native } = await switchesPage(state);
      await page.clock.runFor(1500);
      await until(page, () => siteFlags !== null);
      assert.equal(await page.evaluate(() => pttOff()), false);
      await realDelay(50);
      const reads = native.count("flags");

      // The flags answer only when the test says, so "at once" is before it.
      let answer;
      state.flags = new Promise((resolve) => { answer = resolve; });
      state.status.lmu = { games: [], brain: "backend 403: Push-to-talk is temporarily off. Try again later." };
      await nextRound(page);
      assert.equal(await page.evaluate(() => pttOff()), true, "off at once");
      await waitFor(() => native.count("flags") > reads, "the flags read again");
      answer({ push_to_talk: nowSays });
      await until(page, (v) => siteFlags.push_to_talk === v, nowSays);
      assert.equal(await page.evaluate(() => pttOff()), !nowSays, `flags now say ${nowSays}`);
      const readsThen = native.count("flags");
      await nextRound(page);
      await nextRound(page);
      assert.deepEqual(await noticeText(page), shows ? ["Push-to-talk is off for now"] : [],
        `the notice with the flags now ${nowSays}`);
      await realDelay(30);
      assert.equal(native.count("flags"), readsThen, "the same refusal text is not read as a new refusal");
      if (shows) {
        await jumpAhead(page, 58000);
        await nextRound(page);
        assert.deepEqual(await noticeText(page), ["Push-to-talk is off for now"], "still there at 59 s");
        await nextRound(page, 1500);
        assert.deepEqual(await noticeText(page), [], "gone after 60 s");
        assert.equal(await page.evaluate(() => pttOff()), true, "push-to-talk stays off with the flag");
      }
      await context.close();
    }
  });

  test("the refusal words in both languages, any case", LIMIT, async () => {
    const state = { status: {}, flags: null };
    const { page, context } = await switchesPage(state);
    const cases = [
      ["VOICE_OFF", "backend 403: The smart layer is off for now", true],
      ["VOICE_OFF", "A CAMADA INTELIGENTE DO ENGENHEIRO ESTÁ DESLIGADA", true],
      ["VOICE_OFF", "a camada inteligente do engenheiro esta desligada", true],
      ["VOICE_OFF", "smart layer off", false],
      ["PTT_OFF", "Push-To-Talk is temporarily OFF", true],
      ["PTT_OFF", "o push-to-talk está temporariamente desligado", true],
      ["PTT_OFF", "o push-to-talk esta temporariamente desligado", true],
      ["PTT_OFF", "push-to-talk is off", false],
    ];
    for (const [name, text, hit] of cases) {
      assert.equal(await page.evaluate(([n, s]) => (n === "VOICE_OFF" ? VOICE_OFF : PTT_OFF).test(s), [name, text]),
        hit, `${name} ${text}`);
    }
    await context.close();
  });

  test("muted: which lines each switch silences", LIMIT, async () => {
    const state = { status: {}, flags: null };
    const { page, context, native } = await switchesPage(state);
    const sources = ["spotter", "brain", "answer", "engineer", null];
    // [flags, LMU running, the smart window open, muted for each source above]
    const cases = [
      [null, true, false, [false, false, false, false, false]],
      [{ smart_engineer: false }, true, false, [false, true, true, false, false]],
      [{ smart_engineer: true }, false, true, [false, true, true, false, false]],
      [{ spotter: false }, true, false, [true, false, false, false, false]],
      [{ push_to_talk: false }, true, false, [false, false, false, false, false]],
      [{ game_lmu: false }, true, false, [true, true, true, true, true]],
      [{ game_lmu: false }, false, false, [false, false, false, false, false]],
      [{ game_lmu: null, spotter: 0, smart_engineer: "false" }, true, false, [false, false, false, false, false]],
    ];
    for (const [flags, running, windowOpen, expected] of cases) {
      state.flags = flags;
      await page.evaluate(() => { siteFlags = null; voiceOffUntil = 0; });
      const reads = native.count("flags");
      await page.evaluate(() => refreshSiteFlags());
      assert.equal(native.count("flags"), reads + 1);
      const got = await page.evaluate(([srcs, run, open]) => {
        if (open) voiceOffUntil = Date.now() + 60000;
        const a = { lmu: { games: [{ id: "lmu", running: run }] } };
        return srcs.map((source) => muted({ say: "x", source }, a));
      }, [sources, running, windowOpen]);
      assert.deepEqual(got, expected, `${JSON.stringify(flags)} running ${running} window ${windowOpen}`);
    }
    // The smart window closes by the clock (an empty flags reply leaves it open).
    state.flags = null;
    await page.evaluate(() => { siteFlags = null; voiceOffUntil = Date.now() + 60000; });
    await jumpAhead(page, 59999);
    assert.equal(await page.evaluate(() => muted({ source: "brain" }, app)), true);
    await page.clock.runFor(1);
    assert.equal(await page.evaluate(() => muted({ source: "brain" }, app)), false);
    await context.close();
  });

  test("Le Mans Ultimate switched off: the notice shows while it runs, engineer on or off", LIMIT, async () => {
    const state = { status: { ...signedIn, lmu: { games: [lmuGame(true)], brain: "ok" } }, flags: { game_lmu: false } };
    const { page, context } = await switchesPage(state);
    await page.clock.runFor(1500);
    await until(page, () => siteFlags !== null);
    for (const [engineerOn, running, shows] of [[true, true, true], [false, true, true], [false, false, false],
      [true, false, false], [true, true, true]]) {
      state.status.engineer_on = engineerOn;
      state.status.lmu = { games: [lmuGame(running)], brain: "ok" };
      await nextRound(page);
      assert.deepEqual(await noticeText(page), shows ? ["Le Mans Ultimate is off for now"] : [],
        `engineer ${engineerOn}, game running ${running}`);
      assert.equal(await page.evaluate(() => muted({ source: "spotter", say: "Car left." }, app)), shows);
    }
    await context.close();
  });

  test("the notice lines, their order and when each one shows", LIMIT, async () => {
    const state = { status: { ...signedIn, lmu: { games: [lmuGame(true)], brain: "ok" } },
      flags: { game_lmu: false, spotter: false, smart_engineer: false } };
    const { page, context } = await switchesPage(state);
    await page.clock.runFor(1500);
    await until(page, () => siteFlags !== null);
    await page.evaluate(() => { pttNoticeUntil = Date.now() + 10000; });
    await nextRound(page);
    assert.deepEqual(await noticeText(page), ["Le Mans Ultimate is off for now", "Spotter calls are off for now",
      "The AI engineer is off for now. Spotter calls carry on.", "Push-to-talk is off for now"]);
    // Signed out: no AI, so only the game and spotter lines.
    Object.assign(state.status, { signed_in: false });
    await nextRound(page);
    assert.deepEqual(await noticeText(page), ["Le Mans Ultimate is off for now", "Spotter calls are off for now"]);
    // Engineer off: only the game line.
    Object.assign(state.status, { signed_in: true, engineer_on: false });
    await nextRound(page);
    assert.deepEqual(await noticeText(page), ["Le Mans Ultimate is off for now"]);
    // The box is rebuilt only when its lines change.
    const same = await page.evaluate(async () => {
      const box = document.getElementById("site-notice");
      const first = box.firstElementChild;
      renderSiteNotice(app);
      return box.firstElementChild === first;
    });
    assert.equal(same, true);
    await context.close();
  });

  test("a failed or empty flags read keeps the last flags; none ever read counts as on", LIMIT, async () => {
    const state = { status: {}, flags: new Error("offline") };
    const { page, context } = await switchesPage(state);
    const read = async () => page.evaluate(async () => {
      await refreshSiteFlags();
      return [smartOff(), pttOff(), spotterOff()];
    });
    assert.deepEqual(await read(), [false, false, false], "a failure with none read");
    state.flags = { spotter: false, push_to_talk: false };
    assert.deepEqual(await read(), [false, true, true]);
    state.flags = null;
    assert.deepEqual(await read(), [false, true, true], "null keeps them");
    state.flags = new Error("offline");
    assert.deepEqual(await read(), [false, true, true], "a failure keeps them");
    state.flags = { spotter: true };
    assert.deepEqual(await read(), [false, false, false], "a new reply replaces them all");
    await context.close();
  });

  test("the flags are read again at each new session, not on every round", LIMIT, async () => {
    const info = (session, trackName) => ({ games: [], brain: "ok", session_info: { session, trackName } });
    const state = { status: { lmu: info("RACE", "Spa") }, flags: {} };
    const { page, context, native } = await switchesPage(state);
    await waitFor(() => native.count("flags") === 1, "a read at the first session");
    await page.clock.runFor(1500);
    await waitFor(() => native.count("flags") === 2, "the read 1.5 s after the load");
    for (const [lmu, reads] of [[info("RACE", "Spa"), 2], [info("QUALIFY", "Spa"), 3], [info("QUALIFY", "Spa"), 3],
      [{ games: [], brain: "ok", session_info: null }, 3], [info("QUALIFY", "Spa"), 4], [info("QUALIFY", "Monza"), 5]]) {
      state.status.lmu = lmu;
      await nextRound(page);
      await realDelay(30);
      assert.equal(native.count("flags"), reads, JSON.stringify(lmu.session_info));
    }
    // Then every 60 s on its own timer.
    await page.clock.runFor(60000);
    await waitFor(() => native.count("flags") === 6, "the read a minute after the load");
    await context.close();
  });

  test("game names", LIMIT, async () => {
    const { page, context } = await switchesPage({ status: {}, flags: null });
    const got = await page.evaluate(() => ["lmu", "iracing", "f1_25", "f1", "ams2"].map((id) => [gameName(id), gameShort(id)]));
    assert.deepEqual(got, [["Le Mans Ultimate", "LMU"], ["iRacing", "iRacing"], ["EA SPORTS F1® 25", "F1 25"],
      ["EA SPORTS F1® 25", "F1 25"], ["ams2", "ams2"]]);
    const games = await page.evaluate(() => {
      const out = [];
      for (const flags of [{}, { "s14.f1": true }, { "ir.iracing": true }, { "s14.f1": true, "ir.iracing": true }]) {
        features = { version: "t", flags };
        out.push(gamesOn());
      }
      return out;
    });
    assert.deepEqual(games, [["lmu"], ["lmu", "f1_25"], ["lmu", "iracing"], ["lmu", "f1_25", "iracing"]]);
    await context.close();
  });
});

describe("site switches against the bridge", () => {
  test("the server's flags through the real command switch the layers off and show why", LIMIT, async () => {
    const server = await standIn();
    server.on("GET", "/v1/flags", { json: { smart_engineer: false, spotter: false, push_to_talk: true, game_lmu: true,
      privacy: false } });
    server.on("GET", "/v1/me", { json: { email: "d@x.test", credits: 4 } });
    try {
      await suite.bridge.useDevServer(server.url, "tok-1");
      await suite.bridge.invoke("set_engineer", { on: true });
      for (const lang of ["en", "pt-BR"]) {
        await suite.bridge.invoke("set_ui_language", { language: lang });
        const context = await bridgeContext(suite.chrome.browser, suite.bridge);
        const page = await context.newPage();
        await page.goto(suite.bridge.origin + "/index.html");
        await until(page, () => siteFlags !== null, undefined, undefined, "the flags read 1.5 s after the load");
        assert.deepEqual(await page.evaluate(() => [smartOff(), voiceOff(), pttOff(), spotterOff()]),
          [true, true, true, true]);
        const expected = lang === "en"
          ? ["Spotter calls are off for now", "The AI engineer is off for now. Spotter calls carry on."]
          : ["As chamadas do spotter estão desligadas por enquanto",
            "O engenheiro de IA está desligado por enquanto. As chamadas do spotter continuam."];
        await until(page, (n) => document.querySelectorAll("#site-notice p").length === n, expected.length);
        assert.deepEqual(await noticeText(page), expected);
        await page.screenshot({ path: path.join(shotsDir, `site_switches-notice-${lang}.png`), animations: "disabled" });
        await context.close();
      }
      assert.ok(server.to("/v1/flags").length >= 2);
    } finally {
      await suite.bridge.invoke("set_engineer", { on: false });
      await suite.bridge.invoke("set_ui_language", { language: "en" });
      await server.stop();
    }
  });
});
