"use strict";
// The Settings page's radio amount and driver profile cards.

import { t, tn, uiLang } from "../texts/lookup.js";
import { pageState } from "../shell/state.js";
import { invoke } from "../shell/status.js";
import { $, el, tip, notice } from "../shell/elements.js";
import { renderPlanLine, PLAN_FEATURES } from "../account/account.js";

const LEVELS = ["only_important", "less", "normal", "more"];
const TOPICS = ["near_cars", "tyres", "corners", "pace", "car", "strategy", "race_info"];

export var amountSaving = null;
var amountSavedTimer = null;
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
  renderPlanLine(pageState.accountInfo && Array.isArray(pageState.accountInfo.features) ? PLAN_FEATURES : []);
}

function amountOwnTopics(levels) {
  const topics = (levels && levels.topics) || {};
  return TOPICS.filter((topic) => typeof topics[topic] === "string");
}

export async function loadAmount() {
  const info = pageState.accountInfo;
  const radio = info && info.email && info.radio && typeof info.radio === "object" ? info.radio : null;
  const on = radio !== null && (await amountFeature("ra.levels"));
  // Signed out or fetched again meanwhile: that round's load holds.
  if (pageState.accountInfo !== info) return;
  pageState.amount = on ? radio : null;
  amountPlanLine();
  if (pageState.amount && !amountSaving) $("amount-more").open = amountOwnTopics(pageState.amount.levels).length > 0;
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

export function renderAmount() {
  const card = $("amount-card");
  if (!pageState.amount) {
    card.hidden = true;
    return;
  }
  // A redraw replaces the buttons: the focus goes back to the same place.
  const focused = card.contains(document.activeElement) ? document.activeElement : null;
  const focusKey = focused && focused.closest("[data-amount-row]") && focused.dataset.level
    ? focused.closest("[data-amount-row]").dataset.amountRow + "/" + focused.dataset.level : null;

  card.hidden = false;
  const levels = amountSaving ? amountSaving.levels : pageState.amount.levels || {};
  const overall = LEVELS.includes(levels.overall) ? levels.overall : "normal";
  const topics = levels.topics || {};
  const locked = pageState.amount.locked === true;
  card.classList.toggle("busy", amountSaving !== null);
  card.setAttribute("aria-busy", amountSaving !== null ? "true" : "false");

  const row = levelButtons(overall, pageState.amount.default, locked, (level) => saveAmount({ overall: level, topics }), false,
    false);
  row.setAttribute("aria-labelledby", "amount-overall-label");
  row.dataset.amountRow = "overall";
  $("amount-overall").replaceChildren(row);
  $("amount-hint").textContent = t("amount.hint_" + overall);
  const lock = $("amount-locked");
  lock.hidden = !locked;
  lock.textContent = locked ? t("amount.locked", { level: t("amount." + pageState.amount.default) }) : "";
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
  if (amountSaving || !pageState.amount) return;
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
      pageState.amount = reply.radio;
      if (pageState.accountInfo) pageState.accountInfo.radio = reply.radio;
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

export async function loadProfile() {
  const info = pageState.accountInfo;
  let next = null;
  if (info && info.email && (await amountFeature("s7.profile"))) {
    try {
      next = await invoke("profile", { lang: uiLang });
    } catch {
      next = null;
    }
  }
  if (pageState.accountInfo !== info) return;
  pageState.profile = next && typeof next === "object" ? next : null;
  renderProfile();
}

export function renderProfile() {
  const card = $("profile-card");
  if (!pageState.profile) {
    profileEditing = null;
    card.hidden = true;
    return;
  }
  card.hidden = false;
  if (profileEditing && card.contains(profileEditing)) return;
  profileEditing = null;
  const entries = Array.isArray(pageState.profile.entries) ? pageState.profile.entries : [];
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

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  $("amount-reset").addEventListener("click", () => {
    if (amountSaving || !pageState.amount) return;
    saveAmount({ overall: (pageState.amount.levels && pageState.amount.levels.overall) || "normal", topics: {} });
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
}
