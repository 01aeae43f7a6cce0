// What the account and site-switch page tests share: a status reply to start
// from, the radio commands answered with nothing new, and the main page on a
// fake native side with Playwright's clock.
import { fakeContext } from "./harness.mjs";
import { until } from "./page_support.mjs";

export function statusReply(extra = {}) {
  return {
    engineer_on: false, ui_language: "en", backend_url: "https://server.test", signed_in: false, account_email: "",
    backend_language: "en", features: { version: "f1", flags: {} },
    lmu: { games: [], brain: "off", session_info: null, radio: [] }, ...extra,
  };
}

// The radio commands the player polls with, answered with nothing new.
export const quietRadio = {
  radio_since: { lines: [], upcoming: [], ptt: null, road: { busy: false, hard: false, side: false }, live: {},
    withdrawn: [] },
  overlay_poll: null, ui_log: null, app_version: ["0.13.8", false], notices: null, game_setup: [],
};

// The main page on `native` (a fakeNative), time standing still but for what
// the test runs, once the first status round has set `app`.
export async function clockPage(browser, origin, native, options = {}) {
  const context = await fakeContext(browser, native.answer, options);
  const page = await context.newPage();
  await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
  await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
  await page.goto(origin + "/index.html");
  await until(page, () => typeof app !== "undefined" && app !== null);
  return { page, context, native };
}
