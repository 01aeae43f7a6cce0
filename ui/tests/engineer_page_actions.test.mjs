// The Engineer page's actions on a fake native side: the engineer button and
// its start line, the plugins dialog, the radio card with its feed and the
// moment mark, and the administrators' inside view.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { enginePage, livePart, lmuRace, radioLine, statusReply } from "./engineer_page_support.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { animationFrames, deferred, realDelay, until } from "./page_support.mjs";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { shotsDir } from "./harness.mjs";

const suite = pageSuite();

// The player's calls the engineer button makes, recorded instead of played.
async function spyOnPlayer(page) {
  await page.evaluate(() => {
    window.spied = { speak: [], stops: 0, audio: 0 };
    speak = (...args) => window.spied.speak.push(args);
    stopAllVoices = () => { window.spied.stops++; };
    ensureAudio = () => { window.spied.audio++; };
  });
}

const spied = (page) => page.evaluate(() => window.spied);

describe("engineer button", () => {
  let view;
  const flagsAnswers = [];
  before(async () => {
    view = await enginePage(suite.chrome.browser, suite.bridge.origin, {
      flags: () => (flagsAnswers.length ? flagsAnswers.shift()() : null),
      set_engineer: (args) => {
        if (view.failEngineer) throw new Error("disk full");
        return null;
      },
    });
    await until(view.page, () => Object.keys(clipManifest).length > 0);
    await spyOnPlayer(view.page);
  }, LIMIT);
  after(() => view?.close(), LIMIT);

  test("the start line is the clip's own words in the radio language", LIMIT, async () => {
    const f1 = (extra) => ({ port: 20777, connected: true, in_session: false, track: "Monaco", session: "race",
      error: null, setup: null, ...extra });
    const cases = [
      ["no game running", livePart(), "en", "radio_standby", "Radio check. Standing by, see you on track."],
      ["a game but no session", livePart({ game_running: true, shm_connected: true }), "en", "radio_menus",
        "Radio check. Load a session and I'm with you."],
      ["a race", lmuRace(), "en", "radio_race", "Engineer on. I'm with you for the rest of the race."],
      ["a practice", lmuRace({ session_info: { session: "PRACTICE1" } }), "en", "radio_check", "Radio check. Engineer on."],
      ["a race in Portuguese", lmuRace(), "pt-BR", "radio_race",
        "Engenheiro na escuta. Daqui pra frente eu acompanho a corrida com você."],
      ["the F1 link in a race", livePart({ f1: f1({ in_session: true }) }), "en", "radio_race",
        "Engineer on. I'm with you for the rest of the race."],
      ["the F1 link in its garage", livePart({ f1: f1() }), "en", "radio_menus",
        "Radio check. Load a session and I'm with you."],
      ["nothing known at all", {}, "en", "radio_standby", "Radio check. Standing by, see you on track."],
    ];
    for (const [name, live, language, clip, text] of cases) {
      await view.round(statusReply({ backend_language: language }, live));
      assert.deepEqual(await view.page.evaluate((s) => startLine(s), live), [text, clip], name);
    }
  });

  test("turning on waits for the flags, then starts, says the start line from the newest line on, and stands by",
    LIMIT, async () => {
      const reply = statusReply({}, { radio: [radioLine(3), radioLine(7), radioLine(5)] });
      await view.round(reply);
      const flags = deferred();
      flagsAnswers.push(() => flags.promise);
      const before = view.native.count("status");
      await view.page.click("#engineer-btn");
      await until(view.page, () => document.getElementById("engineer-btn").disabled);
      await realDelay(50);
      assert.equal(view.native.count("set_engineer"), 0, "not before the flags are read");
      view.set(statusReply({ engineer_on: true }, { radio: [radioLine(3), radioLine(7), radioLine(5)] }));
      flags.resolve({ smart_engineer: true });
      await until(view.page, () => !document.getElementById("engineer-btn").disabled);
      assert.deepEqual(view.native.calls.filter((c) => c.name === "set_engineer").map((c) => c.args), [{ on: true }]);
      assert.equal(await view.page.evaluate(() => spokenSeq), 7);
      const said = await spied(view.page);
      assert.deepEqual(said.speak, [["Radio check. Standing by, see you on track.", "engineer", "radio_standby"]]);
      assert.equal(said.audio, 1, "the click unlocks the sound");
      assert.equal(await view.page.isVisible("#wait-dialog"), true);
      assert.match(await view.page.textContent("#wait-dialog"), /Start your game \(Le Mans Ultimate\)\./);
      await until(view.page, () => document.getElementById("engineer-btn").textContent === "Stop engineer");
      assert.ok(view.native.count("status") > before, "the status is asked at once");
      assert.equal(await view.page.getAttribute("#engineer-btn", "class"), "btn btn-primary btn-lg stop");
      await view.page.click("#wait-ok");
      assert.equal(await view.page.isVisible("#wait-dialog"), false);
    });

  test("an unreachable server does not stop the start; a start in a session opens no wait dialog", LIMIT, async () => {
    await view.page.evaluate(() => { window.spied.speak = []; });
    await view.round(statusReply({}, lmuRace()));
    const before = await view.page.evaluate(() => spokenSeq ?? 0);
    flagsAnswers.push(() => { throw new Error("server unreachable"); });
    await view.page.click("#engineer-btn");
    await until(view.page, () => window.spied.speak.length === 1);
    assert.deepEqual((await spied(view.page)).speak[0], ["Engineer on. I'm with you for the rest of the race.",
      "engineer", "radio_race"]);
    assert.equal(await view.page.evaluate(() => spokenSeq), before, "no line in the feed: the player stays where it was");
    assert.equal(await view.page.isVisible("#wait-dialog"), false);
  });

  test("turning off stops every voice and says nothing", LIMIT, async () => {
    await view.page.evaluate(() => { window.spied.speak = []; window.spied.stops = 0; });
    await view.round(statusReply({ engineer_on: true }, lmuRace()));
    const flagsBefore = view.native.count("flags");
    await view.page.click("#engineer-btn");
    await until(view.page, () => window.spied.stops === 1);
    assert.deepEqual(view.native.calls.filter((c) => c.name === "set_engineer").at(-1).args, { on: false });
    assert.equal(view.native.count("flags"), flagsBefore, "no flags read to stop");
    assert.deepEqual((await spied(view.page)).speak, []);
  });

  test("a failed switch enables the button again, reports the error and says nothing", LIMIT, async () => {
    await view.page.evaluate(() => { window.spied.speak = []; });
    await view.round(statusReply({}, lmuRace()));
    view.failEngineer = true;
    await view.page.click("#engineer-btn");
    await until(view.page, () => !document.getElementById("ui-error").hidden);
    view.failEngineer = false;
    assert.equal(await view.page.textContent("#ui-error-text"),
      "Couldn't switch the engineer. Try again; if it keeps happening, restart Wendivalo.");
    assert.equal(view.native.args("ui_log").at(-1).message, "disk full", "the native text goes to the log");
    assert.equal(await view.page.isDisabled("#engineer-btn"), false);
    assert.deepEqual((await spied(view.page)).speak, []);
  });

  test("signed out with a server: the button opens the sign-in dialog and does nothing else", LIMIT, async () => {
    await view.round(statusReply({ backend_url: "https://server.example" }, lmuRace()));
    assert.equal(await view.page.textContent("#engineer-btn"), "Sign in");
    const engineerCalls = view.native.count("set_engineer");
    await view.page.evaluate(() => { window.spied.speak = []; window.spied.stops = 0; });
    await view.page.click("#engineer-btn");
    await until(view.page, () => document.getElementById("account-dialog").open);
    assert.equal(await view.page.isVisible("#signin-form"), true);
    await realDelay(50);
    assert.equal(view.native.count("set_engineer"), engineerCalls);
    const player = await spied(view.page);
    assert.deepEqual([player.speak, player.stops], [[], 0], "nothing said, nothing stopped");
    assert.equal(await view.page.isDisabled("#engineer-btn"), false);
    await view.page.evaluate(() => document.getElementById("account-dialog").close());
  });

  test("signed out with a server, in both languages: the one button and a headline without the hint", LIMIT, async () => {
    mkdirSync(shotsDir, { recursive: true });
    for (const [lang, button, sub] of [["en", "Sign in", "Race · Spa"], ["pt-BR", "Entrar", "Corrida · Spa"]]) {
      await view.round(statusReply({ backend_url: "https://server.example", ui_language: lang }, lmuRace()));
      assert.equal(await view.page.textContent("#engineer-btn"), button);
      assert.equal(await view.page.textContent("#race-sub"), sub);
      await view.page.screenshot({ path: path.join(shotsDir, `engineer-signed-out-${lang}.png`), animations: "disabled" });
    }
    await view.round(statusReply({}, lmuRace()));
  });
});

