"use strict";
// Voices and the radio sound: the recorded clips and their manifest, the
// server's voices fetched, cached and streamed, the radio filter and gain,
// and the audio context (kept in pageState, with the volume and the line's
// output gain).

import { pageState } from "../shell/state.js";
import { invoke, feature, reportError } from "../shell/status.js";
import { voiceOff, VOICE_OFF, refreshSiteFlags } from "../account/site.js";
import { voicePiece, speechEnd, SPEECH_LEVEL, resampled, speaksDetail } from "../radio/queue.js";

export var clipManifest = {};
var clipBuffers = new Map();
export var voiceCache = new Map();
export var voiceFailed = new Map();
export var voiceStreams = new Map();

const VOICE_CACHE_MAX = 200;
const VOICE_STREAMS_MAX = 40;
const VOICE_PREFETCH_REST_MS = 30000;
const VOICE_OFF_PAUSE_MS = 60000;

// Replies and streams are kept per line: its priority, a bar and its words.
function voiceKey(text, priority) {
  return priority + "|" + text;
}

export function voiceErrorText(err) {
  return String(err && err.message ? err.message : err);
}

export function ensureAudio() {
  audioReady();
}

// The radio's sound never goes past its 4.5 kHz low-pass and the server's
// voice comes at 24 kHz: a context at that rate loses nothing of either and
// renders half the samples of one at the sound server's 48 kHz, a cost paid
// the whole time it runs.
export const AUDIO_RATE = 24000;

// A new audio context (throws where the page has none).
export function audioNew() {
  return new AudioContext({ sampleRate: AUDIO_RATE });
}

function audioMade() {
  if (!pageState.audio) {
    try {
      pageState.audio = audioNew();
    } catch (err) {
      pageState.audio = null;
    }
  }
  return pageState.audio;
}

function audioReady() {
  const ctx = audioMade();
  if (ctx && ctx.state === "suspended") ctx.resume().catch(() => {});
}

// A running audio context keeps the sound server's pace even in silence, a
// steady cost beside the game: once the radio has been quiet a moment it
// rests (suspended). A line taken keeps it from resting; it wakes once the
// line's sound is there (waking takes some 10 ms here), so a voice that
// never comes costs nothing.
export const AUDIO_REST_MS = 500;
var audioRestTimer = null;
var audioInUse = false;

// The player takes a line: the context does not rest until the player is
// idle again.
export function audioHold() {
  audioInUse = true;
  clearTimeout(audioRestTimer);
  audioRestTimer = null;
  audioMade();
}

// A sound is to be heard now: the context runs until the player is idle.
export function audioWake() {
  audioHold();
  audioReady();
}

// The player is idle: the context rests unless a line is taken meanwhile.
export function audioRestSoon() {
  audioInUse = false;
  audioRestIfIdle();
}

function audioRestIfIdle() {
  if (audioInUse || audioRestTimer !== null) return;
  audioRestTimer = setTimeout(() => {
    audioRestTimer = null;
    const ctx = pageState.audio;
    if (ctx && ctx.state === "running") ctx.suspend().catch(() => {});
  }, AUDIO_REST_MS);
}

// The radio follows the server account's language, not the interface's.
export function lang() {
  return pageState.app && pageState.app.backend_language === "pt-BR" ? "pt-BR" : "en";
}

function voiceClipRecord(id) {
  const records = clipManifest && clipManifest[lang()];
  if (!records || typeof id !== "string" || !Object.prototype.hasOwnProperty.call(records, id)) return null;
  return records[id];
}

export function clipFile(id) {
  const record = voiceClipRecord(id);
  return record && record.file ? "voice/" + lang() + "/" + record.file : undefined;
}

// The clip's own words in the radio language.
export function voiceClipText(id) {
  const record = voiceClipRecord(id);
  return record && typeof record.text === "string" ? record.text : null;
}

export function clipBuffer(id) {
  const url = clipFile(id);
  if (!url) return Promise.reject(new Error("no clip " + id + " in " + lang()));
  let known = clipBuffers.get(url);
  if (!known) {
    known = (async () => {
      const response = await fetch(url);
      if (!response.ok) throw new Error(url + " answered " + response.status);
      const bytes = await response.arrayBuffer();
      return speechSpan(await pageState.audio.decodeAudioData(bytes));
    })();
    known.catch(() => {});
    clipBuffers.set(url, known);
  }
  return known;
}

