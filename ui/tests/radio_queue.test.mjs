// The radio queue's rules and the voice and watchdog arithmetic, loaded from
// the page's own radio/queue.js into node: tables of the cases that decide
// who speaks next and in which words, and a property test over seeded random
// queues, hints and clocks.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { LIMIT } from "./limits.mjs";
import { loadScripts } from "./vm_loader.mjs";

const rq = loadScripts(["radio/queue.js"]).context;

// Values made inside the script's own realm compare by their JSON form.
const plain = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));
const near = (actual, expected, what) =>
  assert.ok(Math.abs(actual - expected) < 1e-9, `${what}: ${actual} is not ${expected}`);

const line = (fields) => ({ priority: "engineer", clip: null, aiVoice: true, seq: null, at: 0, ...fields });
const lifeOf = (ms) => () => ms;
const texts = (items) => items.map((item) => item.text);

describe("the driver's turn", () => {
  const free = { listening: false, asked: null, answered: null, held: false };
  test("heldBack holds what he didn't ask for while he listens, waits for the answer and for the beat", LIMIT, () => {
    const kinds = {
      urgent: line({ priority: "urgent", clip: "car_left", aiVoice: false }),
      answer: line({ answer: true }),
      holding: line({ holding: true, clip: "holding", aiVoice: false }),
      engineer: line({}),
      info: line({ priority: "info", clip: "lap_invalid" }),
    };
    const rows = [
      // talk, now, the kinds held back
      [{ ...free, listening: true }, 0, ["answer", "holding", "engineer", "info"]],
      [{ ...free, asked: 1000 }, 5999, ["engineer", "info"]],
      [{ ...free, asked: 1000 }, 6000, []],
      [{ ...free, answered: 1000 }, 2999, ["engineer", "info"]],
      [{ ...free, answered: 1000 }, 3000, []],
      [free, 0, []],
    ];
    for (const [talk, now, held] of rows) {
      const got = Object.keys(kinds).filter((kind) => rq.heldBack(kinds[kind], talk, now));
      assert.deepEqual(got, held, JSON.stringify({ talk, now }));
    }
  });

  test("holdingDue from 2,500 to 8,000 ms after his question, once, never over an answer or an urgent call", LIMIT, () => {
    const asked = { listening: false, asked: 10000, answered: null, held: false };
    const none = { answer: false, urgent: false };
    const rows = [
      [asked, 12499, none, false],
      [asked, 12500, none, true],
      [asked, 18000, none, true],
      [asked, 18001, none, false],
      [{ ...asked, held: true }, 13000, none, false],
      [{ ...asked, listening: true }, 13000, none, false],
      [asked, 13000, { answer: true, urgent: false }, false],
      [asked, 13000, { answer: false, urgent: true }, false],
      [{ ...asked, asked: null }, 13000, none, false],
      [null, 13000, none, false],
    ];
    for (const [talk, now, st, due] of rows) {
      assert.equal(rq.holdingDue(talk, now, st), due, JSON.stringify({ talk, now, st }));
    }
  });

  test("an urgent call goes while he listens; the answer and the holding line go first once he lets go", LIMIT, () => {
    const queue = [
      line({ text: "Fuel is fine.", seq: 1 }),
      line({ text: "Two laps left on these tyres.", answer: true, seq: 2 }),
      line({ text: "Copy, checking.", holding: true, clip: "holding", aiVoice: false }),
      line({ text: "Car left.", priority: "urgent", clip: "car_left", aiVoice: false, seq: 3 }),
    ];
    const drops = [];
    const pressed = { listening: true, asked: null, answered: null, held: false };
    assert.equal(rq.takeLine(queue, 100, lifeOf(10000), pressed, null, null, drops).text, "Car left.");
    assert.equal(rq.takeLine(queue, 200, lifeOf(10000), pressed, null, null, drops), null);
    const after = { listening: false, asked: 150, answered: null, held: true };
    const order = [];
    for (let now = 300; queue.length; now += 100) {
      const next = rq.takeLine(queue, now, lifeOf(10000), after, null, null, drops);
      if (next) order.push([next.text, now]);
    }
    // The engineer line waits out the 5 s for his answer.
    assert.deepEqual(order, [
      ["Two laps left on these tyres.", 300],
      ["Copy, checking.", 400],
      ["Fuel is fine.", 5200],
    ]);
    assert.equal(drops.length, 0);
  });
});

describe("cuts and detail calls", () => {
  test("cutsLine and yieldsToCut: quiet spotter calls wait for the line on air and yield to a call that cuts", LIMIT, () => {
    const rows = [
      // clip, priority, cuts, yields
      ["clear_left", "urgent", false, true],
      ["local_yellow_clear", "info", false, true],
      ["local_yellow_clear_x", "urgent", true, false],
      ["faster_class_behind", "engineer", false, true],
      ["car_left", "urgent", true, false],
      [null, "urgent", true, false],
      [null, "engineer", true, true],
      ["pit_entry", "engineer", true, true],
    ];
    for (const [clip, priority, cuts, yields] of rows) {
      const item = line({ clip, priority, text: "x" });
      assert.equal(rq.cutsLine(item), cuts, `cutsLine ${clip}`);
      assert.equal(rq.yieldsToCut(item), yields, `yieldsToCut ${clip} ${priority}`);
    }
  });

  test("speaksDetail: the AI voice for a far hazard, the clip for a near one or for the clip's own words", LIMIT, () => {
    const clipText = "Yellow flag here. Careful.";
    const rows = [
      ["local_yellow", true, "Yellow flag in 200 meters, left side.", true],
      ["local_yellow", true, "Yellow flag in 120 meters, left side.", false],
      ["local_yellow", true, "Amarela a 1.200 metros, lado esquerdo.", true],
      ["local_yellow", true, "Yellow flag in 1,200 meters.", true],
      ["local_yellow", true, clipText, false],
      ["local_yellow", false, "Yellow flag in 200 meters, left side.", false],
      ["local_yellow", true, "Yellow flag in 200 Meters, left side.", false],
      ["local_yellow", true, "Yellow flag on the left.", false],
      ["local_yellow_ahead", true, "Yellow flag 150 meters ahead.", true],
      ["local_yellow_ahead", true, "Yellow flag 149 meters ahead.", false],
      ["slow_car_ahead", true, "Carro lento a 250 metros.", false],
      ["slow_car_ahead", true, "Carro lento a 300 metros.", true],
      ["slow_car_ahead", true, "Turn 3, slow car in 300meters.", true],
      ["car_left", true, "Car left, 500 meters.", false],
      [null, true, "Yellow 500 meters.", false],
    ];
    for (const [clip, aiVoice, text, said] of rows) {
      const item = line({ clip, aiVoice, priority: "urgent", text });
      assert.equal(rq.speaksDetail(item, clipText), said, `${clip}: ${text}`);
    }
  });
});

