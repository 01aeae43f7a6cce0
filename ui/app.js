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
  if (name === "races") racesEnter();
  if (name === "recordings") loadList(); else if (name === "reviews") loadReviews();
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
  // One formatter a language: making one costs more than a whole row of the races list.
  const format = ((when.formats ||= {})[uiLang] ||= new Intl.DateTimeFormat(uiLang, { weekday: "short", day: "numeric",
    month: "short", hour: "2-digit", minute: "2-digit" }));
  return format.format(new Date(unixSeconds * 1000));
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
// ---- end: Voices and the radio sound ----

// ---- Radio line player ----
// ---- end: Radio line player ----

// ---- Radio watchdog ----
// ---- end: Radio watchdog ----

// ---- Engineer page ----
// ---- end: Engineer page ----

// ---- Settings: radio, push-to-talk and server ----
// ---- end: Settings: radio, push-to-talk and server ----

// ---- Radio amount and driver profile ----
// ---- end: Radio amount and driver profile ----

// ---- Races page ----
// The driver's history: this PC's saved sessions joined with the server's,
// where each race's copy stands on its way to the server, the race's detail
// view and the delete flow.

// The fields in which the server's copy of a synced race is the one to show.
const SERVER_SAYS = ["sim", "kind", "number", "track", "vehicle", "model", "class"];
// Under this much driving the server does not review the engineer.
const SHORT_SESSION_S = 120;
const RACE_KINDS = ["race", "qualifying", "practice", "warmup", "testday"];
const RACE_STATUSES = ["finished", "abandoned", "in_progress", "restarted"];

var serverRaces = { at: 0, list: [] };
var pipe = { local: { device: "", uploads: [], sync_errors: {} }, server: {}, seen: null, read: false };
var openRec = null;
// Each redraw of the list and each opening of a race takes a number: an
// answer that comes back after a newer one was asked for is dropped.
var racesDrawNo = 0;
var racesOpenNo = 0;
var racesLang = null;

function kindName(kind) {
  return RACE_KINDS.includes(kind) ? t("kind." + kind) : kind === null || kind === undefined ? "" : String(kind);
}

function statusName(status) {
  return RACE_STATUSES.includes(status) ? t("status." + status) : status === null || status === undefined ? "" : String(status);
}

// A number in the interface language's own digits; one formatter per language
// and precision, as making one costs more than a whole row.
var racesFormats = {};
function racesNum(n, digits = 0) {
  const key = uiLang + "|" + digits;
  if (!racesFormats[key]) {
    racesFormats[key] = new Intl.NumberFormat(uiLang, { minimumFractionDigits: digits, maximumFractionDigits: digits });
  }
  return racesFormats[key].format(Number(n));
}

function racesErr(err) {
  return err && typeof err === "object" && "message" in err ? String(err.message) : String(err);
}

function racesHas(map, id) {
  return map !== null && typeof map === "object" && Object.prototype.hasOwnProperty.call(map, id);
}

function racesServerOf(id) {
  const srv = racesHas(pipe.server, id) ? pipe.server[id] : null;
  return srv && typeof srv === "object" ? srv : null;
}

function racesSyncError(id) {
  const errors = pipe.local && pipe.local.sync_errors;
  const err = racesHas(errors, id) ? errors[id] : null;
  return err === null || err === undefined || err === "" ? null : String(err);
}

function resultText(rec, attempt) {
  const attempts = Array.isArray(rec.attempts) ? rec.attempts : [];
  const a = attempt === undefined ? attempts[attempts.length - 1] : attempt;
  if (!a || !a.class_place) return "—";
  if (rec.kind === "race" && a.start_class_place) return "P" + a.start_class_place + " → P" + a.class_place;
  return "P" + a.class_place;
}

// A server race as the list holds it: marked, its start in Unix seconds.
function racesMarked(item) {
  const ms = Date.parse(item.started_at);
  return Object.assign({}, item, { remote: true, started_unix: Number.isFinite(ms) ? ms / 1000 : 0 });
}

async function remoteRaces() {
  const cache = serverRaces;
  if (Date.now() - cache.at <= 60000) return cache.list;
  let list = cache.list;
  try {
    const got = await invoke("server_sessions");
    list = (Array.isArray(got) ? got : []).filter((r) => r && typeof r === "object").map(racesMarked);
  } catch (err) {
    // Offline: the last list stays, and the server is asked again a minute later.
  }
  // A delete replaced the cache while this ask was out: its list may still hold the race.
  if (cache !== serverRaces) return serverRaces.list;
  cache.list = list;
  cache.at = Date.now();
  return list;
}

function racesTwins(a, b) {
  return a.kind === b.kind && a.number === b.number && Math.abs((a.started_unix || 0) - (b.started_unix || 0)) <= 5;
}

// This PC's races with the server's fields laid over them, then the server's
// races this PC has neither under their id nor as a twin, newest first.
function racesMerge(saved, remote) {
  const byId = new Map(remote.map((r) => [r.id, r]));
  const local = saved.map((rec) => {
    const srv = byId.get(rec.id);
    if (!srv || rec.status === "in_progress") return rec;
    const out = Object.assign({}, rec);
    for (const field of SERVER_SAYS) {
      const value = srv[field];
      if (value !== undefined && value !== null && value !== "") out[field] = value;
    }
    return out;
  });
  const ids = new Set(local.map((r) => r.id));
  // This PC's races by kind and number: a server race is held only against its possible twins.
  const byKind = new Map();
  for (const l of local) {
    const key = l.kind + "|" + l.number;
    if (!byKind.has(key)) byKind.set(key, []);
    byKind.get(key).push(l);
  }
  const list = local.concat(remote.filter((r) => !ids.has(r.id) &&
    !(byKind.get(r.kind + "|" + r.number) || []).some((l) => racesTwins(l, r))));
  return list
    .map((rec, order) => ({ rec, order }))
    .sort((a, b) => (b.rec.started_unix || 0) - (a.rec.started_unix || 0) || a.order - b.order)
    .map((x) => x.rec);
}

function racesListShown() {
  return $("page-races").classList.contains("active") && !$("races-list-view").hidden;
}

async function loadRaces() {
  const mine = ++racesDrawNo;
  const remote = await remoteRaces();
  let saved;
  try {
    saved = await invoke("list_sessions");
  } catch (err) {
    reportError(racesErr(err));
    return;
  }
  const list = racesMerge((Array.isArray(saved) ? saved : []).filter((r) => r && typeof r === "object"), remote);
  let syncOn = false;
  try {
    syncOn = (await invoke("feature", { name: "s8.sync_status" })) === true;
  } catch (err) {
    syncOn = false;
  }
  if (mine !== racesDrawNo) return;
  const box = $("races-list");
  if (list.length === 0) {
    box.replaceChildren(el("div", { class: "empty" }, t("races.empty")));
    return;
  }
  box.replaceChildren(...list.map((rec) => raceRow(rec, syncOn)));
}

function raceRow(rec, syncOn) {
  const restarts = rec.restarts > 0 ? " · ↻" + rec.restarts : "";
  return el("button", { class: "race-row", type: "button", "data-id": String(rec.id), onclick: () => openRace(rec) },
    el("div", { class: "cell-when" }, el("div", { class: "when" }, when(rec.started_unix)),
      el("div", { class: "muted small game" }, gameName(rec.sim)), syncOn ? syncLine(rec) : null),
    el("div", { class: "what" }, el("span", { class: "badge" }, kindName(rec.kind)), " ",
      el("b", { class: "track" }, rec.track === null || rec.track === undefined ? "" : rec.track),
      el("div", { class: "muted small car" }, rec.model || rec.vehicle || "")),
    el("div", { class: "cell-result" }, el("div", { class: "result" }, resultText(rec)),
      el("div", { class: "muted small" }, t("races.in_class", { class: rec.class }))),
    el("div", { class: "muted best-lap" }, rec.best_lap_s > 0 ? lapTime(rec.best_lap_s) : "—"),
    el("div", { class: "cell-status" }, el("span", { class: "status " + String(rec.status) }, statusName(rec.status) + restarts),
      raceChip(rec)));
}

function syncLine(rec) {
  const err = racesSyncError(rec.id);
  let state = "";
  let text;
  if (rec.remote || racesServerOf(rec.id)) {
    state = "ok";
    text = t("sync.saved");
  } else if (err !== null) {
    state = "bad";
    text = t("sync.failed");
  } else if (rec.status === "in_progress") {
    return null;
  } else if (!app || app.signed_in !== true) {
    text = t("sync.local");
  } else if (pipe.read) {
    state = "busy";
    text = t("sync.waiting");
  } else {
    return null;
  }
  const line = el("div", { class: "sync" + (state ? " " + state : "") }, text);
  return state === "bad" ? tip(line, err) : line;
}

// The start of a recording: the number in front of its name's first "-".
function racesRecordingStart(name) {
  const m = /^(\d+)-/.exec(String(name === null || name === undefined ? "" : name));
  return m ? Number(m[1]) : null;
}

function recordingOf(rec) {
  let found = null;
  let foundStart = -Infinity;
  for (const u of Array.isArray(pipe.local.uploads) ? pipe.local.uploads : []) {
    const start = u ? racesRecordingStart(u.name) : null;
    if (start === null || start > (rec.started_unix || 0) + 60) continue;
    if (start > foundStart) {
      found = u;
      foundStart = start;
    }
  }
  return found;
}

