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
// The card's levels are two Tab stops, the overall row and the topics' grid;
// the arrow keys move inside each (a roving tabindex). An arrow only moves:
// Enter or Space picks, since every pick is a save. The cell (its data-cell)
// each stop was last left on, so a redraw and a Tab back in land there.
const amountStops = { overall: null, grid: null };
// A topic row's cells in order: the name, "Use the overall level" when the
// topic has its own, then the four levels.
const CELL_COLUMNS = ["name", "use", ...LEVELS];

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
      class: chosen ? "on" : "", "data-level": level, "data-col": level },
    t("amount." + level) + (isDefault ? " •" : ""));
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
  const focused = card.contains(document.activeElement) ? document.activeElement.closest("[data-cell]") : null;
  const focusKey = focused ? focused.dataset.cell : null;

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
    const name = tip(el("span", { class: "amount-topic-name", tabindex: "-1", id: "amount-topic-" + topic,
      "data-col": "name" }, t("amount.topic_" + topic)), t("amount.topic_tip_" + topic));
    let note;
    if (has) {
      note = el("button", { type: "button", class: "btn btn-quiet btn-small amount-use", "data-col": "use" },
        t("amount.use_overall"));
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
    rows.push(el("div", { class: "amount-row", "data-topic": topic }, el("div", { class: "amount-topic" }, name, note),
      group));
  }
  $("amount-topics").replaceChildren(...rows);
  $("amount-reset").hidden = own.length < 2;

  for (const cell of card.querySelectorAll("[data-col]")) {
    const row = cell.closest("[data-topic]");
    cell.dataset.cell = (row ? row.dataset.topic : "overall") + "/" + cell.dataset.col;
  }
  amountRove("overall");
  amountRove("grid");
  if (focusKey) {
    const again = card.querySelector(`[data-cell="${focusKey}"]`);
    if (again && !again.disabled) {
      amountRove(again.dataset.cell.startsWith("overall/") ? "overall" : "grid", again);
      again.focus();
    }
  }
}

// The rows of cells of one stop, each row in order; a disabled button is no cell.
function amountRows(stop) {
  const rows = stop === "overall" ? [$("amount-overall")] : [...$("amount-topics").querySelectorAll(".amount-row")];
  return rows.map((row) => [...row.querySelectorAll("[data-col]")].filter((cell) => !cell.disabled))
    .filter((cells) => cells.length > 0);
}

// One cell of the stop takes the Tab: `to`, else the one it was left on,
// else the first row's chosen level.
function amountRove(stop, to = null) {
  const cells = amountRows(stop).flat();
  if (cells.length === 0) return;
  let on = to || cells.find((cell) => cell.dataset.cell === amountStops[stop]) ||
    cells.find((cell) => cell.getAttribute("aria-checked") === "true") || cells[0];
  if (!cells.includes(on)) on = cells[0];
  amountStops[stop] = on.dataset.cell;
  for (const cell of cells) {
    const index = cell === on ? 0 : -1;
    if (cell.tabIndex !== index) cell.tabIndex = index;
  }
}

// The cell of `row` in the column nearest to `column`, a later one first.
function amountNearest(row, column) {
  let best = null;
  let gap = Infinity;
  for (const cell of row) {
    const apart = CELL_COLUMNS.indexOf(cell.dataset.col) - column;
    const size = Math.abs(apart) - (apart > 0 ? 0.5 : 0);
    if (size < gap) {
      gap = size;
      best = cell;
    }
  }
  return best;
}

function amountKey(stop, event) {
  const cell = event.target.closest("[data-col]");
  const rows = amountRows(stop);
  const r = rows.findIndex((row) => row.includes(cell));
  if (!cell || r < 0) return;
  const row = rows[r];
  const c = row.indexOf(cell);
  const column = CELL_COLUMNS.indexOf(cell.dataset.col);
  // One row alone: up and down move along it, as in a radio group.
  const across = rows.length === 1;
  let to = null;
  switch (event.key) {
    case "ArrowLeft": to = row[c - 1]; break;
    case "ArrowRight": to = row[c + 1]; break;
    case "ArrowUp": to = across ? row[c - 1] : rows[r - 1] && amountNearest(rows[r - 1], column); break;
    case "ArrowDown": to = across ? row[c + 1] : rows[r + 1] && amountNearest(rows[r + 1], column); break;
    case "Home": to = row[0]; break;
    case "End": to = row[row.length - 1]; break;
    default: return;
  }
  event.preventDefault();
  if (!to) return;
  amountRove(stop, to);
  to.focus();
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
  for (const [stop, id] of [["overall", "amount-overall"], ["grid", "amount-topics"]]) {
    $(id).addEventListener("keydown", (event) => amountKey(stop, event));
    $(id).addEventListener("focusin", (event) => {
      const cell = event.target.closest("[data-col]");
      if (cell) amountRove(stop, cell);
    });
  }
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
