// One status round's renderers in Chromium with a maximal status reply: the
// replayed sample race through the release bridge's collector at its end,
// its feed grown to 50 lines, a full engineer decision in the inside view
// (open, administrator), every game listed. 200 rounds each:
//  - the same reply again: median and p99 of the scripting CPU time per
//    round (target p99 under 8 ms), and the DOM mutations
//    counted by section (none on the Engineer page when the reply did not
//    change);
//  - a new radio line every round: the same figures with the feed rebuilt;
//  - the Engineer page's renderer alone.
// Run by scripts/bench:  WENDIVALO_BUILD_DIR=build/release node bench/pages/status_round.mjs
import { fakeContext, launchBrowser, sampleRace, startBridge } from "../../ui/tests/harness.mjs";

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The real reply at the race's end, from the collector.
async function replayedStatus() {
  const bridge = await startBridge({ replay: sampleRace + "@20" });
  try {
    let reply = await bridge.invoke("status");
    for (let i = 0; i < 200 && !(reply.lmu && reply.lmu.driving === "over"); i++) {
      await delay(100);
      reply = await bridge.invoke("status");
    }
    return { reply, origin: bridge.origin, bridge };
  } catch (err) {
    await bridge.stop();
    throw err;
  }
}

function maximal(reply) {
  const live = reply.lmu;
  const lines = live.radio.length ? live.radio : [{ seq: 1, t_s: 1, say: "Radio check.", priority: "info", clip: null,
    source: "fallback", valid_s: null, place: 4, life: null }];
  const radio = [];
  for (let i = 0; radio.length < 50; i++) {
    const line = lines[i % lines.length];
    radio.push({ ...line, seq: radio.length + 1, t_s: 2 * (radio.length + 1), source: i % 7 === 3 ? "brain" : line.source });
  }
  live.radio = radio;
  live.games = live.games.map((g) => ({ ...g, installed: true }));
  live.games.push({ id: "acc", name: "Assetto Corsa Competizione", supported: false, installed: true, running: false });
  const rival = (i) => ({ rel: i % 2 ? "behind" : "ahead", driver: "DRIVER" + i, gap_s: 0.4 * i,
    gap_trend_s_per_min: i % 3 ? -0.1 * i : 0.2, best_lap_s: 82 + i / 10, laps_apart: 0 });
  live.brain_context = {
    t_s: 1830.2,
    digest: {
      t_s: 1830.2, situation: "fight_ahead",
      session: { kind: "race", multiclass: true, track: "Monaco", phase: "green", time_left_s: 905 },
      you: { class: "F1", class_place: 4, start_class_place: 7, last_laps_s: [83.46, 83.9, 84.2, 83.1, 83.7],
        best_lap_s: 83.1, fuel_laps_left: 9.4, hottest_tyre_core_c: 101.2, damage: "front wing" },
      around: [1, 2, 3, 4, 5, 6].map(rival),
      traffic: [1, 2, 3].map((i) => ({ kind: "slower", class: "F2", rel: "ahead", distance_m: 100 * i })),
      findings: [1, 2, 3, 4, 5, 6, 7, 8].map((i) => ({ skill: "braking", note: "", now: `finding ${i} on the brakes` })),
      candidates: [1, 2, 3, 4].map((i) => ({ id: "c" + i, kind: "gap_closing", t_s: 1800 + i, text: `event ${i}` })),
      said_recently: ["One.", "Two.", "Three.", "Four.", "Five.", "Six."],
      waiting: ["Box this lap.", "Gap 0.8."],
    },
    answer: { decision: { say: [{ text: "Push now, he is struggling." }, { text: "Gap 0.8." }] } },
    ms: 1234,
  };
  live.brain = "ok";
  return { ...reply, engineer_on: true, signed_in: true, backend_url: "https://server.example",
    features: { ...reply.features, version: "bench", flags: { ...reply.features.flags, "s8.report_moment": true,
      "s14.f1": true, "ir.iracing": true } } };
}

