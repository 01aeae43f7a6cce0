"use strict";
// The first page: the headline, the engineer button, the radio card with its
// moment mark, the session card, the health row and, for administrators, what
// the engineer saw behind its last decision. Redrawn from every status reply;
// only the feed and the inside view build elements, and only when their key
// changes, so a reply that repeats the last one changes nothing on the page.

import { t, uiLang, STRINGS, gameVars } from "../texts/lookup.js";
import { pageState } from "../shell/state.js";
import { feature, gamesOn, renderers, invoke, reportError, refresh } from "../shell/status.js";
import { $, drawClass, drawText, drawShown, el } from "../shell/elements.js";
import { showPage } from "../shell/nav.js";
import { sessionName, clock, phaseName } from "../shell/format.js";
import { PTT_OFF, gameName, gameShort, renderSiteNotice, refreshSiteFlags } from "../account/site.js";
import { isAdmin, aiOn, needsSignIn, accountLine, signIn } from "../account/account.js";
import { clipManifest, lang, ensureAudio } from "../radio/voices.js";
import { speak, stopAllVoices } from "../radio/player.js";
import { audioWatch } from "../radio/watchdog.js";
import { lostOnPage } from "../radio/heard.js";
import { buttonLabel } from "../pages/settings.js";
import { loadSetupNote } from "../pages/notices.js";

var pluginsPrompted = false;
var markTimer = null;

// The start line's clips with their English words, for a page whose clip
// table has not loaded: the words are the clip's own, so the report of what
// was said matches what was heard.
const ENG_START_WORDS = {
  radio_standby: "Radio check. Standing by, see you on track.",
  radio_menus: "Radio check. Load a session and I'm with you.",
  radio_race: "Engineer on. I'm with you for the rest of the race.",
  radio_check: "Radio check. Engineer on.",
};

function engAttr(node, name, value) {
  if (value === "" || value === null || value === undefined) {
    if (node.hasAttribute(name)) node.removeAttribute(name);
  } else if (node.getAttribute(name) !== value) {
    node.setAttribute(name, value);
  }
}

// F1's or iRacing's link when it is connected, looked at only while Le Mans
// Ultimate's shared memory is not.
function engOtherLink(s) {
  if (s.shm_connected) return null;
  if (s.f1 && s.f1.connected) return s.f1;
  if (s.iracing && s.iracing.connected) return s.iracing;
  return null;
}

function engGames(s) {
  return Array.isArray(s.games) ? s.games : [];
}

function engTipApplies(a) {
  if (!feature("nr.game_setup") || !Array.isArray(a.game_setup)) return false;
  const seen = loadSetupNote().seen || {};
  return a.game_setup.some((entry) => entry && entry.state === "unread" && seen[entry.game] !== true);
}

