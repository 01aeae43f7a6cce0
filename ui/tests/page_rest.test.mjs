// The pages at rest: what they do while nothing changes and while their
// window is hidden. The window's visibility is switched by the test (a
// headless page is always visible); the clocks are Playwright's, the audio
// context the real one.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { fakeContext } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { fakeNative, realDelay, until } from "./page_support.mjs";
import { playerPage, statusReply } from "./radio_player_support.mjs";

const suite = pageSuite();

// `__setHidden(on)` hides or shows the page as a minimised window would.
const hiddenSwitch = `(() => {
  let hidden = false;
  Object.defineProperty(Document.prototype, "visibilityState", { configurable: true,
    get: () => (hidden ? "hidden" : "visible") });
  Object.defineProperty(Document.prototype, "hidden", { configurable: true, get: () => hidden });
  window.__setHidden = (on) => {
    hidden = on;
    document.dispatchEvent(new Event("visibilitychange"));
  };
})()`;

// Moves the clock `ms` in steps of `step`, letting each step's calls settle.
async function runSteps(page, ms, step) {
  for (let t = 0; t < ms; t += step) {
    await page.clock.runFor(step);
    await realDelay(30);
  }
}

describe("the main page while hidden", () => {
  test("status rounds slow to one in 2 s, motion stops, the radio polls at half its pace in a session; shown, a round " +
    "at once, the motion again and the full pace",
    LIMIT, async () => {
      const p = await playerPage(suite.chrome.browser, suite.bridge.origin, {}, { init: hiddenSwitch });
      const { page, native } = p;
      try {
        await runSteps(page, 1000, 100);
        let status = native.count("status");
        await runSteps(page, 4000, 100);
        const visible = native.count("status") - status;
        assert.ok(visible >= 7 && visible <= 9, "rounds in 4 s shown: " + visible);
        assert.equal(await page.evaluate(() => document.documentElement.classList.contains("asleep")), false);

        // A blinking dot of the test's own, which no round redraws.
        await page.evaluate(() => {
          const dot = document.createElement("span");
          document.body.append(dot);
          dot.className = "dot rec";
          motionCheck();
          window.__frames = 0;
          new MutationObserver((records) => { window.__frames += records.length; })
            .observe(dot, { attributes: true, attributeFilter: ["data-frame"] });
        });
        await runSteps(page, 1700, 100);
        assert.ok(await page.evaluate(() => window.__frames) >= 2, "the dot blinks shown");

        await page.evaluate(() => __setHidden(true));
        assert.equal(await page.evaluate(() => document.documentElement.classList.contains("asleep")), true);
        await runSteps(page, 600, 100);
        await page.evaluate(() => { window.__frames = 0; });
        status = native.count("status");
        const radio = native.count("radio_since");
        await runSteps(page, 4000, 100);
        const hidden = native.count("status") - status;
        assert.ok(hidden >= 1 && hidden <= 3, "rounds in 4 s hidden: " + hidden);
        const polls = native.count("radio_since") - radio;
        assert.ok(polls >= 17 && polls <= 22, "radio polls in 4 s hidden: " + polls);
        assert.equal(await page.evaluate(() => window.__frames), 0, "motion frames drawn hidden");

        const rounds = await page.evaluate(() => statusRounds);
        await page.evaluate(() => __setHidden(false));
        await until(page, (n) => statusRounds > n, rounds);
        assert.equal(await page.evaluate(() => document.documentElement.classList.contains("asleep")), false);
        await runSteps(page, 900, 100);
        assert.ok(await page.evaluate(() => window.__frames) >= 1, "the dot blinks shown again");
        const shownRadio = native.count("radio_since");
        await runSteps(page, 2000, 100);
        const shownPolls = native.count("radio_since") - shownRadio;
        assert.ok(shownPolls >= 17, "radio polls in 2 s shown again: " + shownPolls);
      } finally {
        await p.close();
      }
    });

  test("the audio context rests after a quiet moment, stays resting for a voice that never comes and wakes for " +
    "the next line, which is heard", LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin);
    const { page, feed } = p;
    try {
      await until(page, () => Object.keys(clipManifest).length > 0 && audio !== null);
      await until(page, () => audio.state === "running");
      await runSteps(page, 250, 250);
      assert.equal(await page.evaluate(() => audio.state), "running", "not before the quiet moment");
      await runSteps(page, 500, 250);
      await until(page, () => audio.state === "suspended");

      // No server, so no voice: the line is lost and the context never ran for it.
      await page.evaluate(() => {
        window.__audioStates = [];
        const resume = audio.resume.bind(audio);
        audio.resume = () => {
          window.__audioStates.push("resume");
          return resume();
        };
      });
      feed.push({ say: "Box this lap.", priority: "engineer", source: "engine" });
      await p.poll();
      await until(page, () => playing === null && !preparing && loading === null);
      assert.deepEqual(p.played().map((r) => [r.text, r.lost]), [["Box this lap.", "voice"]]);
      assert.deepEqual(await page.evaluate(() => window.__audioStates), []);
      assert.equal(await page.evaluate(() => audio.state), "suspended");

      feed.push({ say: "Green, green, green!", priority: "urgent", clip: "green_flag", source: "spotter" });
      await p.poll();
      await until(page, () => audio.state === "running");
      const at = await page.evaluate(() => audio.currentTime);
      await until(page, (t) => audio.currentTime > t + 0.2, at);
      await until(page, () => playing === null);
      assert.deepEqual(p.played().map((r) => [r.text, r.lost]).slice(1), [["Green, green, green!", undefined]]);
      // Quiet again: it rests again.
      await runSteps(page, 1000, 250);
      await until(page, () => audio.state === "suspended");
    } finally {
      await p.close();
    }
  });
});

