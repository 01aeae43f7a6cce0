// The two pages in Chromium: the shell and the in-game box against a fake
// native side with Playwright's clock, then both pages against the real
// bridge in both languages, with screenshots.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { bridgeContext, fakeContext, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { deferred, fakeNative, realDelay, until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ shots: true });

function statusReply(extra = {}) {
  return { engineer_on: false, ui_language: null, features: { version: "f1", flags: {} }, ...extra };
}

async function shellPage(replies, options = {}) {
  const native = fakeNative({ app_version: ["0.13.8", false], ui_log: null, status: statusReply(), ...replies });
  const context = await fakeContext(suite.chrome.browser, native.answer, options);
  const page = await context.newPage();
  // Time stands still but for what the test runs.
  await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
  await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
  await page.goto(suite.bridge.origin + "/index.html");
  return { page, context, native };
}

describe("page shell", () => {
  test("both pages name their icon, served from the embedded assets, and load nothing that is missing", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    try {
      for (const name of ["index.html", "overlay.html"]) {
        const page = await context.newPage();
        const missing = [];
        page.on("response", (r) => {
          if (r.status() >= 400) missing.push(r.status() + " " + r.url());
        });
        await page.goto(suite.bridge.origin + "/" + name, { waitUntil: "load" });
        const icon = await page.evaluate(async () => {
          const link = document.querySelector('link[rel="icon"]');
          if (!link) return null;
          const got = await fetch(link.href);
          return [got.status, got.headers.get("content-type")];
        });
        assert.deepEqual(icon, [200, "image/png"], name);
        await realDelay(300);
        assert.deepEqual(missing, [], name);
        await page.close();
      }
    } finally {
      await context.close();
    }
  });
  test("the bridge answers the page's commands as they are, never compressing each reply", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    try {
      const page = await context.newPage();
      const replies = [];
      page.on("response", (r) => {
        if (r.url().includes("/__bridge/invoke/")) replies.push(r);
      });
      await page.goto(suite.bridge.origin + "/index.html");
      await page.waitForFunction(() => typeof statusRounds !== "undefined" && statusRounds > 0, null, { polling: 10 });
      const status = replies.find((r) => r.url().endsWith("/__bridge/invoke/status"));
      assert.ok(status, "the page asked for its status");
      for (const r of replies) assert.equal((await r.allHeaders())["content-encoding"], undefined, r.url());
    } finally {
      await context.close();
    }
  });



  test("the next status goes 500 ms after a round ends, never while one waits", LIMIT, async () => {
    let pending = deferred();
    const { page, context, native } = await shellPage({ status: () => pending.promise });
    await until(page, () => typeof app !== "undefined");
    for (let i = 0; i < 20 && native.count("status") < 1; i++) await realDelay(10);
    assert.equal(native.count("status"), 1);
    await page.clock.runFor(3000);
    await realDelay(50);
    assert.equal(native.count("status"), 1, "no second ask while the first waits");
    const first = pending;
    pending = deferred();
    first.resolve(statusReply());
    await until(page, () => app !== null);
    await page.clock.runFor(499);
    await realDelay(50);
    assert.equal(native.count("status"), 1);
    await page.clock.runFor(1);
    for (let i = 0; i < 20 && native.count("status") < 2; i++) await realDelay(10);
    assert.equal(native.count("status"), 2);
    pending.resolve(statusReply());
    await context.close();
  });

  test("a status reply older than the one drawn is dropped, so the language never flips back", LIMIT, async () => {
    const replies = [deferred(), deferred()];
    let asked = 0;
    const { page, context } = await shellPage({ status: () => replies[Math.min(asked++, 1)].promise });
    for (let i = 0; i < 50 && asked < 1; i++) await realDelay(10);
    // A second round beside the poll's, answered first, in Portuguese.
    await page.evaluate(() => { refresh(); });
    for (let i = 0; i < 50 && asked < 2; i++) await realDelay(10);
    replies[1].resolve(statusReply({ ui_language: "pt-BR", marker: "new" }));
    await until(page, () => uiLang === "pt-BR");
    replies[0].resolve(statusReply({ ui_language: "en", marker: "old" }));
    await until(page, () => statusRounds >= 2);
    assert.deepEqual(await page.evaluate(() => [uiLang, document.documentElement.lang, app.marker]),
      ["pt-BR", "pt-BR", "new"]);
    await context.close();
  });

  test("a failing status shows the error texts and keeps the last reply", LIMIT, async () => {
    let fail = false;
    const { page, context } = await shellPage({
      status: () => {
        if (fail) throw new Error("engine gone");
        return statusReply({ marker: 1 });
      },
    });
    await until(page, () => app !== null);
    fail = true;
    await page.clock.runFor(600);
    await until(page, () => document.getElementById("race-title").textContent === "Wendivalo hit a problem");
    assert.equal(await page.textContent("#race-sub"),
      "Something went wrong. Restart Wendivalo; if it keeps happening, tell us on Discord.");
    assert.equal(await page.evaluate(() => app.marker), 1);
    assert.equal(await page.isVisible("#ui-error"), false, "a failed status is not a page error");
    await context.close();
  });

  test("a renderer that throws ends the round with app already new", LIMIT, async () => {
    let n = 0;
    const { page, context } = await shellPage({ status: () => statusReply({ engineer_on: true, round: ++n }) });
    await until(page, () => app !== null);
    await page.evaluate(() => {
      window.after = 0;
      renderers.unshift(() => { throw new Error("drawn wrong"); });
      renderers.push(() => { window.after++; });
    });
    const before = await page.evaluate(() => app.round);
    await page.clock.runFor(600);
    await until(page, (r) => app.round > r, before);
    await until(page, () => document.getElementById("race-title").textContent === "Wendivalo hit a problem");
    assert.equal(await page.evaluate(() => window.after), 0, "the renderers after it are skipped");
    await context.close();
  });

  test("the same page error is logged once a minute; the box shows the driver's words", LIMIT, async () => {
    const { page, context, native } = await shellPage({});
    await until(page, () => app !== null);
    const cases = [
      [0, "same", 1], [30000, "same", 1], [61000, "same", 2], [121000, "same", 2], [121001, "same", 3],
      [121001, "other", 4],
    ];
    const start = await page.evaluate(() => Date.now());
    for (const [at, message, logged] of cases) {
      if (at > 0) await page.clock.pauseAt(start + at);
      await page.evaluate((m) => reportError(m), message);
      await realDelay(30);
      assert.equal(native.count("ui_log"), logged, `${message} at ${at} ms`);
      assert.equal(native.args("ui_log").at(-1).message, message);
      assert.equal(await page.textContent("#ui-error-text"),
        "Something went wrong. Restart Wendivalo; if it keeps happening, tell us on Discord.");
    }
    // 121000 is exactly 60,000 ms after the send at 61000: not sent again.
    assert.equal(await page.isVisible("#ui-error"), true);
    await context.close();
  });

  test("the error box: the driver's words in his language, never the technical text; closed, those words stay away", LIMIT, async () => {
    const { page, context, native } = await shellPage({});
    await until(page, () => app !== null);
    const technical = "voice: http://127.0.0.1:9/v1/voice: backend 404:";
    await page.evaluate((m) => reportError(m, "error.voice"), technical);
    const voice = "A radio call couldn't be played: its voice didn't arrive. It shows as Not heard on the Engineer page. " +
      "If it keeps happening, check your internet connection.";
    assert.equal(await page.textContent("#ui-error-text"), voice);
    assert.doesNotMatch(await page.textContent("#ui-error"), /127\.0\.0\.1|backend|voice:/);
    assert.equal(native.args("ui_log").at(-1).message, technical, "the technical text goes to the log");
    // The page's language changes: so do the words standing, and the close button's name.
    await page.evaluate(() => applyLanguage("pt-BR"));
    assert.equal(await page.textContent("#ui-error-text"), "Uma chamada de rádio não tocou: a voz dela não chegou. Ela " +
      "aparece como Não ouvida na página do Engenheiro. Se continuar, confira a sua conexão com a internet.");
    assert.equal(await page.getAttribute("#ui-error-close", "aria-label"), "Fechar");
    await page.click("#ui-error-close");
    assert.equal(await page.isVisible("#ui-error"), false);
    // The same words again are logged but stay away; other words show.
    const logged = native.count("ui_log");
    await page.evaluate(() => reportError("voice: timed out", "error.voice"));
    await realDelay(30);
    assert.equal(native.count("ui_log"), logged + 1);
    assert.equal(await page.isVisible("#ui-error"), false);
    await page.evaluate(() => reportError("cannot write settings.json: disk full", "error.save"));
    assert.equal(await page.isVisible("#ui-error"), true);
    assert.equal(await page.textContent("#ui-error-text"),
      "Não deu para salvar essa configuração. Tente de novo; se continuar, reinicie o Wendivalo.");
    // By keyboard too: the close button is a button.
    await page.focus("#ui-error-close");
    await page.keyboard.press("Enter");
    assert.equal(await page.isVisible("#ui-error"), false);
    await context.close();
  });

  test("an uncaught error logs text (file:line); a rejection its stack or value", LIMIT, async () => {
    const { page, context, native } = await shellPage({});
    await until(page, () => app !== null);
    await page.evaluate(() => window.dispatchEvent(new ErrorEvent("error",
      { message: "boom", filename: "http://127.0.0.1/x/app.js", lineno: 12 })));
    await waitFor(() => native.args("ui_log").some((a) => a.message === "boom (app.js:12)"), "the error logged");
    assert.equal(await page.textContent("#ui-error-text"),
      "Something went wrong. Restart Wendivalo; if it keeps happening, tell us on Discord.");
    await page.evaluate(() => { Promise.reject("plain value"); });
    await waitFor(() => native.args("ui_log").some((a) => a.message.endsWith("plain value")), "the rejection logged");
    await context.close();
  });

  test("the version line and the Updated badge", LIMIT, async () => {
    for (const [reply, text, badge] of [[["0.13.8", true], "v0.13.8", true], [["0.13.8", false], "v0.13.8", false]]) {
      const { page, context } = await shellPage({ app_version: reply });
      await until(page, () => document.getElementById("app-version").textContent !== "");
      assert.equal(await page.textContent("#app-version"), text);
      assert.equal(await page.isVisible("#app-updated"), badge);
      await context.close();
    }
  });

  test("the formatting helpers", LIMIT, async () => {
    const { page, context } = await shellPage({});
    await until(page, () => app !== null);
    const cases = [
      ["clock(3725)", "1:02:05"], ["clock(65.9)", "01:05"], ["clock(360001)", "—"], ["clock(-1)", "—"],
      ["clock(NaN)", "—"], ["clock(undefined)", "—"], ["clock(0)", "00:00"],
      ["bytes(0)", "1 KB"], ["bytes(1.5e9)", "1.5 GB"], ["bytes(2.4e6)", "2 MB"], ["bytes(1499)", "1 KB"],
      ["minutes(59.6)", "60 s"], ["minutes(3599)", "60 min"], ["minutes(5400)", "1 h 30 min"],
      ['sessionName("QUALIFY2")', "Qualifying"], ['sessionName("PRACTICE1")', "Practice"],
      ['sessionName("HOTLAP")', "Hotlap"], ["sessionName()", "Session"], ['sessionName("RACE")', "Race"],
      ["phaseName(10)", "—"], ["phaseName(0)", "Before start"], ["phaseName(9)", "Paused"], ["phaseName()", "—"],
      ["when(0)", "Unknown date"],
    ];
    for (const [code, text] of cases) assert.equal(await page.evaluate(code), text, code);
    await context.close();
  });

  test("flag sets: an unchanged version is ignored, a new one replaces all", LIMIT, async () => {
    const { page, context } = await shellPage({});
    await until(page, () => app !== null);
    const result = await page.evaluate(() => {
      const out = [];
      features = { version: null, flags: {} };
      applyFeatures({ version: "a", flags: { "s14.f1": true, x: true } });
      out.push(feature("s14.f1"), feature("x"), feature("missing"));
      applyFeatures({ version: "a", flags: { "s14.f1": false } });
      out.push(feature("s14.f1"));
      applyFeatures({ version: "b", flags: { y: true } });
      out.push(feature("s14.f1"), feature("x"), feature("y"));
      applyFeatures({ version: "c" });
      out.push(feature("y"));
      applyFeatures(undefined);
      out.push(features.version);
      return out;
    });
    assert.deepEqual(result, [true, true, false, true, false, false, true, false, "c"]);
    await context.close();
  });

  test("el skips null, undefined and false children and listens for on… attributes", LIMIT, async () => {
    const { page, context } = await shellPage({});
    const result = await page.evaluate(() => {
      let clicked = 0;
      const node = el("div", { class: "a b", onclick: () => clicked++, "data-x": "1" }, "t", null, undefined, false,
        "", 0, el("span", {}, "s"));
      node.click();
      return [node.className, node.getAttribute("data-x"), node.childNodes.length, node.textContent, clicked,
        node.hasAttribute("onclick")];
    });
    assert.deepEqual(result, ["a b", "1", 4, "t0s", 1, false]);
    await context.close();
  });

  test("the navigation shows one page at a time and marks its button current", LIMIT, async () => {
    const { page, context } = await shellPage({});
    for (const name of ["races", "settings", "race"]) {
      await page.click(`.nav-item[data-page="${name}"]`);
      const state = await page.evaluate(() => ({
        active: [...document.querySelectorAll(".page")].filter((p) => getComputedStyle(p).display !== "none")
          .map((p) => p.id),
        current: [...document.querySelectorAll(".nav-item[aria-current=page]")].map((b) => b.dataset.page),
      }));
      assert.deepEqual(state, { active: [`page-${name}`], current: [name] });
    }
    await context.close();
  });

  test("a new flag set naming F1 25 redraws the texts that name games in the same round", LIMIT, async () => {
    let flags = { version: "v1", flags: {} };
    const { page, context } = await shellPage({ status: () => statusReply({ ui_language: "pt-BR", features: flags }) });
    await until(page, () => languageSet === true);
    await page.evaluate(() => document.body.append(el("p", { id: "games", "data-t": "hl.waiting" })));
    await page.evaluate(() => applyLanguage(uiLang));
    assert.equal(await page.textContent("#games"), "Esperando o Le Mans Ultimate");
    flags = { version: "v2", flags: { "s14.f1": true } };
    const rounds = await page.evaluate(() => statusRounds);
    await page.clock.runFor(500);
    await until(page, (r) => statusRounds > r, rounds);
    assert.equal(await page.textContent("#games"), "Esperando o Le Mans Ultimate ou EA SPORTS F1® 25");
    await context.close();
  });

  test("the first reply applies the language, even English placeholders on a Portuguese PC", LIMIT, async () => {
    const { page, context } = await shellPage({}, { locale: "pt-PT" });
    await until(page, () => languageSet === true);
    assert.equal(await page.textContent('.nav-item[data-page="race"] span'), "Engenheiro");
    assert.equal(await page.getAttribute(".sidebar", "aria-label"), "Menu principal");
    assert.equal(await page.textContent("#foot-text"), "Engenheiro desligado");
    assert.equal(await page.getAttribute("html", "lang"), "pt-BR");
    const english = await page.evaluate(() => [...document.querySelectorAll("[data-t]")]
      .filter((n) => n.textContent === STRINGS.en[n.dataset.t] && STRINGS.en[n.dataset.t] !== STRINGS["pt-BR"][n.dataset.t])
      .map((n) => n.dataset.t));
    assert.deepEqual(english, []);
    await context.close();
  });
});

