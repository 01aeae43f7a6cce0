// A race's driving in Chromium: the lap picker, the track map, the four
// charts under one cursor, the engineer's lines and their jumps, and the two
// builders the administrators' pages use.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { LIMIT } from "./limits.mjs";
import { lap, racesPage, rows } from "./races_support.mjs";
import { pageSuite } from "./page_suite.mjs";

let shared;

pageSuite({
  async setup({ chrome, bridge }) {
    shared = await racesPage(chrome.browser, bridge.origin);
  },
  async teardown() {
    if (shared) await shared.context.close();
  },
});

// Draws one attempt's driving and lines into a fresh box of the page and
// returns what the test reads of it.
function drawDrive(drive, read = () => null) {
  return shared.page.evaluate(([d, readCode]) => {
    document.getElementById("drive-test")?.remove();
    // Fixed over the page: what the other sections draw meanwhile cannot move it under the pointer.
    const box = el("div", { id: "drive-test", style: "position: fixed; z-index: 100; inset: 0 auto auto 0; width: 760px; " +
      "background: #17191c" }, el("div", { class: "d" }), el("div", { class: "r" }));
    document.body.append(box);
    renderDriving(box.querySelector(".d"), d);
    renderRadio(box.querySelector(".r"), d);
    window.testDrive = d;
    return (0, eval)(readCode)(box);
  }, [drive, read.toString()]);
}

const options = (box) => [...box.querySelectorAll("select option")].map((o) => [o.value, o.textContent, o.selected]);

describe("the lap picker", () => {
  test("a lap of 50 rows' span is not offered, 51 is; rows beyond the samples are not", LIMIT, async () => {
    const drive = { samples: rows(300), events: [],
      laps: [lap(1, 80, 0, 50), lap(2, 81, 51, 102), lap(3, 79, 103, 299), lap(4, 70, 250, 300)] };
    assert.deepEqual(await drawDrive(drive, options), [["1", "Lap 2 · 1:21.000", false], ["2", "Lap 3 · 1:19.000  ★ fastest", true]]);
  });

  test("of two equal best laps the earlier is chosen and marked; no timed lap: the first, unmarked", LIMIT, async () => {
    const equal = { samples: rows(400), events: [], laps: [lap(1, 90, 0, 99), lap(2, 85.5, 100, 199), lap(3, 85.5, 200, 299), lap(4, 0, 300, 399)] };
    assert.deepEqual(await drawDrive(equal, options), [["0", "Lap 1 · 1:30.000", false], ["1", "Lap 2 · 1:25.500  ★ fastest", true],
      ["2", "Lap 3 · 1:25.500", false], ["3", "Lap 4", false]]);
    const untimed = { samples: rows(300), events: [], laps: [lap(1, 0, 0, 99), lap(2, null, 100, 199)] };
    const got = await drawDrive(untimed, (box) => [[...box.querySelectorAll("select option")].map((o) => [o.textContent, o.selected]),
      box.querySelector(".readout b").textContent]);
    assert.deepEqual(got, [[["Lap 1", true], ["Lap 2", false]], "0.0 s"]);
  });

  test("no samples: no lap, the note, and the lines still show but lead nowhere", LIMIT, async () => {
    const drive = { samples: [], laps: [lap(1, 80, 0, 99)], events: [{ t_s: 5, priority: "info", say: "Radio check." }] };
    const got = await drawDrive(drive, (box) => {
      box.querySelector(".radio-row").click();
      return [box.querySelector(".d .empty").textContent, driveSelect, box.querySelectorAll(".radio-row").length,
        box.querySelectorAll("svg").length];
    });
    assert.deepEqual(got, ["No laps driven in this attempt.", null, 1, 0]);
  });
});

