// With the notices' two rule scripts every page asset exists: the table the
// build embeds holds exactly the 157 paths the pages load, and the bridge
// serves each of them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { buildDir, repoDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";

const suite = pageSuite({ browser: false });

test("the asset table holds the 157 page assets and nothing else", LIMIT, async () => {
  const table = readFileSync(path.join(buildDir, "ui", "generated", "asset_table.cpp"), "utf8");
  const paths = [...new Set([...table.matchAll(/"(\/[A-Za-z0-9_./-]+)"/g)].map((m) => m[1]))].sort();
  const manifest = await (await fetch(suite.bridge.origin + "/voice/manifest.json")).json();
  const clips = ["en", "pt-BR"].flatMap((lang) => Object.values(manifest[lang]).map((c) => `/voice/${lang}/${c.file}`));
  const modules = ["/shell/status.js", "/shell/elements.js", "/shell/nav.js", "/shell/format.js", "/shell/state.js",
    "/shell/test_handles.js", "/shell/motion.js", "/account/site.js", "/account/account.js", "/radio/voices.js",
    "/radio/player.js", "/radio/watchdog.js", "/radio/queue.js", "/radio/heard.js", "/pages/engineer.js",
    "/pages/settings.js", "/pages/amount.js",
    "/pages/races.js", "/pages/race_detail.js", "/pages/rawdata.js", "/pages/notices.js", "/pages/setup_notice.js",
    "/pages/notice_rules.js", "/overlay/overlay.js", "/texts/en.js", "/texts/pt_br.js", "/texts/lookup.js"];
  const want = ["/index.html", "/overlay.html", "/app.js", ...modules, "/style.css", "/overlay.css", "/voice/manifest.json", ...clips,
    "/fonts/inter-latin.woff2", "/fonts/inter-latin-ext.woff2", "/fonts/sora-latin.woff2", "/fonts/sora-latin-ext.woff2",
    "/fonts/OFL-inter.txt", "/fonts/OFL-sora.txt", "/brand/horizontal-dark.png", "/brand/symbol-dark-48.png"].sort();
  assert.equal(clips.length, 116);
  assert.equal(want.length, 157);
  assert.deepEqual(paths, want);
  for (const name of ["/pages/setup_notice.js", "/pages/notice_rules.js"]) {
    const reply = await fetch(suite.bridge.origin + name);
    assert.equal(reply.status, 200, name);
    assert.equal(await reply.text(), readFileSync(path.join(repoDir, "ui", name.slice(1)), "utf8"), name);
  }
});