// The page's handler of the pushed `ptt` event, as `window.__ptt`.
const pttHook = `(() => {
  const real = window.wendivalo;
  window.wendivalo = { ...real, listen: async (name, fn) => {
    if (name === "ptt") window.__ptt = fn;
    return () => {};
  } };
})()`;

// The frames an element shows as the page's clock runs `ms` in steps of
// `step`: each change with its time, and how often its frame was written.
async function motionFrames(page, selector, ms, step) {
  await page.evaluate((selector) => {
    const node = document.querySelector(selector);
    window.__writes = 0;
    new MutationObserver((records) => { window.__writes += records.length; })
      .observe(node, { attributes: true, attributeFilter: ["data-frame"] });
  }, selector);
  const frames = [];
  for (let t = 0; t <= ms; t += step) {
    const frame = await page.evaluate((selector) => {
      const style = getComputedStyle(document.querySelector(selector));
      return style.opacity + " " + style.transform;
    }, selector);
    if (!frames.length || frames[frames.length - 1].frame !== frame) frames.push({ t, frame });
    await page.clock.runFor(step);
  }
  return { frames, writes: await page.evaluate(() => window.__writes) };
}

// A ring and a dot of the test's own in place of the page's ring, so that no
// status round redraws what moves: `__motion(ring, dot)` sets their classes.
async function motionPage() {
  const p = await playerPage(suite.chrome.browser, suite.bridge.origin);
  await p.page.evaluate(() => {
    document.getElementById("race-ring").remove();
    const box = document.createElement("div");
    box.innerHTML = '<div id="t-ring" class="ring"><span class="ring-halo"></span><span class="ring-core"></span></div>' +
      '<span id="t-dot" class="dot"></span>';
    document.body.prepend(box);
    // As the status round's last renderer does.
    window.__motion = (ring, dot) => {
      document.getElementById("t-ring").className = ring;
      document.getElementById("t-dot").className = dot;
      motionCheck();
    };
  });
  return p;
}