function uploadStep(u, named) {
  const mb = (n) => racesNum(Math.round((Number(n) || 0) / 1e6));
  let state = "";
  let text;
  let why = "";
  if (u.state === "failed") {
    state = "bad";
    text = t("pipe.up_failed");
    why = u.error ? String(u.error) : "";
  } else if (u.state === "uploading") {
    state = "busy";
    const total = Number(u.total) || 0;
    text = t("pipe.up_progress", { pct: total > 0 ? racesNum(Math.floor((100 * (Number(u.sent) || 0)) / total)) : racesNum(0) });
    why = t("pipe.up_mb", { sent: mb(u.sent), total: mb(u.total) });
  } else if (u.state === "recording") {
    text = t("pipe.up_recording");
  } else if (u.state === "off") {
    text = t("pipe.up_off");
    why = t("pipe.up_off_why");
  } else {
    state = "ok";
    text = t("pipe.up_sent");
    why = t("pipe.up_size", { mb: mb(u.total) });
  }
  const parts = [named ? String(u.device || "") : "", why];
  const quiet = Math.floor((Date.now() / 1000 - Number(u.updated_at)) / 60);
  if (!["sent", "failed", "off"].includes(u.state) && quiet >= 3) parts.push(t("pipe.up_quiet", { min: racesNum(quiet) }));
  return { state, text, why: parts.filter((p) => p !== "").join(" · ") };
}

function racesScores(review) {
  const score = (v) => (v === null || v === undefined || v === "" ? "—" : typeof v === "number" ? racesNum(v) : String(v));
  return t("pipe.scores", { acc: score(review.accuracy), voice: score(review.voice) });
}

function raceStatus(rec) {
  const srv = racesServerOf(rec.id);
  const err = racesSyncError(rec.id);
  let page;
  if (err !== null) page = { state: "bad", text: t("pipe.page_failed"), why: err };
  else if (srv) page = { state: "ok", text: t(srv.charts === true ? "pipe.page_saved" : "pipe.page_saved_nocharts") };
  else if (rec.status === "in_progress") page = { state: "", text: t("pipe.page_live") };
  else page = { state: "busy", text: t("pipe.page_sending") };

  const device = String(pipe.local.device || "");
  const all = [];
  const own = recordingOf(rec);
  if (own) all.push(Object.assign({}, own, { device, updated_at: Date.now() / 1000 }));
  for (const u of srv && Array.isArray(srv.uploads) ? srv.uploads : []) {
    if (u && typeof u === "object" && u.device !== device) all.push(u);
  }
  const uploads = all.map((u) => uploadStep(u, all.length > 1 || u.device !== device));
  let upload = ["bad", "busy", "ok"].map((s) => uploads.find((u) => u.state === s)).find(Boolean) || uploads[0];
  if (!upload) {
    upload = srv && srv.recording && typeof srv.recording === "object"
      ? { state: "ok", text: t("pipe.up_sent"), why: t("pipe.up_size", { mb: racesNum(Number(srv.recording.mb) || 0, 0) }) }
      : { state: "", text: t("pipe.up_none") };
  }

  const reviews = srv && Array.isArray(srv.reviews) ? srv.reviews : [];
  const last = reviews.length ? reviews[reviews.length - 1] || {} : null;
  let review;
  if (!last) review = { state: "", text: t((Number(rec.driving_s) || 0) < SHORT_SESSION_S ? "pipe.rev_short" : "pipe.rev_none") };
  else if (last.state === "reviewed") review = { state: "ok", text: t("pipe.rev_done"), scores: last };
  else if (last.state === "failed") review = { state: "bad", text: t("pipe.rev_failed"), why: isAdmin() ? String(last.error || "") : "" };
  else if (last.state === "waiting") {
    review = { state: "busy", text: t("pipe.rev_waiting", { min: racesNum(Math.max(1, Math.ceil((Number(last.in_s) || 0) / 60))) }) };
  } else if (last.state === "queued") review = { state: "busy", text: t("pipe.rev_queued") };
  else review = { state: "", text: t("pipe.rev_short") };
  return { page, upload, uploads, review };
}

// One chip for the row: a driver sees only what he can act on.
function raceChip(rec) {
  const s = raceStatus(rec);
  let step;
  if (!isAdmin()) {
    step = [s.page, s.upload].find((x) => x.state === "bad");
  } else {
    step = [s.page, s.upload, s.review].find((x) => x.state === "bad") ||
      (s.upload.state === "busy" ? s.upload : null) ||
      (s.review.scores ? { state: "ok", text: racesScores(s.review.scores), why: s.review.why } : null) ||
      [s.review, s.upload, s.page].find((x) => x.state === "busy") || s.review;
  }
  if (!step) return null;
  const chip = el("span", { class: "pipe" + (step.state ? " " + step.state : "") }, step.text);
  return step.why ? tip(chip, step.why) : chip;
}

function racesStep(label, step, extra) {
  return el("div", { class: "pipe-step" + (step.state ? " " + step.state : "") }, el("span", { class: "pipe-dot" }),
    el("b", {}, label), el("div", {}, el("div", {}, step.text), step.why ? el("div", { class: "why" }, step.why) : null),
    extra || el("span"));
}

// The step view: where an administrator sees the race's page, recording and review.
function renderPipeline() {
  const box = $("rd-pipeline");
  box.replaceChildren();
  if (!openRec || !isAdmin()) return;
  const rec = openRec;
  const s = raceStatus(rec);
  const card = el("div", { class: "card pipeline" }, racesStep(t("pipe.step_page"), s.page));
  for (const u of s.uploads.length ? s.uploads : [s.upload]) card.append(racesStep(t("pipe.step_upload"), u));
  card.append(racesStep(t("pipe.step_review"), s.review));
  if (s.review.scores) {
    const r = s.review.scores;
    const open = el("button", { class: "btn btn-small", type: "button", onclick: () => {
      pendingReview = { driver: r.driver, race: r.race, track: rec.track, email: "" };
      showPage("reviews");
    } }, t("pipe.open_review"));
    card.append(racesStep(t("pipe.step_evals"), { state: "ok", text: racesScores(r) }, open));
  }
  box.append(card);
}

async function refreshPipeline() {
  try {
    const got = await invoke("local_pipeline");
    if (got && typeof got === "object") {
      pipe.local = { device: got.device || "", uploads: Array.isArray(got.uploads) ? got.uploads : [],
        sync_errors: got.sync_errors && typeof got.sync_errors === "object" ? got.sync_errors : {} };
    }
  } catch (err) {
    // The last one stays.
  }
  if (accountInfo) {
    try {
      const got = await invoke("server_pipeline");
      pipe.server = got && typeof got === "object" && !Array.isArray(got) ? got : {};
      pipe.read = true;
    } catch (err) {
      // Offline: both stay as they were.
    }
  }
  announce();
  if ($("page-races").classList.contains("active")) {
    if (!$("races-list-view").hidden) loadRaces();
    else renderPipeline();
  }
}

function racesShowList() {
  openRec = null;
  racesOpenNo++;
  $("delete-dialog").close();
  $("race-detail-view").hidden = true;
  $("page-races").classList.remove("rd-open");
  $("races-list-view").hidden = false;
}

// Entering the page always shows the list, drawn afresh.
function racesEnter() {
  racesShowList();
  loadRaces();
}

function racesShowDetail() {
  $("races-list-view").hidden = true;
  $("race-detail-view").hidden = false;
  $("page-races").classList.add("rd-open");
}

async function openRace(rec) {
  const mine = ++racesOpenNo;
  if (!rec.remote) {
    let samples = [];
    try {
      samples = await invoke("session_samples", { id: rec.id });
    } catch (err) {
      samples = [];
    }
    if (mine === racesOpenNo) showRace(rec, samples);
    return;
  }
  openRec = null;
  racesShowDetail();
  $("rd-title").textContent = "";
  $("rd-sub").textContent = "";
  $("rd-pipeline").replaceChildren();
  $("race-delete").hidden = true;
  $("rd-body").replaceChildren(el("div", { class: "card loading" }, el("div", { class: "spinner" }), el("span", {}, t("races.loading"))));
  let got;
  try {
    got = await invoke("server_session", { id: rec.id });
  } catch (err) {
    if (mine === racesOpenNo) $("rd-body").replaceChildren(el("div", { class: "empty" }, t("races.load_failed", { e: racesErr(err) })));
    return;
  }
  if (mine !== racesOpenNo) return;
  const record = got && got.record && typeof got.record === "object" ? Object.assign({}, got.record) : { id: rec.id };
  if (typeof record.started_unix !== "number") record.started_unix = racesMarked(record).started_unix;
  showRace(record, got ? got.samples : []);
}

function showRace(rec, samples) {
  openRec = rec;
  renderPipeline();
  const del = $("race-delete");
  del.hidden = true;
  if (rec.status !== "in_progress") {
    invoke("feature", { name: "s8.race_delete" }).then((on) => {
      if (openRec === rec && on === true) del.hidden = false;
    }, () => {});
  }
  racesShowDetail();
  $("rd-title").textContent = kindName(rec.kind) + " · " + (rec.track === null || rec.track === undefined ? "" : rec.track);
  $("rd-sub").textContent = gameName(rec.sim) + " · " + when(rec.started_unix) + " · " + (rec.model || rec.vehicle || "") +
    " (" + (rec.class === null || rec.class === undefined ? "" : rec.class) + ")" +
    (rec.restarts > 0 ? tn("races.restarts", rec.restarts) : "");
  const attempts = Array.isArray(rec.attempts) ? rec.attempts : [];
  renderSession(rec, samples, Math.max(0, attempts.length - 1));
}

function racesTimed(laps) {
  return laps.filter((l) => l && l.time_s > 0);
}

