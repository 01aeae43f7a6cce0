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

// The status redraws every half second: these touch an element only when
// what it shows differs, so an unchanged reply leaves the page untouched.
function drawText(node, text) {
  if (node && node.textContent !== text) node.textContent = text;
}

function drawClass(node, name) {
  if (node && node.className !== name) node.className = name;
}

function drawHidden(node, hidden) {
  if (node && node.hidden !== hidden) node.hidden = hidden;
}

function drawShown(node, shown) {
  drawHidden(node, !shown);
}

function drawAttr(node, name, value) {
  if (node && node.getAttribute(name) !== value) node.setAttribute(name, value);
}

function drawDisabled(node, disabled) {
  if (node && node.disabled !== disabled) node.disabled = disabled;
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
  if (name === "races") racesEnter();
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
  // One formatter a language: making one costs more than a whole row of the races list.
  const format = ((when.formats ||= {})[uiLang] ||= new Intl.DateTimeFormat(uiLang, { weekday: "short", day: "numeric",
    month: "short", hour: "2-digit", minute: "2-digit" }));
  return format.format(new Date(unixSeconds * 1000));
}

// The footer follows the engineer switch at every round.
function renderFooter(a) {
  drawText($("foot-text"), t(a.engineer_on ? "foot.on" : "foot.off"));
  drawClass($("foot-dot"), "dot" + (a.engineer_on ? " ok" : ""));
}
renderers.push(renderFooter);

// Rounds may overlap (an action refreshes at once beside the poll): a reply
// older than the one drawn is dropped, or it would draw the past again.
var statusAsked = 0;
var statusDrawn = 0;

