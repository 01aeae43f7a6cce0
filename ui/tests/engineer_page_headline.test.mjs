// The Engineer page's headline and health row over status replies of every
// game state, on a fake native side: which row wins, the disclaimer's own
// line, each indicator's level and text, and the tiles at the narrowest window.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { enginePage, headline, health, livePart, lmuRace, statusReply } from "./engineer_page_support.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";

let view;

pageSuite({
  async setup({ chrome, bridge }) {
    view = await enginePage(chrome.browser, bridge.origin, {});
  },
  async teardown() {
    if (view) await view.close();
  },
});

const F1_ON = { "s14.f1": true };
const ALL_ON = { "s14.f1": true, "ir.iracing": true };

function games(changes) {
  return livePart().games.map((g) => ({ ...g, ...(changes[g.id] || {}) }));
}

function f1Link(extra = {}) {
  return { port: 20777, connected: false, in_session: false, track: "", session: "", error: null, setup: null, ...extra };
}

function irLink(extra = {}) {
  return { connected: false, in_session: false, track: "", session: "", setup: null, turned_on: false,
    side_calls: false, ...extra };
}

const f1Running = games({ f1_25: { installed: true, running: true } });
const LMU_LEGAL = "Not affiliated with Le Mans Ultimate.";
const PRESS = " · Press Start engineer to hear calls";
const F1_UDP_TAIL = "Support for EA SPORTS F1® 25 is new and still being proven; Wendivalo is not affiliated with EA or Formula 1.";

