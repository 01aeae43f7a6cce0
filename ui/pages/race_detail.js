"use strict";
// One attempt's driving: the lap picker, the track map coloured by speed and
// four charts under one cursor; the engineer's lines leading to their laps;
// and two small builders the administrators' pages use.

import { t, STRINGS } from "../texts/lookup.js";
import { el, $, tip } from "../shell/elements.js";
import { clock } from "../shell/format.js";
import { racesNum } from "../pages/races.js";

// More than this between two rows: the game stopped sending, the line breaks.
const GAP_S = 1;
// Sample times are stored as single floats: a step of exactly GAP_S may read a hair over it.
const DRIVE_GAP_SLACK = 1e-4;
const COLORS = { speed: "#f7f5f0", thr: "#34d17a", brk: "#ff5d5d", gear: "#7aa7ff" };
// The columns of a sample row.
const S = { t: 0, lap: 1, tl: 2, speed: 3, thr: 4, brk: 5, steer: 6, gear: 7, rpm: 8, x: 9, z: 10 };
const SVG_NS = "http://www.w3.org/2000/svg";

export var driveSelect = null;

function svgEl(tag, attrs) {
  const node = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attrs || {})) node.setAttribute(name, String(value));
  return node;
}

// Whole milliseconds first, so that 59.9996 s reads 1:00.000 and never 0:60.000.
// The seconds take the interface language's decimal mark, as every other
// number beside them does.
export function lapTime(s) {
  const ms = Math.round(Number(s) * 1000);
  const m = Math.floor(ms / 60000);
  return m + ":" + racesNum((ms - m * 60000) / 1000, 3, 2);
}

function driveJoined(rows, i) {
  return i > 0 && rows[i][S.t] - rows[i - 1][S.t] <= GAP_S + DRIVE_GAP_SLACK;
}

function driveRowsIn(drive, lap) {
  return Number.isInteger(lap.first_sample) && Number.isInteger(lap.last_sample) && lap.first_sample >= 0 &&
    lap.last_sample < drive.samples.length && lap.first_sample <= lap.last_sample;
}

function driveOffered(drive) {
  const offered = [];
  drive.laps.forEach((lap, index) => {
    if (lap.last_sample - lap.first_sample > 50 && driveRowsIn(drive, lap)) offered.push({ lap, index });
  });
  return offered;
}

export function renderDriving(box, drive) {
  box.replaceChildren();
  const offered = driveOffered(drive);
  if (offered.length === 0) {
    driveSelect = null;
    // A session still going may have laps whose rows are not saved yet.
    box.append(el("div", { class: "empty" }, t(drive.live ? "drive.live" : "drive.no_laps")));
    return;
  }
  const timed = offered.filter((o) => o.lap.time_s > 0);
  const fastest = timed.length ? timed.reduce((a, b) => (b.lap.time_s < a.lap.time_s ? b : a)) : offered[0];
  const select = el("select", { "aria-label": t("drive.lap") });
  for (const o of offered) {
    const option = el("option", { value: String(o.index) }, t("drive.lap_n", { n: o.lap.lap }) +
      (o.lap.time_s > 0 ? " · " + lapTime(o.lap.time_s) : "") + (timed.length && o === fastest ? t("drive.fastest") : ""));
    option.selected = o === fastest;
    select.append(option);
  }
  const view = el("div", { class: "lap-view" });
  select.addEventListener("change", () => renderLap(view, drive, Number(select.value)));
  box.append(el("div", { class: "card drive" }, el("div", { class: "drive-head" }, select), view));
  driveSelect = select;
  renderLap(view, drive, fastest.index);
}

