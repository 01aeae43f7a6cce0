"use strict";
// The main page's status loop: the half-second status round and its renderers,
// the feature flags it carries, and the error path that reports what the page
// meets.

import { t, setUiGames, pickLanguage, uiLang, applyLanguage } from "../texts/lookup.js";
import { pageState } from "../shell/state.js";
import { $, drawText, drawClass } from "../shell/elements.js";
import { renderAmount } from "../pages/amount.js";

export const invoke = (name, args) => window.wendivalo.invoke(name, args);

export var languageSet = false;
var reported = {};
// The words of the error box the driver closed: they stay away for this page's life.
var errorsClosed = new Set();
// The renderers of the status round, in order; each part appends its own as it starts.
export var renderers = [];
// Status rounds ended, good or failed: what a test or a benchmark waits on.
export var statusRounds = 0;

// The message, the technical text, goes to the log; the box shows `words`, a
// text key of what the driver can do about it, in his language.
export function reportError(message, words = "error.restart") {
  const key = String(message);
  const now = Date.now();
  const last = reported[key];
  if (last === undefined || now - last > 60000) {
    reported[key] = now;
    invoke("ui_log", { message: key }).catch(() => {});
  }
  if (errorsClosed.has(words)) return;
  const text = $("ui-error-text");
  text.dataset.t = words;
  text.textContent = t(words);
  $("ui-error").hidden = false;
}

export function feature(name) {
  return pageState.features.flags[name] === true;
}

export function applyFeatures(set) {
  if (!set) return;
  if (set.version === pageState.features.version && set.version !== null && set.version !== undefined) return;
  pageState.features = { version: set.version === undefined ? null : set.version, flags: set.flags || {} };
}

// The games that generic texts name: Le Mans Ultimate always, the others by flag.
export function gamesOn() {
  const games = ["lmu"];
  if (feature("s14.f1")) games.push("f1_25");
  if (feature("ir.iracing")) games.push("iracing");
  return games;
}

// The footer follows the engineer switch at every round.
function renderFooter(a) {
  drawText($("foot-text"), t(a.engineer_on ? "foot.on" : "foot.off"));
  drawClass($("foot-dot"), "dot" + (a.engineer_on ? " ok" : ""));
}

// Rounds may overlap (an action refreshes at once beside the poll): a reply
// older than the one drawn is dropped, or it would draw the past again.
var statusAsked = 0;
var statusDrawn = 0;

export async function refresh() {
  const mine = ++statusAsked;
  try {
    const reply = await invoke("status");
    if (mine < statusDrawn) {
      statusRounds++;
      return;
    }
    statusDrawn = mine;
    pageState.app = reply;
    applyFeatures(pageState.app.features);
    setUiGames(gamesOn());
    const lang = pickLanguage(pageState.app.ui_language);
    if (lang !== uiLang || !languageSet) {
      languageSet = true;
      applyLanguage(lang);
      renderAmount();
    }
    for (const render of renderers) render(pageState.app);
  } catch (err) {
    $("race-title").textContent = t("error.app");
    $("race-sub").textContent = t("error.restart");
    console.error(err);
  }
  statusRounds++;
}

// While the window is hidden or minimised nobody reads the page: its rounds
// slow down and its motion stops; shown again, a round runs at once.
export const STATUS_MS = 500;
export const STATUS_HIDDEN_MS = 2000;
var pollTimer = null;

export function pageHidden() {
  return document.visibilityState === "hidden";
}

export async function poll() {
  clearTimeout(pollTimer);
  pollTimer = null;
  await refresh();
  clearTimeout(pollTimer);
  pollTimer = setTimeout(poll, pageHidden() ? STATUS_HIDDEN_MS : STATUS_MS);
}

function onVisibility() {
  document.documentElement.classList.toggle("asleep", pageHidden());
  if (!pageHidden() && pollTimer !== null) poll();
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  $("ui-error-close").addEventListener("click", () => {
    errorsClosed.add($("ui-error-text").dataset.t);
    $("ui-error").hidden = true;
  });
  window.addEventListener("error", (event) => {
    const file = String(event.filename || "").split("/").pop();
    reportError(`${event.message} (${file}:${event.lineno})`);
  });
  window.addEventListener("unhandledrejection", (event) => {
    const reason = event.reason;
    reportError(reason && reason.stack ? reason.stack : reason);
  });
  renderers.push(renderFooter);
  document.addEventListener("visibilitychange", onVisibility);
  onVisibility();
}