describe("the road wait", () => {
  test("lineSeconds counts UTF-16 code units, with the English rates for an unknown language", LIMIT, () => {
    near(rq.lineSeconds("Box this lap.", "en"), 0.9125, "en");
    near(rq.lineSeconds("Box this lap.", "pt-BR"), 1.06, "pt-BR");
    near(rq.lineSeconds("Box this lap.", "de"), 0.9125, "de");
    near(rq.lineSeconds("Bandeira 🏁", "pt-BR"), 0.41 + 11 * 0.05, "an astral character counts two");
    near(rq.lineSeconds("", "en"), 0.23, "empty");
  });

  const open = (brake, extra = {}) =>
    ({ busy: false, hard: false, side: false, brake_in_s: brake, place: 3, lang: "en", ...extra });

  test("the length a line needs before the next braking zone", LIMIT, () => {
    const long = "Tyres are looking good, keep this pace and we will go long on this stint, box in nine laps.";
    const rows = [
      // item, brake_in_s, waits
      [{ text: "Box this lap." }, 1.6, true],
      [{ text: "Box this lap." }, 1.7, false],
      [{ text: "Box this lap.", clip: "pit_request" }, 0.9, true],
      [{ text: "Box this lap.", clip: "pit_request" }, 0.92, false],
      [{ text: "Box this lap.", aiVoice: false }, 0.92, false],
      [{ text: long }, 2.19, true],
      [{ text: long }, 2.21, false],
      [{ text: long, clip: "tyres_worn" }, 1.49, true],
      [{ text: long, clip: "tyres_worn" }, 1.51, false],
      [{ text: "Box this lap." }, null, false],
    ];
    for (const [fields, brake, waits] of rows) {
      const item = line(fields);
      assert.equal(rq.waitsForRoad(item, open(brake), 1000, 10000), waits, JSON.stringify([fields, brake]));
      assert.equal(item.roadSince, 1000);
    }
  });

  test("urgent calls and answers never wait for the road, and without hints nothing does; none is marked", LIMIT, () => {
    const busy = open(0.1, { busy: true, hard: true, side: true });
    const rows = [
      [line({ priority: "urgent", clip: "car_left", aiVoice: false, text: "Car left." }), busy],
      [line({ priority: "urgent", text: "Slow car ahead, 400 meters." }), busy],
      [line({ answer: true, text: "Two laps." }), busy],
      [line({ text: "Fuel is fine." }), null],
    ];
    for (const [item, road] of rows) {
      assert.equal(rq.waitsForRoad(item, road, 1000, 10000), false, item.text);
      assert.equal("roadSince" in item, false, item.text);
    }
  });

  test("a 5,000 ms life waits for a busy road 2,500 ms, then for hard braking only; side-only hints for a side call", LIMIT, () => {
    const item = line({ text: "Fuel is fine." });
    const busy = open(5, { busy: true, side: true });
    assert.equal(rq.waitsForRoad(item, busy, 1000, 5000), true);
    assert.equal(rq.waitsForRoad(item, busy, 3499, 5000), true);
    assert.equal(item.roadSince, 1000, "the first look marks it, later ones do not move it");
    assert.equal(rq.waitsForRoad(item, busy, 3500, 5000), false);
    assert.equal(rq.waitsForRoad(item, { ...busy, hard: true }, 3500, 5000), true);
    assert.equal(rq.waitsForRoad(item, open(0.1), 3500, 5000), false, "past the limit the braking zone holds nothing");

    const long = line({ text: "Fuel is fine." });
    assert.equal(rq.waitsForRoad(long, busy, 0, 60000), true);
    assert.equal(rq.waitsForRoad(long, busy, 3999, 60000), true);
    assert.equal(rq.waitsForRoad(long, busy, 4000, 60000), false, "ROAD_WAIT_MS caps a long life");

    const sideOnly = (side) => ({ side, sideOnly: true, lang: "en" });
    const side = line({ text: "Fuel is fine." });
    assert.equal(rq.waitsForRoad(side, sideOnly(true), 1000, 5000), true);
    assert.equal(rq.waitsForRoad(side, sideOnly(true), 3499, 5000), true);
    assert.equal(rq.waitsForRoad(side, sideOnly(true), 3500, 5000), false);
    const braking = line({ text: "Fuel is fine." });
    const hard = { ...sideOnly(false), busy: true, hard: true, brake_in_s: 0.1 };
    assert.equal(rq.waitsForRoad(braking, hard, 1000, 5000), false);
  });
});

describe("joining lines", () => {
  test("joinLines keeps only the second's sentences the first doesn't say", LIMIT, () => {
    const rows = [
      ["Rádio ok. Sai limpo.", "10 minutos. Sai limpo.", "Rádio ok. Sai limpo. 10 minutos."],
      ["Box this lap.", "box this lap.", "Box this lap."],
      ["Box this lap.", "   ", "Box this lap."],
      ["Box now!", "Box now.", "Box now! Box now."],
      ["Gap is 1.2. Push.", "Push. Push. Tyres fine?  Yes.", "Gap is 1.2. Push. Tyres fine? Yes."],
      ["A.", "B.\nC.", "A. B. C."],
    ];
    for (const [first, second, joined] of rows) {
      assert.equal(rq.joinLines(first, second), joined, `${first} + ${second}`);
    }
  });

  test("mergeLife: the gap claims of both, with a bare text made of what stays true", LIMIT, () => {
    const gapA = { side: "ahead", car: "Car 7", figure: "1.2" };
    const gapB = { side: "behind", car: "Car 9", figure: "0.8" };
    const a = line({ text: "Car 7 is 1.2 ahead. Push.", life: { gaps: [gapA], bare: "Push.", topic: "gap" } });
    const b = line({ text: "Car 9 is 0.8 behind. Tyres fine.", life: { gaps: [gapB], bare: "Tyres fine." } });
    const c = line({ text: "Fuel is fine.", life: { topic: "fuel" } });
    const d = line({ text: "Car 9 is 0.8 behind.", life: { gaps: [gapB], bare: null } });
    const rows = [
      [a, b, { life: { gaps: [gapA, gapB], bare: "Push. Tyres fine.", topic: "gap" } }],
      [a, c, { life: { gaps: [gapA], bare: "Push. Fuel is fine.", topic: "gap" } }],
      [c, b, { life: { gaps: [gapB], bare: "Fuel is fine. Tyres fine.", topic: "fuel" } }],
      [d, d, { life: { gaps: [gapB, gapB], bare: null } }],
      [line({ text: "x" }), d, { life: { gaps: [gapB], bare: "x" } }],
      [c, line({ text: "y", life: { topic: "b" } }), { life: { topic: "fuel" } }],
      [line({ text: "x" }), c, { life: { topic: "fuel" } }],
      [line({ text: "x" }), line({ text: "y" }), {}],
    ];
    for (const [x, y, merged] of rows) assert.deepEqual(plain(rq.mergeLife(x, y)), merged, `${x.text} + ${y.text}`);
    assert.deepEqual(a.life.gaps, [gapA], "the first line's claims are not changed");
  });
});

