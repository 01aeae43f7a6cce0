// The account cards' buttons and forms against a fake native side, for what
// the test bridge cannot show: an account with an address (sign-out and the
// password form), the links that open the website, the fetch's timing with
// Playwright's clock, a command that answers slowly.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { shotsDir } from "./harness.mjs";
import { clockPage, quietRadio, statusReply } from "./account_support.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { fakeNative, realDelay, until, waitFor } from "./page_support.mjs";

const suite = pageSuite({ shots: true });

const me = { email: "d@x.test", credits: 5, verified: true };
const withAddress = { signed_in: true, account_email: "d@x.test" };

// `state.status` and every `state[command]` are read at each call.
async function cardsPage(state, options = {}) {
  const replies = { ...quietRadio, online_now: null, sharing: null, flags: null, feature: false, profile: null,
    status: () => statusReply(state.status) };
  for (const name of ["account", "change_password", "sign_out", "resend_verification", "open_folder", "sign_in"]) {
    replies[name] = (args) => {
      const reply = state[name];
      if (reply instanceof Error) throw reply;
      return typeof reply === "function" ? reply(args) : reply;
    };
  }
  const native = fakeNative(replies);
  return clockPage(suite.chrome.browser, suite.bridge.origin, native, options);
}

async function nextRound(page, ms = 500) {
  const rounds = await page.evaluate(() => statusRounds);
  await page.clock.runFor(ms);
  await until(page, (r) => statusRounds > r, rounds, undefined, "a status round");
}

async function accountTab(page) {
  await page.click('.nav-item[data-page="settings"]');
  await page.click('.tab[data-tab="account"]');
}