function renderLap(view, drive, lapIndex) {
  const lap = drive.laps[lapIndex];
  const rows = drive.samples.slice(lap.first_sample, lap.last_sample + 1);
  let top = 0;
  let topGear = 0;
  for (const r of rows) {
    if (r[S.speed] > top) top = r[S.speed];
    if (r[S.gear] > topGear) topGear = r[S.gear];
  }
  const map = trackMap(rows);
  const hundred = (v) => v * 100;
  const charts = [
    lineChart(rows, S.speed, t("drive.speed") + " km/h", COLORS.speed, 0, Math.max(100, top), 90),
    lineChart(rows, S.thr, t("drive.throttle") + " %", COLORS.thr, 0, 1, 56, hundred),
    lineChart(rows, S.brk, t("drive.brake") + " %", COLORS.brk, 0, 1, 56, hundred),
    lineChart(rows, S.gear, t("drive.gear"), COLORS.gear, 0, Math.max(6, topGear), 56),
  ];
  const items = ["drive.time", "drive.speed", "drive.throttle", "drive.brake", "drive.gear", "drive.rpm", "drive.steering"];
  const values = items.map(() => el("b"));
  const readout = el("div", { class: "readout" }, ...items.map((key, i) => el("span", {}, t(key) + " ", values[i])));
  const show = (i) => {
    const r = rows[i];
    const fill = [racesNum(r[S.tl], 1) + " s", racesNum(Math.round(r[S.speed])) + " km/h",
      racesNum(Math.round(r[S.thr] * 100)) + "%", racesNum(Math.round(r[S.brk] * 100)) + "%", String(r[S.gear]),
      racesNum(Math.round(r[S.rpm])), racesNum(Math.round(r[S.steer] * 100)) + "%"];
    fill.forEach((text, k) => { values[k].textContent = text; });
  };
  const move = (i) => {
    map.cursor(i);
    for (const chart of charts) chart.cursor(i);
    show(i);
  };
  for (const chart of charts) chart.onHover(move);
  view.replaceChildren(el("div", { class: "drive-grid" }, map.el, el("div", { class: "drive-side" }, readout,
    el("div", { class: "lines" }, ...charts.map((c) => c.el)))), el("div", { class: "legend-note" }, t("drive.legend")));
  if (rows.length) move(0);
}

function trackMap(rows) {
  let minX = Infinity;
  let maxX = -Infinity;
  let minZ = Infinity;
  let maxZ = -Infinity;
  let top = 0;
  for (const r of rows) {
    minX = Math.min(minX, r[S.x]);
    maxX = Math.max(maxX, r[S.x]);
    minZ = Math.min(minZ, r[S.z]);
    maxZ = Math.max(maxZ, r[S.z]);
    top = Math.max(top, r[S.speed]);
  }
  if (!rows.length) minX = maxX = minZ = maxZ = 0;
  const pad = 10;
  const scale = (240 - 2 * pad) / Math.max(maxX - minX, maxZ - minZ, 1);
  const w = (maxX - minX) * scale + 2 * pad;
  const h = (maxZ - minZ) * scale + 2 * pad;
  const svg = svgEl("svg", { class: "trackmap", viewBox: `0 0 ${w} ${h}`, width: w, height: h, role: "img",
    "aria-label": t("drive.map") });
  const px = (r) => pad + (r[S.x] - minX) * scale;
  const pz = (r) => pad + (r[S.z] - minZ) * scale;
  const v = Math.max(1, top);
  // The pieces share their width and caps; each has its own colour.
  const trace = svgEl("g", { "stroke-width": 3, "stroke-linecap": "round" });
  for (let i = 1; i < rows.length; i++) {
    if (!driveJoined(rows, i)) continue;
    trace.append(svgEl("line", { x1: px(rows[i - 1]).toFixed(1), y1: pz(rows[i - 1]).toFixed(1), x2: px(rows[i]).toFixed(1),
      y2: pz(rows[i]).toFixed(1), stroke: `hsl(24, 100%, ${(28 + (40 * rows[i][S.speed]) / v).toFixed(1)}%)` }));
  }
  svg.append(trace);
  const dot = svgEl("circle", { class: "cursor-dot", r: 5, cx: pad, cy: pad });
  svg.append(dot);
  return {
    el: svg,
    cursor(i) {
      if (!rows[i]) return;
      dot.setAttribute("cx", px(rows[i]));
      dot.setAttribute("cy", pz(rows[i]));
    },
  };
}

