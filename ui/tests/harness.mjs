// The page tests' harness: the test bridge (the real set-up and dispatcher on
// a temp home) and one headless Chromium for the run, a fresh context a test.
import { spawn } from "node:child_process";
import dgram from "node:dgram";
import http from "node:http";
import net from "node:net";
import { randomBytes } from "node:crypto";
import { closeSync, existsSync, mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync, readSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { createRequire } from "node:module";
import { uiDir } from "./vm_loader.mjs";

// playwright-core is CommonJS: imported as a module, node first scans its
// multi-megabyte bundles for their export names (0.2 processor-seconds of every
// test file's process); required, it is only loaded.
const { chromium } = createRequire(import.meta.url)("playwright-core");

export const repoDir = path.resolve(uiDir, "..");
export const buildDir = process.env.WENDIVALO_BUILD_DIR
  ? path.resolve(process.env.WENDIVALO_BUILD_DIR)
  : path.join(repoDir, "build", "dev");
export const shotsDir = path.join(buildDir, "test-artifacts", "ui-shots");

function chromiumPath() {
  if (process.env.WENDIVALO_CHROMIUM) return process.env.WENDIVALO_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    const file = path.join(dir, "chromium");
    if (dir && existsSync(file)) return file;
  }
  throw new Error("no chromium on PATH (scripts/setup installs Debian's)");
}

// The sample F1 25 race the build records, for `replay: sampleRace + "@20"`.
export const sampleRace = path.join(buildDir, "samples", "f1-race");

// A `prepare` for startBridge: the app's settings file in the temp home holds
// `values`.
export function savedSettings(values) {
  return (home) => {
    const config = path.join(home, ".config", "com.wendivalo.app");
    mkdirSync(config, { recursive: true });
    writeFileSync(path.join(config, "settings.json"), JSON.stringify(values));
  };
}

// A port of 127.0.0.1 that nothing holds now (bound, then closed again).
async function unusedPort(kind) {
  if (kind === "udp") {
    const socket = dgram.createSocket("udp4");
    await new Promise((resolve) => socket.bind(0, "127.0.0.1", resolve));
    const { port } = socket.address();
    await new Promise((resolve) => socket.close(resolve));
    return port;
  }
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// The version of the build's program, as its settings keep the last one run.
function builtVersion() {
  const file = path.join(buildDir, "app", "generated", "app", "version.cpp");
  const m = existsSync(file) && /kAppVersion\[\] = "([^"]+)"/.exec(readFileSync(file, "utf8"));
  return m ? m[1] : null;
}

// F1 25's UDP port in the temp home's settings: one of the bridge's own, so
// that a game or another copy of the program on this machine never meets the
// test's. Settings that name a port, or do not read, are the test's own.
async function ownF1Port(configHome) {
  const dir = path.join(configHome, "com.wendivalo.app");
  const file = path.join(dir, "settings.json");
  // With no settings of the test's the file names this build's version, so the
  // program starts as on a fresh home (no Updated badge).
  let saved = { last_version: builtVersion() };
  if (existsSync(file)) {
    try {
      saved = JSON.parse(readFileSync(file, "utf8"));
    } catch {
      return;
    }
    if (saved === null || typeof saved !== "object" || Array.isArray(saved) || "f1_port" in saved) return;
  }
  mkdirSync(dir, { recursive: true });
  writeFileSync(file, JSON.stringify({ ...saved, f1_port: await unusedPort("udp") }));
}

