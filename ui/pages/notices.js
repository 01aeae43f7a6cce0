"use strict";
// The update dialog and box, the plan and credits notices, the setup card in
// the corner and its first-tip dialog, and the race pipeline's step toasts.
// The rules are setup_notice.js's and notice_rules.js's; this keeps the elements,
// the timers, the local storage and the commands.

import { t, uiLang } from "../texts/lookup.js";
import { pageState } from "../shell/state.js";
import { renderers, invoke, refresh, reportError, feature } from "../shell/status.js";
import { drawText, $, drawHidden, el, drawClass, notice } from "../shell/elements.js";
import { gameShort } from "../account/site.js";
import { isAdmin } from "../account/account.js";
import { pipe } from "../pages/races.js";
import { newSetupNote, setupNoticeStep, setupTipDone, setupDismiss } from "../pages/setup_notice.js";
import { noticeRows, pickNotice } from "../pages/notice_rules.js";

// The service's account page at its plan section, English and Portuguese.
const NOTICES_SITE = "https://wendivalo.example/account#plan";
const NOTICES_SITE_PT = "https://wendivalo.example/pt-br/account#plan";
const NOTICE_LOOK_FIRST_MS = 5000;
const NOTICE_LOOK_EVERY_MS = 120000;
const NOTICE_NEXT_MS = 600;
const SETUP_RECHECK_MS = 2000;

// A button whose label is a key: kept in data-t so a language change keeps it.
function ntLabel(node, key) {
  if (node.dataset.t !== key) node.dataset.t = key;
  drawText(node, t(key));
}

// The update dialog and box.
var updateClosing = false;
const UPDATE_FAILURES = ["download", "check", "install", "copy"];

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
  drawHidden($("update-box"), !(u && (u.state === "later" || quiet)));
  if (u) {
    drawHidden($("ub-now"), required);
    drawText($("ub-title"), t(required ? "update.box_required" : "update.title", { v: u.version }));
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
  drawText($("ud-title"), t(title, { v: u.version }));
  let text = "update.text";
  if (busy) text = "update.text_busy";
  else if (required) text = "update.text_required";
  else if (failed) text = null;
  drawText($("ud-text"), text ? t(text) : "");
  drawHidden($("ud-text"), !text);
  const bar = $("ud-progress");
  drawHidden(bar, !busy);
  if (busy) {
    const value = typeof u.progress === "number" && Number.isFinite(u.progress) ? u.progress : 0;
    if (bar.value !== value) bar.value = value;
  }
  // The driver reads what failed in his own words; the updater's own text is in the log.
  const why = UPDATE_FAILURES.includes(u.failure) ? u.failure : "other";
  drawText($("ud-error"), failed ? t("update.failed", { m: t("update.failure." + why) }) : "");
  const notNow = $("ud-not-now");
  const now = $("ud-now");
  drawHidden(notNow, required);
  drawHidden(now, required && !failed);
  if (notNow.disabled !== busy) notNow.disabled = busy;
  if (now.disabled !== busy) now.disabled = busy;
  const labels = { downloading: "update.downloading", installing: "update.installing", failed: "update.retry" };
  ntLabel(now, labels[u.state] || "update.now");
  const dialog = $("update-dialog");
  if (!dialog.open) dialog.showModal();
}

function updateNow() {
  invoke("update_now").catch(() => {}).then(refresh);
}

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
  const next = pickNotice(items, noticeShown, !!(pageState.app && pageState.app.in_session));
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

var noticeClosedByButton = false;

function closeNotice(open) {
  const dialog = $("notice-dialog");
  invoke("notices_read", { ids: [Number(dialog.dataset.id)] }).catch(() => {});
  noticeClosedByButton = true;
  dialog.close();
  if (open) noticesSite();
  setTimeout(refreshNotices, NOTICE_NEXT_MS);
}

// The setup card. `setupNote` outlives nothing but `seen` and `modalSeen`,
// kept in local storage under "kv.setup".
var setupNote;
var setupShown = null;
var setupTip = null;
export var setupHistory = false;

// The note, read from local storage the first time; later calls (the
// Engineer page reads `seen` through this) give the same note.
export function loadSetupNote() {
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
    drawHidden(card, true);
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
      drawHidden(card, true);
      return;
    }
  }
  if (!out) {
    drawHidden(card, true);
    return;
  }
  let title;
  let text;
  if (out.kind === "ask") {
    ({ title, text } = setupText(out.g));
    drawClass(card, "toast warn ask");
  } else if (out.kind === "tip") {
    title = t("tip.title");
    text = setupTipText(out.games);
    drawClass(card, "toast tip");
  } else {
    title = t("setup.all_set", { game: gameShort(out.game) });
    text = t("setup.all_set_sub");
    drawClass(card, "toast ok");
  }
  drawText($("setup-title"), title);
  drawText($("setup-text"), text);
  drawHidden($("setup-actions"), out.kind === "all_set");
  const ok = $("setup-ok");
  drawHidden(ok, out.kind === "all_set" || (out.kind === "ask" && out.g.state === "fixing"));
  ntLabel(ok, out.kind === "tip" ? "tip.ok" : "setup.dismiss");
  drawHidden($("setup-recheck"), out.kind === "tip");
  drawHidden(card, false);
}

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

export function announce() {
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
      if (item.state === "sent" && admin) {
        notice(t("pipe.n_up_sent"), item.up.device + " · " + announceMb(item.up.total));
      }
      if (item.state === "failed") {
        notice(t("pipe.n_up_failed"), item.up.device + " · " + String(item.up.error ?? ""), "bad");
      }
    }
  }
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  renderers.push((a) => renderUpdate(a.update, a.in_session));
  $("ud-now").addEventListener("click", updateNow);
  $("ub-now").addEventListener("click", updateNow);
  $("ud-not-now").addEventListener("click", () => {
    invoke("update_not_now").catch(reportError).then(refresh);
  });
  // Escape never closes it; and should the browser close it anyway, the last
  // status that called for it opens it again at once.
  $("update-dialog").addEventListener("cancel", (event) => event.preventDefault());
  $("update-dialog").addEventListener("close", () => {
    if (!updateClosing && pageState.app) renderUpdate(pageState.app.update, pageState.app.in_session);
  });
  $("nd-ok").addEventListener("click", () => closeNotice(false));
  $("nd-open").addEventListener("click", () => closeNotice(true));
  $("notices-site").addEventListener("click", noticesSite);
  // Closed by Escape too: the next notice, if any, a moment later.
  $("notice-dialog").addEventListener("close", () => {
    if (!noticeClosedByButton) setTimeout(refreshNotices, NOTICE_NEXT_MS);
    noticeClosedByButton = false;
  });
  setTimeout(refreshNotices, NOTICE_LOOK_FIRST_MS);
  setInterval(refreshNotices, NOTICE_LOOK_EVERY_MS);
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
}