describe("the page's motion", () => {
  const cases = [
    // The halo: six frames a breath, the fullest and the faintest held 650 ms,
    // the others 325 ms.
    { name: "the ring's halo breathes every 2.6 s in six frames", ring: "ring ok", dot: "dot",
      selector: "#t-ring .ring-halo", period: 2600, frames: 6, holds: [325, 650] },
    { name: "the warning core blinks every 1.4 s", ring: "ring warn", dot: "dot", selector: "#t-ring .ring-core",
      period: 1400, frames: 2, holds: [700] },
    { name: "the recording dot blinks every 1.6 s", ring: "ring", dot: "dot rec", selector: "#t-dot",
      period: 1600, frames: 2, holds: [800] },
  ];
  for (const c of cases) {
    test(c.name + ", each frame drawn once, when it changes", LIMIT, async () => {
      const p = await motionPage();
      const { page } = p;
      try {
        await page.evaluate(({ ring, dot }) => __motion(ring, dot), c);
        const { frames, writes } = await motionFrames(page, c.selector, 2 * c.period, 25);
        const changes = frames.slice(1);
        assert.equal(changes.length, 2 * c.frames, frames.map((f) => f.t + " " + f.frame).join(" | "));
        assert.equal(writes, changes.length, "frames written");
        assert.equal(frames[0].frame, frames[c.frames].frame);
        assert.notEqual(frames[0].frame, frames[c.frames / 2].frame);
        for (let k = 1; k < changes.length; k++) {
          const held = changes[k].t - changes[k - 1].t;
          assert.ok(c.holds.some((h) => Math.abs(held - h) <= 25), "a frame held " + held + " ms");
        }
      } finally {
        await p.close();
      }
    });
  }

  test("the page's own ring and recording dot move from the status round that makes them ready and recording; " +
    "the halo stops with the round that ends it", LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin);
    const { page } = p;
    const frames = () => page.evaluate(() => [document.querySelector("#race-ring .ring-halo").dataset.frame ?? null,
      document.querySelector("#race-ring").className]);
    try {
      // The health row's recording item is drawn for an administrator alone.
      await page.evaluate(() => { accountInfo = { email: "a@b.example", role: "admin" }; });
      p.setStatus({ lmu: { games: [], f1: { connected: true, in_session: true, track: "Monza" },
        recording_dir: "/tmp/rec" } });
      await p.settle();
      const seen = new Set();
      for (let k = 0; k < 12; k++) {
        const [frame, ring] = await frames();
        assert.equal(ring, "ring ok");
        seen.add(frame);
        await page.clock.runFor(325);
      }
      assert.deepEqual([...seen].sort(), ["0", "1", "2", "3"]);
      assert.ok(await page.evaluate(() => document.querySelector("#h-rec .dot.rec").dataset.frame !== undefined));

      p.setStatus({ lmu: { games: [] } });
      await p.settle();
      const [still, ring] = await frames();
      assert.equal(ring, "ring");
      await page.clock.runFor(1300);
      assert.equal((await frames())[0], still, "the halo's last frame stays, unseen");
    } finally {
      await p.close();
    }
  });

  test("stops with its state and under reduced motion: no timer, the still look", LIMIT, async () => {
    const p = await motionPage();
    const { page } = p;
    try {
      await page.evaluate(() => {
        __motion("ring ok", "dot rec");
        window.__timers = 0;
        const set = window.setTimeout;
        window.setTimeout = (fn, ms, ...rest) => {
          if (String(fn).includes("motionCheck")) window.__timers++;
          return set(fn, ms, ...rest);
        };
      });
      await page.clock.runFor(3000);
      assert.ok(await page.evaluate(() => window.__timers) >= 6, "timers while moving");
      await page.evaluate(() => {
        __motion("ring", "dot");
        window.__timers = 0;
      });
      await page.clock.runFor(3000);
      assert.equal(await page.evaluate(() => window.__timers), 0, "timers with nothing moving");

      await page.emulateMedia({ reducedMotion: "reduce" });
      await page.evaluate(() => __motion("ring ok", "dot rec"));
      await page.clock.runFor(3000);
      assert.equal(await page.evaluate(() => window.__timers), 0, "timers under reduced motion");
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll("[data-frame]")].length), 0);
      assert.deepEqual(await page.evaluate(() => [getComputedStyle(document.querySelector("#t-ring .ring-halo")).opacity,
        getComputedStyle(document.getElementById("t-dot")).opacity]), ["0", "1"]);
    } finally {
      await p.close();
    }
  });

  test("a recording dot that is not drawn takes no frame and no timer; the page change that shows it sets it " +
    "blinking", LIMIT, async () => {
    const p = await motionPage();
    const { page } = p;
    try {
      // The dot on the Settings page, while the Engineer page is shown.
      await page.evaluate(() => {
        const dot = document.getElementById("t-dot");
        document.getElementById("page-settings").append(dot);
        __motion("ring", "dot rec");
        window.__timers = 0;
        const set = window.setTimeout;
        window.setTimeout = (fn, ms, ...rest) => {
          if (String(fn).includes("motionCheck")) window.__timers++;
          return set(fn, ms, ...rest);
        };
      });
      await page.clock.runFor(3000);
      assert.equal(await page.evaluate(() => window.__timers), 0, "timers for a dot not drawn");
      assert.equal(await page.evaluate(() => document.getElementById("t-dot").dataset.frame ?? null), null);

      await page.evaluate(() => showPage("settings"));
      const { frames } = await motionFrames(page, "#t-dot", 1600, 25);
      assert.equal(frames.length, 3, frames.map((f) => f.t + " " + f.frame).join(" | "));
      assert.ok(await page.evaluate(() => window.__timers) >= 2, "timers once it is drawn");
    } finally {
      await p.close();
    }
  });
});

