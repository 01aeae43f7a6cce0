"use strict";
// Account, sign-in and plan: the sign-in and register dialog, the account
// and plan cards, lap sharing and who is online. The account record the
// server keeps (pageState) is as the last `account` answer gave it; the
// tests other parts ask of it and of the status reply are here.

import { uiLang, t, tn } from "../texts/lookup.js";
import { pageState } from "../shell/state.js";
import { invoke, refresh, reportError, renderers } from "../shell/status.js";
import { el, tip, $, drawShown, drawText, notice } from "../shell/elements.js";
import { showPage } from "../shell/nav.js";
import { flagsNow } from "../account/site.js";
import { renderAmount, renderProfile, loadProfile, loadAmount } from "../pages/amount.js";

export var sharing = null;
export var termsOut = false;

export function aiOn(a) {
  return !!a && !!a.backend_url && a.signed_in === true;
}

export function needsSignIn(a) {
  return !!a && !!a.backend_url && a.signed_in !== true && a.engineer_on !== true;
}

export function isAdmin() {
  return pageState.accountInfo !== null && typeof pageState.accountInfo === "object" && pageState.accountInfo.role === "admin";
}

// The service's website pages the account side links to, by interface language.
const SITE_ADDRESS = "https://wendivalo.example";
const SITE_PAGES = {
  reset: { en: SITE_ADDRESS + "/account?form=reset", "pt-BR": SITE_ADDRESS + "/pt/account?form=reset" },
  terms: { en: SITE_ADDRESS + "/terms", "pt-BR": SITE_ADDRESS + "/pt/terms" },
};

export const PLAN_FEATURES = ["smart_engineer", "push_to_talk", "spotter", "radio_amount"];

const COUNTRIES = ("AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS " +
  "BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET " +
  "FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO " +
  "IQ IR IS IT JE JM JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH " +
  "MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM " +
  "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF TG " +
  "TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW").split(" ");

export function signIn() {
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

export function accountLine(a) {
  if (needsSignIn(a)) return t("account.sign_in_first");
  const info = pageState.accountInfo;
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
  const on = !!pageState.accountInfo && Array.isArray(pageState.accountInfo.features) && pageState.accountInfo.features.includes(f);
  const chip = el("span", { class: "chip" + (on ? "" : " off"), tabindex: "0", "aria-disabled": on ? "false" : "true" },
    t("plan." + f));
  return tip(chip, on ? t("plan." + f + "_tip") : t("plan.not_in_plan") + " " + t("plan." + f + "_tip"));
}

function renderPlan(a) {
  const info = a && a.signed_in ? pageState.accountInfo : null;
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

export function renderPlanLine(has) {
  const line = $("plan-line");
  if (!line) return;
  const chips = (has || []).filter((f) => f !== "radio_amount");
  let radio = null;
  if (pageState.accountInfo && pageState.accountInfo.radio) {
    let by = pageState.accountInfo.radio.by;
    if (!by) by = pageState.amount === null ? "global" : pageState.amount.locked ? "plan" : "driver";
    const level = by === "driver" && pageState.amount !== null && pageState.amount.levels ? pageState.amount.levels.overall : "normal";
    const about = { global: "plan.radio_global", plan: "plan.radio_plan", driver: "plan.radio_yours" }[by];
    radio = { level, about };
  }
  const key = JSON.stringify([uiLang, chips, pageState.accountInfo && pageState.accountInfo.features, radio]);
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

// Signing in applies wherever a server is set and no one is signed in, also
// with the engineer on: the card says the service is out of reach then.
function accCanSignIn(a) {
  return !!a && !!a.backend_url && a.signed_in !== true;
}

// The account part of the settings redraw.
function renderAccountCards(a) {
  drawShown($("acc-signin"), accCanSignIn(a));
  const unreachable = a.signed_in === true && pageState.accountUnreachable;
  drawShown($("acc-retry"), unreachable);
  const withAddress = a.signed_in === true && !!a.account_email;
  drawShown($("acc-signout"), withAddress);
  drawShown($("password-form"), withAddress);
  drawShown($("acc-resend"), a.signed_in === true && !!pageState.accountInfo && pageState.accountInfo.verified === false);
  drawShown($("sharing-card"), a.signed_in === true && sharing !== null);
  const toggle = $("sharing-on");
  if (sharing !== null && document.activeElement !== toggle) accSwitch(toggle, sharing === true);
  let state = unreachable ? t("account.unreachable") : accountLine(a);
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
    pageState.accountInfo = null;
    pageState.accountUnreachable = false;
    sharing = null;
    // Drawn once on the way out, not at every signed-out round.
    if (pageState.amount !== null) {
      pageState.amount = null;
      renderAmount();
    }
    if (pageState.profile !== null) {
      pageState.profile = null;
      renderProfile();
    }
    return;
  }
  if (Date.now() - pageState.accountAt < 60000) return;
  pageState.accountAt = Date.now();
  try {
    const reply = await invoke("account");
    // A sign-out while the answer was on its way wins.
    if (pageState.app && pageState.app.signed_in) pageState.accountInfo = reply;
    pageState.accountUnreachable = false;
  } catch (err) {
    // Offline: the last account stays.
    pageState.accountUnreachable = pageState.app ? pageState.app.signed_in === true : false;
  }
  loadSharing();
  loadProfile();
  loadAmount();
}

async function loadSharing() {
  const flags = await flagsNow();
  if (flags && flags.privacy === true && pageState.accountInfo && pageState.accountInfo.email) {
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
export var onlineAsking = false;
var onlineKey = null;

export async function refreshOnline() {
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
export function openAccount(which = "signin") {
  if ($("reg-country").options.length === 0) fillCountries();
  showTerms();
  $("register-form").elements.namedItem("language").value = pageState.app && pageState.app.backend_language === "pt-BR" ? "pt-BR" : "en";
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
    pageState.accountAt = 0;
    refresh();
  } catch (err) {
    error.textContent = accError(err);
  } finally {
    delete form.dataset.busy;
    button.disabled = false;
  }
}

// Asks the service again at once, the button held while it is asked.
async function accRetry() {
  const button = $("acc-retry");
  if (button.disabled || !pageState.app) return;
  button.disabled = true;
  pageState.accountAt = 0;
  try {
    await loadAccount(pageState.app);
  } finally {
    button.disabled = false;
  }
  if (pageState.app) renderAccountCards(pageState.app);
}

function accOpenSite(page) {
  const pages = SITE_PAGES[page];
  invoke("open_folder", { path: uiLang === "pt-BR" ? pages["pt-BR"] : pages.en }).catch(reportError);
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  $("signin-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const form = event.currentTarget;
    const f = form.elements;
    const error = form.querySelector(".form-error");
    if (f.namedItem("email").value.trim() === "") {
      error.textContent = t("signin.no_email");
      return;
    }
    if (f.namedItem("password").value === "") {
      error.textContent = t("signin.no_password");
      return;
    }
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
  $("acc-retry").addEventListener("click", accRetry);
  $("acc-resend").addEventListener("click", () => {
    invoke("resend_verification").then(() => notice(t("account.resent"), ""), (err) => notice(accError(err), "", "bad"));
  });
  $("acc-signout").addEventListener("click", () => {
    invoke("sign_out").then(() => {
      pageState.accountInfo = null;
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
}