export function backendVoice(text, priority) {
  const key = voiceKey(text, priority);
  const known = voiceCache.get(key);
  if (known) return known;
  const asked = invoke("engineer_voice", { text, priority });
  voiceCache.set(key, asked);
  if (voiceCache.size > VOICE_CACHE_MAX) voiceCache.delete(voiceCache.keys().next().value);
  asked.catch(() => {
    if (voiceCache.get(key) === asked) voiceCache.delete(key);
    voiceFailed.set(key, Date.now());
  });
  return asked;
}

// Decoding consumes the buffer it is given, and a cached reply plays again:
// always a fresh copy.
function voiceBufferOf(bytes) {
  if (bytes instanceof ArrayBuffer) return bytes.slice(0);
  if (ArrayBuffer.isView(bytes)) return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  return Uint8Array.from(bytes || []).buffer;
}

function voiceBytesOf(message) {
  if (message instanceof ArrayBuffer) return new Uint8Array(message);
  if (ArrayBuffer.isView(message)) return new Uint8Array(message.buffer, message.byteOffset, message.byteLength);
  return Uint8Array.from(message);
}

async function voiceWhole(text, priority) {
  const bytes = await backendVoice(text, priority);
  return speechSpan(await pageState.audio.decodeAudioData(voiceBufferOf(bytes)));
}

export function prefetchVoice(text, priority) {
  if (voiceOff()) return;
  const failed = voiceFailed.get(voiceKey(text, priority));
  if (failed !== undefined && Date.now() - failed < VOICE_PREFETCH_REST_MS) return;
  if (feature("s2.voice_stream")) streamVoice(text, priority);
  else backendVoice(text, priority).catch(() => {});
}

export function streamVoice(text, priority) {
  const key = voiceKey(text, priority);
  const known = voiceStreams.get(key);
  if (known) return known;
  const v = { rate: 0, pieces: [], length: 0, lastLoud: -1, mp3: null, span: null, done: false, error: null,
    listeners: new Set(), ready: null, odd: null, quiet: [] };
  let settled = false;
  let resolveReady;
  let rejectReady;
  v.ready = new Promise((resolve, reject) => {
    resolveReady = resolve;
    rejectReady = reject;
  });
  v.ready.catch(() => {});
  const ready = () => {
    if (!settled) {
      settled = true;
      resolveReady();
    }
  };
  const tell = () => {
    for (const listener of Array.from(v.listeners)) listener();
  };
  let ending = false;
  const fail = (err) => {
    if (v.done || v.error) return;
    v.error = err || "voice stream failed";
    if (voiceStreams.get(key) === v) voiceStreams.delete(key);
    voiceFailed.set(key, Date.now());
    if (v.pieces.length) reportError("voice stream: " + voiceErrorText(v.error), "error.voice");
    if (!settled) {
      settled = true;
      rejectReady(v.error);
    }
    tell();
  };
  const finish = () => {
    v.done = true;
    ready();
    tell();
  };
  const pieces = new window.wendivalo.Channel();
  pieces.onmessage = (message) => {
    if (v.done || v.error || ending) return;
    const isBytes = message instanceof ArrayBuffer || ArrayBuffer.isView(message) || Array.isArray(message);
    if (!isBytes) {
      if (!message || typeof message !== "object") return;
      if ("rate" in message) {
        if (message.rate) v.rate = Number(message.rate);
        else v.mp3 = [];
      } else if (message.end === true) {
        if (!v.mp3) {
          finish();
          return;
        }
        ending = true;
        const whole = new Uint8Array(v.mp3.reduce((n, part) => n + part.length, 0));
        let at = 0;
        for (const part of v.mp3) {
          whole.set(part, at);
          at += part.length;
        }
        pageState.audio.decodeAudioData(whole.buffer).then((decoded) => {
          ending = false;
          if (v.error) return;
          v.span = speechSpan(decoded);
          finish();
        }, (err) => {
          ending = false;
          fail(err || "the voice could not be decoded");
        });
      }
      return;
    }
    const bytes = voiceBytesOf(message);
    if (v.mp3) {
      v.mp3.push(bytes.slice());
      return;
    }
    voicePiece(v, bytes);
    if (v.pieces.length) ready();
    tell();
  };
  voiceStreams.set(key, v);
  if (voiceStreams.size > VOICE_STREAMS_MAX) voiceStreams.delete(voiceStreams.keys().next().value);
  invoke("engineer_voice_stream", { text, priority, pieces }).catch(fail);
  return v;
}