describe("the radio poll at rest", () => {
  test("no game: none while shown, once a second hidden; a press, a line the status shows, a game seen or Test " +
    "radio bring back 100 ms",
    LIMIT, async () => {
      let live = { games: [], radio: [] };
      const p = await playerPage(suite.chrome.browser, suite.bridge.origin, {
        status: () => statusReply({ in_session: false, lmu: live }),
      }, { init: hiddenSwitch + ";\n" + pttHook });
      const { page, native, feed } = p;
      const polls = async (ms) => {
        const before = native.count("radio_since");
        await runSteps(page, ms, 100);
        return native.count("radio_since") - before;
      };
      try {
        await runSteps(page, 1500, 100);
        assert.equal(await polls(4000), 0, "polls in 4 s at rest");
        await page.evaluate(() => __setHidden(true));
        await runSteps(page, 2500, 100);
        const hidden = await polls(4000);
        assert.ok(hidden >= 3 && hidden <= 5, "polls in 4 s at rest, hidden: " + hidden);
        await page.evaluate(() => __setHidden(false));
        await runSteps(page, 1500, 100);
        assert.equal(await polls(4000), 0, "polls in 4 s at rest, shown again");

        // A press without the hold comes through the poll: the event hurries it.
        await until(page, () => typeof window.__ptt === "function");
        await page.evaluate(() => __ptt({ payload: { listening: true, taps: 1, last: null, changes: 1 } }));
        const pressed = await polls(1000);
        assert.ok(pressed >= 8, "polls in 1 s after a press: " + pressed);
        await runSteps(page, 5000, 100);
        assert.equal(await polls(4000), 0, "polls in 4 s at rest again");

        // A line the status's feed has and the poll has not brought yet.
        const seq = feed.push({ say: "Radio check.", priority: "urgent", clip: "green_flag", source: "spotter" });
        live = { games: [], radio: [{ seq, say: "Radio check." }] };
        await runSteps(page, 700, 100);
        assert.equal(await page.evaluate(() => spokenSeq), seq, "the line brought within a status round");
        await runSteps(page, 8000, 100);
        assert.equal(await polls(4000), 0, "polls in 4 s once the line is gone");

        live = { games: [], radio: [{ seq, say: "Radio check." }], f1: { connected: true, in_session: false } };
        await runSteps(page, 600, 100);
        const linked = await polls(2000);
        assert.ok(linked >= 17, "polls in 2 s with a game's data coming: " + linked);

        live = { games: [], radio: [{ seq, say: "Radio check." }] };
        await runSteps(page, 6000, 100);
        assert.equal(await polls(4000), 0, "at rest once the game is gone");
        await page.click("#radio-test");
        const tested = await polls(1000);
        assert.ok(tested >= 8, "polls in 1 s after Test radio: " + tested);
      } finally {
        await p.close();
      }
    });
});

