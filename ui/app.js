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
  if (name === "settings" && settingsRadioShown()) loadMicrophones();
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
      renderAmount();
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
// The page keeps no copy of a setting: each round draws what the status
// says, except on a control the driver is using (it has the focus, it is being
// dragged, or its own save runs).
var volumeDragging = false;
var picking = false;
var micsLoaded = false;
var compatBusy = false;
var irBusy = false;
var serverFilled = false;
// The microphone list's load under way, so that two quick tab clicks ask once.
var settingsMicLoad = null;
var settingsServerSaving = false;
// A refused own-server save's words: they stay until the fields change, or
// the refusal would be gone with the very next round.
var settingsServerNote = "";
// The interface language the profile card was last loaded in.
var settingsLang = null;

const OVERLAY_PLACES = ["top-left", "top", "top-right", "left", "right", "bottom-left", "bottom", "bottom-right",
  "off"];

function settingsIdle(node) {
  return document.activeElement !== node;
}

function settingsSetValue(node, value) {
  if (settingsIdle(node) && node.value !== value) node.value = value;
}

function settingsSetSwitch(node, on) {
  if (!settingsIdle(node)) return;
  node.classList.toggle("on", on);
  node.setAttribute("aria-checked", on ? "true" : "false");
}

function settingsSwitchOn(node) {
  return node.getAttribute("aria-checked") === "true";
}

// Any of the driver's settings changed from its own control: store it, then
// redraw from the status at once.
function settingsSave(command, args) {
  return invoke(command, args).catch(reportError).then(refresh);
}

function buttonLabel(button) {
  if (!button) return "";
  if (uiLang === "pt-BR" && button.label_pt) return button.label_pt;
  return button.label || "";
}

function pttMissing(a) {
  const ptt = (a && a.ptt) || {};
  const live = a && a.lmu && a.lmu.ptt;
  return ptt.enabled === true && !!ptt.button && !!live && live.missing === true;
}

function micError(err) {
  const text = String(err && err.message ? err.message : err);
  const low = text.toLowerCase();
  if (low.includes("no microphone")) return t("mic.none_found");
  if (low.includes("sample format") || low.includes("input stream") || low.includes("device")) return t("mic.unusable");
  console.error(err);
  return t("error.mic");
}

function showVolume(percent) {
  radioVolume = percent;
  $("set-volume").value = String(percent);
  $("set-volume-out").textContent = percent + "%";
  // The line on the air follows at once.
  if (radioOut) radioOut.gain.value = radioGain();
}

function settingsTab(name) {
  for (const tab of document.querySelectorAll("#page-settings .tab")) {
    const on = tab.dataset.tab === name;
    tab.classList.toggle("active", on);
    tab.setAttribute("aria-selected", on ? "true" : "false");
  }
  for (const panel of document.querySelectorAll("#page-settings .settings-tab")) {
    const on = panel.dataset.tab === name;
    panel.classList.toggle("active", on);
    panel.hidden = !on;
  }
  if (name === "audio") loadMicrophones();
}

// Called by the page switch too: the Radio tab open on Settings.
function settingsRadioShown() {
  const tab = document.querySelector("#page-settings .tab.active");
  return !!tab && tab.dataset.tab === "audio";
}

function loadMicrophones() {
  if (micsLoaded) return Promise.resolve();
  if (settingsMicLoad) return settingsMicLoad;
  settingsMicLoad = (async () => {
    let names = [];
    try {
      names = await invoke("microphones");
    } catch {
      names = [];
    }
    if (!Array.isArray(names)) names = [];
    const select = $("mic");
    select.replaceChildren(el("option", { value: "", "data-t": "mic.default" }, t("mic.default")),
      ...names.map((name) => el("option", { value: String(name) }, String(name))));
    select.value = (app && app.ptt && app.ptt.microphone) || "";
    $("mic-note").textContent = names.length ? "" : t("mic.none");
    micsLoaded = true;
  })();
  return settingsMicLoad;
}

