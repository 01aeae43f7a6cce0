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