async function refresh() {
  const mine = ++statusAsked;
  try {
    const reply = await invoke("status");
    if (mine < statusDrawn) {
      statusRounds++;
      return;
    }
    statusDrawn = mine;
    app = reply;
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
// The service-wide switches the server publishes, the short "off" windows a
// refusal opens, and the one test the radio player asks before it speaks.
var siteFlags = null;
var voiceOffUntil = 0;
var pttOffUntil = 0;
var pttNoticeUntil = 0;
var siteSession = null;
var siteNoticeKey = null;
var siteBrain = "";

const VOICE_OFF = /smart layer is off|camada inteligente do engenheiro est[aá] desligada/i;
const PTT_OFF = /push-to-talk is temporarily off|push-to-talk est[aá] temporariamente desligado/i;

const GAMES = {
  lmu: { name: "Le Mans Ultimate", short: "LMU" },
  iracing: { name: "iRacing", short: "iRacing" },
  f1_25: { name: "EA SPORTS F1® 25", short: "F1 25" },
  f1: { name: "EA SPORTS F1® 25", short: "F1 25" },
};

function gameName(id) {
  return Object.prototype.hasOwnProperty.call(GAMES, id) ? GAMES[id].name : id;
}

function gameShort(id) {
  return Object.prototype.hasOwnProperty.call(GAMES, id) ? GAMES[id].short : id;
}

// Only an explicit false switches a layer off: a missing key, no flags or a
// failed read all leave it on.
function siteFlagOff(key) {
  return siteFlags !== null && typeof siteFlags === "object" && siteFlags[key] === false;
}

function smartOff() {
  return siteFlagOff("smart_engineer") || Date.now() < voiceOffUntil;
}

const voiceOff = smartOff;

function pttOff() {
  return smartOff() || siteFlagOff("push_to_talk") || Date.now() < pttOffUntil;
}

function spotterOff() {
  return siteFlagOff("spotter");
}

function lmuRunning(a) {
  const games = a && a.lmu && Array.isArray(a.lmu.games) ? a.lmu.games : [];
  return games.some((g) => g && g.id === "lmu" && g.running === true);
}

function lmuOff(a) {
  return siteFlagOff("game_lmu") && lmuRunning(a);
}

function muted(l, a) {
  if (lmuOff(a)) return true;
  const source = l ? l.source : null;
  if (source === "spotter") return spotterOff();
  if (source === "brain" || source === "answer") return smartOff();
  return false;
}

// The server's switches as it says them now; null offline or signed out.
async function flagsNow() {
  try {
    return await invoke("flags");
  } catch (err) {
    return null;
  }
}

async function refreshSiteFlags() {
  const reply = await flagsNow();
  // Offline: the last flags stay.
  if (reply) {
    siteFlags = reply;
    // What the server says now replaces a refusal read earlier.
    if (reply.smart_engineer !== false) voiceOffUntil = 0;
    if (reply.push_to_talk !== false) pttOffUntil = 0;
  }
  if (app) renderSiteNotice(app);
}

function renderSiteNotice(a) {
  const live = (a && a.lmu) || {};
  const now = Date.now();
  // A refusal counts once, when it appears: the collector keeps its text until
  // the next server call, and the flags may have said on since.
  const brain = typeof live.brain === "string" ? live.brain : "";
  const fresh = brain !== siteBrain;
  siteBrain = brain;
  if (fresh && PTT_OFF.test(brain) && !pttOff()) {
    pttOffUntil = now + 60000;
    pttNoticeUntil = now + 60000;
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
    if (pttOff() && Date.now() < pttNoticeUntil) lines.push(t("notice.ptt_off"));
  }
  const joined = lines.join("\n");
  const box = $("site-notice");
  if (!box || joined === siteNoticeKey) return;
  siteNoticeKey = joined;
  box.replaceChildren(...lines.map((line) => el("p", {}, line)));
  box.hidden = lines.length === 0;
}

setInterval(refreshSiteFlags, 60000);
setTimeout(refreshSiteFlags, 1500);
// ---- end: Site switches and game names ----

// ---- Account, sign-in and plan ----
// The account record the server keeps, as the last `account` answer gave it,
// and the tests other sections ask of it and of the status reply.
var accountInfo = null;
var accountAt = 0;
var sharing = null;
var termsOut = false;

function aiOn(a) {
  return !!a && !!a.backend_url && a.signed_in === true;
}

function needsSignIn(a) {
  return !!a && !!a.backend_url && a.signed_in !== true && a.engineer_on !== true;
}

function isAdmin() {
  return accountInfo !== null && typeof accountInfo === "object" && accountInfo.role === "admin";
}

// The service's website pages the account side links to, by interface language.
const SITE_ADDRESS = "https://wendivalo.example";
const SITE_PAGES = {
  reset: { en: SITE_ADDRESS + "/account?form=reset", "pt-BR": SITE_ADDRESS + "/pt/account?form=reset" },
  terms: { en: SITE_ADDRESS + "/terms", "pt-BR": SITE_ADDRESS + "/pt/terms" },
};

const PLAN_FEATURES = ["smart_engineer", "push_to_talk", "spotter", "radio_amount"];

const COUNTRIES = ("AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS " +
  "BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET " +
  "FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO " +
  "IQ IR IS IT JE JM JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH " +
  "MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM " +
  "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF TG " +
  "TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW").split(" ");

function signIn() {
  openAccount("signin");
}

function accError(err) {
  if (typeof err === "string") return err;
  if (err && typeof err.message === "string") return err.message;
  return String(err);
}

// The grant day is a calendar date: read at midnight UTC and written in UTC,
// so no time zone moves it to the day before.
function accGrantDate(day) {
  if (typeof day !== "string" || !/^\d{4}-\d{2}-\d{2}$/.test(day)) return "";
  const at = new Date(day + "T00:00:00Z");
  if (Number.isNaN(at.getTime())) return "";
  return at.toLocaleDateString(uiLang, { day: "numeric", month: "long", timeZone: "UTC" });
}

function accountLine(a) {
  if (needsSignIn(a)) return t("account.sign_in_first");
  const info = accountInfo;
  if (!a || !a.signed_in || !info || typeof info !== "object" || !info.email) return "";
  const email = String(info.email);
  if (info.verified === false) return t("account.unconfirmed", { email });
  // A record without a credit count says nothing about credits.
  if (typeof info.credits !== "number" || !Number.isFinite(info.credits)) return "";
  if (info.credits <= 0) {
    const date = accGrantDate(info.next_grant);
    return t(info.can_buy === true ? "account.no_credits_buy" : "account.no_credits", { email, date });
  }
  return tn("account.credits", info.credits, { email });
}

function accBadge(info) {
  const badge = info && info.badge && typeof info.badge === "object" ? info.badge : null;
  if (!badge) return { name: "", colour: null };
  let name = uiLang === "pt-BR" ? badge.name : badge.name_en || badge.name;
  name = typeof name === "string" ? name : "";
  const colour = typeof badge.colour === "string" && /^#[0-9a-fA-F]{6}$/.test(badge.colour) ? badge.colour : null;
  return { name, colour };
}

function accPaintBadge(node, badge) {
  const colour = badge.colour || "var(--accent-text)";
  if (node.style.getPropertyValue("--plan-colour") !== colour) node.style.setProperty("--plan-colour", colour);
}

function featureChip(f) {
  const on = !!accountInfo && Array.isArray(accountInfo.features) && accountInfo.features.includes(f);
  const chip = el("span", { class: "chip" + (on ? "" : " off"), tabindex: "0", "aria-disabled": on ? "false" : "true" },
    t("plan." + f));
  return tip(chip, on ? t("plan." + f + "_tip") : t("plan.not_in_plan") + " " + t("plan." + f + "_tip"));
}

function renderPlan(a) {
  const info = a && a.signed_in ? accountInfo : null;
  const badge = accBadge(info);
  const side = $("plan-badge");
  drawShown(side, badge.name !== "");
  if (badge.name !== "") {
    drawText(side, badge.name);
    accPaintBadge(side, badge);
  }
  const has = info && Array.isArray(info.features) ? PLAN_FEATURES.slice() : [];
  const box = $("acc-plan");
  const key = JSON.stringify([uiLang, badge, has, info && info.features]);
  if (box.dataset.key !== key) {
    box.dataset.key = key;
    if (badge.name === "" && has.length === 0) {
      box.replaceChildren();
    } else {
      const head = el("div", { class: "acc-plan-head" }, el("span", { class: "muted small" }, t("account.has")));
      if (badge.name !== "") {
        const span = el("span", { class: "plan-badge" }, badge.name);
        accPaintBadge(span, badge);
        head.append(span);
      }
      box.replaceChildren(head, el("div", { class: "chips" }, ...has.map(featureChip)));
    }
  }
  drawShown(box, badge.name !== "" || has.length > 0);
  renderPlanLine(has);
}

function renderPlanLine(has) {
  const line = $("plan-line");
  if (!line) return;
  const chips = (has || []).filter((f) => f !== "radio_amount");
  let radio = null;
  if (accountInfo && accountInfo.radio) {
    let by = accountInfo.radio.by;
    if (!by) by = amount === null ? "global" : amount.locked ? "plan" : "driver";
    const level = by === "driver" && amount !== null && amount.levels ? amount.levels.overall : "normal";
    const about = { global: "plan.radio_global", plan: "plan.radio_plan", driver: "plan.radio_yours" }[by];
    radio = { level, about };
  }
  const key = JSON.stringify([uiLang, chips, accountInfo && accountInfo.features, radio]);
  if (line.dataset.key !== key) {
    line.dataset.key = key;
    const nodes = chips.map(featureChip);
    if (radio) {
      const levelName = ["only_important", "less", "normal", "more"].includes(radio.level)
        ? t("amount." + radio.level) : String(radio.level);
      const tipText = t("plan.radio_about") + (radio.about ? " " + t(radio.about) : "");
      nodes.push(tip(el("span", { class: "chip", tabindex: "0" }, t("plan.radio", { level: levelName })), tipText));
    }
    line.replaceChildren(...nodes);
  }
  drawShown(line, line.childElementCount > 0);
}

// The account part of the settings redraw.
function renderAccountCards(a) {
  drawShown($("acc-signin"), needsSignIn(a));
  const withAddress = a.signed_in === true && !!a.account_email;
  drawShown($("acc-signout"), withAddress);
  drawShown($("password-form"), withAddress);
  drawShown($("acc-resend"), a.signed_in === true && !!accountInfo && accountInfo.verified === false);
  drawShown($("sharing-card"), a.signed_in === true && sharing !== null);
  const toggle = $("sharing-on");
  if (sharing !== null && document.activeElement !== toggle) accSwitch(toggle, sharing === true);
  let state = accountLine(a);
  if (state === "") {
    if (a.signed_in && a.account_email) state = t("account.signed_in", { email: a.account_email });
    else if (a.signed_in) state = t("account.dev_token");
    else state = t("account.no_server");
  }
  drawText($("acc-state"), state);
  drawText($("account-line"), accountLine(a));
  renderPlan(a);
}

function accSwitch(node, on) {
  node.classList.toggle("on", on);
  const checked = on ? "true" : "false";
  if (node.getAttribute("aria-checked") !== checked) node.setAttribute("aria-checked", checked);
}

function renderRole() {
  const admin = isAdmin();
  for (const node of document.querySelectorAll(".admin-only")) drawShown(node, admin);
  const box = $("online-now");
  drawShown(box, admin && box.childElementCount > 0);
  if (admin && box.childElementCount === 0) refreshOnline();
  const page = document.querySelector(".page.active");
  if (!admin && page && (page.id === "page-recordings" || page.id === "page-reviews")) showPage("race");
}

async function loadAccount(a) {
  if (!a.signed_in) {
    accountInfo = null;
    sharing = null;
    // Drawn once on the way out, not at every signed-out round.
    if (amount !== null) {
      amount = null;
      renderAmount();
    }
    if (profile !== null) {
      profile = null;
      renderProfile();
    }
    return;
  }
  if (Date.now() - accountAt < 60000) return;
  accountAt = Date.now();
  try {
    const reply = await invoke("account");
    // A sign-out while the answer was on its way wins.
    if (app && app.signed_in) accountInfo = reply;
  } catch (err) {
    // Offline: the last account stays.
  }
  loadSharing();
  loadProfile();
  loadAmount();
}

async function loadSharing() {
  const flags = await flagsNow();
  if (flags && flags.privacy === true && accountInfo && accountInfo.email) {
    try {
      sharing = await invoke("sharing");
    } catch (err) {
      sharing = null;
    }
    if (sharing !== true && sharing !== false) sharing = null;
  } else {
    sharing = null;
  }
}

// Who's online, for administrators. One ask at a time: the role check asks
// at every round while the box is still empty.
var onlineAsking = false;
var onlineKey = null;

async function refreshOnline() {
  if (!isAdmin() || onlineAsking) return;
  let reply;
  onlineAsking = true;
  try {
    reply = await invoke("online_now");
  } catch (err) {
    return;
  } finally {
    onlineAsking = false;
  }
  const people = reply && Array.isArray(reply.online) ? reply.online.filter((p) => p && typeof p === "object") : [];
  const you = reply ? reply.you : undefined;
  const isYou = (p) => you !== undefined && you !== null && String(p.id) === String(you);
  const others = people.filter((p) => !isYou(p)).length;
  const driving = people.filter((p) => p.driving === true).length;
  const youIn = people.some(isYou);
  const first = !youIn ? tn("online.others", others) : others > 0 ? tn("online.you_and", others) : t("online.just_you");
  const second = driving > 0 ? tn("online.driving", driving) : t("online.none_driving");
  const box = $("online-now");
  const hover = people.map((p) => String(p.name ?? "") + (isYou(p) ? " (" + t("online.you") + ")" : "") +
    (p.driving === true ? " · " + t("online.driving_one") : "")).join("\n");
  const count = t("online.count", { n: people.length });
  const key = JSON.stringify([hover, count, first, second]);
  if (key !== onlineKey || box.childElementCount === 0) {
    onlineKey = key;
    box.title = hover;
    box.replaceChildren(el("div", { class: "online-head" }, el("span", { class: "dot ok" }), el("b", {}, count)),
      el("div", { class: "online-line" }, first + " · " + second));
  }
  drawShown(box, isAdmin());
}

// The sign-in and create-account dialog.
function openAccount(which = "signin") {
  if ($("reg-country").options.length === 0) fillCountries();
  showTerms();
  $("register-form").elements.namedItem("language").value = app && app.backend_language === "pt-BR" ? "pt-BR" : "en";
  showForm(which);
  const dialog = $("account-dialog");
  if (!dialog.open) dialog.showModal();
  accFirstField(which === "register" ? $("register-form") : $("signin-form")).focus();
}

function accFirstField(form) {
  return form.querySelector("input, select, textarea");
}

function showForm(which) {
  const register = which === "register";
  $("signin-form").hidden = register;
  $("register-form").hidden = !register;
  for (const line of document.querySelectorAll("form .form-error")) {
    line.textContent = "";
    line.classList.remove("form-ok");
  }
  accFirstField(register ? $("register-form") : $("signin-form")).focus();
}

async function showTerms() {
  const flags = await flagsNow();
  termsOut = !!flags && flags.privacy === true;
  $("reg-terms").hidden = !termsOut;
}

function fillCountries() {
  const select = $("reg-country");
  let names = null;
  try {
    names = new Intl.DisplayNames([uiLang], { type: "region" });
  } catch (err) {
    names = null;
  }
  const label = (code) => {
    try {
      return (names && names.of(code)) || code;
    } catch (err) {
      return code;
    }
  };
  const rows = COUNTRIES.map((code) => [code, label(code)]).sort((x, y) => x[1].localeCompare(y[1], uiLang));
  select.replaceChildren(el("option", { value: "" }, t("country.pick")),
    ...rows.map(([code, name]) => el("option", { value: code }, name)));
  const tag = typeof navigator !== "undefined" ? String(navigator.language || "") : "";
  const dash = tag.indexOf("-");
  const region = dash >= 0 ? tag.slice(dash + 1).toUpperCase() : "";
  select.value = COUNTRIES.includes(region) ? region : "";
}

// "parent" under 12, "agrees" from 12 to 17, null from 18 or for a date that
// cannot be read. The date is local midnight of that day.
function accGuardianKind(born, now) {
  const m = /^(\d{4,})-(\d{2})-(\d{2})$/.exec(born || "");
  if (!m) return null;
  const day = new Date(2000, 0, 1);
  day.setFullYear(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  if (Number.isNaN(day.getTime())) return null;
  let age = now.getFullYear() - day.getFullYear();
  if ((now.getMonth() + 1) * 100 + now.getDate() < (day.getMonth() + 1) * 100 + day.getDate()) age--;
  if (age < 12) return "parent";
  if (age < 18) return "agrees";
  return null;
}

function guardianBox(born) {
  const kind = accGuardianKind(born, new Date());
  const row = $("reg-guardian");
  row.hidden = kind === null;
  if (kind !== null) $("reg-guardian-text").textContent = t(kind === "parent" ? "terms.parent" : "terms.agrees");
}

async function submitAccount(form, command, args) {
  if (form.dataset.busy === "1") return;
  const error = form.querySelector(".form-error");
  const button = form.querySelector(".btn-primary");
  error.textContent = "";
  form.dataset.busy = "1";
  button.disabled = true;
  try {
    await invoke(command, args);
    form.reset();
    if (form.id === "register-form") guardianBox("");
    $("account-dialog").close();
    accountAt = 0;
    refresh();
  } catch (err) {
    error.textContent = accError(err);
  } finally {
    delete form.dataset.busy;
    button.disabled = false;
  }
}

function accOpenSite(page) {
  const pages = SITE_PAGES[page];
  invoke("open_folder", { path: uiLang === "pt-BR" ? pages["pt-BR"] : pages.en }).catch(reportError);
}

$("signin-form").addEventListener("submit", (event) => {
  event.preventDefault();
  const form = event.currentTarget;
  const f = form.elements;
  submitAccount(form, "sign_in", { email: f.namedItem("email").value, password: f.namedItem("password").value,
    uiLanguage: uiLang });
});

$("register-form").addEventListener("submit", (event) => {
  event.preventDefault();
  const form = event.currentTarget;
  const f = form.elements;
  const error = form.querySelector(".form-error");
  const refuse = (key) => {
    error.textContent = t(key);
  };
  if (f.namedItem("password").value.length < 8) return refuse("pw.short");
  if (!f.namedItem("country").value) return refuse("country.pick");
  if (!f.namedItem("source").value) return refuse("heard.pick_error");
  const guardianCounts = termsOut && !$("reg-guardian").hidden;
  if (termsOut && !f.namedItem("accept_terms").checked) return refuse("terms.required");
  if (guardianCounts && !f.namedItem("guardian").checked) return refuse("terms.guardian_required");
  const account = {};
  for (const key of ["name", "email", "password", "birth_date", "country", "language", "source", "source_detail"])
    account[key] = f.namedItem(key).value;
  if (termsOut) {
    account.accept_terms = true;
    account.guardian = f.namedItem("guardian").checked;
  }
  submitAccount(form, "register", { account, uiLanguage: uiLang });
});

for (const kind of ["input", "change"]) {
  $("register-form").elements.namedItem("birth_date").addEventListener(kind, (event) => guardianBox(event.target.value));
}
for (const button of document.querySelectorAll("#account-dialog [data-switch]"))
  button.addEventListener("click", () => showForm(button.dataset.switch));
for (const button of document.querySelectorAll("#account-dialog .acc-cancel"))
  button.addEventListener("click", () => $("account-dialog").close());
$("signin-forgot").addEventListener("click", () => accOpenSite("reset"));
$("reg-terms-link").addEventListener("click", () => accOpenSite("terms"));

$("password-form").addEventListener("submit", async (event) => {
  event.preventDefault();
  const form = event.currentTarget;
  if (form.dataset.busy === "1") return;
  const f = form.elements;
  const line = form.querySelector(".form-error");
  const next = f.namedItem("new").value;
  line.classList.remove("form-ok");
  if (next.length < 8) {
    line.textContent = t("pw.short");
    return;
  }
  line.textContent = "";
  const button = form.querySelector(".btn-primary");
  form.dataset.busy = "1";
  button.disabled = true;
  try {
    await invoke("change_password", { current: f.namedItem("current").value, new: next, uiLanguage: uiLang });
    form.reset();
    line.classList.add("form-ok");
    line.textContent = t("pw.changed");
  } catch (err) {
    line.textContent = accError(err);
  } finally {
    delete form.dataset.busy;
    button.disabled = false;
  }
});

$("acc-signin").addEventListener("click", () => signIn());
$("acc-resend").addEventListener("click", () => {
  invoke("resend_verification").then(() => notice(t("account.resent"), ""), (err) => notice(accError(err), "", "bad"));
});
$("acc-signout").addEventListener("click", () => {
  invoke("sign_out").then(() => {
    accountInfo = null;
    refresh();
  }, reportError);
});

$("sharing-on").addEventListener("click", async (event) => {
  const toggle = event.currentTarget;
  if (toggle.dataset.busy === "1") return;
  const before = toggle.getAttribute("aria-checked") === "true";
  accSwitch(toggle, !before);
  toggle.dataset.busy = "1";
  try {
    const now = await invoke("set_sharing", { on: !before });
    sharing = now === true || now === false ? now : null;
    if (sharing !== null) accSwitch(toggle, sharing);
  } catch (err) {
    accSwitch(toggle, before);
    notice(t("sharing.failed", { e: accError(err) }), "", "bad");
  } finally {
    delete toggle.dataset.busy;
  }
});

renderers.push(renderAccountCards, renderRole, (a) => {
  loadAccount(a);
});
setInterval(refreshOnline, 30000);
setTimeout(refreshOnline, 4000);
// ---- end: Account, sign-in and plan ----

// ---- Voices and the radio sound ----
// The audio context of the web view, replaced when the output is remade.
var audio = null;
var clipManifest = {};
var clipBuffers = new Map();
var voiceCache = new Map();
var voiceFailed = new Map();
var voiceStreams = new Map();
var radioVolume = 100;
var radioOut = null;

const VOICE_CACHE_MAX = 200;
const VOICE_STREAMS_MAX = 40;
const VOICE_PREFETCH_REST_MS = 30000;
const VOICE_OFF_PAUSE_MS = 60000;

// Replies and streams are kept per line: its priority, a bar and its words.
function voiceKey(text, priority) {
  return priority + "|" + text;
}

function voiceErrorText(err) {
  return String(err && err.message ? err.message : err);
}

function ensureAudio() {
  if (!audio) {
    try {
      audio = new AudioContext();
    } catch (err) {
      audio = null;
      return;
    }
  }
  if (audio.state === "suspended") audio.resume().catch(() => {});
}

// The radio follows the server account's language, not the interface's.
function lang() {
  return app && app.backend_language === "pt-BR" ? "pt-BR" : "en";
}

function voiceClipRecord(id) {
  const records = clipManifest && clipManifest[lang()];
  if (!records || typeof id !== "string" || !Object.prototype.hasOwnProperty.call(records, id)) return null;
  return records[id];
}

function clipFile(id) {
  const record = voiceClipRecord(id);
  return record && record.file ? "voice/" + lang() + "/" + record.file : undefined;
}

// The clip's own words in the radio language.
function voiceClipText(id) {
  const record = voiceClipRecord(id);
  return record && typeof record.text === "string" ? record.text : null;
}

function clipBuffer(id) {
  const url = clipFile(id);
  if (!url) return Promise.reject(new Error("no clip " + id + " in " + lang()));
  let known = clipBuffers.get(url);
  if (!known) {
    known = (async () => {
      const response = await fetch(url);
      if (!response.ok) throw new Error(url + " answered " + response.status);
      const bytes = await response.arrayBuffer();
      return speechSpan(await audio.decodeAudioData(bytes));
    })();
    known.catch(() => {});
    clipBuffers.set(url, known);
  }
  return known;
}

function backendVoice(text, priority) {
  const key = voiceKey(text, priority);
  const known = voiceCache.get(key);
  if (known) return known;
  const asked = invoke("engineer_voice", { text, priority });
  voiceCache.set(key, asked);
  if (voiceCache.size > VOICE_CACHE_MAX) voiceCache.delete(voiceCache.keys().next().value);
  asked.catch(() => {
    if (voiceCache.get(key) === asked) voiceCache.delete(key);
    voiceFailed.set(key, Date.now());
  });
  return asked;
}

// Decoding consumes the buffer it is given, and a cached reply plays again:
// always a fresh copy.
function voiceBufferOf(bytes) {
  if (bytes instanceof ArrayBuffer) return bytes.slice(0);
  if (ArrayBuffer.isView(bytes)) return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  return Uint8Array.from(bytes || []).buffer;
}

function voiceBytesOf(message) {
  if (message instanceof ArrayBuffer) return new Uint8Array(message);
  if (ArrayBuffer.isView(message)) return new Uint8Array(message.buffer, message.byteOffset, message.byteLength);
  return Uint8Array.from(message);
}

async function voiceWhole(text, priority) {
  const bytes = await backendVoice(text, priority);
  return speechSpan(await audio.decodeAudioData(voiceBufferOf(bytes)));
}

function prefetchVoice(text, priority) {
  if (voiceOff()) return;
  const failed = voiceFailed.get(voiceKey(text, priority));
  if (failed !== undefined && Date.now() - failed < VOICE_PREFETCH_REST_MS) return;
  if (feature("s2.voice_stream")) streamVoice(text, priority);
  else backendVoice(text, priority).catch(() => {});
}

function streamVoice(text, priority) {
  const key = voiceKey(text, priority);
  const known = voiceStreams.get(key);
  if (known) return known;
  const v = { rate: 0, pieces: [], length: 0, lastLoud: -1, mp3: null, span: null, done: false, error: null,
    listeners: new Set(), ready: null, odd: null, quiet: [] };
  let settled = false;
  let resolveReady;
  let rejectReady;
  v.ready = new Promise((resolve, reject) => {
    resolveReady = resolve;
    rejectReady = reject;
  });
  v.ready.catch(() => {});
  const ready = () => {
    if (!settled) {
      settled = true;
      resolveReady();
    }
  };
  const tell = () => {
    for (const listener of Array.from(v.listeners)) listener();
  };
  let ending = false;
  const fail = (err) => {
    if (v.done || v.error) return;
    v.error = err || "voice stream failed";
    if (voiceStreams.get(key) === v) voiceStreams.delete(key);
    voiceFailed.set(key, Date.now());
    if (v.pieces.length) reportError("voice stream: " + voiceErrorText(v.error));
    if (!settled) {
      settled = true;
      rejectReady(v.error);
    }
    tell();
  };
  const finish = () => {
    v.done = true;
    ready();
    tell();
  };
  const pieces = new window.wendivalo.Channel();
  pieces.onmessage = (message) => {
    if (v.done || v.error || ending) return;
    const isBytes = message instanceof ArrayBuffer || ArrayBuffer.isView(message) || Array.isArray(message);
    if (!isBytes) {
      if (!message || typeof message !== "object") return;
      if ("rate" in message) {
        if (message.rate) v.rate = Number(message.rate);
        else v.mp3 = [];
      } else if (message.end === true) {
        if (!v.mp3) {
          finish();
          return;
        }
        ending = true;
        const whole = new Uint8Array(v.mp3.reduce((n, part) => n + part.length, 0));
        let at = 0;
        for (const part of v.mp3) {
          whole.set(part, at);
          at += part.length;
        }
        audio.decodeAudioData(whole.buffer).then((decoded) => {
          ending = false;
          if (v.error) return;
          v.span = speechSpan(decoded);
          finish();
        }, (err) => {
          ending = false;
          fail(err || "the voice could not be decoded");
        });
      }
      return;
    }
    const bytes = voiceBytesOf(message);
    if (v.mp3) {
      v.mp3.push(bytes.slice());
      return;
    }
    voicePiece(v, bytes);
    if (v.pieces.length) ready();
    tell();
  };
  voiceStreams.set(key, v);
  if (voiceStreams.size > VOICE_STREAMS_MAX) voiceStreams.delete(voiceStreams.keys().next().value);
  invoke("engineer_voice_stream", { text, priority, pieces }).catch(fail);
  return v;
}

async function streamedVoice(text, priority) {
  const v = streamVoice(text, priority);
  await v.ready;
  if (v.span) return v.span;
  if (v.done) {
    if (v.lastLoud < 0) return null;
    const n = speechEnd(v);
    const buffer = new AudioBuffer({ length: Math.max(1, n), sampleRate: v.rate, numberOfChannels: 1 });
    const data = buffer.getChannelData(0);
    let at = 0;
    for (const piece of v.pieces) {
      const take = Math.min(piece.length, n - at);
      for (let i = 0; i < take; i++) data[at + i] = piece[i];
      at += take;
      if (at >= n) break;
    }
    v.span = { buffer, offset: 0, duration: n / v.rate };
    return v.span;
  }
  return { stream: v, duration: Math.max(v.length / v.rate, 0.3 + text.length / 15) };
}

// 30 ms of silence stay before the first word and after the last.
function speechSpan(buffer) {
  const data = buffer.getChannelData(0);
  const rate = buffer.sampleRate;
  let start = 0;
  let end = data.length - 1;
  while (start < end && Math.abs(data[start]) <= SPEECH_LEVEL) start++;
  while (end > start && Math.abs(data[end]) <= SPEECH_LEVEL) end--;
  const pad = Math.floor(rate * 0.03);
  const offset = Math.max(0, start - pad) / rate;
  return { buffer, offset, duration: Math.min(data.length, end + pad) / rate - offset };
}

function radioGain() {
  return (0.9 * radioVolume) / 100;
}

function radioChain() {
  const ctx = audio;
  const high = ctx.createBiquadFilter();
  high.type = "highpass";
  high.frequency.value = 220;
  const low = ctx.createBiquadFilter();
  low.type = "lowpass";
  low.frequency.value = 4500;
  const shaper = ctx.createWaveShaper();
  const curve = new Float32Array(1024);
  for (let i = 0; i < 1024; i++) curve[i] = Math.tanh(1.3 * (i / 512 - 1)) / Math.tanh(1.3);
  shaper.curve = curve;
  shaper.oversample = "none";
  const compressor = ctx.createDynamicsCompressor();
  compressor.threshold.value = -24;
  compressor.ratio.value = 6;
  const out = ctx.createGain();
  out.gain.value = radioGain();
  high.connect(low);
  low.connect(shaper);
  shaper.connect(compressor);
  compressor.connect(out);
  out.connect(ctx.destination);
  radioOut = out;
  const squelch = (when, length) => {
    const n = Math.max(1, Math.floor(ctx.sampleRate * length));
    const noise = ctx.createBuffer(1, n, ctx.sampleRate);
    const data = noise.getChannelData(0);
    for (let i = 0; i < n; i++) data[i] = (Math.random() * 2 - 1) * (1 - i / n) * 0.25;
    const source = ctx.createBufferSource();
    source.buffer = noise;
    source.connect(high);
    source.start(when);
    return source;
  };
  return { ctx, input: high, squelch };
}

function voiceStopAll(nodes) {
  for (const node of nodes) {
    try {
      node.stop();
    } catch (err) {
      // already stopped
    }
  }
}

function playRadio(span, onStop) {
  return new Promise((resolve) => {
    let ended = false;
    const end = () => {
      if (!ended) {
        ended = true;
        resolve();
      }
    };
    const chain = radioChain();
    const t0 = chain.ctx.currentTime + 0.02;
    chain.squelch(t0, 0.07);
    const voice = chain.ctx.createBufferSource();
    voice.buffer = span.buffer;
    voice.connect(chain.input);
    voice.start(t0 + 0.08, span.offset, span.duration);
    const closing = chain.squelch(t0 + 0.1 + span.duration, 0.09);
    closing.onended = end;
    onStop(() => {
      voiceStopAll([voice, closing]);
      end();
    });
  });
}

function playStream(v, onStop, onLength) {
  return new Promise((resolve) => {
    let ended = false;
    let closed = false;
    let closing = null;
    const sources = [];
    const chain = radioChain();
    const ctx = chain.ctx;
    const t0 = ctx.currentTime + 0.02;
    chain.squelch(t0, 0.07);
    const start = t0 + 0.08;
    let at = start;
    let late = 0;
    let next = 0;
    const state = { step: v.rate / ctx.sampleRate, t: 0, last: 0 };
    const end = () => {
      if (ended) return;
      ended = true;
      v.listeners.delete(feed);
      resolve();
    };
    const feed = () => {
      if (ended || closed) return;
      while (next < v.pieces.length) {
        const samples = resampled(state, v.pieces[next++]);
        if (!samples.length) continue;
        const buffer = ctx.createBuffer(1, samples.length, ctx.sampleRate);
        buffer.getChannelData(0).set(samples);
        const source = ctx.createBufferSource();
        source.buffer = buffer;
        source.connect(chain.input);
        // A late piece leaves a gap, never an overlap.
        const now = ctx.currentTime;
        if (at < now) {
          late += now - at;
          at = now;
        }
        source.start(at);
        at += samples.length / ctx.sampleRate;
        sources.push(source);
      }
      if (!v.done && !v.error) return;
      closed = true;
      v.listeners.delete(feed);
      const stopAt = Math.max(ctx.currentTime, Math.min(at, start + late + (v.rate ? speechEnd(v) / v.rate : 0)));
      for (const source of sources) source.stop(stopAt);
      onLength(stopAt - start);
      closing = chain.squelch(stopAt + 0.02, 0.09);
      closing.onended = end;
    };
    v.listeners.add(feed);
    onStop(() => {
      voiceStopAll(closing ? [...sources, closing] : sources);
      end();
    });
    feed();
  });
}

// Whether a detail call's words go in the server's voice, its clip the fallback.
function voiceOffWords(err) {
  return VOICE_OFF.test(voiceErrorText(err));
}

function voiceOffPause() {
  voiceOffUntil = Date.now() + VOICE_OFF_PAUSE_MS;
  refreshSiteFlags().catch(() => {});
}

async function lineAudio(next) {
  if (!audio) return null;
  const clipped = !!next.clip && !!clipFile(next.clip);
  const detail = clipped && speaksDetail(next, voiceClipText(next.clip));
  if (clipped && !detail) return clipBuffer(next.clip);
  if (!next.aiVoice) return null;
  const fallback = () => (detail ? clipBuffer(next.clip) : null);
  if (voiceOff()) return fallback();
  try {
    return feature("s2.voice_stream") ? await streamedVoice(next.text, next.priority)
      : await voiceWhole(next.text, next.priority);
  } catch (err) {
    if (voiceOffWords(err)) {
      voiceOffPause();
      return fallback();
    }
  }
  try {
    return await voiceWhole(next.text, next.priority);
  } catch (err) {
    if (voiceOffWords(err)) {
      voiceOffPause();
      return fallback();
    }
    if (detail) return clipBuffer(next.clip);
    throw err;
  }
}

fetch("voice/manifest.json")
  .then((response) => (response.ok ? response.json() : {}))
  .then((manifest) => {
    clipManifest = manifest && typeof manifest === "object" ? manifest : {};
  })
  .catch(() => {});
ensureAudio();
document.addEventListener("pointerdown", ensureAudio);
// ---- end: Voices and the radio sound ----

// ---- Radio line player ----
var spokenSeq = null;
var voiceQueue = [];
var playing = null;
var preparing = false;
var loading = null;
var droppedSeqs = new Set();
var pttSeen = null;
var talk = null;
var road = null;
var clearRoad = null;
var livePlace = null;
var liveGaps = null;
var holdingTurn = 0;
var radioBusy = false;

// A side call is about this very moment; three wide lasts a little longer.
const SIDE_STALE_MS = { car_left: 1000, car_right: 1000, three_wide: 2500, clear_left: 2000, clear_right: 2000,
  clear_all: 2000 };
const STALE_MS = { urgent: 8000, engineer: 15000, info: 15000 };
const LET_FINISH_MS = 1200;
const REPLAY_MS = 8000;
const RADIO_LOAD_GRACE_MS = 3000;
const RADIO_POLL_MS = 100;
const RADIO_TEST_LEAD_MS = 15000;
const RADIO_TEST_CLIPS = ["green_flag", "contact_damage", "slow_car_ahead", "pit_limiter"];
const HOLDING_CLIPS = ["holding", "holding_b"];

function radioSideCall(item) {
  return typeof item.clip === "string" && Object.prototype.hasOwnProperty.call(SIDE_STALE_MS, item.clip);
}

function radioUrgentCount() {
  let n = 0;
  for (const item of voiceQueue) if (item.priority === "urgent") n++;
  return n;
}

function radioRemove(test) {
  for (let i = voiceQueue.length - 1; i >= 0; i--) if (test(voiceQueue[i])) voiceQueue.splice(i, 1);
}

function radioMs(ms) {
  return Math.max(0, Math.round(ms));
}

// Reports are never waited for, and a failed one is forgotten.
function radioTell(name, args) {
  try {
    invoke(name, args).catch(() => {});
  } catch (err) {
    // no native side
  }
}

function staleAfter(item) {
  if (radioSideCall(item)) return SIDE_STALE_MS[item.clip];
  if (typeof item.validMs === "number") return item.validMs;
  return STALE_MS[item.priority] !== undefined ? STALE_MS[item.priority] : STALE_MS.engineer;
}

function speak(text, priority, clip, aiVoice = false, validS = null, answer = false, seq = null, place = null,
  life = null, tS = null) {
  const now = Date.now();
  if (answer) radioRemove((item) => item.holding === true);
  const item = { text, priority, clip: clip === undefined ? null : clip, aiVoice: !!aiVoice, answer: !!answer,
    seq: seq === undefined ? null : seq, at: now, place: place === undefined ? null : place,
    life: life === undefined ? null : life, tS: tS === undefined ? null : tS };
  if (validS !== null && validS !== undefined) item.validMs = validS * 1000;
  if (priority !== "urgent") {
    voiceQueue.push(item);
    if (talk && talk.listening) reportWaiting();
    pumpVoice();
    return;
  }
  // A newer call replaces the side calls still waiting.
  radioRemove((queued) => queued.priority === "urgent" && radioSideCall(queued));
  if (radioSideCall(item)) voiceQueue.unshift(item);
  else voiceQueue.splice(radioUrgentCount(), 0, item);
  radioCut(item, now);
  pumpVoice();
}

// A spotter call that cuts stops the line on air; what he missed of it is
// said again right behind the front while it is fresh.
function radioCut(call, now) {
  const on = playing;
  if (!on || !yieldsToCut(on.item) || !cutsLine(call) || !(on.endsAt - now > LET_FINISH_MS)) return;
  const cut = on.item;
  on.stop();
  const share = on.ms > 0 ? (now - on.startedAt) / on.ms : 1;
  let rest = feature("s2.cut_rest_only") ? restAfterCut(cut.text, share) : cut.text;
  if (rest !== "" && cut.clip && clipFile(cut.clip)) rest = cut.text;
  const heard = Math.max(cut.heard || 0, share * cut.text.length);
  const penalty = !cut.holding && !cut.clip && feature("nr.penalty_once")
    ? penaltyRest(cut.text, heard, cut.cuts || 0, !!cut.derived) : null;
  if (cut.holding) rest = "";
  else if (penalty !== null) rest = penalty;
  if (rest === "" || !(now - cut.at < REPLAY_MS)) return;
  let again;
  if (penalty !== null) {
    again = { ...cut, text: rest, cuts: (cut.cuts || 0) + 1, heard: rest === cut.text ? heard : 0,
      derived: rest !== cut.text, clearBy: now + CLEAR_WAIT_MS };
  } else if (rest === cut.text) {
    again = cut;
  } else {
    again = { ...cut, text: rest };
  }
  voiceQueue.splice(1, 0, again);
}

function nextLine() {
  const drops = [];
  const now = Date.now();
  let line = null;
  for (;;) {
    line = takeLine(voiceQueue, now, staleAfter, talk, road, clearRoad, drops) || null;
    if (!line || !feature("pe.claim_validity")) break;
    const checked = revalidate(line, liveGaps, now);
    if (checked) {
      line = checked;
      break;
    }
    drops.push(line);
  }
  reportDrops(drops);
  if (line && feature("nr.place_live")) return withLivePlace(line, livePlace);
  return line;
}

// A voice or clip that never comes must not hold the radio: past the line's
// life it would be dropped when it came anyway.
const LOAD_LATE = { late: true };
function withinLife(loading, line) {
  loading.catch(() => {});
  let timer = null;
  const late = new Promise((resolve) => {
    const ms = line.at + staleAfter(line) + RADIO_LOAD_GRACE_MS - Date.now();
    timer = setTimeout(() => resolve(LOAD_LATE), Math.max(0, ms + 1));
  });
  return Promise.race([loading, late]).finally(() => clearTimeout(timer));
}

async function pumpVoice() {
  if (playing || preparing) return;
  const line = nextLine();
  if (!line) return;
  preparing = true;
  loading = line;
  const loadStart = Date.now();
  let sound = null;
  try {
    sound = await withinLife(lineAudio(line), line);
  } catch (err) {
    reportError(line.clip ? "clip " + line.clip + ": " + voiceErrorText(err) : "voice: " + voiceErrorText(err));
    sound = null;
  }
  preparing = false;
  loading = null;
  const now = Date.now();
  if (line.seq !== null && line.seq !== undefined && droppedSeqs.has(line.seq)) {
    pumpVoice();
    return;
  }
  if (sound === LOAD_LATE) {
    reportDrops([line]);
    pumpVoice();
    return;
  }
  if (!sound) {
    radioTell("radio_played", { text: line.text, waitedMs: radioMs(now - line.at), voiceMs: radioMs(now - loadStart),
      seconds: 0, lost: "voice" });
    pumpVoice();
    return;
  }
  const front = voiceQueue[0];
  if (front && front.priority === "urgent" && yieldsToCut(line) && (line.priority !== "urgent" || cutsLine(front))) {
    voiceQueue.splice(1, 0, line);
    pumpVoice();
    return;
  }
  if (talk && heldBack(line, talk, now)) {
    voiceQueue.splice(radioUrgentCount(), 0, line);
    return;
  }
  const grace = line.priority === "urgent" || typeof line.validMs === "number" ? 0 : RADIO_LOAD_GRACE_MS;
  if (now - line.at > staleAfter(line) + grace) {
    reportDrops([line]);
    pumpVoice();
    return;
  }
  const seconds = sound.duration || 0;
  const on = { item: line, stop: () => {}, endsAt: now + seconds * 1000 + 200, startedAt: now, ms: seconds * 1000 };
  playing = on;
  radioTell("radio_played", { text: line.text, waitedMs: radioMs(now - line.at), voiceMs: radioMs(now - loadStart),
    seconds });
  if (talk) {
    if (line.answer) talk.asked = null;
    radioTell("radio_on_air", { text: line.text, seconds });
  }
  const onStop = (stop) => {
    on.stop = stop;
  };
  let play = sound.stream
    ? playStream(sound.stream, onStop, (s) => {
      on.ms = s * 1000;
      on.endsAt = on.startedAt + on.ms + 200;
    })
    : playRadio(sound, onStop);
  if (feature("s2.radio_watchdog")) play = watched(play, on, sound.stream || null);
  await play;
  if (playing === on) playing = null;
  if (talk && line.answer) talk.answered = Date.now();
  pumpVoice();
}

function reportDrops(items) {
  if (!items || !items.length) return;
  const now = Date.now();
  const lines = [];
  for (const item of items) {
    radioTell("radio_played", { text: item.text, waitedMs: radioMs(now - item.at), voiceMs: 0, seconds: 0,
      lost: "stale" });
    const own = item.seq !== null && item.seq !== undefined && item.tS !== null && item.tS !== undefined;
    if (own && item.priority !== "urgent" && !item.answer) lines.push([item.seq, item.tS]);
  }
  if (lines.length) radioTell("radio_dropped", { lines });
}

// The lines waiting as he presses, since his answer may drop some.
function reportWaiting() {
  if (!feature("s2.reconsider_waiting")) return;
  const lines = [];
  for (const item of loading ? [...voiceQueue, loading] : voiceQueue) {
    if (item.priority === "urgent" || item.answer || item.seq === null || item.seq === undefined) continue;
    lines.push([item.seq, item.text]);
  }
  radioTell("radio_waiting", { lines });
}

function dropLines(seqs) {
  if (!Array.isArray(seqs)) return;
  for (const seq of seqs) {
    if (droppedSeqs.has(seq)) continue;
    droppedSeqs.add(seq);
    radioRemove((item) => item.seq === seq);
  }
}

function holdLine() {
  if (!talk || !feature("nr.holding_line") || talk.asked === null || talk.asked === undefined || pttOff()) return;
  const clips = HOLDING_CLIPS.filter((id) => clipFile(id));
  if (!clips.length) return;
  const busy = voiceQueue.slice();
  if (loading) busy.push(loading);
  if (playing) busy.push(playing.item);
  const st = { answer: busy.some((item) => item.answer), urgent: busy.some((item) => item.priority === "urgent") };
  const now = Date.now();
  if (!holdingDue(talk, now, st)) return;
  talk.held = true;
  const clip = clips[holdingTurn % clips.length];
  holdingTurn++;
  voiceQueue.splice(radioUrgentCount(), 0, { text: voiceClipText(clip), priority: "engineer", clip, aiVoice: false,
    answer: false, holding: true, seq: null, at: now, validMs: HOLD_LINE_VALID_MS });
  pumpVoice();
}

function onPtt(state) {
  if (!state) return;
  if (!pttSeen) {
    pttSeen = { taps: state.taps, listening: state.listening, changes: state.changes };
    return;
  }
  if (state.changes < pttSeen.changes) return;
  const spoke = !!(state.last && state.last.speech);
  if (state.taps > pttSeen.taps) {
    // The spotter's calls are short and safety first: they finish.
    if (playing && playing.item.priority !== "urgent") playing.stop();
    beep(880);
    if (pttOff()) pttNoticeUntil = Date.now() + 10000;
    refreshSiteFlags().then(() => {
      if (!pttOff()) return;
      pttNoticeUntil = Date.now() + 10000;
      if (app) renderSiteNotice(app);
    }).catch(() => {});
    if (talk) reportWaiting();
  } else if (pttSeen.listening && !state.listening) {
    beep(spoke ? 660 : 330);
  }
  pttSeen = { taps: state.taps, listening: state.listening, changes: state.changes };
  if (!talk) return;
  if (state.listening) {
    talk.listening = true;
    talk.asked = null;
    talk.held = false;
    if (audio && feature("nr.holding_line")) {
      for (const id of HOLDING_CLIPS) if (clipFile(id)) clipBuffer(id).catch(() => {});
    }
  } else if (talk.listening) {
    talk.listening = false;
    const answerDue = spoke && app && app.engineer_on && aiOn(app) && !pttOff();
    talk.asked = answerDue ? Date.now() : null;
  }
}

function beep(hz) {
  if (!audio) return;
  const now = audio.currentTime;
  const tone = audio.createOscillator();
  tone.frequency.value = hz;
  const gain = audio.createGain();
  gain.gain.setValueAtTime(0.0001, now);
  gain.gain.exponentialRampToValueAtTime(Math.max(0.0002, (0.25 * radioVolume) / 100), now + 0.01);
  gain.gain.exponentialRampToValueAtTime(0.0001, now + 0.12);
  tone.connect(gain);
  gain.connect(audio.destination);
  tone.start(now);
  tone.stop(now + 0.13);
}

function stopAllVoices() {
  voiceQueue.length = 0;
  if (playing) playing.stop();
}

// A reply that never comes would stop every later poll: past this the poll
// is given up and asked again from the same line.
const RADIO_POLL_LIMIT_MS = 5000;
function withinPoll(asked) {
  asked.catch(() => {});
  let timer = null;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error("radio poll unanswered")), RADIO_POLL_LIMIT_MS);
  });
  return Promise.race([asked, late]).finally(() => clearTimeout(timer));
}