// `options`: `replay` (WENDIVALO_REPLAY's value; none: a recording that does
// not exist, so the collector ends at once and binds no game port), `args`
// (more bridge arguments), `env` (more variables), `prepare(home)` (fills the
// temp home before the bridge starts; Documents is home/docs).
//
// The bridge sees a machine of its own: one microphone (ALSA's file device
// reading silence), the processes in `bridge.procRoot`
// (empty; a test links /proc/<pid> of its own processes in), shared memory
// named with `bridge.shmPrefix` in front, Le Mans Ultimate's REST API on a
// port nothing listens on, and its own F1 25 port in the settings.
export async function startBridge(options = {}) {
  const binary = path.join(buildDir, "app", "wendivalo_ui_bridge");
  if (!existsSync(binary)) throw new Error(`no test bridge at ${binary}: build the tests first`);
  const home = mkdtempSync(path.join(tmpdir(), "wendivalo-pages-"));
  const env = {};
  for (const [name, value] of Object.entries(process.env)) {
    if (/^(HOME|XDG_.*|WENDIVALO_.*|DISPLAY|WAYLAND_DISPLAY|DBUS_SESSION_BUS_ADDRESS)$/.test(name)) continue;
    env[name] = value;
  }
  env.HOME = home;
  for (const [name, sub] of [["XDG_CONFIG_HOME", ".config"], ["XDG_DATA_HOME", ".local/share"],
    ["XDG_CACHE_HOME", ".cache"], ["XDG_STATE_HOME", ".local/state"], ["XDG_RUNTIME_DIR", "run"],
    ["XDG_DOCUMENTS_DIR", "docs"]]) {
    env[name] = path.join(home, sub);
    mkdirSync(env[name], { recursive: true, mode: 0o700 });
  }
  // A microphone of the test's own, whatever sound devices the machine has.
  writeFileSync(path.join(home, ".asoundrc"), "pcm.wendivalo_page_mic {\n  type file\n  slave.pcm null\n" +
    "  format raw\n  file \"/dev/null\"\n  infile \"/dev/zero\"\n" +
    "  hint {\n    show on\n    description \"Wendivalo page test microphone\"\n  }\n}\n");
  env.WENDIVALO_REPLAY = options.replay || path.join(home, "no-recording");
  const procRoot = path.join(home, "proc");
  mkdirSync(procRoot);
  const shmPrefix = `wendivalo-pages-${randomBytes(6).toString("hex")}-`;
  env.WENDIVALO_TEST_PROC_ROOT = procRoot;
  env.WENDIVALO_TEST_SHM_PREFIX = shmPrefix;
  env.WENDIVALO_TEST_LMU_API_URL = `http://127.0.0.1:${await unusedPort("tcp")}`;
  Object.assign(env, options.env || {});
  if (options.prepare) await options.prepare(home);
  await ownF1Port(env.XDG_CONFIG_HOME);
  const secret = randomBytes(16).toString("hex");
  const callLog = path.join(home, "calls.jsonl");
  const calls = { file: callLog, read: 0, rest: Buffer.alloc(0), chunk: Buffer.alloc(64 * 1024), list: [] };
  const child = spawn(binary, ["--port", "0", "--print-port", "--secret", secret, "--log-calls", callLog,
    ...(options.args || [])], { env, stdio: ["ignore", "pipe", "pipe"] });
  live.set(child, home);
  let stderr = "";
  child.stderr.on("data", (chunk) => { stderr += chunk; });
  let timer;
  const port = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    timer = setTimeout(() => reject(new Error("the bridge did not start: " + stderr)), 20000);
    lines.on("line", (line) => {
      const m = /^listening on 127\.0\.0\.1:(\d+)$/.exec(line);
      if (m) resolve(Number(m[1]));
    });
    child.on("exit", (code) => reject(new Error(`the bridge ended with ${code}: ${stderr}`)));
  }).catch(async (err) => {
    await endBridge(child, home, shmPrefix);
    throw err;
  }).finally(() => clearTimeout(timer));
  const origin = `http://127.0.0.1:${port}`;
  const shim = readFileSync(path.join(repoDir, "platform", "webview", "shim.js"), "utf8")
    .replace("@WENDIVALO_BRIDGE_SECRET@", secret);
  const bridge = {
    origin, secret, shim, home, callLog, procRoot, shmPrefix,
    // One command straight from node, as a page would call it: the reply
    // envelope's value, or a thrown Error with its rejection text.
    async invoke(name, args) {
      const { text } = await bridgePost(port, `/__bridge/invoke/${encodeURIComponent(name)}`,
        { "X-Wendivalo-Bridge": secret, "X-Wendivalo-Page": "main", "Content-Type": "application/json" },
        args === undefined ? "" : JSON.stringify(args));
      const reply = JSON.parse(text);
      if ("err" in reply) throw new Error(typeof reply.err === "string" ? reply.err : JSON.stringify(reply.err));
      return reply.ok;
    },
    // Makes a loopback stand-in (`standIn().url`) the bridge's dev server.
    useDevServer(url, token = "tok-1") {
      return bridge.invoke("set_backend", { url, token });
    },
    // With `args: ["--test-feed"]`: appends radio lines {say, priority, clip,
    // source, valid_s, place} to the live status together; their seq numbers.
    async feed(lines) {
      const { status, text } = await bridgePost(port, "/__bridge/test/radio_lines",
        { "X-Wendivalo-Bridge": secret, "Content-Type": "application/json" }, JSON.stringify(lines));
      if (status !== 200) throw new Error(`feed: ${status} ${text.trim()}`);
      return JSON.parse(text).seqs;
    },
    calls: () => callsSoFar(calls),
    stop: () => endBridge(child, home, shmPrefix),
  };
  return bridge;
}

// The bridge's calls so far, one record a line of its log: only what the log
// gained since the last look is read, as a test waiting on a call asks every
// 10 ms and a file's log holds thousands of lines by its end. A copy of the
// list each time; the records are frozen, shared between the copies.
function callsSoFar(calls) {
  if (!existsSync(calls.file)) return [];
  const fd = openSync(calls.file, "r");
  try {
    const got = [calls.rest];
    for (let n; (n = readSync(fd, calls.chunk, 0, calls.chunk.length, calls.read)) > 0; calls.read += n) {
      got.push(Buffer.from(calls.chunk.subarray(0, n)));
    }
    // A line the bridge is still writing waits for the next look.
    const bytes = Buffer.concat(got);
    const end = bytes.lastIndexOf(0x0a) + 1;
    calls.rest = bytes.subarray(end);
    for (const line of bytes.toString("utf8", 0, end).split("\n")) {
      if (line) calls.list.push(Object.freeze(JSON.parse(line)));
    }
  } finally {
    closeSync(fd);
  }
  return calls.list.slice();
}

