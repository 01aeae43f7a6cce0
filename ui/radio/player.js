"use strict";
// The radio line player: polls the feed, queues the lines by the radio
// rules, gets each one's voice ready and plays it, with the driver's
// push-to-talk turn, the holding line and the reports of what was played.

import { pageState } from "../shell/state.js";
import { invoke, feature, reportError, renderers, pageHidden } from "../shell/status.js";
import { $ } from "../shell/elements.js";
import { pttOff, refreshSiteFlags, renderSiteNotice, muted } from "../account/site.js";
import { aiOn } from "../account/account.js";
import { clipFile, lineAudio, voiceErrorText, playStream, playRadio, voiceClipText, clipBuffer, ensureAudio, prefetchVoice, lang, audioHold, audioWake, audioRestSoon } from "../radio/voices.js";
import { watched } from "../radio/watchdog.js";
import { markLost } from "../radio/heard.js";
import { engSwitching } from "../pages/engineer.js";
import { yieldsToCut, cutsLine, restAfterCut, penaltyRest, CLEAR_WAIT_MS, takeLine, revalidate, withLivePlace, heldBack, holdingDue, HOLD_LINE_VALID_MS, HOLD_LINE_MAX_MS, withdraw, unseenLines } from "../radio/queue.js";

export var voiceQueue = [];
export var playing = null;
export var loading = null;
var droppedSeqs = new Set();
var pttSeen = null;
export var talk = null;
var road = null;
var clearRoad = null;
var livePlace = null;
var liveGaps = null;
var holdingTurn = 0;
export var radioBusy = false;

// A side call is about this very moment; three wide lasts a little longer.
const SIDE_STALE_MS = { car_left: 1000, car_right: 1000, three_wide: 2500, clear_left: 2000, clear_right: 2000,
  clear_all: 2000 };
const STALE_MS = { urgent: 8000, engineer: 15000, info: 15000 };
const LET_FINISH_MS = 1200;
export const REPLAY_MS = 8000;
const RADIO_LOAD_GRACE_MS = 3000;
const RADIO_POLL_MS = 100;
// At rest lines come only from a game's data, and the status shows a game
// (or a line in its feed) before the poll would bring it: while the page is
// shown its rounds (every 500 ms) watch for them and the poll stops; hidden,
// its rounds slow down and the poll keeps this pace. A page action or a
// press that may bring a line hurries it for a while.
const RADIO_REST_POLL_MS = 1000;
// Hidden (minimised), a session's lines are still heard: the poll takes half
// the pace, each poll some 1 ms of processor over both processes, and a line
// still starts within the radio's 250 ms. A press or a page action keeps the
// full pace while it hurries the poll.
const RADIO_HIDDEN_POLL_MS = 200;
// Between lines, once the native side has told the page of a change of the
// feed (the event "radio", which it sends for each), the poll only keeps
// watch at the rest pace and the event brings the poll at once; with a line
// in hand it keeps the pace above, as the road, the gaps and the driver's
// turn time what is said. A native side that never sends it keeps the pace.
let radioPushed = false;
let radioAgain = false;
// The native side has lines waiting to be said (the reply's `upcoming`)
// whose voices the page fetches ahead.
let radioUpcoming = false;
const RADIO_HURRY_MS = 5000;
const RADIO_TEST_LEAD_MS = 15000;
const RADIO_TEST_CLIPS = ["green_flag", "contact_damage", "slow_car_ahead", "pit_limiter"];
const HOLDING_CLIPS = ["holding", "holding_b"];

function radioSideCall(item) {
  return typeof item.clip === "string" && Object.prototype.hasOwnProperty.call(SIDE_STALE_MS, item.clip);
}

export function radioUrgentCount() {
  let n = 0;
  for (const item of voiceQueue) if (item.priority === "urgent") n++;
  return n;
}

function radioRemove(test) {
  for (let i = voiceQueue.length - 1; i >= 0; i--) if (test(voiceQueue[i])) voiceQueue.splice(i, 1);
}

function radioMs(ms) {
  return Math.max(0, Math.round(ms));
}