async function radioPoll() {
  if (radioBusy || app === null || engSwitching) return;
  radioHoldSwitch();
  radioBusy = true;
  try {
    let reply;
    try {
      reply = await withinPoll(invoke("radio_since", { after: spokenSeq === null ? 0 : spokenSeq }));
    } catch (err) {
      return;
    }
    let newest = spokenSeq === null ? 0 : spokenSeq;
    for (const line of reply.lines) if (line.seq > newest) newest = line.seq;
    if (spokenSeq === null) {
      // Lines from before the page opened are never said.
      spokenSeq = newest;
    } else {
      if (app.engineer_on) {
        for (const line of reply.lines) {
          if (muted(line, app)) continue;
          speak(line.say, line.priority, line.clip ?? null, aiOn(app), line.valid_s ?? null, line.source === "answer",
            line.seq, line.place ?? null, line.life ?? null, line.t_s ?? null);
        }
      }
      spokenSeq = newest;
    }
    if (reply.withdrawn && reply.withdrawn.length) {
      const gone = [];
      withdraw(voiceQueue, reply.withdrawn, gone);
      reportDrops(gone);
    }
    if (app.engineer_on && aiOn(app)) {
      for (const [text, priority] of reply.upcoming || []) prefetchVoice(text, priority);
    }
    onPtt(reply.ptt);
    dropLines(reply.ptt && reply.ptt.dropped);
    const state = reply.road || null;
    if (!state) road = null;
    else if (feature("w1.road_wait")) road = { ...state, lang: lang() };
    else if (feature("kn.side_wait")) road = { side: !!state.side, sideOnly: true, lang: lang() };
    else road = null;
    clearRoad = state && feature("nr.penalty_once") ? state : null;
    livePlace = state && state.place !== undefined ? state.place : null;
    liveGaps = reply.live || null;
    holdLine();
    if (talk || ((road || clearRoad) && voiceQueue.length)) pumpVoice();
  } catch (err) {
    // A reply that lacks a member ends the tick; what was done stays.
  } finally {
    radioBusy = false;
  }
}