describe("the lap's drawing", () => {
  test("rows 1.0 s apart are joined on the map and the charts, 1.01 s apart not", LIMIT, async () => {
    const times = [0, 0.5, 1.5, 2.51, 3, 4];
    const samples = rows(60, { step: 0.1 }).map((r, i) => {
      const out = r.slice();
      out[0] = i < times.length ? times[i] : 4 + (i - 5) * 0.1;
      return out;
    });
    const drive = { samples, events: [], laps: [lap(1, 60, 0, 59)] };
    const got = await drawDrive(drive, (box) => [box.querySelectorAll(".trackmap line").length,
      [...box.querySelectorAll(".series")].map((p) => (p.getAttribute("d").match(/M/g) || []).length)]);
    // 59 steps, one of them (1.5 to 2.51) a break.
    assert.deepEqual(got, [58, [2, 2, 2, 2]]);
  });

  test("a car that never moves: a 20 by 20 map with the dot in its middle", LIMIT, async () => {
    const drive = { samples: rows(60, { x: () => 5, z: () => -3 }), events: [], laps: [lap(1, 60, 0, 59)] };
    const got = await drawDrive(drive, (box) => {
      const map = box.querySelector(".trackmap");
      const dot = map.querySelector(".cursor-dot");
      return [map.getAttribute("viewBox"), dot.getAttribute("cx"), dot.getAttribute("cy"), map.getAttribute("aria-label")];
    });
    assert.deepEqual(got, ["0 0 20 20", "10", "10", "Track map of this lap, colored by speed"]);
  });

  test("the axes: speed to at least 100, gears to at least 6", LIMIT, async () => {
    const axes = (box) => [...box.querySelectorAll(".line-chart")].map((c) =>
      [c.querySelector(".title").textContent, [...c.querySelectorAll(".grid text")].map((x) => x.textContent).join("–")]);
    const cases = [
      [80, 5, [["Speed km/h", "0–100"], ["Throttle %", "0–100"], ["Brake %", "0–100"], ["Gear", "0–6"]]],
      [312.4, 8, [["Speed km/h", "0–312"], ["Throttle %", "0–100"], ["Brake %", "0–100"], ["Gear", "0–8"]]],
    ];
    for (const [top, gears, want] of cases) {
      const drive = { samples: rows(60, { speed: (i) => (i === 30 ? top : 50), gear: (i) => (i === 40 ? gears : 2) }), events: [],
        laps: [lap(1, 60, 0, 59)] };
      assert.deepEqual(await drawDrive(drive, axes), want, `${top} km/h, ${gears} gears`);
    }
  });

  test("hovering a chart moves the cursor of every chart and of the map, and the readout", LIMIT, async () => {
    const drive = { samples: rows(101, { speed: (i) => i * 2, x: (i) => i * 10 }), events: [], laps: [lap(1, 10, 0, 100)] };
    await drawDrive(drive);
    const page = shared.page;
    const state = () => page.evaluate(() => {
      const box = document.getElementById("drive-test");
      return { cursors: [...box.querySelectorAll(".line-chart .cursor")].map((c) => Math.round(Number(c.getAttribute("x1")))),
        dot: Math.round(Number(box.querySelector(".cursor-dot").getAttribute("cx"))),
        readout: [...box.querySelectorAll(".readout span")].map((s) => s.textContent) };
    });
    const start = await state();
    assert.deepEqual(start.cursors, [34, 34, 34, 34]);
    assert.equal(start.dot, 10);
    assert.deepEqual(start.readout, ["Time 0.0 s", "Speed 0 km/h", "Throttle 50%", "Brake 0%", "Gear 4", "RPM 7,000", "Steering 10%"]);
    // Wherever the page's layout puts the test box, the chart is in view first.
    await page.locator("#drive-test .line-chart svg").nth(2).scrollIntoViewIfNeeded();
    const svg = await page.locator("#drive-test .line-chart svg").nth(2).boundingBox();
    await page.mouse.move(svg.x + svg.width * (34 + 526 / 2) / 560, svg.y + 10);
    const mid = await state();
    assert.deepEqual(mid.cursors, [297, 297, 297, 297]);
    assert.equal(mid.dot, 120);
    assert.deepEqual(mid.readout.slice(0, 2), ["Time 5.0 s", "Speed 100 km/h"]);
  });
});

