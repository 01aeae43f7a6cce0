// The radio end to end against the release test bridge in Chromium: from the
// test feed's append of an urgent clip line to its radio_played report in the
// bridge's call log (one 100 ms radio poll, the clip's decode from cache, the
// report), 50 lines, p50 and p99 (target p99 under 250 ms).
// Run by scripts/bench:  WENDIVALO_BUILD_DIR=build/release node bench/pages/radio_round.mjs
import { bridgeContext, launchBrowser, startBridge } from "../../ui/tests/harness.mjs";

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const bridge = await startBridge({ args: ["--test-feed"] });
const chrome = await launchBrowser();
try {
  await bridge.invoke("set_engineer", { on: true });
  const context = await bridgeContext(chrome.browser, bridge);
  const page = await context.newPage();
  await page.goto(bridge.origin + "/index.html");
  await page.waitForFunction(() => typeof spokenSeq !== "undefined" && spokenSeq !== null &&
    Object.keys(clipManifest).length > 0, null, { polling: 10 });
  const played = () => bridge.calls().filter((c) => c.name === "radio_played");
  // The bridge's log counts from its own start: the time of a call made now
  // maps node's clock onto it.
  const logOffset = async () => {
    const before = played().length;
    const sent = performance.now();
    await bridge.invoke("radio_played", { text: "clock mark", waitedMs: 0, voiceMs: 0, seconds: 0, lost: "voice" });
    const back = performance.now();
    const mark = played().slice(before).find((c) => c.args.text === "clock mark");
    return mark.t_ms - (sent + back) / 2;
  };
  const rounds = [];
  for (let i = 0; i < 53; i++) {
    const offset = await logOffset();
    const before = played().length;
    const say = "Car left " + i + ".";
    const fedAt = performance.now();
    await bridge.feed([{ say, priority: "urgent", clip: "car_left", source: "spotter", valid_s: null, place: null }]);
    let report;
    for (let tries = 0; !report && tries < 2000; tries++) {
      report = played().slice(before).find((c) => c.args.text === say);
      if (!report) await wait(1);
    }
    if (!report) throw new Error("no radio_played for " + say);
    if (report.args.lost) throw new Error(say + " was lost: " + report.args.lost);
    if (i >= 3) rounds.push(report.t_ms - (fedAt + offset)); // the first rounds decode the clip and warm up
    // The next call plays at once rather than behind this one.
    await page.evaluate(() => stopAllVoices());
    await page.waitForFunction(() => playing === null && !preparing, null, { polling: 5 });
  }
  rounds.sort((a, b) => a - b);
  console.log(`radio_round: test feed to radio_played, ${rounds.length} urgent clip lines: ` +
    `p50 ${quantile(rounds, 0.5).toFixed(1)} ms, p99 ${quantile(rounds, 0.99).toFixed(1)} ms (target p99 < 250 ms)`);
  await context.close();
} finally {
  await chrome.close();
  await bridge.stop();
}
