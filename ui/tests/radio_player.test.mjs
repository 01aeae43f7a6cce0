// The radio line player in Chromium: a fake native side carries the radio
// feed (for what the real one cannot make on demand), Playwright's clock
// moves the page's timers and the real audio context plays the lines.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { LIMIT } from "./limits.mjs";
import { playerPage, statusReply, wavTone } from "./radio_player_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { deferred, realDelay, until, waitFor } from "./page_support.mjs";

const suite = pageSuite();

const tone = (seconds) => Array.from(wavTone(seconds));
const GAP_LINE = "Gap steady, close the door into turn one.";

async function idle(page) {
  await until(page, () => playing === null && !preparing);
}

describe("radio poll", () => {
  test("every 100 ms, one at a time, none before the first status; a failed poll asks the same again", LIMIT, async () => {
    const first = deferred();
    let rounds = 0;
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin, {
      status: () => (rounds++ === 0 ? first.promise : statusReply()),
      engineer_voice: () => tone(0.3),
    }, { started: false });
    const { page, feed, native } = p;
    await page.clock.runFor(1000);
    await realDelay(50);
    assert.equal(native.count("radio_since"), 0, "no poll before the first status reply");
    first.resolve(statusReply());
    await until(page, () => app !== null);
    feed.push({ say: "Before the page." });
    feed.push({ say: "Also before." });
    await p.poll();
    assert.deepEqual(native.args("radio_since"), [{ after: 0 }]);
    assert.equal(await page.evaluate(() => spokenSeq), 2);

    const slow = deferred();
    feed.next = () => slow.promise;
    await page.clock.runFor(100);
    await waitFor(() => native.count("radio_since") === 2, "the second poll");
    await page.clock.runFor(300);
    await realDelay(50);
    assert.equal(native.count("radio_since"), 2, "no tick while a poll waits");
    feed.push({ say: "Box this lap." });
    slow.reject(new Error("engine busy"));
    await until(page, () => !radioBusy);
    assert.equal(await page.evaluate(() => voiceQueue.length + (loading ? 1 : 0)), 0, "a failed poll queues nothing");
    await p.poll();
    assert.deepEqual(native.args("radio_since").slice(1), [{ after: 2 }, { after: 2 }]);
    await waitFor(() => p.played().length === 3, "the new line on air");
    assert.deepEqual(p.played().map((a) => [a.text, a.lost]),
      [["Before the page.", "stale"], ["Also before.", "stale"], ["Box this lap.", undefined]],
      "the lines from before the page never play: they are lost");
    await p.close();
  });

  test("the lines no page saw are reported lost at the first poll, the engine's own taken back", LIMIT, async () => {
    const kept = (seq, say, tS = null) => JSON.stringify({ seq, t_s: tS, say });
    const rows = [
      { name: "no page before", seen: null, lost: ["Lap 3.", "Car left.", "Fuel is fine."] },
      { name: "a page saw the first", seen: "1", lost: ["Car left.", "Fuel is fine."] },
      { name: "a page saw them all", seen: "3", lost: [] },
      { name: "the feed began anew since", seen: "40", lost: ["Lap 3.", "Car left.", "Fuel is fine."] },
      { name: "a page saw the second, by its words", seen: kept(2, "Car left."), lost: ["Fuel is fine."] },
      // The program started again mid-race and said two lines before its page ran.
      { name: "the feed began anew with more lines than were seen", seen: kept(2, "Box this lap.", 80),
        lost: ["Lap 3.", "Car left.", "Fuel is fine."] },
    ];
    for (const row of rows) {
      const init = row.seen === null ? null : `localStorage.setItem("radio.seen", ${JSON.stringify(row.seen)})`;
      const p = await playerPage(suite.chrome.browser, suite.bridge.origin, {}, { init });
      const { page, feed, native } = p;
      feed.push({ say: "Lap 3.", t_s: 30.5 });
      feed.push({ say: "Car left.", priority: "urgent", clip: "car_left", source: "spotter" });
      feed.push({ say: "Fuel is fine.", source: "answer", t_s: 31 });
      await p.poll();
      await realDelay(50);
      assert.deepEqual(p.played().map((a) => [a.text, a.lost]), row.lost.map((text) => [text, "stale"]), row.name);
      const dropped = native.args("radio_dropped").map((a) => a.lines);
      assert.deepEqual(dropped, row.lost.includes("Lap 3.") ? [[[1, 30.5]]] : [], row.name);
      assert.equal(await page.evaluate(() => localStorage.getItem("radio.seen")), kept(3, "Fuel is fine.", 31), row.name);
      await p.close();
    }
  });

  test("a line while the engineer is off never plays later; a muted one still moves spokenSeq", LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin, {
      engineer_voice: () => tone(0.2),
      flags: { smart_engineer: false, push_to_talk: true, spotter: true, game_lmu: true },
    });
    const { page, feed } = p;
    await p.poll();
    p.setStatus({ engineer_on: false });
    await p.settle();
    feed.push({ say: "While off." });
    await p.poll();
    p.setStatus({ engineer_on: true });
    await p.settle();
    await p.run(1500);
    await until(page, () => siteFlags !== null);
    const muted = feed.push({ say: "Brain line.", source: "brain" });
    const spotter = feed.push({ say: "Car left.", priority: "urgent", clip: "car_left", source: "spotter" });
    await p.poll();
    assert.equal(await page.evaluate(() => spokenSeq), spotter);
    assert.ok(spotter > muted);
    await idle(page);
    await p.poll();
    await realDelay(100);
    assert.deepEqual(p.played().map((a) => a.text), ["Car left."], "only the spotter's call, never the others");
    await p.close();
  });

  test("the engine's first lines after the switch is turned on are said, though the status still said off", LIMIT, async () => {
    let held = null;
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin, {
      engineer_voice: () => tone(0.2), set_engineer: null,
      status: () => held ? held.promise : statusReply({ engineer_on: false }),
    });
    const { page, feed } = p;
    await p.poll();
    await page.evaluate(() => {
      window.queued = [];
      const real = speak;
      speak = (...args) => { window.queued.push(args[0]); return real(...args); };
    });
    // The status after the switch waits: until it comes, the old one says off.
    held = deferred();
    await page.click("#engineer-btn");
    await waitFor(() => p.native.count("set_engineer") === 1, "set_engineer");
    const first = feed.push({ say: "Radio check from the engine." });
    await p.poll();
    held.resolve(statusReply({ engineer_on: true }));
    held = null;
    await until(page, () => app.engineer_on === true && !engSwitching);
    await p.poll();
    assert.equal(await page.evaluate(() => spokenSeq), first);
    assert.ok((await page.evaluate(() => window.queued)).includes("Radio check from the engine."));
    await p.close();
  });

  test("a start never takes the player back: lines of the engineer off that the status had not shown stay unsaid",
    LIMIT, async () => {
      let on = false;
      const p = await playerPage(suite.chrome.browser, suite.bridge.origin, {
        engineer_voice: () => tone(0.2), set_engineer: (args) => { on = args.on; return null; },
        // The status lags the feed: it shows none of its lines.
        status: () => statusReply({ engineer_on: on }),
      });
      const { page, feed } = p;
      await p.poll();
      await p.settle();
      const off = feed.push({ say: "While off." });
      await p.poll();
      assert.equal(await page.evaluate(() => spokenSeq), off);
      await page.evaluate(() => {
        window.queued = [];
        const real = speak;
        speak = (...args) => { window.queued.push(args[0]); return real(...args); };
      });
      await page.click("#engineer-btn");
      await until(page, () => app.engineer_on === true && !engSwitching);
      await p.poll();
      await p.poll();
      assert.equal(await page.evaluate(() => spokenSeq), off);
      assert.ok(!(await page.evaluate(() => window.queued)).includes("While off."), "never said after the start");
      await p.close();
    });
});

