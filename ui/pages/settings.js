"use strict";
// The Settings page: radio, push-to-talk and server. The page keeps no copy
// of a setting: each round draws what the status says, except on a control
// the driver is using (it has the focus, it is being dragged, or its own save
// runs).

import { uiLang, t } from "../texts/lookup.js";
import { pageState } from "../shell/state.js";
import { invoke, reportError, refresh, feature, renderers } from "../shell/status.js";
import { drawAttr, $, drawText, el, drawDisabled, drawHidden } from "../shell/elements.js";
import { radioGain } from "../radio/voices.js";
import { loadProfile } from "../pages/amount.js";

var volumeDragging = false;
export var picking = false;
// The words a pick ended with when it brought no button (a text key): they
// stand until the driver acts on push-to-talk again, whatever the rounds say.
var pickNote = null;
export var micsLoaded = false;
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
  drawAttr(node, "aria-checked", on ? "true" : "false");
}

function settingsSwitchOn(node) {
  return node.getAttribute("aria-checked") === "true";
}

// Any of the driver's settings changed from its own control: store it, then
// redraw from the status at once.
function settingsSave(command, args) {
  return invoke(command, args).catch((err) => reportError(err, "error.save")).then(refresh);
}

export function buttonLabel(button) {
  if (!button) return "";
  if (uiLang === "pt-BR" && button.label_pt) return button.label_pt;
  return button.label || "";
}

export function pttMissing(a) {
  const ptt = (a && a.ptt) || {};
  const live = a && a.lmu && a.lmu.ptt;
  return ptt.enabled === true && !!ptt.button && !!live && live.missing === true;
}

function micErrorKey(err) {
  const text = String(err && err.message ? err.message : err);
  const low = text.toLowerCase();
  if (low.includes("no microphone")) return "mic.none_found";
  if (low.includes("sample format") || low.includes("input stream") || low.includes("device")) return "mic.unusable";
  console.error(err);
  return "error.mic";
}

export function micError(err) {
  return t(micErrorKey(err));
}

export function showVolume(percent) {
  pageState.radioVolume = percent;
  $("set-volume").value = String(percent);
  drawText($("set-volume-out"), percent + "%");
  // The line on the air follows at once.
  if (pageState.radioOut) pageState.radioOut.gain.value = radioGain();
}

export function settingsTab(name) {
  for (const tab of document.querySelectorAll("#page-settings .tab")) {
    const on = tab.dataset.tab === name;
    tab.classList.toggle("active", on);
    tab.setAttribute("aria-selected", on ? "true" : "false");
    // The strip is one Tab stop, on the tab chosen; the arrow keys move along it.
    tab.tabIndex = on ? 0 : -1;
  }
  for (const panel of document.querySelectorAll("#page-settings .settings-tab")) {
    const on = panel.dataset.tab === name;
    panel.classList.toggle("active", on);
    panel.hidden = !on;
  }
  if (name === "audio") loadMicrophones();
}

// The arrow keys, Home and End choose a tab as they move the focus to it.
function settingsTabKey(event) {
  const tabs = [...document.querySelectorAll("#page-settings .tab")];
  const at = tabs.indexOf(event.target);
  if (at < 0) return;
  const moves = { ArrowRight: at + 1, ArrowDown: at + 1, ArrowLeft: at - 1, ArrowUp: at - 1, Home: 0,
    End: tabs.length - 1 };
  const to = moves[event.key];
  if (to === undefined) return;
  event.preventDefault();
  const tab = tabs[(to + tabs.length) % tabs.length];
  settingsTab(tab.dataset.tab);
  tab.focus();
}

// Called by the page switch too: the Radio tab open on Settings.
export function settingsRadioShown() {
  const tab = document.querySelector("#page-settings .tab.active");
  return !!tab && tab.dataset.tab === "audio";
}

export function loadMicrophones() {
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
    select.value = (pageState.app && pageState.app.ptt && pageState.app.ptt.microphone) || "";
    $("mic-note").textContent = names.length ? "" : t("mic.none");
    micsLoaded = true;
  })();
  return settingsMicLoad;
}

function renderPtt(ptt, a) {
  const on = ptt.enabled === true;
  settingsSetSwitch($("ptt-on"), on);
  drawAttr($("ptt-button-row"), "aria-disabled", on ? "false" : "true");
  drawDisabled($("ptt-pick"), !on || picking);
  if (!picking) {
    const name = $("ptt-button");
    let text = t("ptt.none");
    let warn = false;
    if (pickNote) {
      text = t(pickNote);
    } else if (ptt.button && pttMissing(a)) {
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
  pickNote = null;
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
    if (!button) pickNote = "ptt.nothing";
    name.textContent = button ? buttonLabel(button) : t(pickNote);
  } catch (err) {
    pickNote = micErrorKey(err);
    name.textContent = t(pickNote);
  }
  clearInterval(count);
  picking = false;
  pick.disabled = !(pageState.app && pageState.app.ptt && pageState.app.ptt.enabled === true);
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
    if (!first && pageState.profile) loadProfile();
  }
}

function renderIracing(a) {
  const games = (a.lmu && Array.isArray(a.lmu.games)) ? a.lmu.games : [];
  const installed = games.some((g) => g && g.id === "iracing" && g.installed === true);
  drawHidden($("ir-card"), !(installed && feature("ir.iracing")));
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
    reportError(err, "error.save");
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
    reportError(err, "error.save");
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

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  for (const tab of document.querySelectorAll("#page-settings .tab")) {
    tab.addEventListener("click", () => settingsTab(tab.dataset.tab));
  }
  document.querySelector("#page-settings .tabs").addEventListener("keydown", settingsTabKey);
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
    invoke("set_radio_volume", { percent }).catch((err) => reportError(err, "error.save"));
  });
  $("ptt-on").addEventListener("click", () => {
    const box = $("ptt-on");
    pickNote = null;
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
      if (pageState.app) renderServer(pageState.app);
    });
  }
  $("srv-save").addEventListener("click", saveServer);
  $("resend-all").addEventListener("click", resendAll);
  renderers.push(renderServer, renderCompat, renderIracing, renderSettings);
}
