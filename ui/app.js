"use strict";
// The main page's shell: the status loop, the error path, the element
// builder, the formatting helpers, the navigation, the engineer's flags, the
// corner notices and the tooltip. Later sections add their renderers.

const invoke = (name, args) => window.wendivalo.invoke(name, args);

// The community chat's invite, opened in the driver's browser.
const DISCORD_INVITE = "https://wendivalo.example/discord";

var app = null;
var languageSet = false;
var features = { version: null, flags: {} };
var reported = {};
// The renderers of the status round, in order; each later section appends its own.
var renderers = [];
// Status rounds ended, good or failed: what a test or a benchmark waits on.
var statusRounds = 0;

function $(id) {
  return document.getElementById(id);
}

function el(tag, attrs, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attrs || {})) {
    if (name === "class") node.className = value;
    else if (name.startsWith("on")) node.addEventListener(name.slice(2), value);
    else node.setAttribute(name, value);
  }
  for (const child of children) {
    if (child === null || child === undefined || child === false) continue;
    node.append(child instanceof Node ? child : String(child));
  }
  return node;
}

function reportError(message) {
  const key = String(message);
  const now = Date.now();
  const last = reported[key];
  if (last === undefined || now - last > 60000) {
    reported[key] = now;
    invoke("ui_log", { message: key }).catch(() => {});
  }
  const box = $("ui-error");
  box.textContent = t("error.broke", { m: key });
  box.hidden = false;
}

window.addEventListener("error", (event) => {
  const file = String(event.filename || "").split("/").pop();
  reportError(`${event.message} (${file}:${event.lineno})`);
});
window.addEventListener("unhandledrejection", (event) => {
  const reason = event.reason;
  reportError(reason && reason.stack ? reason.stack : reason);
});

function notice(title, text, kind = "ok") {
  const toast = el("div", { class: "toast" + (kind ? " " + kind : "") }, el("div", { class: "toast-title" }, title),
    text ? el("div", { class: "toast-text" }, text) : null);
  $("notices").append(toast);
  setTimeout(() => toast.remove(), 9000);
}

function tip(node, text) {
  const show = () => {
    const box = $("tooltip");
    box.textContent = text;
    const rect = node.getBoundingClientRect();
    box.style.left = Math.min(Math.max(8, rect.left), window.innerWidth - 296) + "px";
    box.style.top = rect.bottom + 8 + "px";
    box.hidden = false;
  };
  const hide = () => {
    $("tooltip").hidden = true;
  };
  node.classList.add("has-tip");
  node.addEventListener("mouseenter", show);
  node.addEventListener("focus", show);
  node.addEventListener("mouseleave", hide);
  node.addEventListener("blur", hide);
  return node;
}

function showPage(name) {
  for (const item of document.querySelectorAll(".nav-item")) {
    const current = item.dataset.page === name;
    item.classList.toggle("active", current);
    if (current) item.setAttribute("aria-current", "page");
    else item.removeAttribute("aria-current");
  }
  for (const page of document.querySelectorAll(".page")) page.classList.toggle("active", page.id === "page-" + name);
}

function feature(name) {
  return features.flags[name] === true;
}

function applyFeatures(set) {
  if (!set) return;
  if (set.version === features.version && set.version !== null && set.version !== undefined) return;
  features = { version: set.version === undefined ? null : set.version, flags: set.flags || {} };
}

// The games that generic texts name: Le Mans Ultimate always, the others by flag.
function gamesOn() {
  const games = ["lmu"];
  if (feature("s14.f1")) games.push("f1_25");
  if (feature("ir.iracing")) games.push("iracing");
  return games;
}

const SESSION_KINDS = { RACE: "race", QUALIFY: "qualifying", QUALIFYING: "qualifying", PRACTICE: "practice",
  WARMUP: "warmup", TESTDAY: "testday" };

function sessionName(word) {
  if (word === null || word === undefined || word === "") return t("kind.session");
  const bare = String(word).replace(/\d+$/, "");
  const kind = SESSION_KINDS[bare.toUpperCase()];
  if (kind) return t("kind." + kind);
  return bare.charAt(0) + bare.slice(1).toLowerCase();
}

function phaseName(phase) {
  return Number.isInteger(phase) && phase >= 0 && phase <= 9 ? t("phase." + phase) : "—";
}

function clock(seconds) {
  if (typeof seconds !== "number" || !Number.isFinite(seconds) || seconds < 0 || seconds > 360000) return "—";
  const whole = Math.floor(seconds);
  const h = Math.floor(whole / 3600);
  const m = Math.floor((whole % 3600) / 60);
  const s = whole % 60;
  const two = (n) => String(n).padStart(2, "0");
  return h > 0 ? `${h}:${two(m)}:${two(s)}` : `${two(m)}:${two(s)}`;
}

function bytes(n) {
  if (n >= 1e9) return (n / 1e9).toFixed(1) + " GB";
  if (n >= 1e6) return Math.round(n / 1e6) + " MB";
  return Math.max(1, Math.round(n / 1000)) + " KB";
}

function minutes(seconds) {
  if (seconds < 60) return Math.round(seconds) + " s";
  if (seconds < 3600) return Math.round(seconds / 60) + " min";
  return Math.floor(seconds / 3600) + " h " + Math.round((seconds % 3600) / 60) + " min";
}

function when(unixSeconds) {
  if (!unixSeconds) return t("date.unknown");
  return new Date(unixSeconds * 1000).toLocaleString(uiLang, { weekday: "short", day: "numeric", month: "short",
    hour: "2-digit", minute: "2-digit" });
}

// The footer follows the engineer switch at every round.
function renderFooter(a) {
  $("foot-text").textContent = t(a.engineer_on ? "foot.on" : "foot.off");
  $("foot-dot").className = "dot" + (a.engineer_on ? " ok" : "");
}
renderers.push(renderFooter);

