// The Engineer page against the real bridge: the sample F1 25 race replayed
// through the collector (the ready row, the feed, the start line as heard and
// the moment mark), then live mode with no game running (the waiting and
// no-game rows) and F1 25's settings file in the temp Documents folder in its
// three states; screenshots in both languages at both window sizes.
// Runs alone (run.mjs): the replay keeps the real clock.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import dgram from "node:dgram";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { bridgeContext, sampleRace, shotsDir, startBridge } from "./harness.mjs";
import { headline, health } from "./engineer_page_support.mjs";
import { LIMIT } from "./limits.mjs";
import { standIn } from "./stand_in.mjs";
import { pageSuite } from "./page_suite.mjs";
import { realDelay, until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ bridge: false, shots: true });

// No text key or unfilled field left on the Engineer page.
async function noPlaceholders(page, language) {
  const text = await page.evaluate(() => document.getElementById("page-race").innerText);
  assert.doesNotMatch(text, /[{}]/, language + ": an unfilled field");
  assert.doesNotMatch(text, /\b(hl|radio|health|btn|you|session|plugins|wait)\.[a-z_]+\b/, language + ": a key shown");
}

async function shoot(page, name, viewport) {
  await page.setViewportSize(viewport);
  await realDelay(350); // the page's fade-in
  await page.screenshot({ path: path.join(shotsDir, name) });
}

async function setLanguage(bridge, page, language, title) {
  await bridge.invoke("set_ui_language", { language });
  await until(page, (want) => document.getElementById("race-title").textContent === want, title);
}

describe("the replayed F1 25 race", () => {
  let bridge;
  let server;
  let context;
  let page;
  before(async () => {
    server = await standIn();
    bridge = await startBridge({ replay: sampleRace + "@20", env: { WENDIVALO_FEATURES: "s8.report_moment=on" } });
    suite.bridges.push(bridge);
    // A dev server's token: signed in, so the button starts the engineer.
    await bridge.useDevServer(server.url);
    context = await bridgeContext(suite.chrome.browser, bridge);
    page = await context.newPage();
    await page.goto(bridge.origin + "/index.html");
  }, LIMIT);
  after(async () => {
    if (context) await context.close();
    if (server) await server.stop();
  }, LIMIT);

  test("the ready row, the health row and the feed's last five lines, newest first", LIMIT, async () => {
    await until(page, () => document.getElementById("race-sub").textContent.startsWith("F1 25 · "));
    assert.deepEqual(await headline(page), ["ok", "Ready", "F1 25 · Monaco · Press Start engineer to hear calls", null]);
    assert.equal(await page.textContent("#engineer-btn"), "Start engineer");
    const tiles = await health(page);
    assert.deepEqual([tiles["h-data"], tiles["h-session"]], [["ok", "Connected"], ["ok", "Race"]]);
    assert.equal(await page.isVisible("#session"), false, "the session card is Le Mans Ultimate's");
    await until(page, () => app.lmu.radio.length >= 6);
    const { drawn, want } = await page.evaluate(() => ({
      drawn: [...document.querySelectorAll("#radio-feed .radio-line")].map((row) => row.textContent),
      want: app.lmu.radio.slice(-5).reverse().map((l) => clock(l.t_s) + (l.source === "brain" ? "AI" : "") + l.say),
    }));
    assert.equal(drawn.length, 5);
    assert.deepEqual(drawn, want);
  });

  test("starting says the race clip's own words, drops the hint and marks a moment", LIMIT, async () => {
    await page.click("#engineer-btn");
    await until(page, () => document.getElementById("engineer-btn").textContent === "Stop engineer");
    await until(page, () => document.getElementById("race-sub").textContent === "F1 25 · Monaco");
    assert.ok((await page.evaluate(() => spokenSeq)) > 0, "only lines from now on");
    // The player reports what was heard: the clip's words, played or lost.
    await waitFor(() => bridge.calls().some((c) => c.name === "radio_played" && c.args &&
      c.args.text === "Engineer on. I'm with you for the rest of the race."), "the start line reported");
    await until(page, () => {
      const b = document.getElementById("radio-mark");
      return !b.hidden && !b.disabled;
    });
    await page.click("#radio-mark");
    await until(page, () => document.getElementById("mark-status").textContent === "Marked, thanks");
    assert.ok(bridge.calls().some((c) => c.name === "report_moment" && c.outcome === "ok"));
  });

  test("both languages at both sizes", LIMIT, async () => {
    await page.setViewportSize({ width: 1000, height: 680 });
    await noPlaceholders(page, "en");
    await shoot(page, "engineer_page_race_en_1000x680.png", { width: 1000, height: 680 });
    await shoot(page, "engineer_page_race_en_760x560.png", { width: 760, height: 560 });
    await setLanguage(bridge, page, "pt-BR", "Pronto");
    await until(page, () => document.getElementById("engineer-btn").textContent === "Desligar engenheiro");
    await noPlaceholders(page, "pt-BR");
    await shoot(page, "engineer_page_race_pt_1000x680.png", { width: 1000, height: 680 });
    await shoot(page, "engineer_page_race_pt_760x560.png", { width: 760, height: 560 });
    await setLanguage(bridge, page, "en", "Ready");
  });
});

