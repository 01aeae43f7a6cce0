// What the Settings page tests share: a context whose
// device commands a test scripts while every other command reaches the real
// bridge, and the way to the Settings page.
import { fakeContext } from "./harness.mjs";
import { until } from "./page_support.mjs";

// A wheel's button saved with push-to-talk on: no such device is plugged in
// here, so the collector reports it missing.
export const WHEEL_BUTTON = { device: "pad", controller: "Wheel Base", name: "a", code: 3, vendor: 1234, product: 5678 };

// The real bridge behind every command but those in `scripted` (name ->
// function of the arguments, or a value); `scripted.status` may be given as
// `patchStatus(reply)` to change the real reply. `calls` lists what the page
// asked, in order, with the time each call started and ended.
export async function proxyContext(browser, bridge, scripted = {}, options = {}) {
  const calls = [];
  const answer = async (name, args) => {
    const call = { name, args, started: Date.now(), ended: null };
    calls.push(call);
    try {
      if (name === "status" && scripted.patchStatus) return scripted.patchStatus(await bridge.invoke("status"));
      if (name in scripted) {
        const reply = scripted[name];
        return typeof reply === "function" ? await reply(args) : reply;
      }
      return await bridge.invoke(name, args === null ? undefined : args);
    } finally {
      call.ended = Date.now();
    }
  };
  const context = await fakeContext(browser, answer, options);
  return { context, calls, count: (name) => calls.filter((c) => c.name === name).length };
}

// Opens the page and waits for two status rounds, then shows Settings on `tab`.
export async function openSettings(context, origin, tab = "audio") {
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (err) => problems.push(err.message));
  page.problems = problems;
  await page.goto(origin + "/index.html");
  await until(page, () => typeof statusRounds === "number" && statusRounds >= 2);
  await page.click('.nav-item[data-page="settings"]');
  if (tab !== "audio") await page.click(`#page-settings .tab[data-tab="${tab}"]`);
  return page;
}

// Waits until `n` more status rounds have ended.
export async function rounds(page, n = 1) {
  const now = await page.evaluate(() => statusRounds);
  await until(page, (want) => statusRounds >= want, now + n);
}
