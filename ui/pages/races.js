"use strict";
// The driver's history: this PC's saved sessions joined with the server's,
// where each race's copy stands on its way to the server, the race's detail
// view and the delete flow.

import { t, uiLang, tn } from "../texts/lookup.js";
import { pageState } from "../shell/state.js";
import { invoke, reportError, renderers } from "../shell/status.js";
import { $, el, tip, notice } from "../shell/elements.js";
import { showPage } from "../shell/nav.js";
import { when, minutes } from "../shell/format.js";
import { gameName } from "../account/site.js";
import { isAdmin } from "../account/account.js";
import { lapTime, renderDriving, renderRadio } from "../pages/race_detail.js";
import { tile } from "../pages/rawdata.js";
import { announce } from "../pages/notices.js";

// The fields in which the server's copy of a synced race is the one to show.
const SERVER_SAYS = ["sim", "kind", "number", "track", "vehicle", "model", "class"];
// Under this much driving the server does not review the engineer.
const SHORT_SESSION_S = 120;
const RACE_KINDS = ["race", "qualifying", "practice", "warmup", "testday"];
const RACE_STATUSES = ["finished", "abandoned", "in_progress", "restarted"];

export var pipe = { local: { device: "", uploads: [], sync_errors: {} }, server: {}, seen: null, read: false };
export var openRec = null;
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
export function racesNum(n, digits = 0, wholeDigits = 1) {
  const key = uiLang + "|" + digits + "|" + wholeDigits;
  if (!racesFormats[key]) {
    racesFormats[key] = new Intl.NumberFormat(uiLang, { minimumFractionDigits: digits, maximumFractionDigits: digits,
      minimumIntegerDigits: wholeDigits });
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
  const cache = pageState.serverRaces;
  if (Date.now() - cache.at <= 60000) return cache.list;
  let list = cache.list;
  try {
    const got = await invoke("server_sessions");
    list = (Array.isArray(got) ? got : []).filter((r) => r && typeof r === "object").map(racesMarked);
  } catch (err) {
    // Offline: the last list stays, and the server is asked again a minute later.
  }
  // A delete replaced the cache while this ask was out: its list may still hold the race.
  if (cache !== pageState.serverRaces) return pageState.serverRaces.list;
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

export async function loadRaces() {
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
  const chip = raceChip(rec);
  // One state a row: a chip that tells a fault, or the race page's own step,
  // says what the sync line would, so the line stays out.
  const sync = syncOn && !(chip && (chip.classList.contains("bad") || chip.dataset.step === "page")) ? syncLine(rec) : null;
  return el("button", { class: "race-row", type: "button", "data-id": String(rec.id), onclick: () => openRace(rec) },
    el("div", { class: "cell-when" }, el("div", { class: "when" }, when(rec.started_unix)),
      el("div", { class: "muted small game" }, gameName(rec.sim)), sync),
    el("div", { class: "what" }, el("span", { class: "badge" }, kindName(rec.kind)), " ",
      el("b", { class: "track" }, rec.track === null || rec.track === undefined ? "" : rec.track),
      el("div", { class: "muted small car" }, rec.model || rec.vehicle || "")),
    el("div", { class: "cell-result" }, el("div", { class: "result" }, resultText(rec)),
      el("div", { class: "muted small" }, t("races.in_class", { class: rec.class }))),
    el("div", { class: "muted best-lap" }, rec.best_lap_s > 0 ? lapTime(rec.best_lap_s) : "—"),
    el("div", { class: "cell-status" }, el("span", { class: "status " + String(rec.status) }, statusName(rec.status) + restarts),
      chip));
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
  } else if (!pageState.app || pageState.app.signed_in !== true) {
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

export function recordingOf(rec) {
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

export function uploadStep(u, named) {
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

export function racesScores(review) {
  const score = (v) => (v === null || v === undefined || v === "" ? "—" : typeof v === "number" ? racesNum(v) : String(v));
  return t("pipe.scores", { acc: score(review.accuracy), voice: score(review.voice) });
}

export function raceStatus(rec) {
  const srv = racesServerOf(rec.id);
  const err = racesSyncError(rec.id);
  let page;
  if (err !== null) page = { state: "bad", text: t("pipe.page_failed"), why: err };
  else if (srv) page = { state: "ok", text: t(srv.charts === true ? "pipe.page_saved" : "pipe.page_saved_nocharts") };
  // A race the server's own list gave is on the server, whether or not its steps were read.
  else if (rec.remote) page = { state: "ok", text: t("pipe.page_saved") };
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
export function raceChip(rec) {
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
  if (step === s.page) chip.dataset.step = "page";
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
      pageState.pendingReview = { driver: r.driver, race: r.race, track: rec.track, email: "" };
      showPage("reviews");
    } }, t("pipe.open_review"));
    card.append(racesStep(t("pipe.step_evals"), { state: "ok", text: racesScores(r) }, open));
  }
  box.append(card);
}

export async function refreshPipeline() {
  try {
    const got = await invoke("local_pipeline");
    if (got && typeof got === "object") {
      pipe.local = { device: got.device || "", uploads: Array.isArray(got.uploads) ? got.uploads : [],
        sync_errors: got.sync_errors && typeof got.sync_errors === "object" ? got.sync_errors : {} };
    }
  } catch (err) {
    // The last one stays.
  }
  if (pageState.accountInfo) {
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
export function racesEnter() {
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
  // A session still going has its rows saved as it goes, or only at its end.
  const drive = { laps, samples: Array.isArray(samples) && Array.isArray(samples[ai]) ? samples[ai] : [],
    events: Array.isArray(a.events) ? a.events.filter((e) => e && typeof e === "object") : [],
    live: rec.status === "in_progress" };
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
      el("td", { class: "mono" }, l.time_s === best ? t("race.best") : "+" + racesNum(l.time_s - best, 3)),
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

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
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
      pageState.serverRaces = { at: 0, list: pageState.serverRaces.list.filter((r) => r.id !== rec.id) };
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
}
