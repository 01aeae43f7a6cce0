// Page speed against the release test bridge in Chromium:
//  - navigation to the end of the main page's first status round, 20 loads,
//    median and p95 (target p95 under 500 ms);
//  - the round trip of invoke("radio_since") through the bridge's HTTP from the
//    page, p50 and p99 (target p99 under 5 ms).
// Run by scripts/bench:  WENDIVALO_BUILD_DIR=build/release node bench/pages/page_load.mjs
import { bridgeContext, launchBrowser, startBridge } from "../../ui/tests/harness.mjs";

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];

const bridge = await startBridge();
const chrome = await launchBrowser();
try {
  const context = await bridgeContext(chrome.browser, bridge);
  const loads = [];
  for (let i = 0; i < 21; i++) {
    const page = await context.newPage();
    const start = performance.now();
    await page.goto(bridge.origin + "/index.html");
    await page.waitForFunction(() => typeof statusRounds !== "undefined" && statusRounds > 0, null, { polling: 1 });
    const took = performance.now() - start;
    if (i > 0) loads.push(took); // the first load warms the browser's caches
    await page.close();
  }
  loads.sort((a, b) => a - b);
  console.log(`page_load: first status round drawn, ${loads.length} loads: median ${quantile(loads, 0.5).toFixed(1)} ms, ` +
    `p95 ${quantile(loads, 0.95).toFixed(1)} ms (target p95 < 500 ms)`);

  const page = await context.newPage();
  await page.goto(bridge.origin + "/overlay.html");
  // radio_since, and app_version beside it: the same trip through fetch, the
  // bridge's HTTP and the dispatcher with next to no body, its floor.
  for (const [name, args, target] of [["radio_since", { after: 0 }, " (target p99 < 5 ms)"],
    ["app_version", undefined, ", the trip's floor"]]) {
    const trips = await page.evaluate(async ([command, given]) => {
      const out = [];
      for (let i = 0; i < 1100; i++) {
        const start = performance.now();
        try {
          await window.wendivalo.invoke(command, given);
        } catch (err) {
          if (i === 0) return String(err);
        }
        if (i >= 100) out.push(performance.now() - start);
      }
      return out;
    }, [name, args]);
    if (typeof trips === "string") {
      console.log(`page_load: invoke("${name}") through the bridge refused: ${trips}`);
    } else {
      trips.sort((a, b) => a - b);
      console.log(`page_load: invoke("${name}") through the bridge, ${trips.length} calls: ` +
        `p50 ${quantile(trips, 0.5).toFixed(2)} ms, p99 ${quantile(trips, 0.99).toFixed(2)} ms${target}`);
    }
  }
  await context.close();
} finally {
  await chrome.close();
  await bridge.stop();
}