function raceHeadline(a) {
  const s = (a && a.lmu) || {};
  const games = engGames(s);
  // The hint names the button: only where it reads Start engineer.
  const pressStart = a && (a.engineer_on || needsSignIn(a)) ? "" : t("hl.press_start");
  const lmuLinked = s.shm_connected === true;
  if (s.error) return ["bad", t("hl.error"), String(s.error)];
  const ir = s.iracing;
  if (ir && !lmuLinked) {
    if (ir.connected && !ir.in_session) return ["ok", t("hl.connected"), t("hl.ir_garage")];
    if (ir.connected) return ["ok", t("hl.ready"), "iRacing · " + (ir.track || "") + pressStart];
    if (ir.setup === "close_sim") return ["warn", t("hl.ir_close"), t("hl.ir_close_sub")];
  }
  const f1 = s.f1;
  if (f1 && !lmuLinked) {
    const setup = f1.setup || {};
    const running = games.some((g) => g.id === "f1_25" && g.running);
    if (f1.connected && !f1.in_session) return ["ok", t("hl.connected"), t("hl.f1_garage")];
    if (f1.connected) return ["ok", t("hl.ready"), "F1 25 · " + (f1.track || "") + pressStart];
    if (setup.state === "other_app") {
      return ["warn", t("hl.f1_other_app"), t("hl.f1_other_app_sub", { port: setup.port, ours: setup.ours })];
    }
    if (f1.error) return ["bad", t("hl.f1_port"), t("hl.f1_port_sub", { port: f1.port })];
    if (running && setup.state === "close_game") return ["warn", t("hl.f1_close"), t("hl.f1_close_sub")];
    if (running && setup.state === "elsewhere") {
      const vars = { ip: setup.ip, port: setup.port, ours: f1.port };
      return ["warn", t("hl.f1_elsewhere"), t(setup.broadcast ? "hl.f1_broadcast_sub" : "hl.f1_elsewhere_sub", vars)];
    }
    if (running && setup.state === "ready") return ["ok", t("hl.f1_ready"), t("hl.f1_ready_sub")];
    if (running) return ["warn", t("hl.f1_udp"), t("hl.f1_udp_sub", { port: f1.port })];
  }
  if (!s.game_running) {
    const on = gamesOn();
    const odd = games.find((g) => g.running && !g.supported);
    if (odd && (odd.id === "f1_25" || odd.id === "iracing") && s.settings_pending) {
      return ["", t("hl.settings_wait"), t("hl.settings_wait_sub")];
    }
    if (odd && !on.includes(odd.id)) return ["warn", t("hl.unsupported", { game: odd.name }), t("hl.unsupported_sub")];
    if (games.length === 0) return ["", t("hl.looking"), ""];
    const installed = games.filter((g) => g.installed && on.includes(g.id));
    if (installed.length === 0) return ["", t("hl.none"), t("hl.none_sub")];
    const names = installed.map((g) => g.name).join(t("hl.or"));
    return ["", t("hl.waiting", { games: names }), t("hl.waiting_sub") + (engTipApplies(a) ? t("hl.waiting_tip") : "")];
  }
  if (s.plugins_needed) return ["bad", t("hl.plugins"), t("hl.plugins_sub")];
  if (!lmuLinked) return ["warn", t("hl.connecting"), t("hl.loading")];
  if (!s.game_state) return ["ok", t("hl.connected"), t("hl.load_session")];
  const info = s.session_info || {};
  let sub = sessionName(info.session);
  if (info.trackName) sub += " · " + info.trackName;
  if (s.driving === "over") sub += t("hl.race_over");
  sub += pressStart;
  if (a.replaying) sub += t("hl.test_replay");
  return ["ok", t("hl.ready"), sub];
}

function youLabel(gs) {
  if (!gs) return "—";
  if (gs.MultiStintState === "PAUSED") return t("you.paused");
  if (gs.inMonitor === true) return t("you.garage");
  if (gs.PitState && gs.PitState !== "NONE") return t("you.pits");
  if (gs.MultiStintState === "DRIVING") return t("you.track");
  return "—";
}

function setHealth(id, level, value) {
  const item = $(id);
  drawClass(item.querySelector(".dot"), "dot" + (level ? " " + level : ""));
  drawText(item.querySelector(".health-value"), value);
}

// The start line's clip from the live part as it was at the click. F1's and
// iRacing's links count too: with either in a session the driver is on track,
// though Le Mans Ultimate's own fields say nothing.
function engStartClip(s) {
  const other = engOtherLink(s);
  if (other && other.in_session) return /^RACE/.test(String(other.session || "").toUpperCase()) ? "radio_race" : "radio_check";
  if (other) return "radio_menus";
  if (!s.game_running) return "radio_standby";
  if (!s.game_state) return "radio_menus";
  const session = s.session_info && s.session_info.session;
  if (typeof session === "string" && session.startsWith("RACE")) return "radio_race";
  return "radio_check";
}

// [text, clip]: the clip's own words in the radio language.
export function startLine(s) {
  const clip = engStartClip(s || {});
  const table = typeof clipManifest === "object" && clipManifest ? clipManifest[lang()] : null;
  const record = table && table[clip];
  const text = record && typeof record.text === "string" && record.text ? record.text : ENG_START_WORDS[clip];
  return [text, clip];
}

function engInSession(a) {
  const s = a.lmu || {};
  return Boolean((s.f1 && s.f1.in_session) || (s.iracing && s.iracing.in_session) || s.game_state);
}

function renderMark(a) {
  const button = $("radio-mark");
  drawShown(button, feature("s8.report_moment"));
  const enabled = Boolean(a.engineer_on) && engInSession(a);
  if (button.disabled === enabled) button.disabled = !enabled;
  engAttr(button, "title", t("radio.mark_title"));
  // A mark's answer still standing follows the interface language.
  const status = $("mark-status");
  if (status.dataset.key) drawText(status, t(status.dataset.key));
}