export async function streamedVoice(text, priority) {
  const v = streamVoice(text, priority);
  await v.ready;
  if (v.span) return v.span;
  if (v.done) {
    if (v.lastLoud < 0) return null;
    const n = speechEnd(v);
    const buffer = new AudioBuffer({ length: Math.max(1, n), sampleRate: v.rate, numberOfChannels: 1 });
    const data = buffer.getChannelData(0);
    let at = 0;
    for (const piece of v.pieces) {
      const take = Math.min(piece.length, n - at);
      for (let i = 0; i < take; i++) data[at + i] = piece[i];
      at += take;
      if (at >= n) break;
    }
    v.span = { buffer, offset: 0, duration: n / v.rate };
    return v.span;
  }
  return { stream: v, duration: Math.max(v.length / v.rate, 0.3 + text.length / 15) };
}

// 30 ms of silence stay before the first word and after the last.
function speechSpan(buffer) {
  const data = buffer.getChannelData(0);
  const rate = buffer.sampleRate;
  let start = 0;
  let end = data.length - 1;
  while (start < end && Math.abs(data[start]) <= SPEECH_LEVEL) start++;
  while (end > start && Math.abs(data[end]) <= SPEECH_LEVEL) end--;
  const pad = Math.floor(rate * 0.03);
  const offset = Math.max(0, start - pad) / rate;
  return { buffer, offset, duration: Math.min(data.length, end + pad) / rate - offset };
}

export function radioGain() {
  return (0.9 * pageState.radioVolume) / 100;
}

function radioChain() {
  const ctx = pageState.audio;
  const high = ctx.createBiquadFilter();
  high.type = "highpass";
  high.frequency.value = 220;
  const low = ctx.createBiquadFilter();
  low.type = "lowpass";
  low.frequency.value = 4500;
  const shaper = ctx.createWaveShaper();
  const curve = new Float32Array(1024);
  for (let i = 0; i < 1024; i++) curve[i] = Math.tanh(1.3 * (i / 512 - 1)) / Math.tanh(1.3);
  shaper.curve = curve;
  shaper.oversample = "none";
  const compressor = ctx.createDynamicsCompressor();
  compressor.threshold.value = -24;
  compressor.ratio.value = 6;
  const out = ctx.createGain();
  out.gain.value = radioGain();
  high.connect(low);
  low.connect(shaper);
  shaper.connect(compressor);
  compressor.connect(out);
  out.connect(ctx.destination);
  pageState.radioOut = out;
  // A chain left on the destination after its line is rendered on every
  // quantum the context runs, silent or not: a race's hundreds of lines
  // took a whole core while the next one played.
  const nodes = [high, low, shaper, compressor, out];
  const release = () => {
    for (const node of nodes) node.disconnect();
  };
  const squelch = (when, length) => {
    const n = Math.max(1, Math.floor(ctx.sampleRate * length));
    const noise = ctx.createBuffer(1, n, ctx.sampleRate);
    const data = noise.getChannelData(0);
    for (let i = 0; i < n; i++) data[i] = (Math.random() * 2 - 1) * (1 - i / n) * 0.25;
    const source = ctx.createBufferSource();
    source.buffer = noise;
    source.connect(high);
    source.start(when);
    return source;
  };
  return { ctx, input: high, squelch, release };
}

function voiceStopAll(nodes) {
  for (const node of nodes) {
    try {
      node.stop();
    } catch (err) {
      // already stopped
    }
  }
}

