"use strict";
// The administrators' two pages, English only: every driver's reviewed races
// with their radio logs, and this PC's raw recordings with their analysis and
// the import into the Races page. The import toast follows every page.

import { pageState } from "../shell/state.js";
import { invoke, renderers, refresh, reportError } from "../shell/status.js";
import { el, $, drawHidden } from "../shell/elements.js";
import { showPage } from "../shell/nav.js";
import { when, bytes, minutes, sessionName, clock } from "../shell/format.js";
import { gameName } from "../account/site.js";
import { loadRaces } from "../pages/races.js";
import { rateChart, tableCard } from "../pages/race_detail.js";

var openReviewRow = null;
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

export function tile(label, value) {
  return el("div", { class: "tile" }, el("div", { class: "label" }, label), el("div", { class: "big" }, value));
}

function reviewRow(item) {
  const track = item.track ? " · " + item.track : "";
  const row = el("button",
    { class: "rec-row review-row", "aria-expanded": "false", "data-race": String(item.race ?? "") },
    el("span", {}, when(raceTime(item.race))), el("span", { class: "review-who" }, rvWho(item) + track),
    el("span", {}, "Accuracy " + rvScore(item.accuracy)), el("span", {}, "Voice " + rvScore(item.voice)),
    el("span", {}, (item.lines ?? 0) + " lines"), el("span", { class: "chev" }, "›"));
  row.addEventListener("click", () => toggleReview(row, item));
  return row;
}

export async function loadReviews() {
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
    list.replaceChildren(el("div", { class: "empty" },
      "No reviewed races yet: a race is judged a few minutes after it ends."));
  } else {
    list.replaceChildren(...items.map(reviewRow));
  }
  const pending = pageState.pendingReview;
  pageState.pendingReview = null;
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
  // The card may come from another race: none of its log stays under this title.
  reviewLog = null;
  $("review-log").replaceChildren();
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
      const before = (Array.isArray(d.lines) ? d.lines : [])
        .map((l) => rvTime(l && l.t_s) + " " + String((l && l.say) ?? ""));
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

// The Raw data page.
function root() {
  if (!pageState.app) return null;
  return pageState.app.library_root || pageState.app.recordings_root || null;
}

function renderRecording(a) {
  const live = $("rec-live");
  const lmu = a.lmu || {};
  if (!lmu.recording_dir) {
    drawHidden(live, true);
    return;
  }
  const text = "Recording now · " + bytes(Number(lmu.recorded_bytes) || 0) + (lmu.shm_connected
    ? " · " + Math.round(Number(lmu.frames_per_sec) || 0) + " updates/s" : " · waiting for live data");
  if (live.dataset.text !== text) {
    live.dataset.text = text;
    live.replaceChildren(el("span", { class: "dot rec" }), el("span", {}, text));
  }
  drawHidden(live, false);
}

function recVersion(v) {
  return rvKnown(v) ? "v" + String(v).replace(/\.0$/, "") : "";
}

function recRow(entry) {
  const row = el("button", { class: "rec-row" }, el("span", {}, when(entry.started_unix)),
    el("span", {}, minutes(Number(entry.duration_s) || 0)),
    el("span", { class: "mono" }, bytes(Number(entry.bytes) || 0)),
    el("span", {}, entry.has_game_data ? recVersion(entry.collector_version) : "No game data"),
    el("span", { class: "chev" }, "›"));
  row.addEventListener("click", () => openDetail(entry));
  return row;
}

export async function loadList() {
  const folder = root();
  if (!folder) return;
  const token = ++recListLoading;
  $("rec-source").textContent = folder;
  $("rec-reset").hidden = !pageState.app.library_root;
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
    box.replaceChildren(el("div", { class: "empty" }, pageState.app.library_root ? "No recordings in this folder."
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
        el("span", { class: "muted" },
          (rvKnown(s.cars) ? s.cars : "?") + " cars · " + clock(s.start_s) + "–" + clock(s.end_s))),
      el("div", { class: "phase-chips" }, ...(Array.isArray(s.phases) ? s.phases : []).map((p) =>
        el("span", { class: "chip" }, el("b", {}, clock(p[0])), " " + String(p[1] ?? ""))))));

  const rate = Array.isArray(an.rate) ? an.rate : [];
  const changes = (Array.isArray(an.state_changes) ? an.state_changes : []).map((c) => [clock(c.t_s),
    Object.entries(c.changes || {})
      .map(([k, v]) => k + ": " + (v !== null && typeof v === "object" ? JSON.stringify(v) : v))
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
    recSection("Live data per minute",
      rate.length ? rateChart(rate) : el("p", { class: "muted" }, "No live data in this recording.")),
    recSection("Game state changes", tableCard(["Time", "Changed"], changes)),
    recSection("Events", tableCard(["Time", "Event", "Details"], events)),
    recSection("Game API data", ...endpoints),
    recSection("Files", tableCard(["File", "Size"], files.map((f) => [String(f[0]), bytes(Number(f[1]) || 0)]))),
    open);
  renderImport(pageState.app ? pageState.app.import : null);
}

function renderImport(job) {
  const button = $("import-btn");
  if (button) {
    const busy = !!job && !job.done;
    if (button.disabled !== busy) button.disabled = busy;
  }
  const toast = $("import-toast");
  if (!job) {
    drawHidden(toast, true);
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
  drawHidden(toast, false);
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  $("review-close").addEventListener("click", foldReview);
  $("review-cuts").addEventListener("change", renderReviewLog);
  renderers.push(renderRecording);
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
  $("rec-back").addEventListener("click", () => {
    recDetailOpening++;
    recShowDetail(false);
    loadList();
  });
  renderers.push((a) => renderImport(a.import));
}