function markSaid(key) {
  const status = $("mark-status");
  status.dataset.key = key;
  status.textContent = t(key);
  clearTimeout(markTimer);
  markTimer = setTimeout(() => {
    delete status.dataset.key;
    status.textContent = "";
  }, 3000);
}

function engAiLabel(a, brain) {
  if (!a.backend_url) return t("radio.backup_no_server");
  if (!a.signed_in) return t("radio.backup_signed_out");
  if (!brain || brain === "ok") return t("radio.ai");
  return t("radio.ai_down");
}

function engFeedRow(line, seen) {
  const priority = line.priority ? " " + line.priority : "";
  const lost = lostOnPage(line);
  return el("div", { class: "radio-line" + priority + (lost ? " lost" : "") + (seen ? " seen" : "") },
    el("span", { class: "radio-time" }, clock(line.t_s)),
    line.source === "brain" ? el("span", { class: "tag ai-tag" }, t("radio.ai_tag")) : null,
    el("span", { class: "radio-say" }, line.say === undefined || line.say === null ? "" : String(line.say)),
    lost ? el("span", { class: "tag lost-tag" }, t("radio.not_heard")) : null);
}

// A push-to-talk error shows for 10 s from the change that brought it.
let pttErrorSeen = { changes: null, until: 0 };
function pttErrorText(ptt) {
  if (!ptt.error) return null;
  if (ptt.changes !== pttErrorSeen.changes) pttErrorSeen = { changes: ptt.changes, until: Date.now() + 10000 };
  return Date.now() < pttErrorSeen.until ? t("radio.ptt_error", { error: ptt.error }) : null;
}

// The lines the feed shows now, by number.
let feedShownSeqs = new Set();

function renderRadioFeed(a) {
  const s = a.lmu || {};
  let brain = s.brain;
  // A question refused because push-to-talk is off is no outage of the AI.
  if (typeof brain === "string" && PTT_OFF.test(brain)) brain = "ok";
  const state = $("radio-state");
  const ptt = s.ptt || {};
  let text;
  const pttError = pttErrorText(ptt);
  if (ptt.listening && ptt.button) text = t("radio.listening", { button: buttonLabel(ptt.button) });
  else if (pttError) text = pttError;
  else if (!a.engineer_on) text = t("radio.off");
  else if (feature("s2.radio_watchdog") && audioWatch.down) text = t("radio.audio_lost");
  else text = t("radio.speaking", { ai: engAiLabel(a, brain) });
  drawText(state, text);
  engAttr(state, "title", brain && brain !== "ok" && brain !== "off" ? String(brain) : "");

  renderMark(a);

  const feed = $("radio-feed");
  const lines = Array.isArray(s.radio) ? s.radio : [];
  let newest = null;
  for (const line of lines) if (typeof line.seq === "number" && (newest === null || line.seq > newest)) newest = line.seq;
  const seq = newest === null ? "none" : String(newest);
  const on = String(Boolean(a.engineer_on));
  // A line shown may be lost after it came: that redraws the feed too.
  const shown = lines.slice(-5);
  const lost = shown.filter(lostOnPage).map((line) => line.seq).join(",");
  const same = feed.dataset.seq === seq && feed.dataset.on === on && feed.dataset.lang === uiLang;
  if (same && feed.dataset.lost === lost) return;
  feed.dataset.seq = seq;
  feed.dataset.on = on;
  feed.dataset.lang = uiLang;
  feed.dataset.lost = lost;
  if (lines.length === 0) {
    feed.replaceChildren(el("div", { class: "radio-empty" }, t(a.engineer_on ? "radio.quiet" : "radio.press")));
    return;
  }
  // A line the feed already showed comes back still: only a new one fades in.
  const seen = feedShownSeqs;
  feedShownSeqs = new Set(shown.map((line) => line.seq));
  feed.replaceChildren(...shown.reverse().map((line) => engFeedRow(line, seen.has(line.seq))));
}

// The inside view's lap times: minutes, a colon and the seconds to a tenth
// (83.46 prints 1:23.5). Rounded first, so 119.96 prints 2:00.0, not 1:60.0.
export function ctxLapTime(seconds) {
  if (typeof seconds !== "number" || !Number.isFinite(seconds)) return "—";
  const tenths = Math.round(seconds * 10);
  const minutes = Math.floor(tenths / 600);
  const rest = (tenths - minutes * 600) / 10;
  return minutes + ":" + rest.toFixed(1).padStart(4, "0");
}

