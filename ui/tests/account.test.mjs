// The account side of the main page against the real bridge, with a loopback
// stand-in of the server as its dev server: the sign-in and create-account
// dialog with the server's refusals, the account card over real `account`
// replies, the plan badge and chips, who's online; both languages, with
// screenshots. The machine's time zone is west of UTC for the grant date.
import { before, describe, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { bridgeContext, shotsDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";
import { realDelay, until, waitFor } from "./page_support.mjs";
import { standIn } from "./stand_in.mjs";

const suite = pageSuite({ standIn: true, shots: true });

const WEST = "America/Los_Angeles";

async function openPage(lang = "en") {
  await suite.bridge.invoke("set_ui_language", { language: lang });
  const context = await bridgeContext(suite.chrome.browser, suite.bridge,
    { timezoneId: WEST, locale: lang === "en" ? "en-US" : "pt-BR" });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(suite.bridge.origin + "/index.html");
  await until(page, (l) => typeof app !== "undefined" && app !== null && uiLang === l, lang);
  return { page, context, errors };
}

async function settingsAccountTab(page) {
  await page.click('.nav-item[data-page="settings"]');
  await page.click('.tab[data-tab="account"]');
}

const accState = (page) => page.textContent("#acc-state");

// A signed-in page whose first `account` answer is `me`.
async function accountPage(me, lang = "en") {
  suite.server.on("GET", "/v1/me", { json: me });
  const asked = suite.server.to("/v1/me").length;
  const opened = await openPage(lang);
  await waitFor(() => suite.server.to("/v1/me").length > asked, "the account fetch");
  await until(opened.page, () => accountInfo !== null || app.signed_in === false, undefined, undefined, "the account record");
  // One more round draws what the fetch brought.
  await until(opened.page, (n) => statusRounds > n, await opened.page.evaluate(() => statusRounds));
  return opened;
}

// No text node of the element is a bare table key or holds a placeholder.
async function noPlaceholders(page, selector) {
  const left = await page.evaluate((sel) => {
    const keys = new Set(Object.keys(STRINGS.en));
    const walker = document.createTreeWalker(document.querySelector(sel), NodeFilter.SHOW_TEXT);
    const out = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent.trim();
      if (keys.has(text) || /\{[a-z_]+\}/.test(text)) out.push(text);
    }
    for (const node of document.querySelectorAll(sel + " [aria-label]")) {
      if (keys.has(node.getAttribute("aria-label"))) out.push(node.getAttribute("aria-label"));
    }
    return out;
  }, selector);
  assert.deepEqual(left, [], `keys or placeholders left in ${selector}`);
}

describe("sign-in and registration against the bridge", () => {
  test("a test run without a dev server: the native side's refusal text as it gives it", LIMIT, async () => {
    let refusal = "";
    try {
      await suite.bridge.invoke("sign_in", { email: "d@x.test", password: "longenough", uiLanguage: "en" });
    } catch (err) {
      refusal = err.message;
    }
    assert.match(refusal, /test run/);
    const { page, context } = await openPage();
    await settingsAccountTab(page);
    assert.equal(await page.isVisible("#acc-signin"), true);
    assert.equal(await accState(page), "Sign in or create your account to start your engineer.");
    await page.click("#acc-signin");
    await page.fill("#signin-form input[name=email]", "d@x.test");
    await page.fill("#signin-form input[name=password]", "longenough");
    await page.click("#signin-form .btn-primary");
    await until(page, () => document.querySelector("#signin-form .form-error").textContent !== "");
    assert.equal(await page.textContent("#signin-form .form-error"), refusal);
    assert.equal(await page.evaluate(() => document.getElementById("account-dialog").open), true);
    await context.close();
  });

  test("the engineer on while signed out: the service can't be reached, and Sign in is offered", LIMIT, async () => {
    await suite.bridge.useDevServer(suite.server.url, "");
    await suite.bridge.invoke("set_engineer", { on: true });
    try {
      const { page, context } = await openPage();
      await settingsAccountTab(page);
      await until(page, () => app.engineer_on === true && app.signed_in === false);
      assert.equal(await accState(page), "Wendivalo can't reach its engineer service.");
      assert.equal(await page.evaluate(() => needsSignIn(app)), false, "the Engineer page's one action stays Stop");
      assert.equal(await page.isVisible("#acc-signin"), true);
      assert.equal(await page.isVisible("#acc-retry"), false, "signed out, nothing to ask again");
      await page.screenshot({ path: path.join(shotsDir, "account-engineer-on-signed-out-en.png"), animations: "disabled" });
      await page.click("#acc-signin");
      assert.equal(await page.evaluate(() => document.getElementById("account-dialog").open), true);
      assert.equal(await page.isVisible("#signin-form"), true);
      await context.close();
    } finally {
      await suite.bridge.invoke("set_engineer", { on: false });
    }
  });

  test("sign-in with an empty email or password says what is missing and sends nothing", LIMIT, async () => {
    await suite.bridge.useDevServer(suite.server.url, "");
    suite.server.on("POST", "/v1/auth/login", { status: 401, json: { detail: "Wrong password" } });
    const before = suite.server.to("/v1/auth/login").length;
    const signIns = () => suite.bridge.calls().filter((c) => c.name === "sign_in").length;
    const called = signIns();
    const cases = [
      ["", "", "en", "Enter your email"],
      ["   ", "longenough", "en", "Enter your email"],
      ["d@x.test", "", "en", "Enter your password"],
      ["", "", "pt-BR", "Digite o seu e-mail"],
      ["d@x.test", "", "pt-BR", "Digite a sua senha"],
    ];
    for (const [email, password, lang, said] of cases) {
      const { page, context } = await openPage(lang);
      await page.evaluate(() => signIn());
      await page.fill("#signin-form input[name=email]", email);
      await page.fill("#signin-form input[name=password]", password);
      await page.press("#signin-form input[name=password]", "Enter");
      await until(page, () => document.querySelector("#signin-form .form-error").textContent !== "");
      assert.equal(await page.textContent("#signin-form .form-error"), said, `${lang} ${JSON.stringify([email, password])}`);
      if (email === "" && password === "") {
        await page.screenshot({ path: path.join(shotsDir, `account-signin-empty-${lang}.png`), animations: "disabled" });
      }
      assert.equal(await page.evaluate(() => document.getElementById("account-dialog").open), true);
      await realDelay(100);
      await context.close();
    }
    assert.equal(suite.server.to("/v1/auth/login").length, before, "nothing reached the server");
    assert.equal(signIns(), called, "no sign_in call");
  });

  test("sign-in: the server's refusal shown as it says it, then a sign-in that goes through", LIMIT, async () => {
    await suite.bridge.useDevServer(suite.server.url, "");
    suite.server.on("POST", "/v1/auth/login", [{ status: 401, json: { detail: "Wrong password" } },
      { json: { token: "tok-2", email: "d@x.test" } }]);
    const before = suite.server.to("/v1/auth/login").length;
    const { page, context } = await openPage();
    await page.evaluate(() => signIn());
    assert.equal(await page.evaluate(() => document.activeElement.name), "email", "the focus in the first field");
    await page.fill("#signin-form input[name=email]", "d@x.test");
    await page.fill("#signin-form input[name=password]", "wrong-one");
    await page.press("#signin-form input[name=password]", "Enter");
    await until(page, () => document.querySelector("#signin-form .form-error").textContent !== "");
    assert.equal(await page.textContent("#signin-form .form-error"), "Wrong password");
    assert.equal(await page.isEnabled("#signin-form .btn-primary"), true, "the button is back");
    const sent = suite.server.to("/v1/auth/login")[before];
    assert.equal(sent.json.email, "d@x.test");
    assert.equal(sent.json.password, "wrong-one");

    await page.fill("#signin-form input[name=password]", "right-one");
    // Counted before the click: the account may be asked for before the test sees the dialog close.
    const asked = suite.server.requests.length;
    await page.click("#signin-form .btn-primary");
    await until(page, () => !document.getElementById("account-dialog").open, undefined, undefined, "the dialog closes");
    assert.equal(await page.inputValue("#signin-form input[name=email]"), "", "the form is reset");
    assert.equal(suite.server.to("/v1/auth/login").length, before + 2);
    // Signed in on the dev server that gave the token: the account is asked
    // for at once, with that token, and no call carries another.
    await until(page, () => app.signed_in === true, undefined, undefined, "signed in on the dev server");
    await until(page, () => accountAt !== 0, undefined, undefined, "the account asked for again");
    const me = () => suite.server.requests.slice(asked).filter((r) => r.path === "/v1/me");
    for (let i = 0; i < 200 && me().length === 0; i++) await new Promise((resolve) => setTimeout(resolve, 50));
    assert.equal(me()[0].headers.authorization, "Bearer tok-2");
    const bearers = suite.server.requests.slice(asked).filter((r) => r.path !== "/v1/auth/login")
      .map((r) => r.headers.authorization).filter(Boolean);
    assert.deepEqual([...new Set(bearers)], ["Bearer tok-2"]);
    // Opening again clears the old error.
    await page.evaluate(() => signIn());
    assert.equal(await page.textContent("#signin-form .form-error"), "");
    await context.close();
  });

  test("registration with the terms out: the checks in order, then what is sent", LIMIT, async () => {
    await suite.bridge.useDevServer(suite.server.url, "tok-1");
    suite.server.on("GET", "/v1/me", { json: { email: "d@x.test", credits: 3 } });
    suite.server.on("GET", "/v1/flags", { json: { privacy: true } });
    suite.server.on("POST", "/v1/auth/register", [{ status: 422, json: { detail: "This email already has an account" } },
      { json: { token: "tok-3", email: "new@x.test" } }]);
    const { page, context } = await openPage();
    await page.evaluate(() => openAccount("register"));
    await until(page, () => termsOut === true && !document.getElementById("reg-terms").hidden);
    const error = () => page.textContent("#register-form .form-error");
    const submit = async () => {
      await page.click("#register-form .btn-primary");
      await realDelay(20);
      return error();
    };
    await page.fill("#register-form input[name=name]", "Dani <b>Racer</b>");
    await page.fill("#register-form input[name=email]", "new@x.test");
    await page.fill("#register-form input[name=password]", "seven77");
    await page.selectOption("#reg-country", "");
    assert.equal(await submit(), "Use a password of at least 8 characters", "only the password message");
    await page.fill("#register-form input[name=password]", "eight888");
    assert.equal(await submit(), "Pick your country");
    await page.selectOption("#reg-country", "BR");
    assert.equal(await submit(), "Pick where you heard about Wendivalo");
    await page.selectOption("#register-form select[name=source]", "streamer");
    const born = await page.evaluate(() => {
      const d = new Date();
      const two = (n) => String(n).padStart(2, "0");
      return `${d.getFullYear() - 15}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
    });
    await page.fill("#register-form input[name=birth_date]", born);
    assert.equal(await page.isVisible("#reg-guardian"), true);
    assert.equal(await page.textContent("#reg-guardian-text"),
      "My parent or legal guardian read these terms with me and agrees.");
    assert.equal(await submit(), "Accept the terms to create your account");
    await page.check("#register-form input[name=accept_terms]");
    assert.equal(await submit(), "Under 18, a parent or legal guardian has to agree: check their box");
    await page.check("#register-form input[name=guardian]");
    await page.fill("#register-form input[name=source_detail]", "Some league");
    await page.selectOption("#register-form select[name=language]", "pt-BR");
    assert.equal(suite.server.to("/v1/auth/register").length, 0, "nothing sent before the checks pass");
    await page.click("#register-form .btn-primary");
    await until(page, () => document.querySelector("#register-form .form-error").textContent !== "");
    assert.equal(await error(), "This email already has an account");
    const [sent] = suite.server.to("/v1/auth/register");
    const { device, ...account } = sent.json;
    // The server sees the object the native side wrote; the page's own order is in the call log.
    const logged = suite.bridge.calls().filter((c) => c.name === "register").at(-1).args.account;
    assert.deepEqual(Object.keys(logged), ["name", "email", "password", "birth_date", "country", "language", "source",
      "source_detail", "accept_terms", "guardian"]);
    assert.deepEqual(account, { name: "Dani <b>Racer</b>", email: "new@x.test", password: "eight888", birth_date: born,
      country: "BR", language: "pt-BR", source: "streamer", source_detail: "Some league", accept_terms: true,
      guardian: true });
    assert.equal(typeof device, "string");
    await page.click("#register-form .btn-primary");
    await until(page, () => !document.getElementById("account-dialog").open, undefined, undefined, "the dialog closes");
    assert.equal(await page.isVisible("#reg-guardian"), false, "the reset form has no guardian row");
    await context.close();
  });

  test("with the terms not out neither accept_terms nor guardian is sent, whatever the boxes say", LIMIT, async () => {
    await suite.bridge.useDevServer(suite.server.url, "tok-1");
    suite.server.on("GET", "/v1/flags", { json: { privacy: false } });
    suite.server.on("POST", "/v1/auth/register", { json: { token: "tok-3", email: "new@x.test" } });
    const before = suite.server.to("/v1/auth/register").length;
    const { page, context } = await openPage();
    await page.evaluate(() => openAccount("register"));
    await until(page, () => document.getElementById("reg-terms").hidden && termsOut === false);
    await page.fill("#register-form input[name=name]", "Kid");
    await page.fill("#register-form input[name=email]", "kid@x.test");
    await page.fill("#register-form input[name=password]", "long-enough");
    await page.fill("#register-form input[name=birth_date]", "2030-01-01");
    await page.selectOption("#reg-country", "PT");
    await page.selectOption("#register-form select[name=source]", "other");
    await page.evaluate(() => {
      const f = document.getElementById("register-form").elements;
      f.namedItem("accept_terms").checked = true;
      f.namedItem("guardian").checked = true;
    });
    await page.click("#register-form .btn-primary");
    await waitFor(() => suite.server.to("/v1/auth/register").length > before, "the registration");
    const sent = suite.server.to("/v1/auth/register")[before].json;
    assert.equal("accept_terms" in sent, false);
    assert.equal("guardian" in sent, false);
    await context.close();
  });

  test("the guardian box by the date of birth, in a time zone west of UTC", LIMIT, async () => {
    const { page, context } = await openPage();
    await page.evaluate(() => openAccount("register"));
    const cases = await page.evaluate(() => {
      const two = (n) => String(n).padStart(2, "0");
      const day = (years, days) => {
        const d = new Date();
        d.setHours(12);
        d.setFullYear(d.getFullYear() - years);
        d.setDate(d.getDate() + days);
        return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
      };
      return [[day(12, 0), "agrees"], [day(12, 1), "parent"], [day(18, 0), null], [day(18, 1), "agrees"],
        [day(0, 30), "parent"], [day(-3, 0), "parent"], [day(40, 0), null], ["", null]];
    });
    const texts = { parent: "I'm the parent or legal guardian and accept these terms for my child.",
      agrees: "My parent or legal guardian read these terms with me and agrees." };
    for (const [born, kind] of cases) {
      await page.fill("#register-form input[name=birth_date]", born);
      const got = await page.evaluate(() => {
        const row = document.getElementById("reg-guardian");
        return row.hidden ? null : document.getElementById("reg-guardian-text").textContent;
      });
      assert.equal(got, kind ? texts[kind] : null, `born ${born}`);
    }
    await context.close();
  });
});

describe("the account card against the bridge", () => {
  before(async () => {
    await suite.bridge.useDevServer(suite.server.url, "tok-1");
    suite.server.on("GET", "/v1/flags", { json: { privacy: false } });
  }, LIMIT);

  test("the account sentence, first match wins; the grant date in UTC without a year", LIMIT, async () => {
    const cases = [
      [{ email: "d@x.test", credits: 0, next_grant: "2027-03-01" }, "en",
        "d@x.test · No credits left this month: the AI engineer is off until March 1. Spotter calls still work."],
      [{ email: "d@x.test", credits: 0, next_grant: "2027-03-01" }, "pt-BR",
        "d@x.test · Sem créditos este mês: o engenheiro de IA fica desligado até 1 de março. As chamadas do spotter continuam funcionando."],
      [{ email: "d@x.test", credits: -2, next_grant: "2027-01-01", can_buy: true }, "en",
        "d@x.test · No credits left: the AI engineer is off. Buy more on your account page at wendivalo.example or wait until January 1. Spotter calls still work."],
      [{ email: "d@x.test", credits: 0, verified: false }, "en",
        "d@x.test · Confirm your email: we sent you a link. You have half of this month's credits; confirming gives you the rest."],
      [{ email: "d@x.test", credits: 1 }, "en", "d@x.test · 1 credit left this month"],
      [{ email: "d@x.test", credits: 12 }, "en", "d@x.test · 12 credits left this month"],
      [{ credits: 12 }, "en", "Signed in with a development token."],
    ];
    for (const [me, lang, sentence] of cases) {
      const { page, context } = await accountPage(me, lang);
      await settingsAccountTab(page);
      assert.equal(await accState(page), sentence, JSON.stringify(me));
      assert.equal(await page.textContent("#account-line"), me.email ? sentence : "", "the Engineer page's line");
      assert.equal(await page.isVisible("#acc-resend"), me.verified === false);
      assert.equal(await page.isVisible("#acc-signout"), false, "a development token has no sign-out");
      assert.equal(await page.isVisible("#password-form"), false);
      await context.close();
    }
  });

  test("signed in with the service out of reach: the card says so and Try again asks at once", LIMIT, async () => {
    const gone = await standIn();
    await gone.stop();
    await suite.bridge.useDevServer(gone.url, "tok-off");
    try {
      for (const lang of ["en", "pt-BR"]) {
        const { page, context } = await openPage(lang);
        await settingsAccountTab(page);
        await until(page, () => accountUnreachable === true, undefined, undefined, "the account ask failed");
        await until(page, (n) => statusRounds > n, await page.evaluate(() => statusRounds));
        assert.equal(await accState(page), lang === "en"
          ? "Wendivalo can't reach its engineer service right now. Spotter calls still work."
          : "O Wendivalo não consegue falar com o serviço do engenheiro agora. As chamadas do spotter continuam funcionando.");
        assert.equal(await page.textContent("#acc-retry"), lang === "en" ? "Try again" : "Tentar de novo");
        assert.equal(await page.isVisible("#acc-retry"), true);
        assert.equal(await page.isVisible("#acc-signin"), false, "signed in: no sign-in");
        await page.screenshot({ path: path.join(shotsDir, `account-unreachable-${lang}.png`), animations: "disabled" });
        if (lang === "en") {
          // Still out of reach: asked again at once, and the card says so again.
          const asked = suite.bridge.calls().filter((c) => c.name === "account").length;
          await page.click("#acc-retry");
          await waitFor(() => suite.bridge.calls().filter((c) => c.name === "account").length > asked, "asked again");
          await until(page, () => !document.getElementById("acc-retry").disabled);
          assert.equal(await page.isVisible("#acc-retry"), true);
          // Back in reach: Try again brings the account.
          suite.server.on("GET", "/v1/me", { json: { email: "d@x.test", credits: 12 } });
          await suite.bridge.useDevServer(suite.server.url, "tok-1");
          await until(page, (url) => app.backend_url === url, suite.server.url, undefined, "the live server set");
          await page.click("#acc-retry");
          await until(page, () => document.getElementById("acc-state").textContent === "d@x.test · 12 credits left this month",
            undefined, undefined, "the account after the retry");
          assert.equal(await page.isVisible("#acc-retry"), false);
          await suite.bridge.useDevServer(gone.url, "tok-off");
        }
        await context.close();
      }
    } finally {
      await suite.bridge.useDevServer(suite.server.url, "tok-1");
    }
  });

  test("the badge: the name by language, a colour only as # and six hex digits", LIMIT, async () => {
    const cases = [
      [{ name: "Piloto", name_en: "Driver", colour: "#12AbEf" }, "en", "Driver", "#12AbEf"],
      [{ name: "Piloto", name_en: "Driver", colour: "#12abef" }, "pt-BR", "Piloto", "#12abef"],
      [{ name: "Piloto", colour: "red" }, "en", "Piloto", "var(--accent-text)"],
      [{ name: "Piloto", name_en: "Driver", colour: "#abcde" }, "en", "Driver", "var(--accent-text)"],
      [{ name: "Piloto", name_en: "Driver", colour: "#abcdef0" }, "en", "Driver", "var(--accent-text)"],
    ];
    for (const [badge, lang, name, colour] of cases) {
      const { page, context } = await accountPage({ email: "d@x.test", credits: 3, badge }, lang);
      await until(page, () => !document.getElementById("plan-badge").hidden);
      const got = await page.evaluate(() => {
        const side = document.getElementById("plan-badge");
        const inBox = document.querySelector("#acc-plan .plan-badge");
        return [side.textContent, side.style.getPropertyValue("--plan-colour"), inBox && inBox.textContent,
          inBox && inBox.style.getPropertyValue("--plan-colour")];
      });
      assert.deepEqual(got, [name, colour, name, colour], JSON.stringify(badge));
      await context.close();
    }
  });

  test("the plan chips: an empty list shows all four dimmed, no list shows none", LIMIT, async () => {
    const chipsOf = (page, where) => page.evaluate((w) => [...document.querySelectorAll(w + " .chip")].map((c) => ({
      text: c.textContent, off: c.classList.contains("off"), disabled: c.getAttribute("aria-disabled"),
      tab: c.tabIndex })), where);
    const tipOf = async (page, where, n) => {
      await page.focus(`${where} .chip >> nth=${n}`);
      return page.textContent("#tooltip");
    };
    {
      const { page, context } = await accountPage({ email: "d@x.test", credits: 3, features: [] });
      await settingsAccountTab(page);
      const chips = await chipsOf(page, "#acc-plan");
      assert.deepEqual(chips.map((c) => [c.off, c.disabled, c.tab]), [[true, "true", 0], [true, "true", 0],
        [true, "true", 0], [true, "true", 0]]);
      assert.deepEqual(chips.map((c) => c.text), ["AI engineer", "Push-to-talk", "Spotter", "Radio amount"]);
      for (let n = 0; n < 4; n++) {
        assert.match(await tipOf(page, "#acc-plan", n), /^Your plan doesn't include this\. \S/);
      }
      await page.click('.nav-item[data-page="race"]');
      assert.deepEqual((await chipsOf(page, "#plan-line")).map((c) => c.text),
        ["AI engineer", "Push-to-talk", "Spotter"],
        "the Engineer page's line leaves the radio amount out");
      await context.close();
    }
    {
      const { page, context } = await accountPage({ email: "d@x.test", credits: 3,
        features: ["spotter", "smart_engineer"] });
      await settingsAccountTab(page);
      const chips = await chipsOf(page, "#acc-plan");
      assert.deepEqual(chips.map((c) => c.off), [false, true, false, true]);
      assert.equal(await tipOf(page, "#acc-plan", 2), "Calls the cars beside you, left and right.");
      await context.close();
    }
    {
      const { page, context } = await accountPage({ email: "d@x.test", credits: 3 });
      await settingsAccountTab(page);
      assert.deepEqual(await chipsOf(page, "#acc-plan"), []);
      assert.equal(await page.isVisible("#acc-plan"), false, "no badge and no chips: no plan box");
      assert.equal(await page.isVisible("#plan-line"), false);
      await context.close();
    }
  });

  test("server texts holding markup create no element", LIMIT, async () => {
    const name = '<img src=x onerror="window.hacked=1">Pro<b>!</b>';
    const email = '<i>d</i>@x.test';
    const { page, context } = await accountPage({ email, credits: 2, badge: { name, name_en: name, colour: "#ff0000" },
      features: ["spotter"] });
    await settingsAccountTab(page);
    const got = await page.evaluate(() => ({
      side: document.getElementById("plan-badge").textContent,
      elements: document.querySelectorAll("#plan-badge *, #acc-plan .plan-badge *, #acc-state *, #account-line *")
        .length,
      imgs: document.querySelectorAll("img").length, hacked: window.hacked === 1,
      state: document.getElementById("acc-state").textContent,
    }));
    assert.equal(got.side, name);
    assert.equal(got.elements, 0);
    assert.equal(got.hacked, false);
    assert.equal(got.imgs, 1, "only the brand image");
    assert.equal(got.state, `${email} · 2 credits left this month`);
    await context.close();
  });

  test("an administrator sees the admin pages and who's online; losing the role moves him off them", LIMIT, async () => {
    suite.server.on("GET", "/v1/admin/online", { json: { online: [{ id: 7, name: "Ana", driving: true },
      { id: 8, name: "Bo", driving: false }], you: 1 } });
    const { page, context } = await accountPage({ email: "d@x.test", credits: 3, role: "admin" });
    await until(page, () => !document.getElementById("online-now").hidden, undefined, undefined, "who's online");
    const box = await page.evaluate(() => {
      const node = document.getElementById("online-now");
      return [...node.children].map((c) => c.textContent).concat(node.title);
    });
    assert.deepEqual(box, ["2 online", "2 others · 1 on track", "Ana · on track\nBo"]);
    assert.equal(await page.isVisible('.nav-item[data-page="recordings"]'), true);
    await page.click('.nav-item[data-page="recordings"]');
    suite.server.on("GET", "/v1/me", { json: { email: "d@x.test", credits: 3, role: "driver" } });
    await page.evaluate(() => { accountAt = 0; });
    await until(page, () => document.getElementById("page-race").classList.contains("active"), undefined,
      "back on the Engineer page");
    assert.equal(await page.isVisible('.nav-item[data-page="recordings"]'), false);
    assert.equal(await page.isVisible("#online-now"), false);
    await context.close();
  });

  // An ask of its own, after any the page's timers started: one runs at a time.
  async function askOnline() {
    while (onlineAsking) await new Promise((resolve) => setTimeout(resolve, 10));
    await refreshOnline();
  }

  test("who's online phrases", LIMIT, async () => {
    const cases = [
      [{ online: [{ id: 1, name: "Me", driving: true }], you: 1 }, "1 online", "Just you · 1 on track",
        "Me (you) · on track"],
      [{ online: [{ id: "1", name: "Me" }, { id: 2, name: "Ana" }, { id: 3, name: "Bo" }], you: 1 }, "3 online",
        "You and 2 others · nobody on track", "Me (you)\nAna\nBo"],
      [{ online: [{ id: 1, name: "Me" }, { id: 2, name: "Ana", driving: true }], you: 1 }, "2 online",
        "You and 1 other · 1 on track", "Me (you)\nAna · on track"],
      [{ you: 1 }, "0 online", "0 others · nobody on track", ""],
    ];
    const { page, context } = await accountPage({ email: "d@x.test", credits: 3, role: "admin" });
    for (const [reply, count, line, hover] of cases) {
      suite.server.on("GET", "/v1/admin/online", { json: reply });
      await page.evaluate(askOnline);
      const got = await page.evaluate(() => {
        const node = document.getElementById("online-now");
        return [...node.children].map((c) => c.textContent).concat(node.title);
      });
      assert.deepEqual(got, [count, line, hover], JSON.stringify(reply));
    }
    // A failed ask keeps the box as it was.
    suite.server.on("GET", "/v1/admin/online", { status: 500, body: "down" });
    await page.evaluate(askOnline);
    assert.equal(await page.textContent("#online-now .online-line"), "0 others · nobody on track");
    await context.close();
  });

  test("lap sharing: shown once the terms are out, switched through the server", LIMIT, async () => {
    suite.server.on("GET", "/v1/flags", { json: { privacy: true } });
    suite.server.on("GET", "/v1/me/sharing", { json: { share_laps: false } });
    suite.server.on("PUT", "/v1/me/sharing", [{ json: { share_laps: true } }, { status: 500, json: { detail: "Not now" } }]);
    const { page, context } = await accountPage({ email: "d@x.test", credits: 3 });
    await settingsAccountTab(page);
    await until(page, () => !document.getElementById("sharing-card").hidden, undefined, undefined, "the sharing card");
    const checked = () => page.getAttribute("#sharing-on", "aria-checked");
    assert.equal(await checked(), "false");
    await page.click("#sharing-on");
    await until(page, () => sharing === true);
    assert.equal(await checked(), "true");
    assert.deepEqual(suite.server.to("/v1/me/sharing").filter((r) => r.method === "PUT").map((r) => r.json),
      [{ share_laps: true }]);
    await page.click("#sharing-on");
    await until(page, () => document.querySelector("#notices .toast.bad") !== null);
    assert.equal(await checked(), "true", "back to its former state");
    assert.equal(await page.textContent("#notices .toast.bad .toast-title"), "Couldn't save it: Not now");
    suite.server.on("GET", "/v1/flags", { json: { privacy: false } });
    await context.close();
  });
});

describe("both languages, with screenshots", () => {
  for (const lang of ["en", "pt-BR"]) {
    test(`the sign-in dialog, the register form and the account cards in ${lang}`, LIMIT, async () => {
      await suite.bridge.useDevServer(suite.server.url, "tok-1");
      suite.server.on("GET", "/v1/flags", { json: { privacy: true } });
      suite.server.on("GET", "/v1/me/sharing", { json: { share_laps: true } });
      const { page, context, errors } = await accountPage({ email: "d@x.test", credits: 0, next_grant: "2027-03-01",
        badge: { name: "Piloto", name_en: "Driver", colour: "#3aa0ff" }, features: ["smart_engineer", "spotter"],
        radio: { by: "plan", levels: { overall: "normal" } } }, lang);
      await settingsAccountTab(page);
      await until(page, () => !document.getElementById("sharing-card").hidden, undefined, undefined, "the sharing card");
      for (const id of ["#account-card", "#sharing-card", "#plan-badge"]) await noPlaceholders(page, id);
      await page.screenshot({ path: path.join(shotsDir, `account-cards-${lang}.png`), animations: "disabled" });
      await page.click('.nav-item[data-page="race"]');
      await page.screenshot({ path: path.join(shotsDir, `account-engineer-line-${lang}.png`), animations: "disabled" });

      await page.evaluate(() => signIn());
      await noPlaceholders(page, "#signin-form");
      await page.screenshot({ path: path.join(shotsDir, `account-signin-${lang}.png`), animations: "disabled" });
      await page.click('#signin-form [data-switch="register"]');
      await until(page, () => !document.getElementById("reg-terms").hidden);
      await page.fill("#register-form input[name=birth_date]", "2016-05-04");
      await page.fill("#register-form input[name=password]", "short");
      await page.click("#register-form .btn-primary");
      await noPlaceholders(page, "#register-form");
      const first = await page.evaluate(() => document.querySelector("#reg-country option").textContent);
      assert.equal(first, lang === "en" ? "Pick your country" : "Escolha o seu país");
      const brazil = await page.evaluate(() => document.querySelector('#reg-country option[value="BR"]').textContent);
      assert.equal(brazil, lang === "en" ? "Brazil" : "Brasil");
      const countries = await page.evaluate(() => [...document.getElementById("reg-country").options]
        .map((o) => [o.value, o.textContent]));
      assert.equal(countries.length, 250);
      const names = countries.slice(1).map(([, name]) => name);
      assert.deepEqual(names, [...names].sort((x, y) => x.localeCompare(y, lang)), "sorted by name in the language");
      assert.equal(await page.inputValue("#reg-country"), lang === "en" ? "US" : "BR", "the browser's region first");
      await page.screenshot({ path: path.join(shotsDir, `account-register-${lang}.png`), fullPage: true,
        animations: "disabled" });
      await page.evaluate(() => { document.querySelector("#account-dialog").scrollTop = 1000; });
      await page.screenshot({ path: path.join(shotsDir, `account-register-low-${lang}.png`), animations: "disabled" });
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