// The hold switch: present and free while it is on, dropped when it goes off;
// read at every status round and every radio poll.
function radioHoldSwitch() {
  const on = feature("s2.hold_while_talking");
  if (on && !talk) talk = { listening: false, asked: null, answered: null, held: false };
  else if (!on && talk) {
    talk = null;
    pumpVoice();
  }
}
renderers.push(radioHoldSwitch);

function radioTest() {
  ensureAudio();
  const at = Date.now() + RADIO_TEST_LEAD_MS;
  for (const id of RADIO_TEST_CLIPS) {
    voiceQueue.push({ text: id, priority: "engineer", clip: id, aiVoice: false, answer: false, seq: null, at });
  }
  pumpVoice();
}

$("radio-test").addEventListener("click", radioTest);
setInterval(radioPoll, RADIO_POLL_MS);
try {
  window.wendivalo.listen("ptt", (event) => {
    if (talk) onPtt(event.payload);
  }).catch((err) => reportError("ptt event: " + voiceErrorText(err)));
} catch (err) {
  reportError("ptt event: " + voiceErrorText(err));
}
// ---- end: Radio line player ----

// ---- Radio watchdog ----
var radioFaults = new Set();
var audioWatch = { time: null, at: 0, ran: false, down: null, remade: null };

const RADIO_WATCH_MS = 250;

