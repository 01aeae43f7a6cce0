"use strict";
// The in-game box: polls the radio's last call and draws it. It never moves
// its window and never plays sound.

import { uiLang, t, pickLanguage, applyLanguage } from "../texts/lookup.js";
import { overlayHandles } from "../shell/test_handles.js";
import { lostLately } from "../radio/heard.js";
import { drawText, drawClass } from "../shell/elements.js";

// The last line's number seen (null before the first poll), the line on
// show and until when (ms), and the last poll's reply.
export const shown = { after: null, line: null, until: 0, state: null };

const overlayInvoke = (name, args) => window.wendivalo.invoke(name, args);

export function holdMs(say) {
  const words = String(say || "").split(/\s+/).filter((w) => w.length > 0).length;
  return Math.min(12, Math.max(5, words * 0.5)) * 1000;
}

export function draw(p) {
  shown.state = p;
  // A poll that finds what is on show unchanged touches nothing.
  const body = document.body;
  const place = p.place || "right";
  if (body.dataset.place !== place) body.dataset.place = place;
  if (body.classList.contains("show") !== (p.show === true)) body.classList.toggle("show", p.show === true);
  const box = document.getElementById("box");
  const label = document.getElementById("label");
  const text = document.getElementById("text");
  const showing = shown.line !== null && Date.now() < shown.until;
  const state = p.listening ? "listening" : showing ? "line" : "idle";
  drawClass(box, "box " + state + (p.engineer_on === true ? " on" : "") +
    (state === "line" && shown.line.source === "spotter" ? " spotter" : ""));
  if (state === "listening") {
    const button = p.ptt_button || null;
    const name = button ? (uiLang === "pt-BR" ? button.label_pt : button.label) : null;
    drawText(label, t("overlay.listening") + (name ? " " + name : ""));
  } else if (state === "line") {
    drawText(label, t(shown.line.source === "spotter" ? "overlay.spotter" : "overlay.engineer"));
    drawText(text, shown.line.say);
  } else {
    drawText(label, t(p.engineer_on ? "overlay.on_air" : "overlay.engineer_off"));
  }
}

// Shown, the box polls five times a second; its window hidden (no game in
// front), every 2 s, enough to keep up with the feed and the language, and
// at once when it is shown again.
export const POLL_MS = 200;
export const POLL_HIDDEN_MS = 2000;
var pollTimer = null;
var polling = false;

async function poll() {
  clearTimeout(pollTimer);
  pollTimer = null;
  polling = true;
  try {
    const p = await overlayInvoke("overlay_poll", { after: shown.after === null ? 0 : shown.after });
    const lang = pickLanguage(p.ui_language);
    if (lang !== uiLang) applyLanguage(lang);
    const lines = Array.isArray(p.lines) ? p.lines : [];
    const last = lines.length ? lines[lines.length - 1] : null;
    if (last) {
      // The lines already in the feed when the box starts are never shown,
      // nor one the radio could not say.
      if (shown.after !== null && !lostLately(last)) {
        shown.line = last;
        shown.until = Date.now() + holdMs(last.say);
      }
      shown.after = last.seq;
    } else if (shown.after === null) {
      shown.after = 0;
    }
    // A line on show that the radio could not say goes off the box.
    if (shown.line !== null && lostLately(shown.line)) shown.line = null;
    draw(p);
  } catch (err) {
    console.error("overlay", err);
  }
  polling = false;
  pollTimer = setTimeout(poll, document.visibilityState === "hidden" ? POLL_HIDDEN_MS : POLL_MS);
}

document.addEventListener("visibilitychange", () => {
  if (document.visibilityState !== "hidden" && !polling) poll();
});
overlayHandles({ shown, holdMs, draw });
poll();