// The radio's side to the page's console, which only a run that shows it
// (the installed program's tests) sees: enough to tell a line the poll never
// brought from one brought and never reported.
function radioTrace(...words) {
  try {
    console.info("radio:", ...words);
  } catch {
    // no console
  }
}

// Reports are never waited for, and a failed one is forgotten.
export function radioTell(name, args) {
  if (name === "radio_played") radioTrace("told", args.lost ? "lost (" + args.lost + ")" : "played", args.text);
  try {
    invoke(name, args).catch(() => {});
  } catch (err) {
    // no native side
  }
}

function staleAfter(item) {
  if (radioSideCall(item)) return SIDE_STALE_MS[item.clip];
  if (typeof item.validMs === "number") return item.validMs;
  return STALE_MS[item.priority] !== undefined ? STALE_MS[item.priority] : STALE_MS.engineer;
}

export function speak(text, priority, clip, aiVoice = false, validS = null, answer = false, seq = null, place = null,
  life = null, tS = null) {
  const now = Date.now();
  // A line queued here (the engineer's start line, a line of the feed) may
  // have more behind it; once the native side tells of the feed's changes,
  // those bring their own poll.
  if (!radioPushed) radioHurry();
  if (answer) radioRemove((item) => item.holding === true);
  // `feedSay`: the words as the feed has them, whatever the place or a cut makes of `text`.
  const item = { text, feedSay: text, priority, clip: clip === undefined ? null : clip, aiVoice: !!aiVoice,
    answer: !!answer, seq: seq === undefined ? null : seq, at: now, place: place === undefined ? null : place,
    life: life === undefined ? null : life, tS: tS === undefined ? null : tS };
  if (validS !== null && validS !== undefined) item.validMs = validS * 1000;
  if (priority !== "urgent") {
    voiceQueue.push(item);
    if (talk && talk.listening) reportWaiting();
    pumpVoice();
    return;
  }
  // A newer call replaces the side calls still waiting.
  radioRemove((queued) => queued.priority === "urgent" && radioSideCall(queued));
  if (radioSideCall(item)) voiceQueue.unshift(item);
  else voiceQueue.splice(radioUrgentCount(), 0, item);
  radioCut(item, now);
  pumpVoice();
}

// A spotter call that cuts stops the line on air; what he missed of it is
// said again right behind the front while it is fresh.
function radioCut(call, now) {
  const on = playing;
  if (!on || !yieldsToCut(on.item) || !cutsLine(call) || !(on.endsAt - now > LET_FINISH_MS)) return;
  const cut = on.item;
  on.stop();
  const share = on.ms > 0 ? (now - on.startedAt) / on.ms : 1;
  let rest = feature("s2.cut_rest_only") ? restAfterCut(cut.text, share) : cut.text;
  if (rest !== "" && cut.clip && clipFile(cut.clip)) rest = cut.text;
  const heard = Math.max(cut.heard || 0, share * cut.text.length);
  const penalty = !cut.holding && !cut.clip && feature("nr.penalty_once")
    ? penaltyRest(cut.text, heard, cut.cuts || 0, !!cut.derived) : null;
  if (cut.holding) rest = "";
  else if (penalty !== null) rest = penalty;
  if (rest === "" || !(now - cut.at < REPLAY_MS)) return;
  let again;
  if (penalty !== null) {
    again = { ...cut, text: rest, cuts: (cut.cuts || 0) + 1, heard: rest === cut.text ? heard : 0,
      derived: rest !== cut.text, clearBy: now + CLEAR_WAIT_MS };
  } else if (rest === cut.text) {
    again = cut;
  } else {
    again = { ...cut, text: rest };
  }
  voiceQueue.splice(1, 0, again);
}

// What the page changed of a line, or why it dropped it, goes back with the
// line's words as the engine sent them.
const GAP_GONE = "dropped: its gap no longer holds";
const GAP_CUT = "cut: its gap no longer holds, said as: ";
const GAP_NEW = "rewritten: the gap as it is now, said as: ";
function reportRewrite(line, said, now) {
  const stripped = !!(line.life && line.life.bare === said.text);
  radioTell("radio_played", { text: line.text, waitedMs: radioMs(now - line.at), voiceMs: 0, seconds: 0,
    lost: (stripped ? GAP_CUT : GAP_NEW) + said.text });
}