describe("taking the next line", () => {
  const free = { listening: false, asked: null, answered: null, held: false };
  const urgent = (text, fields = {}) => line({ priority: "urgent", clip: "car_left", aiVoice: false, text, ...fields });

  test("hold on: urgent, then the answer, then the engineer line; an answer never joins an engineer line", LIMIT, () => {
    const queue = [
      line({ text: "Fuel is fine.", seq: 1 }),
      line({ text: "Two laps.", answer: true, seq: 2 }),
      urgent("Car left."),
    ];
    const drops = [];
    const order = [];
    while (queue.length) order.push(rq.takeNext(queue, 100, lifeOf(10000), free, null, drops).text);
    assert.deepEqual(order, ["Car left.", "Two laps.", "Fuel is fine."]);

    const answerFirst = [line({ text: "Two laps.", answer: true }), line({ text: "Fuel is fine." })];
    assert.equal(rq.takeNext(answerFirst, 100, lifeOf(10000), free, null, drops).text, "Two laps.");
    assert.deepEqual(texts(answerFirst), ["Fuel is fine."]);
  });

  test("two AI-voice engineer lines come out as one message, with the first line's fields", LIMIT, () => {
    for (const talk of [free, null]) {
      const first = line({ text: "Fuel is fine.", seq: 4, at: 10, tS: 100.5, place: 3, validMs: 9000 });
      const second = line({ text: "Tyres are good.", seq: 5, at: 20, tS: 101, place: 4 });
      const queue = [first, second];
      const got = rq.takeNext(queue, 100, lifeOf(10000), talk, null, []);
      assert.deepEqual(plain(got), { ...plain(first), text: "Fuel is fine. Tyres are good.", places: [3, 4] },
        `talk ${talk}`);
      assert.equal(queue.length, 0);
      assert.equal(first.text, "Fuel is fine.", "the first line keeps its words");
    }
  });

  test("hold off: lines join in queue order, an answer with them; a clip line or an urgent call ends the join", LIMIT, () => {
    const queue = [
      line({ text: "Fuel is fine." }),
      line({ text: "Two laps.", answer: true }),
      line({ text: "Tyres are good." }),
      line({ text: "Pit lane. Limiter is on.", clip: "pit_entry", aiVoice: false }),
      line({ text: "Gap is steady." }),
    ];
    const drops = [];
    const joined = rq.takeNext(queue, 100, lifeOf(10000), null, null, drops);
    assert.equal(joined.text, "Fuel is fine. Two laps. Tyres are good.");
    assert.equal(rq.takeNext(queue, 100, lifeOf(10000), null, null, drops).text, "Pit lane. Limiter is on.");
    const withUrgent = [line({ text: "Fuel is fine." }), urgent("Car left."), line({ text: "Tyres." })];
    assert.equal(rq.takeNext(withUrgent, 100, lifeOf(10000), null, null, drops).text, "Fuel is fine.");
    assert.deepEqual(texts(withUrgent), ["Car left.", "Tyres."]);
    const call = rq.takeNext(withUrgent, 100, lifeOf(10000), null, null, drops);
    assert.equal(call.text, "Car left.", "an urgent call is given alone");
  });

  test("a line taken before and put back is said again alone: nothing joins it and it joins nothing", LIMIT, () => {
    for (const talk of [free, null]) {
      const again = line({ text: "P12. Passed MORAES. Nice move, P3.", place: 3, taken: true });
      const queue = [again, line({ text: "P4 now.", place: 4 }), line({ text: "Tyres are good." })];
      assert.deepEqual(plain(rq.takeNext(queue, 100, lifeOf(10000), talk, null, [])), plain(again), `talk ${talk}`);
      assert.equal(rq.takeNext(queue, 100, lifeOf(10000), talk, null, []).text, "P4 now. Tyres are good.");
      const behind = [line({ text: "Fuel is fine." }), again, line({ text: "Box this lap." })];
      assert.equal(rq.takeNext(behind, 100, lifeOf(10000), talk, null, []).text, "Fuel is fine.", `talk ${talk}`);
      assert.deepEqual(texts(behind), [again.text, "Box this lap."]);
    }
  });

  test("hold off: a stale line behind a fresh one stays until the front; hold on drops it wherever it waits", LIMIT, () => {
    const life = (item) => item.validMs;
    const make = () => [
      line({ text: "Pit lane. Limiter is on.", clip: "pit_entry", validMs: 10000 }),
      line({ text: "Old news.", validMs: 1000 }),
      line({ text: "Fresh news.", validMs: 10000 }),
    ];
    let queue = make();
    let drops = [];
    assert.equal(rq.takeNext(queue, 5000, life, null, null, drops).text, "Pit lane. Limiter is on.");
    assert.deepEqual(texts(queue), ["Old news.", "Fresh news."]);
    assert.equal(drops.length, 0);
    assert.equal(rq.takeNext(queue, 5000, life, null, null, drops).text, "Fresh news.");
    assert.deepEqual(texts(drops), ["Old news."]);

    queue = make();
    drops = [];
    assert.equal(rq.takeNext(queue, 5000, life, free, null, drops).text, "Pit lane. Limiter is on.");
    assert.deepEqual(texts(queue), ["Fresh news."]);
    assert.deepEqual(texts(drops), ["Old news."]);

    // Hold on: the stale lines go to the drops from the back to the front.
    queue = [
      line({ text: "Old 1.", validMs: 1000 }),
      line({ text: "Fresh.", clip: "pit_entry", validMs: 10000 }),
      line({ text: "Old 2.", validMs: 1000 }),
    ];
    drops = [];
    assert.equal(rq.takeNext(queue, 5000, life, free, null, drops).text, "Fresh.");
    assert.deepEqual(texts(drops), ["Old 2.", "Old 1."]);

    // A stale line that comes up for a join is dropped, and the join goes on past it.
    const joins = [
      line({ text: "A.", validMs: 10000 }),
      line({ text: "B.", validMs: 1000 }),
      line({ text: "C.", validMs: 10000 }),
    ];
    drops = [];
    assert.equal(rq.takeNext(joins, 5000, life, null, null, drops).text, "A. C.");
    assert.deepEqual(texts(drops), ["B."]);

    // Stale exactly past the life, not at it.
    const edge = [line({ text: "Edge.", at: 0, validMs: 5000 })];
    assert.equal(rq.takeNext(edge, 5000, life, null, null, []).text, "Edge.");
  });

  test("hold off: an engineer line waiting for the road blocks an urgent call behind it; hold on lets it by", LIMIT, () => {
    const busy = { busy: true, hard: false, side: false, brake_in_s: null, lang: "en" };
    const queue = [line({ text: "Fuel is fine." }), urgent("Car left.")];
    assert.equal(rq.takeNext(queue, 100, lifeOf(10000), null, busy, []), null);
    assert.deepEqual(texts(queue), ["Fuel is fine.", "Car left."]);
    assert.equal(queue[0].roadSince, 100);
    assert.equal(rq.takeNext(queue, 200, lifeOf(10000), free, busy, []).text, "Car left.");
    assert.equal(queue[0].roadSince, 100, "the wait keeps its start");
  });

  test("hold on: the road rule marks every line not held back, and a joined line is not asked about the road", LIMIT, () => {
    const brake = { busy: false, hard: false, side: false, brake_in_s: 1.65, lang: "en" };
    const queue = [
      line({ text: "Box." }), // 0.23 + 4 × 0.0525 + 0.7 = 1.14 s: goes
      line({ text: "Box this lap." }), // 1.6125 s: would wait, but joins
      line({ text: "Tyres.", answer: true, at: 0 }),
    ];
    const talk = { listening: false, asked: null, answered: null, held: false };
    const got = rq.takeNext(queue, 100, lifeOf(10000), talk, brake, []);
    assert.equal(got.text, "Tyres.", "the answer ranks first");
    assert.deepEqual(queue.map((item) => item.roadSince), [100, 100]);
    assert.equal(rq.takeNext(queue, 200, lifeOf(10000), talk, brake, []).text, "Box. Box this lap.");
  });
});

