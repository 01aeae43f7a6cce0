// The Engineer page of a live F1 25 stream that no game process on this PC
// sends (a console, another PC): the sample race over loopback UDP to the
// bridge's own port, with no game in the bridge's process list. The Game card
// names the game the data comes from, as Live data and the headline do; the
// run's recording folder holds the F1 25 recording and no empty Le Mans
// Ultimate one. Both languages, screenshots.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { bridgeContext, buildDir, shotsDir, startBridge } from "./harness.mjs";
import { health } from "./engineer_page_support.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ bridge: false, shots: true });

test("a stream with no game process: the Game card names F1 25, and only f1.ktf is recorded", LIMIT, async (t) => {
  const bridge = await startBridge({ env: { WENDIVALO_REPLAY: undefined, WENDIVALO_FEATURES: "s14.f1=on" } });
  suite.bridges.push(bridge);
  const port = JSON.parse(readFileSync(path.join(bridge.home, ".config", "com.wendivalo.app", "settings.json"),
    "utf8")).f1_port;
  const stream = spawn(path.join(buildDir, "app", "f1_udp_stream"), [String(port), "120"], { stdio: "ignore" });
  t.after(() => stream.kill("SIGKILL"));
  const context = await bridgeContext(suite.chrome.browser, bridge);
  const page = await context.newPage();
  await page.goto(bridge.origin + "/index.html");
  await until(page, () => app && app.lmu.f1 && app.lmu.f1.connected === true &&
    document.getElementById("race-title").textContent !== "");
  assert.deepEqual(await page.evaluate(() => app.lmu.games.filter((g) => g.running)), [], "no game process here");
  const tiles = await health(page);
  assert.deepEqual(tiles["h-game"], ["ok", "EA SPORTS F1® 25"]);
  assert.deepEqual(tiles["h-data"], ["ok", "Connected"]);
  await page.locator("#page-race .health").screenshot({ path: path.join(shotsDir, "engineer_page_stream_health_en.png") });
  await page.screenshot({ path: path.join(shotsDir, "engineer_page_stream_en.png") });
  await bridge.invoke("set_ui_language", { language: "pt-BR" });
  await until(page, () => document.documentElement.lang === "pt-BR" &&
    document.querySelector("#h-data .health-value").textContent === "Conectado");
  assert.deepEqual((await health(page))["h-game"], ["ok", "EA SPORTS F1® 25"]);
  await page.screenshot({ path: path.join(shotsDir, "engineer_page_stream_pt.png") });
  await context.close();

  // The run's folder: F1 25's frames, and no Le Mans Ultimate recording of a game it never read.
  const recordings = path.join(bridge.home, "docs", "Wendivalo", "recordings");
  const f1 = () => readdirSync(recordings).map((name) => path.join(recordings, name, "f1.ktf"))
    .filter((file) => existsSync(file) && statSync(file).size > 0);
  await waitFor(() => f1().length === 1, "the stream recorded");
  const folder = path.dirname(f1()[0]);
  assert.equal(existsSync(path.join(folder, "shm.ktf")), false, readdirSync(folder).join(", "));
});