function lineChart(rows, column, title, colour, min, max, H, label = (v) => v) {
  const W = 560;
  const left = 34;
  const t0 = rows.length ? rows[0][S.t] : 0;
  const span = Math.max(0.001, rows.length ? rows[rows.length - 1][S.t] - t0 : 0);
  const range = max - min === 0 ? 1 : max - min;
  const xOf = (i) => left + ((W - left) * (rows[i][S.t] - t0)) / span;
  const yOf = (v) => 4 + (H - 8) * (1 - (v - min) / range);
  const svg = svgEl("svg", { class: "chart", viewBox: `0 0 ${W} ${H}`, preserveAspectRatio: "none", height: H,
    role: "img", "aria-label": title });
  const grid = svgEl("g", { class: "grid" });
  for (const v of [min, max]) {
    grid.append(svgEl("line", { x1: left, x2: W, y1: yOf(v), y2: yOf(v) }));
    const text = svgEl("text", { x: 28, y: yOf(v) + 3, "text-anchor": "end" });
    text.textContent = String(Math.round(label(v)));
    grid.append(text);
  }
  let d = "";
  for (let i = 0; i < rows.length; i++) {
    d += (driveJoined(rows, i) ? "L" : "M") + xOf(i).toFixed(1) + " " + yOf(rows[i][column]).toFixed(1);
  }
  const series = svgEl("path", { class: "series", d, fill: "none", stroke: colour, "stroke-width": 2,
    "vector-effect": "non-scaling-stroke", "stroke-linejoin": "round" });
  const cursor = svgEl("line", { class: "cursor", x1: left, x2: left, y1: 0, y2: H });
  svg.append(grid, series, cursor);
  let handler = null;
  svg.addEventListener("mousemove", (event) => {
    if (!handler || !rows.length) return;
    const box = svg.getBoundingClientRect();
    const fx = ((event.clientX - box.left) / box.width) * W;
    const at = t0 + ((fx - left) / (W - left)) * span;
    let nearest = 0;
    let distance = Infinity;
    for (let i = 0; i < rows.length; i++) {
      const gap = Math.abs(rows[i][S.t] - at);
      if (gap < distance) {
        distance = gap;
        nearest = i;
      }
    }
    handler(nearest);
  });
  return {
    el: el("div", { class: "line-chart" }, el("div", { class: "title" }, title), svg),
    onHover(fn) {
      handler = fn;
    },
    cursor(i) {
      if (!rows[i]) return;
      const x = xOf(i);
      cursor.setAttribute("x1", x);
      cursor.setAttribute("x2", x);
    },
  };
}

function drivePriorityName(priority) {
  const key = "prio." + priority;
  return Object.prototype.hasOwnProperty.call(STRINGS.en, key) ? t(key) : String(priority === undefined ? "" : priority);
}

export function renderRadio(box, drive) {
  box.replaceChildren();
  if (drive.events.length === 0) {
    box.append(el("div", { class: "empty" }, t("said.none")));
    return;
  }
  let chosen = "all";
  const list = el("div", { class: "said-list" });
  const draw = () => {
    const card = el("div", { class: "card table-card radio" });
    for (const event of drive.events) {
      if (chosen !== "all" && event.priority !== chosen) continue;
      const jump = () => jumpTo(drive, event.t_s);
      const row = el("div", { class: "radio-row", role: "button", tabindex: "0", onclick: jump, onkeydown: (key) => {
        if (key.key !== "Enter" && key.key !== " ") return;
        key.preventDefault();
        jump();
      } },
        el("span", { class: "mono muted" }, clock(event.t_s)),
        el("span", { class: "tag " + String(event.priority) }, drivePriorityName(event.priority)),
        el("span", { class: "say" }, "“" + (event.say === undefined || event.say === null ? "" : event.say) + "”"));
      card.append(tip(row, t("said.jump")));
    }
    list.replaceChildren(card);
  };
  const buttons = ["all", "urgent", "engineer", "info"].map((f) => el("button", {
    class: "btn btn-small", type: "button", "data-filter": f, "aria-pressed": String(f === chosen),
    onclick: () => {
      chosen = f;
      for (const b of buttons) b.setAttribute("aria-pressed", String(b.dataset.filter === f));
      draw();
    },
  }, t("prio." + f)));
  box.append(el("div", { class: "filters" }, ...buttons), list);
  draw();
}