// The bridges still running and their temp homes: ended with this process
// too, should a failed test or a forced exit leave one behind.
const live = new Map();
process.on("exit", () => {
  for (const [child, home] of live) {
    child.kill("SIGKILL");
    rmSync(home, { recursive: true, force: true });
  }
});

// SIGTERM, and SIGKILL for a bridge that has not ended 10 s later; then its
// temp home and the shared memory made under its prefix go.
async function endBridge(child, home, shmPrefix) {
  if (child.exitCode === null && child.signalCode === null) {
    const ended = new Promise((resolve) => child.once("exit", resolve));
    child.kill("SIGTERM");
    const late = setTimeout(() => child.kill("SIGKILL"), 10000);
    await ended;
    clearTimeout(late);
  }
  rmSync(home, { recursive: true, force: true });
  for (const name of readdirSync("/dev/shm").filter((n) => n.startsWith(shmPrefix))) {
    rmSync(path.join("/dev/shm", name), { force: true });
  }
  live.delete(child);
}

// One POST to the bridge on a connection of its own: a kept-alive socket the
// bridge closed as idle would fail the next call on a loaded machine.
function bridgePost(port, target, headers, body) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: "127.0.0.1", port, path: target, method: "POST", agent: false,
      headers: { ...headers, "Content-Length": Buffer.byteLength(body) } }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, text: Buffer.concat(chunks).toString("utf8") }));
      response.on("error", reject);
    });
    request.on("error", reject);
    request.end(body);
  });
}

// Playwright gives the browser a fresh profile folder of its own each launch.
// `more`: flags added to ours.
// Chromium keeps only the last --disable-features: the list playwright-core
// passes (the version package-lock.json pins, less Edge's own), and the
// omnibox popups that Chromium otherwise loads as web pages in a renderer of
// their own for every new window (a fresh context), about 0.15
// processor-seconds each, unseen.
const disabledFeatures = ["AvoidUnnecessaryBeforeUnloadCheckSync", "DestroyProfileOnBrowserClose",
  "DialMediaRouteProvider", "GlobalMediaControls", "HttpsUpgrades", "LensOverlay", "MediaRouter", "PaintHolding",
  "ThirdPartyStoragePartitioning", "BlockOriginHeaderModificationOnRedirect", "AvoidCorsURLLoaderRestartOnRedirect",
  "Translate", "AutoDeElevate", "OptimizationHints", "NetworkTimeServiceQuerying", "AimEnabled",
  "WebUIOmniboxPopup", "WebUIOmniboxFullPopup", "WebUIOmniboxAimPopup"];

export async function launchBrowser(more = []) {
  const args = ["--disable-gpu", "--disable-features=" + disabledFeatures.join(","), "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
    "--autoplay-policy=no-user-gesture-required", ...more];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  // The pages' sound client (PulseAudio's) keeps a runtime folder: without
  // one of the browser's own it made one in /tmp and linked it from the
  // user's ~/.config/pulse.
  const runtime = mkdtempSync(path.join(tmpdir(), "wendivalo-chromium-run-"));
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args,
    env: { ...process.env, XDG_RUNTIME_DIR: runtime } });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}

// A context whose pages talk to the real bridge through the shim.
export async function bridgeContext(browser, bridge, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 680 }, ...options });
  await context.addInitScript({ content: bridge.shim });
  return context;
}

// A context whose pages talk to a fake native side: `answer(name, args)` runs
// in node and returns the reply or throws the rejection's text.
export async function fakeContext(browser, answer, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 680 }, ...options });
  await context.exposeBinding("__fakeNative", async (_source, name, args) => {
    try {
      return { ok: await answer(name, args) };
    } catch (err) {
      return { err: String(err && err.message ? err.message : err) };
    }
  });
  await context.addInitScript(() => {
    // `__fakeEmit(event, payload)` is the fake's push of an event.
    const listeners = new Map();
    window.__fakeEmit = (event, payload = null) => {
      for (const handler of [...(listeners.get(event) || [])]) handler({ event, payload });
    };
    window.wendivalo = {
      invoke: async (name, args) => {
        const reply = await window.__fakeNative(name, args === undefined ? null : args);
        if ("err" in reply) throw reply.err;
        return reply.ok;
      },
      listen: async (event, handler) => {
        if (!listeners.has(event)) listeners.set(event, new Set());
        listeners.get(event).add(handler);
        return () => listeners.get(event).delete(handler);
      },
      Channel: class {},
    };
  });
  return context;
}

// The problems a page's calls met that no page may ever meet.
export function badCalls(calls) {
  return calls.filter((c) => c.outcome === "err" && /Command .* not found|invalid args/.test(c.err || ""));
}