describe("account cards", () => {
  test("the password form: a short password sends nothing; a refusal and a change as the command says", LIMIT, async () => {
    const state = { status: withAddress, account: me, change_password: new Error("Current password is wrong") };
    const { page, context, native } = await cardsPage(state);
    await nextRound(page);
    await accountTab(page);
    assert.equal(await page.isVisible("#password-form"), true);
    assert.equal(await page.isVisible("#acc-signout"), true);
    const line = "#password-form .form-error";
    await page.fill("#password-form input[name=current]", "old-password");
    await page.fill("#password-form input[name=new]", "1234567");
    await page.click("#password-form .btn-primary");
    assert.equal(await page.textContent(line), "Use a password of at least 8 characters");
    assert.equal(native.count("change_password"), 0);
    await page.fill("#password-form input[name=new]", "12345678");
    await page.click("#password-form .btn-primary");
    await until(page, () => document.querySelector("#password-form .form-error").textContent.startsWith("Current"));
    assert.equal(await page.textContent(line), "Current password is wrong");
    assert.deepEqual(native.calls.find((c) => c.name === "change_password").args,
      { current: "old-password", new: "12345678", uiLanguage: "en" });
    state.change_password = null;
    await page.click("#password-form .btn-primary");
    await until(page, () => document.querySelector("#password-form .form-error").textContent === "Password changed.");
    assert.equal(await page.evaluate(() => document.querySelector("#password-form .form-error").classList.contains("form-ok")), true);
    assert.equal(await page.inputValue("#password-form input[name=new]"), "", "the form is reset");
    // A short one again drops the ok look.
    await page.fill("#password-form input[name=new]", "short");
    await page.click("#password-form .btn-primary");
    assert.equal(await page.evaluate(() => document.querySelector("#password-form .form-error").classList.contains("form-ok")), false);
    await context.close();
  });

  test("sign-out forgets the account and asks the status at once; resend shows a notice either way", LIMIT, async () => {
    const state = { status: { ...withAddress }, account: { ...me, verified: false, role: "admin" }, sign_out: null,
      resend_verification: null };
    const { page, context, native } = await cardsPage(state);
    await nextRound(page);
    await accountTab(page);
    assert.equal(await page.isVisible("#acc-resend"), true);
    await page.click("#acc-resend");
    await until(page, () => document.querySelector("#notices .toast.ok") !== null);
    assert.equal(await page.textContent("#notices .toast.ok .toast-title"), "Sent. Check your inbox and spam.");
    state.resend_verification = new Error("Too many requests: wait a minute");
    await page.click("#acc-resend");
    await until(page, () => document.querySelector("#notices .toast.bad") !== null);
    assert.equal(await page.textContent("#notices .toast.bad .toast-title"), "Too many requests: wait a minute");

    const statuses = native.count("status");
    state.status = { signed_in: false };
    await page.click("#acc-signout");
    await waitFor(() => native.count("sign_out") === 1 && native.count("status") > statuses, "sign-out, then status");
    await until(page, () => accountInfo === null && isAdmin() === false);
    await until(page, () => document.getElementById("acc-signout").hidden);
    assert.equal(await page.isVisible(".nav-item[data-page=recordings]"), false);
    await context.close();
  });

  test("the account is asked at the first signed-in status, then at most once a minute", LIMIT, async () => {
    const state = { status: withAddress, account: me };
    const { page, context, native } = await cardsPage(state);
    await waitFor(() => native.count("account") === 1, "the first fetch");
    await nextRound(page);
    await page.clock.runFor(58000);
    await nextRound(page);
    assert.equal(native.count("account"), 1, "not again within a minute");
    state.account = new Error("offline");
    await nextRound(page, 1500);
    await waitFor(() => native.count("account") === 2, "again after a minute");
    await realDelay(30);
    assert.equal(await page.evaluate(() => accountInfo && accountInfo.email), "d@x.test", "offline keeps the last");
    state.account = null;
    await page.clock.runFor(60000);
    // The round that asks may still be on its way when the clock has moved:
    // rounds go on until one has asked.
    for (let i = 0; i < 5 && native.count("account") < 3; i++) await nextRound(page);
    await until(page, () => accountInfo === null, undefined, undefined, "a null reply forgets the account");
    state.account = me;
    // Signed out: forgotten without asking.
    await nextRound(page);
    await page.evaluate(() => { accountAt = 0; });
    await nextRound(page);
    await until(page, () => accountInfo !== null);
    const asked = native.count("account");
    state.status = { signed_in: false };
    await nextRound(page);
    assert.equal(await page.evaluate(() => accountInfo), null);
    await nextRound(page);
    assert.equal(native.count("account"), asked);
    await context.close();
  });

  test("a sign-in that goes through: the account is asked with the next status", LIMIT, async () => {
    const state = { status: { signed_in: false }, account: me, sign_in: null };
    const { page, context, native } = await cardsPage(state);
    await page.evaluate(() => { accountAt = Date.now(); });
    await page.evaluate(() => signIn());
    await page.fill("#signin-form input[name=email]", "d@x.test");
    await page.fill("#signin-form input[name=password]", "pw");
    state.status = withAddress;
    const statuses = native.count("status");
    await page.click("#signin-form .btn-primary");
    await waitFor(() => native.count("status") > statuses, "the status asked at once");
    await waitFor(() => native.count("account") === 1, "the account with that status");
    assert.deepEqual(native.calls.find((c) => c.name === "sign_in").args,
      { email: "d@x.test", password: "pw", uiLanguage: "en" });
    await context.close();
  });

  test("a form cannot be sent twice while its command runs", LIMIT, async () => {
    let release;
    const state = { status: { signed_in: false }, sign_in: () => new Promise((resolve) => { release = resolve; }) };
    const { page, context, native } = await cardsPage(state);
    await page.evaluate(() => signIn());
    await page.fill("#signin-form input[name=email]", "d@x.test");
    await page.fill("#signin-form input[name=password]", "longenough");
    await page.click("#signin-form .btn-primary");
    await waitFor(() => native.count("sign_in") === 1, "the first send");
    assert.equal(await page.isDisabled("#signin-form .btn-primary"), true);
    await page.evaluate(() => document.getElementById("signin-form").requestSubmit());
    await realDelay(30);
    assert.equal(native.count("sign_in"), 1);
    release(null);
    await until(page, () => !document.getElementById("account-dialog").open);
    assert.equal(await page.isDisabled("#signin-form .btn-primary"), false);
    await context.close();
  });

  test("the website links by interface language, through open_folder", LIMIT, async () => {
    for (const [lang, reset, terms] of [
      ["en", "https://wendivalo.example/account?form=reset", "https://wendivalo.example/terms"],
      ["pt-BR", "https://wendivalo.example/pt/account?form=reset", "https://wendivalo.example/pt/terms"]]) {
      const state = { status: { signed_in: false, ui_language: lang }, open_folder: null };
      const { page, context, native } = await cardsPage(state);
      await page.evaluate(() => { window.flagsForTerms = true; });
      native.replies.flags = { privacy: true };
      await page.evaluate(() => signIn());
      await page.click("#signin-forgot");
      await page.click('#signin-form [data-switch="register"]');
      await until(page, () => !document.getElementById("reg-terms").hidden);
      await page.click("#reg-terms-link");
      await waitFor(() => native.count("open_folder") === 2, "two links opened");
      assert.deepEqual(native.calls.filter((c) => c.name === "open_folder").map((c) => c.args.path), [reset, terms]);
      assert.equal(await page.evaluate(() => document.getElementById("account-dialog").open), true,
        "the dialog stays open");
      await context.close();
    }
  });

  test("the Engineer page's one action while signed out opens the sign-in form", LIMIT, async () => {
    const state = { status: { signed_in: false, engineer_on: false } };
    const { page, context, native } = await cardsPage(state);
    await nextRound(page);
    assert.equal(await page.textContent("#engineer-btn"), "Sign in");
    await page.click("#engineer-btn");
    await until(page, () => document.getElementById("account-dialog").open);
    assert.equal(await page.isVisible("#signin-form"), true);
    assert.equal(await page.isVisible("#register-form"), false);
    assert.equal(native.count("set_engineer"), 0);
    await page.click("#signin-form .acc-cancel");
    assert.equal(await page.evaluate(() => document.getElementById("account-dialog").open), false);
    await context.close();
  });

  test("someone who is not an administrator is moved off Reviews at the next status", LIMIT, async () => {
    const state = { status: withAddress, account: { ...me, role: "admin" } };
    const { page, context } = await cardsPage(state);
    await until(page, () => isAdmin());
    await nextRound(page);
    await page.click('.nav-item[data-page="reviews"]');
    assert.equal(await page.evaluate(() => document.getElementById("page-reviews").classList.contains("active")), true);
    await page.evaluate(() => { accountInfo = { ...accountInfo, role: "driver" }; });
    await nextRound(page);
    assert.equal(await page.evaluate(() => document.getElementById("page-race").classList.contains("active")), true);
    await context.close();
  });

  test("an unchanged status changes nothing in the account's and the switches' elements", LIMIT, async () => {
    const state = { status: { ...withAddress, engineer_on: true, lmu: { games: [{ id: "lmu", running: true }], brain: "ok" } },
      account: { ...me, role: "admin", badge: { name: "Equipe", name_en: "Team", colour: "#f2b33d" },
        features: ["spotter"], radio: { by: "driver", levels: { overall: "more" } } } };
    const { page, context, native } = await cardsPage(state);
    native.replies.flags = { game_lmu: false, spotter: false };
    native.replies.online_now = { online: [{ id: 1, name: "Me" }], you: 1 };
    await page.clock.runFor(1500);
    await until(page, () => siteFlags !== null && isAdmin());
    await nextRound(page);
    await nextRound(page);
    await until(page, () => document.querySelectorAll("#site-notice p").length === 2);
    await page.evaluate(() => {
      window.seen = [];
      const mine = ["account-card", "sharing-card", "password-form", "plan-badge", "plan-line", "online-now",
        "site-notice", "account-line"].map((id) => document.getElementById(id));
      new MutationObserver((records) => {
        for (const r of records) {
          const target = r.target.nodeType === 1 ? r.target : r.target.parentElement;
          if (mine.some((node) => node.contains(target)) || target.classList.contains("admin-only"))
            window.seen.push(r.type + " " + (target.id || target.className) + " " + (r.attributeName || ""));
        }
      }).observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    });
    for (let i = 0; i < 4; i++) await nextRound(page);
    assert.deepEqual(await page.evaluate(() => window.seen), []);
    await context.close();
  });

  for (const lang of ["en", "pt-BR"]) {
    test(`the cards with an address in ${lang}`, LIMIT, async () => {
      const state = { status: { ...withAddress, ui_language: lang },
        account: { ...me, verified: false, badge: { name: "Equipe", name_en: "Team", colour: "#f2b33d" },
          features: ["smart_engineer", "push_to_talk", "spotter", "radio_amount"] } };
      const { page, context } = await cardsPage(state);
      await nextRound(page);
      await accountTab(page);
      await page.fill("#password-form input[name=new]", "short");
      await page.click("#password-form .btn-primary");
      const left = await page.evaluate(() => {
        const keys = new Set(Object.keys(STRINGS.en));
        const out = [];
        for (const sel of ["#account-card", "#password-form"]) {
          const walker = document.createTreeWalker(document.querySelector(sel), NodeFilter.SHOW_TEXT);
          for (let n = walker.nextNode(); n; n = walker.nextNode()) {
            const text = n.textContent.trim();
            if (keys.has(text) || /\{[a-z_]+\}/.test(text)) out.push(text);
          }
        }
        return out;
      });
      assert.deepEqual(left, []);
      assert.equal(await page.textContent("#acc-signout"), lang === "en" ? "Sign out" : "Sair");
      await page.screenshot({ path: path.join(shotsDir, `account-cards-address-${lang}.png`), animations: "disabled" });
      await context.close();
    });
  }
});
