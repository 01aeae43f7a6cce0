"use strict";
// The radio lines the player gave up on (no clip and no voice for them, or
// too late to say): the feed marks them as not heard, and the in-game box,
// a page of its own in another window, takes them off. The box reads them
// from the storage both pages share.

const LOST_KEY = "radio.lost";
// A line is on show in the box for 12 s at most: a loss older than a minute
// is of no use to it, and the numbers of an earlier run never count.
const LOST_KEEP_MS = 60000;
const LOST_SHARED_MOST = 32;
// The feed shows the last five lines: the main page keeps more than enough.
const LOST_KEPT_MOST = 200;

// seq -> the line's words, as the main page lost them.
const lostHere = new Map();

function lostRead() {
  try {
    const kept = JSON.parse(localStorage.getItem(LOST_KEY) || "[]");
    return Array.isArray(kept) ? kept.filter((e) => Array.isArray(e) && e.length === 3) : [];
  } catch {
    return [];
  }
}

// A line of the feed (its `seq` and `say`) the player could not say.
export function markLost(seq, say) {
  if (typeof seq !== "number") return;
  const words = String(say ?? "");
  lostHere.set(seq, words);
  while (lostHere.size > LOST_KEPT_MOST) lostHere.delete(lostHere.keys().next().value);
  const now = Date.now();
  const kept = lostRead().filter(([s, , at]) => s !== seq && now - at < LOST_KEEP_MS);
  kept.push([seq, words, now]);
  try {
    localStorage.setItem(LOST_KEY, JSON.stringify(kept.slice(-LOST_SHARED_MOST)));
  } catch {
    // Not shared: the box shows the line for its hold.
  }
}

// Whether the main page lost this line of the feed.
export function lostOnPage(line) {
  return !!line && lostHere.has(line.seq) && lostHere.get(line.seq) === String(line.say ?? "");
}

// For the box: whether the main page lost this line within the last minute.
// Its words must match too, so that a line of a new run with an old number
// stays.
export function lostLately(line) {
  if (!line) return false;
  const now = Date.now();
  const words = String(line.say ?? "");
  return lostRead().some(([seq, say, at]) => seq === line.seq && say === words && now - at < LOST_KEEP_MS);
}