async function refresh() {
  try {
    app = await invoke("status");
    applyFeatures(app.features);
    setUiGames(gamesOn());
    const lang = pickLanguage(app.ui_language);
    if (lang !== uiLang || !languageSet) {
      languageSet = true;
      applyLanguage(lang);
    }
    for (const render of renderers) render(app);
  } catch (err) {
    $("race-title").textContent = t("error.app");
    $("race-sub").textContent = t("error.restart");
    console.error(err);
  }
  statusRounds++;
}

async function poll() {
  await refresh();
  setTimeout(poll, 500);
}

// ---- Site switches and game names ----
// The service-wide switches the server publishes, the short "off" windows a
// refusal opens, and the one test the radio player asks before it speaks.
var siteFlags = null;
var voiceOffUntil = 0;
var pttOffUntil = 0;
var pttNoticeUntil = 0;
var siteSession = null;
var siteNoticeKey = null;

const VOICE_OFF = /smart layer is off|camada inteligente do engenheiro est[aá] desligada/i;
const PTT_OFF = /push-to-talk is temporarily off|push-to-talk est[aá] temporariamente desligado/i;

const GAMES = {
  lmu: { name: "Le Mans Ultimate", short: "LMU" },
  iracing: { name: "iRacing", short: "iRacing" },
  f1_25: { name: "EA SPORTS F1® 25", short: "F1 25" },
  f1: { name: "EA SPORTS F1® 25", short: "F1 25" },
};

function gameName(id) {
  return Object.prototype.hasOwnProperty.call(GAMES, id) ? GAMES[id].name : id;
}

function gameShort(id) {
  return Object.prototype.hasOwnProperty.call(GAMES, id) ? GAMES[id].short : id;
}

// Only an explicit false switches a layer off: a missing key, no flags or a
// failed read all leave it on.
function siteFlagOff(key) {
  return siteFlags !== null && typeof siteFlags === "object" && siteFlags[key] === false;
}

function smartOff() {
  return siteFlagOff("smart_engineer") || Date.now() < voiceOffUntil;
}

const voiceOff = smartOff;

function pttOff() {
  return smartOff() || siteFlagOff("push_to_talk") || Date.now() < pttOffUntil;
}

function spotterOff() {
  return siteFlagOff("spotter");
}

function lmuRunning(a) {
  const games = a && a.lmu && Array.isArray(a.lmu.games) ? a.lmu.games : [];
  return games.some((g) => g && g.id === "lmu" && g.running === true);
}

function lmuOff(a) {
  return siteFlagOff("game_lmu") && lmuRunning(a);
}

function muted(l, a) {
  if (lmuOff(a)) return true;
  const source = l ? l.source : null;
  if (source === "spotter") return spotterOff();
  if (source === "brain" || source === "answer") return smartOff();
  return false;
}

async function refreshSiteFlags() {
  try {
    const reply = await invoke("flags");
    if (reply) {
      siteFlags = reply;
      // What the server says now replaces a refusal read earlier.
      if (reply.smart_engineer !== false) voiceOffUntil = 0;
      if (reply.push_to_talk !== false) pttOffUntil = 0;
    }
  } catch (err) {
    // Offline: the last flags stay.
  }
  if (app) renderSiteNotice(app);
}

function renderSiteNotice(a) {
  const live = (a && a.lmu) || {};
  const now = Date.now();
  if (typeof live.brain === "string" && PTT_OFF.test(live.brain) && !pttOff()) {
    pttOffUntil = now + 60000;
    pttNoticeUntil = now + 60000;
    refreshSiteFlags();
  }
  const info = live.session_info;
  const key = info ? `${info.session ?? ""}|${info.trackName ?? ""}` : "";
  if (key !== siteSession) {
    siteSession = key;
    if (key !== "") refreshSiteFlags();
  }
  const lines = [];
  if (lmuOff(a)) lines.push(t("notice.lmu_off"));
  if (a.engineer_on && spotterOff()) lines.push(t("notice.spotter_off"));
  if (a.engineer_on && aiOn(a)) {
    if (smartOff()) lines.push(t("notice.smart_off"));
    if (pttOff() && Date.now() < pttNoticeUntil) lines.push(t("notice.ptt_off"));
  }
  const joined = lines.join("\n");
  const box = $("site-notice");
  if (!box || joined === siteNoticeKey) return;
  siteNoticeKey = joined;
  box.replaceChildren(...lines.map((line) => el("p", {}, line)));
  box.hidden = lines.length === 0;
}

setInterval(refreshSiteFlags, 60000);
setTimeout(refreshSiteFlags, 1500);

// Until the Engineer page draws itself, the site notice follows each round here.
renderers.push(renderSiteNotice);
// ---- end: Site switches and game names ----

// ---- Account, sign-in and plan ----
// The account record the server keeps, as the last `account` answer gave it,
// and the tests other sections ask of it and of the status reply.
var accountInfo = null;
var accountAt = 0;
var sharing = null;
var termsOut = false;

function aiOn(a) {
  return !!a && !!a.backend_url && a.signed_in === true;
}

function needsSignIn(a) {
  return !!a && !!a.backend_url && a.signed_in !== true && a.engineer_on !== true;
}

function isAdmin() {
  return accountInfo !== null && typeof accountInfo === "object" && accountInfo.role === "admin";
}
// ---- end: Account, sign-in and plan ----

// ---- Voices and the radio sound ----
// The audio context of the web view, replaced when the output is remade.
var audio = null;
var clipManifest = {};
var clipBuffers = new Map();
var voiceCache = new Map();
var voiceFailed = new Map();
var voiceStreams = new Map();
var radioVolume = 100;
var radioOut = null;