function overlayReply(extra = {}) {
  return { show: true, place: "right", engineer_on: true, lines: [], listening: false, ptt_button: null,
    ui_language: null, ...extra };
}

const lineOf = (seq, say, source = "brain") => ({ seq, say, source });

async function overlayPage(poll, options = {}) {
  const native = fakeNative({ overlay_poll: poll });
  const context = await fakeContext(suite.chrome.browser, native.answer,
    { viewport: { width: 440, height: 84 }, ...options });
  const page = await context.newPage();
  await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
  await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
  await page.goto(suite.bridge.origin + "/overlay.html");
  return { page, context, native };
}

// Runs the box's loop by one poll: 200 ms after the last answer.
async function nextPoll(page, native) {
  const n = native.count("overlay_poll");
  await page.clock.runFor(200);
  for (let i = 0; i < 100 && native.count("overlay_poll") <= n; i++) await realDelay(5);
  await realDelay(20);
}

const boxState = (page) => page.evaluate(() => ({
  cls: document.getElementById("box").className,
  label: document.getElementById("label").textContent,
  text: document.getElementById("text").textContent,
  show: document.body.classList.contains("show"),
  place: document.body.dataset.place,
  after,
}));

describe("in-game box", () => {
  test("the first reply only sets after; the next new line shows", LIMIT, async () => {
    let reply = overlayReply({ lines: Array.from({ length: 10 }, (_, i) => lineOf(i + 1, `old ${i + 1}`)) });
    const { page, context, native } = await overlayPage(() => reply);
    await until(page, () => after !== null);
    let s = await boxState(page);
    assert.equal(s.after, 10);
    assert.match(s.cls, /\bidle\b/);
    assert.equal(s.label, "On air");
    reply = overlayReply({ lines: [lineOf(11, "Box this lap")] });
    await nextPoll(page, native);
    s = await boxState(page);
    assert.match(s.cls, /\bline\b/);
    assert.equal(s.text, "Box this lap");
    assert.equal(s.label, "Engineer");
    assert.deepEqual(native.calls.map((c) => c.args.after).slice(0, 2), [0, 10]);
    await context.close();
  });

  test("a first reply with no line sets after to 0; two lines in one poll show only the newer", LIMIT, async () => {
    let reply = overlayReply();
    const { page, context, native } = await overlayPage(() => reply);
    await until(page, () => after === 0);
    reply = overlayReply({ lines: [lineOf(1, "first"), lineOf(2, "Car left", "spotter")] });
    await nextPoll(page, native);
    const s = await boxState(page);
    assert.equal(s.text, "Car left");
    assert.equal(s.label, "Spotter");
    assert.match(s.cls, /\bspotter\b/);
    const bar = await page.evaluate(() => getComputedStyle(document.querySelector(".mark")).backgroundColor);
    assert.equal(bar, "rgb(242, 179, 61)");
    await context.close();
  });

  test("hold times by word count", LIMIT, async () => {
    const { page, context } = await overlayPage(() => overlayReply());
    const words = (n) => Array.from({ length: n }, () => "w").join(" ");
    for (const [n, ms] of [[1, 5000], [3, 5000], [10, 5000], [14, 7000], [20, 10000], [24, 12000], [30, 12000]]) {
      assert.equal(await page.evaluate((say) => holdMs(say), words(n)), ms, `${n} words`);
    }
    assert.equal(await page.evaluate(() => holdMs("  two \n words  ")), 5000);
    await context.close();
  });

  test("push-to-talk over a line shows Listening… and the line returns for the rest of its hold", LIMIT, async () => {
    let reply = overlayReply();
    const { page, context, native } = await overlayPage(() => reply);
    await until(page, () => after === 0);
    reply = overlayReply({ lines: [lineOf(1, "Tyres are good, keep pushing now")] });
    await nextPoll(page, native);
    reply = overlayReply({ listening: true, ptt_button: { label: "Wheel 3", label_pt: "Volante 3" } });
    await nextPoll(page, native);
    let s = await boxState(page);
    assert.match(s.cls, /\blistening\b/);
    assert.equal(s.label, "Listening… Wheel 3");
    await page.clock.runFor(2000);
    reply = overlayReply();
    await nextPoll(page, native);
    s = await boxState(page);
    assert.match(s.cls, /\bline\b/, "the line comes back for the rest of its hold");
    await page.clock.runFor(3000);
    await nextPoll(page, native);
    assert.match((await boxState(page)).cls, /\bidle\b/);
    await context.close();
  });

  test("in Portuguese the listening label takes label_pt, and stands alone without it", LIMIT, async () => {
    let reply = overlayReply({ ui_language: "pt-BR", listening: true, ptt_button: { label: "Key F", label_pt: "Tecla F" } });
    const { page, context, native } = await overlayPage(() => reply);
    await until(page, () => after === 0);
    assert.equal((await boxState(page)).label, "Ouvindo… Tecla F");
    reply = overlayReply({ ui_language: "pt-BR", listening: true, ptt_button: { label: "Key F" } });
    await nextPoll(page, native);
    assert.equal((await boxState(page)).label, "Ouvindo…");
    reply = overlayReply({ ui_language: "en", engineer_on: false });
    await nextPoll(page, native);
    assert.equal((await boxState(page)).label, "Engineer off");
    await context.close();
  });

  test("show false keeps drawing, transparent; a rejected poll keeps the drawing and polls 200 ms later", LIMIT, async () => {
    let reply = overlayReply();
    const { page, context, native } = await overlayPage(() => {
      if (reply instanceof Error) throw reply;
      return reply;
    });
    await until(page, () => after === 0);
    reply = overlayReply({ show: false, place: "bottom-left", lines: [lineOf(1, "Hidden call")] });
    await nextPoll(page, native);
    let s = await boxState(page);
    assert.equal(s.show, false);
    assert.equal(s.text, "Hidden call");
    assert.equal(s.place, "bottom-left");
    // The fade runs on the real clock.
    await until(page, () => getComputedStyle(document.getElementById("box")).opacity === "0", undefined, undefined,
      "the box faded out");
    const logged = [];
    page.on("console", (m) => logged.push(m.text()));
    reply = new Error("native gone");
    await nextPoll(page, native);
    s = await boxState(page);
    assert.equal(s.text, "Hidden call");
    assert.ok(logged.some((l) => l.startsWith("overlay")), logged.join("|"));
    const n = native.count("overlay_poll");
    await page.clock.runFor(199);
    await realDelay(30);
    assert.equal(native.count("overlay_poll"), n);
    await page.clock.runFor(1);
    for (let i = 0; i < 50 && native.count("overlay_poll") === n; i++) await realDelay(5);
    assert.equal(native.count("overlay_poll"), n + 1);
    await context.close();
  });
});

