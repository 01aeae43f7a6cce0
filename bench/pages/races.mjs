// The Races page's speed in Chromium, against a fake native side (the list's
// answers are kept in the page; the bridge only serves the pages):
//  - the races list of 200 saved sessions and 200 server races (merge, sort,
//    rows): one whole redraw, median and p95 (target under 100 ms);
//  - a race's detail on a two-minute lap (1,200 rows: the map's lines and the
//    four charts): the lap drawn, median and p95 (target under 50 ms), and one
//    cursor move across the four charts and the map (target under 4 ms).
// Run by scripts/bench:  WENDIVALO_BUILD_DIR=build/release node bench/pages/races.mjs
import { fakeContext, launchBrowser, startBridge } from "../../ui/tests/harness.mjs";

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
const figures = (list) => {
  const sorted = list.slice().sort((a, b) => a - b);
  return `median ${quantile(sorted, 0.5).toFixed(2)} ms, p95 ${quantile(sorted, 0.95).toFixed(2)} ms`;
};

const tracks = ["Spa", "Monza", "Le Mans", "Imola", "Portimão", "Fuji", "Bahrain", "Sebring"];
function race(i, remote) {
  const start = 1.7e9 + i * 3600 + (remote ? 1800 : 0);
  const laps = Array.from({ length: 12 }, (_, k) => ({ lap: k + 1, time_s: 120 + ((i + k) % 7), class_place: 1 + (k % 9),
    fuel_used_l: 2.5, first_sample: k * 1200, last_sample: k * 1200 + 1199 }));
  const rec = { id: `${start}-race${i}`, sim: i % 3 ? "lmu" : "f1", kind: ["race", "qualifying", "practice"][i % 3],
    number: 1 + (i % 2), track: tracks[i % tracks.length], vehicle: `Car #${i}`, model: `Model ${i % 11}`, class: "GT3",
    started_unix: start, status: i % 10 === 0 ? "abandoned" : "finished", restarts: i % 4 === 0 ? 1 : 0, driving_s: 1500,
    best_lap_s: 120 + (i % 7), attempts: [{ outcome: "finished", start_class_place: 8, class_place: 3, laps, events: [] }] };
  if (!remote) return rec;
  const { started_unix, ...item } = rec;
  return { ...item, started_at: new Date(started_unix * 1000).toISOString() };
}
const saved = Array.from({ length: 200 }, (_, i) => race(i, false));
const remote = Array.from({ length: 200 }, (_, i) => race(i, true));
const pipeline = Object.fromEntries(saved.slice(0, 150).map((r, i) => [r.id, { charts: i % 2 === 0,
  reviews: i % 3 ? [{ state: "reviewed", accuracy: 80 + (i % 20), voice: 70 }] : [],
  uploads: [{ device: "RIG-2", name: `${r.started_unix}-lmu`, state: "sent", sent: 9e8, total: 9e8, updated_at: 1.7e9 }] }]));

const replies = {
  app_version: ["0.13.8", false], ui_log: null,
  status: { engineer_on: false, ui_language: "en", signed_in: true, in_session: false, features: { version: "b", flags: {} } },
  account: { email: "a@example.com", role: "admin", verified: true },
  list_sessions: saved, server_sessions: remote, server_pipeline: pipeline,
  local_pipeline: { device: "SIM-PC", uploads: [], sync_errors: {} }, feature: true, session_samples: [],
};

const bridge = await startBridge();
const chrome = await launchBrowser();
try {
  const context = await fakeContext(chrome.browser, async (name) => {
    if (!(name in replies)) throw new Error(`command ${name} is not in the fake`);
    return replies[name];
  });
  const page = await context.newPage();
  await page.goto(bridge.origin + "/index.html");
  await page.waitForFunction(() => typeof statusRounds !== "undefined" && statusRounds > 0);
  // The list's three answers from the page itself: what is measured is the page's work, not the fake's
  // transport through the browser's debugging channel.
  await page.evaluate(async () => {
    const native = window.wendivalo.invoke;
    const local = {};
    for (const name of ["list_sessions", "server_sessions", "feature"]) local[name] = await native(name, {});
    window.wendivalo.invoke = (name, args) => (name in local ? Promise.resolve(local[name]) : native(name, args));
    accountInfo = await invoke("account");
    pipe.server = await invoke("server_pipeline");
    pipe.read = true;
    showPage("races");
  });
  const list = await page.evaluate(async () => {
    const out = [];
    for (let i = 0; i < 31; i++) {
      serverRaces = { at: 0, list: [] };
      const start = performance.now();
      await loadRaces();
      if (i > 0) out.push(performance.now() - start);
    }
    return { out, rows: document.querySelectorAll(".race-row").length };
  });
  console.log(`races: the list of 200 saved and 200 server races (${list.rows} rows), whole redraw: ` +
    ` ${figures(list.out)} (target < 100 ms)`);

  const detail = await page.evaluate(() => {
    const samples = Array.from({ length: 1200 }, (_, i) => {
      const a = (i / 1200) * 2 * Math.PI;
      return [i * 0.1, 0, i * 0.1, 150 + 120 * Math.sin(3 * a), 0.8, 0.1, Math.sin(a), 1 + (i % 7), 9000, 500 * Math.cos(a), 300 * Math.sin(a)];
    });
    const drive = { samples, laps: [{ lap: 1, time_s: 119.9, first_sample: 0, last_sample: 1199 }], events: [] };
    const box = el("div", {});
    document.getElementById("rd-body").replaceChildren(box);
    document.getElementById("races-list-view").hidden = true;
    document.getElementById("race-detail-view").hidden = false;
    const draws = [];
    for (let i = 0; i < 31; i++) {
      const start = performance.now();
      renderDriving(box, drive);
      box.getBoundingClientRect(); // the layout the drawing costs, once
      if (i > 0) draws.push(performance.now() - start);
    }
    const svg = box.querySelector(".line-chart svg");
    const rect = svg.getBoundingClientRect();
    const moves = [];
    for (let i = 0; i < 400; i++) {
      const x = rect.left + ((i % 200) / 200) * rect.width;
      const start = performance.now();
      svg.dispatchEvent(new MouseEvent("mousemove", { clientX: x, clientY: rect.top + 5, bubbles: true }));
      moves.push(performance.now() - start);
    }
    return { draws, moves, elements: box.querySelectorAll("svg *").length };
  });
  console.log(`races: a two-minute lap's detail (${detail.elements} SVG elements), drawn: ${figures(detail.draws)} ` +
    `(target < 50 ms); one cursor move: ${figures(detail.moves)} (target < 4 ms)`);
  await context.close();
} finally {
  await chrome.close();
  await bridge.stop();
}