function renderPtt(ptt, a) {
  const on = ptt.enabled === true;
  settingsSetSwitch($("ptt-on"), on);
  $("ptt-button-row").setAttribute("aria-disabled", on ? "false" : "true");
  $("ptt-pick").disabled = !on || picking;
  if (!picking) {
    const name = $("ptt-button");
    let text = t("ptt.none");
    let warn = false;
    if (ptt.button && pttMissing(a)) {
      text = t("ptt.missing", { button: buttonLabel(ptt.button) });
      warn = true;
    } else if (ptt.button) {
      text = buttonLabel(ptt.button);
    }
    if (name.textContent !== text) name.textContent = text;
    name.classList.toggle("warn-text", warn);
  }
  const mic = $("mic");
  if (mic.options.length > 0) settingsSetValue(mic, ptt.microphone || "");
}

async function pickButton() {
  if (picking) return;
  picking = true;
  const pick = $("ptt-pick");
  const name = $("ptt-button");
  pick.disabled = true;
  name.classList.remove("warn-text");
  let left = 10;
  name.textContent = t("ptt.press", { n: left });
  const count = setInterval(() => {
    left--;
    if (left > 0) name.textContent = t("ptt.press", { n: left });
  }, 1000);
  try {
    const button = await invoke("pick_ptt_button");
    name.textContent = button ? buttonLabel(button) : t("ptt.nothing");
  } catch (err) {
    name.textContent = micError(err);
  }
  clearInterval(count);
  picking = false;
  pick.disabled = !(app && app.ptt && app.ptt.enabled === true);
  // The collector restarts with the new button meanwhile.
  setTimeout(refresh, 2500);
}

async function testMicrophone() {
  const button = $("mic-test");
  const note = $("mic-note");
  const bar = $("mic-meter");
  button.disabled = true;
  note.textContent = t("mic.say");
  let loudest = 0;
  try {
    for (let i = 0; i < 12; i++) {
      const level = Number(await invoke("mic_level")) || 0;
      loudest = Math.max(loudest, level);
      bar.style.width = Math.round(Math.min(1, level * 2.5) * 100) + "%";
    }
    note.textContent = t(loudest > 0.05 ? "mic.ok" : "mic.quiet");
  } catch (err) {
    note.textContent = micError(err);
  }
  bar.style.width = "0%";
  button.disabled = false;
}

function renderSettings(a) {
  settingsSetValue($("set-lang"), a.backend_language === "pt-BR" ? "pt-BR" : "en");
  settingsSetValue($("set-ui-lang"), uiLang);
  settingsSetValue($("set-overlay"), OVERLAY_PLACES.includes(a.overlay) ? a.overlay : "right");
  if (!volumeDragging && settingsIdle($("set-volume"))) {
    showVolume(typeof a.radio_volume === "number" ? a.radio_volume : 100);
  }
  renderPtt(a.ptt || {}, a);
  // The notes come in the language asked for: a new interface language asks again.
  if (settingsLang !== uiLang) {
    const first = settingsLang === null;
    settingsLang = uiLang;
    if (!first && profile) loadProfile();
  }
}

function renderIracing(a) {
  const games = (a.lmu && Array.isArray(a.lmu.games)) ? a.lmu.games : [];
  const installed = games.some((g) => g && g.id === "iracing" && g.installed === true);
  $("ir-card").hidden = !(installed && feature("ir.iracing"));
  if (!irBusy) settingsSetSwitch($("set-ir-spotter"), a.iracing_side_calls === true);
}

async function saveIracing() {
  const box = $("set-ir-spotter");
  const on = !settingsSwitchOn(box);
  box.classList.toggle("on", on);
  box.setAttribute("aria-checked", on ? "true" : "false");
  irBusy = true;
  box.disabled = true;
  try {
    await invoke("set_iracing_side_calls", { on });
  } catch (err) {
    reportError(err);
  }
  irBusy = false;
  box.disabled = false;
  await refresh();
}

