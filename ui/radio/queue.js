"use strict";
// The radio queue's rules, and the sample and clock arithmetic of the voice
// and of the radio watchdog. Pure functions: no state, no timers, no
// elements, no audio; the time comes in as `now` (wall-clock ms). The only
// effects are on what they are given: lines taken out of the queue passed in,
// lines dropped for good appended to `drops`, and `roadSince` on an item.
// Every other result is a new value; the items passed in keep their fields.
// Lengths and positions are the page's string units (UTF-16 code units).

// ---- The driver's turn, the holding line, cuts ----

// After his question ended, other lines wait at most this long for the answer.
export var ANSWER_WAIT_MS = 5000;
// After an answer finished, a beat before any line he didn't ask for.
export var BEAT_MS = 2000;
// The holding line is due from this long after his question ...
export var HOLD_LINE_MS = 2500;
// ... and up to this long (both ends included).
export var HOLD_LINE_MAX_MS = 8000;
// The holding line's life.
export var HOLD_LINE_VALID_MS = 3000;
// Quiet spotter calls that stay true for seconds: they wait for the line on
// air instead of cutting it.
export var WAITS_FOR_LINE = /^(?:clear_|local_yellow_clear$|faster_)/;
// From this distance (metres) a detail call is said in the AI voice.
export var DETAIL_FROM_M = { local_yellow: 150, local_yellow_ahead: 150, slow_car_ahead: 300 };

// ---- The road wait ----

// The most clear road a line needs for its length, in seconds.
export var ROAD_FIT_S = 1.5;
// Added for a line whose voice is still to be made.
export var ROAD_LOAD_S = 0.7;
// After this (or half the line's life) only hard braking holds a line.
export var ROAD_WAIT_MS = 4000;
// A line's expected length before its voice is made: base seconds plus
// seconds a character.
export var VOICE_RATE = {
  en: { base: 0.23, perChar: 0.0525 },
  "pt-BR": { base: 0.41, perChar: 0.05 },
};

// ---- Penalties, cuts, claims ----

// The words that name a penalty's kind: drive-through, stop-and-go, stop-go,
// time penalty, "5s penalty", "10 sec penalty", "5 seconds penalty".
export var PENALTY_KIND =
  /drive[- ]through|stop[- ]and[- ]go|stop[- ]go|time penalty|\d+\s*(?:s|se[cg]\p{L}*)\s+penalt\p{L}+/iu;
// The penalty words, as whole words (letters of any script bound a word, not
// only ASCII ones: "punições", "PUNIÇÃO").
export var PENALTY_WORD =
  /(?<![\p{L}\p{N}_])(?:penalty|penalties|penalidades|penalidade|punições|puni[cç][aã]o)(?![\p{L}\p{N}_])/iu;
// How long a penalty line said again waits for a clear moment.
export var CLEAR_WAIT_MS = 10000;
// A sentence or clause counts as heard once this share of it played.
export var HEARD_SHARE = 0.75;
// A gap figure stays true this long after the line was queued.
export var GAP_VALID_MS = 3000;

// True when the line waits for the driver's turn to end (`talk` not null).
export function heldBack(item, talk, now) {
  if (item.priority === "urgent") return false;
  if (talk.listening) return true;
  if (item.holding || item.answer) return false;
  if (talk.asked != null && now - talk.asked < ANSWER_WAIT_MS) return true;
  if (talk.answered != null && now - talk.answered < BEAT_MS) return true;
  return false;
}

// True when the holding line is to be queued now: a question waits, none was
// queued for it yet, he isn't pressing, and no answer or urgent call is
// queued, loading or on air.
export function holdingDue(talk, now, st) {
  if (!talk || talk.asked == null || talk.held || talk.listening) return false;
  const waited = now - talk.asked;
  if (waited < HOLD_LINE_MS || waited > HOLD_LINE_MAX_MS) return false;
  return !(st && (st.answer || st.urgent));
}

// True when the call cuts the line on air; a line without clip cuts.
export function cutsLine(item) {
  return !(typeof item.clip === "string" && WAITS_FOR_LINE.test(item.clip));
}

// True when the line on air may be cut by a call that cuts.
export function yieldsToCut(item) {
  return item.priority !== "urgent" || !cutsLine(item);
}

// True when a detail call is said in the AI voice, its clip the fallback: the
// hazard is far enough away for the voice to load and be said.
export function speaksDetail(item, clipText) {
  if (typeof item.clip !== "string" || !Object.prototype.hasOwnProperty.call(DETAIL_FROM_M, item.clip)) return false;
  if (!item.aiVoice || item.text === clipText) return false;
  const found = /(\d[\d,.]*)\s*(?:metros|meters)/.exec(item.text);
  if (!found) return false;
  return parseInt(found[1].replace(/[,.]/g, ""), 10) >= DETAIL_FROM_M[item.clip];
}