describe("plugins", () => {
  test("the dialog opens once a spell of plugins needed; the steps show their bold words in both languages",
    LIMIT, async () => {
      const view = await enginePage(suite.chrome.browser, suite.bridge.origin, {});
      const needed = (on, language = "en") => statusReply({ ui_language: language }, { game_running: true, plugins_needed: on });
      await view.round(needed(true));
      assert.equal(await view.page.isVisible("#plugins-dialog"), true);
      assert.equal(await view.page.isVisible("#plugins-callout"), true);
      await view.page.click("#plugins-ok");
      await view.round(needed(true));
      assert.equal(await view.page.isVisible("#plugins-dialog"), false, "not again in the same spell");
      await view.round(needed(false));
      assert.equal(await view.page.isVisible("#plugins-callout"), false);
      await view.round(needed(true));
      assert.equal(await view.page.isVisible("#plugins-dialog"), true, "a new spell opens it again");
      const bold = () => view.page.evaluate(() => [...document.querySelectorAll("#plugins-dialog li b, #plugins-callout li b")]
        .map((b) => b.textContent));
      assert.deepEqual(await bold(), ["Settings → Gameplay", "Enable Plugins", "Quit LMU completely",
        "Settings → Gameplay", "Enable Plugins", "Quit LMU completely"]);
      await view.round(needed(true, "pt-BR"));
      assert.deepEqual(await bold(), ["Settings → Gameplay", "Enable Plugins", "Feche o LMU por completo",
        "Settings → Gameplay", "Enable Plugins", "Feche o LMU por completo"]);
      await view.close();
    });
});