function watched(play, line, v) {
  const ctx = audio;
  const clockAtStart = ctx ? ctx.currentTime : 0;
  let timer = null;
  let counter = null;
  if (v) {
    let taken = 0;
    line.until = line.startedAt + 300;
    // The latest the pieces so far can end, none played before it arrived.
    counter = () => {
      const ms = v.rate ? ((v.length - taken) / v.rate) * 1000 : 0;
      taken = v.length;
      line.until = pieceUntil(line.until, Date.now(), ms);
    };
    counter();
    v.listeners.add(counter);
  }
  const stopChecks = () => {
    if (timer !== null) clearInterval(timer);
    timer = null;
    if (counter) v.listeners.delete(counter);
  };
  timer = setInterval(() => {
    const now = Date.now();
    if (!overdue(line, now)) return;
    stopChecks();
    const advance = ctx ? ctx.currentTime - clockAtStart : 0;
    const wall = (now - line.startedAt) / 1000;
    const kind = "a line ran past its length, the audio clock " + (advance < wall / 2 ? "stopped" : "moving");
    radioFault(kind, advance.toFixed(1) + " s of audio clock in " + wall.toFixed(1) + " s (" +
      (ctx ? ctx.state : "none") + ")");
    line.stop();
  }, RADIO_WATCH_MS);
  play.then(stopChecks, stopChecks);
  return play;
}