function f1Settings(port, ip = "127.0.0.1") {
  return '<?xml version="1.0" encoding="UTF-8"?>\r\n<hardware_settings_config version="3">\r\n  <motion>\r\n' +
    `    <udp enabled="true" broadcast="false" ip="${ip}" port="${port}" sendRate="20" format="2025" ` +
    'yourTelemetry="restricted" />\r\n  </motion>\r\n</hardware_settings_config>\r\n';
}

function steamGames(home, ids) {
  const apps = path.join(home, ".steam", "steam", "steamapps");
  mkdirSync(apps, { recursive: true });
  for (const id of ids) writeFileSync(path.join(apps, `appmanifest_${id}.acf`), '"AppState" {}\n');
}

async function udpSocket() {
  const socket = dgram.createSocket("udp4");
  await new Promise((resolve) => socket.bind(0, "127.0.0.1", resolve));
  return socket;
}

// Live mode: no recording, the collector looks for the games.
const LIVE = { WENDIVALO_REPLAY: undefined };

describe("live, no game running", () => {
  test("installed games switched off are waited for by name only when on; the engineer waits with them", LIMIT, async () => {
    const bridge = await startBridge({ env: LIVE, prepare: (home) => steamGames(home, [2399420, 3059520]) });
    suite.bridges.push(bridge);
    const context = await bridgeContext(suite.chrome.browser, bridge);
    const page = await context.newPage();
    await page.goto(bridge.origin + "/index.html");
    await until(page, () => document.getElementById("race-title").textContent === "Waiting for Le Mans Ultimate");
    const [level, title, sub, legal] = await headline(page);
    assert.deepEqual([level, title, legal], ["", "Waiting for Le Mans Ultimate", null]);
    // Le Mans Ultimate's setup is unread and this PC has no races: the tip.
    assert.equal(sub, "Start the game. Wendivalo connects by itself. First time? The note in the corner says what to " +
      "turn on.");
    assert.deepEqual(await health(page), { "h-game": ["", "LMU, F1 25 installed"], "h-data": ["", "Waiting"],
      "h-session": ["", "In menus"], "h-rec": ["rec", "On, while in a session"] });
    assert.equal(await page.textContent("#engineer-btn"), "Sign in", "the service's server, not signed in");
    await bridge.invoke("set_engineer", { on: true });
    await until(page, () => document.getElementById("engineer-btn").textContent === "Stop engineer");
    assert.equal(await page.textContent("#radio-state"), "Speaking · basic calls only (sign in for the AI engineer)");
    assert.equal(await page.textContent("#radio-feed"), "Quiet for now. Lines show up here as they're said.");
    await noPlaceholders(page, "en");
    await shoot(page, "engineer_page_waiting_en_1000x680.png", { width: 1000, height: 680 });
    await setLanguage(bridge, page, "pt-BR", "Esperando o Le Mans Ultimate");
    await noPlaceholders(page, "pt-BR");
    await shoot(page, "engineer_page_waiting_pt_760x560.png", { width: 760, height: 560 });
    await context.close();
  });

  test("F1 25's settings file: another app's port shows row 7, set up or elsewhere with the game closed falls through",
    LIMIT, async (t) => {
      const held = await udpSocket();
      t.after(() => held.close());
      const heldPort = held.address().port;
      const free = await udpSocket();
      const freePort = free.address().port;
      free.close();
      let file;
      const bridge = await startBridge({
        env: { ...LIVE, WENDIVALO_FEATURES: "s14.f1=on" },
        prepare(home) {
          const dir = path.join(home, "docs", "My Games", "F1 25", "hardwaresettings");
          mkdirSync(dir, { recursive: true });
          file = path.join(dir, "hardware_settings_config.xml");
          writeFileSync(file, f1Settings(freePort));
        },
      });
      suite.bridges.push(bridge);
      const context = await bridgeContext(suite.chrome.browser, bridge);
      const page = await context.newPage();
      await page.goto(bridge.origin + "/index.html");
      const noGame = ["", "No supported game found", "Works with Le Mans Ultimate or EA SPORTS F1® 25: start one to begin.",
        "Not affiliated with Le Mans Ultimate, EA or Formula 1."];
      const setupState = (state) => until(page, (want) => app && app.lmu.f1 && app.lmu.f1.setup &&
        app.lmu.f1.setup.state === want && document.getElementById("race-title").textContent !== "", state);

      await setupState("ready");
      assert.deepEqual(await headline(page), noGame, "set up, but the game is closed");

      writeFileSync(file, f1Settings(heldPort));
      await bridge.invoke("recheck_setup");
      await setupState("other_app");
      const ours = await page.evaluate(() => app.lmu.f1.setup.ours);
      assert.deepEqual(await headline(page), ["warn", "Another app takes F1 25's telemetry", `F1 25 sends it to port ` +
        `${heldPort}, which another app on this PC uses (SimHub or a dashboard). In that app, forward F1 data to ` +
        `127.0.0.1, port ${ours}.`, null]);
      await shoot(page, "engineer_page_f1_other_app_en_1000x680.png", { width: 1000, height: 680 });

      writeFileSync(file, f1Settings(20777, "192.168.1.20"));
      await bridge.invoke("recheck_setup");
      await setupState("elsewhere");
      assert.deepEqual(await headline(page), noGame, "sent elsewhere, but the game is closed");
      await context.close();
    });
});