// The line's expected length in seconds; a language without rates is timed
// with the English ones.
export function lineSeconds(text, lang) {
  const rate = Object.prototype.hasOwnProperty.call(VOICE_RATE, lang) ? VOICE_RATE[lang] : VOICE_RATE.en;
  return rate.base + rate.perChar * String(text).length;
}

// True when the line waits for the road; marks the item's `roadSince` the
// first time it is looked at with hints present.
export function waitsForRoad(item, road, now, lifeMs) {
  if (!road || item.priority === "urgent" || item.answer) return false;
  if (item.roadSince == null) item.roadSince = now;
  const half = Number.isFinite(lifeMs) || lifeMs === Infinity ? lifeMs / 2 : ROAD_WAIT_MS;
  const limit = Math.min(ROAD_WAIT_MS, half);
  const waited = now - item.roadSince;
  if (road.sideOnly) return !!road.side && waited < limit;
  if (waited >= limit) return !!road.hard;
  if (road.busy || road.side) return true;
  let need = Math.min(lineSeconds(item.text, road.lang), ROAD_FIT_S);
  if (item.aiVoice && !item.clip) need += ROAD_LOAD_S;
  return typeof road.brake_in_s === "number" && road.brake_in_s < need;
}

export function rqSentences(text) {
  return String(text).split(/(?<=[.!?])\s+/);
}

// The first text, then the sentences of the second that the first doesn't
// already say.
export function joinLines(first, second) {
  const said = new Set(rqSentences(first).map((s) => s.trim().toLowerCase()));
  const kept = rqSentences(second).filter((s) => {
    const key = s.trim().toLowerCase();
    return key !== "" && !said.has(key);
  });
  return kept.length ? first + " " + kept.join(" ") : first;
}

export function rqGaps(item) {
  const gaps = item.life && item.life.gaps;
  return Array.isArray(gaps) ? gaps : [];
}

// The fields to merge into the line made of a and b: { life } or nothing ({}).
export function mergeLife(a, b) {
  const gapsA = rqGaps(a);
  const gapsB = rqGaps(b);
  if (!gapsA.length && !gapsB.length) {
    if (a.life) return { life: a.life };
    if (b.life) return { life: b.life };
    return {};
  }
  const part = (item, gaps) => (gaps.length ? (item.life && item.life.bare) || "" : item.text);
  const partA = part(a, gapsA);
  const partB = part(b, gapsB);
  const bare = partA === "" ? partB : partB === "" ? partA : joinLines(partA, partB);
  return { life: Object.assign({}, a.life || {}, { gaps: gapsA.concat(gapsB), bare: bare === "" ? null : bare }) };
}

export function rqStale(item, now, staleAfter) {
  return now - item.at > staleAfter(item);
}

// A line taken once (`taken`, marked by the player) goes back to the queue
// only to be said again: as it was taken, never joined to newer words.
export function rqJoinable(item) {
  return !!item.aiVoice && item.priority !== "urgent" && !item.taken;
}

export function rqAlone(item) {
  return item.priority === "urgent" || !!item.clip || !item.aiVoice || !!item.taken;
}

// The class places of a line's parts, in text order (one for a line not joined).
export function rqPlaces(item) {
  return Array.isArray(item.places) ? item.places : [item.place == null ? null : item.place];
}

// A copy of the first with the second's new sentences, the merged lives and
// the places of both; every other field stays the first's.
export function rqJoined(first, next) {
  const text = joinLines(first.text, next.text);
  const places = text === first.text ? rqPlaces(first) : rqPlaces(first).concat(rqPlaces(next));
  return Object.assign({}, first, { text: text, places: places }, mergeLife(first, next));
}

export function rqRank(item) {
  if (item.priority === "urgent") return 0;
  if (item.answer || item.holding) return 1;
  return 2;
}