function nextLine() {
  const drops = [];
  const gapDrops = [];
  const now = Date.now();
  let line = null;
  for (;;) {
    line = takeLine(voiceQueue, now, staleAfter, talk, road, clearRoad, drops) || null;
    if (!line || !feature("pe.claim_validity")) break;
    const checked = revalidate(line, liveGaps, now);
    if (checked) {
      if (checked.text !== line.text) reportRewrite(line, checked, now);
      line = checked;
      break;
    }
    gapDrops.push(line);
  }
  reportDrops(drops);
  reportDrops(gapDrops, GAP_GONE);
  if (line && feature("nr.place_live")) line = withLivePlace(line, livePlace);
  // Out of the queue for good: what comes back of it is said again alone.
  if (line) line.taken = true;
  return line;
}

// What `promise` settles to, else after `ms` what `late()` returns or throws;
// a settling after that is ignored.
function settleWithin(promise, ms, late) {
  promise.catch(() => {});
  let timer = null;
  const bound = new Promise((resolve, reject) => {
    timer = setTimeout(() => {
      try {
        resolve(late());
      } catch (err) {
        reject(err);
      }
    }, Math.max(0, ms));
  });
  return Promise.race([promise, bound]).finally(() => clearTimeout(timer));
}

// A voice or clip that never comes must not hold the radio: past the line's
// life it would be dropped when it came anyway.
const LOAD_LATE = { late: true };
function withinLife(loading, line) {
  return settleWithin(loading, line.at + staleAfter(line) + RADIO_LOAD_GRACE_MS - Date.now() + 1, () => LOAD_LATE);
}

export async function pumpVoice() {
  if (playing || pageState.preparing) return;
  const line = nextLine();
  if (!line) {
    if (!voiceQueue.length) audioRestSoon();
    return;
  }
  audioHold();
  pageState.preparing = true;
  loading = line;
  const loadStart = Date.now();
  let sound = null;
  try {
    sound = await withinLife(lineAudio(line), line);
  } catch (err) {
    if (line.clip) reportError("clip " + line.clip + ": " + voiceErrorText(err));
    else reportError("voice: " + voiceErrorText(err), "error.voice");
    sound = null;
  }
  pageState.preparing = false;
  loading = null;
  const now = Date.now();
  if (line.seq !== null && line.seq !== undefined && droppedSeqs.has(line.seq)) {
    pumpVoice();
    return;
  }
  if (sound === LOAD_LATE) {
    reportDrops([line]);
    pumpVoice();
    return;
  }
  if (!sound) {
    radioTell("radio_played", { text: line.text, waitedMs: radioMs(now - line.at), voiceMs: radioMs(now - loadStart),
      seconds: 0, lost: "voice" });
    markLost(line.seq, line.feedSay ?? line.text);
    pumpVoice();
    return;
  }
  const front = voiceQueue[0];
  if (front && front.priority === "urgent" && yieldsToCut(line) && (line.priority !== "urgent" || cutsLine(front))) {
    voiceQueue.splice(1, 0, line);
    pumpVoice();
    return;
  }
  if (talk && heldBack(line, talk, now)) {
    voiceQueue.splice(radioUrgentCount(), 0, line);
    return;
  }
  const grace = line.priority === "urgent" || typeof line.validMs === "number" ? 0 : RADIO_LOAD_GRACE_MS;
  if (now - line.at > staleAfter(line) + grace) {
    reportDrops([line]);
    pumpVoice();
    return;
  }
  audioWake();
  const seconds = sound.duration || 0;
  const on = { item: line, stop: () => {}, endsAt: now + seconds * 1000 + 200, startedAt: now, ms: seconds * 1000 };
  playing = on;
  radioTell("radio_played", { text: line.text, waitedMs: radioMs(now - line.at), voiceMs: radioMs(now - loadStart),
    seconds });
  if (talk) {
    if (line.answer) talk.asked = null;
    radioTell("radio_on_air", { text: line.text, seconds });
  }
  const onStop = (stop) => {
    on.stop = stop;
  };
  let play = sound.stream
    ? playStream(sound.stream, onStop, (s) => {
      on.ms = s * 1000;
      on.endsAt = on.startedAt + on.ms + 200;
    })
    : playRadio(sound, onStop);
  if (feature("s2.radio_watchdog")) play = watched(play, on, sound.stream || null);
  await play;
  if (playing === on) playing = null;
  if (talk && line.answer) talk.answered = Date.now();
  pumpVoice();
}