function renderCompat(a) {
  if (compatBusy) return;
  const sync = $("compat-sync");
  const api = $("compat-api");
  if (settingsIdle(sync)) sync.checked = a.lmu_sync === true;
  if (settingsIdle(api)) api.checked = a.lmu_extra_api === true;
}

async function saveCompat() {
  const sync = $("compat-sync");
  const api = $("compat-api");
  compatBusy = true;
  sync.disabled = true;
  api.disabled = true;
  try {
    await invoke("set_lmu_compat", { sync: sync.checked, extraApi: api.checked });
  } catch (err) {
    reportError(err);
  }
  compatBusy = false;
  sync.disabled = false;
  api.disabled = false;
  await refresh();
}

function serverState(a) {
  if (a.dev_server !== true) return "Using the Wendivalo server.";
  if (a.signed_in !== true) return "No token: backup rules only.";
  const brain = (a.lmu && a.lmu.brain) || "";
  if (brain === "ok") return "Connected: the AI engineer is answering.";
  if (brain === "" || brain === "off") return "Saved. Checked when the engineer next needs it.";
  return "Can't reach the AI: " + brain;
}

function renderServer(a) {
  if (!serverFilled) {
    serverFilled = true;
    $("srv-url").value = a.dev_server === true ? String(a.backend_url || "") : "";
  }
  if (settingsServerSaving || settingsServerNote) return;
  const text = serverState(a);
  const state = $("srv-state");
  if (state.textContent !== text) state.textContent = text;
}

async function saveServer() {
  const button = $("srv-save");
  const state = $("srv-state");
  button.disabled = true;
  settingsServerSaving = true;
  settingsServerNote = "";
  try {
    await invoke("set_backend", { url: $("srv-url").value, token: $("srv-token").value });
    $("srv-token").value = "";
    state.textContent = "Saved.";
  } catch (err) {
    settingsServerNote = "Couldn't save: " + String(err && err.message ? err.message : err);
    state.textContent = settingsServerNote;
  }
  settingsServerSaving = false;
  button.disabled = false;
  await refresh();
}

async function resendAll() {
  const button = $("resend-all");
  const state = $("resend-state");
  button.disabled = true;
  try {
    const [recordings, races] = await invoke("resend_all");
    state.textContent = "Sending " + recordings + " recordings and " + races + " race pages again: starts within a minute.";
  } catch (err) {
    state.textContent = "Couldn't: " + String(err && err.message ? err.message : err);
  }
  button.disabled = false;
}

for (const tab of document.querySelectorAll("#page-settings .tab")) {
  tab.addEventListener("click", () => settingsTab(tab.dataset.tab));
}
$("set-lang").addEventListener("change", (e) => settingsSave("set_language", { language: e.target.value }));
$("set-ui-lang").addEventListener("change", (e) => settingsSave("set_ui_language", { language: e.target.value }));
$("set-overlay").addEventListener("change", (e) => settingsSave("set_overlay", { place: e.target.value }));
$("set-volume").addEventListener("input", (e) => {
  volumeDragging = true;
  $("set-volume-out").textContent = e.target.value + "%";
});
$("set-volume").addEventListener("change", (e) => {
  volumeDragging = false;
  const percent = Number(e.target.value);
  showVolume(percent);
  invoke("set_radio_volume", { percent }).catch(reportError);
});
$("ptt-on").addEventListener("click", () => {
  const box = $("ptt-on");
  const on = !settingsSwitchOn(box);
  box.classList.toggle("on", on);
  box.setAttribute("aria-checked", on ? "true" : "false");
  settingsSave("set_ptt", { enabled: on });
});
$("ptt-pick").addEventListener("click", pickButton);
$("mic").addEventListener("change", (e) => settingsSave("set_microphone", { name: e.target.value || null }));
$("mic-test").addEventListener("click", testMicrophone);
$("set-ir-spotter").addEventListener("click", saveIracing);
$("compat-sync").addEventListener("change", saveCompat);
$("compat-api").addEventListener("change", saveCompat);
for (const id of ["srv-url", "srv-token"]) {
  $(id).addEventListener("input", () => {
    settingsServerNote = "";
    if (app) renderServer(app);
  });
}
$("srv-save").addEventListener("click", saveServer);
$("resend-all").addEventListener("click", resendAll);