describe("queue and cuts", () => {
  test("a gap line the page refills, cuts or drops is reported in the engine's words with what was said and why",
    LIMIT, async () => {
      const life = { bare: "Hold it.", claims: ["gap"], gaps: [{ car: "MORAES", figure: "0.9", side: "behind" }] };
      const rows = [
        { name: "refilled", live: { car_behind: "MORAES", gap_behind: "0.5", hold_behind: false },
          said: "0.5 behind, hold it.", report: "rewritten: the gap as it is now, said as: 0.5 behind, hold it." },
        { name: "cut", live: { car_behind: "MORAES", gap_behind: "0.5", hold_behind: true },
          said: "Hold it.", report: "cut: its gap no longer holds, said as: Hold it." },
        { name: "dropped", live: { car_behind: "DUVAL", gap_behind: "0.5", hold_behind: false }, bare: "",
          said: null, report: "dropped: its gap no longer holds" },
      ];
      for (const row of rows) {
        // The line before it loads 4 s: the gap line waits past its 3 s.
        const first = deferred();
        let asked = 0;
        const p = await playerPage(suite.chrome.browser, suite.bridge.origin,
          { engineer_voice: () => (asked++ === 0 ? first.promise : tone(0.2)) });
        const { page, feed } = p;
        await p.poll();
        await page.evaluate(() => Object.assign(features.flags, { "pe.claim_validity": true }));
        feed.state.live = row.live;
        feed.push({ say: "Box this lap." });
        feed.push({ say: "0.9 behind, hold it.", source: "fallback", t_s: 12,
          life: { ...life, bare: row.bare ?? life.bare } });
        await p.poll();
        await p.run(4000);
        first.resolve(tone(0.2));
        await waitFor(() => p.played().length === (row.said ? 3 : 2), row.name + ": its reports");
        await idle(page);
        const want = [["Box this lap.", undefined], ["0.9 behind, hold it.", row.report]];
        if (row.said) want.push([row.said, undefined]);
        assert.deepEqual(p.played().map((a) => [a.text, a.lost]), want, row.name);
        await p.close();
      }
    });

  test("urgent calls: a side call replaces the side calls waiting, others wait in arrival order", LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin);
    const rows = [
      { name: "car_left while clear_right waits",
        calls: [["E1", "engineer", null], ["Clear right.", "urgent", "clear_right"],
          ["Car left.", "urgent", "car_left"]],
        queue: ["car_left", "E1"] },
      { name: "a puncture while car_left waits", calls: [["Car left.", "urgent", "car_left"],
        ["Left front flat!", "urgent", "puncture_fl"]], queue: ["puncture_fl"] },
      { name: "two non-side calls", calls: [["E1", "engineer", null], ["E2", "info", null], ["FCY.", "urgent", "fcy"],
        ["Safety car.", "urgent", "safety_car"], ["Car right.", "urgent", "car_right"]],
      queue: ["car_right", "fcy", "safety_car", "E1", "E2"] },
    ];
    for (const row of rows) {
      const queue = await p.page.evaluate((calls) => {
        preparing = true;
        for (const [text, priority, clip] of calls) speak(text, priority, clip);
        const out = voiceQueue.map((i) => i.clip || i.text);
        voiceQueue.length = 0;
        preparing = false;
        return out;
      }, row.calls);
      assert.deepEqual(queue, row.queue, row.name);
    }
    await p.close();
  });

  test("a call that cuts stops an engineer line with more than 1.2 s left; the rest is said again at index 1",
    LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin, { engineer_voice: () => tone(4) });
    const { page } = p;
    const rows = [
      { name: "1 s in, whole line again", after: 1000, call: ["Contact!", "contact_damage"], flags: {},
        cut: true, again: GAP_LINE },
      { name: "1 s in, the rest only", after: 1000, call: ["Contact!", "contact_damage"],
        flags: { "s2.cut_rest_only": true }, cut: true, again: "Close the door into turn one." },
      { name: "1.1 s left", after: 3100, call: ["Contact!", "contact_damage"], flags: {}, cut: false },
      { name: "clear_left never cuts", after: 1000, call: ["Clear left.", "clear_left"], flags: {}, cut: false },
      { name: "faster_class_behind never cuts", after: 1000, call: ["Faster class behind.", "faster_class_behind"],
        flags: {}, cut: false },
      { name: "queued 8 s before", after: 1000, older: 8000, call: ["Contact!", "contact_damage"], flags: {},
        cut: true, again: null },
    ];
    for (const row of rows) {
      p.setStatus({}, row.flags);
      await p.settle();
      await page.evaluate((text) => speak(text, "engineer", null, true), GAP_LINE);
      await until(page, () => playing !== null);
      await page.clock.runFor(row.after);
      const seen = await page.evaluate(([call, older]) => {
        const on = playing;
        let stopped = false;
        const stop = on.stop;
        on.stop = () => {
          stopped = true;
          stop();
        };
        on.item.at -= older;
        speak(call[0], "urgent", call[1]);
        const out = { stopped, left: on.endsAt - Date.now(), queue: voiceQueue.map((i) => i.text) };
        stopAllVoices();
        return out;
      }, [row.call, row.older || 0]);
      assert.equal(seen.stopped, row.cut, row.name);
      if (row.cut) assert.deepEqual(seen.queue, row.again ? [row.call[0], row.again] : [row.call[0]], row.name);
      else assert.deepEqual(seen.queue, [row.call[0]], row.name + ": the call waits");
      await idle(page);
    }
    await p.close();
  });
  test("a cut line is said again alone, with the place of the moment; the newer line after it, on its own",
    LIMIT, async () => {
    // Long enough to be cut at first, short once said again.
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin,
      { engineer_voice: () => tone(p.played().length ? 0.3 : 4) });
    const { page, feed } = p;
    p.setStatus({}, { "nr.place_live": true });
    await p.settle();
    await page.evaluate(() => speak("Passed MORAES. Nice move, P3.", "engineer", null, true, null, false, 7, 3));
    await until(page, () => playing !== null);
    await page.clock.runFor(1000);
    feed.state.road = { busy: false, hard: false, side: false, brake_in_s: null, place: 4 };
    await p.poll();
    await page.evaluate(() => {
      speak("P4 now.", "engineer", null, true, null, false, 8, 4);
      speak("Contact!", "urgent", "contact_damage");
    });
    // The audio plays on the real clock.
    for (let i = 0; i < 100 && p.played().length < 4; i++) {
      await p.run(100);
      await realDelay(50);
    }
    assert.deepEqual(p.played().map((a) => a.text),
      ["Passed MORAES. Nice move, P3.", "Contact!", "Passed MORAES. Nice move, P4.", "P4 now."]);
    await p.close();
  });
});