// `marked`: the feed shows them as not heard; the lines from before the page
// opened were never the page's to say, and stay as they are.
function reportDrops(items, why = "stale", marked = true) {
  if (!items || !items.length) return;
  const now = Date.now();
  const lines = [];
  for (const item of items) {
    radioTell("radio_played", { text: item.text, waitedMs: radioMs(now - item.at), voiceMs: 0, seconds: 0,
      lost: why });
    if (marked) markLost(item.seq, item.feedSay ?? item.text);
    const own = item.seq !== null && item.seq !== undefined && item.tS !== null && item.tS !== undefined;
    if (own && item.priority !== "urgent" && !item.answer) lines.push([item.seq, item.tS]);
  }
  if (lines.length) radioTell("radio_dropped", { lines });
}

// The lines waiting as he presses, since his answer may drop some.
function reportWaiting() {
  if (!feature("s2.reconsider_waiting")) return;
  const lines = [];
  for (const item of loading ? [...voiceQueue, loading] : voiceQueue) {
    if (item.priority === "urgent" || item.answer || item.seq === null || item.seq === undefined) continue;
    lines.push([item.seq, item.text]);
  }
  radioTell("radio_waiting", { lines });
}

function dropLines(seqs) {
  if (!Array.isArray(seqs)) return;
  for (const seq of seqs) {
    if (droppedSeqs.has(seq)) continue;
    droppedSeqs.add(seq);
    radioRemove((item) => item.seq === seq);
  }
}

function holdLine() {
  if (!talk || !feature("nr.holding_line") || talk.asked === null || talk.asked === undefined || pttOff()) return;
  const clips = HOLDING_CLIPS.filter((id) => clipFile(id));
  if (!clips.length) return;
  const busy = voiceQueue.slice();
  if (loading) busy.push(loading);
  if (playing) busy.push(playing.item);
  const st = { answer: busy.some((item) => item.answer), urgent: busy.some((item) => item.priority === "urgent") };
  const now = Date.now();
  if (!holdingDue(talk, now, st)) return;
  talk.held = true;
  const clip = clips[holdingTurn % clips.length];
  holdingTurn++;
  voiceQueue.splice(radioUrgentCount(), 0, { text: voiceClipText(clip), priority: "engineer", clip, aiVoice: false,
    answer: false, holding: true, seq: null, at: now, validMs: HOLD_LINE_VALID_MS });
  pumpVoice();
}

function onPtt(state) {
  if (!state) return;
  if (!pttSeen) {
    pttSeen = { taps: state.taps, listening: state.listening, changes: state.changes };
    return;
  }
  if (state.changes < pttSeen.changes) return;
  const spoke = !!(state.last && state.last.speech);
  if (state.taps > pttSeen.taps) {
    // The spotter's calls are short and safety first: they finish.
    if (playing && playing.item.priority !== "urgent") playing.stop();
    beep(880);
    if (pttOff()) pageState.pttNoticeUntil = Date.now() + 10000;
    refreshSiteFlags().then(() => {
      if (!pttOff()) return;
      pageState.pttNoticeUntil = Date.now() + 10000;
      if (pageState.app) renderSiteNotice(pageState.app);
    }).catch(() => {});
    if (talk) reportWaiting();
  } else if (pttSeen.listening && !state.listening) {
    beep(spoke ? 660 : 330);
  }
  pttSeen = { taps: state.taps, listening: state.listening, changes: state.changes };
  if (!talk) return;
  if (state.listening) {
    talk.listening = true;
    talk.asked = null;
    talk.held = false;
    if (pageState.audio && feature("nr.holding_line")) {
      for (const id of HOLDING_CLIPS) if (clipFile(id)) clipBuffer(id).catch(() => {});
    }
  } else if (talk.listening) {
    talk.listening = false;
    const answerDue = spoke && pageState.app && pageState.app.engineer_on && aiOn(pageState.app) && !pttOff();
    talk.asked = answerDue ? Date.now() : null;
  }
}

