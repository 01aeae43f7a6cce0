"use strict";
// Site switches and game names: the service-wide switches the server
// publishes, the short "off" windows a refusal opens, and the one test the
// radio player asks before it speaks.

import { t } from "../texts/lookup.js";
import { pageState } from "../shell/state.js";
import { invoke } from "../shell/status.js";
import { $, el } from "../shell/elements.js";
import { aiOn } from "../account/account.js";
import { pttMissing, buttonLabel } from "../pages/settings.js";

var pttOffUntil = 0;
var siteSession = null;
var siteNoticeKey = null;
var siteBrain = "";

export const VOICE_OFF = /smart layer is off|camada inteligente do engenheiro est[aá] desligada/i;
export const PTT_OFF = /push-to-talk is temporarily off|push-to-talk est[aá] temporariamente desligado/i;

const GAMES = {
  lmu: { name: "Le Mans Ultimate", short: "LMU" },
  iracing: { name: "iRacing", short: "iRacing" },
  f1_25: { name: "EA SPORTS F1® 25", short: "F1 25" },
  f1: { name: "EA SPORTS F1® 25", short: "F1 25" },
};

export function gameName(id) {
  return Object.prototype.hasOwnProperty.call(GAMES, id) ? GAMES[id].name : id;
}

export function gameShort(id) {
  return Object.prototype.hasOwnProperty.call(GAMES, id) ? GAMES[id].short : id;
}

// Only an explicit false switches a layer off: a missing key, no flags or a
// failed read all leave it on.
function siteFlagOff(key) {
  return pageState.siteFlags !== null && typeof pageState.siteFlags === "object" && pageState.siteFlags[key] === false;
}

export function smartOff() {
  return siteFlagOff("smart_engineer") || Date.now() < pageState.voiceOffUntil;
}

export const voiceOff = smartOff;

export function pttOff() {
  return smartOff() || siteFlagOff("push_to_talk") || Date.now() < pttOffUntil;
}

export function spotterOff() {
  return siteFlagOff("spotter");
}

function lmuRunning(a) {
  const games = a && a.lmu && Array.isArray(a.lmu.games) ? a.lmu.games : [];
  return games.some((g) => g && g.id === "lmu" && g.running === true);
}

function lmuOff(a) {
  return siteFlagOff("game_lmu") && lmuRunning(a);
}

export function muted(l, a) {
  if (lmuOff(a)) return true;
  const source = l ? l.source : null;
  if (source === "spotter") return spotterOff();
  if (source === "brain" || source === "answer") return smartOff();
  return false;
}

// The server's switches as it says them now; null offline or signed out.
export async function flagsNow() {
  try {
    return await invoke("flags");
  } catch (err) {
    return null;
  }
}

export async function refreshSiteFlags() {
  const reply = await flagsNow();
  // Offline: the last flags stay.
  if (reply) {
    pageState.siteFlags = reply;
    // What the server says now replaces a refusal read earlier.
    if (reply.smart_engineer !== false) pageState.voiceOffUntil = 0;
    if (reply.push_to_talk !== false) pttOffUntil = 0;
  }
  if (pageState.app) renderSiteNotice(pageState.app);
}

export function renderSiteNotice(a) {
  const live = (a && a.lmu) || {};
  const now = Date.now();
  // A refusal counts once, when it appears: the collector keeps its text until
  // the next server call, and the flags may have said on since.
  const brain = typeof live.brain === "string" ? live.brain : "";
  const fresh = brain !== siteBrain;
  siteBrain = brain;
  if (fresh && PTT_OFF.test(brain) && !pttOff()) {
    pttOffUntil = now + 60000;
    pageState.pttNoticeUntil = now + 60000;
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
  if (pttMissing(a)) lines.push(t("ptt.missing", { button: buttonLabel(a.ptt.button) }));
  if (a.engineer_on && spotterOff()) lines.push(t("notice.spotter_off"));
  if (a.engineer_on && aiOn(a)) {
    if (smartOff()) lines.push(t("notice.smart_off"));
    if (pttOff() && Date.now() < pageState.pttNoticeUntil) lines.push(t("notice.ptt_off"));
  }
  const joined = lines.join("\n");
  const box = $("site-notice");
  if (!box || joined === siteNoticeKey) return;
  siteNoticeKey = joined;
  box.replaceChildren(...lines.map((line) => el("p", {}, line)));
  box.hidden = lines.length === 0;
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  setInterval(refreshSiteFlags, 60000);
  setTimeout(refreshSiteFlags, 1500);
}
