// The player end to end on the sample race: the real collector and engineer
// replay it at speed 20, the page polls the real dispatcher and plays the
// engine's own lines on the built clips, and the bridge's call log shows
// what became of each.
// Runs alone (run.mjs): the replay keeps the real clock, and on a busy machine
// its lines go stale before the page can play them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { bridgeContext, sampleRace } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ bridge: { replay: sampleRace + "@20" } });

test("the sample race's lines play in the engine's order, urgent calls never behind an engineer line", LIMIT, async () => {
  const context = await bridgeContext(suite.chrome.browser, suite.bridge);
  const page = await context.newPage();
  await suite.bridge.invoke("set_engineer", { on: true });
  await page.goto(suite.bridge.origin + "/index.html");
  await until(page, () => spokenSeq !== null && Object.keys(clipManifest).length > 0);
  // The road wait lets a short line go while a long one waits for a braking
  // zone: off here, so that the engine's own order holds.
  await page.evaluate(() => Object.assign(features.flags, { "w1.road_wait": false, "kn.side_wait": false }));
  // The lines from before the page opened are never said: they are lost.
  const opened = await page.evaluate(() => spokenSeq);
  // The race lasts about 12 s at speed 20; its last line is the flag.
  let feed = [];
  for (let i = 0; i < 300; i++) {
    feed = (await suite.bridge.invoke("status")).lmu.radio || [];
    if (feed.some((l) => /^Checkered flag/.test(l.say))) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  // Lines that come after the flag, then the feed as it stands.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  feed = (await suite.bridge.invoke("status")).lmu.radio || [];
  await until(page, (n) => spokenSeq >= n && playing === null && !preparing && voiceQueue.length === 0,
    Math.max(...feed.map((l) => l.seq)));
  // Reports go without waiting: the last may still be on its way to the log.
  const reported = () => suite.bridge.calls().filter((c) => c.name === "radio_played")
    .map((c) => ({ ...c.args, t_ms: c.t_ms }));
  await waitFor(() => reported().length >= feed.length, "a report for every line");
  const played = reported();
  // A line waits with its place as the engine filled it and goes with the live one.
  const same = (a, b) => a.replace(/\bP\d+\b/g, "P#") === b.replace(/\bP\d+\b/g, "P#");

  // Each line of the feed once, matched in the order the reports came.
  const left = feed.slice().sort((a, b) => a.seq - b.seq);
  assert.ok(feed.filter((l) => l.seq > opened).length >= 8, "lines after the page opened");
  const order = [];
  for (const report of played) {
    const at = left.findIndex((l) => same(l.say, report.text));
    assert.ok(at >= 0, "a report for a line the feed never had: " + report.text);
    order.push({ ...left[at], lost: report.lost, t_ms: report.t_ms });
    left.splice(at, 1);
  }
  assert.deepEqual(left.map((l) => l.say), [], "every line reported once");
  for (const line of order) {
    if (line.seq <= opened) assert.equal(line.lost, "stale", line.say + " came before the page: lost");
  }
  // At speed 20 the race says more than a real-time radio can: a line may go
  // stale while the ones before it play.
  for (const line of order) {
    if (line.clip) assert.ok(line.lost === undefined || line.lost === "stale", line.say + " is heard from its clip");
    else assert.ok(line.lost === "voice" || line.lost === "stale", line.say + ": no AI voice without a server");
  }
  const heard = order.filter((l) => l.lost === undefined);
  assert.ok(heard.length >= 3, "the race's clip calls were heard: " + heard.map((l) => l.say).join(" / "));
  for (let i = 0; i < order.length; i++) {
    for (let j = i + 1; j < order.length; j++) {
      const [a, b] = [order[i], order[j]];
      // The bridge serves calls on several threads: reports sent together (the
      // lines taken one after another with no sound) may reach its log in
      // either order on a busy machine; a line played holds the next for its
      // length.
      if (b.t_ms - a.t_ms < 100) continue;
      const urgentJumped = a.priority === "urgent" && b.priority !== "urgent";
      // Out of the engine's order only where an urgent call went ahead.
      if (a.seq > b.seq) assert.ok(urgentJumped, `${a.seq} "${a.say}" before ${b.seq} "${b.say}"`);
      // An urgent call after an engineer line came after it.
      if (a.priority !== "urgent" && b.priority === "urgent") {
        assert.ok(b.seq > a.seq, `urgent ${b.seq} "${b.say}" behind ${a.seq} "${a.say}"`);
      }
    }
  }
  await context.close();
});
