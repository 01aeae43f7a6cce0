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
// ---- end: Site switches and game names ----

// ---- Account, sign-in and plan ----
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