function renderSession(rec, samples, ai) {
  const attempts = Array.isArray(rec.attempts) ? rec.attempts : [];
  const a = attempts[ai] || {};
  const laps = Array.isArray(a.laps) ? a.laps.filter((l) => l && typeof l === "object") : [];
  const timed = racesTimed(laps);
  const best = timed.length ? Math.min(...timed.map((l) => l.time_s)) : null;
  const drive = { laps, samples: Array.isArray(samples) && Array.isArray(samples[ai]) ? samples[ai] : [],
    events: Array.isArray(a.events) ? a.events.filter((e) => e && typeof e === "object") : [] };
  const parts = [el("div", { class: "tiles" },
    tile(t(rec.kind === "race" ? "race.grid_finish" : "race.position"), resultText(rec, attempts[ai])),
    tile(t("race.best_lap"), best === null ? "—" : lapTime(best)),
    tile(t("race.timed_laps"), racesNum(timed.length)),
    tile(t("race.time_in_car"), minutes(Number(rec.driving_s) || 0)))];
  if (attempts.length > 1) {
    parts.push(el("h2", { class: "section-title" }, t("race.attempts")));
    parts.push(el("div", { class: "attempts" }, ...attempts.map((x, i) => el("button", {
      class: "btn btn-small attempt", type: "button", "aria-pressed": String(i === ai),
      onclick: () => renderSession(rec, samples, i),
    }, String(i + 1) + " · " + statusName(x && x.outcome) +
      (racesTimed(x && Array.isArray(x.laps) ? x.laps : []).length ? "" : t("race.no_laps"))))));
  }
  parts.push(el("h2", { class: "section-title" }, t("race.laps")));
  if (timed.length) {
    const head = ["race.col.lap", "race.col.time", "race.col.gap", "race.col.position", "race.col.fuel"];
    const rows = timed.map((l) => el("tr", l.time_s === best ? { class: "lap-best" } : {},
      el("td", { class: "mono" }, String(l.lap)),
      el("td", { class: "mono" }, lapTime(l.time_s)),
      el("td", { class: "mono" }, l.time_s === best ? t("race.best") : "+" + (l.time_s - best).toFixed(3)),
      el("td", {}, t("race.p_in_class", { n: l.class_place })),
      el("td", { class: "mono" }, l.fuel_used_l > 0 ? racesNum(l.fuel_used_l, 1) + " L" : "—")));
    parts.push(el("div", { class: "card table-card laps" }, el("table", {},
      el("thead", {}, el("tr", {}, ...head.map((k) => el("th", {}, t(k))))), el("tbody", {}, ...rows))));
  } else {
    parts.push(el("div", { class: "empty" }, t("race.no_timed_laps")));
  }
  const driving = el("div", { class: "driving" });
  const said = el("div", { class: "said" });
  parts.push(el("h2", { class: "section-title" }, t("race.driving")), driving, el("h2", { class: "section-title" }, t("race.said")), said);
  $("rd-body").replaceChildren(...parts);
  renderDriving(driving, drive);
  renderRadio(said, drive);
}

$("race-back").addEventListener("click", () => {
  racesShowList();
  loadRaces();
});
$("race-delete").addEventListener("click", () => {
  $("dd-error").textContent = "";
  $("delete-dialog").showModal();
});
$("dd-cancel").addEventListener("click", () => $("delete-dialog").close());
$("dd-delete").addEventListener("click", async () => {
  const button = $("dd-delete");
  const rec = openRec;
  if (!rec) return;
  button.disabled = true;
  try {
    await invoke("delete_race", { id: rec.id });
    $("delete-dialog").close();
    notice(t("delete.done"));
    // A new cache: an ask already out cannot bring the race back.
    serverRaces = { at: 0, list: serverRaces.list.filter((r) => r.id !== rec.id) };
    racesShowList();
    loadRaces();
  } catch (err) {
    const text = racesErr(err);
    $("dd-error").textContent = text === "sign_in" ? t("delete.sign_in") : t("delete.failed", { e: text });
  }
  button.disabled = false;
});

// A new interface language redraws the list in it.
renderers.push(() => {
  if (racesLang !== null && racesLang !== uiLang && racesListShown()) loadRaces();
  racesLang = uiLang;
});

setTimeout(async function racesPipelineLoop() {
  try {
    await refreshPipeline();
  } catch (err) {
    reportError(racesErr(err));
  }
  setTimeout(racesPipelineLoop, 20000);
}, 3000);
setInterval(() => {
  if (racesListShown()) loadRaces();
}, 15000);
// ---- end: Races page ----

// ---- Race detail ----
// One attempt's driving: the lap picker, the track map coloured by speed and
// four charts under one cursor; the engineer's lines leading to their laps;
// and two small builders the administrators' pages use.

// More than this between two rows: the game stopped sending, the line breaks.
const GAP_S = 1;
// Sample times are stored as single floats: a step of exactly GAP_S may read a hair over it.
const DRIVE_GAP_SLACK = 1e-4;
const COLORS = { speed: "#f7f5f0", thr: "#34d17a", brk: "#ff5d5d", gear: "#7aa7ff" };
// The columns of a sample row.
const S = { t: 0, lap: 1, tl: 2, speed: 3, thr: 4, brk: 5, steer: 6, gear: 7, rpm: 8, x: 9, z: 10 };
const SVG_NS = "http://www.w3.org/2000/svg";

var driveSelect = null;

function svgEl(tag, attrs) {
  const node = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attrs || {})) node.setAttribute(name, String(value));
  return node;
}

// Whole milliseconds first, so that 59.9996 s reads 1:00.000 and never 0:60.000.
function lapTime(s) {
  const ms = Math.round(Number(s) * 1000);
  const m = Math.floor(ms / 60000);
  return m + ":" + ((ms - m * 60000) / 1000).toFixed(3).padStart(6, "0");
}

function driveJoined(rows, i) {
  return i > 0 && rows[i][S.t] - rows[i - 1][S.t] <= GAP_S + DRIVE_GAP_SLACK;
}

function driveRowsIn(drive, lap) {
  return Number.isInteger(lap.first_sample) && Number.isInteger(lap.last_sample) && lap.first_sample >= 0 &&
    lap.last_sample < drive.samples.length && lap.first_sample <= lap.last_sample;
}

function driveOffered(drive) {
  const offered = [];
  drive.laps.forEach((lap, index) => {
    if (lap.last_sample - lap.first_sample > 50 && driveRowsIn(drive, lap)) offered.push({ lap, index });
  });
  return offered;
}

function renderDriving(box, drive) {
  box.replaceChildren();
  const offered = driveOffered(drive);
  if (offered.length === 0) {
    driveSelect = null;
    box.append(el("div", { class: "empty" }, t("drive.no_laps")));
    return;
  }
  const timed = offered.filter((o) => o.lap.time_s > 0);
  const fastest = timed.length ? timed.reduce((a, b) => (b.lap.time_s < a.lap.time_s ? b : a)) : offered[0];
  const select = el("select", { "aria-label": t("drive.lap") });
  for (const o of offered) {
    const option = el("option", { value: String(o.index) }, t("drive.lap_n", { n: o.lap.lap }) +
      (o.lap.time_s > 0 ? " · " + lapTime(o.lap.time_s) : "") + (timed.length && o === fastest ? t("drive.fastest") : ""));
    option.selected = o === fastest;
    select.append(option);
  }
  const view = el("div", { class: "lap-view" });
  select.addEventListener("change", () => renderLap(view, drive, Number(select.value)));
  box.append(el("div", { class: "card drive" }, el("div", { class: "drive-head" }, select), view));
  driveSelect = select;
  renderLap(view, drive, fastest.index);
}

function renderLap(view, drive, lapIndex) {
  const lap = drive.laps[lapIndex];
  const rows = drive.samples.slice(lap.first_sample, lap.last_sample + 1);
  let top = 0;
  let topGear = 0;
  for (const r of rows) {
    if (r[S.speed] > top) top = r[S.speed];
    if (r[S.gear] > topGear) topGear = r[S.gear];
  }
  const map = trackMap(rows);
  const hundred = (v) => v * 100;
  const charts = [
    lineChart(rows, S.speed, t("drive.speed") + " km/h", COLORS.speed, 0, Math.max(100, top), 90),
    lineChart(rows, S.thr, t("drive.throttle") + " %", COLORS.thr, 0, 1, 56, hundred),
    lineChart(rows, S.brk, t("drive.brake") + " %", COLORS.brk, 0, 1, 56, hundred),
    lineChart(rows, S.gear, t("drive.gear"), COLORS.gear, 0, Math.max(6, topGear), 56),
  ];
  const items = ["drive.time", "drive.speed", "drive.throttle", "drive.brake", "drive.gear", "drive.rpm", "drive.steering"];
  const values = items.map(() => el("b"));
  const readout = el("div", { class: "readout" }, ...items.map((key, i) => el("span", {}, t(key) + " ", values[i])));
  const show = (i) => {
    const r = rows[i];
    const fill = [racesNum(r[S.tl], 1) + " s", racesNum(Math.round(r[S.speed])) + " km/h",
      racesNum(Math.round(r[S.thr] * 100)) + "%", racesNum(Math.round(r[S.brk] * 100)) + "%", String(r[S.gear]),
      racesNum(Math.round(r[S.rpm])), racesNum(Math.round(r[S.steer] * 100)) + "%"];
    fill.forEach((text, k) => { values[k].textContent = text; });
  };
  const move = (i) => {
    map.cursor(i);
    for (const chart of charts) chart.cursor(i);
    show(i);
  };
  for (const chart of charts) chart.onHover(move);
  view.replaceChildren(el("div", { class: "drive-grid" }, map.el, el("div", { class: "drive-side" }, readout,
    el("div", { class: "lines" }, ...charts.map((c) => c.el)))), el("div", { class: "legend-note" }, t("drive.legend")));
  if (rows.length) move(0);
}