// The next line to say, taken out of the queue, or null. With the hold off
// (`talk` null) strictly in queue order; with it on, ranked.
export function takeNext(queue, now, staleAfter, talk, road, drops) {
  if (!talk) {
    let line = null;
    while (queue.length) {
      const item = queue.shift();
      if (rqStale(item, now, staleAfter)) {
        drops.push(item);
        continue;
      }
      line = item;
      break;
    }
    if (!line) return null;
    if (waitsForRoad(line, road, now, staleAfter(line))) {
      queue.unshift(line);
      return null;
    }
    if (rqAlone(line)) return line;
    while (queue.length && rqJoinable(queue[0])) {
      const next = queue.shift();
      if (rqStale(next, now, staleAfter)) drops.push(next);
      else line = rqJoined(line, next);
    }
    return line;
  }

  for (let i = queue.length - 1; i >= 0; i--) {
    if (rqStale(queue[i], now, staleAfter)) drops.push(queue.splice(i, 1)[0]);
  }
  let best = -1;
  for (let i = 0; i < queue.length; i++) {
    const item = queue[i];
    if (heldBack(item, talk, now)) continue;
    // Asked of every line not held back, in order, so each gets its roadSince.
    if (waitsForRoad(item, road, now, staleAfter(item))) continue;
    if (best < 0 || rqRank(item) < rqRank(queue[best])) best = i;
  }
  if (best < 0) return null;
  let line = queue.splice(best, 1)[0];
  if (rqAlone(line)) return line;
  const answer = !!line.answer;
  while (best < queue.length) {
    const next = queue[best];
    if (!rqJoinable(next) || !!next.answer !== answer || heldBack(next, talk, now)) break;
    queue.splice(best, 1);
    line = rqJoined(line, next);
  }
  return line;
}

// What of a penalty line is said again: null when it names no penalty (the
// usual rest applies), the empty text when nothing is left, else the text.
export function penaltyRest(text, heard, cuts, derived) {
  if (derived) return "";
  const kind = PENALTY_KIND.exec(text);
  const word = PENALTY_WORD.exec(text);
  if (!kind && !word) return null;
  if (cuts >= 3) return "";
  const end = kind ? kind.index + kind[0].length : word.index + word[0].length;
  if (heard < end) return text;
  const rest = text.slice(end).replace(/^[\s:,;.\-]+/, "");
  return rest === "" ? "" : rest[0].toUpperCase() + rest.slice(1);
}

export function rqRoadHeld(clear) {
  return !!clear && !!(clear.side || clear.busy);
}

// True when the line waits for a clear moment.
export function waitsForClear(item, clear, now) {
  return item.clearBy != null && now < item.clearBy && rqRoadHeld(clear);
}

// The next line to say, or null. While a penalty line said again waits for a
// clear moment, the lines he didn't ask for wait with it (and join it once
// the road clears); urgent calls, answers and the holding line go on.
export function takeLine(queue, now, staleAfter, talk, road, clear, drops) {
  if (rqRoadHeld(clear)) {
    for (let i = queue.length - 1; i >= 0; i--) {
      if (queue[i].clearBy != null && now >= queue[i].clearBy) drops.push(queue.splice(i, 1)[0]);
    }
  }
  const aside = [];
  if (queue.some((item) => waitsForClear(item, clear, now))) {
    for (let i = 0; i < queue.length; ) {
      const item = queue[i];
      if (item.priority === "urgent" || item.answer || item.holding) i++;
      else aside.push(queue.splice(i, 1)[0]);
    }
  }
  const line = takeNext(queue, now, staleAfter, talk, road, drops);
  if (aside.length) {
    let at = 0;
    while (at < queue.length && queue[at].priority === "urgent") at++;
    queue.splice(at, 0, ...aside);
  }
  return line;
}

// What is said again after a cut, from the share of the line that played: the
// text from the first sentence or clause of which less than HEARD_SHARE
// played, or the empty text when all of it was heard.
export function restAfterCut(text, share) {
  const played = share * text.length;
  const starts = [0];
  // A separator starts a piece only when white space follows: "0,8" stays whole.
  for (const found of text.matchAll(/[.!?,;]\s+/g)) starts.push(found.index + found[0].length);
  for (let i = 0; i < starts.length; i++) {
    const start = starts[i];
    const end = i + 1 < starts.length ? starts[i + 1] : text.length;
    if (played - start < HEARD_SHARE * (end - start)) {
      const rest = text.slice(start);
      return rest === "" ? "" : rest[0].toUpperCase() + rest.slice(1);
    }
  }
  return "";
}

// The line with the class place as it is now (`place`: the live place, may be
// null): in each part, the first "P<old>" as a whole word after the part
// before it becomes "P<live>", so a joined line says one place.
export function withLivePlace(item, place) {
  if (place == null || item.priority === "urgent") return item;
  const places = rqPlaces(item);
  let text = item.text;
  let from = 0;
  let changed = false;
  for (const old of places) {
    if (old == null) continue;
    const digits = String(old).replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    const pattern = new RegExp("(?<![\\p{L}\\p{N}_])P" + digits + "(?![\\p{L}\\p{N}_])", "gu");
    pattern.lastIndex = from;
    const found = pattern.exec(text);
    if (!found) continue;
    const said = old === place ? found[0] : "P" + place;
    text = text.slice(0, found.index) + said + text.slice(found.index + found[0].length);
    from = found.index + said.length;
    changed = changed || old !== place;
  }
  if (!changed) return item;
  const fields = { text: text, place: place };
  if (Array.isArray(item.places)) fields.places = places.map((old) => (old == null ? null : place));
  return Object.assign({}, item, fields);
}