export function beep(hz) {
  audioWake();
  if (!pageState.audio) return;
  if (!playing && !pageState.preparing) audioRestSoon();
  const now = pageState.audio.currentTime;
  const tone = pageState.audio.createOscillator();
  tone.frequency.value = hz;
  const gain = pageState.audio.createGain();
  gain.gain.setValueAtTime(0.0001, now);
  gain.gain.exponentialRampToValueAtTime(Math.max(0.0002, (0.25 * pageState.radioVolume) / 100), now + 0.01);
  gain.gain.exponentialRampToValueAtTime(0.0001, now + 0.12);
  tone.connect(gain);
  gain.connect(pageState.audio.destination);
  // Off the destination once it has sounded, like a line's radio chain.
  tone.onended = () => gain.disconnect();
  tone.start(now);
  tone.stop(now + 0.13);
}

export function stopAllVoices() {
  voiceQueue.length = 0;
  if (playing) playing.stop();
}

// The page tests put their own functions in place of these to watch the
// calls: a swap changes the binding every caller goes through.
const radioSwaps = {
  set speak(fn) { speak = fn; },
  set beep(fn) { beep = fn; },
  set stopAllVoices(fn) { stopAllVoices = fn; },
  set ensureAudio(fn) { ensureAudio = fn; },
};

// A reply that never comes would stop every later poll: past this the poll
// is given up and asked again from the same line.
const RADIO_POLL_LIMIT_MS = 5000;
function withinPoll(asked) {
  return settleWithin(asked, RADIO_POLL_LIMIT_MS, () => {
    throw new Error("radio poll unanswered");
  });
}

async function radioPoll() {
  if (radioBusy || pageState.app === null || engSwitching) return;
  radioHoldSwitch();
  radioBusy = true;
  try {
    let reply;
    try {
      reply = await withinPoll(invoke("radio_since", { after: pageState.spokenSeq === null ? 0 : pageState.spokenSeq }));
    } catch (err) {
      radioTrace("poll failed:", voiceErrorText(err));
      return;
    }
    if (reply.lines.length) {
      radioTrace("got", reply.lines.map((line) => line.seq).join(","), "after", pageState.spokenSeq);
    }
    let newest = pageState.spokenSeq === null ? 0 : pageState.spokenSeq;
    for (const line of reply.lines) if (line.seq > newest) newest = line.seq;
    radioNoteNewest(reply.lines);
    if (pageState.spokenSeq === null) {
      // Lines from before the page opened are never said; those no page saw
      // are lost, and the engine's own are taken back.
      const missed = unseenLines(reply.lines, radioSeenBefore()).filter((line) => !muted(line, pageState.app));
      reportDrops(missed.map((line) => ({ text: line.say, priority: line.priority, answer: line.source === "answer",
        seq: line.seq, tS: line.t_s ?? null, at: Date.now() })), "stale", false);
      pageState.spokenSeq = newest;
    } else {
      if (!pageState.app.engineer_on && reply.lines.length) radioTrace("not said: the engineer is off");
      if (pageState.app.engineer_on) {
        for (const line of reply.lines) {
          if (muted(line, pageState.app)) {
            radioTrace("not said: muted", line.seq);
            continue;
          }
          speak(line.say, line.priority, line.clip ?? null, aiOn(pageState.app), line.valid_s ?? null, line.source === "answer",
            line.seq, line.place ?? null, line.life ?? null, line.t_s ?? null);
        }
      }
      pageState.spokenSeq = newest;
    }
    radioKeepSeen(pageState.spokenSeq);
    if (reply.withdrawn && reply.withdrawn.length) {
      const gone = [];
      withdraw(voiceQueue, reply.withdrawn, gone);
      reportDrops(gone);
    }
    const prefetching = pageState.app.engineer_on && aiOn(pageState.app);
    radioUpcoming = prefetching && Array.isArray(reply.upcoming) && reply.upcoming.length > 0;
    if (prefetching) {
      for (const [text, priority] of reply.upcoming || []) prefetchVoice(text, priority);
    }
    onPtt(reply.ptt);
    dropLines(reply.ptt && reply.ptt.dropped);
    const state = reply.road || null;
    if (!state) road = null;
    else if (feature("w1.road_wait")) road = { ...state, lang: lang() };
    else if (feature("kn.side_wait")) road = { side: !!state.side, sideOnly: true, lang: lang() };
    else road = null;
    clearRoad = state && feature("nr.penalty_once") ? state : null;
    livePlace = state && state.place !== undefined ? state.place : null;
    liveGaps = reply.live || null;
    holdLine();
    if (talk || ((road || clearRoad) && voiceQueue.length)) pumpVoice();
  } catch (err) {
    // A reply that lacks a member ends the tick; what was done stays.
    radioTrace("poll ended early:", voiceErrorText(err));
  } finally {
    radioBusy = false;
    // The feed changed while this poll was out: ask again now. Otherwise
    // what it brought sets the pace.
    if (radioAgain) {
      radioAgain = false;
      radioArm(0);
    } else if (radioPushed) {
      radioRearm();
    }
  }
}