describe("the radio poll told of the feed's changes", () => {
  test("in a session: 100 ms until the first event, then once a second between lines, shown and hidden; an event " +
    "brings the poll at once, its line is heard, and a line in hand or waiting keeps the full pace",
    LIMIT, async () => {
      const p = await playerPage(suite.chrome.browser, suite.bridge.origin, {}, { init: hiddenSwitch });
      const { page, native, feed } = p;
      const polls = async (ms) => {
        const before = native.count("radio_since");
        await runSteps(page, ms, 100);
        return native.count("radio_since") - before;
      };
      // The event as the native side sends it: the poll must be out before
      // the page's clock moves on.
      const told = async () => {
        const before = native.count("radio_since");
        await page.evaluate(() => __fakeEmit("radio"));
        await page.clock.runFor(1);
        await realDelay(30);
        return native.count("radio_since") - before;
      };
      // Runs the clock until `n` lines have been reported played.
      const heard = async (n) => {
        for (let i = 0; i < 100 && p.played().length < n; i++) await runSteps(page, 100, 100);
        assert.equal(p.played().length, n, "lines reported played");
        await until(page, () => playing === null && loading === null && voiceQueue.length === 0);
      };
      try {
        await runSteps(page, 1500, 100);
        const before = await polls(2000);
        assert.ok(before >= 17, "polls in 2 s before any event: " + before);

        const first = feed.push({ say: "Green, green, green!", priority: "urgent", clip: "green_flag", source: "spotter" });
        assert.equal(await told(), 1, "a poll at once for the event");
        assert.equal(await page.evaluate(() => spokenSeq), first, "the event's line brought");
        await heard(1);
        assert.deepEqual(p.played().map((r) => [r.text, r.lost]), [["Green, green, green!", undefined]]);

        await runSteps(page, 1000, 100);
        const between = await polls(4000);
        assert.ok(between >= 3 && between <= 5, "polls in 4 s between lines: " + between);
        await page.evaluate(() => __setHidden(true));
        await runSteps(page, 1000, 100);
        const hidden = await polls(4000);
        assert.ok(hidden >= 3 && hidden <= 5, "polls in 4 s between lines, hidden: " + hidden);

        // Hidden, the next line is brought by its event and said whole.
        const next = feed.push({ say: "Green, green, green!", priority: "urgent", clip: "green_flag", source: "spotter" });
        assert.equal(await told(), 1, "a poll at once for the event, hidden");
        assert.equal(await page.evaluate(() => spokenSeq), next);
        assert.equal(await page.evaluate(() => playing !== null || loading !== null || voiceQueue.length > 0), true);
        const inHand = await polls(400);
        assert.ok(inHand >= 1, "polls in 400 ms hidden with a line in hand: " + inHand);
        await heard(2);
        await page.evaluate(() => __setHidden(false));

        // A line waiting on the native side keeps the full pace until it is gone.
        feed.state.upcoming = [["Box this lap.", "engineer"]];
        assert.equal(await told(), 1);
        const waiting = await polls(1000);
        assert.ok(waiting >= 8, "polls in 1 s with a line waiting: " + waiting);
        feed.state.upcoming = [];
        assert.equal(await told(), 1);
        await runSteps(page, 1000, 100);
        const waited = await polls(2000);
        assert.ok(waited >= 1 && waited <= 3, "polls in 2 s once it is gone: " + waited);
        // Without the server's voice nothing is fetched ahead: the poll rests.
        p.setStatus({ signed_in: false });
        await p.settle();
        feed.state.upcoming = [["Box this lap.", "engineer"]];
        assert.equal(await told(), 1);
        await runSteps(page, 1000, 100);
        const unvoiced = await polls(2000);
        assert.ok(unvoiced >= 1 && unvoiced <= 3, "polls in 2 s with a line waiting, no server voice: " + unvoiced);
        feed.state.upcoming = [];
        p.setStatus({});
        await p.settle();

        // Shown, a line in hand keeps 100 ms; an event while a poll is out
        // asks again as soon as it is back.
        let answer;
        feed.next = () => new Promise((resolve) => { answer = resolve; });
        await runSteps(page, 1100, 100);
        await until(page, () => radioBusy);
        const third = feed.push({ say: "Green, green, green!", priority: "urgent", clip: "green_flag", source: "spotter" });
        const out = native.count("radio_since");
        await page.evaluate(() => __fakeEmit("radio"));
        answer({ lines: [], ...feed.state });
        await until(page, () => !radioBusy);
        await page.clock.runFor(1);
        await realDelay(30);
        assert.equal(native.count("radio_since"), out + 1, "asked again once the poll was back");
        await until(page, (seq) => spokenSeq === seq, third);
        const shownInHand = await polls(300);
        assert.ok(shownInHand >= 2, "polls in 300 ms shown with a line in hand: " + shownInHand);
        await heard(3);
      } finally {
        await p.close();
      }
    });
});

describe("the box's page", () => {
  test("an unchanged poll touches nothing; hidden it polls every 2 s, shown again at once", LIMIT, async () => {
    const native = fakeNative({
      overlay_poll: { show: true, place: "right", engineer_on: true, listening: false, ui_language: "en", lines: [] },
    });
    const context = await fakeContext(suite.chrome.browser, native.answer, { viewport: { width: 440, height: 84 } });
    await context.addInitScript(hiddenSwitch);
    const page = await context.newPage();
    try {
      await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
      await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
      await page.goto(suite.bridge.origin + "/overlay.html");
      await runSteps(page, 1000, 200);
      assert.equal(await page.textContent("#label"), "On air");
      await page.evaluate(() => {
        window.__changes = 0;
        new MutationObserver((list) => { window.__changes += list.length; })
          .observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      });
      let polls = native.count("overlay_poll");
      await runSteps(page, 2000, 200);
      assert.ok(native.count("overlay_poll") - polls >= 8, "polls shown");
      assert.equal(await page.evaluate(() => window.__changes), 0, "the page was written to");

      await page.evaluate(() => __setHidden(true));
      await runSteps(page, 400, 200);
      polls = native.count("overlay_poll");
      await runSteps(page, 4000, 200);
      const hidden = native.count("overlay_poll") - polls;
      assert.ok(hidden >= 1 && hidden <= 3, "polls in 4 s hidden: " + hidden);
      polls = native.count("overlay_poll");
      await page.evaluate(() => __setHidden(false));
      await realDelay(200);
      assert.equal(native.count("overlay_poll"), polls + 1, "a poll at once when shown");
    } finally {
      await context.close();
    }
  });
});
