"use strict";
// The texts' lookup: which language is in use, the placeholders, and the
// games' names the texts may name. The texts themselves are one module per
// language beside this one.

import { en } from "./en.js";
import { ptBR } from "./pt_br.js";

export const STRINGS = { en, "pt-BR": ptBR };

export const GAME_NAMES = { lmu: "Le Mans Ultimate", f1_25: "EA SPORTS F1® 25", iracing: "iRacing" };

export let uiLang = "en";
export let uiGames = ["lmu"];

export function fill(text, values) {
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (_, name) => {
    const value = values[name];
    return value === undefined || value === null ? "" : String(value);
  });
}

export function t(key, values) {
  const table = STRINGS[uiLang] || STRINGS.en;
  let text = table[key];
  if (text === undefined) text = STRINGS.en[key];
  if (text === undefined) return key;
  let all = values || {};
  if (text.includes("{games}") || text.includes("{legal}")) all = Object.assign(gameVars(), all);
  return fill(text, all);
}

export function tn(stem, n, values) {
  return t(stem + (n === 1 ? ".one" : ".other"), Object.assign({}, values, { n }));
}

export function joinNames(names) {
  if (!names || names.length === 0) return "";
  if (names.length === 1) return String(names[0]);
  return names.slice(0, -1).join(", ") + t("hl.or") + names[names.length - 1];
}

export function gameVars() {
  const games = joinNames(uiGames.map((id) => GAME_NAMES[id] || id));
  const makers = [];
  if (uiGames.includes("lmu")) makers.push(t("legal.lmu"));
  if (uiGames.includes("f1_25")) makers.push(t("legal.ea"), t("legal.f1"));
  if (uiGames.includes("iracing")) makers.push(t("legal.ir"));
  const legal = makers.length ? " " + fill(STRINGS[uiLang in STRINGS ? uiLang : "en"]["legal.line"], { who: joinNames(makers) }) : "";
  return { games, legal };
}

export function pickLanguage(saved) {
  if (typeof saved === "string" && Object.prototype.hasOwnProperty.call(STRINGS, saved)) return saved;
  const pc = typeof navigator !== "undefined" && navigator.language ? String(navigator.language).toLowerCase() : "";
  return pc.startsWith("pt") ? "pt-BR" : "en";
}

// A text already in place is left as it is: writing it again, even the same
// words, makes the page lay itself out again (the first status round would
// rewrite every text of the page in the language it was written in).
function writeText(node, text) {
  const only = node.firstChild;
  if (only ? only === node.lastChild && only.nodeType === 3 && only.data === text : text === "") return;
  node.textContent = text;
}

export function applyLanguage(lang) {
  uiLang = Object.prototype.hasOwnProperty.call(STRINGS, lang) ? lang : "en";
  if (typeof document === "undefined") return;
  if (document.documentElement.lang !== uiLang) document.documentElement.lang = uiLang;
  for (const node of document.querySelectorAll("[data-t]")) writeText(node, t(node.dataset.t));
  // The only texts read as markup: the plugin steps, with their bold words.
  for (const node of document.querySelectorAll("[data-t-html]")) {
    const html = t(node.dataset.tHtml);
    if (node.innerHTML !== html) node.innerHTML = html;
  }
  for (const node of document.querySelectorAll("[data-t-aria]")) {
    const label = t(node.dataset.tAria);
    if (node.getAttribute("aria-label") !== label) node.setAttribute("aria-label", label);
  }
}

export function setUiGames(games) {
  const next = Array.isArray(games) ? games.slice() : [];
  if (next.length === uiGames.length && next.every((id, i) => id === uiGames[i])) return;
  uiGames = next;
  applyLanguage(uiLang);
}
