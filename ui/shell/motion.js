"use strict";
// The looks that move for as long as a state lasts: the ring's breathing
// halo, the blinking recording dot and the warning ring's blinking core. Each
// is a few frames, shown by the element's `data-frame` (the style sheet draws
// each frame), changed by one timer set for the next change. As CSS
// animations, stepped ones too, they kept WebKit's frame clock running sixty
// times a second beside the game, and the page's process and the program
// woke for every tick.

import { pageHidden, renderers } from "./status.js";

// Each motion: the elements it moves, its period and the frame each equal
// slot of the period shows. The breath: six frames in 2.6 s, its fullest and
// faintest held twice as long; a blink: on, then down to 35 % for half.
export const MOTIONS = [
  { selector: ".ring.ok .ring-halo", period: 2600, slots: [0, 1, 2, 3, 3, 2, 1, 0] },
  { selector: ".dot.rec", period: 1600, slots: [0, 1] },
  { selector: ".ring.warn .ring-core", period: 1400, slots: [0, 1] },
];

const reduced = typeof matchMedia === "function" ? matchMedia("(prefers-reduced-motion: reduce)") : null;
let timer = null;
let due = 0;

function slotAt(motion, now) {
  const length = motion.period / motion.slots.length;
  return Math.floor((now % motion.period) / length);
}

// When the motion's frame next changes, on the page's clock.
function nextChange(motion, now) {
  const length = motion.period / motion.slots.length;
  const slot = slotAt(motion, now);
  const start = now - (now % length);
  for (let k = 1; k <= motion.slots.length; k++) {
    if (motion.slots[(slot + k) % motion.slots.length] !== motion.slots[slot]) return start + k * length;
  }
  return Infinity;
}

// An element that is not drawn (in a page not shown, an item hidden) has no
// frame to change: no timer wakes the page for it until a round or a page
// change shows it.
function drawn(node) {
  return node.getClientRects().length > 0;
}

function drawFrame(node, frame) {
  const text = String(frame);
  if (node.dataset.frame !== text) node.dataset.frame = text;
}

// Draws the frame of every moving element now and sets the timer for the
// next change; with nothing moving and drawn, or the window hidden, no timer
// runs.
export function motionCheck() {
  const now = performance.now();
  const still = pageHidden() || (reduced !== null && reduced.matches);
  let next = Infinity;
  for (const motion of MOTIONS) {
    const all = document.querySelectorAll(motion.selector);
    if (!all.length) continue;
    if (still) {
      if (reduced !== null && reduced.matches) for (const node of all) delete node.dataset.frame;
      continue;
    }
    const nodes = Array.from(all).filter(drawn);
    if (!nodes.length) continue;
    const frame = motion.slots[slotAt(motion, now)];
    for (const node of nodes) drawFrame(node, frame);
    next = Math.min(next, nextChange(motion, now));
  }
  if (timer !== null && due === next) return;
  clearTimeout(timer);
  timer = null;
  if (next === Infinity) return;
  due = next;
  timer = setTimeout(() => {
    timer = null;
    motionCheck();
  }, Math.max(0, next - now));
}

// What this part sets going as the page starts, in the order the page starts its parts.
export function start() {
  // The moving states come with the status rounds: the last of its renderers
  // brings their motion in or out.
  renderers.push(motionCheck);
  document.addEventListener("visibilitychange", motionCheck);
  if (reduced !== null) reduced.addEventListener("change", motionCheck);
  motionCheck();
}