describe("push-to-talk", () => {
  test("a press stops an engineer line and lets a call finish; beeps follow the states in `changes` order",
    LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin, { engineer_voice: () => tone(3) });
    const { page, feed } = p;
    await page.evaluate(() => {
      window.beeps = [];
      const real = beep;
      beep = (hz) => {
        window.beeps.push(hz);
        real(hz);
      };
    });
    await p.poll();
    await page.evaluate((text) => speak(text, "engineer", null, true), GAP_LINE);
    await until(page, () => playing !== null);
    feed.state.ptt = { taps: 1, listening: true, last: null, changes: 1 };
    await p.poll();
    assert.equal(await page.evaluate(() => voiceQueue.length), 0, "the stopped line is not said again");
    await idle(page);
    feed.state.ptt = { taps: 1, listening: false, last: { speech: true }, changes: 2 };
    await p.poll();
    await page.evaluate(() => speak("Slow car ahead!", "urgent", null, true));
    await until(page, () => playing !== null);
    feed.state.ptt = { taps: 2, listening: true, last: { speech: true }, changes: 4 };
    await p.poll();
    assert.equal(await page.evaluate(() => playing && playing.item.text), "Slow car ahead!", "the call finishes");
    feed.state.ptt = { taps: 1, listening: false, last: { speech: true }, changes: 3 };
    await p.poll();
    feed.state.ptt = { taps: 2, listening: false, last: { speech: false }, changes: 5 };
    await p.poll();
    assert.deepEqual(await page.evaluate(() => window.beeps), [880, 660, 880, 330]);
    await idle(page);
    assert.deepEqual(p.played().map((a) => a.text), [GAP_LINE, "Slow car ahead!"]);
    await p.close();
  });
});

