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

async function refreshSiteFlags() {
  try {
    const reply = await invoke("flags");
    if (reply) {
      siteFlags = reply;
      // What the server says now replaces a refusal read earlier.
      if (reply.smart_engineer !== false) voiceOffUntil = 0;
      if (reply.push_to_talk !== false) pttOffUntil = 0;
    }
  } catch (err) {
    // Offline: the last flags stay.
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

function accText(node, text) {
  if (node && node.textContent !== text) node.textContent = text;
}

function accShow(node, shown) {
  if (node && node.hidden === shown) node.hidden = !shown;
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
  node.style.setProperty("--plan-colour", badge.colour || "var(--accent-text)");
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
  accShow(side, badge.name !== "");
  if (badge.name !== "") {
    accText(side, badge.name);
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
  accShow(box, badge.name !== "" || has.length > 0);
  renderPlanLine(has);
}

// The radio amount the settings section loaded; none until it lands.
function accRadioAmount() {
  return null;
}

function renderPlanLine(has) {
  const line = $("plan-line");
  if (!line) return;
  const chips = (has || []).filter((f) => f !== "radio_amount");
  let radio = null;
  if (accountInfo && accountInfo.radio) {
    const amount = accRadioAmount();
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
  accShow(line, line.childElementCount > 0);
}

// The account part of the settings redraw.
function renderAccountCards(a) {
  accShow($("acc-signin"), needsSignIn(a));
  const withAddress = a.signed_in === true && !!a.account_email;
  accShow($("acc-signout"), withAddress);
  accShow($("password-form"), withAddress);
  accShow($("acc-resend"), a.signed_in === true && !!accountInfo && accountInfo.verified === false);
  accShow($("sharing-card"), a.signed_in === true && sharing !== null);
  const toggle = $("sharing-on");
  if (sharing !== null && document.activeElement !== toggle) accSwitch(toggle, sharing === true);
  let state = accountLine(a);
  if (state === "") {
    if (a.signed_in && a.account_email) state = t("account.signed_in", { email: a.account_email });
    else if (a.signed_in) state = t("account.dev_token");
    else state = t("account.no_server");
  }
  accText($("acc-state"), state);
  renderPlan(a);
}

function accSwitch(node, on) {
  node.classList.toggle("on", on);
  const checked = on ? "true" : "false";
  if (node.getAttribute("aria-checked") !== checked) node.setAttribute("aria-checked", checked);
}

function renderRole() {
  const admin = isAdmin();
  for (const node of document.querySelectorAll(".admin-only")) accShow(node, admin);
  const box = $("online-now");
  accShow(box, admin && box.childElementCount > 0);
  if (admin && box.childElementCount === 0) refreshOnline();
  const page = document.querySelector(".page.active");
  if (!admin && page && (page.id === "page-recordings" || page.id === "page-reviews")) showPage("race");
}

async function loadAccount(a) {
  if (!a.signed_in) {
    accountInfo = null;
    sharing = null;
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
}

async function loadSharing() {
  let flags = null;
  try {
    flags = await invoke("flags");
  } catch (err) {
    flags = null;
  }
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

// Who's online, for administrators.
async function refreshOnline() {
  if (!isAdmin()) return;
  let reply;
  try {
    reply = await invoke("online_now");
  } catch (err) {
    return;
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
  box.title = people.map((p) => String(p.name ?? "") + (isYou(p) ? " (" + t("online.you") + ")" : "") +
    (p.driving === true ? " · " + t("online.driving_one") : "")).join("\n");
  box.replaceChildren(
    el("div", { class: "online-head" }, el("span", { class: "dot ok" }), el("b", {}, t("online.count", { n: people.length }))),
    el("div", { class: "online-line" }, first + " · " + second));
  accShow(box, isAdmin());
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
  let flags = null;
  try {
    flags = await invoke("flags");
  } catch (err) {
    flags = null;
  }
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

$("register-form").elements.namedItem("birth_date").addEventListener("input", (event) => guardianBox(event.target.value));
$("register-form").elements.namedItem("birth_date").addEventListener("change", (event) => guardianBox(event.target.value));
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
// ---- end: Voices and the radio sound ----

// ---- Radio line player ----
// ---- end: Radio line player ----

// ---- Radio watchdog ----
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

// Writes only what differs, so an unchanged reply leaves the page untouched.
function engText(node, text) {
  if (node.textContent !== text) node.textContent = text;
}

function engClass(node, name) {
  if (node.className !== name) node.className = name;
}

function engShow(node, shown) {
  if (node.hidden === shown) node.hidden = !shown;
}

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
  engClass(item.querySelector(".dot"), "dot" + (level ? " " + level : ""));
  engText(item.querySelector(".health-value"), value);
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
  engShow(button, feature("s8.report_moment"));
  const enabled = Boolean(a.engineer_on) && engInSession(a);
  if (button.disabled === enabled) button.disabled = !enabled;
  engAttr(button, "title", t("radio.mark_title"));
}

function markSaid(key) {
  $("mark-status").textContent = t(key);
  clearTimeout(markTimer);
  markTimer = setTimeout(() => {
    $("mark-status").textContent = "";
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

function renderRadioFeed(a) {
  const s = a.lmu || {};
  let brain = s.brain;
  // A question refused because push-to-talk is off is no outage of the AI.
  if (typeof brain === "string" && PTT_OFF.test(brain)) brain = "ok";
  const state = $("radio-state");
  const ptt = s.ptt || {};
  let text;
  if (ptt.listening && ptt.button) text = t("radio.listening", { button: buttonLabel(ptt.button) });
  else if (!a.engineer_on) text = t("radio.off");
  else if (feature("s2.radio_watchdog") && audioWatch.down) text = t("radio.audio_lost");
  else text = t("radio.speaking", { ai: engAiLabel(a, brain) });
  engText(state, text);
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
    engShow(card, false);
    return;
  }
  engShow(card, true);
  // English only, whatever the interface language.
  engText($("ctx-title"), STRINGS.en["ctx.title"]);
  const meta = $("ctx-meta");
  const body = $("ctx-body");
  const c = a.lmu && a.lmu.brain_context;
  if (!c) {
    engText(meta, aiOn(a) ? "Nothing sent yet" : a.backend_url ? "Not signed in" : "No AI server set");
    if (body.firstChild) body.replaceChildren();
    delete body.dataset.key;
    return;
  }
  const d = c.digest || {};
  let text = ctxBlanks(d.situation) + " · " + clock(c.t_s);
  if (c.answer) text += " · answered in " + (typeof c.ms === "number" ? (c.ms / 1000).toFixed(1) : "—") + " s";
  else text += " · thinking…";
  engText(meta, text);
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
  engShow($("session"), Boolean(s.game_state && s.session_info));
  const info = s.session_info;
  if (!info) return;
  engText($("s-type"), sessionName(info.session));
  engText($("s-track"), info.trackName ? String(info.trackName) : "");
  const phase = info.gamePhase;
  engText($("s-phase"), phaseName(phase));
  engClass($("s-phase"), "pill" + (phase === 5 ? " green" : phase === 6 ? " yellow" : phase === 9 ? " paused" : ""));
  engText($("s-time"), clock(info.timeRemainingInGamePhase));
  engText($("s-cars"), typeof info.numberOfVehicles === "number" ? String(info.numberOfVehicles) : "—");
  // Air first, as the label reads.
  engText($("s-temp"), engTemp(info.ambientTemp) + " / " + engTemp(info.trackTemp));
  engText($("s-you"), youLabel(s.game_state));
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
  engClass($("race-ring"), "ring" + (level ? " " + level : ""));
  engText($("race-title"), title);
  // The games' disclaimer stands on its own small line.
  const legal = gameVars().legal.trim();
  const subtitle = String(sub);
  const split = legal !== "" && subtitle.endsWith(legal);
  engText($("race-sub"), split ? subtitle.slice(0, subtitle.length - legal.length).trim() : subtitle);
  engText($("race-legal"), split ? legal : "");
  engShow($("race-legal"), split);

  const button = $("engineer-btn");
  const label = needsSignIn(a) ? "btn.signin" : a.engineer_on ? "btn.stop" : "btn.start";
  engText(button, t(label));
  if (button.classList.contains("stop") !== (label === "btn.stop")) button.classList.toggle("stop");

  engText($("account-line"), accountLine(a));
  engShow($("discord-link"), Boolean(a.signed_in));

  renderSiteNotice(a);
  renderRadioFeed(a);
  renderContext(a);

  engShow($("plugins-callout"), Boolean(s.plugins_needed));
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
async function engToggle() {
  if (app && needsSignIn(app)) {
    signIn();
    return;
  }
  const on = !(app && app.engineer_on);
  const live = (app && app.lmu) || {};
  const button = $("engineer-btn");
  button.disabled = true;
  try {
    // The switches must be current as the session starts; an unreachable
    // server gives none and the engineer starts all the same.
    if (on) await refreshSiteFlags().catch(() => {});
    await invoke("set_engineer", { on });
  } catch (err) {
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
  refresh();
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
// ---- end: Settings: radio, push-to-talk and server ----

// ---- Radio amount and driver profile ----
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
