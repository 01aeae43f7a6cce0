// The before/after hooks of a page test file: a stand-in server, the test
// bridge and one Chromium for the whole file, and in the end no page may have
// called a command that does not exist or with invalid args. Whatever a test's
// outcome, the browser contexts it opened close when it ends, and the rest is
// released when the file ends.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { after, afterEach, before, beforeEach } from "node:test";
import { LIMIT } from "./limits.mjs";
import { badCalls, launchBrowser, shotsDir, startBridge } from "./harness.mjs";
import { standIn } from "./stand_in.mjs";

// Runs every step even when one throws; the first error after them all.
async function releaseAll(steps) {
  let first = null;
  for (const step of steps) {
    try {
      await step();
    } catch (err) {
      first = first || err;
    }
  }
  if (first) throw first;
}

// A test's pages live for seconds: V8's lite mode skips optimizing code that
// would not run long enough to pay for it, and one raster thread is plenty
// for them (together a sixth less CPU for a run). Without site isolation's
// trials a new context's blank page keeps its renderer for the page it goes
// to instead of starting another (some 40 ms of processor time a load). Not
// for the benchmarks, which time the pages as a driver's browser runs them.
const TEST_BROWSER = ["--js-flags=--lite-mode", "--num-raster-threads=1", "--disable-site-isolation-trials"];

// `options`: `standIn` (true, or `fill(server)` to set its routes before the
// bridge starts), `bridge` (startBridge's options; false: none, the tests
// start their own and push them to `suite.bridges`, stand-ins to
// `suite.servers`), `devServer` (the stand-in becomes the bridge's dev
// server, with this token when a string), `browser` (false: none), `shots`
// (makes shotsDir), `setup(suite)` after the rest, `teardown(suite)` before
// it all stops. The fields are set once the file's `before` ran.
export function pageSuite(options = {}) {
  const suite = { bridge: null, chrome: null, server: null, bridges: [], servers: [] };
  before(async () => {
    if (options.shots) mkdirSync(shotsDir, { recursive: true });
    if (options.standIn) {
      suite.server = await standIn();
      if (typeof options.standIn === "function") await options.standIn(suite.server);
    }
    if (options.bridge !== false) suite.bridge = await startBridge(options.bridge || {});
    if (options.devServer) {
      if (typeof options.devServer === "string") await suite.bridge.useDevServer(suite.server.url, options.devServer);
      else await suite.bridge.useDevServer(suite.server.url);
    }
    if (options.browser !== false) suite.chrome = await launchBrowser(TEST_BROWSER);
    if (options.setup) await options.setup(suite);
  }, LIMIT);
  // The contexts open before a test are its describe's or the file's.
  let kept = new Set();
  beforeEach(() => {
    kept = new Set(suite.chrome ? suite.chrome.browser.contexts() : []);
  }, LIMIT);
  afterEach(async () => {
    if (!suite.chrome) return;
    await releaseAll(suite.chrome.browser.contexts().filter((c) => !kept.has(c)).map((c) => () => c.close()));
  }, LIMIT);
  after(async () => {
    const bad = [];
    await releaseAll([
      async () => { if (options.teardown) await options.teardown(suite); },
      async () => { if (suite.chrome) await suite.chrome.close(); },
      ...[suite.bridge, ...suite.bridges].filter(Boolean).map((bridge) => async () => {
        try {
          bad.push(...badCalls(bridge.calls()));
        } finally {
          await bridge.stop();
        }
      }),
      ...[suite.server, ...suite.servers].filter(Boolean).map((server) => () => server.stop()),
    ]);
    assert.deepEqual(bad, [], "a page called a command that does not exist or with invalid args");
  }, LIMIT);
  return suite;
}
