"use strict";
// The in-game box: polls the radio's last call and draws it. It never moves
// its window and never plays sound.

var after = null;
var line = null;
var until = 0;
var overlayState = null;

const overlayInvoke = (name, args) => window.wendivalo.invoke(name, args);

function holdMs(say) {
  const words = String(say || "").split(/\s+/).filter((w) => w.length > 0).length;
  return Math.min(12, Math.max(5, words * 0.5)) * 1000;
}

function draw(p) {
  overlayState = p;
  const body = document.body;
  body.dataset.place = p.place || "right";
  body.classList.toggle("show", p.show === true);
  const box = document.getElementById("box");
  const label = document.getElementById("label");
  const text = document.getElementById("text");
  const showing = line !== null && Date.now() < until;
  const state = p.listening ? "listening" : showing ? "line" : "idle";
  box.className = "box " + state;
  box.classList.toggle("on", p.engineer_on === true);
  box.classList.toggle("spotter", state === "line" && line.source === "spotter");
  if (state === "listening") {
    const button = p.ptt_button || null;
    const name = button ? (uiLang === "pt-BR" ? button.label_pt : button.label) : null;
    label.textContent = t("overlay.listening") + (name ? " " + name : "");
  } else if (state === "line") {
    label.textContent = t(line.source === "spotter" ? "overlay.spotter" : "overlay.engineer");
    text.textContent = line.say;
  } else {
    label.textContent = t(p.engineer_on ? "overlay.on_air" : "overlay.engineer_off");
  }
}

async function poll() {
  try {
    const p = await overlayInvoke("overlay_poll", { after: after === null ? 0 : after });
    const lang = pickLanguage(p.ui_language);
    if (lang !== uiLang) applyLanguage(lang);
    const lines = Array.isArray(p.lines) ? p.lines : [];
    const last = lines.length ? lines[lines.length - 1] : null;
    if (last) {
      // The lines already in the feed when the box starts are never shown.
      if (after !== null) {
        line = last;
        until = Date.now() + holdMs(last.say);
      }
      after = last.seq;
    } else if (after === null) {
      after = 0;
    }
    draw(p);
  } catch (err) {
    console.error("overlay", err);
  }
  setTimeout(poll, 200);
}

poll();