function trackMap(rows) {
  let minX = Infinity;
  let maxX = -Infinity;
  let minZ = Infinity;
  let maxZ = -Infinity;
  let top = 0;
  for (const r of rows) {
    minX = Math.min(minX, r[S.x]);
    maxX = Math.max(maxX, r[S.x]);
    minZ = Math.min(minZ, r[S.z]);
    maxZ = Math.max(maxZ, r[S.z]);
    top = Math.max(top, r[S.speed]);
  }
  if (!rows.length) minX = maxX = minZ = maxZ = 0;
  const pad = 10;
  const scale = (240 - 2 * pad) / Math.max(maxX - minX, maxZ - minZ, 1);
  const w = (maxX - minX) * scale + 2 * pad;
  const h = (maxZ - minZ) * scale + 2 * pad;
  const svg = svgEl("svg", { class: "trackmap", viewBox: `0 0 ${w} ${h}`, width: w, height: h, role: "img",
    "aria-label": t("drive.map") });
  const px = (r) => pad + (r[S.x] - minX) * scale;
  const pz = (r) => pad + (r[S.z] - minZ) * scale;
  const v = Math.max(1, top);
  // The pieces share their width and caps; each has its own colour.
  const trace = svgEl("g", { "stroke-width": 3, "stroke-linecap": "round" });
  for (let i = 1; i < rows.length; i++) {
    if (!driveJoined(rows, i)) continue;
    trace.append(svgEl("line", { x1: px(rows[i - 1]).toFixed(1), y1: pz(rows[i - 1]).toFixed(1), x2: px(rows[i]).toFixed(1),
      y2: pz(rows[i]).toFixed(1), stroke: `hsl(24, 100%, ${(28 + (40 * rows[i][S.speed]) / v).toFixed(1)}%)` }));
  }
  svg.append(trace);
  const dot = svgEl("circle", { class: "cursor-dot", r: 5, cx: pad, cy: pad });
  svg.append(dot);
  return {
    el: svg,
    cursor(i) {
      if (!rows[i]) return;
      dot.setAttribute("cx", px(rows[i]));
      dot.setAttribute("cy", pz(rows[i]));
    },
  };
}

function lineChart(rows, column, title, colour, min, max, H, label = (v) => v) {
  const W = 560;
  const left = 34;
  const t0 = rows.length ? rows[0][S.t] : 0;
  const span = Math.max(0.001, rows.length ? rows[rows.length - 1][S.t] - t0 : 0);
  const range = max - min === 0 ? 1 : max - min;
  const xOf = (i) => left + ((W - left) * (rows[i][S.t] - t0)) / span;
  const yOf = (v) => 4 + (H - 8) * (1 - (v - min) / range);
  const svg = svgEl("svg", { class: "chart", viewBox: `0 0 ${W} ${H}`, preserveAspectRatio: "none", height: H,
    role: "img", "aria-label": title });
  const grid = svgEl("g", { class: "grid" });
  for (const v of [min, max]) {
    grid.append(svgEl("line", { x1: left, x2: W, y1: yOf(v), y2: yOf(v) }));
    const text = svgEl("text", { x: 28, y: yOf(v) + 3, "text-anchor": "end" });
    text.textContent = String(Math.round(label(v)));
    grid.append(text);
  }
  let d = "";
  for (let i = 0; i < rows.length; i++) {
    d += (driveJoined(rows, i) ? "L" : "M") + xOf(i).toFixed(1) + " " + yOf(rows[i][column]).toFixed(1);
  }
  const series = svgEl("path", { class: "series", d, fill: "none", stroke: colour, "stroke-width": 2,
    "vector-effect": "non-scaling-stroke", "stroke-linejoin": "round" });
  const cursor = svgEl("line", { class: "cursor", x1: left, x2: left, y1: 0, y2: H });
  svg.append(grid, series, cursor);
  let handler = null;
  svg.addEventListener("mousemove", (event) => {
    if (!handler || !rows.length) return;
    const box = svg.getBoundingClientRect();
    const fx = ((event.clientX - box.left) / box.width) * W;
    const at = t0 + ((fx - left) / (W - left)) * span;
    let nearest = 0;
    let distance = Infinity;
    for (let i = 0; i < rows.length; i++) {
      const gap = Math.abs(rows[i][S.t] - at);
      if (gap < distance) {
        distance = gap;
        nearest = i;
      }
    }
    handler(nearest);
  });
  return {
    el: el("div", { class: "line-chart" }, el("div", { class: "title" }, title), svg),
    onHover(fn) {
      handler = fn;
    },
    cursor(i) {
      if (!rows[i]) return;
      const x = xOf(i);
      cursor.setAttribute("x1", x);
      cursor.setAttribute("x2", x);
    },
  };
}

function drivePriorityName(priority) {
  const key = "prio." + priority;
  return Object.prototype.hasOwnProperty.call(STRINGS.en, key) ? t(key) : String(priority === undefined ? "" : priority);
}

function renderRadio(box, drive) {
  box.replaceChildren();
  if (drive.events.length === 0) {
    box.append(el("div", { class: "empty" }, t("said.none")));
    return;
  }
  let chosen = "all";
  const list = el("div", { class: "said-list" });
  const draw = () => {
    const card = el("div", { class: "card table-card radio" });
    for (const event of drive.events) {
      if (chosen !== "all" && event.priority !== chosen) continue;
      const jump = () => jumpTo(drive, event.t_s);
      const row = el("div", { class: "radio-row", role: "button", tabindex: "0", onclick: jump, onkeydown: (key) => {
        if (key.key !== "Enter" && key.key !== " ") return;
        key.preventDefault();
        jump();
      } },
        el("span", { class: "mono muted" }, clock(event.t_s)),
        el("span", { class: "tag " + String(event.priority) }, drivePriorityName(event.priority)),
        el("span", { class: "say" }, "“" + (event.say === undefined || event.say === null ? "" : event.say) + "”"));
      card.append(tip(row, t("said.jump")));
    }
    list.replaceChildren(card);
  };
  const buttons = ["all", "urgent", "engineer", "info"].map((f) => el("button", {
    class: "btn btn-small", type: "button", "data-filter": f, "aria-pressed": String(f === chosen),
    onclick: () => {
      chosen = f;
      for (const b of buttons) b.setAttribute("aria-pressed", String(b.dataset.filter === f));
      draw();
    },
  }, t("prio." + f)));
  box.append(el("div", { class: "filters" }, ...buttons), list);
  draw();
}

// Shows the lap that holds the moment t, when the picker offers it.
function jumpTo(drive, at) {
  const index = drive.laps.findIndex((lap) => driveRowsIn(drive, lap) && drive.samples[lap.first_sample][S.t] <= at &&
    at <= drive.samples[lap.last_sample][S.t]);
  if (index < 0 || !driveSelect) return;
  if (![...driveSelect.options].some((o) => o.value === String(index))) return;
  driveSelect.value = String(index);
  driveSelect.dispatchEvent(new Event("change"));
  driveSelect.scrollIntoView({ behavior: "smooth", block: "center" });
}

function tableCard(headers, rows) {
  if (!rows.length) return el("div", { class: "empty" }, "Nothing recorded.");
  return el("div", { class: "card table-card" }, el("div", { class: "scroll" }, el("table", {},
    el("thead", {}, el("tr", {}, ...headers.map((h) => el("th", {}, h)))),
    el("tbody", {}, ...rows.map((row) => el("tr", {}, ...row.map((cell, i) => el("td", i === 0 ? { class: "mono" } : {}, cell))))))));
}

// Live-data updates per second, one bar per minute of a recording.
function rateChart(rate) {
  const body = document.getElementById("d-body");
  const W = Math.max(400, ((body && body.clientWidth) || 800) - 34);
  const H = 160;
  const left = 32;
  const below = 18;
  const above = 6;
  const n = rate.length;
  const value = (m) => (Number(m.frames) || 0) / 60;
  const max = Math.max(100, ...rate.map(value));
  const yOf = (v) => above + (H - above - below) * (1 - v / max);
  const svg = svgEl("svg", { viewBox: `0 0 ${W} ${H}`, width: "100%", height: H, role: "img",
    "aria-label": "Live data updates per second, per minute" });
  const grid = svgEl("g", { class: "grid" });
  for (const v of [0, 50, 100]) {
    if (v > max) continue;
    grid.append(svgEl("line", { x1: left, x2: W, y1: yOf(v), y2: yOf(v) }));
    const text = svgEl("text", { x: 26, y: yOf(v) + 3, "text-anchor": "end" });
    text.textContent = String(v);
    grid.append(text);
  }
  svg.append(grid);
  const slot = n ? (W - left) / n : 0;
  const bw = Math.max(1, slot - 2);
  const tooltip = $("tooltip");
  rate.forEach((m, i) => {
    const x = left + i * slot + 1;
    const top = yOf(value(m));
    const base = yOf(0);
    const r = Math.min(4, bw / 2, base - top);
    const d = r > 0
      ? `M${x} ${base}V${top + r}Q${x} ${top} ${x + r} ${top}H${x + bw - r}Q${x + bw} ${top} ${x + bw} ${top + r}V${base}Z`
      : `M${x} ${base}V${top}H${x + bw}V${base}Z`;
    const hit = svgEl("rect", { x: left + i * slot, y: above, width: slot, height: H - above - below, fill: "transparent" });
    const col = svgEl("g", { class: "col" }, );
    col.append(hit, svgEl("path", { class: "bar", d }));
    col.addEventListener("mousemove", (event) => {
      tooltip.textContent = "Minute " + (m.minute + 1) + " · " + Math.round(value(m)) + " updates/s · longest gap " +
        m.max_gap_ms + " ms";
      tooltip.style.left = event.clientX + 12 + "px";
      tooltip.style.top = event.clientY - 34 + "px";
      tooltip.hidden = false;
    });
    col.addEventListener("mouseleave", () => {
      tooltip.hidden = true;
    });
    svg.append(col);
  });
  const axis = svgEl("g", { class: "axis" });
  const step = Math.max(1, Math.ceil(n / 10));
  for (let i = 0; i < n; i += step) {
    const text = svgEl("text", { x: left + i * slot + slot / 2, y: 156, "text-anchor": "middle" });
    text.textContent = rate[i].minute + "m";
    axis.append(text);
  }
  svg.append(axis);
  const table = tableCard(["Minute", "Updates/s", "Longest gap"],
    rate.map((m) => [String(m.minute + 1), String(Math.round(value(m))), m.max_gap_ms + " ms"]));
  return el("div", { class: "card chart" }, svg, el("details", {}, el("summary", {}, "Show as table"), table));
}
// ---- end: Race detail ----

