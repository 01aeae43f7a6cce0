// What the account and site-switch page tests share: a status reply to start
// from and the radio commands answered with nothing new.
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