// [name, status reply, [ring level, title, subtitle, legal line or null]]
const HEADLINES = [
  ["an error wins over everything", statusReply({}, { error: "shared memory: broken", shm_connected: true, game_running: true }),
    ["bad", "Something went wrong", "shared memory: broken", null]],
  ["Le Mans Ultimate connected wins over a connected F1 link",
    statusReply({}, lmuRace({ f1: f1Link({ connected: true, in_session: true, track: "Monaco", session: "race" }) })),
    ["ok", "Ready", "Race · Spa" + PRESS, null]],
  ["Le Mans Ultimate connected wins over an iRacing link in its garage",
    statusReply({}, lmuRace({ iracing: irLink({ connected: true, track: "Watkins Glen" }) })),
    ["ok", "Ready", "Race · Spa" + PRESS, null]],
  ["iRacing in its garage", statusReply({}, { iracing: irLink({ connected: true, track: "Watkins Glen" }) }),
    ["ok", "Connected", "iRacing connected. Get in the car and your engineer joins you.", null]],
  ["iRacing in a session", statusReply({}, { iracing: irLink({ connected: true, in_session: true, track: "Watkins Glen" }) }),
    ["ok", "Ready", "iRacing · Watkins Glen" + PRESS, null]],
  ["iRacing asks to be closed once", statusReply({}, { iracing: irLink({ setup: "close_sim" }) }),
    ["warn", "Close iRacing once to finish setup", "Its telemetry for other apps is off. Wendivalo turns it on while " +
      "iRacing is closed; iRacing reads it at its next start. Wendivalo is not affiliated with iRacing.", null]],
  ["iRacing not connected falls through to the F1 rows",
    statusReply({}, { iracing: irLink({ setup: "ready" }), f1: f1Link({ connected: true, track: "Monaco" }) }),
    ["ok", "Connected", "F1 25 connected. Leave the garage and your engineer joins you.", null]],
  ["iRacing not connected and no F1 falls through to the no-game rows",
    statusReply({}, { iracing: irLink({ setup: "ready" }), games: games({ lmu: { installed: true } }) }),
    ["", "Waiting for Le Mans Ultimate", "Start the game. Wendivalo connects by itself.", null]],
  ["the F1 race with the engineer on", statusReply({ engineer_on: true },
    { f1: f1Link({ connected: true, in_session: true, track: "Monaco", session: "race" }) }),
    ["ok", "Ready", "F1 25 · Monaco", null]],
  ["another app on F1's port shows with the game closed",
    statusReply({}, { f1: f1Link({ setup: { state: "other_app", port: 20777, ours: 20778 } }) }),
    ["warn", "Another app takes F1 25's telemetry", "F1 25 sends it to port 20777, which another app on this PC uses " +
      "(SimHub or a dashboard). In that app, forward F1 data to 127.0.0.1, port 20778.", null]],
  ["F1's port taken", statusReply({}, { f1: f1Link({ port: 20779, error: "port 20779: Address already in use" }) }),
    ["bad", "Can't listen for F1 25", "Another program is already using UDP port 20779. Close it (SimHub, a dashboard) " +
      "or change the UDP Port in F1 25's Telemetry Settings.", null]],
  ["close F1 once, with the game closed: the no-game rows",
    statusReply({}, { f1: f1Link({ setup: { state: "close_game" } }) }),
    ["", "No supported game found", "Works with Le Mans Ultimate: start one to begin.", LMU_LEGAL]],
  ["close F1 once, with the game running", statusReply({}, { games: f1Running, f1: f1Link({ setup: { state: "close_game" } }) }),
    ["warn", "Close F1 25 once to finish setup", "Wendivalo turns on the game's telemetry while it's closed (the game " +
      "saves its own settings while it runs). Start it again after that.", null]],
  ["F1's telemetry elsewhere, game running", statusReply({}, { games: f1Running,
    f1: f1Link({ port: 20778, setup: { state: "elsewhere", ip: "192.168.1.20", port: 20777, broadcast: false } }) }),
    ["warn", "F1 25 sends its telemetry somewhere else", "It goes to 192.168.1.20, port 20777. Wendivalo listens on this " +
      "PC: in F1 25's Telemetry Settings, set UDP IP Address 127.0.0.1 and UDP Port 20778.", null]],
  ["F1's telemetry broadcast, game running", statusReply({}, { games: f1Running,
    f1: f1Link({ port: 20778, setup: { state: "elsewhere", ip: "255.255.255.255", port: 20777, broadcast: true } }) }),
    ["warn", "F1 25 sends its telemetry somewhere else", "Broadcast mode is on. Wendivalo listens on this PC only: in " +
      "F1 25's Telemetry Settings, turn UDP Broadcast Mode off and set UDP IP Address 127.0.0.1, UDP Port 20778.", null]],
  ["F1's telemetry elsewhere, game closed: the no-game rows", statusReply({},
    { f1: f1Link({ setup: { state: "elsewhere", ip: "192.168.1.20", port: 20777, broadcast: false } }) }),
    ["", "No supported game found", "Works with Le Mans Ultimate: start one to begin.", LMU_LEGAL]],
  ["F1 set up, game running", statusReply({}, { games: f1Running, f1: f1Link({ setup: { state: "ready", port: 20777 } }) }),
    ["ok", "F1 25 is set up", "Start a session and your engineer joins you on track. " + F1_UDP_TAIL, null]],
  ["F1 set up, game closed: the no-game rows", statusReply({}, { f1: f1Link({ setup: { state: "ready", port: 20777 } }) }),
    ["", "No supported game found", "Works with Le Mans Ultimate: start one to begin.", LMU_LEGAL]],
  ["F1 running with nothing heard: the UDP hint", statusReply({}, { games: f1Running,
    f1: f1Link({ port: 20778, setup: { state: "turn_on", port: 20778 } }) }),
    ["warn", "Turn on UDP telemetry in F1 25", "In F1 25: Settings → Telemetry Settings. UDP Telemetry On, UDP IP " +
      "Address 127.0.0.1, UDP Port 20778, UDP Format 2025 or 2026. " + F1_UDP_TAIL, null]],
  ["F1 25 running unsupported while the settings are pending",
    statusReply({}, { games: f1Running, settings_pending: true }),
    ["", "Waiting for your engineer settings…", "Wendivalo is checking which games your engineer version reads. A few " +
      "seconds.", null]],
  ["iRacing running unsupported while the settings are pending",
    statusReply({}, { games: games({ iracing: { installed: true, running: true } }), settings_pending: true }),
    ["", "Waiting for your engineer settings…", "Wendivalo is checking which games your engineer version reads. A few " +
      "seconds.", null]],
  ["another unsupported game while the settings are pending: row 14 at once", statusReply({}, {
    games: [...livePart().games, { id: "acc", name: "Assetto Corsa Competizione", supported: false, installed: true,
      running: true }], settings_pending: true }),
    ["warn", "Assetto Corsa Competizione isn't supported yet", "Wendivalo works with Le Mans Ultimate.", LMU_LEGAL]],
  ["F1 25 running while switched off", statusReply({}, { games: f1Running }),
    ["warn", "EA SPORTS F1® 25 isn't supported yet", "Wendivalo works with Le Mans Ultimate.", LMU_LEGAL]],
  ["an empty games list", statusReply({}, { games: [] }), ["", "Looking for your racing games…", "", null]],
  ["no game installed, all three switched on", statusReply({}, {}, ALL_ON),
    ["", "No supported game found", "Works with Le Mans Ultimate, EA SPORTS F1® 25 or iRacing: start one to begin.",
      "Not affiliated with Le Mans Ultimate, EA, Formula 1 or iRacing."]],
  ["all three installed, F1 25 and iRacing switched off: only Le Mans Ultimate waited for",
    statusReply({}, { games: games({ lmu: { installed: true }, f1_25: { installed: true }, iracing: { installed: true } }) }),
    ["", "Waiting for Le Mans Ultimate", "Start the game. Wendivalo connects by itself.", null]],
  ["two installed games switched on, in list order", statusReply({},
    { games: games({ lmu: { installed: true }, f1_25: { installed: true } }) }, F1_ON),
    ["", "Waiting for Le Mans Ultimate or EA SPORTS F1® 25", "Start the game. Wendivalo connects by itself.", null]],
  ["the first-time tip for a game whose setup is unread", statusReply({ game_setup: [{ game: "lmu", state: "unread" }] },
    { games: games({ lmu: { installed: true } }) }, { "nr.game_setup": true }),
    ["", "Waiting for Le Mans Ultimate", "Start the game. Wendivalo connects by itself. First time? The note in the " +
      "corner says what to turn on.", null]],
  ["no tip with the setup switch off", statusReply({ game_setup: [{ game: "lmu", state: "unread" }] },
    { games: games({ lmu: { installed: true } }) }),
    ["", "Waiting for Le Mans Ultimate", "Start the game. Wendivalo connects by itself.", null]],
  ["plugins off in Le Mans Ultimate", statusReply({}, { game_running: true, plugins_needed: true }),
    ["bad", "Turn on Plugins in Le Mans Ultimate", "Follow the steps below, then restart the game.", null]],
  ["Le Mans Ultimate loading", statusReply({}, { game_running: true }),
    ["warn", "Connecting…", "Le Mans Ultimate is loading.", null]],
  ["Le Mans Ultimate in its menus", statusReply({}, { game_running: true, shm_connected: true, shm_synced: true }),
    ["ok", "Connected", "Load a practice, qualifying or race session.", null]],
  ["a replayed race that is over, engineer on", statusReply({ engineer_on: true, replaying: true }, lmuRace({ driving: "over" })),
    ["ok", "Ready", "Race · Spa · your race is over · test replay", null]],
  ["a practice without a track name", statusReply({}, lmuRace({ session_info: { session: "PRACTICE1" } })),
    ["ok", "Ready", "Practice" + PRESS, null]],
  // Signed out with a server the one button reads "Sign in": no hint to press Start.
  ["signed out with a server, in a race", statusReply({ backend_url: "https://server.example" }, lmuRace()),
    ["ok", "Ready", "Race · Spa", null]],
  ["signed out with a server, F1 25 in a race", statusReply({ backend_url: "https://server.example" },
    { f1: f1Link({ connected: true, in_session: true, track: "Monaco", session: "race" }) }),
    ["ok", "Ready", "F1 25 · Monaco", null]],
  ["signed out with a server, iRacing in a session", statusReply({ backend_url: "https://server.example" },
    { iracing: irLink({ connected: true, in_session: true, track: "Watkins Glen" }) }),
    ["ok", "Ready", "iRacing · Watkins Glen", null]],
  ["signed in with a server, engineer off: the hint", statusReply({ backend_url: "https://server.example",
    signed_in: true }, lmuRace()), ["ok", "Ready", "Race · Spa" + PRESS, null]],
];