renderers.push(renderServer, renderCompat, renderIracing, renderSettings);
// ---- end: Settings: radio, push-to-talk and server ----

// ---- Radio amount and driver profile ----
const LEVELS = ["only_important", "less", "normal", "more"];
const TOPICS = ["near_cars", "tyres", "corners", "pace", "car", "strategy", "race_info"];

var amount = null;
var amountSaving = null;
var amountSavedTimer = null;
var profile = null;
var clearArmed = null;
// The profile row being corrected: a reload leaves the card alone meanwhile,
// so that a minute's account fetch does not drop what is being typed.
var profileEditing = null;

async function amountFeature(name) {
  try {
    return (await invoke("feature", { name })) === true;
  } catch {
    return false;
  }
}

function amountPlanLine() {
  renderPlanLine(accountInfo && Array.isArray(accountInfo.features) ? PLAN_FEATURES : []);
}

function amountOwnTopics(levels) {
  const topics = (levels && levels.topics) || {};
  return TOPICS.filter((topic) => typeof topics[topic] === "string");
}

async function loadAmount() {
  const info = accountInfo;
  const radio = info && info.email && info.radio && typeof info.radio === "object" ? info.radio : null;
  const on = radio !== null && (await amountFeature("ra.levels"));
  // Signed out or fetched again meanwhile: that round's load holds.
  if (accountInfo !== info) return;
  amount = on ? radio : null;
  amountPlanLine();
  if (amount && !amountSaving) $("amount-more").open = amountOwnTopics(amount.levels).length > 0;
  renderAmount();
}

function levelButtons(current, def, locked, pick, small, follows) {
  const group = el("div", { class: "seg" + (small ? " small" : "") + (follows ? " follows" : ""), role: "radiogroup" });
  for (const level of LEVELS) {
    const isDefault = def !== null && def !== undefined && level === def;
    const chosen = level === current;
    const button = el("button", { type: "button", role: "radio", "aria-checked": chosen ? "true" : "false",
      class: chosen ? "on" : "", "data-level": level }, t("amount." + level) + (isDefault ? " •" : ""));
    if (locked) button.setAttribute("aria-disabled", "true");
    tip(button, locked ? t("amount.locked_tip")
      : t("amount.hint_" + level) + (isDefault ? " " + t("amount.default_tip") : ""));
    button.addEventListener("click", () => {
      if (locked || amountSaving || chosen) return;
      pick(level);
    });
    group.append(button);
  }
  return group;
}