describe("look", () => {
  test("with reduced motion asked, nothing on either page animates", LIMIT, async () => {
    for (const page_ of ["/index.html", "/overlay.html"]) {
      const context = await bridgeContext(suite.chrome.browser, suite.bridge, { reducedMotion: "reduce" });
      const page = await context.newPage();
      await page.goto(suite.bridge.origin + page_);
      const moving = await page.evaluate(() => [...document.querySelectorAll("*")].filter((n) => {
        const s = getComputedStyle(n);
        const anim = s.animationName !== "none";
        const trans = s.transitionDuration.split(",").some((d) => parseFloat(d) > 0);
        return anim || trans;
      }).map((n) => n.id || n.className || n.tagName));
      assert.deepEqual(moving, [], page_);
      await context.close();
    }
  });

  test("the fonts and images come from the pages' own origin", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await context.newPage();
    const requests = [];
    page.on("request", (r) => requests.push(r.url()));
    await page.goto(suite.bridge.origin + "/index.html");
    await page.evaluate(() => document.fonts.ready);
    const fonts = await page.evaluate(async () => {
      await document.fonts.load("400 14px Inter");
      await document.fonts.load("600 22px Sora");
      return [document.fonts.check("400 14px Inter"), document.fonts.check("600 22px Sora"),
        [...document.fonts].filter((f) => f.status === "loaded").map((f) => f.family).sort()];
    });
    assert.equal(fonts[0], true);
    assert.equal(fonts[1], true);
    assert.ok(fonts[2].includes("Inter") && fonts[2].includes("Sora"), fonts[2].join());
    const logo = await page.evaluate(() => {
      const img = document.querySelector(".brand img");
      return [img.complete, img.naturalWidth, img.naturalHeight, img.getBoundingClientRect().width];
    });
    assert.deepEqual(logo, [true, 640, 159, 150]);
    assert.deepEqual(requests.filter((u) => !u.startsWith(suite.bridge.origin)), []);
    await context.close();
  });

  test("red text uses the accent text colour, never the brand red", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await context.newPage();
    await page.goto(suite.bridge.origin + "/index.html");
    const colours = await page.evaluate(() => {
      document.getElementById("app-updated").hidden = false;
      return [getComputedStyle(document.getElementById("app-updated")).color,
        getComputedStyle(document.querySelector(".nav-item.active svg")).color,
        getComputedStyle(document.getElementById("ui-error")).borderTopColor];
    });
    assert.deepEqual(colours, ["rgb(255, 90, 110)", "rgb(255, 90, 110)", "rgb(255, 123, 84)"]);
    const overlay = await bridgeContext(suite.chrome.browser, suite.bridge, { viewport: { width: 440, height: 84 } });
    const box = await overlay.newPage();
    await box.goto(suite.bridge.origin + "/overlay.html");
    const symbol = await box.evaluate(() => {
      const img = document.querySelector(".symbol");
      return [img.complete, img.naturalWidth, img.naturalHeight];
    });
    assert.deepEqual(symbol, [true, 48, 48]);
    await overlay.close();
    await context.close();
  });
});

