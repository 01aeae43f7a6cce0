"use strict";
// The element builder, the change-only writers the status rounds draw with,
// the corner notices and the tooltip.

export function $(id) {
  return document.getElementById(id);
}

export function el(tag, attrs, ...children) {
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
export function drawText(node, text) {
  if (node && node.textContent !== text) node.textContent = text;
}

export function drawClass(node, name) {
  if (node && node.className !== name) node.className = name;
}

export function drawHidden(node, hidden) {
  if (node && node.hidden !== hidden) node.hidden = hidden;
}

export function drawShown(node, shown) {
  drawHidden(node, !shown);
}

export function drawAttr(node, name, value) {
  if (node && node.getAttribute(name) !== value) node.setAttribute(name, value);
}

export function drawDisabled(node, disabled) {
  if (node && node.disabled !== disabled) node.disabled = disabled;
}

export function notice(title, text, kind = "ok") {
  const toast = el("div", { class: "toast" + (kind ? " " + kind : "") }, el("div", { class: "toast-title" }, title),
    text ? el("div", { class: "toast-text" }, text) : null);
  $("notices").append(toast);
  setTimeout(() => toast.remove(), 9000);
}

export function tip(node, text) {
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
