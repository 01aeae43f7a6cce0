"use strict";
// The radio watchdog: watches a line on the air and the audio clock, and
// remakes the audio output when it stops.

import { pageState } from "../shell/state.js";
import { feature } from "../shell/status.js";
import { radioTell, playing, pumpVoice, REPLAY_MS, voiceQueue, radioUrgentCount } from "../radio/player.js";
import { pieceUntil, overdue, clockWatch } from "../radio/queue.js";
import { audioNew } from "../radio/voices.js";

var radioFaults = new Set();
export var audioWatch = { time: null, at: 0, ran: false, down: null, remade: null };

const RADIO_WATCH_MS = 250;

export function watched(play, line, v) {
  const ctx = pageState.audio;
  const clockAtStart = ctx ? ctx.currentTime : 0;
  let timer = null;
  let counter = null;
  if (v) {
    let taken = 0;
    line.until = line.startedAt + 300;
    // The latest the pieces so far can end, none played before it arrived.
    counter = () => {
      const ms = v.rate ? ((v.length - taken) / v.rate) * 1000 : 0;
      taken = v.length;
      line.until = pieceUntil(line.until, Date.now(), ms);
    };
    counter();
    v.listeners.add(counter);
  }
  const stopChecks = () => {
    if (timer !== null) clearInterval(timer);
    timer = null;
    if (counter) v.listeners.delete(counter);
  };
  timer = setInterval(() => {
    const now = Date.now();
    if (!overdue(line, now)) return;
    stopChecks();
    const advance = ctx ? ctx.currentTime - clockAtStart : 0;
    const wall = (now - line.startedAt) / 1000;
    const kind = "a line ran past its length, the audio clock " + (advance < wall / 2 ? "stopped" : "moving");
    radioFault(kind, advance.toFixed(1) + " s of audio clock in " + wall.toFixed(1) + " s (" +
      (ctx ? ctx.state : "none") + ")");
    line.stop();
  }, RADIO_WATCH_MS);
  play.then(stopChecks, stopChecks);
  return play;
}

function radioFault(kind, detail) {
  if (radioFaults.has(kind)) return;
  radioFaults.add(kind);
  radioTell("ui_log", { message: "radio: " + kind + ": " + detail });
}

function watchAudio() {
  if (!pageState.audio || !feature("s2.radio_watchdog")) return;
  const ctx = pageState.audio;
  const verdict = clockWatch(audioWatch, ctx.currentTime, ctx.state, Date.now(),
    playing !== null || audioWatch.down !== null);
  if (verdict === "lost") {
    radioFault("audio output lost", "the audio clock stopped (" + ctx.state + ")");
    try {
      ctx.resume().catch(() => {});
    } catch (err) {
      // a closed context
    }
  } else if (verdict === "remake") {
    remakeAudio();
  } else if (verdict === "back") {
    pumpVoice();
  }
}

export function remakeAudio() {
  const old = pageState.audio;
  try {
    pageState.audio = audioNew();
    if (pageState.audio.state === "suspended") pageState.audio.resume().catch(() => {});
  } catch (err) {
    pageState.audio = old;
  }
  if (old && old !== pageState.audio) {
    try {
      old.close().catch(() => {});
    } catch (err) {
      // already closed
    }
  }
  // Decoded clips stay: an audio buffer belongs to no context. The line on
  // air is back in the queue before the woken player takes its next one.
  const on = playing;
  if (!on) return;
  on.stop();
  const item = on.item;
  if (!(Date.now() - item.at < REPLAY_MS)) return;
  if (item.priority === "urgent") voiceQueue.unshift(item);
  else voiceQueue.splice(radioUrgentCount(), 0, item);
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  setInterval(watchAudio, RADIO_WATCH_MS);
}