function renderAmount() {
  const card = $("amount-card");
  if (!amount) {
    card.hidden = true;
    return;
  }
  // A redraw replaces the buttons: the focus goes back to the same place.
  const focused = card.contains(document.activeElement) ? document.activeElement : null;
  const focusKey = focused && focused.closest("[data-amount-row]") && focused.dataset.level
    ? focused.closest("[data-amount-row]").dataset.amountRow + "/" + focused.dataset.level : null;

  card.hidden = false;
  const levels = amountSaving ? amountSaving.levels : amount.levels || {};
  const overall = LEVELS.includes(levels.overall) ? levels.overall : "normal";
  const topics = levels.topics || {};
  const locked = amount.locked === true;
  card.classList.toggle("busy", amountSaving !== null);
  card.setAttribute("aria-busy", amountSaving !== null ? "true" : "false");

  const row = levelButtons(overall, amount.default, locked, (level) => saveAmount({ overall: level, topics }), false,
    false);
  row.setAttribute("aria-labelledby", "amount-overall-label");
  row.dataset.amountRow = "overall";
  $("amount-overall").replaceChildren(row);
  $("amount-hint").textContent = t("amount.hint_" + overall);
  const lock = $("amount-locked");
  lock.hidden = !locked;
  lock.textContent = locked ? t("amount.locked", { level: t("amount." + amount.default) }) : "";
  $("amount-more").hidden = locked;

  const own = amountOwnTopics(levels);
  $("amount-changed").textContent = own.length ? " · " + tn("amount.changed", own.length) : "";
  const rows = [];
  for (const topic of TOPICS) {
    const has = own.includes(topic);
    const name = tip(el("span", { class: "amount-topic-name", tabindex: "0", id: "amount-topic-" + topic },
      t("amount.topic_" + topic)), t("amount.topic_tip_" + topic));
    let note;
    if (has) {
      note = el("button", { type: "button", class: "btn btn-quiet btn-small amount-use" }, t("amount.use_overall"));
      note.disabled = amountSaving !== null;
      note.addEventListener("click", () => {
        if (amountSaving) return;
        const rest = Object.assign({}, topics);
        delete rest[topic];
        saveAmount({ overall, topics: rest });
      });
    } else {
      note = el("span", { class: "muted small" }, t("amount.follows"));
    }
    const group = levelButtons(has ? topics[topic] : overall, null, locked,
      (level) => saveAmount({ overall, topics: Object.assign({}, topics, { [topic]: level }) }), true, !has);
    group.setAttribute("aria-labelledby", "amount-topic-" + topic);
    group.dataset.amountRow = topic;
    rows.push(el("div", { class: "amount-row" }, el("div", { class: "amount-topic" }, name, note), group));
  }
  $("amount-topics").replaceChildren(...rows);
  $("amount-reset").hidden = own.length < 2;

  if (focusKey) {
    const [rowName, level] = focusKey.split("/");
    const again = card.querySelector(`[data-amount-row="${rowName}"] [data-level="${level}"]`);
    if (again) again.focus();
  }
}

async function saveAmount(levels) {
  if (amountSaving || !amount) return;
  // A topic at the overall level is no override: it moves with the overall level from now on.
  const topics = {};
  for (const [topic, level] of Object.entries(levels.topics || {})) {
    if (level !== levels.overall) topics[topic] = level;
  }
  const sending = { overall: levels.overall, topics };
  amountSaving = { levels: sending };
  clearTimeout(amountSavedTimer);
  $("amount-saved").hidden = true;
  renderAmount();
  let saved = false;
  try {
    const reply = await invoke("set_radio_levels", { levels: sending });
    if (reply && reply.radio && typeof reply.radio === "object") {
      amount = reply.radio;
      if (accountInfo) accountInfo.radio = reply.radio;
    }
    amountPlanLine();
    saved = true;
  } catch (err) {
    notice(t("amount.failed", { e: String(err && err.message ? err.message : err) }), "", "bad");
  }
  amountSaving = null;
  renderAmount();
  if (saved) {
    $("amount-saved").hidden = false;
    amountSavedTimer = setTimeout(() => {
      $("amount-saved").hidden = true;
    }, 2000);
  }
}

async function loadProfile() {
  const info = accountInfo;
  let next = null;
  if (info && info.email && (await amountFeature("s7.profile"))) {
    try {
      next = await invoke("profile", { lang: uiLang });
    } catch {
      next = null;
    }
  }
  if (accountInfo !== info) return;
  profile = next && typeof next === "object" ? next : null;
  renderProfile();
}