describe("clear moments and penalties", () => {
  const urgent = (text) => line({ priority: "urgent", clip: "car_left", aiVoice: false, text });
  const rest = (clearBy) => line({ text: "Still to serve.", cuts: 1, heard: 0, derived: true, clearBy, seq: 9 });

  test("a penalty rest waiting for a clear moment: engineer lines aside, urgent calls and answers go, join once clear", LIMIT, () => {
    const side = { side: true, busy: false };
    const queue = [
      rest(10000),
      line({ text: "Fuel is fine." }),
      urgent("Car left."),
      line({ text: "Two laps.", answer: true }),
    ];
    const drops = [];
    const life = lifeOf(20000);
    assert.equal(rq.takeLine(queue, 1000, life, null, null, side, drops).text, "Car left.");
    assert.deepEqual(texts(queue), ["Still to serve.", "Fuel is fine.", "Two laps."]);
    assert.equal(rq.takeLine(queue, 1100, life, null, null, side, drops).text, "Two laps.");
    assert.equal(rq.takeLine(queue, 1200, life, null, null, side, drops), null);
    assert.deepEqual(texts(queue), ["Still to serve.", "Fuel is fine."]);
    assert.equal(rq.takeLine(queue, 1300, life, null, null, null, drops).text, "Still to serve. Fuel is fine.");
    assert.equal(drops.length, 0);
  });

  test("set-aside lines go back right behind the run of urgent calls at the front", LIMIT, () => {
    const talk = { listening: false, asked: null, answered: null, held: false };
    const queue = [
      urgent("Car left."),
      urgent("Car right."),
      rest(10000),
      line({ text: "Two laps.", answer: true }),
      line({ text: "Fuel is fine." }),
    ];
    assert.equal(rq.takeLine(queue, 1000, lifeOf(20000), talk, null, { busy: true }, []).text, "Car left.");
    assert.deepEqual(texts(queue), ["Car right.", "Still to serve.", "Fuel is fine.", "Two laps."]);
  });

  test("given up at its clearBy with a car still alongside; kept when the clearBy passes on a clear road", LIMIT, () => {
    let queue = [line({ text: "Fuel is fine." }), rest(10000)];
    let drops = [];
    assert.equal(rq.takeLine(queue, 9999, lifeOf(20000), null, null, { side: true }, drops), null);
    assert.equal(drops.length, 0);
    assert.equal(rq.takeLine(queue, 10000, lifeOf(20000), null, null, { side: true }, drops).text, "Fuel is fine.");
    assert.deepEqual(texts(drops), ["Still to serve."]);

    queue = [rest(10000), line({ text: "Fuel is fine." }), { ...rest(9000), text: "Box to serve." }];
    drops = [];
    rq.takeLine(queue, 10000, lifeOf(20000), null, null, { busy: true }, drops);
    assert.deepEqual(texts(drops), ["Box to serve.", "Still to serve."], "from the back to the front");

    queue = [rest(10000), line({ text: "Fuel is fine." })];
    drops = [];
    const clear = { side: false, busy: false };
    assert.equal(rq.takeLine(queue, 12000, lifeOf(20000), null, null, clear, drops).text, "Still to serve. Fuel is fine.");
    assert.equal(drops.length, 0);
  });

  test("penaltyRest: what follows the penalty's kind, once he heard the kind", LIMIT, () => {
    const text = "Penalty: drive-through still to serve.";
    const rows = [
      [text, 21, 0, false, text],
      [text, 22, 0, false, "Still to serve."],
      [text, 99, 3, false, ""],
      [text, 0, 3, false, ""],
      [text, 99, 1, true, ""],
      ["Box this lap, tyres are gone.", 99, 0, false, null],
      ["Você levou uma PUNIÇÃO: passagem pelo box.", 30, 0, false, "Passagem pelo box."],
      ["Duas punições; cumpra no box.", 13, 0, false, "Cumpra no box."],
      ["Duas penalidades - cumpra no box.", 17, 0, false, "Cumpra no box."],
      ["Penalidade, cumpra no box.", 10, 0, false, "Cumpra no box."],
      ["10 seg penalty, serve it now.", 13, 0, false, "10 seg penalty, serve it now."],
      ["10 seg penalty, serve it now.", 14, 0, false, "Serve it now."],
      ["5s penalty. Serve it at the stop.", 10, 0, false, "Serve it at the stop."],
      ["A 5 seconds penalty. Serve it.", 20, 0, false, "Serve it."],
      ["Stop and go penalty. Box now.", 11, 0, false, "Penalty. Box now."],
      ["Stop-go: box now.", 7, 0, false, "Box now."],
      ["Time penalty added.", 12, 0, false, "Added."],
      ["Penalty served.", 7, 0, false, "Served."],
      ["Drive-through.", 13, 0, false, ""],
      ["Nonpenalty lap, penaltybox.", 99, 0, false, null],
    ];
    for (const [t, heard, cuts, derived, said] of rows) {
      assert.equal(rq.penaltyRest(t, heard, cuts, derived), said, JSON.stringify([t, heard, cuts, derived]));
    }
  });

  test("the penalty patterns match both languages in any case", LIMIT, () => {
    const words = ["PUNIÇÃO", "punição", "Punicao", "punições", "penalidades", "Penalidade", "PENALTY", "penalties"];
    for (const word of words) {
      assert.ok(rq.PENALTY_WORD.test(`uma ${word} agora`), word);
    }
    const kinds = ["10 seg penalty", "5s penalty", "5 sec penalty", "5 seconds penalty", "Drive Through", "stop-and-go",
      "stop go", "TIME PENALTY"];
    for (const kind of kinds) {
      assert.ok(rq.PENALTY_KIND.test(`a ${kind} now`), kind);
    }
    for (const other of ["10 laps penalty", "5 s penalt", "stopgo"]) assert.ok(!rq.PENALTY_KIND.test(other), other);
  });
});