describe("radio card", () => {
  let view;
  let markAnswer = () => true;
  before(async () => {
    view = await enginePage(suite.chrome.browser, suite.bridge.origin, { report_moment: () => markAnswer() });
  }, LIMIT);
  after(() => view?.close(), LIMIT);

  const feed = () => view.page.evaluate(() => [...document.querySelectorAll("#radio-feed > *")].map((row) =>
    [row.className, row.textContent]));

  test("the last five lines, newest first, with their time, look and the AI tag", LIMIT, async () => {
    const lines = [1, 2, 3, 4, 5, 6].map((n) => radioLine(n));
    lines[5] = radioLine(6, { source: "brain", priority: "engineer", say: "Box this lap." });
    lines[4] = radioLine(5, { priority: "urgent", say: "Car left." });
    await view.round(statusReply({ engineer_on: true }, lmuRace({ radio: lines })));
    assert.deepEqual(await feed(), [["radio-line engineer", "01:00AIBox this lap."], ["radio-line urgent", "00:50Car left."],
      ["radio-line info", "00:40Line 4."], ["radio-line info", "00:30Line 3."], ["radio-line info", "00:20Line 2."]]);
  });

  test("the feed is rebuilt only when the newest line, the switch or the language changes", LIMIT, async () => {
    const reply = (on, seqs, language = "en") => statusReply({ engineer_on: on, ui_language: language },
      lmuRace({ radio: seqs.map((n) => radioLine(n)) }));
    const tag = () => view.page.evaluate(() => { document.querySelector("#radio-feed > *").tagged = true; });
    const same = () => view.page.evaluate(() => document.querySelector("#radio-feed > *").tagged === true);
    await view.round(reply(true, [1, 2]));
    await tag();
    await view.round(reply(true, [1, 2]));
    assert.equal(await same(), true, "the same reply keeps the same elements");
    await view.round(reply(true, [2, 3]));
    assert.equal(await same(), false, "a newer line rebuilds");
    await tag();
    await view.round(reply(false, [2, 3]));
    assert.equal(await same(), false, "the switch rebuilds");
    await tag();
    await view.round(reply(false, [2, 3], "pt-BR"));
    assert.equal(await same(), false, "the language rebuilds");
    await view.round(reply(false, [], "pt-BR"));
    assert.deepEqual(await feed(), [["radio-empty",
      "Clique em Ligar engenheiro para ouvir as chamadas enquanto pilota."]]);
    await view.round(reply(true, [], "en"));
    assert.deepEqual(await feed(), [["radio-empty", "Quiet for now. Lines show up here as they're said."]]);
  });

  test("only a new line fades in, in three frames; the lines shown before stay still", LIMIT, async () => {
    const reply = (seqs) => statusReply({ engineer_on: true }, lmuRace({ radio: seqs.map((n) => radioLine(n)) }));
    await view.round(reply([11, 12]));
    await view.round(reply([11, 12, 13]));
    // Each row's fade on its own clock: the frames it draws.
    const fades = await animationFrames(view.page, "#radio-feed .radio-line", 250, 5);
    assert.deepEqual(fades.map((fade) => (fade ? fade.frames.length : 0)), [3, 0, 0]);
  });

  test("the radio state names the AI's state, the listening button and a lost output", LIMIT, async () => {
    const state = () => view.page.evaluate(() => {
      const node = document.getElementById("radio-state");
      return [node.textContent, node.getAttribute("title")];
    });
    const signedIn = { engineer_on: true, backend_url: "https://server.example", signed_in: true };
    const cases = [
      ["engineer off", statusReply({}, lmuRace()), {}, ["Engineer off", null]],
      ["no server", statusReply({ engineer_on: true }, lmuRace()), {}, ["Speaking · basic calls only (no AI engineer)", null]],
      ["signed out", statusReply({ engineer_on: true, backend_url: "https://server.example" }, lmuRace()), {},
        ["Speaking · basic calls only (sign in for the AI engineer)", null]],
      ["AI up", statusReply(signedIn, lmuRace({ brain: "ok" })), {}, ["Speaking · AI engineer", null]],
      ["AI down", statusReply(signedIn, lmuRace({ brain: "server: 503" })), {},
        ["Speaking · AI engineer unreachable: basic calls only", "server: 503"]],
      ["a push-to-talk refusal is no outage", statusReply(signedIn, lmuRace({ brain: "Push-to-talk is temporarily off" })),
        {}, ["Speaking · AI engineer", null]],
      ["the output lost", statusReply(signedIn, lmuRace({ brain: "ok" }), { "s2.radio_watchdog": true }), { down: true },
        ["No sound: the audio output went away, reconnecting", null]],
      ["the output lost, watchdog switched off", statusReply(signedIn, lmuRace({ brain: "ok" })), { down: true },
        ["Speaking · AI engineer", null]],
      ["listening", statusReply(signedIn, lmuRace({ ptt: { ...livePart().ptt, listening: true,
        button: { device: "wheel", label: "Wheel button 4", label_pt: "Botão 4 do volante" } } })), {},
      ["Listening · Wheel button 4", null]],
      // A press that did nothing says why, engineer on or off.
      ["no microphone", statusReply(signedIn, lmuRace({ ptt: { ...livePart().ptt, error: "no microphone found",
        changes: 7 } })), {}, ["Push-to-talk: no microphone found", null]],
      ["the engineer off", statusReply({}, lmuRace({ ptt: { ...livePart().ptt,
        error: "question not asked: the engineer is off", changes: 8 } })), {},
      ["Push-to-talk: question not asked: the engineer is off", null]],
    ];
    for (const [name, reply, watch, want] of cases) {
      await view.page.evaluate((down) => { audioWatch.down = down ? Date.now() : null; }, Boolean(watch.down));
      await view.round(reply);
      assert.deepEqual(await state(), want, name);
    }
    await view.page.evaluate(() => { audioWatch.down = null; });
  });

  test("the mark shows with its switch and is enabled only with the engineer on in a session", LIMIT, async () => {
    const mark = () => view.page.evaluate(() => {
      const b = document.getElementById("radio-mark");
      return [b.hidden, b.disabled, b.getAttribute("title")];
    });
    const flag = { "s8.report_moment": true };
    const title = "Marks this moment for us: the time and the last lines on the radio";
    const link = (in_session) => ({ connected: true, in_session, track: "", session: "race", setup: null });
    const cases = [
      ["switched off", statusReply({ engineer_on: true }, lmuRace()), [true, false]],
      ["engineer off", statusReply({}, lmuRace(), flag), [false, true]],
      ["no session", statusReply({ engineer_on: true }, livePart({ game_running: true }), flag), [false, true]],
      ["Le Mans Ultimate", statusReply({ engineer_on: true }, lmuRace(), flag), [false, false]],
      ["F1 in a session", statusReply({ engineer_on: true }, livePart({ f1: { ...link(true), port: 1, error: null } }), flag),
        [false, false]],
      ["F1 in its garage", statusReply({ engineer_on: true }, livePart({ f1: { ...link(false), port: 1, error: null } }), flag),
        [false, true]],
      ["iRacing in a session", statusReply({ engineer_on: true }, livePart({ iracing: link(true) }), flag), [false, false]],
    ];
    for (const [name, reply, [hidden, disabled]] of cases) {
      await view.round(reply);
      assert.deepEqual(await mark(), [hidden, disabled, title], name);
    }
  });

  test("a mark says what the native side answered and clears 3 s after the last click", LIMIT, async () => {
    const flag = { "s8.report_moment": true };
    const status = () => view.page.textContent("#mark-status");
    await view.round(statusReply({ engineer_on: true }, lmuRace(), flag));
    markAnswer = () => true;
    await view.page.click("#radio-mark");
    await until(view.page, () => document.getElementById("mark-status").textContent === "Marked, thanks");
    await view.page.clock.runFor(2000);
    markAnswer = () => false;
    await view.page.click("#radio-mark");
    await until(view.page, () => document.getElementById("mark-status").textContent === "Nothing to mark: not in a session");
    await view.page.clock.runFor(2900);
    assert.equal(await status(), "Nothing to mark: not in a session", "kept 2.9 s after the second click");
    await view.round(statusReply({ engineer_on: true, ui_language: "pt-BR" }, lmuRace(), flag));
    assert.equal(await status(), "Nada para marcar: fora de uma sessão", "in the language of the page");
    await view.round(statusReply({ engineer_on: true }, lmuRace(), flag));
    await view.page.clock.runFor(100);
    assert.equal(await status(), "", "gone 3 s after it");
    markAnswer = () => { throw new Error("collector gone"); };
    await view.page.click("#radio-mark");
    await until(view.page, () => document.getElementById("mark-status").textContent === "Nothing to mark: not in a session");
    await view.page.clock.runFor(3000);
  });

  test("in Le Mans Ultimate's garage the mark is enabled and the native side's refusal shows", LIMIT, async () => {
    await view.round(statusReply({ engineer_on: true }, lmuRace({
      game_state: { MultiStintState: "MONITOR", inMonitor: true, PitState: "NONE" } }), { "s8.report_moment": true }));
    assert.equal(await view.page.isDisabled("#radio-mark"), false);
    markAnswer = () => false;
    await view.page.click("#radio-mark");
    await until(view.page, () => document.getElementById("mark-status").textContent === "Nothing to mark: not in a session");
    await view.page.clock.runFor(3000);
  });
});