function renderProfile() {
  const card = $("profile-card");
  if (!profile) {
    profileEditing = null;
    card.hidden = true;
    return;
  }
  card.hidden = false;
  if (profileEditing && card.contains(profileEditing)) return;
  profileEditing = null;
  const entries = Array.isArray(profile.entries) ? profile.entries : [];
  $("profile-list").replaceChildren(...(entries.length ? entries.map(profileRow)
    : [el("p", { class: "muted" }, t("profile.empty"))]));
  $("profile-foot").hidden = entries.length === 0;
}

function profileDate(text) {
  const date = new Date(text);
  if (!text || Number.isNaN(date.getTime())) return "";
  return date.toLocaleDateString(uiLang, { day: "numeric", month: "short" });
}

function profileRow(e) {
  const parts = [];
  if (e.track) parts.push(String(e.track));
  parts.push(tn("profile.seen", Number(e.times) || 0));
  parts.push(t(e.used ? "profile.used" : "profile.not_yet"));
  const date = profileDate(e.expires_at);
  if (date) parts.push(t("profile.expires", { date }));
  const row = el("div", { class: "profile-row" });
  const correct = el("button", { type: "button", class: "btn btn-small" }, t("profile.correct"));
  const remove = el("button", { type: "button", class: "btn btn-small btn-danger" }, t("profile.delete"));
  correct.addEventListener("click", () => correctProfile(row, e));
  remove.addEventListener("click", () => deleteProfile(e.id));
  row.append(el("div", { class: "profile-text" }, el("div", { class: "selectable" }, String(e.text ?? "")),
    el("div", { class: "muted small profile-meta" }, parts.filter((p) => p !== "").join(" · "))),
  el("div", { class: "profile-actions" }, correct, remove));
  return row;
}

function correctProfile(row, e) {
  const before = String(e.text ?? "");
  const input = el("input", { type: "text", class: "profile-input", maxlength: "200", "aria-label": t("profile.correct") });
  input.value = before;
  const save = el("button", { type: "button", class: "btn btn-small btn-primary" }, t("profile.save"));
  const cancel = el("button", { type: "button", class: "btn btn-small" }, t("f.cancel"));
  let sending = false;
  const drop = () => {
    profileEditing = null;
    renderProfile();
  };
  const submit = async () => {
    if (sending) return;
    const text = input.value.trim();
    if (text === "" || text === before.trim()) {
      drop();
      return;
    }
    sending = true;
    save.disabled = true;
    try {
      await invoke("profile_correct", { id: e.id, text });
    } catch (err) {
      notice(t("profile.failed", { e: String(err && err.message ? err.message : err) }), "", "bad");
      sending = false;
      save.disabled = false;
      return;
    }
    profileEditing = null;
    await loadProfile();
  };
  input.addEventListener("keydown", (event) => {
    if (event.key === "Enter") submit();
    else if (event.key === "Escape") drop();
  });
  save.addEventListener("click", submit);
  cancel.addEventListener("click", drop);
  row.replaceChildren(input, el("div", { class: "profile-actions" }, save, cancel));
  row.classList.add("editing");
  profileEditing = row;
  input.focus();
}

async function deleteProfile(id) {
  try {
    await invoke("profile_delete", { id });
  } catch (err) {
    notice(t("profile.failed", { e: String(err && err.message ? err.message : err) }), "", "bad");
    return;
  }
  await loadProfile();
}

$("amount-reset").addEventListener("click", () => {
  if (amountSaving || !amount) return;
  saveAmount({ overall: (amount.levels && amount.levels.overall) || "normal", topics: {} });
});
$("profile-clear").addEventListener("click", () => {
  const button = $("profile-clear");
  if (clearArmed) {
    clearTimeout(clearArmed);
    clearArmed = null;
    button.textContent = t("profile.clear");
    deleteProfile(null);
    return;
  }
  button.textContent = t("profile.clear_confirm");
  clearArmed = setTimeout(() => {
    clearArmed = null;
    button.textContent = t("profile.clear");
  }, 4000);
});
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