export function rqStripped(item) {
  const bare = item.life && item.life.bare;
  if (typeof bare !== "string" || bare === "") return null;
  return Object.assign({}, item, { text: bare, life: Object.assign({}, item.life, { gaps: [] }) });
}

// The line, a copy with its gap figures refilled from the live view or
// without its gap clauses, or null to drop it.
export function revalidate(item, live, now) {
  const gaps = rqGaps(item);
  if (!gaps.length || item.priority === "urgent" || item.answer || now - item.at <= GAP_VALID_MS) return item;
  if (!live) return rqStripped(item);
  let text = item.text;
  let from = 0;
  for (const claim of gaps) {
    const ahead = claim.side === "ahead";
    const behind = claim.side === "behind";
    const car = ahead ? live.car_ahead : behind ? live.car_behind : null;
    const figure = ahead ? live.gap_ahead : behind ? live.gap_behind : null;
    const hold = ahead ? live.hold_ahead : behind ? live.hold_behind : true;
    const named = typeof claim.car === "string" && claim.car !== "" && typeof car === "string" && car !== "";
    if (!named || claim.car.toLowerCase() !== car.toLowerCase()) return rqStripped(item);
    if (typeof figure !== "string" || figure === "" || hold) return rqStripped(item);
    const at = typeof claim.figure === "string" && claim.figure !== "" ? text.indexOf(claim.figure, from) : -1;
    if (at < 0) return rqStripped(item);
    text = text.slice(0, at) + figure + text.slice(at + claim.figure.length);
    from = at + figure.length;
  }
  return Object.assign({}, item, { text: text });
}

// The withdrawn lines (by sequence number) leave the queue for the drops,
// from the back. A line loading or on air is not in the queue.
export function withdraw(queue, seqs, drops) {
  if (!seqs || !seqs.length) return;
  for (let i = queue.length - 1; i >= 0; i--) {
    const seq = queue[i].seq;
    if (seq != null && seqs.includes(seq)) drops.push(queue.splice(i, 1)[0]);
  }
}

// The lines of the page's first poll that no page saw: those after the last
// one seen (`seen`, kept across the page's loads: its `seq` and, when known,
// its `t_s` and `say`; null for none), or all of them when the feed began
// anew since: its newest is older than that, or the line of that number is
// another line (a program started again numbers its lines from 1).
export function unseenLines(lines, seen) {
  if (seen == null) return lines.slice();
  const newest = lines.reduce((most, line) => Math.max(most, line.seq), 0);
  if (newest < seen.seq) return lines.slice();
  const same = lines.find((line) => line.seq === seen.seq);
  if (same && seen.say !== undefined && (same.say !== seen.say || (same.t_s ?? null) !== (seen.t_s ?? null))) {
    return lines.slice();
  }
  return lines.filter((line) => line.seq > seen.seq);
}

// ---- Voice stream samples ----

// A sample whose magnitude is above this is speech.
export var SPEECH_LEVEL = 0.02;

export function rqBytes(bytes) {
  if (Object.prototype.toString.call(bytes) === "[object ArrayBuffer]") return new Uint8Array(bytes);
  if (ArrayBuffer.isView(bytes) && !(bytes instanceof Uint8Array)) {
    return new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  }
  return bytes;
}

// Adds one piece of mono signed 16-bit little-endian PCM bytes to a voice
// stream record: an odd byte waits for the next piece, the silence before the
// first word is cut down to its last 30 ms, `lastLoud` follows the speech.
export function voicePiece(v, bytes) {
  let src = rqBytes(bytes);
  if (v.odd != null) {
    const joined = new Uint8Array(src.length + 1);
    joined[0] = v.odd;
    joined.set(src, 1);
    src = joined;
  }
  const count = src.length >> 1;
  v.odd = src.length & 1 ? src[src.length - 1] : null;
  let samples = rqSamples(src, count);
  const level = SPEECH_LEVEL;
  if (!v.pieces.length) {
    let first = 0;
    while (first < count && !(Math.abs(samples[first]) > level)) first++;
    const keep = Math.floor(v.rate * 0.03);
    const quiet = joinSamples(v.quiet || [], samples.subarray(0, first));
    v.quiet = keep > 0 ? quiet.slice(Math.max(0, quiet.length - keep)) : new Float32Array(0);
    if (first === count) return;
    samples = joinSamples(v.quiet, samples.subarray(first));
  }
  if (!samples.length) return;
  let last = samples.length - 1;
  while (last >= 0 && !(Math.abs(samples[last]) > level)) last--;
  if (last >= 0) v.lastLoud = v.length + last;
  v.pieces.push(samples);
  v.length += samples.length;
}