// ---- Raw data and Reviews pages ----
// The administrators' two pages, English only: every driver's reviewed races
// with their radio logs, and this PC's raw recordings with their analysis and
// the import into the Races page. The import toast follows every page.

var openReviewRow = null;
var pendingReview = null;
var reviewLog = null;
var review = null;
var currentHasGameData = true;
var importShown = null;
// Later loads and opens win over earlier ones still waiting.
var reviewsLoading = 0;
var reviewOpening = 0;
var recListLoading = 0;
var recDetailOpening = 0;

function rvError(err) {
  return String(err && err.message ? err.message : err);
}

// The session time inside a race id: driver, "-", unix time, "-", number;
// the driver part may hold hyphens itself.
function raceTime(id) {
  const m = /-(\d{9,})-\d+$/.exec(String(id ?? ""));
  return m ? Number(m[1]) : 0;
}

function rvScore(n) {
  return typeof n === "number" && Number.isFinite(n) ? String(Math.round(n)) : "—";
}

function rvTime(s) {
  const whole = Math.max(0, Math.floor(Number(s) || 0));
  return Math.floor(whole / 60) + ":" + String(whole % 60).padStart(2, "0");
}

function rvLap(s) {
  if (typeof s !== "number" || !Number.isFinite(s)) return "—";
  const m = Math.floor(s / 60);
  return m + ":" + (s - 60 * m).toFixed(3).padStart(6, "0");
}

function rvPlace(n) {
  return n === null || n === undefined ? "?" : "P" + n;
}

function rvWho(item) {
  return String(item.email || item.driver || "");
}

function tile(label, value) {
  return el("div", { class: "tile" }, el("div", { class: "label" }, label), el("div", { class: "big" }, value));
}

function reviewRow(item) {
  const track = item.track ? " · " + item.track : "";
  const row = el("button", { class: "rec-row review-row", "aria-expanded": "false", "data-race": String(item.race ?? "") },
    el("span", {}, when(raceTime(item.race))), el("span", { class: "review-who" }, rvWho(item) + track),
    el("span", {}, "Accuracy " + rvScore(item.accuracy)), el("span", {}, "Voice " + rvScore(item.voice)),
    el("span", {}, (item.lines ?? 0) + " lines"), el("span", { class: "chev" }, "›"));
  row.addEventListener("click", () => toggleReview(row, item));
  return row;
}

async function loadReviews() {
  foldReview();
  const token = ++reviewsLoading;
  const list = $("review-list");
  let items;
  try {
    items = await invoke("race_reviews", { driver: null, race: null });
  } catch (err) {
    if (token !== reviewsLoading) return;
    list.replaceChildren(el("div", { class: "empty" }, "Reviews unavailable: " + rvError(err)));
    return;
  }
  if (token !== reviewsLoading) return;
  items = Array.isArray(items) ? items : [];
  if (items.length === 0) {
    list.replaceChildren(el("div", { class: "empty" }, "No reviewed races yet: a race is judged a few minutes after it ends."));
  } else {
    list.replaceChildren(...items.map(reviewRow));
  }
  const pending = pendingReview;
  pendingReview = null;
  if (!pending) return;
  const row = [...list.querySelectorAll(".review-row")].find((r) => r.dataset.race === pending.race);
  if (row) {
    toggleReview(row, items.find((i) => i.race === pending.race) || pending);
    row.scrollIntoView({ block: "nearest" });
  } else {
    openReview(pending);
  }
}

function foldReview() {
  const card = $("review-detail");
  card.hidden = true;
  $("review-list").after(card);
  if (openReviewRow) {
    openReviewRow.classList.remove("open");
    openReviewRow.setAttribute("aria-expanded", "false");
  }
  openReviewRow = null;
  reviewOpening++;
}

function toggleReview(row, item) {
  if (openReviewRow === row) {
    foldReview();
    return;
  }
  foldReview();
  row.after($("review-detail"));
  row.classList.add("open");
  row.setAttribute("aria-expanded", "true");
  openReviewRow = row;
  openReview(item);
}

async function openReview(item) {
  const token = ++reviewOpening;
  const track = item.track ? String(item.track) : "";
  $("review-title").textContent = rvWho(item) + " · " + track + " · " + when(raceTime(item.race));
  $("review-text").textContent = "Loading…";
  $("review-summary").replaceChildren();
  $("review-detail").hidden = false;
  try {
    const got = await invoke("race_reviews", { driver: item.driver, race: item.race });
    if (token !== reviewOpening) return;
    const acc = (got && got.accuracy) || {};
    const voice = (got && got.voice) || {};
    $("review-text").textContent = "ACCURACY " + rvScore(acc.score) + "\n\n" + String(acc.report ?? "") + "\n\n\n" +
      "VOICE " + rvScore(voice.score) + "\n\n" + String(voice.report ?? "");
  } catch (err) {
    if (token !== reviewOpening) return;
    $("review-text").textContent = "Couldn't load the review: " + rvError(err);
  }
  reviewLog = null;
  review = { driver: item.driver, race: item.race };
  $("review-log").replaceChildren(el("div", { class: "muted" }, "Loading…"));
  let events;
  try {
    events = await invoke("race_log", { driver: item.driver, race: item.race });
  } catch (err) {
    if (token !== reviewOpening) return;
    $("review-log").replaceChildren(el("div", { class: "muted" }, "Race log unavailable: " + rvError(err)));
    return;
  }
  if (token !== reviewOpening) return;
  reviewLog = (Array.isArray(events) ? events : []).filter((e) => e && typeof e === "object");
  renderReviewSummary(item);
  renderReviewLog();
}

function rvData(e) {
  return e && e.data && typeof e.data === "object" ? e.data : {};
}

function rvKnown(v) {
  return v !== null && v !== undefined && v !== "";
}

function rvTerms(pairs) {
  return el("dl", { class: "review-terms" }, ...pairs.flatMap(([term, value]) => [el("dt", {}, term),
    el("dd", {}, String(value))]));
}

function renderReviewSummary(item) {
  const events = reviewLog || [];
  const of = (kind) => events.filter((e) => e.kind === kind);
  const startEvent = of("race_started")[0];
  const start = startEvent ? rvData(startEvent) : {};
  const digests = of("digest");
  const you = digests.length ? rvData(digests[digests.length - 1]).you || {} : {};
  const lines = of("radio_line");
  const end = events.reduce((m, e) => Math.max(m, Number(e.t_s) || 0), 0);
  const greenEvent = of("spotter_event").find((e) => rvData(e).kind === "green_flag");
  const green = greenEvent ? Number(greenEvent.t_s) || 0 : null;

  let game = gameName("lmu") + " (older log, assumed)";
  if (rvKnown(start.sim)) game = gameName(start.sim === "f1" ? "f1_25" : start.sim);
  let session = "—";
  if (rvKnown(start.kind) || rvKnown(start.number)) {
    session = String(start.kind ?? "") + (Number(start.number) > 1 ? " #" + start.number : "");
  }
  const car = [start.vehicle, rvKnown(start.class) ? start.class : you.class].filter(rvKnown).join(" · ") || "—";
  let place = "—";
  if (rvKnown(you.class_place)) {
    place = rvPlace(you.start_class_place) + " → " + rvPlace(you.class_place) +
      (rvKnown(you.cars_in_class) ? " of " + you.cars_in_class : "");
  }
  const race = rvTerms([
    ["Game", game],
    ["Track", start.track || item.track || "—"],
    ["Session", session],
    ["Car", car],
    ["Started", when(raceTime(item.race))],
    ["Length", green !== null ? rvTime(end - green) + " from the green" : rvTime(end)],
    ["Laps", rvKnown(you.laps_done) ? you.laps_done : "—"],
    ["Place", place],
    ["Best lap", rvLap(you.best_lap_s)],
    ["Language", start.lang || "—"],
    ["Engineer", start.engineer_version || "—"],
  ]);

  const questions = of("driver_question");
  const asked = questions.length === 0 ? [el("p", { class: "muted" }, "No push-to-talk questions in this race.")]
    : [el("ul", { class: "review-questions" }, ...questions.map((e) => {
      const d = rvData(e);
      const said = (Array.isArray(d.say) ? d.say : []).map((s) => (s && typeof s === "object" ? s.text : s))
        .filter(rvKnown).join(" ");
      const command = rvKnown(d.command) && d.command !== "none" ? " · " + d.command : "";
      return el("li", {}, rvTime(e.t_s) + " “" + (rvKnown(d.question) ? d.question : "?") + "” → " +
        (said || "(no answer said)") + command);
    }))];

  const sources = new Map();
  for (const e of lines) {
    const source = rvKnown(rvData(e).source) ? String(rvData(e).source) : "?";
    sources.set(source, (sources.get(source) || 0) + 1);
  }
  const bySource = [...sources.entries()].sort((a, b) => b[1] - a[1]).map(([s, n]) => ["From " + s, n]);
  const said = rvTerms([
    ["Lines heard", lines.length],
    ...bySource,
    ["Cut by the guardrails", of("guard").filter(rvCut).length],
    ["Brain decisions", of("brain_decision").length],
    ["Brain errors", of("brain_error").length],
    ["\"It said something wrong\"", of("moment_mark").length],
  ]);

  $("review-summary").replaceChildren(el("h3", {}, "The race"), race,
    el("h3", {}, "The driver asked (" + questions.length + ")"), ...asked, el("h3", {}, "The engineer said"), said);
}