// An engineer decision as the native side writes it.
function brainContext(extra = {}, digest = {}) {
  return {
    t_s: 725.4,
    digest: {
      t_s: 725.4, situation: "fight_ahead",
      session: { kind: "race", multiclass: true, track: "Spa", phase: "green", time_left_s: 1805 },
      you: { class: "GT3", class_place: 4, start_class_place: 7, last_laps_s: [83.46, 65.0], best_lap_s: 83.1,
        fuel_laps_left: 7.349999904632568, hottest_tyre_core_c: 96.5, damage: "none" },
      around: [{ rel: "ahead", driver: "MORAES", gap_s: 0.8, gap_trend_s_per_min: -0.2, best_lap_s: 82.95 },
        { rel: "behind", driver: "HARTMANN", laps_apart: 1, best_lap_s: null }],
      traffic: [{ kind: "faster", class: "Hypercar", rel: "behind", distance_m: 120 }],
      findings: [{ skill: "braking", note: "", now: "late on the brakes at La Source" }],
      candidates: [{ id: "c1", kind: "gap_closing", t_s: 720, text: "MORAES within a second" }],
      said_recently: ["One.", "Two.", "Three.", "Four.", "Five."],
      waiting: [],
      ...digest,
    },
    answer: null,
    ms: null,
    ...extra,
  };
}