describe("against the bridge", () => {
  test("a status round with the same reply again changes nothing on the page, in any section", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await context.newPage();
    await page.goto(suite.bridge.origin + "/index.html");
    await until(page, () => typeof statusRounds !== "undefined" && statusRounds > 2);
    const changed = await page.evaluate(() => {
      const same = app;
      const observer = new MutationObserver(() => {});
      observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      for (const render of renderers) render(same);
      observer.takeRecords();
      for (const render of renderers) render(same);
      return observer.takeRecords().map((r) => {
        const node = r.target.nodeType === 1 ? r.target : r.target.parentElement;
        return `${r.type} ${r.attributeName || ""} #${node.id}`;
      });
    });
    assert.deepEqual(changed, []);
    await context.close();
  });

  test("the policy runs the page's scripts but no inline script or other origin", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await context.newPage();
    const policy = (await (await fetch(suite.bridge.origin + "/index.html")).headers).get("content-security-policy");
    // A test page under the same origin and policy; not part of the table.
    await page.route(suite.bridge.origin + "/policy-check.html", (route) => route.fulfill({
      status: 200, contentType: "text/html", headers: { "Content-Security-Policy": policy },
      body: `<!doctype html><div id="bar"></div>
        <script>window.inlineRan = true;</script>
        <script src="http://127.0.0.2:9/x.js"></script>
        <script type="module" src="texts/lookup.js"></script>`,
    }));
    await page.goto(suite.bridge.origin + "/policy-check.html");
    const ran = await page.evaluate(async () => {
      document.getElementById("bar").style.width = "37%";
      const { STRINGS } = await import("/texts/lookup.js");
      return [window.inlineRan === true, typeof STRINGS, document.getElementById("bar").style.width];
    });
    assert.deepEqual(ran, [false, "object", "37%"]);
    await context.close();
  });

  test("a page from another origin gets no command", LIMIT, async () => {
    const context = await suite.chrome.browser.newContext();
    await context.addInitScript({ content: suite.bridge.shim });
    const page = await context.newPage();
    const file = path.join(suite.bridge.home, "elsewhere.html");
    writeFileSync(file, "<!doctype html><p>elsewhere</p>");
    await page.goto("file://" + file);
    const outcome = await page.evaluate(async (origin) => {
      try {
        const r = await fetch(origin + "/__bridge/invoke/app_version", { method: "POST", body: "null" });
        return "answered " + r.status;
      } catch (err) {
        return "refused";
      }
    }, suite.bridge.origin);
    assert.ok(outcome === "answered 403" || outcome === "refused", outcome);
    const viaShim = await page.evaluate(() => window.wendivalo.invoke("app_version").then(() => "ok", (e) => String(e)));
    assert.notEqual(viaShim, "ok");
    await context.close();
  });

  test("the real status and overlay poll drive both pages", LIMIT, async () => {
    const context = await bridgeContext(suite.chrome.browser, suite.bridge);
    const page = await context.newPage();
    await page.goto(suite.bridge.origin + "/index.html");
    await until(page, () => statusRounds > 0 && app !== null);
    assert.equal(await page.textContent("#foot-text"), "Engineer off");
    assert.equal(await page.isVisible("#ui-error"), false);
    const box = await context.newPage();
    await box.goto(suite.bridge.origin + "/overlay.html");
    await until(box, () => after !== null);
    assert.equal(await box.evaluate(() => document.body.dataset.place), "right");
    await context.close();
  });

  test("both pages render in both languages, with screenshots", LIMIT, async () => {
    const setLanguage = (language) => fetch(suite.bridge.origin + "/__bridge/invoke/set_ui_language", {
      method: "POST", headers: { "X-Wendivalo-Bridge": suite.bridge.secret, "Content-Type": "application/json" },
      body: JSON.stringify({ language }),
    });
    for (const lang of ["en", "pt-BR"]) {
      assert.equal((await setLanguage(lang)).status, 200);
      for (const [w, h, suffix] of [[1000, 680, ""], [760, 560, "-narrow"]]) {
        const context = await bridgeContext(suite.chrome.browser, suite.bridge, { viewport: { width: w, height: h } });
        const page = await context.newPage();
        await page.goto(suite.bridge.origin + "/index.html");
        await until(page, () => statusRounds > 0 && languageSet && document.getElementById("app-version").textContent !== "");
        assert.equal(await page.evaluate(() => uiLang), lang);
        await page.evaluate(() => document.fonts.ready);
        const braces = await page.evaluate(() => /\{[A-Za-z0-9_]+\}/.test(document.body.innerText));
        assert.equal(braces, false);
        await page.screenshot({ path: path.join(shotsDir, `main-${lang}${suffix}.png`) });
        await context.close();
      }
      const context = await bridgeContext(suite.chrome.browser, suite.bridge, { viewport: { width: 440, height: 84 } });
      const page = await context.newPage();
      await page.goto(suite.bridge.origin + "/overlay.html");
      await until(page, (l) => after !== null && uiLang === l, lang);
      // The polls that follow answer as with a game in front, so the box
      // stays shown for the capture.
      await page.route("**/__bridge/invoke/overlay_poll", async (route) => {
        const reply = await route.fetch();
        const envelope = await reply.json();
        if (envelope.ok) envelope.ok = { ...envelope.ok, show: true, lines: [] };
        await route.fulfill({ response: reply, body: JSON.stringify(envelope) });
      });
      await page.evaluate((l) => {
        // Over a stand-in for the game, with a line on show.
        document.body.style.background = "#3a5a40";
        line = { seq: 1, say: l === "en" ? "Box this lap, box box." : "Boxe nesta volta, boxe.", source: "brain" };
        until = Date.now() + 60000;
        draw({ ...overlayState, show: true, listening: false });
      }, lang);
      await page.evaluate(() => document.fonts.ready);
      await realDelay(300); // the fade in
      await page.screenshot({ path: path.join(shotsDir, `overlay-${lang}.png`) });
      // A poll still in its handler must not outlive the context.
      await page.unrouteAll({ behavior: "ignoreErrors" });
      await context.close();
    }
    await setLanguage("en");
  });
});
