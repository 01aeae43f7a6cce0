// The runner of scripts/page-tests: a file whose failed test left a socket
// open still ends, its failure is named and in the JUnit report, and the run
// exits 1.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { LIMIT } from "./limits.mjs";
import { uiDir } from "./vm_loader.mjs";

const here = path.join(uiDir, "tests");

test("a failed test's open socket does not keep its file running", LIMIT, async (t) => {
  const dir = mkdtempSync(path.join(tmpdir(), "wendivalo-run-"));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const junitFile = path.join(dir, "report.xml");
  // Out of this file's test context, or node skips the files.
  const env = { ...process.env };
  delete env.NODE_TEST_CONTEXT;
  // A group of its own: should the run hang, it ends with the file it runs.
  const run = spawn(process.execPath, [path.join(here, "run.mjs"), "--junit", junitFile,
    path.join(here, "fixtures", "left_open.mjs")], { env, detached: true, stdio: ["ignore", "pipe", "ignore"] });
  const endGroup = () => {
    try {
      process.kill(-run.pid, "SIGKILL");
    } catch {
      // Already ended.
    }
  };
  t.after(endGroup);
  const hung = setTimeout(endGroup, 60000);
  let stdout = "";
  run.stdout.on("data", (chunk) => { stdout += chunk; });
  const [code, signal] = await once(run, "close");
  clearTimeout(hung);
  assert.equal(signal, null, "the run ended by itself");
  assert.equal(code, 1);
  assert.match(stdout, /✖ fails with a socket bound/);
  assert.match(readFileSync(junitFile, "utf8"), /<testcase name="fails with a socket bound"[^>]*failure="failed on purpose"/);
});