describe("the engineer's lines", () => {
  const drive = () => ({
    samples: rows(300, { t0: 10 }),
    laps: [lap(1, 9, 0, 89), lap(2, 9, 100, 189), lap(3, 3, 190, 220), lap(4, 7, 221, 299)],
    events: [
      { t_s: 5, priority: "info", say: "Before the lap" },
      { t_s: 15, priority: "urgent", say: "In lap 1" },
      { t_s: 19.5, priority: "engineer", say: "Between laps" },
      { t_s: 30, priority: "info", say: "Too short a lap" },
      { t_s: 35, priority: "engineer", say: "In lap 4" },
    ],
  });

  test("a line leads to its lap; one before the laps, between laps or in a lap not offered leads nowhere", LIMIT, async () => {
    const got = await drawDrive(drive(), (box) => {
      const out = [];
      for (const row of box.querySelectorAll(".radio-row")) {
        box.querySelector("select").value = "1";
        box.querySelector("select").dispatchEvent(new Event("change"));
        row.click();
        out.push([row.querySelector(".say").textContent, box.querySelector("select").value]);
      }
      // From the keyboard too.
      box.querySelector("select").value = "1";
      box.querySelector("select").dispatchEvent(new Event("change"));
      box.querySelectorAll(".radio-row")[4].dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" }));
      out.push(["Enter", box.querySelector("select").value]);
      return out;
    });
    assert.deepEqual(got, [["“Before the lap”", "1"], ["“In lap 1”", "0"], ["“Between laps”", "1"], ["“Too short a lap”", "1"],
      ["“In lap 4”", "3"], ["Enter", "3"]]);
  });

  test("the priority filter: pressed button, the matching lines, an empty card with the buttons kept", LIMIT, async () => {
    const page = shared.page;
    const d = drive();
    d.events = d.events.filter((e) => e.priority !== "urgent");
    await drawDrive(d);
    const read = () => page.evaluate(() => {
      const box = document.getElementById("drive-test");
      return [[...box.querySelectorAll(".filters button")].map((b) => b.textContent + (b.getAttribute("aria-pressed") === "true" ? "*" : "")),
        [...box.querySelectorAll(".radio-row .tag")].map((x) => x.textContent), box.querySelectorAll(".card.radio").length];
    });
    assert.deepEqual(await read(), [["All*", "Urgent", "Engineer", "Info"], ["Info", "Engineer", "Info", "Engineer"], 1]);
    await page.click('#drive-test .filters button[data-filter="engineer"]');
    assert.deepEqual(await read(), [["All", "Urgent", "Engineer*", "Info"], ["Engineer", "Engineer"], 1]);
    await page.click('#drive-test .filters button[data-filter="urgent"]');
    assert.deepEqual(await read(), [["All", "Urgent*", "Engineer", "Info"], [], 1]);
    const times = await page.$$eval("#drive-test .filters button", (b) => b.length);
    assert.equal(times, 4);
  });

  test("no lines: the note", LIMIT, async () => {
    const got = await drawDrive({ samples: [], laps: [], events: [] }, (box) => box.querySelector(".r .empty").textContent);
    assert.equal(got, "The engineer said nothing in this attempt.");
  });
});

describe("the builders", () => {
  test("lapTime", LIMIT, async () => {
    const cases = [[59.5, "0:59.500"], [60, "1:00.000"], [83.456, "1:23.456"], [7.5, "0:07.500"], [59.9996, "1:00.000"],
      [3725.25, "62:05.250"]];
    for (const [s, text] of cases) assert.equal(await shared.page.evaluate((x) => lapTime(x), s), text, String(s));
  });

  test("the rate chart's axis, bars and table", LIMIT, async () => {
    const minutes = (n, frames = () => 3000) => Array.from({ length: n }, (_, i) => ({ minute: i, frames: frames(i), max_gap_ms: 40 + i }));
    const read = (rate) => shared.page.evaluate((r) => {
      const card = rateChart(r);
      return { axis: [...card.querySelectorAll(".axis text")].map((x) => x.textContent),
        bars: [...card.querySelectorAll(".bar")].map((b) => b.getAttribute("d")),
        grid: [...card.querySelectorAll(".grid text")].map((x) => x.textContent),
        rows: [...card.querySelectorAll("details tbody tr")].map((tr) => [...tr.cells].map((c) => c.textContent)),
        summary: card.querySelector("summary").textContent, label: card.querySelector("svg").getAttribute("aria-label") };
    }, rate);
    const long = await read(minutes(25));
    assert.deepEqual(long.axis, ["0m", "3m", "6m", "9m", "12m", "15m", "18m", "21m", "24m"]);
    const ten = await read(minutes(10));
    assert.deepEqual(ten.axis, ["0m", "1m", "2m", "3m", "4m", "5m", "6m", "7m", "8m", "9m"]);
    assert.deepEqual(ten.grid, ["0", "50", "100"]);
    assert.equal(ten.summary, "Show as table");
    assert.equal(ten.label, "Live data updates per second, per minute");
    assert.deepEqual(ten.rows[0], ["1", "50", "40 ms"]);
    const gap = await read(minutes(3, (i) => (i === 1 ? 0 : 3000)));
    assert.match(gap.bars[0], /Q/, "a bar with updates has rounded corners");
    assert.doesNotMatch(gap.bars[1], /Q/, "a minute with no updates has none");
    const [, top, base] = /V([\d.]+)H[\d.]+V([\d.]+)Z$/.exec(gap.bars[1]) || [];
    assert.equal(top, base, "of height 0");
  });

  test("the table card: the first cell monospaced; no rows, its note", LIMIT, async () => {
    const got = await shared.page.evaluate(() => {
      const card = tableCard(["A", "B"], [["1", "x"], ["2", "y"]]);
      return [card.className, card.querySelector(".scroll") !== null, [...card.querySelectorAll("th")].map((h) => h.textContent),
        [...card.querySelectorAll("tbody td")].map((td) => td.className), tableCard(["A"], []).textContent];
    });
    assert.deepEqual(got, ["card table-card", true, ["A", "B"], ["mono", "", "mono", ""], "Nothing recorded."]);
  });
});