describe("after a cut, the live place and the gap figures", () => {
  test("restAfterCut says again from the first sentence or clause not heard to 75 %", LIMIT, () => {
    const gap = "Gap steady, close the door into turn one.";
    assert.equal(gap.length, 41);
    const rows = [
      [gap, 0.2, gap],
      [gap, 0.5, "Close the door into turn one."],
      [gap, 0.85, ""],
      [gap, 1, ""],
      ["Box box box", 0.74, "Box box box"],
      ["Box box box", 0.76, ""],
      // A comma inside a figure starts no piece.
      ["Gap 0,8 now, push.", 0.5, "Gap 0,8 now, push."],
      ["Gap 0,8 now, push.", 0.7, "Push."],
      // Positions count UTF-16 code units: the flag is two.
      ["🏁🏁🏁🏁🏁🏁, box.", 0.5, "🏁🏁🏁🏁🏁🏁, box."],
      ["🏁🏁🏁🏁🏁🏁, box.", 0.6, "Box."],
      ["Box now!  Tyres are gone; fuel is fine.", 0.3, "Tyres are gone; fuel is fine."],
    ];
    for (const [text, share, said] of rows) assert.equal(rq.restAfterCut(text, share), said, `${text} at ${share}`);
  });

  test("withLivePlace refills the first P<place> as a whole word", LIMIT, () => {
    const rows = [
      // text, place, live, said, place after
      ["P7, gap steady.", 7, 6, "P6, gap steady.", 6],
      ["Up to P7. P7 is yours.", 7, 6, "Up to P6. P7 is yours.", 6],
      ["P17 ahead.", 7, 6, "P17 ahead.", 7],
      ["P17 ahead, P1 next.", 1, 2, "P17 ahead, P2 next.", 2],
      ["P17 ahead.", 1, 2, "P17 ahead.", 1],
      ["You're in XP7 now, p7.", 7, 6, "You're in XP7 now, p7.", 7],
      ["P7, gap steady.", 7, null, "P7, gap steady.", 7],
      ["P7, gap steady.", 7, 7, "P7, gap steady.", 7],
      ["P7, gap steady.", null, 6, "P7, gap steady.", null],
    ];
    for (const [text, place, live, said, after] of rows) {
      const item = line({ text, place });
      const got = rq.withLivePlace(item, live);
      assert.deepEqual([got.text, got.place], [said, after], `${text} ${place}→${live}`);
      assert.deepEqual([item.text, item.place], [text, place]);
      if (said === text) assert.equal(got, item, "unchanged lines are given as they are");
    }
    const call = line({ priority: "urgent", text: "P7, car left.", place: 7 });
    assert.equal(rq.withLivePlace(call, 6), call);
  });

  test("a joined line says one place, the live one, in every part that said one", LIMIT, () => {
    const rows = [
      // parts [text, place], live, said
      [[["P12.", 12], ["Passed MORAES. Nice move, P3.", 3], ["P4 now.", 4]], 4,
        "P4. Passed MORAES. Nice move, P4. P4 now."],
      [[["Fuel is fine.", null], ["Up to P7.", 7], ["P7 is yours, P17 ahead.", 7]], 6,
        "Fuel is fine. Up to P6. P6 is yours, P17 ahead."],
      [[["P5 now.", 5], ["Gap steady.", null], ["Moved up, P4.", 4]], 4, "P4 now. Gap steady. Moved up, P4."],
      [[["P5 now.", 5], ["P5 now.", 5]], 3, "P3 now."],
      [[["P5 now.", 5], ["Tyres are good.", 6]], 3, "P3 now. Tyres are good."],
      [[["P5 now.", 5], ["P4 now.", 4]], null, "P5 now. P4 now."],
    ];
    for (const [parts, live, said] of rows) {
      const queue = parts.map(([text, place]) => line({ text, place }));
      const joined = rq.takeNext(queue, 100, lifeOf(10000), null, null, []);
      const got = rq.withLivePlace(joined, live);
      assert.equal(got.text, said, parts.map((p) => p[0]).join(" + "));
      if (got !== joined) {
        assert.equal(got.place, live);
        assert.deepEqual(plain(got.places).filter((p) => p !== null && p !== live), []);
        assert.equal(rq.withLivePlace(got, live), got, "a line with the live place stays as it is");
      }
    }
  });

  const ahead = { side: "ahead", car: "Car 12", figure: "1.2 seconds" };
  const gapLine = (fields = {}) =>
    line({ text: "Car 12 is 1.2 seconds ahead. Keep pushing.", at: 0, life: { gaps: [ahead], bare: "Keep pushing." },
      ...fields });
  const liveAhead = (fields = {}) => ({ car_ahead: "Car 12", gap_ahead: "0.9 seconds", hold_ahead: false, ...fields });

  test("revalidate refills, strips or drops a gap line older than 3 s", LIMIT, () => {
    const noBare = { gaps: [ahead], bare: null };
    const stripped = "Keep pushing.";
    const rows = [
      // item, live, now, text said (null: dropped, "same": given as it is)
      [gapLine(), liveAhead({ car_ahead: "Car 7" }), 4000, stripped],
      [gapLine({ life: noBare }), liveAhead({ car_ahead: "Car 7" }), 4000, null],
      [gapLine({ life: { gaps: [ahead], bare: "" } }), liveAhead({ car_ahead: "Car 7" }), 4000, null],
      [gapLine(), liveAhead({ car_ahead: "Car 7" }), 3000, "same"],
      [gapLine(), liveAhead({ car_ahead: "car 12" }), 4000, "Car 12 is 0.9 seconds ahead. Keep pushing."],
      [gapLine(), null, 3001, stripped],
      [gapLine({ life: noBare }), null, 3001, null],
      [gapLine(), liveAhead({ hold_ahead: true }), 4000, stripped],
      [gapLine(), liveAhead({ gap_ahead: "" }), 4000, stripped],
      [gapLine(), { car_ahead: "Car 12" }, 4000, stripped],
      [gapLine(), liveAhead({ car_ahead: null }), 4000, stripped],
      [gapLine({ life: { gaps: [{ ...ahead, car: "" }], bare: stripped } }), liveAhead({ car_ahead: "" }), 4000, stripped],
      [gapLine({ text: "Car 12 is close. Keep pushing." }), liveAhead(), 4000, stripped],
      [gapLine({ life: { gaps: [{ ...ahead, side: "behind" }], bare: stripped } }), liveAhead(), 4000, stripped],
      [gapLine({ priority: "urgent" }), null, 9000, "same"],
      [gapLine({ answer: true }), null, 9000, "same"],
      [line({ text: "Fuel is fine.", life: { gaps: [], bare: null } }), null, 9000, "same"],
      [line({ text: "Fuel is fine." }), null, 9000, "same"],
    ];
    for (const [item, live, now, said] of rows) {
      const before = plain(item);
      const got = rq.revalidate(item, live, now);
      const what = JSON.stringify([item.text, live, now]);
      if (said === "same") assert.equal(got, item, what);
      else if (said === null) assert.equal(got, null, what);
      else {
        assert.equal(got.text, said, what);
        const gapsLeft = said === stripped ? [] : item.life.gaps;
        assert.deepEqual(plain(got.life), { ...before.life, gaps: plain(gapsLeft) }, what);
      }
      assert.deepEqual(plain(item), before, "the line given keeps its fields");
    }
  });

  test("revalidate searches on from behind the figure it put in", LIMIT, () => {
    const item = line({
      text: "1.2 ahead and 1.2 behind, hold it.",
      at: 0,
      life: {
        gaps: [
          { side: "ahead", car: "Car 3", figure: "1.2" },
          { side: "behind", car: "Car 8", figure: "1.2" },
        ],
        bare: "Hold it.",
      },
    });
    const live = { car_ahead: "Car 3", gap_ahead: "21.2", car_behind: "CAR 8", gap_behind: "0.5", hold_ahead: false,
      hold_behind: false };
    assert.equal(rq.revalidate(item, live, 5000).text, "21.2 ahead and 0.5 behind, hold it.");
    const once = { ...item, text: "1.2 ahead, hold it." };
    assert.equal(rq.revalidate(once, live, 5000).text, "Hold it.", "the second claim's figure is not in what is left");
  });

  test("withdraw removes only the queued lines with those sequence numbers", LIMIT, () => {
    const queue = [1, 2, null, 4].map((seq, i) => line({ text: "abcd"[i], seq }));
    const drops = [];
    rq.withdraw(queue, [2, 4, 5, 99, null], drops);
    assert.deepEqual(texts(queue), ["a", "c"]);
    assert.deepEqual(texts(drops), ["d", "b"]);
    rq.withdraw(queue, [], drops);
    rq.withdraw(queue, null, drops);
    assert.deepEqual(texts(queue), ["a", "c"]);
    assert.equal(drops.length, 2);
  });
});