const VOICE_CACHE_MAX = 200;
const VOICE_STREAMS_MAX = 40;
const VOICE_PREFETCH_REST_MS = 30000;
const VOICE_OFF_PAUSE_MS = 60000;

// Replies and streams are kept per line: its priority, a bar and its words.
function voiceKey(text, priority) {
  return priority + "|" + text;
}

function voiceErrorText(err) {
  return String(err && err.message ? err.message : err);
}

function ensureAudio() {
  if (!audio) {
    try {
      audio = new AudioContext();
    } catch (err) {
      audio = null;
      return;
    }
  }
  if (audio.state === "suspended") audio.resume().catch(() => {});
}

// The radio follows the server account's language, not the interface's.
function lang() {
  return app && app.backend_language === "pt-BR" ? "pt-BR" : "en";
}

function voiceClipRecord(id) {
  const records = clipManifest && clipManifest[lang()];
  if (!records || typeof id !== "string" || !Object.prototype.hasOwnProperty.call(records, id)) return null;
  return records[id];
}

function clipFile(id) {
  const record = voiceClipRecord(id);
  return record && record.file ? "voice/" + lang() + "/" + record.file : undefined;
}

// The clip's own words in the radio language.
function voiceClipText(id) {
  const record = voiceClipRecord(id);
  return record && typeof record.text === "string" ? record.text : null;
}

function clipBuffer(id) {
  const url = clipFile(id);
  if (!url) return Promise.reject(new Error("no clip " + id + " in " + lang()));
  let known = clipBuffers.get(url);
  if (!known) {
    known = (async () => {
      const response = await fetch(url);
      if (!response.ok) throw new Error(url + " answered " + response.status);
      const bytes = await response.arrayBuffer();
      return speechSpan(await audio.decodeAudioData(bytes));
    })();
    known.catch(() => {});
    clipBuffers.set(url, known);
  }
  return known;
}

function backendVoice(text, priority) {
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
  return speechSpan(await audio.decodeAudioData(voiceBufferOf(bytes)));
}

function prefetchVoice(text, priority) {
  if (voiceOff()) return;
  const failed = voiceFailed.get(voiceKey(text, priority));
  if (failed !== undefined && Date.now() - failed < VOICE_PREFETCH_REST_MS) return;
  if (feature("s2.voice_stream")) streamVoice(text, priority);
  else backendVoice(text, priority).catch(() => {});
}

