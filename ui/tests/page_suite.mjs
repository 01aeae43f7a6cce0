// The before/after hooks of a page test file: a stand-in server, the test
// bridge and one Chromium for the whole file, and in the end no page may have
// called a command that does not exist or with invalid args.
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { badCalls, launchBrowser, shotsDir, startBridge } from "./harness.mjs";
import { standIn } from "./stand_in.mjs";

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
    if (options.browser !== false) suite.chrome = await launchBrowser();
    if (options.setup) await options.setup(suite);
  });
  after(async () => {
    if (options.teardown) await options.teardown(suite);
    if (suite.chrome) await suite.chrome.close();
    const bad = [];
    for (const bridge of [suite.bridge, ...suite.bridges]) {
      if (!bridge) continue;
      bad.push(...badCalls(bridge.calls()));
      await bridge.stop();
    }
    for (const server of [suite.server, ...suite.servers]) if (server) await server.stop();
    assert.deepEqual(bad, [], "a page called a command that does not exist or with invalid args");
  });
  return suite;
}