// A guard event that kept a line off the air.
function rvCut(e) {
  return !String(rvData(e).outcome ?? "").startsWith("spoken");
}

function rvValues(values) {
  if (!values || typeof values !== "object") return "";
  return Object.entries(values).map(([k, v]) => k + "=" + (v !== null && typeof v === "object" ? JSON.stringify(v) : v))
    .join(", ");
}

function rvMoment(m) {
  if (!m || typeof m !== "object") return "";
  const parts = [];
  if (rvKnown(m.lap)) parts.push("lap " + m.lap);
  if (typeof m.lap_m === "number") parts.push(Math.round(m.lap_m) + " m");
  if (typeof m.kmh === "number") parts.push(Math.round(m.kmh) + " km/h");
  if (rvKnown(m.class_place)) parts.push("P" + m.class_place);
  if (rvKnown(m.next_corner)) parts.push(String(m.next_corner));
  return parts.join(", ");
}

function rvLogRow(e, cls, main, details, extra) {
  return el("div", { class: cls }, el("span", { class: "log-time mono" }, rvTime(e.t_s)),
    el("div", { class: "log-body" }, el("div", { class: "log-main" }, main),
      el("div", { class: "log-detail small muted" }, details.filter(rvKnown).join(" · ")), ...(extra || [])));
}

function renderReviewLog() {
  const box = $("review-log");
  const cuts = $("review-cuts").checked;
  const rows = [];
  for (const e of reviewLog || []) {
    const d = rvData(e);
    if (e.kind === "radio_line") {
      const waited = Number(d.waited_s) > 0.5 ? "waited " + Number(d.waited_s).toFixed(1) + " s" : "";
      rows.push(rvLogRow(e, "log-line", String(d.text ?? ""), [rvKnown(d.why) ? "why: " + d.why : "", d.source, waited,
        rvValues(d.values), rvMoment(d.moment), rvKnown(d.template) ? "template: " + d.template : ""]));
    } else if (e.kind === "guard" && cuts && rvCut(e)) {
      rows.push(rvLogRow(e, "log-line cut", String(d.what ?? ""), [d.outcome, rvValues(d.values), rvMoment(d.moment)]));
    } else if (e.kind === "moment_mark") {
      const before = (Array.isArray(d.lines) ? d.lines : []).map((l) => rvTime(l && l.t_s) + " " + String((l && l.say) ?? ""));
      const extra = [];
      if (rvKnown(d.bundle) && d.bundle !== false) {
        const note = el("span", { class: "small muted bundle-note" });
        const button = el("button", { class: "btn btn-small" }, "Download bundle");
        button.addEventListener("click", () => downloadBundle(e, button, note));
        extra.push(el("div", { class: "bundle-line" }, button, note));
      }
      rows.push(rvLogRow(e, "log-line mark", "It said something wrong", [before.join(" · ")], extra));
    }
  }
  if (rows.length === 0) box.replaceChildren(el("div", { class: "muted" }, "No radio lines in this race's log."));
  else box.replaceChildren(...rows);
}

async function downloadBundle(e, button, note) {
  button.disabled = true;
  const { driver, race } = review;
  try {
    const file = String(await invoke("download_bundle", { driver, race, seq: e.seq }));
    note.textContent = "Saved " + file;
    const cut = Math.max(file.lastIndexOf("/"), file.lastIndexOf("\\"));
    invoke("open_folder", { path: cut >= 0 ? file.slice(0, cut) : file }).catch(() => {});
  } catch (err) {
    note.textContent = "No bundle yet: " + rvError(err);
  }
  button.disabled = false;
}

$("review-close").addEventListener("click", foldReview);
$("review-cuts").addEventListener("change", renderReviewLog);

// The Raw data page.
function root() {
  if (!app) return null;
  return app.library_root || app.recordings_root || null;
}

function renderRecording(a) {
  const live = $("rec-live");
  const lmu = a.lmu || {};
  if (!lmu.recording_dir) {
    ntHide(live, true);
    return;
  }
  const text = "Recording now · " + bytes(Number(lmu.recorded_bytes) || 0) + (lmu.shm_connected
    ? " · " + Math.round(Number(lmu.frames_per_sec) || 0) + " updates/s" : " · waiting for live data");
  if (live.dataset.text !== text) {
    live.dataset.text = text;
    live.replaceChildren(el("span", { class: "dot rec" }), el("span", {}, text));
  }
  ntHide(live, false);
}
renderers.push(renderRecording);

function recVersion(v) {
  return rvKnown(v) ? "v" + String(v).replace(/\.0$/, "") : "";
}

function recRow(entry) {
  const row = el("button", { class: "rec-row" }, el("span", {}, when(entry.started_unix)),
    el("span", {}, minutes(Number(entry.duration_s) || 0)), el("span", { class: "mono" }, bytes(Number(entry.bytes) || 0)),
    el("span", {}, entry.has_game_data ? recVersion(entry.collector_version) : "No game data"),
    el("span", { class: "chev" }, "›"));
  row.addEventListener("click", () => openDetail(entry));
  return row;
}

async function loadList() {
  const folder = root();
  if (!folder) return;
  const token = ++recListLoading;
  $("rec-source").textContent = folder;
  $("rec-reset").hidden = !app.library_root;
  let list;
  try {
    list = await invoke("list_recordings", { root: folder });
  } catch {
    return;
  }
  if (token !== recListLoading) return;
  list = Array.isArray(list) ? list : [];
  const box = $("rec-list");
  if (list.length === 0) {
    box.replaceChildren(el("div", { class: "empty" }, app.library_root ? "No recordings in this folder."
      : "No recordings yet. Load a session in your game and drive: it records by itself."));
  } else {
    box.replaceChildren(...list.map(recRow));
  }
}

async function recLibrary(path) {
  try {
    await invoke("set_library", { path });
  } catch {
    return;
  }
  await refresh();
  loadList();
}

$("rec-choose").addEventListener("click", async () => {
  let path;
  try {
    path = await invoke("pick_folder");
  } catch {
    return;
  }
  if (path) recLibrary(path);
});
$("rec-reset").addEventListener("click", () => recLibrary(null));
$("rec-open").addEventListener("click", () => {
  const folder = root();
  if (folder) invoke("open_folder", { path: folder }).catch(reportError);
});

function recShowDetail(on) {
  $("rec-list-view").hidden = on;
  $("rec-detail-view").hidden = !on;
  $("page-recordings").classList.toggle("rec-detail-on", on);
}

async function openDetail(entry) {
  currentHasGameData = entry.has_game_data !== false;
  recShowDetail(true);
  $("d-title").textContent = when(entry.started_unix);
  $("d-body").replaceChildren();
  $("d-loading").hidden = false;
  const token = ++recDetailOpening;
  let analysis;
  try {
    analysis = await invoke("analyze_recording", { path: entry.path });
  } catch (err) {
    if (token !== recDetailOpening) return;
    $("d-loading").hidden = true;
    $("d-body").replaceChildren(el("div", { class: "card callout" }, rvError(err)));
    return;
  }
  if (token !== recDetailOpening) return;
  $("d-loading").hidden = true;
  renderDetail(analysis, entry);
}

$("rec-back").addEventListener("click", () => {
  recDetailOpening++;
  recShowDetail(false);
  loadList();
});

function recLiveRate(rate) {
  const full = (Array.isArray(rate) ? rate : []).filter((m) => Number(m.frames) > 60);
  if (full.length === 0) return "—";
  const mean = full.reduce((sum, m) => sum + Number(m.frames), 0) / full.length;
  return Math.round(mean / 60) + "/s";
}

function recSection(title, ...body) {
  return el("section", { class: "rec-section" }, el("h2", {}, title), ...body);
}

function importCard(entry) {
  const note = el("p", { class: "muted import-note" },
    "Builds the practice, qualifying and race sessions in this recording, with laps, charts and engineer lines.");
  const button = el("button", { id: "import-btn", class: "btn btn-primary" }, "Import into Races");
  button.addEventListener("click", async () => {
    if (!currentHasGameData) {
      note.textContent = "Nothing to import: the game wasn't running while this recorded.";
      return;
    }
    button.disabled = true;
    try {
      await invoke("import_recording", { path: entry.path });
    } catch (err) {
      note.textContent = rvError(err);
      button.disabled = false;
      return;
    }
    await refresh();
  });
  return el("div", { class: "card toggle-card import-card" }, el("h2", {}, "Import into Races"), note, button);
}