function streamVoice(text, priority) {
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
    if (v.pieces.length) reportError("voice stream: " + voiceErrorText(v.error));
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
        audio.decodeAudioData(whole.buffer).then((decoded) => {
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

async function streamedVoice(text, priority) {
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

function radioGain() {
  return (0.9 * radioVolume) / 100;
}

function radioChain() {
  const ctx = audio;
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
  radioOut = out;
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
  return { ctx, input: high, squelch };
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

function playRadio(span, onStop) {
  return new Promise((resolve) => {
    let ended = false;
    const end = () => {
      if (!ended) {
        ended = true;
        resolve();
      }
    };
    const chain = radioChain();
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

function playStream(v, onStop, onLength) {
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
  voiceOffUntil = Date.now() + VOICE_OFF_PAUSE_MS;
  refreshSiteFlags().catch(() => {});
}

async function lineAudio(next) {
  if (!audio) return null;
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

fetch("voice/manifest.json")
  .then((response) => (response.ok ? response.json() : {}))
  .then((manifest) => {
    clipManifest = manifest && typeof manifest === "object" ? manifest : {};
  })
  .catch(() => {});
ensureAudio();
document.addEventListener("pointerdown", ensureAudio);
// ---- end: Voices and the radio sound ----

// ---- Radio line player ----
var spokenSeq = null;
var voiceQueue = [];
var playing = null;
var preparing = false;
var loading = null;
var droppedSeqs = new Set();
var pttSeen = null;
var talk = null;
var road = null;
var clearRoad = null;
var livePlace = null;
var liveGaps = null;
var holdingTurn = 0;
var radioBusy = false;

// A side call is about this very moment; three wide lasts a little longer.
const SIDE_STALE_MS = { car_left: 1000, car_right: 1000, three_wide: 2500, clear_left: 2000, clear_right: 2000,
  clear_all: 2000 };
const STALE_MS = { urgent: 8000, engineer: 15000, info: 15000 };
const LET_FINISH_MS = 1200;
const REPLAY_MS = 8000;
const RADIO_LOAD_GRACE_MS = 3000;
const RADIO_POLL_MS = 100;
const RADIO_TEST_LEAD_MS = 15000;
const RADIO_TEST_CLIPS = ["green_flag", "contact_damage", "slow_car_ahead", "pit_limiter"];
const HOLDING_CLIPS = ["holding", "holding_b"];

function radioSideCall(item) {
  return typeof item.clip === "string" && Object.prototype.hasOwnProperty.call(SIDE_STALE_MS, item.clip);
}

function radioUrgentCount() {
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

// Reports are never waited for, and a failed one is forgotten.
function radioTell(name, args) {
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

function speak(text, priority, clip, aiVoice = false, validS = null, answer = false, seq = null, place = null,
  life = null, tS = null) {
  const now = Date.now();
  if (answer) radioRemove((item) => item.holding === true);
  const item = { text, priority, clip: clip === undefined ? null : clip, aiVoice: !!aiVoice, answer: !!answer,
    seq: seq === undefined ? null : seq, at: now, place: place === undefined ? null : place,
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

function nextLine() {
  const drops = [];
  const now = Date.now();
  let line = null;
  for (;;) {
    line = takeLine(voiceQueue, now, staleAfter, talk, road, clearRoad, drops) || null;
    if (!line || !feature("pe.claim_validity")) break;
    const checked = revalidate(line, liveGaps, now);
    if (checked) {
      line = checked;
      break;
    }
    drops.push(line);
  }
  reportDrops(drops);
  if (line && feature("nr.place_live")) return withLivePlace(line, livePlace);
  return line;
}

async function pumpVoice() {
  if (playing || preparing) return;
  const line = nextLine();
  if (!line) return;
  preparing = true;
  loading = line;
  const loadStart = Date.now();
  let sound = null;
  try {
    sound = await lineAudio(line);
  } catch (err) {
    reportError(line.clip ? "clip " + line.clip + ": " + voiceErrorText(err) : "voice: " + voiceErrorText(err));
    sound = null;
  }
  preparing = false;
  loading = null;
  const now = Date.now();
  if (line.seq !== null && line.seq !== undefined && droppedSeqs.has(line.seq)) {
    pumpVoice();
    return;
  }
  if (!sound) {
    radioTell("radio_played", { text: line.text, waitedMs: radioMs(now - line.at), voiceMs: radioMs(now - loadStart),
      seconds: 0, lost: "voice" });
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

function reportDrops(items) {
  if (!items || !items.length) return;
  const now = Date.now();
  const lines = [];
  for (const item of items) {
    radioTell("radio_played", { text: item.text, waitedMs: radioMs(now - item.at), voiceMs: 0, seconds: 0,
      lost: "stale" });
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
    if (pttOff()) pttNoticeUntil = Date.now() + 10000;
    refreshSiteFlags().then(() => {
      if (!pttOff()) return;
      pttNoticeUntil = Date.now() + 10000;
      if (app) renderSiteNotice(app);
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
    if (audio && feature("nr.holding_line")) {
      for (const id of HOLDING_CLIPS) if (clipFile(id)) clipBuffer(id).catch(() => {});
    }
  } else if (talk.listening) {
    talk.listening = false;
    const answerDue = spoke && app && app.engineer_on && aiOn(app) && !pttOff();
    talk.asked = answerDue ? Date.now() : null;
  }
}

function beep(hz) {
  if (!audio) return;
  const now = audio.currentTime;
  const tone = audio.createOscillator();
  tone.frequency.value = hz;
  const gain = audio.createGain();
  gain.gain.setValueAtTime(0.0001, now);
  gain.gain.exponentialRampToValueAtTime(Math.max(0.0002, (0.25 * radioVolume) / 100), now + 0.01);
  gain.gain.exponentialRampToValueAtTime(0.0001, now + 0.12);
  tone.connect(gain);
  gain.connect(audio.destination);
  tone.start(now);
  tone.stop(now + 0.13);
}

function stopAllVoices() {
  voiceQueue.length = 0;
  if (playing) playing.stop();
}

async function radioPoll() {
  if (radioBusy || app === null) return;
  radioHoldSwitch();
  radioBusy = true;
  try {
    let reply;
    try {
      reply = await invoke("radio_since", { after: spokenSeq === null ? 0 : spokenSeq });
    } catch (err) {
      return;
    }
    let newest = spokenSeq === null ? 0 : spokenSeq;
    for (const line of reply.lines) if (line.seq > newest) newest = line.seq;
    if (spokenSeq === null) {
      // Lines from before the page opened are never said.
      spokenSeq = newest;
    } else {
      if (app.engineer_on) {
        for (const line of reply.lines) {
          if (muted(line, app)) continue;
          speak(line.say, line.priority, line.clip ?? null, aiOn(app), line.valid_s ?? null, line.source === "answer",
            line.seq, line.place ?? null, line.life ?? null, line.t_s ?? null);
        }
      }
      spokenSeq = newest;
    }
    if (reply.withdrawn && reply.withdrawn.length) {
      const gone = [];
      withdraw(voiceQueue, reply.withdrawn, gone);
      reportDrops(gone);
    }
    if (app.engineer_on && aiOn(app)) {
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
  } finally {
    radioBusy = false;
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
renderers.push(radioHoldSwitch);

function radioTest() {
  ensureAudio();
  const at = Date.now() + RADIO_TEST_LEAD_MS;
  for (const id of RADIO_TEST_CLIPS) {
    voiceQueue.push({ text: id, priority: "engineer", clip: id, aiVoice: false, answer: false, seq: null, at });
  }
  pumpVoice();
}

$("radio-test").addEventListener("click", radioTest);
setInterval(radioPoll, RADIO_POLL_MS);
try {
  window.wendivalo.listen("ptt", (event) => {
    if (talk) onPtt(event.payload);
  }).catch((err) => reportError("ptt event: " + voiceErrorText(err)));
} catch (err) {
  reportError("ptt event: " + voiceErrorText(err));
}
// ---- end: Radio line player ----

// ---- Radio watchdog ----
var radioFaults = new Set();
var audioWatch = { time: null, at: 0, ran: false, down: null, remade: null };

const RADIO_WATCH_MS = 250;

function watched(play, line, v) {
  const ctx = audio;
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
  if (!audio || !feature("s2.radio_watchdog")) return;
  const ctx = audio;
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

function remakeAudio() {
  const old = audio;
  try {
    audio = new AudioContext();
    if (audio.state === "suspended") audio.resume().catch(() => {});
  } catch (err) {
    audio = old;
  }
  if (old && old !== audio) {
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

setInterval(watchAudio, RADIO_WATCH_MS);
// ---- end: Radio watchdog ----

// ---- Engineer page ----
// The first page: the headline, the engineer button, the radio card with its
// moment mark, the session card, the health row and, for administrators, what
// the engineer saw behind its last decision. Redrawn from every status reply;
// only the feed and the inside view build elements, and only when their key
// changes, so a reply that repeats the last one changes nothing on the page.

var pluginsPrompted = false;
var markTimer = null;

// The start line's clips with their English words, for a page whose clip
// table has not loaded: the words are the clip's own, so the report of what
// was said matches what was heard.
const ENG_START_WORDS = {
  radio_standby: "Radio check. Standing by, see you on track.",
  radio_menus: "Radio check. Load a session and I'm with you.",
  radio_race: "Engineer on. I'm with you for the rest of the race.",
  radio_check: "Radio check. Engineer on.",
};

// Writes only what differs, so an unchanged reply leaves the page untouched.
function engText(node, text) {
  if (node.textContent !== text) node.textContent = text;
}

function engClass(node, name) {
  if (node.className !== name) node.className = name;
}

function engShow(node, shown) {
  if (node.hidden === shown) node.hidden = !shown;
}

function engAttr(node, name, value) {
  if (value === "" || value === null || value === undefined) {
    if (node.hasAttribute(name)) node.removeAttribute(name);
  } else if (node.getAttribute(name) !== value) {
    node.setAttribute(name, value);
  }
}

// F1's or iRacing's link when it is connected, looked at only while Le Mans
// Ultimate's shared memory is not.
function engOtherLink(s) {
  if (s.shm_connected) return null;
  if (s.f1 && s.f1.connected) return s.f1;
  if (s.iracing && s.iracing.connected) return s.iracing;
  return null;
}

function engGames(s) {
  return Array.isArray(s.games) ? s.games : [];
}

function engTipApplies(a) {
  if (!feature("nr.game_setup") || !Array.isArray(a.game_setup)) return false;
  const seen = loadSetupNote().seen || {};
  return a.game_setup.some((entry) => entry && entry.state === "unread" && seen[entry.game] !== true);
}

function raceHeadline(a) {
  const s = (a && a.lmu) || {};
  const games = engGames(s);
  const pressStart = a && a.engineer_on ? "" : t("hl.press_start");
  const lmuLinked = s.shm_connected === true;
  if (s.error) return ["bad", t("hl.error"), String(s.error)];
  const ir = s.iracing;
  if (ir && !lmuLinked) {
    if (ir.connected && !ir.in_session) return ["ok", t("hl.connected"), t("hl.ir_garage")];
    if (ir.connected) return ["ok", t("hl.ready"), "iRacing · " + (ir.track || "") + pressStart];
    if (ir.setup === "close_sim") return ["warn", t("hl.ir_close"), t("hl.ir_close_sub")];
  }
  const f1 = s.f1;
  if (f1 && !lmuLinked) {
    const setup = f1.setup || {};
    const running = games.some((g) => g.id === "f1_25" && g.running);
    if (f1.connected && !f1.in_session) return ["ok", t("hl.connected"), t("hl.f1_garage")];
    if (f1.connected) return ["ok", t("hl.ready"), "F1 25 · " + (f1.track || "") + pressStart];
    if (setup.state === "other_app") {
      return ["warn", t("hl.f1_other_app"), t("hl.f1_other_app_sub", { port: setup.port, ours: setup.ours })];
    }
    if (f1.error) return ["bad", t("hl.f1_port"), t("hl.f1_port_sub", { port: f1.port })];
    if (running && setup.state === "close_game") return ["warn", t("hl.f1_close"), t("hl.f1_close_sub")];
    if (running && setup.state === "elsewhere") {
      const vars = { ip: setup.ip, port: setup.port, ours: f1.port };
      return ["warn", t("hl.f1_elsewhere"), t(setup.broadcast ? "hl.f1_broadcast_sub" : "hl.f1_elsewhere_sub", vars)];
    }
    if (running && setup.state === "ready") return ["ok", t("hl.f1_ready"), t("hl.f1_ready_sub")];
    if (running) return ["warn", t("hl.f1_udp"), t("hl.f1_udp_sub", { port: f1.port })];
  }
  if (!s.game_running) {
    const on = gamesOn();
    const odd = games.find((g) => g.running && !g.supported);
    if (odd && (odd.id === "f1_25" || odd.id === "iracing") && s.settings_pending) {
      return ["", t("hl.settings_wait"), t("hl.settings_wait_sub")];
    }
    if (odd && !on.includes(odd.id)) return ["warn", t("hl.unsupported", { game: odd.name }), t("hl.unsupported_sub")];
    if (games.length === 0) return ["", t("hl.looking"), ""];
    const installed = games.filter((g) => g.installed && on.includes(g.id));
    if (installed.length === 0) return ["", t("hl.none"), t("hl.none_sub")];
    const names = installed.map((g) => g.name).join(t("hl.or"));
    return ["", t("hl.waiting", { games: names }), t("hl.waiting_sub") + (engTipApplies(a) ? t("hl.waiting_tip") : "")];
  }
  if (s.plugins_needed) return ["bad", t("hl.plugins"), t("hl.plugins_sub")];
  if (!lmuLinked) return ["warn", t("hl.connecting"), t("hl.loading")];
  if (!s.game_state) return ["ok", t("hl.connected"), t("hl.load_session")];
  const info = s.session_info || {};
  let sub = sessionName(info.session);
  if (info.trackName) sub += " · " + info.trackName;
  if (s.driving === "over") sub += t("hl.race_over");
  sub += pressStart;
  if (a.replaying) sub += t("hl.test_replay");
  return ["ok", t("hl.ready"), sub];
}

function youLabel(gs) {
  if (!gs) return "—";
  if (gs.MultiStintState === "PAUSED") return t("you.paused");
  if (gs.inMonitor === true) return t("you.garage");
  if (gs.PitState && gs.PitState !== "NONE") return t("you.pits");
  if (gs.MultiStintState === "DRIVING") return t("you.track");
  return "—";
}

function setHealth(id, level, value) {
  const item = $(id);
  engClass(item.querySelector(".dot"), "dot" + (level ? " " + level : ""));
  engText(item.querySelector(".health-value"), value);
}

// The start line's clip from the live part as it was at the click. F1's and
// iRacing's links count too: with either in a session the driver is on track,
// though Le Mans Ultimate's own fields say nothing.
function engStartClip(s) {
  const other = engOtherLink(s);
  if (other && other.in_session) return /^RACE/.test(String(other.session || "").toUpperCase()) ? "radio_race" : "radio_check";
  if (other) return "radio_menus";
  if (!s.game_running) return "radio_standby";
  if (!s.game_state) return "radio_menus";
  const session = s.session_info && s.session_info.session;
  if (typeof session === "string" && session.startsWith("RACE")) return "radio_race";
  return "radio_check";
}

// [text, clip]: the clip's own words in the radio language.
function startLine(s) {
  const clip = engStartClip(s || {});
  const table = typeof clipManifest === "object" && clipManifest ? clipManifest[lang()] : null;
  const record = table && table[clip];
  const text = record && typeof record.text === "string" && record.text ? record.text : ENG_START_WORDS[clip];
  return [text, clip];
}

function engInSession(a) {
  const s = a.lmu || {};
  return Boolean((s.f1 && s.f1.in_session) || (s.iracing && s.iracing.in_session) || s.game_state);
}

function renderMark(a) {
  const button = $("radio-mark");
  engShow(button, feature("s8.report_moment"));
  const enabled = Boolean(a.engineer_on) && engInSession(a);
  if (button.disabled === enabled) button.disabled = !enabled;
  engAttr(button, "title", t("radio.mark_title"));
}

function markSaid(key) {
  $("mark-status").textContent = t(key);
  clearTimeout(markTimer);
  markTimer = setTimeout(() => {
    $("mark-status").textContent = "";
  }, 3000);
}

function engAiLabel(a, brain) {
  if (!a.backend_url) return t("radio.backup_no_server");
  if (!a.signed_in) return t("radio.backup_signed_out");
  if (!brain || brain === "ok") return t("radio.ai");
  return t("radio.ai_down");
}

function engFeedRow(line) {
  const priority = line.priority ? " " + line.priority : "";
  return el("div", { class: "radio-line" + priority }, el("span", { class: "radio-time" }, clock(line.t_s)),
    line.source === "brain" ? el("span", { class: "tag ai-tag" }, t("radio.ai_tag")) : null,
    el("span", { class: "radio-say" }, line.say === undefined || line.say === null ? "" : String(line.say)));
}

function renderRadioFeed(a) {
  const s = a.lmu || {};
  let brain = s.brain;
  // A question refused because push-to-talk is off is no outage of the AI.
  if (typeof brain === "string" && PTT_OFF.test(brain)) brain = "ok";
  const state = $("radio-state");
  const ptt = s.ptt || {};
  let text;
  if (ptt.listening && ptt.button) text = t("radio.listening", { button: buttonLabel(ptt.button) });
  else if (!a.engineer_on) text = t("radio.off");
  else if (feature("s2.radio_watchdog") && audioWatch.down) text = t("radio.audio_lost");
  else text = t("radio.speaking", { ai: engAiLabel(a, brain) });
  engText(state, text);
  engAttr(state, "title", brain && brain !== "ok" && brain !== "off" ? String(brain) : "");

  renderMark(a);

  const feed = $("radio-feed");
  const lines = Array.isArray(s.radio) ? s.radio : [];
  let newest = null;
  for (const line of lines) if (typeof line.seq === "number" && (newest === null || line.seq > newest)) newest = line.seq;
  const seq = newest === null ? "none" : String(newest);
  const on = String(Boolean(a.engineer_on));
  if (feed.dataset.seq === seq && feed.dataset.on === on && feed.dataset.lang === uiLang) return;
  feed.dataset.seq = seq;
  feed.dataset.on = on;
  feed.dataset.lang = uiLang;
  if (lines.length === 0) {
    feed.replaceChildren(el("div", { class: "radio-empty" }, t(a.engineer_on ? "radio.quiet" : "radio.press")));
    return;
  }
  feed.replaceChildren(...lines.slice(-5).reverse().map(engFeedRow));
}

// The inside view's lap times: minutes, a colon and the seconds to a tenth
// (83.46 prints 1:23.5). Rounded first, so 119.96 prints 2:00.0, not 1:60.0.
function ctxLapTime(seconds) {
  if (typeof seconds !== "number" || !Number.isFinite(seconds)) return "—";
  const tenths = Math.round(seconds * 10);
  const minutes = Math.floor(tenths / 600);
  const rest = (tenths - minutes * 600) / 10;
  return minutes + ":" + rest.toFixed(1).padStart(4, "0");
}

function ctxValue(value) {
  return value === undefined || value === null || value === "" ? "—" : String(value);
}

function ctxBlanks(text) {
  return String(text === undefined || text === null ? "" : text).replace(/_/g, " ");
}

function ctxNumber(value, unit) {
  if (typeof value !== "number" || !Number.isFinite(value)) return "—";
  return String(Math.round(value * 10) / 10) + unit;
}

function ctxRow(name, value) {
  return el("div", { class: "ctx-row" }, el("span", { class: "ctx-name" }, name),
    el("span", { class: "ctx-value" }, ctxValue(value)));
}

function ctxItem(tag, text, extra) {
  return el("div", { class: "ctx-item" + (extra ? " " + extra : "") }, tag ? el("span", { class: "tag" }, tag) : null,
    text === undefined || text === null ? "" : String(text));
}

function ctxSection(title, children, wide) {
  const items = children.length ? children : [el("div", { class: "ctx-item muted" }, "Nothing")];
  return el("section", { class: "ctx-section" + (wide ? " wide" : "") }, el("div", { class: "label" }, title), ...items);
}

function ctxList(value) {
  return Array.isArray(value) ? value : [];
}

function ctxRival(r) {
  let value = typeof r.gap_s === "number" ? r.gap_s + " s" : ctxValue(r.laps_apart) + " lap";
  const trend = r.gap_trend_s_per_min;
  if (typeof trend === "number") value += " (" + (trend > 0 ? "+" : "") + trend + "/min)";
  value += " · best " + ctxLapTime(r.best_lap_s);
  return ctxRow((r.rel === "ahead" ? "▲" : "▼") + " " + ctxValue(r.driver), value);
}

function ctxBody(c) {
  const d = c.digest || {};
  const session = d.session || {};
  const you = d.you || {};
  let place = "—";
  if (you.class_place !== undefined && you.class_place !== null) {
    place = "P" + you.class_place + (session.multiclass ? " in class" : "");
    if (you.start_class_place !== undefined && you.start_class_place !== null) place += " (started P" + you.start_class_place + ")";
  }
  const laps = ctxList(you.last_laps_s).map(ctxLapTime).join("  ");
  const answer = c.answer;
  let decided;
  if (answer) {
    const say = ctxList(answer.decision && answer.decision.say);
    decided = say.length ? say.map((line) => ctxItem("say", line && line.text, "said"))
      : [el("div", { class: "ctx-item muted" }, "Chose to stay quiet")];
  } else {
    decided = [el("div", { class: "ctx-item muted" }, "Waiting for the AI…")];
  }
  return [
    ctxSection("Situation", [ctxRow("Now", ctxBlanks(d.situation)), ctxRow("Phase", session.phase),
      ctxRow("Time left", clock(session.time_left_s))]),
    ctxSection("You", [ctxRow("Position", place), ctxRow("Last laps", laps || "—"),
      ctxRow("Best", ctxLapTime(you.best_lap_s)), ctxRow("Damage", you.damage),
      ctxRow("Fuel", ctxNumber(you.fuel_laps_left, " laps")), ctxRow("Hottest tyre", ctxNumber(you.hottest_tyre_core_c, "°"))]),
    ctxSection("Rivals", [...ctxList(d.around).map(ctxRival),
      ...ctxList(d.traffic).map((car) => ctxRow(ctxValue(car.kind) + " (" + ctxValue(car.class) + ")",
        ctxValue(car.rel) + " " + ctxValue(car.distance_m) + " m"))]),
    ctxSection("Skills found", ctxList(d.findings).map((f) => ctxItem(f.skill, f.now)), true),
    ctxSection("New events", ctxList(d.candidates).map((e) => ctxItem(ctxBlanks(e.kind), e.text))),
    ctxSection("Its lines not said yet", ctxList(d.waiting).map((text) => ctxItem(null, text))),
    ctxSection("Said recently", ctxList(d.said_recently).slice(-4).map((text) => ctxItem(null, text))),
    ctxSection("AI decided", decided, true),
  ];
}

function renderContext(a) {
  const card = $("ctx");
  if (!isAdmin()) {
    engShow(card, false);
    return;
  }
  engShow(card, true);
  // English only, whatever the interface language.
  engText($("ctx-title"), STRINGS.en["ctx.title"]);
  const meta = $("ctx-meta");
  const body = $("ctx-body");
  const c = a.lmu && a.lmu.brain_context;
  if (!c) {
    engText(meta, aiOn(a) ? "Nothing sent yet" : a.backend_url ? "Not signed in" : "No AI server set");
    if (body.firstChild) body.replaceChildren();
    delete body.dataset.key;
    return;
  }
  const d = c.digest || {};
  let text = ctxBlanks(d.situation) + " · " + clock(c.t_s);
  if (c.answer) text += " · answered in " + (typeof c.ms === "number" ? (c.ms / 1000).toFixed(1) : "—") + " s";
  else text += " · thinking…";
  engText(meta, text);
  if (!card.open) return;
  const key = c.t_s + "|" + Boolean(c.answer);
  if (body.dataset.key === key) return;
  body.dataset.key = key;
  body.replaceChildren(...ctxBody(c));
}

function engTemp(value) {
  return typeof value === "number" && Number.isFinite(value) ? Math.round(value) + "°" : "—";
}

function engSessionCard(s) {
  engShow($("session"), Boolean(s.game_state && s.session_info));
  const info = s.session_info;
  if (!info) return;
  engText($("s-type"), sessionName(info.session));
  engText($("s-track"), info.trackName ? String(info.trackName) : "");
  const phase = info.gamePhase;
  engText($("s-phase"), phaseName(phase));
  engClass($("s-phase"), "pill" + (phase === 5 ? " green" : phase === 6 ? " yellow" : phase === 9 ? " paused" : ""));
  engText($("s-time"), clock(info.timeRemainingInGamePhase));
  engText($("s-cars"), typeof info.numberOfVehicles === "number" ? String(info.numberOfVehicles) : "—");
  // Air first, as the label reads.
  engText($("s-temp"), engTemp(info.ambientTemp) + " / " + engTemp(info.trackTemp));
  engText($("s-you"), youLabel(s.game_state));
}

function engHealth(a) {
  const s = a.lmu || {};
  const games = engGames(s);
  const other = engOtherLink(s);
  const running = games.find((g) => g.running);
  if (running) {
    setHealth("h-game", running.supported || gamesOn().includes(running.id) ? "ok" : "warn", String(running.name));
  } else {
    const installed = games.filter((g) => g.installed).map((g) => gameShort(g.id));
    setHealth("h-game", "", installed.length ? t("health.installed", { games: installed.join(", ") }) : t("health.none_found"));
  }
  if (s.shm_connected) {
    setHealth("h-data", s.shm_synced ? "ok" : "warn", t(s.shm_synced ? "health.connected" : "health.basic"));
  } else if (other) {
    setHealth("h-data", "ok", t("health.connected"));
  } else if (s.plugins_needed) {
    setHealth("h-data", "bad", t("health.plugins_off"));
  } else {
    setHealth("h-data", "", t("health.waiting"));
  }
  if (s.game_state) {
    setHealth("h-session", "ok", sessionName(s.session_info && s.session_info.session));
  } else if (other && other.in_session) {
    setHealth("h-session", "ok", sessionName(String(other.session || "").toUpperCase()));
  } else {
    setHealth("h-session", "", t(s.api_up || other ? "health.loading" : "health.menus"));
  }
  setHealth("h-rec", s.recording_dir ? "rec" : "", t(s.recording_dir ? "health.rec_on" : "health.off"));
}

function renderRace(a) {
  const s = a.lmu || {};
  const [level, title, sub] = raceHeadline(a);
  engClass($("race-ring"), "ring" + (level ? " " + level : ""));
  engText($("race-title"), title);
  // The games' disclaimer stands on its own small line.
  const legal = gameVars().legal.trim();
  const subtitle = String(sub);
  const split = legal !== "" && subtitle.endsWith(legal);
  engText($("race-sub"), split ? subtitle.slice(0, subtitle.length - legal.length).trim() : subtitle);
  engText($("race-legal"), split ? legal : "");
  engShow($("race-legal"), split);

  const button = $("engineer-btn");
  const label = needsSignIn(a) ? "btn.signin" : a.engineer_on ? "btn.stop" : "btn.start";
  engText(button, t(label));
  if (button.classList.contains("stop") !== (label === "btn.stop")) button.classList.toggle("stop");

  engText($("account-line"), accountLine(a));
  engShow($("discord-link"), Boolean(a.signed_in));

  renderSiteNotice(a);
  renderRadioFeed(a);
  renderContext(a);

  engShow($("plugins-callout"), Boolean(s.plugins_needed));
  if (s.plugins_needed) {
    if (!pluginsPrompted) {
      pluginsPrompted = true;
      const dialog = $("plugins-dialog");
      if (!dialog.open) dialog.showModal();
    }
  } else {
    pluginsPrompted = false;
  }

  engSessionCard(s);
  engHealth(a);
}
renderers.push(renderRace);

// The engineer button: sign in, start or stop.
async function engToggle() {
  if (app && needsSignIn(app)) {
    signIn();
    return;
  }
  const on = !(app && app.engineer_on);
  const live = (app && app.lmu) || {};
  const button = $("engineer-btn");
  button.disabled = true;
  try {
    // The switches must be current as the session starts; an unreachable
    // server gives none and the engineer starts all the same.
    if (on) await refreshSiteFlags().catch(() => {});
    await invoke("set_engineer", { on });
  } catch (err) {
    button.disabled = false;
    reportError(err && err.message ? err.message : err);
    return;
  }
  button.disabled = false;
  if (on) {
    let newest = 0;
    for (const line of (app && app.lmu && Array.isArray(app.lmu.radio)) ? app.lmu.radio : []) {
      if (typeof line.seq === "number" && line.seq > newest) newest = line.seq;
    }
    spokenSeq = newest;
    ensureAudio();
    const [text, clip] = startLine(live);
    speak(text, "engineer", clip);
    if (clip === "radio_standby") {
      const dialog = $("wait-dialog");
      if (!dialog.open) dialog.showModal();
    }
  } else {
    stopAllVoices();
  }
  refresh();
}

function engRadioSettings() {
  showPage("settings");
  const tab = document.querySelector('#page-settings .tab[data-tab="audio"]');
  if (tab) tab.click();
  const card = $("amount-card");
  if (card && !card.hidden) card.scrollIntoView({ block: "start", behavior: "smooth" });
  else $("pages").scrollTo(0, 0);
}

$("engineer-btn").addEventListener("click", engToggle);
$("radio-cfg-btn").addEventListener("click", engRadioSettings);
$("radio-mark").addEventListener("click", () => {
  invoke("report_moment").then((done) => markSaid(done === true ? "radio.mark_done" : "radio.mark_none"),
    () => markSaid("radio.mark_none"));
});
$("h-rec").addEventListener("click", () => showPage("recordings"));
$("ctx").addEventListener("toggle", () => {
  delete $("ctx-body").dataset.key;
  if (app) renderContext(app);
});
$("wait-ok").addEventListener("click", () => $("wait-dialog").close());
$("plugins-ok").addEventListener("click", () => $("plugins-dialog").close());
// ---- end: Engineer page ----

// ---- Settings: radio, push-to-talk and server ----
// ---- end: Settings: radio, push-to-talk and server ----

// ---- Radio amount and driver profile ----
// ---- end: Radio amount and driver profile ----

// ---- Races page ----
// ---- end: Races page ----

// ---- Race detail ----
// ---- end: Race detail ----

// ---- Raw data and Reviews pages ----
// ---- end: Raw data and Reviews pages ----

// ---- Notices and dialogs ----
// ---- end: Notices and dialogs ----

for (const item of document.querySelectorAll(".nav-item")) item.addEventListener("click", () => showPage(item.dataset.page));
$("discord-link").addEventListener("click", (event) => {
  event.preventDefault();
  invoke("open_folder", { path: DISCORD_INVITE }).catch(reportError);
});

invoke("app_version").then(([version, updated]) => {
  $("app-version").textContent = "v" + version;
  $("app-updated").hidden = !updated;
});

poll();