describe("headline", () => {
  test("each status reply draws its row, ring and disclaimer line", LIMIT, async () => {
    for (const [name, reply, want] of HEADLINES) {
      await view.round(reply);
      assert.deepEqual(await headline(view.page), want, name);
    }
    assert.deepEqual(view.errors, []);
  });

  test("a game marked seen in the setup note's memory gets no tip", LIMIT, async () => {
    const reply = statusReply({ game_setup: [{ game: "lmu", state: "unread" }, { game: "f1_25", state: "ok" }] },
      { games: games({ lmu: { installed: true } }) }, { "nr.game_setup": true });
    await view.round(reply);
    assert.match((await headline(view.page))[2], /First time\?/);
    await view.page.evaluate(() => { loadSetupNote().seen.lmu = true; });
    await view.round(reply);
    assert.equal((await headline(view.page))[2], "Start the game. Wendivalo connects by itself.");
    await view.page.evaluate(() => { delete loadSetupNote().seen.lmu; });
  });
});

// [name, status reply, the four tiles]
const HEALTH = [
  ["nothing installed", statusReply(), { "h-game": ["", "None found"], "h-data": ["", "Waiting"],
    "h-session": ["", "In menus"], "h-rec": ["", "Off"] }],
  ["switched-off games still listed by short name", statusReply({}, {
    games: games({ lmu: { installed: true }, f1_25: { installed: true }, iracing: { installed: true } }) }),
  { "h-game": ["", "LMU, F1 25, iRacing installed"], "h-data": ["", "Waiting"], "h-session": ["", "In menus"],
    "h-rec": ["", "Off"] }],
  ["a Le Mans Ultimate race, recording", statusReply({}, lmuRace({ games: games({ lmu: { installed: true, running: true } }),
    recording_dir: "/rec/1-lmu" })),
  { "h-game": ["ok", "Le Mans Ultimate"], "h-data": ["ok", "Connected"], "h-session": ["ok", "Race"],
    "h-rec": ["rec", "On, while in a session"] }],
  ["shared memory without sync", statusReply({}, { game_running: true, shm_connected: true, api_up: true,
    games: games({ lmu: { installed: true, running: true } }) }),
  { "h-game": ["ok", "Le Mans Ultimate"], "h-data": ["warn", "Connected (basic)"], "h-session": ["", "Loading"],
    "h-rec": ["", "Off"] }],
  ["plugins off", statusReply({}, { game_running: true, plugins_needed: true,
    games: games({ lmu: { installed: true, running: true } }) }),
  { "h-game": ["ok", "Le Mans Ultimate"], "h-data": ["bad", "Plugins off"], "h-session": ["", "In menus"],
    "h-rec": ["", "Off"] }],
  ["the F1 link in a race, F1 switched on", statusReply({}, { games: f1Running,
    f1: f1Link({ connected: true, in_session: true, track: "Monaco", session: "race" }) }, F1_ON),
  { "h-game": ["ok", "EA SPORTS F1® 25"], "h-data": ["ok", "Connected"], "h-session": ["ok", "Race"],
    "h-rec": ["", "Off"] }],
  ["an unsupported running game, switched off", statusReply({}, { games: f1Running }),
    { "h-game": ["warn", "EA SPORTS F1® 25"], "h-data": ["", "Waiting"], "h-session": ["", "In menus"],
      "h-rec": ["", "Off"] }],
  ["the F1 link in its garage", statusReply({}, { games: f1Running, f1: f1Link({ connected: true }) }, F1_ON),
    { "h-game": ["ok", "EA SPORTS F1® 25"], "h-data": ["ok", "Connected"], "h-session": ["", "Loading"],
      "h-rec": ["", "Off"] }],
  ["Le Mans Ultimate's shared memory wins over the F1 link", statusReply({}, lmuRace({
    session_info: { session: "QUALIFY1", trackName: "Spa" }, shm_synced: false,
    f1: f1Link({ connected: true, in_session: true, session: "race" }) })),
  // No game process listed: the card names the game whose data comes in.
  { "h-game": ["ok", "Le Mans Ultimate"], "h-data": ["warn", "Connected (basic)"], "h-session": ["ok", "Qualifying"],
    "h-rec": ["", "Off"] }],
];

describe("health row", () => {
  test("each indicator's level and text", LIMIT, async () => {
    for (const [name, reply, want] of HEALTH) {
      await view.round(reply);
      assert.deepEqual(await health(view.page), want, name);
    }
  });

  test("four tiles in a row at 1000 px, two columns at 760 px", LIMIT, async () => {
    const rects = () => view.page.evaluate(() => ["h-game", "h-data", "h-session"].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [Math.round(r.left), Math.round(r.top)];
    }));
    await view.round(statusReply());
    let [game, data, session] = await rects();
    assert.equal(game[1], data[1]);
    assert.equal(game[1], session[1]);
    assert.ok(game[0] < data[0] && data[0] < session[0]);
    await view.page.setViewportSize({ width: 760, height: 560 });
    [game, data, session] = await rects();
    assert.equal(game[1], data[1], "the first two side by side");
    assert.ok(session[1] > game[1], "the third on the next row");
    assert.equal(session[0], game[0], "in the first column");
    await view.page.setViewportSize({ width: 1000, height: 680 });
  });
});