describe("inside view", () => {
  let view;
  before(async () => {
    view = await enginePage(suite.chrome.browser, suite.bridge.origin, { account: { email: "a@b.example", role: "admin" } });
  }, LIMIT);
  after(() => view?.close(), LIMIT);

  const signedIn = { backend_url: "https://server.example", signed_in: true };
  const admin = (yes) => view.page.evaluate((on) => { accountInfo = on ? { email: "a@b.example", role: "admin" } : null; }, yes);
  const body = () => view.page.evaluate(() => [...document.querySelectorAll("#ctx-body .ctx-section")].map((s) =>
    [...s.children].map((c) => c.textContent)));

  test("hidden for drivers and when signed out; an administrator's view before any decision", LIMIT, async () => {
    await view.round(statusReply(signedIn, lmuRace()));
    await until(view.page, () => accountInfo !== null);
    await view.round();
    assert.equal(await view.page.isVisible("#ctx"), true, "the account fetched says admin");
    assert.equal(await view.page.textContent("#ctx-meta"), "Nothing sent yet");
    await admin(false);
    await view.round(statusReply(signedIn, lmuRace()));
    assert.equal(await view.page.isVisible("#ctx"), false);
    await admin(true);
    await view.round(statusReply({ backend_url: "https://server.example" }, lmuRace()));
    assert.equal(await view.page.isVisible("#ctx"), false, "signed out, no account");
  });

  // The card's toggle event comes a task after the click: a status round can
  // fall between them, so each click waits for the event (the page's own
  // listener, added first, has run by then).
  const toggleCard = () => view.page.evaluate(() => new Promise((done) => {
    const card = document.getElementById("ctx");
    card.addEventListener("toggle", () => done(), { once: true });
    card.querySelector("summary").click();
  }));

  test("the decision in English in both languages, rebuilt only when it changes", LIMIT, async () => {
    await admin(true);
    for (const language of ["en", "pt-BR"]) {
      await view.round(statusReply({ ...signedIn, ui_language: language }, lmuRace({ brain_context: brainContext() })));
      assert.equal(await view.page.textContent("#ctx-title"), "What the engineer sees", language);
      assert.equal(await view.page.textContent("#ctx-meta"), "fight ahead · 12:05 · thinking…");
    }
    assert.deepEqual(await body(), [], "nothing built while the card is closed");
    await toggleCard();
    await until(view.page, () => document.querySelectorAll("#ctx-body .ctx-section").length > 0);
    assert.deepEqual(await body(), [
      ["Situation", "Nowfight ahead", "Phasegreen", "Time left30:05"],
      ["You", "PositionP4 in class (started P7)", "Last laps1:23.5  1:05.0", "Best1:23.1", "Damagenone",
        "Fuel7.3 laps", "Hottest tyre96.5°"],
      ["Rivals", "▲ MORAES0.8 s (-0.2/min) · best 1:23.0", "▼ HARTMANN1 lap · best —", "faster (Hypercar)behind 120 m"],
      ["Skills found", "brakinglate on the brakes at La Source"],
      ["New events", "gap closingMORAES within a second"],
      ["Its lines not said yet", "Nothing"],
      ["Said recently", "Two.", "Three.", "Four.", "Five."],
      ["AI decided", "Waiting for the AI…"],
    ]);
    await view.page.evaluate(() => { document.querySelector("#ctx-body .ctx-section").tagged = true; });
    const same = () => view.page.evaluate(() => document.querySelector("#ctx-body .ctx-section").tagged === true);
    await view.round(statusReply(signedIn, lmuRace({ brain_context: brainContext({}, { situation: "other" }) })));
    assert.equal(await same(), true, "the same decision time and state keep the body");
    const answered = brainContext({ ms: 1234, answer: { decision: { say: [{ text: "Push now." }, { text: "Gap 0.8." }] } } });
    await view.round(statusReply(signedIn, lmuRace({ brain_context: answered })));
    assert.equal(await same(), false, "an answer rebuilds it");
    assert.equal(await view.page.textContent("#ctx-meta"), "fight ahead · 12:05 · answered in 1.2 s");
    assert.deepEqual((await body()).at(-1), ["AI decided", "sayPush now.", "sayGap 0.8."]);
    const quiet = brainContext({ t_s: 800, ms: 900, answer: { decision: { say: [] } } },
      { said_recently: [], findings: [], you: {}, around: [], traffic: [] });
    await view.round(statusReply(signedIn, lmuRace({ brain_context: quiet })));
    const drawn = await body();
    assert.deepEqual(drawn.at(-1), ["AI decided", "Chose to stay quiet"]);
    assert.deepEqual(drawn[1], ["You", "Position—", "Last laps—", "Best—", "Damage—", "Fuel—", "Hottest tyre—"]);
    assert.deepEqual(drawn[2], ["Rivals", "Nothing"]);
    await toggleCard();
    await view.round(statusReply(signedIn, lmuRace({ brain_context: brainContext({ t_s: 900 }) })));
    assert.equal(await view.page.evaluate(() => document.getElementById("ctx-body").dataset.key), undefined,
      "closed: not rebuilt");
    await toggleCard();
    await until(view.page, () => document.getElementById("ctx-body").dataset.key === "900|false");
  });

  test("lap times in the inside view's own form", LIMIT, async () => {
    const times = await view.page.evaluate(() => [83.46, 65.0, 119.96, 5, null, undefined, NaN].map(ctxLapTime));
    assert.deepEqual(times, ["1:23.5", "1:05.0", "2:00.0", "0:05.0", "—", "—", "—"]);
  });
});