// Shows the lap that holds the moment t, when the picker offers it.
function jumpTo(drive, at) {
  const index = drive.laps.findIndex((lap) => driveRowsIn(drive, lap) && drive.samples[lap.first_sample][S.t] <= at &&
    at <= drive.samples[lap.last_sample][S.t]);
  if (index < 0 || !driveSelect) return;
  if (![...driveSelect.options].some((o) => o.value === String(index))) return;
  driveSelect.value = String(index);
  driveSelect.dispatchEvent(new Event("change"));
  driveSelect.scrollIntoView({ behavior: "smooth", block: "center" });
}

export function tableCard(headers, rows) {
  if (!rows.length) return el("div", { class: "empty" }, "Nothing recorded.");
  return el("div", { class: "card table-card" }, el("div", { class: "scroll" }, el("table", {},
    el("thead", {}, el("tr", {}, ...headers.map((h) => el("th", {}, h)))),
    el("tbody", {}, ...rows.map((row) => el("tr", {}, ...row.map((cell, i) => el("td", i === 0 ? { class: "mono" } : {}, cell))))))));
}

// Live-data updates per second, one bar per minute of a recording.
export function rateChart(rate) {
  const body = document.getElementById("d-body");
  const W = Math.max(400, ((body && body.clientWidth) || 800) - 34);
  const H = 160;
  const left = 32;
  const below = 18;
  const above = 6;
  const n = rate.length;
  const value = (m) => (Number(m.frames) || 0) / 60;
  const max = Math.max(100, ...rate.map(value));
  const yOf = (v) => above + (H - above - below) * (1 - v / max);
  const svg = svgEl("svg", { viewBox: `0 0 ${W} ${H}`, width: "100%", height: H, role: "img",
    "aria-label": "Live data updates per second, per minute" });
  const grid = svgEl("g", { class: "grid" });
  for (const v of [0, 50, 100]) {
    if (v > max) continue;
    grid.append(svgEl("line", { x1: left, x2: W, y1: yOf(v), y2: yOf(v) }));
    const text = svgEl("text", { x: 26, y: yOf(v) + 3, "text-anchor": "end" });
    text.textContent = String(v);
    grid.append(text);
  }
  svg.append(grid);
  const slot = n ? (W - left) / n : 0;
  const bw = Math.max(1, slot - 2);
  const tooltip = $("tooltip");
  rate.forEach((m, i) => {
    const x = left + i * slot + 1;
    const top = yOf(value(m));
    const base = yOf(0);
    const r = Math.min(4, bw / 2, base - top);
    const d = r > 0
      ? `M${x} ${base}V${top + r}Q${x} ${top} ${x + r} ${top}H${x + bw - r}Q${x + bw} ${top} ${x + bw} ${top + r}V${base}Z`
      : `M${x} ${base}V${top}H${x + bw}V${base}Z`;
    const hit = svgEl("rect", { x: left + i * slot, y: above, width: slot, height: H - above - below, fill: "transparent" });
    const col = svgEl("g", { class: "col" }, );
    col.append(hit, svgEl("path", { class: "bar", d }));
    col.addEventListener("mousemove", (event) => {
      tooltip.textContent = "Minute " + (m.minute + 1) + " · " + Math.round(value(m)) + " updates/s · longest gap " +
        m.max_gap_ms + " ms";
      tooltip.style.left = event.clientX + 12 + "px";
      tooltip.style.top = event.clientY - 34 + "px";
      tooltip.hidden = false;
    });
    col.addEventListener("mouseleave", () => {
      tooltip.hidden = true;
    });
    svg.append(col);
  });
  const axis = svgEl("g", { class: "axis" });
  const step = Math.max(1, Math.ceil(n / 10));
  for (let i = 0; i < n; i += step) {
    const text = svgEl("text", { x: left + i * slot + slot / 2, y: 156, "text-anchor": "middle" });
    text.textContent = rate[i].minute + "m";
    axis.append(text);
  }
  svg.append(axis);
  const table = tableCard(["Minute", "Updates/s", "Longest gap"],
    rate.map((m) => [String(m.minute + 1), String(Math.round(value(m))), m.max_gap_ms + " ms"]));
  return el("div", { class: "card chart" }, svg, el("details", {}, el("summary", {}, "Show as table"), table));
}