describe("reports", () => {
  test("audio ready 17 s after queuing plays; at 18.001 s the line is reported lost stale", LIMIT, async () => {
    let pending = deferred();
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin, { engineer_voice: () => pending.promise });
    const { page } = p;
    for (const [wait, lost] of [[17000, undefined], [18001, "stale"]]) {
      const text = "Late voice " + wait + ".";
      await page.evaluate((t) => speak(t, "engineer", null, true), text);
      await until(page, () => preparing);
      await p.run(wait);
      pending.resolve(tone(0.2));
      await waitFor(() => p.played().some((a) => a.text === text), text);
      const report = p.played().find((a) => a.text === text);
      assert.equal(report.lost, lost, text);
      if (lost) assert.equal(report.waitedMs, wait);
      await idle(page);
      pending = deferred();
    }
    await p.close();
  });

  test("a voice that never comes is reported stale once its line is and the next line plays", LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin, {
      engineer_voice: (args) => (args.text === "Never voiced." ? new Promise(() => {}) : tone(0.2)),
    });
    const { page } = p;
    await page.evaluate(() => speak("Never voiced.", "engineer", null, true));
    await until(page, () => preparing);
    await p.run(17000);
    await page.evaluate(() => speak("Voiced.", "engineer", null, true));
    await p.run(1000);
    assert.deepEqual(p.played(), [], "nothing before the line is past its life");
    await p.run(1);
    await waitFor(() => p.played().length === 2, "the next line on air");
    assert.deepEqual(p.played().map((a) => [a.text, a.lost]), [["Never voiced.", "stale"], ["Voiced.", undefined]]);
    await p.close();
  });

  test("a radio poll unanswered for 5 s is given up and asked again from the same line", LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin);
    const { page, feed, native } = p;
    await p.poll();
    feed.next = () => new Promise(() => {});
    await page.clock.runFor(100);
    await waitFor(() => native.count("radio_since") === 2, "the unanswered poll");
    await page.clock.runFor(5000);
    await until(page, () => !radioBusy);
    feed.push({ say: "After the lost reply." });
    await p.poll();
    await waitFor(() => p.played().length === 1, "the line on air");
    assert.equal(p.played()[0].text, "After the lost reply.");
    const after = native.args("radio_since").map((a) => a.after);
    assert.deepEqual(after.slice(1, 3), [after[0], after[0]], "the same line asked again");
    await p.close();
  });

  test("withdrawn lines are reported lost; radio_dropped carries only the engineer's own lines", LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin);
    const { page, feed, native } = p;
    await p.poll();
    const batches = [
      { lines: [["Own line.", "engineer", false, 11, 101.5], ["Spotter.", "urgent", false, 12, 102],
        ["Answer.", "engineer", true, 13, 103], ["No time.", "engineer", false, 14, null],
        ["Page line.", "info", false, null, null]],
      dropped: [[11, 101.5]] },
      { lines: [["Spotter again.", "urgent", false, 21, 201], ["Answer again.", "info", true, 22, 202]],
        dropped: null },
    ];
    for (const batch of batches) {
      const droppedBefore = native.count("radio_dropped");
      const playedBefore = p.played().length;
      await page.evaluate((lines) => {
        preparing = true;
        for (const [text, priority, answer, seq, tS] of lines) {
          speak(text, priority, null, false, null, answer, seq, null, null, tS);
        }
        preparing = false;
      }, batch.lines);
      feed.state.withdrawn = batch.lines.map((l) => l[3]).filter((s) => s !== null);
      await p.poll();
      feed.state.withdrawn = [];
      const played = p.played().slice(playedBefore);
      const withdrawn = batch.lines.filter((l) => l[3] !== null).map((l) => l[0]);
      assert.deepEqual(played.map((a) => a.text).sort(), withdrawn.sort());
      assert.ok(played.every((a) => a.lost === "stale" && a.voiceMs === 0 && a.seconds === 0));
      const dropped = native.args("radio_dropped").slice(droppedBefore);
      assert.deepEqual(dropped, batch.dropped ? [{ lines: batch.dropped }] : []);
      await page.evaluate(() => stopAllVoices());
      await idle(page);
    }
    await p.close();
  });

  test("a line his answer drops while its audio loads is neither played nor reported", LIMIT, async () => {
    const pending = deferred();
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin, { engineer_voice: () => pending.promise });
    const { page, feed } = p;
    await p.poll();
    const seq = feed.push({ say: "Dropped while loading." });
    await p.poll();
    await until(page, () => preparing);
    feed.state.ptt = { ...feed.state.ptt, dropped: [seq] };
    await p.poll();
    pending.resolve(tone(0.2));
    await idle(page);
    await realDelay(100);
    assert.deepEqual(p.played(), []);
    await p.close();
  });
});