const { reply, origin, bridge } = await replayedStatus();
const status = maximal(reply);
const chrome = await launchBrowser();
try {
  const context = await fakeContext(chrome.browser, async (name) => {
    if (name === "status") return status;
    if (name === "app_version") return ["bench", false];
    if (name === "account") return { email: "bench@example.com", role: "admin", verified: true, credits: 10 };
    return null;
  });
  const page = await context.newPage();
  // Time stands still: only the rounds the benchmark runs draw the page.
  await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
  await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
  await page.goto(origin + "/index.html");
  await page.waitForFunction(() => typeof statusRounds !== "undefined" && statusRounds > 0, null, { polling: 10 });
  // The first round fetches the account: an administrator, so the inside view shows.
  await page.waitForFunction(() => typeof accountInfo !== "undefined" && accountInfo !== null, null, { polling: 10 });
  await page.evaluate(async () => {
    document.getElementById("ctx").open = true;
    await refresh();
    await refresh();
  });

  // The rounds run one at a time from here. Around each, the renderer's
  // counters in thread ticks (CPU time, so another process taking the core
  // does not count): the scripting of the call, and all the main thread's
  // work; an empty call shows what the call itself costs.
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  const metrics = async () => {
    const all = (await cdp.send("Performance.getMetrics")).metrics;
    const value = (name) => all.find((m) => m.name === name).value * 1000;
    return { command: value("DevToolsCommandDuration") + value("ScriptDuration"), thread: value("ThreadTime") };
  };
  await page.evaluate(() => {
    const section = (node) => {
      for (let n = node.nodeType === 1 ? node : node.parentElement; n; n = n.parentElement) {
        if (n.id === "page-race" || n.id === "radio-card") return "engineer page";
        if (n.classList && n.classList.contains("page")) return n.id;
        if (n.tagName === "NAV") return "sidebar";
        if (n.tagName === "DIALOG") return "dialog " + n.id;
      }
      return "other";
    };
    const observer = new MutationObserver(() => {});
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    observer.takeRecords();
    const same = app;
    let seq = same.lmu.radio.at(-1).seq;
    window.bench = { mutations: {} };
    // One round: the shell's round without the call, then the mutations it made.
    window.benchRound = (kind) => {
      let a = same;
      if (kind === "fresh") {
        seq++;
        const radio = same.lmu.radio.slice(1);
        radio.push({ ...same.lmu.radio.at(-1), seq, t_s: seq * 2, say: "Line " + seq + "." });
        a = { ...same, lmu: { ...same.lmu, radio } };
      }
      app = a;
      if (kind === "engineer") {
        renderRace(a);
      } else {
        applyFeatures(a.features);
        setUiGames(gamesOn());
        for (const render of renderers) render(a);
      }
      const counts = (window.bench.mutations[kind] = window.bench.mutations[kind] || {});
      for (const record of observer.takeRecords()) {
        const where = section(record.target);
        counts[where] = (counts[where] || 0) + 1;
      }
    };
  });
  const runs = {};
  const threads = {};
  for (const kind of ["empty", "same", "engineer", "fresh"]) {
    const times = [];
    const thread = [];
    for (let i = 0; i < 200; i++) {
      const before = await metrics();
      if (kind === "empty") await page.evaluate(() => 0);
      else await page.evaluate((k) => benchRound(k), kind);
      const after = await metrics();
      times.push(after.command - before.command);
      thread.push(after.thread - before.thread);
    }
    runs[kind] = times.sort((a, b) => a - b);
    threads[kind] = thread.sort((a, b) => a - b);
  }
  const results = await page.evaluate(() => ({ mutations: window.bench.mutations,
    open: document.getElementById("ctx").open,
    ctxRows: document.querySelectorAll("#ctx-body .ctx-row, #ctx-body .ctx-item").length,
    feed: document.querySelectorAll("#radio-feed .radio-line").length }));
  const figures = (times) => `median ${quantile(times, 0.5).toFixed(3)} ms, p99 ${quantile(times, 0.99).toFixed(3)} ms`;
  const counted = (kind) => Object.entries(results.mutations[kind] || {}).map(([where, n]) => `${where} ${n}`)
    .join(", ") || "none";
  const line = (kind) => `scripting ${figures(runs[kind])}; all the main thread's work (styles, layout) ` +
    `${figures(threads[kind])}`;
  console.log(`status_round: an empty call, the measure's own cost: ${line("empty")}`);
  for (const [kind, name] of [["same", "same reply"], ["fresh", "a new radio line each round"]]) {
    console.log(`status_round: ${name}, 200 rounds: ${line(kind)} (target: scripting p99 < 8 ms); ` +
      `DOM mutations: ${counted(kind)}`);
  }
  console.log(`status_round: the Engineer page's renderer alone, same reply, 200 rounds: ${line("engineer")}; ` +
    `DOM mutations: ${counted("engineer")}`);
  console.log(`status_round: feed ${results.feed} rows drawn, inside view open ${results.open} with ` +
    `${results.ctxRows} rows and items, ${status.lmu.radio.length} feed lines, ${status.lmu.games.length} games`);
  await context.close();
} finally {
  await chrome.close();
  await bridge.stop();
}