// ---- Sound pieces ----

const pcm = (...values) => {
  const bytes = [];
  for (const value of values) {
    const word = value < 0 ? value + 0x10000 : value;
    bytes.push(word & 0xff, word >> 8);
  }
  return Uint8Array.from(bytes);
};
const record = (rate) => ({ rate, pieces: [], length: 0, lastLoud: -1, odd: null, quiet: null });
const samplesOf = (v) => v.pieces.flatMap((piece) => Array.from(piece));

describe("voice stream pieces", () => {
  test("pieces of 3 then 1 bytes make two samples: the odd byte waits", LIMIT, () => {
    const v = record(24000);
    const bytes = pcm(16384, -16384);
    rq.voicePiece(v, bytes.subarray(0, 3));
    assert.deepEqual([v.length, v.odd], [1, bytes[2]]);
    rq.voicePiece(v, bytes.subarray(3));
    assert.deepEqual(samplesOf(v), [0.5, -0.5]);
    assert.deepEqual([v.length, v.odd, v.lastLoud], [2, null, 1]);
  });

  test("bytes as an array buffer, a plain list or another view read alike", LIMIT, () => {
    const bytes = pcm(1000, -32768, 32767);
    const padded = new Uint8Array(bytes.length + 1);
    padded.set(bytes, 1);
    const forms = [bytes, Array.from(bytes), bytes.buffer.slice(0), new DataView(bytes.buffer.slice(0)),
      padded.subarray(1)];
    for (const form of forms) {
      const v = record(1000);
      rq.voicePiece(v, form);
      assert.deepEqual(samplesOf(v), [1000 / 32768, -1, 32767 / 32768], Object.prototype.toString.call(form));
    }
  });

  test("the first word gets the last 30 ms of silence before it, even from an earlier piece", LIMIT, () => {
    const v = record(1000); // 30 ms = 30 samples
    const quiet = Array.from({ length: 50 }, (_, i) => i * 10);
    rq.voicePiece(v, pcm(...quiet));
    assert.equal(v.pieces.length, 0, "silence alone takes no piece");
    rq.voicePiece(v, pcm(5000, 0, 0));
    assert.deepEqual(samplesOf(v), [...quiet.slice(20), 5000, 0, 0].map((s) => s / 32768));
    assert.deepEqual([v.length, v.lastLoud], [33, 30]);
    rq.voicePiece(v, pcm(0, -700, 0));
    assert.deepEqual([v.pieces.length, v.length, v.lastLoud], [2, 36, 34], "later pieces are taken whole");
  });

  test("silence before the word in the same piece is cut to 30 ms; none is kept at rate 0", LIMIT, () => {
    const v = record(1000);
    rq.voicePiece(v, pcm(...new Array(40).fill(3), 9000));
    assert.deepEqual(samplesOf(v), [...new Array(30).fill(3 / 32768), 9000 / 32768]);
    const unknown = record(0);
    rq.voicePiece(unknown, pcm(3, 3, 9000));
    assert.deepEqual(samplesOf(unknown), [9000 / 32768]);
  });

  test("samples at or below 0.02 are silence: a stream of them takes no piece", LIMIT, () => {
    const v = record(24000);
    // 655 / 32768 is just below 0.02 and 656 / 32768 just above.
    for (let i = 0; i < 5; i++) rq.voicePiece(v, pcm(655, -655, 0, 300, -600));
    assert.deepEqual([v.pieces.length, v.length, v.lastLoud], [0, 0, -1]);
    assert.ok(v.quiet.length <= Math.floor(24000 * 0.03));
    rq.voicePiece(v, pcm(0, -656));
    assert.deepEqual([v.length, v.lastLoud], [v.quiet.length + 1, v.quiet.length]);
  });

  test("speechEnd is 30 ms after the last loud sample, and never past the samples held", LIMIT, () => {
    const v = record(1000);
    rq.voicePiece(v, pcm(8000, ...new Array(99).fill(0)));
    assert.equal(rq.speechEnd(v), 31);
    rq.voicePiece(v, pcm(0, 0, -8000, ...new Array(10).fill(0)));
    assert.deepEqual([v.length, v.lastLoud, rq.speechEnd(v)], [113, 102, 113]);
  });

  test("joinSamples gives a new array", LIMIT, () => {
    const a = Float32Array.from([0.5, 0.25]);
    const joined = rq.joinSamples(a, [0.125]);
    assert.deepEqual(Array.from(joined), [0.5, 0.25, 0.125]);
    joined[0] = 0;
    assert.equal(a[0], 0.5);
  });
});

