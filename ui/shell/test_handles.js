"use strict";
// The page tests' handles: the names a page test or a page benchmark reads,
// calls or sets in a page through `page.evaluate`, defined on `window` here
// and nowhere else. Each is a getter onto the module that holds it, so a test
// sees the live value; the names a test sets have a setter onto the same
// place. Each page's entry hands its modules in as it starts, so the handles
// are there by the page's load event, as a test expects.

import * as lookup from "../texts/lookup.js";

const define = (name, get, set) => Object.defineProperty(window, name, { get, set, configurable: true });
const read = (module, names) => {
  for (const name of names) define(name, () => module[name]);
};

export function overlayHandles(overlay) {
  read(overlay, ["holdMs", "draw"]);
  read(lookup, ["uiLang", "t"]);
  // The box's own state: the last line seen, the line on show and its reply.
  define("after", () => overlay.shown.after);
  define("overlayState", () => overlay.shown.state);
  for (const name of ["line", "until"]) {
    define(name, () => overlay.shown[name], (value) => { overlay.shown[name] = value; });
  }
}

export function mainHandles({ parts, queue, pageState }) {
  read(lookup, ["STRINGS", "uiLang", "t", "tn", "joinNames", "pickLanguage", "applyLanguage", "setUiGames"]);
  read(queue, ["penaltyRest", "takeLine", "withLivePlace", "SPEECH_LEVEL", "speechEnd"]);
  read(parts.status, [
    "invoke", "refresh", "reportError", "renderers", "feature", "gamesOn", "languageSet", "statusRounds",
    "applyFeatures",
  ]);
  read(parts.elements, ["$", "el"]);
  read(parts.motion, ["motionCheck"]);
  read(parts.nav, ["showPage"]);
  read(parts.format, ["bytes", "when", "sessionName", "clock", "minutes", "phaseName"]);
  read(parts.site, [
    "voiceOff", "VOICE_OFF", "refreshSiteFlags", "pttOff", "renderSiteNotice", "muted", "PTT_OFF",
    "gameShort", "gameName", "smartOff", "spotterOff",
  ]);
  read(parts.account, [
    "isAdmin", "needsSignIn", "signIn", "sharing", "termsOut", "openAccount", "onlineAsking", "refreshOnline",
  ]);
  read(parts.voices, [
    "lang", "clipFile", "lineAudio", "playStream", "playRadio", "clipBuffer", "prefetchVoice", "clipManifest",
    "radioGain", "voiceCache", "voiceFailed", "voiceStreams", "backendVoice", "streamVoice", "streamedVoice",
  ]);
  read(parts.player, ["playing", "voiceQueue", "loading", "talk", "radioBusy"]);
  read(parts.watchdog, ["audioWatch", "remakeAudio"]);
  read(parts.engineer, ["engSwitching", "startLine", "ctxLapTime", "renderRace"]);
  read(parts.settings, [
    "pttMissing", "buttonLabel", "picking", "micsLoaded", "micError", "showVolume", "settingsTab",
  ]);
  read(parts.amount, ["loadProfile", "loadAmount", "amountSaving"]);
  read(parts.races, [
    "loadRaces", "pipe", "openRec", "recordingOf", "uploadStep", "racesScores", "raceStatus", "raceChip",
    "refreshPipeline",
  ]);
  read(parts.raceDetail, [
    "lapTime", "renderDriving", "renderRadio", "rateChart", "tableCard", "driveSelect",
  ]);
  read(parts.rawdata, ["loadList", "loadReviews"]);
  read(parts.notices, ["loadSetupNote", "announce", "setupHistory"]);
  // The functions a test puts its own in place of, to watch the calls.
  for (const name of ["ensureAudio"]) {
    define(name, () => parts.voices[name], (fn) => { parts.voices.swaps[name] = fn; });
  }
  for (const name of ["speak", "beep", "stopAllVoices"]) {
    define(name, () => parts.player[name], (fn) => { parts.player.swaps[name] = fn; });
  }
  // The page-wide state a test sets.
  for (const name of Object.keys(pageState)) {
    define(name, () => pageState[name], (value) => { pageState[name] = value; });
  }
}
