"use strict";
// The in-game box: polls the radio's last call and draws it. It never moves
// its window and never plays sound.

import { uiLang, t, pickLanguage, applyLanguage } from "../texts/lookup.js";
import { overlayHandles } from "../shell/test_handles.js";
import { lostLately } from "../radio/heard.js";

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
  const body = document.body;
  body.dataset.place = p.place || "right";
  body.classList.toggle("show", p.show === true);
  const box = document.getElementById("box");
  const label = document.getElementById("label");
  const text = document.getElementById("text");
  const showing = shown.line !== null && Date.now() < shown.until;
  const state = p.listening ? "listening" : showing ? "line" : "idle";
  box.className = "box " + state;
  box.classList.toggle("on", p.engineer_on === true);
  box.classList.toggle("spotter", state === "line" && shown.line.source === "spotter");
  if (state === "listening") {
    const button = p.ptt_button || null;
    const name = button ? (uiLang === "pt-BR" ? button.label_pt : button.label) : null;
    label.textContent = t("overlay.listening") + (name ? " " + name : "");
  } else if (state === "line") {
    label.textContent = t(shown.line.source === "spotter" ? "overlay.spotter" : "overlay.engineer");
    text.textContent = shown.line.say;
  } else {
    label.textContent = t(p.engineer_on ? "overlay.on_air" : "overlay.engineer_off");
  }
}

async function poll() {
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
  setTimeout(poll, 200);
}

overlayHandles({ shown, holdMs, draw });
poll();
