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