export function playRadio(span, onStop) {
  return new Promise((resolve) => {
    let ended = false;
    const chain = radioChain();
    const end = () => {
      if (!ended) {
        ended = true;
        chain.release();
        resolve();
      }
    };
    const t0 = chain.ctx.currentTime + 0.02;
    chain.squelch(t0, 0.07);
    const voice = chain.ctx.createBufferSource();
    voice.buffer = span.buffer;
    voice.connect(chain.input);
    voice.start(t0 + 0.08, span.offset, span.duration);
    const closing = chain.squelch(t0 + 0.1 + span.duration, 0.09);
    closing.onended = end;
    onStop(() => {
      voiceStopAll([voice, closing]);
      end();
    });
  });
}

export function playStream(v, onStop, onLength) {
  return new Promise((resolve) => {
    let ended = false;
    let closed = false;
    let closing = null;
    const sources = [];
    const chain = radioChain();
    const ctx = chain.ctx;
    const t0 = ctx.currentTime + 0.02;
    chain.squelch(t0, 0.07);
    const start = t0 + 0.08;
    let at = start;
    let late = 0;
    let next = 0;
    const state = { step: v.rate / ctx.sampleRate, t: 0, last: 0 };
    const end = () => {
      if (ended) return;
      ended = true;
      v.listeners.delete(feed);
      chain.release();
      resolve();
    };
    const feed = () => {
      if (ended || closed) return;
      while (next < v.pieces.length) {
        const samples = resampled(state, v.pieces[next++]);
        if (!samples.length) continue;
        const buffer = ctx.createBuffer(1, samples.length, ctx.sampleRate);
        buffer.getChannelData(0).set(samples);
        const source = ctx.createBufferSource();
        source.buffer = buffer;
        source.connect(chain.input);
        // A late piece leaves a gap, never an overlap.
        const now = ctx.currentTime;
        if (at < now) {
          late += now - at;
          at = now;
        }
        source.start(at);
        at += samples.length / ctx.sampleRate;
        sources.push(source);
      }
      if (!v.done && !v.error) return;
      closed = true;
      v.listeners.delete(feed);
      const stopAt = Math.max(ctx.currentTime, Math.min(at, start + late + (v.rate ? speechEnd(v) / v.rate : 0)));
      for (const source of sources) source.stop(stopAt);
      onLength(stopAt - start);
      closing = chain.squelch(stopAt + 0.02, 0.09);
      closing.onended = end;
    };
    v.listeners.add(feed);
    onStop(() => {
      voiceStopAll(closing ? [...sources, closing] : sources);
      end();
    });
    feed();
  });
}

// Whether a detail call's words go in the server's voice, its clip the fallback.
function voiceOffWords(err) {
  return VOICE_OFF.test(voiceErrorText(err));
}

function voiceOffPause() {
  pageState.voiceOffUntil = Date.now() + VOICE_OFF_PAUSE_MS;
  refreshSiteFlags().catch(() => {});
}

export async function lineAudio(next) {
  if (!pageState.audio) return null;
  const clipped = !!next.clip && !!clipFile(next.clip);
  const detail = clipped && speaksDetail(next, voiceClipText(next.clip));
  if (clipped && !detail) return clipBuffer(next.clip);
  if (!next.aiVoice) return null;
  const fallback = () => (detail ? clipBuffer(next.clip) : null);
  if (voiceOff()) return fallback();
  try {
    return feature("s2.voice_stream") ? await streamedVoice(next.text, next.priority)
      : await voiceWhole(next.text, next.priority);
  } catch (err) {
    if (voiceOffWords(err)) {
      voiceOffPause();
      return fallback();
    }
  }
  try {
    return await voiceWhole(next.text, next.priority);
  } catch (err) {
    if (voiceOffWords(err)) {
      voiceOffPause();
      return fallback();
    }
    if (detail) return clipBuffer(next.clip);
    throw err;
  }
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  fetch("voice/manifest.json")
    .then((response) => (response.ok ? response.json() : {}))
    .then((manifest) => {
      clipManifest = manifest && typeof manifest === "object" ? manifest : {};
    })
    .catch(() => {});
  ensureAudio();
  audioRestIfIdle();
  // A press unlocks the sound where the system holds it until one.
  document.addEventListener("pointerdown", () => {
    audioReady();
    audioRestIfIdle();
  });
}

// The page tests put their own functions in place of these to watch the
// calls: a swap changes the binding every caller goes through.
export const swaps = {
  set ensureAudio(fn) { ensureAudio = fn; },
};