function ctxValue(value) {
  return value === undefined || value === null || value === "" ? "—" : String(value);
}

function ctxBlanks(text) {
  return String(text === undefined || text === null ? "" : text).replace(/_/g, " ");
}

function ctxNumber(value, unit) {
  if (typeof value !== "number" || !Number.isFinite(value)) return "—";
  return String(Math.round(value * 10) / 10) + unit;
}

function ctxRow(name, value) {
  return el("div", { class: "ctx-row" }, el("span", { class: "ctx-name" }, name),
    el("span", { class: "ctx-value" }, ctxValue(value)));
}

function ctxItem(tag, text, extra) {
  return el("div", { class: "ctx-item" + (extra ? " " + extra : "") }, tag ? el("span", { class: "tag" }, tag) : null,
    text === undefined || text === null ? "" : String(text));
}

function ctxSection(title, children, wide) {
  const items = children.length ? children : [el("div", { class: "ctx-item muted" }, "Nothing")];
  return el("section", { class: "ctx-section" + (wide ? " wide" : "") }, el("div", { class: "label" }, title), ...items);
}

function ctxList(value) {
  return Array.isArray(value) ? value : [];
}

function ctxRival(r) {
  let value = typeof r.gap_s === "number" ? r.gap_s + " s" : ctxValue(r.laps_apart) + " lap";
  const trend = r.gap_trend_s_per_min;
  if (typeof trend === "number") value += " (" + (trend > 0 ? "+" : "") + trend + "/min)";
  value += " · best " + ctxLapTime(r.best_lap_s);
  return ctxRow((r.rel === "ahead" ? "▲" : "▼") + " " + ctxValue(r.driver), value);
}

function ctxBody(c) {
  const d = c.digest || {};
  const session = d.session || {};
  const you = d.you || {};
  let place = "—";
  if (you.class_place !== undefined && you.class_place !== null) {
    place = "P" + you.class_place + (session.multiclass ? " in class" : "");
    if (you.start_class_place !== undefined && you.start_class_place !== null) place += " (started P" + you.start_class_place + ")";
  }
  const laps = ctxList(you.last_laps_s).map(ctxLapTime).join("  ");
  const answer = c.answer;
  let decided;
  if (answer) {
    const say = ctxList(answer.decision && answer.decision.say);
    decided = say.length ? say.map((line) => ctxItem("say", line && line.text, "said"))
      : [el("div", { class: "ctx-item muted" }, "Chose to stay quiet")];
  } else {
    decided = [el("div", { class: "ctx-item muted" }, "Waiting for the AI…")];
  }
  return [
    ctxSection("Situation", [ctxRow("Now", ctxBlanks(d.situation)), ctxRow("Phase", session.phase),
      ctxRow("Time left", clock(session.time_left_s))]),
    ctxSection("You", [ctxRow("Position", place), ctxRow("Last laps", laps || "—"),
      ctxRow("Best", ctxLapTime(you.best_lap_s)), ctxRow("Damage", you.damage),
      ctxRow("Fuel", ctxNumber(you.fuel_laps_left, " laps")), ctxRow("Hottest tyre", ctxNumber(you.hottest_tyre_core_c, "°"))]),
    ctxSection("Rivals", [...ctxList(d.around).map(ctxRival),
      ...ctxList(d.traffic).map((car) => ctxRow(ctxValue(car.kind) + " (" + ctxValue(car.class) + ")",
        ctxValue(car.rel) + " " + ctxValue(car.distance_m) + " m"))]),
    ctxSection("Skills found", ctxList(d.findings).map((f) => ctxItem(f.skill, f.now)), true),
    ctxSection("New events", ctxList(d.candidates).map((e) => ctxItem(ctxBlanks(e.kind), e.text))),
    ctxSection("Its lines not said yet", ctxList(d.waiting).map((text) => ctxItem(null, text))),
    ctxSection("Said recently", ctxList(d.said_recently).slice(-4).map((text) => ctxItem(null, text))),
    ctxSection("AI decided", decided, true),
  ];
}

