// The processor time one load of the main page costs, as the page tests and a
// driver's window pay it: a fresh browser context, /index.html to the end of
// its first status round, the context closed. Chromium's processes and the
// bridge are read from /proc before and after the loads; Chromium's own
// metrics (script, layout, style) and the requests come from one load by CDP.
// Run:  WENDIVALO_BUILD_DIR=build/dev node bench/pages/page_load_cost.mjs [LOADS]
import { readdirSync, readFileSync } from "node:fs";
import { bridgeContext, launchBrowser, startBridge } from "../../ui/tests/harness.mjs";

const loads = Number(process.argv[2] || 20);
const tick = 100; // USER_HZ on Linux

// user+system seconds of every process under ours and of their reaped
// children, by kind.
function treeTimes() {
  const procs = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const close = stat.lastIndexOf(")");
      const comm = stat.slice(stat.indexOf("(") + 1, close);
      const f = stat.slice(close + 2).split(" ");
      const type = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${name}/cmdline`, "utf8"));
      const utility = /--utility-sub-type=([a-zA-Z.]+)/.exec(readFileSync(`/proc/${name}/cmdline`, "utf8"));
      procs.set(Number(name), { ppid: Number(f[1]), comm, kind: utility ? utility[1].replace(/.*\./, "") : type ? type[1] : "browser",
        cpu: (Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14])) / tick });
    } catch { /* gone */ }
  }
  const out = { chromium: 0, bridge: 0, kinds: {} };
  for (const [pid, p] of procs) {
    let up = p.ppid;
    while (up && up !== process.pid && procs.has(up)) up = procs.get(up).ppid;
    if (up !== process.pid || pid === process.pid) continue;
    if (p.comm.startsWith("wendivalo")) out.bridge += p.cpu;
    else {
      out.chromium += p.cpu;
      out.kinds[p.kind] = (out.kinds[p.kind] || 0) + p.cpu;
    }
  }
  const self = process.cpuUsage();
  out.node = (self.user + self.system) / 1e6;
  return out;
}

async function loadOnce(browser, bridge, observe) {
  const context = await bridgeContext(browser, bridge);
  try {
    const page = await context.newPage();
    if (observe) await observe(page);
    await page.goto(bridge.origin + "/index.html");
    await page.waitForFunction(() => typeof statusRounds !== "undefined" && statusRounds > 0, null, { polling: 10 });
    return page;
  } finally {
    if (!observe) await context.close();
  }
}

const bridge = await startBridge();
const chrome = await launchBrowser();
try {
  await loadOnce(chrome.browser, bridge); // the browser's first start
  await new Promise((r) => setTimeout(r, 500));
  const before = treeTimes();
  const t0 = performance.now();
  for (let i = 0; i < loads; i++) await loadOnce(chrome.browser, bridge);
  const wall = (performance.now() - t0) / loads;
  await new Promise((r) => setTimeout(r, 300));
  const after = treeTimes();
  const per = (k) => ((after[k] - before[k]) / loads).toFixed(3);
  console.log(`page_load_cost: ${loads} loads, per load: chromium ${per("chromium")} s, bridge ${per("bridge")} s, ` +
    `node (playwright) ${per("node")} s processor time; ${wall.toFixed(0)} ms wall`);
  // A process that ended (a closed context's renderer) counts in its
  // parent's, once reaped: the renderers are the zygote's.
  console.log("page_load_cost: chromium by process, per load: " + Object.keys(after.kinds)
    .map((k) => `${k} ${((after.kinds[k] - (before.kinds[k] || 0)) / loads).toFixed(3)} s`).join(", "));

  // One load looked at closely: its requests and Chromium's metrics.
  const requests = [];
  let cdp;
  const page = await loadOnce(chrome.browser, bridge, async (p) => {
    cdp = await p.context().newCDPSession(p);
    await cdp.send("Performance.enable");
    await cdp.send("Network.enable");
    const sizes = new Map();
    cdp.on("Network.responseReceived", (e) => sizes.set(e.requestId, { url: e.response.url, enc: e.response.headers["content-encoding"] || e.response.headers["Content-Encoding"] || "" }));
    cdp.on("Network.loadingFinished", (e) => { const s = sizes.get(e.requestId); if (s) requests.push({ ...s, wire: e.encodedDataLength }); });
  });
  await new Promise((r) => setTimeout(r, 300));
  const { metrics } = await cdp.send("Performance.getMetrics");
  const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
  console.log(`page_load_cost: one load in the renderer: task ${m.TaskDuration.toFixed(3)} s, script ${m.ScriptDuration.toFixed(3)} s, ` +
    `style ${m.RecalcStyleDuration.toFixed(3)} s, layout ${m.LayoutDuration.toFixed(3)} s, JS heap ${(m.JSHeapUsedSize / 1e6).toFixed(1)} MB`);
  const kinds = new Map();
  for (const r of requests) {
    const path = new URL(r.url).pathname;
    const kind = path.startsWith("/__bridge/invoke") ? "invoke" : path.replace(/.*\./, "");
    const k = kinds.get(kind) || { n: 0, bytes: 0 };
    k.n++; k.bytes += r.wire; kinds.set(kind, k);
  }
  console.log(`page_load_cost: ${requests.length} requests: ` +
    [...kinds].map(([k, v]) => `${k} ${v.n} (${(v.bytes / 1024).toFixed(0)} KiB)`).join(", "));
  if (process.env.PAGE_LOAD_LIST) for (const r of requests) console.log(`  ${r.wire}\t${r.enc}\t${new URL(r.url).pathname}`);
  await page.context().close();
} finally {
  await chrome.close();
  await bridge.stop();
}