describe("radio test", () => {
  test("the button plays its four clips in order, each reported with its id and no wait", LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin);
    const { page } = p;
    await until(page, () => Object.keys(clipManifest).length > 0);
    await page.click("#radio-test");
    await waitFor(() => p.played().length === 4, "four clips", 20000);
    assert.deepEqual(p.played().map((a) => [a.text, a.waitedMs, a.lost]), [["green_flag", 0, undefined],
      ["contact_damage", 0, undefined], ["slow_car_ahead", 0, undefined], ["pit_limiter", 0, undefined]]);
    assert.ok(p.played().every((a) => a.seconds > 0.5 && a.seconds < 6));
    await idle(page);
    await p.close();
  });
});

describe("sound", () => {
  test("a beep at radio volume 0 peaks at 0.0002", LIMIT, async () => {
    const p = await playerPage(suite.chrome.browser, suite.bridge.origin);
    const peak = await p.page.evaluate(async () => {
      const live = audio;
      audio = new OfflineAudioContext(1, 44100 * 0.2, 44100);
      radioVolume = 0;
      beep(880);
      const rendered = await audio.startRendering();
      audio = live;
      radioVolume = 100;
      return rendered.getChannelData(0).reduce((m, x) => Math.max(m, Math.abs(x)), 0);
    });
    assert.ok(Math.abs(peak - 0.0002) < 0.00002, "peak " + peak);
    await p.close();
  });
});