function radioFault(kind, detail) {
  if (radioFaults.has(kind)) return;
  radioFaults.add(kind);
  radioTell("ui_log", { message: "radio: " + kind + ": " + detail });
}

function watchAudio() {
  if (!audio || !feature("s2.radio_watchdog")) return;
  const ctx = audio;
  const verdict = clockWatch(audioWatch, ctx.currentTime, ctx.state, Date.now(),
    playing !== null || audioWatch.down !== null);
  if (verdict === "lost") {
    radioFault("audio output lost", "the audio clock stopped (" + ctx.state + ")");
    try {
      ctx.resume().catch(() => {});
    } catch (err) {
      // a closed context
    }
  } else if (verdict === "remake") {
    remakeAudio();
  } else if (verdict === "back") {
    pumpVoice();
  }
}

function remakeAudio() {
  const old = audio;
  try {
    audio = new AudioContext();
    if (audio.state === "suspended") audio.resume().catch(() => {});
  } catch (err) {
    audio = old;
  }
  if (old && old !== audio) {
    try {
      old.close().catch(() => {});
    } catch (err) {
      // already closed
    }
  }
  // Decoded clips stay: an audio buffer belongs to no context. The line on
  // air is back in the queue before the woken player takes its next one.
  const on = playing;
  if (!on) return;
  on.stop();
  const item = on.item;
  if (!(Date.now() - item.at < REPLAY_MS)) return;
  if (item.priority === "urgent") voiceQueue.unshift(item);
  else voiceQueue.splice(radioUrgentCount(), 0, item);
}

setInterval(watchAudio, RADIO_WATCH_MS);
// ---- end: Radio watchdog ----

// ---- Engineer page ----
// The first page: the headline, the engineer button, the radio card with its
// moment mark, the session card, the health row and, for administrators, what
// the engineer saw behind its last decision. Redrawn from every status reply;
// only the feed and the inside view build elements, and only when their key
// changes, so a reply that repeats the last one changes nothing on the page.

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
  const pressStart = a && a.engineer_on ? "" : t("hl.press_start");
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
function startLine(s) {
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

function engFeedRow(line) {
  const priority = line.priority ? " " + line.priority : "";
  return el("div", { class: "radio-line" + priority }, el("span", { class: "radio-time" }, clock(line.t_s)),
    line.source === "brain" ? el("span", { class: "tag ai-tag" }, t("radio.ai_tag")) : null,
    el("span", { class: "radio-say" }, line.say === undefined || line.say === null ? "" : String(line.say)));
}

// A push-to-talk error shows for 10 s from the change that brought it.
var pttErrorSeen = { changes: null, until: 0 };
function pttErrorText(ptt) {
  if (!ptt.error) return null;
  if (ptt.changes !== pttErrorSeen.changes) pttErrorSeen = { changes: ptt.changes, until: Date.now() + 10000 };
  return Date.now() < pttErrorSeen.until ? t("radio.ptt_error", { error: ptt.error }) : null;
}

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
  if (feed.dataset.seq === seq && feed.dataset.on === on && feed.dataset.lang === uiLang) return;
  feed.dataset.seq = seq;
  feed.dataset.on = on;
  feed.dataset.lang = uiLang;
  if (lines.length === 0) {
    feed.replaceChildren(el("div", { class: "radio-empty" }, t(a.engineer_on ? "radio.quiet" : "radio.press")));
    return;
  }
  feed.replaceChildren(...lines.slice(-5).reverse().map(engFeedRow));
}

