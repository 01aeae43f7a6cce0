// A live bridge sees only the games, ports and shared memory its test made.
// The machine's side is made here too: a process named like each game, Le
// Mans Ultimate's shared memory under its real name, its REST API on its port
// and a listener on F1 25's default port, as a game or another copy of the
// program would leave them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import dgram from "node:dgram";
import http from "node:http";
import { readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import path from "node:path";
import { startBridge } from "./harness.mjs";
import { realDelay, waitFor } from "./page_support.mjs";

// A process whose command line starts with `name`, as a game under Wine shows up.
function namedProcess(name, ends) {
  const child = spawn("/bin/sleep", ["120"], { argv0: name, stdio: "ignore" });
  ends.push(() => child.kill("SIGKILL"));
  return child;
}

// A shared-memory object as a game's plug-in makes it; one that is there
// already is another party's and stays.
function sharedObject(name, ends) {
  const file = path.join("/dev/shm", name);
  try {
    writeFileSync(file, Buffer.alloc(4096), { flag: "wx" });
    ends.push(() => rmSync(file, { force: true }));
  } catch (err) {
    if (err.code !== "EEXIST") throw err;
  }
}

// 127.0.0.1:`port` held, unless something holds it already.
async function heldPort(port, ends) {
  const socket = dgram.createSocket("udp4");
  const bound = await new Promise((resolve) => {
    socket.once("error", () => resolve(false));
    socket.bind(port, "127.0.0.1", () => resolve(true));
  });
  ends.push(() => socket.close());
  return bound;
}

// Le Mans Ultimate's REST API on its port, answering every path, unless
// something holds the port already.
async function machineApi(ends) {
  const server = http.createServer((request, response) => {
    response.setHeader("Content-Type", "application/json");
    response.end("{}");
  });
  const listening = await new Promise((resolve) => {
    server.once("error", () => resolve(false));
    server.listen(6397, "127.0.0.1", () => resolve(true));
  });
  if (listening) ends.push(() => new Promise((resolve) => server.close(resolve)));
  return listening;
}

test("a live bridge meets none of the machine's games, shared memory or ports, and sees its own",
  { timeout: 90000 }, async (t) => {
    const ends = [];
    t.after(async () => {
      for (const end of ends.reverse()) await end();
    });
    for (const name of ["Le Mans Ultimate.exe", "F1_25.exe", "iRacingSim64DX11.exe"]) namedProcess(name, ends);
    sharedObject("LMU_Data", ends);
    await heldPort(20777, ends);
    await machineApi(ends);

    const bridge = await startBridge({ env: { WENDIVALO_REPLAY: undefined, WENDIVALO_FEATURES: "s14.f1=on" } });
    ends.push(() => bridge.stop());
    const ownPort = JSON.parse(readFileSync(path.join(bridge.home, ".config", "com.wendivalo.app", "settings.json"),
      "utf8")).f1_port;
    assert.notEqual(ownPort, 20777);
    const live = async () => (await bridge.invoke("status")).lmu;
    await waitFor(async () => (await live()).games.length === 3, "the first games list");
    // The process check runs once a second: a few of them.
    await realDelay(2500);
    let s = await live();
    assert.deepEqual(s.games.map((g) => [g.id, g.running]), [["lmu", false], ["f1_25", false], ["iracing", false]]);
    assert.equal(s.game_running, false);
    assert.equal(s.api_up, false);
    assert.equal(s.shm_connected, false);
    assert.deepEqual([s.f1?.port, s.f1?.error, s.f1?.connected], [ownPort, null, false]);

    // The test's own game: listed in the bridge's /proc, it runs.
    const game = namedProcess("Le Mans Ultimate.exe", ends);
    symlinkSync(`/proc/${game.pid}`, path.join(bridge.procRoot, String(game.pid)));
    await waitFor(async () => (await live()).game_running, "the test's game seen");
    // The game runs and LMU_Data is there under its real name: the collector,
    // trying once a second, never opens it.
    await realDelay(2500);
    s = await live();
    assert.deepEqual(s.games.map((g) => [g.id, g.running]), [["lmu", true], ["f1_25", false], ["iracing", false]]);
    assert.equal(s.shm_connected, false);
    // The test's own LMU_Data is opened.
    sharedObject(bridge.shmPrefix + "LMU_Data", ends);
    await waitFor(async () => (await live()).shm_connected, "the test's shared memory opened");
  });