function renderContext(a) {
  const card = $("ctx");
  if (!isAdmin()) {
    drawShown(card, false);
    return;
  }
  drawShown(card, true);
  // English only, whatever the interface language.
  drawText($("ctx-title"), STRINGS.en["ctx.title"]);
  const meta = $("ctx-meta");
  const body = $("ctx-body");
  const c = a.lmu && a.lmu.brain_context;
  if (!c) {
    drawText(meta, aiOn(a) ? "Nothing sent yet" : a.backend_url ? "Not signed in" : "No AI server set");
    if (body.firstChild) body.replaceChildren();
    delete body.dataset.key;
    return;
  }
  const d = c.digest || {};
  let text = ctxBlanks(d.situation) + " · " + clock(c.t_s);
  if (c.answer) text += " · answered in " + (typeof c.ms === "number" ? (c.ms / 1000).toFixed(1) : "—") + " s";
  else text += " · thinking…";
  drawText(meta, text);
  if (!card.open) return;
  const key = c.t_s + "|" + Boolean(c.answer);
  if (body.dataset.key === key) return;
  body.dataset.key = key;
  body.replaceChildren(...ctxBody(c));
}

function engTemp(value) {
  return typeof value === "number" && Number.isFinite(value) ? Math.round(value) + "°" : "—";
}

function engSessionCard(s) {
  drawShown($("session"), Boolean(s.game_state && s.session_info));
  const info = s.session_info;
  if (!info) return;
  drawText($("s-type"), sessionName(info.session));
  drawText($("s-track"), info.trackName ? String(info.trackName) : "");
  const phase = info.gamePhase;
  drawText($("s-phase"), phaseName(phase));
  drawClass($("s-phase"), "pill" + (phase === 5 ? " green" : phase === 6 ? " yellow" : phase === 9 ? " paused" : ""));
  drawText($("s-time"), clock(info.timeRemainingInGamePhase));
  drawText($("s-cars"), typeof info.numberOfVehicles === "number" ? String(info.numberOfVehicles) : "—");
  // Air first, as the label reads.
  drawText($("s-temp"), engTemp(info.ambientTemp) + " / " + engTemp(info.trackTemp));
  drawText($("s-you"), youLabel(s.game_state));
}

// The game whose data comes in: Le Mans Ultimate's shared memory, else the
// other link; null while none does.
function engLinkedGame(s, other) {
  if (s.shm_connected) return "lmu";
  if (!other) return null;
  return other === s.f1 ? "f1_25" : "iracing";
}

function engHealth(a) {
  const s = a.lmu || {};
  const games = engGames(s);
  const other = engOtherLink(s);
  const running = games.find((g) => g.running);
  const linked = engLinkedGame(s, other);
  if (running) {
    setHealth("h-game", running.supported || gamesOn().includes(running.id) ? "ok" : "warn", String(running.name));
  } else if (linked) {
    // Data with no game process seen on this PC (a console, another PC, a
    // process name the list does not know): the game is the one it comes from.
    const entry = games.find((g) => g.id === linked);
    setHealth("h-game", "ok", entry && entry.name ? String(entry.name) : gameName(linked));
  } else {
    const installed = games.filter((g) => g.installed).map((g) => gameShort(g.id));
    setHealth("h-game", "", installed.length ? t("health.installed", { games: installed.join(", ") }) : t("health.none_found"));
  }
  if (s.shm_connected) {
    setHealth("h-data", s.shm_synced ? "ok" : "warn", t(s.shm_synced ? "health.connected" : "health.basic"));
  } else if (other) {
    setHealth("h-data", "ok", t("health.connected"));
  } else if (s.plugins_needed) {
    setHealth("h-data", "bad", t("health.plugins_off"));
  } else {
    setHealth("h-data", "", t("health.waiting"));
  }
  if (s.game_state) {
    setHealth("h-session", "ok", sessionName(s.session_info && s.session_info.session));
  } else if (other && other.in_session) {
    setHealth("h-session", "ok", sessionName(String(other.session || "").toUpperCase()));
  } else {
    setHealth("h-session", "", t(s.api_up || other ? "health.loading" : "health.menus"));
  }
  setHealth("h-rec", s.recording_dir ? "rec" : "", t(s.recording_dir ? "health.rec_on" : "health.off"));
}

