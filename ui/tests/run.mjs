// Runs test files as `node --test` does, `--jobs` at a time, with node's
// readable report of each test and each file's time on stdout and a JUnit report in `--junit FILE`
// when given; exits 1 when any test failed. A file whose header has a line
// beginning "// Runs alone" runs after the others, by itself. Each file's
// process gets --test-force-exit, so that what a failed test left open cannot
// keep it alive: given to the runner's own command line, node 20 ends the
// runner too before the JUnit file is written.
//
//   node ui/tests/run.mjs [--jobs N] [--file-limit MS] [--junit FILE] FILE...
import { createWriteStream, readFileSync } from "node:fs";
import path from "node:path";
import { Readable } from "node:stream";
import { run } from "node:test";
import { junit, spec } from "node:test/reporters";
import { parseArgs } from "node:util";

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: { jobs: { type: "string", default: "1" }, "file-limit": { type: "string" }, junit: { type: "string" } },
});
const timeout = values["file-limit"] ? Number(values["file-limit"]) : Infinity;
const alone = positionals.filter((file) => /^\/\/ Runs alone/m.test(readFileSync(file, "utf8")));
const phases = [[positionals.filter((file) => !alone.includes(file)), Number(values.jobs)], [alone, 1]];
const SUMMARY = /^(tests|suites|pass|fail|cancelled|skipped|todo|duration_ms) ([\d.]+)$/;
const fileTimes = [];

// The phases' events as one run's: their closing counts added up.
async function* events() {
  const totals = new Map();
  for (const [files, concurrency] of phases) {
    if (files.length === 0) continue;
    for await (const event of run({ files, concurrency, timeout, forceExit: true })) {
      const { type, data } = event;
      const summary = type === "test:diagnostic" && data.nesting === 0 && SUMMARY.exec(data.message);
      if (summary) {
        totals.set(summary[1], (totals.get(summary[1]) || 0) + Number(summary[2]));
        continue;
      }
      if (type === "test:fail") process.exitCode = 1;
      if (type === "test:complete" && data.nesting === 0 && path.resolve(data.name) === data.file) {
        fileTimes.push([data.details.duration_ms, data.file]);
      }
      yield event;
    }
  }
  for (const [name, value] of totals) yield { type: "test:diagnostic", data: { nesting: 0, message: `${name} ${value}` } };
}

const stream = Readable.from(events());
if (values.junit) stream.compose(junit).pipe(createWriteStream(values.junit));
const report = stream.compose(new spec());
report.pipe(process.stdout, { end: false });
// Each file's time, slowest first: where a run's time goes.
report.on("end", () => {
  fileTimes.sort((a, b) => b[0] - a[0]);
  const lines = fileTimes.map(([ms, file]) => `${(ms / 1000).toFixed(1).padStart(7)} s  ${path.relative(".", file)}`);
  process.stdout.write(["ℹ each file's time:", ...lines, ""].join("\n"));
});