export var rqLittleEndian = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;

// Signed 16-bit little-endian samples of the first 2 × count bytes, as floats.
export function rqSamples(src, count) {
  const out = new Float32Array(count);
  if (rqLittleEndian && src instanceof Uint8Array && src.byteOffset % 2 === 0) {
    const words = new Int16Array(src.buffer, src.byteOffset, count);
    for (let i = 0; i < count; i++) out[i] = words[i] / 32768;
    return out;
  }
  for (let i = 0, b = 0; i < count; i++, b += 2) {
    const word = src[b] | (src[b + 1] << 8);
    out[i] = (word >= 0x8000 ? word - 0x10000 : word) / 32768;
  }
  return out;
}

// A new sample array: a followed by b.
export function joinSamples(a, b) {
  const out = new Float32Array(a.length + b.length);
  out.set(a, 0);
  out.set(b, a.length);
  return out;
}

// The samples to play: up to 30 ms after the last word.
export function speechEnd(v) {
  return Math.min(v.length, v.lastLoud + 1 + Math.floor(v.rate * 0.03));
}

// One piece resampled to the context's rate, with the state r = {step: stream
// rate / context rate, t, last} carried across the line's pieces so that they
// are resampled as one signal. t is the position of the next output sample in
// the piece's own coordinates (-1 is the previous piece's last sample).
export function resampled(r, piece) {
  const length = piece.length;
  if (!length) return new Float32Array(0);
  if (r.step === 1) {
    r.last = piece[length - 1];
    return piece;
  }
  const step = r.step;
  const t = r.t;
  const n = Math.max(0, Math.ceil((length - 1 - t) / step));
  const out = new Float32Array(n);
  let k = 0;
  // Positions before the piece's first sample lie between `last` and it.
  for (; k < n; k++) {
    const p = t + k * step;
    if (p >= 0) break;
    out[k] = r.last + (piece[0] - r.last) * (p + 1);
  }
  for (; k < n; k++) {
    const p = t + k * step;
    const i = p | 0; // p is never negative here
    const a = piece[i];
    out[k] = a + (piece[i + 1] - a) * (p - i);
  }
  // Where the next output sample lies in the next piece's coordinates.
  r.t = r.t + n * r.step - length;
  r.last = piece[length - 1];
  return out;
}

// ---- The radio watchdog's clock arithmetic ----

// A line is stopped this long past its expected end.
export var OVERDUE_MS = 2000;
// The audio clock stood still this long while watching: the output is lost.
export var CLOCK_STOPPED_MS = 1000;
// Still lost this long after the loss: the first new audio context.
export var REMAKE_MS = 3000;
// Then a new audio context this often while still lost.
export var REMAKE_EVERY_MS = 10000;

// True once the line ran OVERDUE_MS past the later of its expected end and,
// for a stream line, the latest its pieces so far can end.
export function overdue(line, now) {
  return now > Math.max(line.endsAt, line.until == null ? 0 : line.until) + OVERDUE_MS;
}

// The latest the pieces so far can end, played back to back and none before
// it arrived, after `ms` more of them.
export function pieceUntil(until, now, ms) {
  return Math.max(until, now) + ms;
}

// One sample of the audio clock watch: "lost", "remake", "back" or null;
// updates w = {time, at, ran, down, remade}.
export function clockWatch(w, time, state, now, watching) {
  const moved = w.time != null && time > w.time;
  if (moved) w.ran = true;
  if (moved || !watching || w.time == null) {
    w.time = time;
    w.at = now;
    if (moved && w.down != null) {
      w.down = null;
      w.remade = null;
      return "back";
    }
    return null;
  }
  // A context that never ran is held by the autoplay lock, not a lost output.
  if (now - w.at < CLOCK_STOPPED_MS || (state !== "running" && !w.ran)) return null;
  if (w.down == null) {
    w.down = now;
    return "lost";
  }
  if (w.remade == null ? now - w.down < REMAKE_MS : now - w.remade < REMAKE_EVERY_MS) return null;
  w.remade = now;
  w.time = null;
  return "remake";
}