describe("session card, radio settings and the community link", () => {
  let view;
  before(async () => {
    view = await enginePage(suite.chrome.browser, suite.bridge.origin, {});
  }, LIMIT);
  after(() => view?.close(), LIMIT);

  const card = () => view.page.evaluate(() => [document.getElementById("session").hidden,
    ...["s-type", "s-track", "s-phase", "s-time", "s-cars", "s-temp", "s-you"].map((id) => document.getElementById(id).textContent),
    document.getElementById("s-phase").className]);

  test("the session card shows only with a game state and session info; its fields and the driver's place", LIMIT, async () => {
    await view.round(statusReply({}, lmuRace()));
    assert.deepEqual(await card(), [false, "Race", "Spa", "Green", "30:05", "24", "22° / 32°", "On track", "pill green"]);
    const cases = [
      [{ MultiStintState: "PAUSED", inMonitor: true, PitState: "ENTERING" }, 6, "Paused", "pill yellow"],
      [{ MultiStintState: "DRIVING", inMonitor: true, PitState: "NONE" }, 9, "In garage", "pill paused"],
      [{ MultiStintState: "DRIVING", inMonitor: false, PitState: "STOPPED" }, 4, "In pits", "pill"],
      [{ MultiStintState: "MONITOR", inMonitor: false, PitState: "NONE" }, 5, "—", "pill green"],
    ];
    for (const [gs, phase, you, pill] of cases) {
      await view.round(statusReply({}, lmuRace({ game_state: gs, session_info: { ...lmuRace().session_info, gamePhase: phase } })));
      const drawn = await card();
      assert.deepEqual([drawn[7], drawn[8]], [you, pill], JSON.stringify(gs));
    }
    await view.round(statusReply({}, lmuRace({ session_info: { session: "QUALIFY1", trackTemp: null, ambientTemp: "hot" } })));
    assert.deepEqual(await card(), [false, "Qualifying", "", "—", "—", "—", "— / —", "On track", "pill"]);
    await view.round(statusReply({}, lmuRace({ game_state: null })));
    assert.equal((await card())[0], true, "no game state: hidden");
    await view.round(statusReply({}, lmuRace({ session_info: null })));
    assert.equal((await card())[0], true, "no session info: hidden");
  });

  test("Radio settings opens the Settings page on its Radio tab; the community link shows while signed in", LIMIT, async () => {
    await view.round(statusReply({}, livePart()));
    assert.equal(await view.page.isVisible("#discord-link"), false);
    // The Settings page is hidden here: its General tab is chosen as a click
    // in the page would, so that the button has a tab to switch away from.
    await view.page.evaluate(() => document.querySelector('#page-settings .tab[data-tab="app"]').click());
    assert.equal(await view.page.getAttribute('#page-settings .tab[data-tab="audio"]', "aria-selected"), "false");
    await view.page.click("#radio-cfg-btn");
    assert.equal(await view.page.evaluate(() => document.getElementById("page-settings").classList.contains("active")), true);
    assert.equal(await view.page.getAttribute('#page-settings .tab[data-tab="audio"]', "aria-selected"), "true");
    await view.page.evaluate(() => showPage("race"));
    await view.round(statusReply({ backend_url: "https://server.example", signed_in: true }, livePart()));
    assert.equal(await view.page.isVisible("#discord-link"), true);
  });
});