export function renderRace(a) {
  const s = a.lmu || {};
  const [level, title, sub] = raceHeadline(a);
  drawClass($("race-ring"), "ring" + (level ? " " + level : ""));
  drawText($("race-title"), title);
  // The games' disclaimer stands on its own small line.
  const legal = gameVars().legal.trim();
  const subtitle = String(sub);
  const split = legal !== "" && subtitle.endsWith(legal);
  drawText($("race-sub"), split ? subtitle.slice(0, subtitle.length - legal.length).trim() : subtitle);
  drawText($("race-legal"), split ? legal : "");
  drawShown($("race-legal"), split);

  const button = $("engineer-btn");
  const label = needsSignIn(a) ? "btn.signin" : a.engineer_on ? "btn.stop" : "btn.start";
  drawText(button, t(label));
  if (button.classList.contains("stop") !== (label === "btn.stop")) button.classList.toggle("stop");

  drawText($("account-line"), accountLine(a));
  drawShown($("discord-link"), Boolean(a.signed_in));

  renderSiteNotice(a);
  renderRadioFeed(a);
  renderContext(a);

  drawShown($("plugins-callout"), Boolean(s.plugins_needed));
  if (s.plugins_needed) {
    if (!pluginsPrompted) {
      pluginsPrompted = true;
      const dialog = $("plugins-dialog");
      if (!dialog.open) dialog.showModal();
    }
  } else {
    pluginsPrompted = false;
  }

  engSessionCard(s);
  engHealth(a);
}

// The engineer button: sign in, start or stop.
// While the switch is being set and until a status shows it, the radio poll
// waits: a poll that still read the old status would take the engine's first
// lines as lines of an engineer that is off, never to be said.
export var engSwitching = false;

async function engToggle() {
  if (pageState.app && needsSignIn(pageState.app)) {
    signIn();
    return;
  }
  const on = !(pageState.app && pageState.app.engineer_on);
  const live = (pageState.app && pageState.app.lmu) || {};
  const button = $("engineer-btn");
  button.disabled = true;
  engSwitching = true;
  try {
    // The switches must be current as the session starts; an unreachable
    // server gives none and the engineer starts all the same.
    if (on) await refreshSiteFlags().catch(() => {});
    await invoke("set_engineer", { on });
  } catch (err) {
    engSwitching = false;
    button.disabled = false;
    reportError(err && err.message ? err.message : err, "error.engineer");
    return;
  }
  button.disabled = false;
  if (on) {
    let newest = 0;
    for (const line of (pageState.app && pageState.app.lmu && Array.isArray(pageState.app.lmu.radio)) ? pageState.app.lmu.radio : []) {
      if (typeof line.seq === "number" && line.seq > newest) newest = line.seq;
    }
    // Never back: the status may lag the radio poll, whose lines from while
    // the engineer was off are never said.
    pageState.spokenSeq = Math.max(pageState.spokenSeq ?? 0, newest);
    ensureAudio();
    const [text, clip] = startLine(live);
    speak(text, "engineer", clip);
    if (clip === "radio_standby") {
      const dialog = $("wait-dialog");
      if (!dialog.open) dialog.showModal();
    }
  } else {
    stopAllVoices();
  }
  await refresh();
  engSwitching = false;
}

function engRadioSettings() {
  showPage("settings");
  const tab = document.querySelector('#page-settings .tab[data-tab="audio"]');
  if (tab) tab.click();
  const card = $("amount-card");
  if (card && !card.hidden) card.scrollIntoView({ block: "start", behavior: "smooth" });
  else $("pages").scrollTo(0, 0);
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  renderers.push(renderRace);
  $("engineer-btn").addEventListener("click", engToggle);
  $("radio-cfg-btn").addEventListener("click", engRadioSettings);
  $("radio-mark").addEventListener("click", () => {
    invoke("report_moment").then((done) => markSaid(done === true ? "radio.mark_done" : "radio.mark_none"),
      () => markSaid("radio.mark_none"));
  });
  $("h-rec").addEventListener("click", () => showPage("recordings"));
  $("ctx").addEventListener("toggle", () => {
    delete $("ctx-body").dataset.key;
    if (pageState.app) renderContext(pageState.app);
  });
  $("wait-ok").addEventListener("click", () => $("wait-dialog").close());
  $("plugins-ok").addEventListener("click", () => $("plugins-dialog").close());
}
