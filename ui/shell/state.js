"use strict";
// The main page's state that more than one part reads and writes, or that a
// page test sets: one object, so that every module and the test handles see
// and change the same values.

export const pageState = {
  // The last status reply, null until the first one came.
  app: null,
  // The engineer's feature flags as the status gave them.
  features: { version: null, flags: {} },
  // The service-wide switches the server publishes, and the short "off"
  // windows a refusal opens (wall-clock ms).
  siteFlags: null,
  voiceOffUntil: 0,
  pttNoticeUntil: 0,
  // The account record the server keeps, as the last `account` answer gave
  // it, and when that answer came (ms).
  accountInfo: null,
  accountAt: 0,
  // The last `account` ask failed: the service is out of reach.
  accountUnreachable: false,
  // The audio context of the web view, replaced when the output is remade;
  // the radio volume (0-100) and the output gain of the line on the air.
  audio: null,
  radioVolume: 100,
  radioOut: null,
  // A line being made ready to play (its voice loading or decoding).
  preparing: false,
  // The last radio line's number the player has taken from the feed; the
  // engineer page sets it past the backlog when the engineer starts.
  spokenSeq: null,
  // The driver's radio amount and profile as the server gave them; null
  // until asked, and again on sign-out.
  amount: null,
  profile: null,
  // The races the server holds for this driver, and when they were asked.
  serverRaces: { at: 0, list: [] },
  // The review a race detail sends the Reviews page to, opened once its list loads.
  pendingReview: null,
};