// The inside view's lap times: minutes, a colon and the seconds to a tenth
// (83.46 prints 1:23.5). Rounded first, so 119.96 prints 2:00.0, not 1:60.0.
function ctxLapTime(seconds) {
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

function engHealth(a) {
  const s = a.lmu || {};
  const games = engGames(s);
  const other = engOtherLink(s);
  const running = games.find((g) => g.running);
  if (running) {
    setHealth("h-game", running.supported || gamesOn().includes(running.id) ? "ok" : "warn", String(running.name));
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

function renderRace(a) {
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
renderers.push(renderRace);

// The engineer button: sign in, start or stop.
// While the switch is being set and until a status shows it, the radio poll
// waits: a poll that still read the old status would take the engine's first
// lines as lines of an engineer that is off, never to be said.
var engSwitching = false;

async function engToggle() {
  if (app && needsSignIn(app)) {
    signIn();
    return;
  }
  const on = !(app && app.engineer_on);
  const live = (app && app.lmu) || {};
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
    reportError(err && err.message ? err.message : err);
    return;
  }
  button.disabled = false;
  if (on) {
    let newest = 0;
    for (const line of (app && app.lmu && Array.isArray(app.lmu.radio)) ? app.lmu.radio : []) {
      if (typeof line.seq === "number" && line.seq > newest) newest = line.seq;
    }
    spokenSeq = newest;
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

$("engineer-btn").addEventListener("click", engToggle);
$("radio-cfg-btn").addEventListener("click", engRadioSettings);
$("radio-mark").addEventListener("click", () => {
  invoke("report_moment").then((done) => markSaid(done === true ? "radio.mark_done" : "radio.mark_none"),
    () => markSaid("radio.mark_none"));
});
$("h-rec").addEventListener("click", () => showPage("recordings"));
$("ctx").addEventListener("toggle", () => {
  delete $("ctx-body").dataset.key;
  if (app) renderContext(app);
});
$("wait-ok").addEventListener("click", () => $("wait-dialog").close());
$("plugins-ok").addEventListener("click", () => $("plugins-dialog").close());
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
  drawAttr(node, "aria-checked", on ? "true" : "false");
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
  drawText($("set-volume-out"), percent + "%");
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
  drawAttr($("ptt-button-row"), "aria-disabled", on ? "false" : "true");
  drawDisabled($("ptt-pick"), !on || picking);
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
// The driver's history: this PC's saved sessions joined with the server's,
// where each race's copy stands on its way to the server, the race's detail
// view and the delete flow.

// The fields in which the server's copy of a synced race is the one to show.
const SERVER_SAYS = ["sim", "kind", "number", "track", "vehicle", "model", "class"];
// Under this much driving the server does not review the engineer.
const SHORT_SESSION_S = 120;
const RACE_KINDS = ["race", "qualifying", "practice", "warmup", "testday"];
const RACE_STATUSES = ["finished", "abandoned", "in_progress", "restarted"];

var serverRaces = { at: 0, list: [] };
var pipe = { local: { device: "", uploads: [], sync_errors: {} }, server: {}, seen: null, read: false };
var openRec = null;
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
function racesNum(n, digits = 0) {
  const key = uiLang + "|" + digits;
  if (!racesFormats[key]) {
    racesFormats[key] = new Intl.NumberFormat(uiLang, { minimumFractionDigits: digits, maximumFractionDigits: digits });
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
  const cache = serverRaces;
  if (Date.now() - cache.at <= 60000) return cache.list;
  let list = cache.list;
  try {
    const got = await invoke("server_sessions");
    list = (Array.isArray(got) ? got : []).filter((r) => r && typeof r === "object").map(racesMarked);
  } catch (err) {
    // Offline: the last list stays, and the server is asked again a minute later.
  }
  // A delete replaced the cache while this ask was out: its list may still hold the race.
  if (cache !== serverRaces) return serverRaces.list;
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

async function loadRaces() {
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
  return el("button", { class: "race-row", type: "button", "data-id": String(rec.id), onclick: () => openRace(rec) },
    el("div", { class: "cell-when" }, el("div", { class: "when" }, when(rec.started_unix)),
      el("div", { class: "muted small game" }, gameName(rec.sim)), syncOn ? syncLine(rec) : null),
    el("div", { class: "what" }, el("span", { class: "badge" }, kindName(rec.kind)), " ",
      el("b", { class: "track" }, rec.track === null || rec.track === undefined ? "" : rec.track),
      el("div", { class: "muted small car" }, rec.model || rec.vehicle || "")),
    el("div", { class: "cell-result" }, el("div", { class: "result" }, resultText(rec)),
      el("div", { class: "muted small" }, t("races.in_class", { class: rec.class }))),
    el("div", { class: "muted best-lap" }, rec.best_lap_s > 0 ? lapTime(rec.best_lap_s) : "—"),
    el("div", { class: "cell-status" }, el("span", { class: "status " + String(rec.status) }, statusName(rec.status) + restarts),
      raceChip(rec)));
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
  } else if (!app || app.signed_in !== true) {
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

function recordingOf(rec) {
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

function uploadStep(u, named) {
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

function racesScores(review) {
  const score = (v) => (v === null || v === undefined || v === "" ? "—" : typeof v === "number" ? racesNum(v) : String(v));
  return t("pipe.scores", { acc: score(review.accuracy), voice: score(review.voice) });
}

function raceStatus(rec) {
  const srv = racesServerOf(rec.id);
  const err = racesSyncError(rec.id);
  let page;
  if (err !== null) page = { state: "bad", text: t("pipe.page_failed"), why: err };
  else if (srv) page = { state: "ok", text: t(srv.charts === true ? "pipe.page_saved" : "pipe.page_saved_nocharts") };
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
function raceChip(rec) {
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
      pendingReview = { driver: r.driver, race: r.race, track: rec.track, email: "" };
      showPage("reviews");
    } }, t("pipe.open_review"));
    card.append(racesStep(t("pipe.step_evals"), { state: "ok", text: racesScores(r) }, open));
  }
  box.append(card);
}

async function refreshPipeline() {
  try {
    const got = await invoke("local_pipeline");
    if (got && typeof got === "object") {
      pipe.local = { device: got.device || "", uploads: Array.isArray(got.uploads) ? got.uploads : [],
        sync_errors: got.sync_errors && typeof got.sync_errors === "object" ? got.sync_errors : {} };
    }
  } catch (err) {
    // The last one stays.
  }
  if (accountInfo) {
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
function racesEnter() {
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
  const drive = { laps, samples: Array.isArray(samples) && Array.isArray(samples[ai]) ? samples[ai] : [],
    events: Array.isArray(a.events) ? a.events.filter((e) => e && typeof e === "object") : [] };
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
      el("td", { class: "mono" }, l.time_s === best ? t("race.best") : "+" + (l.time_s - best).toFixed(3)),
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
    serverRaces = { at: 0, list: serverRaces.list.filter((r) => r.id !== rec.id) };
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
// ---- end: Races page ----

// ---- Race detail ----
// One attempt's driving: the lap picker, the track map coloured by speed and
// four charts under one cursor; the engineer's lines leading to their laps;
// and two small builders the administrators' pages use.

// More than this between two rows: the game stopped sending, the line breaks.
const GAP_S = 1;
// Sample times are stored as single floats: a step of exactly GAP_S may read a hair over it.
const DRIVE_GAP_SLACK = 1e-4;
const COLORS = { speed: "#f7f5f0", thr: "#34d17a", brk: "#ff5d5d", gear: "#7aa7ff" };
// The columns of a sample row.
const S = { t: 0, lap: 1, tl: 2, speed: 3, thr: 4, brk: 5, steer: 6, gear: 7, rpm: 8, x: 9, z: 10 };
const SVG_NS = "http://www.w3.org/2000/svg";

var driveSelect = null;

function svgEl(tag, attrs) {
  const node = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attrs || {})) node.setAttribute(name, String(value));
  return node;
}

// Whole milliseconds first, so that 59.9996 s reads 1:00.000 and never 0:60.000.
function lapTime(s) {
  const ms = Math.round(Number(s) * 1000);
  const m = Math.floor(ms / 60000);
  return m + ":" + ((ms - m * 60000) / 1000).toFixed(3).padStart(6, "0");
}

function driveJoined(rows, i) {
  return i > 0 && rows[i][S.t] - rows[i - 1][S.t] <= GAP_S + DRIVE_GAP_SLACK;
}

function driveRowsIn(drive, lap) {
  return Number.isInteger(lap.first_sample) && Number.isInteger(lap.last_sample) && lap.first_sample >= 0 &&
    lap.last_sample < drive.samples.length && lap.first_sample <= lap.last_sample;
}

function driveOffered(drive) {
  const offered = [];
  drive.laps.forEach((lap, index) => {
    if (lap.last_sample - lap.first_sample > 50 && driveRowsIn(drive, lap)) offered.push({ lap, index });
  });
  return offered;
}

function renderDriving(box, drive) {
  box.replaceChildren();
  const offered = driveOffered(drive);
  if (offered.length === 0) {
    driveSelect = null;
    box.append(el("div", { class: "empty" }, t("drive.no_laps")));
    return;
  }
  const timed = offered.filter((o) => o.lap.time_s > 0);
  const fastest = timed.length ? timed.reduce((a, b) => (b.lap.time_s < a.lap.time_s ? b : a)) : offered[0];
  const select = el("select", { "aria-label": t("drive.lap") });
  for (const o of offered) {
    const option = el("option", { value: String(o.index) }, t("drive.lap_n", { n: o.lap.lap }) +
      (o.lap.time_s > 0 ? " · " + lapTime(o.lap.time_s) : "") + (timed.length && o === fastest ? t("drive.fastest") : ""));
    option.selected = o === fastest;
    select.append(option);
  }
  const view = el("div", { class: "lap-view" });
  select.addEventListener("change", () => renderLap(view, drive, Number(select.value)));
  box.append(el("div", { class: "card drive" }, el("div", { class: "drive-head" }, select), view));
  driveSelect = select;
  renderLap(view, drive, fastest.index);
}

function renderLap(view, drive, lapIndex) {
  const lap = drive.laps[lapIndex];
  const rows = drive.samples.slice(lap.first_sample, lap.last_sample + 1);
  let top = 0;
  let topGear = 0;
  for (const r of rows) {
    if (r[S.speed] > top) top = r[S.speed];
    if (r[S.gear] > topGear) topGear = r[S.gear];
  }
  const map = trackMap(rows);
  const hundred = (v) => v * 100;
  const charts = [
    lineChart(rows, S.speed, t("drive.speed") + " km/h", COLORS.speed, 0, Math.max(100, top), 90),
    lineChart(rows, S.thr, t("drive.throttle") + " %", COLORS.thr, 0, 1, 56, hundred),
    lineChart(rows, S.brk, t("drive.brake") + " %", COLORS.brk, 0, 1, 56, hundred),
    lineChart(rows, S.gear, t("drive.gear"), COLORS.gear, 0, Math.max(6, topGear), 56),
  ];
  const items = ["drive.time", "drive.speed", "drive.throttle", "drive.brake", "drive.gear", "drive.rpm", "drive.steering"];
  const values = items.map(() => el("b"));
  const readout = el("div", { class: "readout" }, ...items.map((key, i) => el("span", {}, t(key) + " ", values[i])));
  const show = (i) => {
    const r = rows[i];
    const fill = [racesNum(r[S.tl], 1) + " s", racesNum(Math.round(r[S.speed])) + " km/h",
      racesNum(Math.round(r[S.thr] * 100)) + "%", racesNum(Math.round(r[S.brk] * 100)) + "%", String(r[S.gear]),
      racesNum(Math.round(r[S.rpm])), racesNum(Math.round(r[S.steer] * 100)) + "%"];
    fill.forEach((text, k) => { values[k].textContent = text; });
  };
  const move = (i) => {
    map.cursor(i);
    for (const chart of charts) chart.cursor(i);
    show(i);
  };
  for (const chart of charts) chart.onHover(move);
  view.replaceChildren(el("div", { class: "drive-grid" }, map.el, el("div", { class: "drive-side" }, readout,
    el("div", { class: "lines" }, ...charts.map((c) => c.el)))), el("div", { class: "legend-note" }, t("drive.legend")));
  if (rows.length) move(0);
}

function trackMap(rows) {
  let minX = Infinity;
  let maxX = -Infinity;
  let minZ = Infinity;
  let maxZ = -Infinity;
  let top = 0;
  for (const r of rows) {
    minX = Math.min(minX, r[S.x]);
    maxX = Math.max(maxX, r[S.x]);
    minZ = Math.min(minZ, r[S.z]);
    maxZ = Math.max(maxZ, r[S.z]);
    top = Math.max(top, r[S.speed]);
  }
  if (!rows.length) minX = maxX = minZ = maxZ = 0;
  const pad = 10;
  const scale = (240 - 2 * pad) / Math.max(maxX - minX, maxZ - minZ, 1);
  const w = (maxX - minX) * scale + 2 * pad;
  const h = (maxZ - minZ) * scale + 2 * pad;
  const svg = svgEl("svg", { class: "trackmap", viewBox: `0 0 ${w} ${h}`, width: w, height: h, role: "img",
    "aria-label": t("drive.map") });
  const px = (r) => pad + (r[S.x] - minX) * scale;
  const pz = (r) => pad + (r[S.z] - minZ) * scale;
  const v = Math.max(1, top);
  // The pieces share their width and caps; each has its own colour.
  const trace = svgEl("g", { "stroke-width": 3, "stroke-linecap": "round" });
  for (let i = 1; i < rows.length; i++) {
    if (!driveJoined(rows, i)) continue;
    trace.append(svgEl("line", { x1: px(rows[i - 1]).toFixed(1), y1: pz(rows[i - 1]).toFixed(1), x2: px(rows[i]).toFixed(1),
      y2: pz(rows[i]).toFixed(1), stroke: `hsl(24, 100%, ${(28 + (40 * rows[i][S.speed]) / v).toFixed(1)}%)` }));
  }
  svg.append(trace);
  const dot = svgEl("circle", { class: "cursor-dot", r: 5, cx: pad, cy: pad });
  svg.append(dot);
  return {
    el: svg,
    cursor(i) {
      if (!rows[i]) return;
      dot.setAttribute("cx", px(rows[i]));
      dot.setAttribute("cy", pz(rows[i]));
    },
  };
}

function lineChart(rows, column, title, colour, min, max, H, label = (v) => v) {
  const W = 560;
  const left = 34;
  const t0 = rows.length ? rows[0][S.t] : 0;
  const span = Math.max(0.001, rows.length ? rows[rows.length - 1][S.t] - t0 : 0);
  const range = max - min === 0 ? 1 : max - min;
  const xOf = (i) => left + ((W - left) * (rows[i][S.t] - t0)) / span;
  const yOf = (v) => 4 + (H - 8) * (1 - (v - min) / range);
  const svg = svgEl("svg", { class: "chart", viewBox: `0 0 ${W} ${H}`, preserveAspectRatio: "none", height: H,
    role: "img", "aria-label": title });
  const grid = svgEl("g", { class: "grid" });
  for (const v of [min, max]) {
    grid.append(svgEl("line", { x1: left, x2: W, y1: yOf(v), y2: yOf(v) }));
    const text = svgEl("text", { x: 28, y: yOf(v) + 3, "text-anchor": "end" });
    text.textContent = String(Math.round(label(v)));
    grid.append(text);
  }
  let d = "";
  for (let i = 0; i < rows.length; i++) {
    d += (driveJoined(rows, i) ? "L" : "M") + xOf(i).toFixed(1) + " " + yOf(rows[i][column]).toFixed(1);
  }
  const series = svgEl("path", { class: "series", d, fill: "none", stroke: colour, "stroke-width": 2,
    "vector-effect": "non-scaling-stroke", "stroke-linejoin": "round" });
  const cursor = svgEl("line", { class: "cursor", x1: left, x2: left, y1: 0, y2: H });
  svg.append(grid, series, cursor);
  let handler = null;
  svg.addEventListener("mousemove", (event) => {
    if (!handler || !rows.length) return;
    const box = svg.getBoundingClientRect();
    const fx = ((event.clientX - box.left) / box.width) * W;
    const at = t0 + ((fx - left) / (W - left)) * span;
    let nearest = 0;
    let distance = Infinity;
    for (let i = 0; i < rows.length; i++) {
      const gap = Math.abs(rows[i][S.t] - at);
      if (gap < distance) {
        distance = gap;
        nearest = i;
      }
    }
    handler(nearest);
  });
  return {
    el: el("div", { class: "line-chart" }, el("div", { class: "title" }, title), svg),
    onHover(fn) {
      handler = fn;
    },
    cursor(i) {
      if (!rows[i]) return;
      const x = xOf(i);
      cursor.setAttribute("x1", x);
      cursor.setAttribute("x2", x);
    },
  };
}

function drivePriorityName(priority) {
  const key = "prio." + priority;
  return Object.prototype.hasOwnProperty.call(STRINGS.en, key) ? t(key) : String(priority === undefined ? "" : priority);
}

function renderRadio(box, drive) {
  box.replaceChildren();
  if (drive.events.length === 0) {
    box.append(el("div", { class: "empty" }, t("said.none")));
    return;
  }
  let chosen = "all";
  const list = el("div", { class: "said-list" });
  const draw = () => {
    const card = el("div", { class: "card table-card radio" });
    for (const event of drive.events) {
      if (chosen !== "all" && event.priority !== chosen) continue;
      const jump = () => jumpTo(drive, event.t_s);
      const row = el("div", { class: "radio-row", role: "button", tabindex: "0", onclick: jump, onkeydown: (key) => {
        if (key.key !== "Enter" && key.key !== " ") return;
        key.preventDefault();
        jump();
      } },
        el("span", { class: "mono muted" }, clock(event.t_s)),
        el("span", { class: "tag " + String(event.priority) }, drivePriorityName(event.priority)),
        el("span", { class: "say" }, "“" + (event.say === undefined || event.say === null ? "" : event.say) + "”"));
      card.append(tip(row, t("said.jump")));
    }
    list.replaceChildren(card);
  };
  const buttons = ["all", "urgent", "engineer", "info"].map((f) => el("button", {
    class: "btn btn-small", type: "button", "data-filter": f, "aria-pressed": String(f === chosen),
    onclick: () => {
      chosen = f;
      for (const b of buttons) b.setAttribute("aria-pressed", String(b.dataset.filter === f));
      draw();
    },
  }, t("prio." + f)));
  box.append(el("div", { class: "filters" }, ...buttons), list);
  draw();
}

// Shows the lap that holds the moment t, when the picker offers it.
function jumpTo(drive, at) {
  const index = drive.laps.findIndex((lap) => driveRowsIn(drive, lap) && drive.samples[lap.first_sample][S.t] <= at &&
    at <= drive.samples[lap.last_sample][S.t]);
  if (index < 0 || !driveSelect) return;
  if (![...driveSelect.options].some((o) => o.value === String(index))) return;
  driveSelect.value = String(index);
  driveSelect.dispatchEvent(new Event("change"));
  driveSelect.scrollIntoView({ behavior: "smooth", block: "center" });
}

function tableCard(headers, rows) {
  if (!rows.length) return el("div", { class: "empty" }, "Nothing recorded.");
  return el("div", { class: "card table-card" }, el("div", { class: "scroll" }, el("table", {},
    el("thead", {}, el("tr", {}, ...headers.map((h) => el("th", {}, h)))),
    el("tbody", {}, ...rows.map((row) => el("tr", {}, ...row.map((cell, i) => el("td", i === 0 ? { class: "mono" } : {}, cell))))))));
}

// Live-data updates per second, one bar per minute of a recording.
function rateChart(rate) {
  const body = document.getElementById("d-body");
  const W = Math.max(400, ((body && body.clientWidth) || 800) - 34);
  const H = 160;
  const left = 32;
  const below = 18;
  const above = 6;
  const n = rate.length;
  const value = (m) => (Number(m.frames) || 0) / 60;
  const max = Math.max(100, ...rate.map(value));
  const yOf = (v) => above + (H - above - below) * (1 - v / max);
  const svg = svgEl("svg", { viewBox: `0 0 ${W} ${H}`, width: "100%", height: H, role: "img",
    "aria-label": "Live data updates per second, per minute" });
  const grid = svgEl("g", { class: "grid" });
  for (const v of [0, 50, 100]) {
    if (v > max) continue;
    grid.append(svgEl("line", { x1: left, x2: W, y1: yOf(v), y2: yOf(v) }));
    const text = svgEl("text", { x: 26, y: yOf(v) + 3, "text-anchor": "end" });
    text.textContent = String(v);
    grid.append(text);
  }
  svg.append(grid);
  const slot = n ? (W - left) / n : 0;
  const bw = Math.max(1, slot - 2);
  const tooltip = $("tooltip");
  rate.forEach((m, i) => {
    const x = left + i * slot + 1;
    const top = yOf(value(m));
    const base = yOf(0);
    const r = Math.min(4, bw / 2, base - top);
    const d = r > 0
      ? `M${x} ${base}V${top + r}Q${x} ${top} ${x + r} ${top}H${x + bw - r}Q${x + bw} ${top} ${x + bw} ${top + r}V${base}Z`
      : `M${x} ${base}V${top}H${x + bw}V${base}Z`;
    const hit = svgEl("rect", { x: left + i * slot, y: above, width: slot, height: H - above - below, fill: "transparent" });
    const col = svgEl("g", { class: "col" }, );
    col.append(hit, svgEl("path", { class: "bar", d }));
    col.addEventListener("mousemove", (event) => {
      tooltip.textContent = "Minute " + (m.minute + 1) + " · " + Math.round(value(m)) + " updates/s · longest gap " +
        m.max_gap_ms + " ms";
      tooltip.style.left = event.clientX + 12 + "px";
      tooltip.style.top = event.clientY - 34 + "px";
      tooltip.hidden = false;
    });
    col.addEventListener("mouseleave", () => {
      tooltip.hidden = true;
    });
    svg.append(col);
  });
  const axis = svgEl("g", { class: "axis" });
  const step = Math.max(1, Math.ceil(n / 10));
  for (let i = 0; i < n; i += step) {
    const text = svgEl("text", { x: left + i * slot + slot / 2, y: 156, "text-anchor": "middle" });
    text.textContent = rate[i].minute + "m";
    axis.append(text);
  }
  svg.append(axis);
  const table = tableCard(["Minute", "Updates/s", "Longest gap"],
    rate.map((m) => [String(m.minute + 1), String(Math.round(value(m))), m.max_gap_ms + " ms"]));
  return el("div", { class: "card chart" }, svg, el("details", {}, el("summary", {}, "Show as table"), table));
}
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
  const row = el("button",
    { class: "rec-row review-row", "aria-expanded": "false", "data-race": String(item.race ?? "") },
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
    list.replaceChildren(el("div", { class: "empty" },
      "No reviewed races yet: a race is judged a few minutes after it ends."));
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
renderers.push(renderRecording);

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

// A button whose label is a key: kept in data-t so a language change keeps it.
function ntLabel(node, key) {
  if (node.dataset.t !== key) node.dataset.t = key;
  drawText(node, t(key));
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
  drawHidden($("update-box"), !(u && (u.state === "later" || quiet)));
  if (u) {
    drawHidden($("ub-now"), required);
    drawText($("ub-title"), t(required ? "update.box_required" : "update.title", { v: u.version }));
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
  drawText($("ud-title"), t(title, { v: u.version }));
  let text = "update.text";
  if (busy) text = "update.text_busy";
  else if (required) text = "update.text_required";
  else if (failed) text = null;
  drawText($("ud-text"), text ? t(text) : "");
  drawHidden($("ud-text"), !text);
  const bar = $("ud-progress");
  drawHidden(bar, !busy);
  if (busy) {
    const value = typeof u.progress === "number" && Number.isFinite(u.progress) ? u.progress : 0;
    if (bar.value !== value) bar.value = value;
  }
  drawText($("ud-error"), failed ? t("update.failed", { m: u.error || "" }) : "");
  const notNow = $("ud-not-now");
  const now = $("ud-now");
  drawHidden(notNow, required);
  drawHidden(now, required && !failed);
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

var noticeClosedByButton = false;

function closeNotice(open) {
  const dialog = $("notice-dialog");
  invoke("notices_read", { ids: [Number(dialog.dataset.id)] }).catch(() => {});
  noticeClosedByButton = true;
  dialog.close();
  if (open) noticesSite();
  setTimeout(refreshNotices, NOTICE_NEXT_MS);
}
$("nd-ok").addEventListener("click", () => closeNotice(false));
$("nd-open").addEventListener("click", () => closeNotice(true));
$("notices-site").addEventListener("click", noticesSite);
// Closed by Escape too: the next notice, if any, a moment later.
$("notice-dialog").addEventListener("close", () => {
  if (!noticeClosedByButton) setTimeout(refreshNotices, NOTICE_NEXT_MS);
  noticeClosedByButton = false;
});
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
    drawHidden(card, true);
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
      drawHidden(card, true);
      return;
    }
  }
  if (!out) {
    drawHidden(card, true);
    return;
  }
  let title;
  let text;
  if (out.kind === "ask") {
    ({ title, text } = setupText(out.g));
    drawClass(card, "toast warn ask");
  } else if (out.kind === "tip") {
    title = t("tip.title");
    text = setupTipText(out.games);
    drawClass(card, "toast tip");
  } else {
    title = t("setup.all_set", { game: gameShort(out.game) });
    text = t("setup.all_set_sub");
    drawClass(card, "toast ok");
  }
  drawText($("setup-title"), title);
  drawText($("setup-text"), text);
  drawHidden($("setup-actions"), out.kind === "all_set");
  const ok = $("setup-ok");
  drawHidden(ok, out.kind === "all_set" || (out.kind === "ask" && out.g.state === "fixing"));
  ntLabel(ok, out.kind === "tip" ? "tip.ok" : "setup.dismiss");
  drawHidden($("setup-recheck"), out.kind === "tip");
  drawHidden(card, false);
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
      if (item.state === "sent" && admin) {
        notice(t("pipe.n_up_sent"), item.up.device + " · " + announceMb(item.up.total));
      }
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