// A small seeded generator, so that a failure repeats.
function seeded(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

describe("resampling", () => {
  const resampleAll = (step, pieces) => {
    const r = { step, t: 0, last: 0 };
    return pieces.flatMap((piece) => Array.from(rq.resampled(r, Float32Array.from(piece))));
  };

  test("equal rates give each piece unchanged", LIMIT, () => {
    const r = { step: 1, t: 0, last: 0 };
    for (const piece of [[0.1, 0.2, 0.3], [0.4], [-0.5, 0.5]]) {
      assert.deepEqual(Array.from(rq.resampled(r, Float32Array.from(piece))), Array.from(Float32Array.from(piece)));
    }
  });

  test("24 kHz to 48 kHz: a 4-sample piece, then the next starts where the last one left off", LIMIT, () => {
    const r = { step: 0.5, t: 0, last: 0 };
    assert.deepEqual(Array.from(rq.resampled(r, Float32Array.from([0, 1, 2, 3]))), [0, 0.5, 1, 1.5, 2, 2.5]);
    assert.deepEqual([r.t, r.last], [-1, 3]);
    assert.deepEqual(Array.from(rq.resampled(r, Float32Array.from([4, 5]))), [3, 3.5, 4, 4.5]);
  });

  test("a run of pieces gives the samples of their concatenation; an empty piece changes nothing", LIMIT, () => {
    const random = seeded(61);
    for (const [step, exact] of [[0.5, true], [24000 / 44100, false], [24000 / 22050, false], [2, true]]) {
      for (let round = 0; round < 20; round++) {
        const pieces = [];
        for (let p = 0; p < 1 + Math.floor(random() * 8); p++) {
          const size = [0, 1, 2, 3, 7, 64, 513][Math.floor(random() * 7)];
          pieces.push(Array.from({ length: size }, () => random() * 2 - 1));
        }
        const whole = resampleAll(step, [pieces.flat()]);
        const inPieces = resampleAll(step, pieces);
        assert.equal(inPieces.length, whole.length, `step ${step}, pieces ${pieces.map((p) => p.length)}`);
        for (let i = 0; i < whole.length; i++) {
          if (exact) assert.equal(inPieces[i], whole[i]);
          else assert.ok(Math.abs(inPieces[i] - whole[i]) < 1e-5, `step ${step} sample ${i}`);
        }
      }
    }
    const r = { step: 0.5, t: -0.5, last: 0.25 };
    assert.equal(rq.resampled(r, new Float32Array(0)).length, 0);
    assert.deepEqual(r, { step: 0.5, t: -0.5, last: 0.25 });
  });
});

describe("the watchdog's clock", () => {
  test("overdue only 2,000 ms past the later of endsAt and until", LIMIT, () => {
    const rows = [
      [{ endsAt: 5000 }, 7000, false],
      [{ endsAt: 5000 }, 7001, true],
      [{ endsAt: 5000, until: 6000 }, 8000, false],
      [{ endsAt: 5000, until: 6000 }, 8001, true],
      [{ endsAt: 5000, until: 4000 }, 7001, true],
      [{ endsAt: 5000, until: null }, 7001, true],
    ];
    for (const [lineOnAir, now, late] of rows) {
      assert.equal(rq.overdue(lineOnAir, now), late, JSON.stringify([lineOnAir, now]));
    }
  });

  test("pieceUntil: the pieces play back to back, none before it arrived", LIMIT, () => {
    assert.equal(rq.pieceUntil(1300, 1000, 200), 1500);
    assert.equal(rq.pieceUntil(1300, 2000, 200), 2200);
  });

  // Samples every 250 ms; the clock runs with the wall clock until `stopAt`
  // and, after the `backAt`-th new context, runs again. Returns the verdicts.
  function watch({ stopAt, until, watching = () => true, state = () => "running", backAfter = Infinity, clock }) {
    const w = { time: null, at: 0, ran: false, down: null, remade: null };
    const verdicts = [];
    let remakes = 0;
    let contextStart = 0;
    for (let now = 0; now <= until; now += 250) {
      let time;
      if (clock) time = clock(now);
      else if (remakes === 0) time = Math.min(now, stopAt) / 1000;
      else time = remakes >= backAfter ? (now - contextStart) / 1000 : 0;
      const verdict = rq.clockWatch(w, time, state(now), now, watching(now));
      if (verdict) verdicts.push([verdict, now]);
      if (verdict === "remake") {
        remakes++;
        contextStart = now + 250;
      }
    }
    return { verdicts, w };
  }

  test("a stopped clock under a line: lost after 1 to 1.25 s, remake 3 s later, then every 10 s, back at a move", LIMIT, () => {
    for (const stopAt of [10000, 10001, 10125, 10249]) {
      const { verdicts } = watch({ stopAt, until: 40000, backAfter: 3 });
      const [lost, ...rest] = verdicts;
      assert.equal(lost[0], "lost");
      assert.ok(lost[1] - stopAt >= 1000 && lost[1] - stopAt <= 1250, `lost ${lost[1] - stopAt} ms after the stop`);
      assert.deepEqual(
        rest.map(([verdict, now]) => [verdict, now - lost[1]]),
        [["remake", 3000], ["remake", 13000], ["remake", 23000], ["back", 23500]],
        `stop at ${stopAt}`,
      );
    }
  });

  test("a context that never ran is not reported lost, nor is a stopped clock while nothing plays", LIMIT, () => {
    const suspended = watch({ clock: () => 0, state: () => "suspended", until: 30000 });
    assert.deepEqual(suspended.verdicts, []);
    assert.equal(suspended.w.ran, false);
    const idle = watch({ stopAt: 1000, until: 30000, watching: () => false });
    assert.deepEqual(idle.verdicts, []);
    // It ran once, then was suspended under a line: that is a loss.
    const ranOnce = watch({ stopAt: 1000, until: 3000, state: (now) => (now > 1000 ? "suspended" : "running") });
    assert.deepEqual(ranOnce.verdicts, [["lost", 2000]]);
  });
});

// ---- The property: nothing is lost, duplicated or changed ----

const CLIPS = [null, null, null, "car_left", "clear_left", "pit_entry", "local_yellow", "faster_two", "holding"];
const WORDS = ["Box", "Fuel", "Tyres", "Gap", "Push", "Car", "Rain", "Brakes", "Pace", "Flag", "Line", "Turn"];

function randomQueue(random, now, serial) {
  const pick = (list) => list[Math.floor(random() * list.length)];
  const queue = [];
  for (let i = 0, n = Math.floor(random() * 10); i < n; i++) {
    const id = serial.next++;
    const priority = pick(["urgent", "engineer", "engineer", "info"]);
    const item = {
      text: `${pick(WORDS)} ${id}.` + (random() < 0.3 ? ` ${pick(WORDS)} ${id}b.` : ""),
      priority,
      clip: pick(CLIPS),
      aiVoice: random() < 0.6,
      seq: id,
      at: now - Math.floor(random() * 12000),
      place: random() < 0.3 ? 1 + Math.floor(random() * 20) : null,
      tS: random() < 0.5 ? id / 2 : null,
    };
    if (random() < 0.2) item.answer = true;
    if (random() < 0.05) item.holding = true;
    if (random() < 0.4) item.validMs = 1000 + Math.floor(random() * 12000);
    if (random() < 0.2) item.roadSince = now - Math.floor(random() * 6000);
    if (priority !== "urgent" && random() < 0.15) {
      item.clearBy = now + Math.floor(random() * 8000) - 3000;
      item.cuts = 1;
      item.derived = random() < 0.5;
    }
    if (random() < 0.25) {
      const claim = { side: pick(["ahead", "behind"]), car: "Car 4", figure: "1.0" };
      item.life = { gaps: [claim], bare: random() < 0.5 ? `Bare ${id}.` : null };
    }
    queue.push(item);
  }
  return queue;
}

function randomHints(random, now) {
  const pick = (list) => list[Math.floor(random() * list.length)];
  const talk = random() < 0.4
    ? null
    : {
      listening: random() < 0.2,
      asked: random() < 0.4 ? now - Math.floor(random() * 9000) : null,
      answered: random() < 0.3 ? now - Math.floor(random() * 3000) : null,
      held: random() < 0.3,
    };
  const road = pick([
    null,
    {
      busy: random() < 0.4,
      hard: random() < 0.2,
      side: random() < 0.3,
      brake_in_s: random() < 0.5 ? random() * 3 : null,
      place: 3,
      lang: pick(["en", "pt-BR", "xx"]),
    },
    { side: random() < 0.5, sideOnly: true, lang: "en" },
  ]);
  const clear = pick([null, { side: random() < 0.4, busy: random() < 0.4 }]);
  return { talk, road, clear };
}

const staleAfter = (item) => (item.validMs != null ? item.validMs : item.priority === "urgent" ? 6000 : 10000);
const withoutRoadSince = (item) => {
  const copy = plain(item);
  delete copy.roadSince;
  return copy;
};

// Checks one takeLine call and gives the items it took.
function checkOneTake(queue, now, hints, where) {
  const given = [...queue];
  const before = new Map(given.map((item) => [item, plain(item)]));
  const drops = [];
  const taken = rq.takeLine(queue, now, staleAfter, hints.talk, hints.road, hints.clear, drops);

  const seen = new Set();
  for (const item of [...queue, ...drops]) {
    assert.ok(before.has(item), `${where}: an item the call was not given`);
    assert.ok(!seen.has(item), `${where}: ${item.text} is both queued and dropped, or twice`);
    seen.add(item);
  }
  const took = given.filter((item) => !seen.has(item));

  for (const item of given) {
    const was = before.get(item);
    assert.deepEqual(withoutRoadSince(item), withoutRoadSince(was), `${where}: ${item.text} changed`);
    if (was.roadSince !== undefined) {
      assert.equal(item.roadSince, was.roadSince, `${where}: ${item.text} roadSince moved`);
    } else if (item.roadSince !== undefined) {
      assert.equal(item.roadSince, now, `${where}: ${item.text} roadSince not now`);
    }
    if (item.priority === "urgent") {
      assert.equal(item.roadSince, was.roadSince, `${where}: an urgent call waited for the road`);
    }
  }
  const roadHeld = !!hints.clear && !!(hints.clear.side || hints.clear.busy);
  for (const item of drops) {
    const fresh = now - item.at <= staleAfter(item);
    const gaveUp = item.clearBy != null && now >= item.clearBy && roadHeld;
    assert.ok(!fresh || gaveUp, `${where}: a fresh line was dropped: ${item.text}`);
  }

  if (taken === null) {
    assert.equal(took.length, 0, `${where}: nothing given but lines left the queue`);
  } else {
    assert.ok(took.length >= 1, `${where}: a line given but none taken`);
    const first = took[0];
    if (took.length === 1) {
      assert.equal(taken, first, `${where}: a lone line is given as it is`);
    } else {
      assert.ok(took.every((item) => item.priority !== "urgent"), `${where}: an urgent call was joined`);
      const { text, life, places, ...fields } = plain(taken);
      const { text: firstText, life: firstLife, ...firstFields } = plain(first);
      assert.deepEqual(fields, firstFields, `${where}: the joined line lost the first line's fields`);
      const words = took.slice(1).reduce((joined, item) => rq.joinLines(joined, item.text), first.text);
      assert.equal(text, words, `${where}: joined words`);
      assert.ok(took.every((item) => !item.taken), `${where}: a line taken before was joined`);
      assert.ok(places.length >= 1 && places.length <= took.length, `${where}: a place for each part kept`);
    }
    // With the hold on, a fresh urgent call always goes first.
    if (hints.talk) {
      const waiting = queue.filter((item) => item.priority === "urgent" && now - item.at <= staleAfter(item));
      if (waiting.length) assert.equal(taken.priority, "urgent", `${where}: an urgent call was held back`);
    }
  }
  return { took, drops };
}

// Every line ends exactly once taken, queued or dropped; urgent calls are never
// joined, held back or made to wait for the road; nothing but roadSince changes.
test("property: takeLine over seeded random queues, hints and clocks", LIMIT, () => {
  const random = seeded(20261228);
  const serial = { next: 1 };
  for (let round = 0; round < 400; round++) {
    let now = 100000 + Math.floor(random() * 1000);
    const queue = randomQueue(random, now, serial);
    const everyone = [...queue];
    const fate = new Map();
    for (let step = 0; queue.length; step++) {
      assert.ok(step < 2000, `round ${round}: the queue never emptied`);
      const hints = randomHints(random, now);
      const { took, drops } = checkOneTake(queue, now, hints, `round ${round} step ${step}`);
      for (const item of took) {
        assert.ok(!fate.has(item), `round ${round}: ${item.text} taken again`);
        fate.set(item, "taken");
      }
      for (const item of drops) {
        assert.ok(!fate.has(item), `round ${round}: ${item.text} dropped again`);
        fate.set(item, "dropped");
      }
      now += 50 + Math.floor(random() * 1500);
    }
    assert.equal(fate.size, everyone.length, `round ${round}: lines lost`);
  }
});
