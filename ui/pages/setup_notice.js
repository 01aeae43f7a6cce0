"use strict";
// The setup card's rules: what the corner card asks about, tips or reports
// after one look at the games' setup checks. Pure: the note passed in is the
// only thing changed, and the time comes in as `now` (ms).

// The asking states, most urgent first.
export const SETUP_ASKS = ["needs_user", "needs_restart", "fixing"];
// A dismissed ask comes back after this when the same problem is still there,
export const SETUP_QUIET_MS = 5 * 60 * 1000;
// or at the next session start once this has passed since the dismissal.
export const SETUP_SESSION_QUIET_MS = 60 * 1000;
export const SETUP_ALL_SET_MS = 8000;
// A game reads "unread" this long in a row before it gets its tip.
export const SETUP_UNREAD_SETTLE_MS = 3000;

// `seen` and `modalSeen` are the stored part; the rest lives for the page.
export function newSetupNote(seen = {}, modalSeen = false) {
  const copy = {};
  if (seen && typeof seen === "object") {
    for (const [game, value] of Object.entries(seen)) if (value === true) copy[game] = true;
  }
  return { dismissed: {}, last: {}, racing: false, sessionAt: 0, allSet: null, seen: copy,
    modalSeen: modalSeen === true, unreadSince: {}, tipped: {}, changed: false };
}

export function setupAskShows(note, entry, now) {
  const d = note.dismissed[entry.game];
  if (!d) return true;
  if (d.hint !== entry.hint) return true;
  if (now - d.at >= SETUP_QUIET_MS) return true;
  return note.sessionAt > d.at && now - d.at >= SETUP_SESSION_QUIET_MS;
}

// One look: {kind "ask", g}, {kind "all_set", game}, {kind "tip", games,
// modal} or null.
export function setupNoticeStep(note, list, now, racing) {
  const entries = Array.isArray(list) ? list : [];
  if (racing && !note.racing) note.sessionAt = now;
  note.racing = !!racing;
  for (const g of entries) {
    if (g.state === "ok" && SETUP_ASKS.includes(note.last[g.game])) {
      note.allSet = { game: g.game, until: now + SETUP_ALL_SET_MS };
    }
    if (g.state === "ok" && note.seen[g.game] !== true) {
      note.seen[g.game] = true;
      note.changed = true;
    }
    note.last[g.game] = g.state;
  }
  const unread = new Set(entries.filter((g) => g.state === "unread").map((g) => g.game));
  for (const game of Object.keys(note.unreadSince)) if (!unread.has(game)) delete note.unreadSince[game];
  for (const game of unread) if (!(game in note.unreadSince)) note.unreadSince[game] = now;

  for (const state of SETUP_ASKS) {
    for (const g of entries) {
      if (g.state === state && setupAskShows(note, g, now)) return { kind: "ask", g };
    }
  }
  if (note.allSet && now < note.allSet.until) return { kind: "all_set", game: note.allSet.game };
  const tips = entries.filter((g) => g.state === "unread" && note.seen[g.game] !== true &&
    note.tipped[g.game] !== true && now - note.unreadSince[g.game] >= SETUP_UNREAD_SETTLE_MS);
  if (tips.length > 0) return { kind: "tip", games: tips, modal: !note.modalSeen };
  return null;
}

export function setupDismiss(note, g, now) {
  note.dismissed[g.game] = { hint: g.hint, at: now };
}

// `games`: the tip's entries (or game ids).
export function setupTipDone(note, games, asModal = false) {
  for (const g of games || []) note.tipped[typeof g === "string" ? g : g.game] = true;
  if (asModal && !note.modalSeen) {
    note.modalSeen = true;
    note.changed = true;
  }
}
