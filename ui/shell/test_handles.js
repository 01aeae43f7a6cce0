"use strict";
// The page tests' handles: the names a test reads, calls or sets in a page
// through `page.evaluate`, defined on `window` here and nowhere else. Each is
// a getter onto the module that holds it, so a test sees the live value; the
// names a test sets have a setter onto the same place. Each page's entry
// hands its modules in as it starts, so the handles are there by the page's
// load event, as a test expects.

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

export function mainHandles({ main, queue, pageState }) {
  read(lookup, ["STRINGS", "uiLang", "t", "tn", "joinNames", "pickLanguage", "applyLanguage", "setUiGames"]);
  read(queue, ["penaltyRest", "takeLine", "withLivePlace", "SPEECH_LEVEL", "speechEnd"]);
  read(main, [
    "invoke", "$", "el", "reportError", "showPage", "feature", "applyFeatures", "gamesOn", "languageSet",
    "renderers", "statusRounds", "refresh", "sessionName", "phaseName", "clock", "bytes", "minutes", "when",
    "VOICE_OFF", "PTT_OFF", "gameName", "gameShort", "smartOff", "voiceOff", "pttOff", "spotterOff", "muted",
    "refreshSiteFlags", "renderSiteNotice", "sharing", "termsOut", "needsSignIn", "isAdmin", "signIn",
    "onlineAsking", "refreshOnline", "openAccount", "clipManifest", "voiceCache", "voiceFailed", "voiceStreams", "lang", "clipFile",
    "clipBuffer", "backendVoice", "prefetchVoice", "streamVoice", "streamedVoice", "radioGain", "playRadio",
    "playStream", "lineAudio", "spokenSeq", "voiceQueue", "playing", "loading", "talk", "radioBusy",
    "audioWatch", "remakeAudio", "startLine", "ctxLapTime", "engSwitching", "picking", "micsLoaded",
    "buttonLabel", "pttMissing", "micError", "showVolume", "settingsTab", "amount", "amountSaving", "profile",
    "loadAmount", "loadProfile", "pipe", "openRec", "loadRaces", "recordingOf", "uploadStep", "racesScores",
    "raceStatus", "raceChip", "refreshPipeline", "lapTime", "driveSelect", "renderDriving", "renderRadio", "tableCard",
    "rateChart", "loadReviews", "loadList", "setupHistory", "loadSetupNote", "announce",
  ]);
  // The functions a test puts its own in place of, to watch the calls.
  for (const name of ["speak", "beep", "stopAllVoices", "ensureAudio"]) {
    define(name, () => main[name], (fn) => { main.radioSwaps[name] = fn; });
  }
  // The page-wide state a test sets.
  for (const name of Object.keys(pageState)) {
    define(name, () => pageState[name], (value) => { pageState[name] = value; });
  }
}
