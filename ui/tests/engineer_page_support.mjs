// What the Engineer page's tests share: status replies as the native side
// writes them and a page on a fake native side (a command without an answer
// gets null) whose status rounds the test drives itself (Playwright's clock
// stands still).
import { fakeContext } from "./harness.mjs";
import { fakeNative } from "./page_support.mjs";

// The live part of a status reply with nothing running, in the native side's
// field names; `extra` replaces fields.
export function livePart(extra = {}) {
  return {
    games: [
      { id: "lmu", name: "Le Mans Ultimate", supported: true, installed: false, running: false },
      { id: "f1_25", name: "EA SPORTS F1® 25", supported: false, installed: false, running: false },
      { id: "iracing", name: "iRacing", supported: false, installed: false, running: false },
    ],
    recording_dir: null, game_running: false, api_up: false, shm_connected: false, shm_synced: false,
    plugins_needed: false, game_state: null, session_info: null, radio: [], brain: "off", driving: "closed",
    brain_context: null, error: null, f1: null, iracing: null, settings_pending: false,
    ptt: { listening: false, taps: 0, last: null, error: null, button: null, missing: false, changes: 0 },
    ...extra,
  };
}

export function statusReply(extra = {}, live = {}, flags = {}) {
  return {
    running: true, engineer_on: false, backend_url: "", dev_server: false, ui_language: "en",
    backend_language: "en", signed_in: false, account_email: "", replaying: false,
    ptt: { enabled: false, button: null, microphone: null }, overlay: "right", radio_volume: 100,
    import: null, update: null, in_session: false, game_setup: [],
    features: { version: "v-" + JSON.stringify(flags), title: "", flags },
    lmu: livePart(live),
    ...extra,
  };
}

// A Le Mans Ultimate race at Spa, the driver on track.
export function lmuRace(extra = {}) {
  return livePart({
    game_running: true, shm_connected: true, shm_synced: true, api_up: true, driving: "driving",
    game_state: { MultiStintState: "DRIVING", inMonitor: false, PitState: "NONE" },
    session_info: { session: "RACE1", trackName: "Spa", gamePhase: 5, timeRemainingInGamePhase: 1805,
      numberOfVehicles: 24, trackTemp: 31.6, ambientTemp: 22.4 },
    ...extra,
  });
}

export function radioLine(seq, extra = {}) {
  return { seq, t_s: seq * 10, say: `Line ${seq}.`, priority: "info", clip: null, source: "fallback", valid_s: null,
    place: 4, life: null, ...extra };
}

// The main page on the fake native side, with the clock installed and paused:
// nothing runs by itself, `round()` runs one status round.
export async function enginePage(browser, origin, replies, options = {}) {
  let current = statusReply();
  const native = fakeNative({ app_version: ["0.13.8", false], status: () => current, ...replies },
    { strict: false });
  const context = await fakeContext(browser, native.answer, options);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (err) => errors.push(String(err)));
  await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
  await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
  await page.goto(origin + "/index.html");
  await page.waitForFunction(() => typeof statusRounds !== "undefined" && statusRounds > 0, null, { polling: 10 });
  return {
    page, context, native, errors,
    set(reply) { current = reply; },
    async round(reply) {
      if (reply) current = reply;
      await page.evaluate(() => refresh());
    },
    async close() { await context.close(); },
  };
}

// The headline as drawn: [ring level, title, subtitle, legal line or null].
export async function headline(page) {
  return page.evaluate(() => {
    const ring = document.getElementById("race-ring").className.replace(/^ring ?/, "");
    const legal = document.getElementById("race-legal");
    return [ring, document.getElementById("race-title").textContent, document.getElementById("race-sub").textContent,
      legal.hidden ? null : legal.textContent];
  });
}

// Each health tile as [dot level, value].
export async function health(page) {
  return page.evaluate(() => Object.fromEntries(["h-game", "h-data", "h-session", "h-rec"].map((id) => {
    const item = document.getElementById(id);
    const level = item.querySelector(".dot").className.replace(/^dot ?/, "");
    return [id, [level, item.querySelector(".health-value").textContent]];
  })));
}