// The newest feed line a page saw, kept across the page's loads: its number
// and, once a poll brought it, its time and words, which tell a feed that
// began anew (the program started again) from the same feed.
const RADIO_SEEN_KEY = "radio.seen";
let radioSeenKept = null;
let radioNewest = null;
function radioSeenBefore() {
  try {
    const text = localStorage.getItem(RADIO_SEEN_KEY);
    if (text === null) return null;
    const kept = JSON.parse(text);
    if (typeof kept === "number" && Number.isFinite(kept)) return { seq: kept };
    if (kept && typeof kept.seq === "number" && Number.isFinite(kept.seq)) {
      return typeof kept.say === "string" ? { seq: kept.seq, say: kept.say, t_s: kept.t_s ?? null } : { seq: kept.seq };
    }
    return null;
  } catch {
    return null;
  }
}

function radioNoteNewest(lines) {
  for (const line of lines) if (!radioNewest || line.seq > radioNewest.seq) radioNewest = line;
}

function radioKeepSeen(seq) {
  const line = radioNewest && radioNewest.seq === seq ? radioNewest : null;
  const kept = line ? JSON.stringify({ seq, t_s: line.t_s ?? null, say: line.say }) : JSON.stringify(seq);
  if (kept === radioSeenKept) return;
  radioSeenKept = kept;
  try {
    localStorage.setItem(RADIO_SEEN_KEY, kept);
  } catch {
    // Not kept: the next page reports the lines it skips as lost.
  }
}

// The hold switch: present and free while it is on, dropped when it goes off;
// read at every status round and every radio poll.
function radioHoldSwitch() {
  const on = feature("s2.hold_while_talking");
  if (on && !talk) talk = { listening: false, asked: null, answered: null, held: false };
  else if (!on && talk) {
    talk = null;
    pumpVoice();
  }
}

// Whether a line may come now, so that the poll keeps its full pace: a game's
// data comes (or a replay runs), a line waits or plays, the driver talks, or
// a page action or a press hurried the poll a moment ago.
let radioHurryUntil = 0;
function radioLinesCanCome() {
  const a = pageState.app;
  if (a === null || radioActive()) return true;
  const s = a.lmu || {};
  return Boolean(a.in_session || a.replaying || s.game_running || s.shm_connected || (s.f1 && s.f1.connected) ||
    (s.iracing && s.iracing.connected));
}

