// What the Races page's tests share: a page on a fake native side under
// Playwright's clock, and saved-race fixtures.
import { fakeContext } from "./harness.mjs";
import { fakeNative, until } from "./page_support.mjs";

export function statusReply(extra = {}) {
  return { engineer_on: false, ui_language: "en", signed_in: false, in_session: false,
    features: { version: "f1", flags: {} }, ...extra };
}

// The main page on a fake native side, time standing still but for what the
// test runs; `admin` signs in an administrator, `signedIn` a driver.
export async function racesPage(browser, origin, replies = {}, options = {}) {
  const signedIn = options.admin || options.signedIn || false;
  const native = fakeNative({
    app_version: ["0.13.8", false], ui_log: null,
    status: statusReply({ signed_in: signedIn, ui_language: options.lang || "en" }),
    account: signedIn ? { email: "d@example.com", role: options.admin ? "admin" : "driver", verified: true } : null,
    list_sessions: [], server_sessions: [], server_pipeline: {},
    local_pipeline: { device: "SIM-PC", uploads: [], sync_errors: {} },
    feature: () => true, session_samples: [], ...replies,
  });
  const context = await fakeContext(browser, native.answer, options.context || {});
  const page = await context.newPage();
  await page.clock.install({ time: new Date("2026-12-01T10:00:00Z") });
  await page.clock.pauseAt(new Date("2026-12-01T10:00:01Z"));
  await page.goto(origin + "/index.html");
  await until(page, () => typeof languageSet !== "undefined" && languageSet === true);
  if (signedIn) {
    await page.evaluate((role) => {
      accountInfo = { email: "d@example.com", role, verified: true };
    }, options.admin ? "admin" : "driver");
  }
  return { page, context, native };
}

// Unix seconds of the fake page's clock at start.
export const NOW_S = Date.parse("2026-12-01T10:00:01Z") / 1000;

export function lap(n, time_s, first_sample, last_sample, extra = {}) {
  return { lap: n, time_s, class_place: 3, fuel_used_l: 1.5, first_sample, last_sample, ...extra };
}

export function savedRace(extra = {}) {
  const attempt = { started_unix: 1000, outcome: "finished", start_class_place: 7, class_place: 3,
    laps: [lap(1, 90.5, 0, 60), lap(2, 89.25, 61, 130)], events: [], ...(extra.attempt || {}) };
  const rec = { id: "1000-race1", sim: "lmu", kind: "race", number: 1, track: "Spa", vehicle: "Car #7",
    model: "Hypercar 7", class: "HY", started_unix: 1000, status: "finished", restarts: 0, driving_s: 600,
    best_lap_s: 89.25, attempts: [attempt], ...extra };
  delete rec.attempt;
  return rec;
}

// Sample rows at `step` seconds: t, lap, tl, speed, thr, brk, steer, gear, rpm, x, z.
export function rows(n, { step = 0.1, t0 = 0, speed = (i) => 100 + i, gear = () => 4, x = (i) => i, z = () => 0 } = {}) {
  return Array.from({ length: n }, (_, i) => [t0 + i * step, 0, i * step, speed(i), 0.5, 0, 0.1, gear(i), 7000, x(i), z(i)]);
}

// The page's list as the driver reads it: one entry a row.
export function listRows(page) {
  return page.evaluate(() => [...document.querySelectorAll("#races-list .race-row")].map((row) => ({
    id: row.dataset.id,
    when: row.querySelector(".when").textContent,
    game: row.querySelector(".game").textContent,
    track: row.querySelector(".track").textContent,
    car: row.querySelector(".car").textContent,
    result: row.querySelector(".result").textContent,
    best: row.querySelector(".best-lap").textContent,
    status: row.querySelector(".status").textContent,
    sync: row.querySelector(".sync") ? row.querySelector(".sync").textContent : null,
    chip: row.querySelector(".pipe") ? row.querySelector(".pipe").textContent : null,
  })));
}