function renderDetail(an, entry) {
  const files = Array.isArray(an.files) ? an.files : [];
  const meta = an.meta && typeof an.meta === "object" ? an.meta : {};
  const size = files.reduce((sum, f) => sum + (Number(f[1]) || 0), 0);
  const collector = (rvKnown(meta.collector_version) ? "v" + meta.collector_version : "—") +
    (meta.shm_synced === true ? " · synced" : "");
  const tiles = el("div", { class: "tiles" }, tile("Duration", minutes(Number(an.duration_s) || 0)),
    tile("Size", bytes(size)), tile("Live data", recLiveRate(an.rate)), tile("Collector", collector));

  const sessions = Array.isArray(an.sessions) ? an.sessions : [];
  const sessionRows = sessions.length === 0 ? [el("p", { class: "muted" }, "No session info in this recording.")]
    : sessions.map((s) => el("div", { class: "rec-session" },
      el("div", {}, el("span", { class: "badge" }, sessionName(s.name)), " ", el("b", {}, String(s.track ?? "")), " ",
        el("span", { class: "muted" }, (rvKnown(s.cars) ? s.cars : "?") + " cars · " + clock(s.start_s) + "–" + clock(s.end_s))),
      el("div", { class: "phase-chips" }, ...(Array.isArray(s.phases) ? s.phases : []).map((p) =>
        el("span", { class: "chip" }, el("b", {}, clock(p[0])), " " + String(p[1] ?? ""))))));

  const rate = Array.isArray(an.rate) ? an.rate : [];
  const changes = (Array.isArray(an.state_changes) ? an.state_changes : []).map((c) => [clock(c.t_s),
    Object.entries(c.changes || {}).map(([k, v]) => k + ": " + (v !== null && typeof v === "object" ? JSON.stringify(v) : v))
      .join(" · ")]);
  const events = (Array.isArray(an.events) ? an.events : []).map((e) => [clock(e.t_s), String(e.event ?? ""),
    e.data && typeof e.data === "object" && Object.keys(e.data).length > 0 ? JSON.stringify(e.data) : ""]);
  const endpoints = (Array.isArray(an.endpoints) ? an.endpoints : []).map((p) => el("details", { class: "endpoint" },
    el("summary", {}, el("span", { class: "mono" }, String(p.path ?? "")), " " + p.snapshots + " snapshots ",
      el("span", { class: "muted" }, clock(p.first_s) + "–" + clock(p.last_s))),
    el("pre", { class: "endpoint-body" }, String(JSON.stringify(p.last_body, null, 2) ?? "").slice(0, 40000))));
  const open = el("button", { class: "btn" }, "Open folder");
  open.addEventListener("click", () => invoke("open_folder", { path: an.path || entry.path }).catch(reportError));

  $("d-body").replaceChildren(tiles,
    recSection("Sessions", ...sessionRows),
    importCard(entry),
    recSection("Live data per minute", rate.length ? rateChart(rate) : el("p", { class: "muted" }, "No live data in this recording.")),
    recSection("Game state changes", tableCard(["Time", "Changed"], changes)),
    recSection("Events", tableCard(["Time", "Event", "Details"], events)),
    recSection("Game API data", ...endpoints),
    recSection("Files", tableCard(["File", "Size"], files.map((f) => [String(f[0]), bytes(Number(f[1]) || 0)]))),
    open);
  renderImport(app ? app.import : null);
}

function renderImport(job) {
  const button = $("import-btn");
  if (button) {
    const busy = !!job && !job.done;
    if (button.disabled !== busy) button.disabled = busy;
  }
  const toast = $("import-toast");
  if (!job) {
    ntHide(toast, true);
    importShown = null;
    return;
  }
  const pct = Math.round((Number(job.progress) || 0) * 100);
  const key = job.id + ":" + job.done + ":" + pct;
  if (key === importShown) return;
  const firstFinish = job.done && importShown !== null && !importShown.endsWith(":true:100") &&
    importShown.startsWith(job.id + ":");
  importShown = key;
  const name = String(job.recording ?? "").split(/[\\/]/).pop();
  const dismiss = () => invoke("dismiss_import").catch(reportError).then(refresh);
  const dismissButton = () => el("button", { class: "btn btn-small", onclick: dismiss }, "Dismiss");
  const title = (...parts) => el("div", { class: "toast-title" }, ...parts);
  const text = (s) => el("div", { class: "toast-text" }, s);
  let box;
  if (!job.done) {
    box = el("div", { class: "toast" }, title(el("span", { class: "spinner" }), "Importing… " + pct + "%"),
      text(name + ". You can keep using the app."),
      el("div", { class: "import-bar" }, el("div", { class: "import-bar-fill", style: "width: " + pct + "%" })));
  } else if (rvKnown(job.error)) {
    box = el("div", { class: "toast bad" }, title("Import failed"), text(String(job.error)),
      el("div", { class: "toast-actions" }, dismissButton()));
  } else if (job.sessions === 0) {
    box = el("div", { class: "toast" }, title("Nothing to import"),
      text("You weren't in the car during this recording, so there are no sessions in it."),
      el("div", { class: "toast-actions" }, dismissButton()));
  } else {
    const n = Number(job.sessions) || 0;
    const races = el("button", { class: "btn btn-small btn-primary" }, "Open Races");
    races.addEventListener("click", async () => {
      await dismiss();
      showPage("races");
    });
    box = el("div", { class: "toast ok" }, title("Imported " + n + " session" + (n === 1 ? "" : "s")),
      text("From " + name + ". Importing it again replaces them, no duplicates."),
      el("div", { class: "toast-actions" }, races, dismissButton()));
    if (firstFinish && $("page-races").classList.contains("active")) loadRaces();
  }
  toast.replaceChildren(box);
  ntHide(toast, false);
}
renderers.push((a) => renderImport(a.import));
// ---- end: Raw data and Reviews pages ----

// ---- Notices and dialogs ----
// The update dialog and box, the plan and credits notices, the setup card in
// the corner and its first-tip dialog, and the race pipeline's step toasts.
// The rules are setup_notice.js's and notices.js's; this keeps the elements,
// the timers, the local storage and the commands.

// The service's account page at its plan section, English and Portuguese.
const NOTICES_SITE = "https://wendivalo.example/account#plan";
const NOTICES_SITE_PT = "https://wendivalo.example/pt-br/account#plan";
const NOTICE_LOOK_FIRST_MS = 5000;
const NOTICE_LOOK_EVERY_MS = 120000;
const NOTICE_NEXT_MS = 600;
const SETUP_RECHECK_MS = 2000;

// The status redraws every half second: touch an element only when it changes.
function ntHide(node, hidden) {
  if (node.hidden !== hidden) node.hidden = hidden;
}
function ntText(node, text) {
  if (node.textContent !== text) node.textContent = text;
}
function ntClass(node, name) {
  if (node.className !== name) node.className = name;
}
// A button whose label is a key: kept in data-t so a language change keeps it.
function ntLabel(node, key) {
  if (node.dataset.t !== key) node.dataset.t = key;
  ntText(node, t(key));
}

// The update dialog and box.
var updateClosing = false;

function updateCloseDialog() {
  const dialog = $("update-dialog");
  if (!dialog.open) return;
  updateClosing = true;
  dialog.close();
  updateClosing = false;
}

function renderUpdate(u, inSession) {
  const busy = !!u && (u.state === "downloading" || u.state === "installing");
  // The dialog never comes over a session, unless an update already runs.
  const quiet = !!u && inSession === true && !busy;
  const required = !!u && u.mandatory === true;
  ntHide($("update-box"), !(u && (u.state === "later" || quiet)));
  if (u) {
    ntHide($("ub-now"), required);
    ntText($("ub-title"), t(required ? "update.box_required" : "update.title", { v: u.version }));
  }
  if (!u || u.state === "later" || quiet) {
    updateCloseDialog();
    return;
  }
  const failed = u.state === "failed";
  let title = "update.title";
  if (required) title = "update.title_required";
  else if (busy) title = "update.title_busy";
  else if (failed) title = "update.title_failed";
  ntText($("ud-title"), t(title, { v: u.version }));
  let text = "update.text";
  if (busy) text = "update.text_busy";
  else if (required) text = "update.text_required";
  else if (failed) text = null;
  ntText($("ud-text"), text ? t(text) : "");
  ntHide($("ud-text"), !text);
  const bar = $("ud-progress");
  ntHide(bar, !busy);
  if (busy) {
    const value = typeof u.progress === "number" && Number.isFinite(u.progress) ? u.progress : 0;
    if (bar.value !== value) bar.value = value;
  }
  ntText($("ud-error"), failed ? t("update.failed", { m: u.error || "" }) : "");
  const notNow = $("ud-not-now");
  const now = $("ud-now");
  ntHide(notNow, required);
  ntHide(now, required && !failed);
  if (notNow.disabled !== busy) notNow.disabled = busy;
  if (now.disabled !== busy) now.disabled = busy;
  const labels = { downloading: "update.downloading", installing: "update.installing", failed: "update.retry" };
  ntLabel(now, labels[u.state] || "update.now");
  const dialog = $("update-dialog");
  if (!dialog.open) dialog.showModal();
}
renderers.push((a) => renderUpdate(a.update, a.in_session));

function updateNow() {
  invoke("update_now").catch(() => {}).then(refresh);
}
$("ud-now").addEventListener("click", updateNow);
$("ub-now").addEventListener("click", updateNow);
$("ud-not-now").addEventListener("click", () => {
  invoke("update_not_now").catch(reportError).then(refresh);
});
// Escape never closes it; and should the browser close it anyway, the last
// status that called for it opens it again at once.
$("update-dialog").addEventListener("cancel", (event) => event.preventDefault());
$("update-dialog").addEventListener("close", () => {
  if (!updateClosing && app) renderUpdate(app.update, app.in_session);
});

// Plan and credits notices.
var noticeShown = new Set();

async function refreshNotices() {
  let reply;
  try {
    reply = await invoke("notices");
  } catch {
    return;
  }
  const card = $("notices-card");
  if (reply === null || reply === undefined) {
    card.hidden = true;
    return;
  }
  const items = Array.isArray(reply.items) ? reply.items : [];
  const rows = noticeRows(items);
  $("notices-list").replaceChildren(...rows.map((n) => el("li", n.read === true ? {} : { class: "unread" },
    el("strong", {}, String(n.title ?? "")), el("div", { class: "small muted" }, String(n.text ?? "")))));
  card.hidden = rows.length === 0;
  const dialog = $("notice-dialog");
  if (dialog.open) return;
  const next = pickNotice(items, noticeShown, !!(app && app.in_session));
  if (!next) return;
  noticeShown.add(next.id);
  dialog.dataset.id = String(next.id);
  $("nd-title").textContent = String(next.title ?? "");
  $("nd-text").textContent = String(next.text ?? "");
  dialog.showModal();
}