// A line queued, loading or playing, the driver talking, or a press or a
// page action a moment ago.
function radioActive() {
  return Date.now() < radioHurryUntil || voiceQueue.length > 0 ||
    Boolean(playing || loading || pageState.preparing || (talk && talk.listening));
}

// Between lines the poll keeps the full pace only while it is active (above),
// a line waits on the native side with the server's voice (fetched from the
// words of the moment), or the driver waits for his answer (the holding line
// is timed by the poll).
function radioLineInHand() {
  if (radioActive() || radioUpcoming) return true;
  return Boolean(talk && talk.asked != null && Date.now() - talk.asked <= HOLD_LINE_MAX_MS);
}

// The poll's timer: the next tick at the pace of the moment, brought forward
// when the pace quickens.
let radioTimer = null;
let radioDue = 0;
function radioArm(ms) {
  const due = Date.now() + ms;
  if (radioTimer !== null) {
    if (radioDue <= due) return;
    clearTimeout(radioTimer);
  }
  radioDue = due;
  radioTimer = setTimeout(radioTick, ms);
}

function radioTick() {
  radioTimer = null;
  radioPoll();
  radioRearm();
}

function radioRearm() {
  const hidden = pageHidden();
  if (!radioLinesCanCome()) {
    if (hidden) radioArm(RADIO_REST_POLL_MS);
  } else if (radioPushed && pageState.app !== null && !radioLineInHand()) {
    radioArm(RADIO_REST_POLL_MS);
  } else if (hidden && Date.now() >= radioHurryUntil) {
    radioArm(RADIO_HIDDEN_POLL_MS);
  } else {
    radioArm(RADIO_POLL_MS);
  }
}

// The native side's word that the feed changed: the poll goes now, or again
// as soon as the one out comes back.
function radioFeedChanged() {
  radioPushed = true;
  radioAskNow();
}

function radioAskNow() {
  if (radioBusy) radioAgain = true;
  else radioArm(0);
}

export function radioHurry() {
  radioHurryUntil = Math.max(radioHurryUntil, Date.now() + RADIO_HURRY_MS);
  radioArm(RADIO_POLL_MS);
}

// Each status round: a game seen quickens the poll; so does a line in the
// status's feed that the poll has not brought yet, also between lines when
// its event went missing.
function radioPaceCheck(a) {
  const feed = a && a.lmu && Array.isArray(a.lmu.radio) ? a.lmu.radio : [];
  const seen = pageState.spokenSeq;
  if (seen !== null && feed.some((line) => typeof line.seq === "number" && line.seq > seen)) {
    if (!radioLinesCanCome()) radioHurry();
    else if (radioPushed) radioAskNow();
  }
  radioRearm();
}

function radioTest() {
  radioHurry();
  ensureAudio();
  const at = Date.now() + RADIO_TEST_LEAD_MS;
  for (const id of RADIO_TEST_CLIPS) {
    voiceQueue.push({ text: id, priority: "engineer", clip: id, aiVoice: false, answer: false, seq: null, at });
  }
  pumpVoice();
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  renderers.push(radioHoldSwitch, radioPaceCheck);
  $("radio-test").addEventListener("click", radioTest);
  radioArm(RADIO_POLL_MS);
  try {
    window.wendivalo.listen("radio", radioFeedChanged)
      .catch((err) => reportError("radio event: " + voiceErrorText(err)));
  } catch (err) {
    reportError("radio event: " + voiceErrorText(err));
  }
  try {
    window.wendivalo.listen("ptt", (event) => {
      // Without the hold the poll carries the press: it must come at once.
      radioHurry();
      if (talk) onPtt(event.payload);
    }).catch((err) => reportError("ptt event: " + voiceErrorText(err)));
  } catch (err) {
    reportError("ptt event: " + voiceErrorText(err));
  }
}

// The page tests put their own functions in place of these to watch the
// calls: a swap changes the binding every caller goes through.
export const swaps = {
  set speak(fn) { speak = fn; },
  set beep(fn) { beep = fn; },
  set stopAllVoices(fn) { stopAllVoices = fn; },
};
