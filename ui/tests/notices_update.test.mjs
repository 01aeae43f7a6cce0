// The update dialog and the sidebar's update box: the real updater's offers,
// progress and failures from a loopback HTTPS update server, and a fake native
// side for the sessions no game here can make.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { bridgeContext, fakeContext, shotsDir, startBridge } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { shown, statusReply, updateServer } from "./notices_support.mjs";
import { pageSuite } from "./page_suite.mjs";
import { fakeNative, text, until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ bridge: false, shots: true });

async function realUpdate(options) {
  const server = await updateServer(options);
  suite.servers.push(server);
  const bridge = await startBridge(server.bridgeOptions());
  suite.bridges.push(bridge);
  const context = await bridgeContext(suite.chrome.browser, bridge);
  const page = await context.newPage();
  await page.goto(bridge.origin + "/index.html");
  return { bridge, page, context, server };
}

const dialogOpen = (page) => page.evaluate(() => document.getElementById("update-dialog").open);

async function dialogLooks(page) {
  return {
    title: await text(page, "ud-title"),
    notNow: await shown(page, "#ud-not-now"),
    now: (await shown(page, "#ud-now")) ? await text(page, "ud-now") : null,
    progress: await shown(page, "#ud-progress"),
  };
}

describe("a real optional offer", () => {
  test("asks, ignores Escape, goes to the box with Not now, then downloads busy and fails with Try again", LIMIT, async () => {
    const { bridge, page, context } = await realUpdate({ pieceDelayMs: 350 });
    await until(page, () => document.getElementById("update-dialog").open);
    assert.deepEqual(await dialogLooks(page), { title: "Wendivalo 0.13.9 is ready", notNow: true, now: "Update now",
      progress: false });
    assert.equal(await text(page, "ud-text"), "Update now? Wendivalo closes for a moment and opens again by itself.");
    assert.equal(await shown(page, "#update-box"), false, "no box while the dialog asks");
    await page.screenshot({ path: path.join(shotsDir, "notices-update-ask-en.png") });

    for (let i = 0; i < 3; i++) {
      await page.keyboard.press("Escape");
      await page.waitForTimeout(100);
      assert.equal(await dialogOpen(page), true, "Escape never closes it");
    }

    await page.click("#ud-not-now");
    await until(page, () => !document.getElementById("update-dialog").open);
    assert.equal((await bridge.invoke("status")).update.state, "later");
    await until(page, () => !document.getElementById("update-box").hidden);
    assert.equal(await text(page, "ub-title"), "Wendivalo 0.13.9 is ready");
    assert.equal(await shown(page, "#ub-now"), true);
    await page.waitForTimeout(1200);
    assert.equal(await dialogOpen(page), false, "later rounds leave it closed");

    // The box's button starts the download: the dialog comes back, busy.
    await page.click("#ub-now");
    await until(page, () => document.getElementById("ud-now").textContent === "Downloading…");
    const busy = await dialogLooks(page);
    assert.deepEqual(busy, { title: "Updating Wendivalo to 0.13.9", notNow: true, now: "Downloading…", progress: true });
    assert.equal(await text(page, "ud-text"), "Wendivalo closes for a moment and opens again by itself.");
    assert.deepEqual(await page.evaluate(() => [document.getElementById("ud-now").disabled,
      document.getElementById("ud-not-now").disabled]), [true, true]);
    const values = new Set();
    while ((await page.evaluate(() => document.getElementById("ud-now").textContent)) === "Downloading…") {
      values.add(await page.evaluate(() => document.getElementById("ud-progress").value));
      if (values.has(0.5)) await page.screenshot({ path: path.join(shotsDir, "notices-update-busy-en.png") });
      await page.waitForTimeout(60);
    }
    assert.ok([...values].some((v) => v > 0 && v < 1), "the bar follows the download: " + [...values]);

    await until(page, () => document.getElementById("ud-now").textContent === "Try again");
    assert.deepEqual(await dialogLooks(page), { title: "Wendivalo 0.13.9 didn't install", notNow: true,
      now: "Try again", progress: false });
    // The driver's words for what failed; the updater's own text stays in the log.
    assert.equal(await text(page, "ud-error"), "The update didn't go through: this copy of Wendivalo can't update " +
      "itself. Install the new version from its package.");
    assert.match((await bridge.invoke("status")).update.error, /^this copy was not installed from an update package: \//);
    assert.equal(await page.evaluate(() => document.getElementById("ud-now").disabled), false);
    await page.screenshot({ path: path.join(shotsDir, "notices-update-failed-en.png") });

    // The same dialog in Portuguese.
    await bridge.invoke("set_ui_language", { language: "pt-BR" });
    await until(page, () => document.getElementById("ud-now").textContent === "Tentar de novo");
    assert.equal(await text(page, "ud-title"), "O Wendivalo 0.13.9 não foi instalado");
    assert.equal(await text(page, "ud-error"), "A atualização não deu certo: esta cópia do Wendivalo não se " +
      "atualiza sozinha. Instale a nova versão pelo pacote dela.");
    assert.equal(await text(page, "ud-not-now"), "Agora não");
    await page.screenshot({ path: path.join(shotsDir, "notices-update-failed-pt.png") });
    await context.close();
  });
});

describe("a real package that is not the one signed", () => {
  test("fails its check, and the Portuguese dialog says so in Portuguese", LIMIT, async () => {
    const { bridge, page, context } = await realUpdate({ tamper: true });
    await bridge.invoke("set_ui_language", { language: "pt-BR" });
    await until(page, () => document.documentElement.lang === "pt-BR" && document.getElementById("update-dialog").open);
    await page.click("#ud-now");
    await until(page, () => document.getElementById("ud-now").textContent === "Tentar de novo");
    assert.equal((await bridge.invoke("status")).update.error, "the update signature does not match the package");
    const dialog = await page.evaluate(() => document.getElementById("update-dialog").innerText);
    assert.equal(await text(page, "ud-error"), "A atualização não deu certo: o download não passou na verificação " +
      "de segurança, então nada foi instalado. Tente de novo mais tarde.");
    assert.doesNotMatch(dialog, /signature|package|update/i, "no English in the Portuguese dialog");
    await page.screenshot({ path: path.join(shotsDir, "notices-update-check-failed-pt.png") });
    await context.close();
  });
});

describe("a real required offer", () => {
  test("shows no button while it downloads, Try again after the failure, and Escape never closes it", LIMIT, async () => {
    const { bridge, page, context, server } = await realUpdate({ required: true, pieces: 10, pieceDelayMs: 400,
      hold: true });
    await bridge.invoke("set_ui_language", { language: "pt-BR" });
    await until(page, () => document.documentElement.lang === "pt-BR");
    await until(page, () => document.getElementById("update-dialog").open);
    await until(page, () => document.getElementById("ud-progress").value > 0);
    assert.deepEqual(await dialogLooks(page), { title: "Atualização obrigatória: Wendivalo 0.13.9", notNow: false,
      now: null, progress: true });
    await page.screenshot({ path: path.join(shotsDir, "notices-update-required-pt.png") });
    await page.keyboard.press("Escape");
    await page.waitForTimeout(100);
    assert.equal(await dialogOpen(page), true);
    server.release();

    await bridge.invoke("set_ui_language", { language: "en" });
    await until(page, () => document.documentElement.lang === "en");
    await until(page, () => !document.getElementById("ud-now").hidden);
    assert.deepEqual(await dialogLooks(page), { title: "Required update: Wendivalo 0.13.9", notNow: false,
      now: "Try again", progress: false });
    assert.equal(await text(page, "ud-text"), "Wendivalo installs it by itself once you're out of a session, never " +
      "while you're on track. This message stays until it's done. It closes for a moment and opens again by itself.");
    await page.keyboard.press("Escape");
    await page.waitForTimeout(100);
    assert.equal(await dialogOpen(page), true);
    assert.equal(await shown(page, "#update-box"), false);
    await page.screenshot({ path: path.join(shotsDir, "notices-update-required-failed-en.png") });

    // Try again asks the updater again, and the page follows its answer.
    const before = bridge.calls().filter((c) => c.name === "update_now").length;
    await page.click("#ud-now");
    await waitFor(() => bridge.calls().filter((c) => c.name === "update_now").length > before, "update_now");
    await context.close();
  });
});

describe("offers during a session (fake native side)", () => {
  async function sessionPage(status) {
    const native = fakeNative({ app_version: ["0.13.8", false], ui_log: null, list_sessions: [], notices: null,
      update_now: null, update_not_now: null, status: () => status.current });
    const context = await fakeContext(suite.chrome.browser, native.answer);
    const page = await context.newPage();
    await page.goto(suite.bridges[0].origin + "/index.html");
    return { page, context, native };
  }

  test("an optional offer: only the box with Update now during the session, the dialog after it", LIMIT, async () => {
    const offer = { version: "0.14.0", mandatory: false, state: "ask", progress: 0, error: null };
    const status = { current: statusReply({ in_session: true, update: offer }) };
    const { page, context } = await sessionPage(status);
    await until(page, () => !document.getElementById("update-box").hidden);
    assert.equal(await dialogOpen(page), false);
    assert.equal(await text(page, "ub-title"), "Wendivalo 0.14.0 is ready");
    assert.equal(await shown(page, "#ub-now"), true);
    await page.screenshot({ path: path.join(shotsDir, "notices-update-box-en.png") });
    status.current = statusReply({ in_session: false, update: offer });
    await until(page, () => document.getElementById("update-dialog").open);
    assert.equal(await shown(page, "#update-box"), false);
    await context.close();
  });

  test("a download that started in the session keeps the dialog open and busy", LIMIT, async () => {
    const offer = { version: "0.14.0", mandatory: false, state: "downloading", progress: 0.4, error: null };
    const status = { current: statusReply({ in_session: true, update: offer }) };
    const { page, context } = await sessionPage(status);
    await until(page, () => document.getElementById("update-dialog").open);
    assert.deepEqual(await dialogLooks(page), { title: "Updating Wendivalo to 0.14.0", notNow: true, now: "Downloading…",
      progress: true });
    assert.equal(await page.evaluate(() => document.getElementById("ud-progress").value), 0.4);
    status.current = statusReply({ in_session: true, update: { ...offer, state: "installing", progress: 1 } });
    await until(page, () => document.getElementById("ud-now").textContent === "Installing…");
    assert.equal(await dialogOpen(page), true);
    await context.close();
  });

  test("a required offer during a session: the box without a button, no dialog", LIMIT, async () => {
    const offer = { version: "0.14.0", mandatory: true, state: "waiting", progress: 0, error: null };
    const status = { current: statusReply({ in_session: true, update: offer, ui_language: "pt-BR" }) };
    const { page, context } = await sessionPage(status);
    await until(page, () => !document.getElementById("update-box").hidden);
    assert.equal(await text(page, "ub-title"), "Atualização obrigatória 0.14.0: ela é instalada quando você sair da sessão");
    assert.equal(await shown(page, "#ub-now"), false);
    assert.equal(await dialogOpen(page), false);
    await page.screenshot({ path: path.join(shotsDir, "notices-update-box-required-pt.png") });
    status.current = statusReply({ in_session: false, update: offer, ui_language: "pt-BR" });
    await until(page, () => document.getElementById("update-dialog").open);
    assert.deepEqual(await dialogLooks(page), { title: "Atualização obrigatória: Wendivalo 0.14.0", notNow: false,
      now: null, progress: false });
    status.current = statusReply({ in_session: false, update: null });
    await until(page, () => !document.getElementById("update-dialog").open);
    assert.equal(await shown(page, "#update-box"), false);
    await context.close();
  });
});
