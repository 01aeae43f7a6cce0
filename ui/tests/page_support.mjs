// What every page test waits and fakes with: real-time delays and waits
// (the page's own timers may be Playwright's clock), a promise a test settles
// itself, and a fake native side that records its calls.
export const realDelay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Moves the page's clock `ms` on as a machine waking from sleep would: every
// timer due in the stretch fires once, and only the last `settle` ms tick by
// tick so that what fired gets its replies. Running minutes tick by tick costs
// a native round trip per 100 ms radio poll; for a wait on the page's own
// schedule (a look every 2 min, an ask back after 5) the end is the same.
export async function jumpAhead(page, ms, settle = 1000) {
  await page.clock.fastForward(ms - settle);
  await page.clock.runFor(settle);
}

// An element's text on the page.
export const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);

export function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

// Waits until `fn(arg)` is truthy in the page, for up to `ms` (long: a loaded
// machine runs the page tests side by side); `what` names the wait when it
// fails. The page polls itself: a poll from node each 10 ms costs node, the
// browser and the page a round trip each.
export async function until(page, fn, arg, ms = 15000, what = undefined) {
  try {
    await page.waitForFunction(fn, arg, { polling: 10, timeout: ms });
  } catch (err) {
    if (err.name === "TimeoutError") throw new Error("the page never got there: " + (what || fn));
    throw err;
  }
}

// Waits in node until `fn()` (which may return a promise) is truthy; its value.
export async function waitFor(fn, what = "a condition", ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const got = await fn();
    if (got) return got;
    if (Date.now() > end) throw new Error("never happened: " + what);
    await realDelay(10);
  }
}

// `replies[name]` answers a command: a value, or a function of the arguments.
// A command without an answer rejects as a native side without it would, or
// with `strict: false` gets null and is still logged.
export function fakeNative(replies, { strict = true } = {}) {
  const calls = [];
  const answer = async (name, args) => {
    calls.push({ name, args });
    const reply = replies[name];
    if (reply === undefined) {
      if (strict) throw new Error(`command ${name} is not in the fake`);
      return null;
    }
    return typeof reply === "function" ? reply(args) : reply;
  };
  return {
    calls, answer, replies,
    count: (name) => calls.filter((c) => c.name === name).length,
    args: (name) => calls.filter((c) => c.name === name).map((c) => c.args),
  };
}

// The frames the first animation of each element matching `selector` draws:
// its own clock, paused, sampled every `step` ms below `until`, each change of
// opacity or transform one frame. An element without an animation gives
// null; one with it, {duration, frames} (the frames' style texts).
export function animationFrames(page, selector, until, step) {
  return page.evaluate(([selector, until, step]) => [...document.querySelectorAll(selector)].map((node) => {
    const [animation] = node.getAnimations();
    if (!animation) return null;
    animation.pause();
    const frames = [];
    for (let t = 0; t < until; t += step) {
      animation.currentTime = t;
      const style = getComputedStyle(node);
      const frame = style.opacity + " " + style.transform;
      if (frames[frames.length - 1] !== frame) frames.push(frame);
    }
    return { duration: animation.effect.getComputedTiming().duration, frames };
  }), [selector, until, step]);
}