function noticesSite() {
  invoke("open_folder", { path: uiLang === "pt-BR" ? NOTICES_SITE_PT : NOTICES_SITE }).catch(() => {});
}

function closeNotice(open) {
  const dialog = $("notice-dialog");
  invoke("notices_read", { ids: [Number(dialog.dataset.id)] }).catch(() => {});
  dialog.close();
  if (open) noticesSite();
}
$("nd-ok").addEventListener("click", () => closeNotice(false));
$("nd-open").addEventListener("click", () => closeNotice(true));
$("notices-site").addEventListener("click", noticesSite);
// Closed by a button or by Escape: the next notice, if any, a moment later.
$("notice-dialog").addEventListener("close", () => setTimeout(refreshNotices, NOTICE_NEXT_MS));
setTimeout(refreshNotices, NOTICE_LOOK_FIRST_MS);
setInterval(refreshNotices, NOTICE_LOOK_EVERY_MS);

// The setup card. `setupNote` outlives nothing but `seen` and `modalSeen`,
// kept in local storage under "kv.setup".
var setupNote;
var setupShown = null;
var setupTip = null;
var setupHistory = false;

// The note, read from local storage the first time; later calls (the
// Engineer page reads `seen` through this) give the same note.
function loadSetupNote() {
  if (setupNote) return setupNote;
  let stored = {};
  try {
    const raw = localStorage.getItem("kv.setup");
    stored = raw === null ? {} : JSON.parse(raw);
  } catch {
    stored = {};
  }
  if (!stored || typeof stored !== "object") stored = {};
  setupNote = newSetupNote(stored.seen, stored.modalSeen);
  return setupNote;
}

function saveSetupNote() {
  if (!setupNote.changed) return;
  setupNote.changed = false;
  try {
    localStorage.setItem("kv.setup", JSON.stringify({ seen: setupNote.seen, modalSeen: setupNote.modalSeen }));
  } catch {
    // Not kept: the card asks again at the next start.
  }
}

const SETUP_HINT_TEXTS = {
  lmu_plugins: ["hl.plugins", "hl.plugins_sub"],
  f1_close: ["hl.f1_close", "hl.f1_close_sub"],
  f1_other_app: ["hl.f1_other_app", "hl.f1_other_app_sub"],
  f1_elsewhere: ["hl.f1_elsewhere", "hl.f1_elsewhere_sub"],
  f1_broadcast: ["hl.f1_elsewhere", "hl.f1_broadcast_sub"],
  f1_port: ["hl.f1_port", "hl.f1_port_sub"],
  f1_udp: ["hl.f1_udp", "hl.f1_udp_sub"],
  ir_close: ["hl.ir_close", "hl.ir_close_sub"],
  setting_up: ["setup.fixing", "setup.fixing_sub"],
  lmu_check: ["tip.lmu", "tip.lmu_sub"],
  f1_check: ["tip.f1", "tip.f1_sub"],
  ir_check: ["tip.ir", "tip.ir_sub"],
};

// {title, text} for one setup entry.
function setupText(g) {
  const keys = SETUP_HINT_TEXTS[g.hint];
  const game = gameShort(g.game);
  if (!keys) return { title: game, text: "" };
  const vars = { game, port: g.port, ours: g.ours, ip: g.ip };
  return { title: t(keys[0], vars), text: t(keys[1], vars) };
}

function setupTipText(games) {
  const parts = games.map((g) => {
    const s = setupText(g);
    return s.title + ": " + s.text;
  });
  return parts.join("\n\n") + "\n\n" + t("tip.sub");
}

function showSetupDialog(games) {
  $("sd-body").replaceChildren(...games.flatMap((g) => {
    const s = setupText(g);
    return [el("h3", {}, s.title), el("p", { class: "muted" }, s.text)];
  }));
  $("setup-dialog").showModal();
}

function setupRacing(a) {
  const lmu = a.lmu || {};
  return !!(lmu.f1 && lmu.f1.in_session) || !!(lmu.iracing && lmu.iracing.in_session) ||
    (lmu.game_state !== null && lmu.game_state !== undefined);
}

function renderSetupNotice(a) {
  const card = $("setup-notice");
  if (!feature("nr.game_setup")) {
    ntHide(card, true);
    setupShown = null;
    return;
  }
  let list = Array.isArray(a.game_setup) ? a.game_setup : [];
  if (!setupHistory) list = list.filter((g) => g.state !== "unread");
  const out = setupNoticeStep(loadSetupNote(), list, Date.now(), setupRacing(a));
  saveSetupNote();
  setupShown = out && out.kind === "ask" ? out.g : null;
  setupTip = out && out.kind === "tip" ? out.games : null;
  if (out && out.kind === "tip" && out.modal) {
    const games = a.lmu && Array.isArray(a.lmu.games) ? a.lmu.games : [];
    if (!a.replaying && !games.some((g) => g.running) && !document.querySelector("dialog[open]")) {
      showSetupDialog(out.games);
      setupTipDone(setupNote, out.games, true);
      saveSetupNote();
      setupTip = null;
      ntHide(card, true);
      return;
    }
  }
  if (!out) {
    ntHide(card, true);
    return;
  }
  let title;
  let text;
  if (out.kind === "ask") {
    ({ title, text } = setupText(out.g));
    ntClass(card, "toast warn ask");
  } else if (out.kind === "tip") {
    title = t("tip.title");
    text = setupTipText(out.games);
    ntClass(card, "toast tip");
  } else {
    title = t("setup.all_set", { game: gameShort(out.game) });
    text = t("setup.all_set_sub");
    ntClass(card, "toast ok");
  }
  ntText($("setup-title"), title);
  ntText($("setup-text"), text);
  ntHide($("setup-actions"), out.kind === "all_set");
  const ok = $("setup-ok");
  ntHide(ok, out.kind === "all_set" || (out.kind === "ask" && out.g.state === "fixing"));
  ntLabel(ok, out.kind === "tip" ? "tip.ok" : "setup.dismiss");
  ntHide($("setup-recheck"), out.kind === "tip");
  ntHide(card, false);
}
renderers.push(renderSetupNotice);

$("setup-ok").addEventListener("click", () => {
  if (setupTip) setupTipDone(setupNote, setupTip);
  else if (setupShown) setupDismiss(setupNote, setupShown, Date.now());
  saveSetupNote();
  $("setup-notice").hidden = true;
});
$("setup-recheck").addEventListener("click", () => {
  const button = $("setup-recheck");
  button.disabled = true;
  ntLabel(button, "setup.checking");
  invoke("recheck_setup").catch(() => {}).then(() => setTimeout(() => {
    button.disabled = false;
    ntLabel(button, "setup.recheck");
  }, SETUP_RECHECK_MS));
});
$("sd-close").addEventListener("click", () => $("setup-dialog").close());
// The card lives in the corner stack, above the passing toasts.
$("notices").prepend($("setup-notice"));

loadSetupNote();
// A history on this PC means Le Mans Ultimate's data reached it before.
invoke("list_sessions").then((list) => {
  if (Array.isArray(list) && list.length > 0 && setupNote.seen.lmu !== true) {
    setupNote.seen.lmu = true;
    setupNote.changed = true;
    saveSetupNote();
  }
}).catch(() => {}).finally(() => {
  setupHistory = true;
});

// Step toasts of the race pipeline: what changed since the last look.
function announceMap() {
  const now = {};
  const local = pipe.local || {};
  for (const up of Array.isArray(local.uploads) ? local.uploads : []) now["up:" + up.name] = { state: up.state, up };
  for (const [id, error] of Object.entries(local.sync_errors || {})) now["page:" + id] = { state: "failed", error };
  const me = local.device;
  for (const [id, race] of Object.entries(pipe.server || {})) {
    for (const rev of Array.isArray(race.reviews) ? race.reviews : []) {
      now["rev:" + rev.race] = { state: rev.state, rev, id };
    }
    for (const up of Array.isArray(race.uploads) ? race.uploads : []) {
      if (up.device === me) continue;
      now["rup:" + up.device + "/" + up.name] = { state: up.state, up, id };
    }
  }
  return now;
}

function announceMb(n) {
  return t("pipe.up_size", { mb: Math.round((Number(n) || 0) / 1e6).toLocaleString(uiLang) });
}

function announceScore(n) {
  return typeof n === "number" && Number.isFinite(n) ? String(Math.round(n)) : "—";
}

function announce() {
  const now = announceMap();
  const before = pipe.seen;
  pipe.seen = now;
  if (!before) return;
  const admin = isAdmin();
  for (const [key, item] of Object.entries(now)) {
    const was = before[key];
    if (!was) {
      if (key.startsWith("page:")) notice(t("pipe.n_page_failed"), String(item.error ?? ""), "bad");
      continue;
    }
    if (was.state === item.state) continue;
    if (key.startsWith("up:")) {
      if (item.state === "sent" && admin) notice(t("pipe.n_up_sent"), announceMb(item.up.total));
      if (item.state === "failed") notice(t("pipe.n_up_failed"), String(item.up.error ?? ""), "bad");
    } else if (key.startsWith("rev:")) {
      if (item.state === "reviewed" && admin) {
        notice(t("pipe.n_rev_done"), t("pipe.scores",
          { acc: announceScore(item.rev.accuracy), voice: announceScore(item.rev.voice) }));
      }
      if (item.state === "failed" && admin) notice(t("pipe.n_rev_failed"), String(item.rev.error ?? ""), "bad");
    } else if (key.startsWith("rup:")) {
      if (item.state === "sent" && admin) notice(t("pipe.n_up_sent"), item.up.device + " · " + announceMb(item.up.total));
      if (item.state === "failed") {
        notice(t("pipe.n_up_failed"), item.up.device + " · " + String(item.up.error ?? ""), "bad");
      }
    }
  }
}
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
