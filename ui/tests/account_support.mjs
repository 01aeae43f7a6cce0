// What the account and site-switch page tests share: waiting on the page, a
// fake native side that records its calls, and a status reply to start from.
export const realDelay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls the page from node (the page's own timers may be Playwright's clock), for up to
// about 10 s: a loaded machine runs the page tests side by side.
export async function until(page, fn, arg, what) {
  for (let i = 0; i < 1000; i++) {
    if (await page.evaluate(fn, arg)) return;
    await realDelay(10);
  }
  throw new Error("the page never got there: " + (what || fn));
}

// Waits in node for a condition on node's side (a call count, a request).
export async function untilHere(check, what) {
  for (let i = 0; i < 1000; i++) {
    if (check()) return;
    await realDelay(10);
  }
  throw new Error("never happened: " + what);
}

export function statusReply(extra = {}) {
  return {
    engineer_on: false, ui_language: "en", backend_url: "https://server.test", signed_in: false, account_email: "",
    backend_language: "en", features: { version: "f1", flags: {} },
    lmu: { games: [], brain: "off", session_info: null, radio: [] }, ...extra,
  };
}

// `replies[name]`: a value, or a function of the arguments; a missing one
// rejects as the native side would for a failed call.
export function fakeNative(replies) {
  const calls = [];
  const answer = async (name, args) => {
    calls.push({ name, args });
    const reply = replies[name];
    if (reply === undefined) throw new Error(`command ${name} is not in the fake`);
    return typeof reply === "function" ? reply(args) : reply;
  };
  return { calls, answer, replies, count: (name) => calls.filter((c) => c.name === name).length };
}

// The radio commands the player polls with, answered with nothing new.
export const quietRadio = {
  radio_since: { lines: [], upcoming: [], ptt: null, road: { busy: false, hard: false, side: false }, live: {},
    withdrawn: [] },
  overlay_poll: null, ui_log: null, app_version: ["0.13.8", false], notices: null, game_setup: [],
};
