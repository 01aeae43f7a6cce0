import { test } from "node:test";
import assert from "node:assert/strict";
import { LIMIT } from "./limits.mjs";
import { loadScripts } from "./vm_loader.mjs";

function i18n(pcLanguage = "en-US") {
  return loadScripts(["texts/en.js", "texts/pt_br.js", "texts/lookup.js"], { navigator: { language: pcLanguage } }).run;
}

const placeholders = (text) => [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]).sort();

// Names and words that are the same in both languages, reviewed by hand.
const SAME_IN_BOTH = new Set([
  "nav.admin", "online.count", "legal.lmu", "legal.ea", "legal.ir", "tip.lmu", "tip.f1", "tip.ir",
  "kind.warmup", "pipe.up_size", "plan.push_to_talk", "plan.spotter", "ptt.title", "amount.normal",
  "overlay.spotter",
]);

test("both languages have the same 455 keys and the same placeholders per key", LIMIT, () => {
  const run = i18n();
  const en = run("STRINGS.en");
  const pt = run('STRINGS["pt-BR"]');
  assert.deepEqual(Object.keys(run("STRINGS")).sort(), ["en", "pt-BR"]);
  assert.equal(Object.keys(en).length, 455);
  assert.deepEqual(Object.keys(pt).sort(), Object.keys(en).sort());
  for (const key of Object.keys(en)) {
    assert.deepEqual(placeholders(pt[key]), placeholders(en[key]), key);
    assert.match(key, /^[a-z0-9]+(\.[a-z0-9_-]+)+$/, key);
  }
});

test("every Portuguese text differs from its English one but for the reviewed names", LIMIT, () => {
  const run = i18n();
  const en = run("STRINGS.en");
  const pt = run('STRINGS["pt-BR"]');
  const same = Object.keys(en).filter((key) => en[key] === pt[key]);
  assert.deepEqual(same.sort(), [...SAME_IN_BOTH].sort());
});

test("only the three plugin steps hold markup", LIMIT, () => {
  const run = i18n();
  for (const lang of ["en", "pt-BR"]) {
    const table = run(`STRINGS[${JSON.stringify(lang)}]`);
    const marked = Object.keys(table).filter((key) => /<[a-z]/i.test(table[key]));
    assert.deepEqual(marked, ["plugins.step1", "plugins.step2", "plugins.step3"], lang);
    for (const key of marked) assert.match(table[key], /<b>[^<]+<\/b>/);
  }
});

const QUOTED = [
  ["nav.race", "Engineer", "Engenheiro"],
  ["nav.races", "Races", "Corridas"],
  ["nav.settings", "Settings", "Configurações"],
  ["nav.admin", "Admin", "Admin"],
  ["nav.reviews", "Reviews", "Avaliações"],
  ["nav.rawdata", "Raw data", "Dados brutos"],
  ["foot.starting", "Starting…", "Iniciando…"],
  ["foot.on", "Engineer on", "Engenheiro ligado"],
  ["foot.off", "Engineer off", "Engenheiro desligado"],
  ["version.updated", "Updated", "Atualizado"],
  ["error.broke", "Something went wrong: {m}", "Algo deu errado: {m}"],
  ["error.app", "Wendivalo hit a problem", "O Wendivalo teve um problema"],
  ["error.restart", "Something went wrong. Restart Wendivalo; if it keeps happening, tell us on Discord.",
    "Algo deu errado. Reinicie o Wendivalo; se continuar, avise a gente no Discord."],
  ["hl.or", " or ", " ou "],
  ["legal.line", "Not affiliated with {who}.", "Sem afiliação com {who}."],
  ["legal.lmu", "Le Mans Ultimate", "Le Mans Ultimate"],
  ["legal.ea", "EA", "EA"],
  ["legal.f1", "Formula 1", "Fórmula 1"],
  ["legal.ir", "iRacing", "iRacing"],
  ["hl.waiting", "Waiting for {games}", "Esperando o {games}"],
  ["hl.none_sub", "Works with {games}: start one to begin.{legal}", "Funciona com {games}: abra um deles para começar.{legal}"],
  ["hl.press_start", " · Press Start engineer to hear calls", " · Clique em Ligar engenheiro para ouvir as chamadas"],
  ["plugins.step1", "In LMU, open <b>Settings → Gameplay</b>.", "No LMU, abra <b>Settings → Gameplay</b>."],
  ["online.you_and.one", "You and 1 other", "Você e mais 1"],
  ["online.you_and.other", "You and {n} others", "Você e mais {n}"],
  ["amount.changed.one", "{n} changed", "{n} alterado"],
  ["amount.changed.other", "{n} changed", "{n} alterados"],
  ["races.restarts.one", " · 1 restart", " · 1 reinício"],
  ["races.restarts.other", " · {n} restarts", " · {n} reinícios"],
  ["account.credits.one", "{email} · 1 credit left this month", "{email} · 1 crédito restante este mês"],
  ["account.credits.other", "{email} · {n} credits left this month", "{email} · {n} créditos restantes este mês"],
  ["uilang.title", "App language", "Idioma do app"],
  ["uilang.hint", "The language of these screens.", "O idioma destas telas."],
  ["lang.title", "Radio language", "Idioma do rádio"],
  ["lang.hint", "The language your engineer and spotter speak.", "O idioma do seu engenheiro e do spotter."],
  ["date.unknown", "Unknown date", "Data desconhecida"],
  ["kind.race", "Race", "Corrida"],
  ["kind.qualifying", "Qualifying", "Classificação"],
  ["kind.practice", "Practice", "Treino"],
  ["kind.warmup", "Warm-up", "Warm-up"],
  ["kind.testday", "Test day", "Dia de testes"],
  ["kind.session", "Session", "Sessão"],
  ["phase.0", "Before start", "Antes da largada"],
  ["phase.1", "Recon lap", "Volta de reconhecimento"],
  ["phase.2", "Grid walk", "Pré-largada no grid"],
  ["phase.3", "Formation lap", "Volta de apresentação"],
  ["phase.4", "Countdown", "Contagem regressiva"],
  ["phase.5", "Green", "Bandeira verde"],
  ["phase.6", "Full course yellow", "Amarela em toda a pista"],
  ["phase.7", "Stopped", "Interrompida"],
  ["phase.8", "Checkered", "Bandeira quadriculada"],
  ["phase.9", "Paused", "Pausado"],
];

test("the quoted rows are exact in both languages", LIMIT, () => {
  const run = i18n();
  for (const [key, en, pt] of QUOTED) {
    assert.equal(run(`STRINGS.en[${JSON.stringify(key)}]`), en, key);
    assert.equal(run(`STRINGS["pt-BR"][${JSON.stringify(key)}]`), pt, key);
  }
});

test("texts made to be appended keep their leading spaces", LIMIT, () => {
  const run = i18n();
  for (const lang of ["en", "pt-BR"]) {
    const table = run(`STRINGS[${JSON.stringify(lang)}]`);
    for (const key of ["hl.or", "hl.press_start", "hl.test_replay", "hl.race_over", "hl.waiting_tip",
      "races.restarts.one", "races.restarts.other", "race.no_laps"]) {
      assert.match(table[key], /^ \S/, `${lang} ${key}`);
    }
    assert.match(table["drive.fastest"], /^  ★/);
  }
  run('applyLanguage("en")');
  assert.equal(run('t("hl.ready") + t("hl.press_start")'), "Ready · Press Start engineer to hear calls");
});

test("tn takes .one for exactly 1 and .other for 0 and 2, in both languages", LIMIT, () => {
  const run = i18n();
  const cases = [
    ["en", 1, "You and 1 other"], ["en", 0, "You and 0 others"], ["en", 2, "You and 2 others"],
    ["pt-BR", 1, "Você e mais 1"], ["pt-BR", 0, "Você e mais 0"], ["pt-BR", 2, "Você e mais 2"],
  ];
  for (const [lang, n, text] of cases) {
    run(`applyLanguage(${JSON.stringify(lang)})`);
    assert.equal(run(`tn("online.you_and", ${n})`), text);
  }
  run('applyLanguage("pt-BR")');
  assert.equal(run('tn("amount.changed", 0)'), "0 alterados");
  assert.equal(run('tn("account.credits", 1, { email: "a@b.c" })'), "a@b.c · 1 crédito restante este mês");
});

test("joinNames uses the language's or before the last name", LIMIT, () => {
  const run = i18n();
  assert.equal(run("joinNames([])"), "");
  assert.equal(run('joinNames(["A"])'), "A");
  assert.equal(run('joinNames(["A", "B", "C"])'), "A, B or C");
  run('applyLanguage("pt-BR")');
  assert.equal(run('joinNames(["A", "B", "C"])'), "A, B ou C");
});

test("games and the not-affiliated line follow the games in use", LIMIT, () => {
  const run = i18n();
  run('applyLanguage("en")');
  assert.equal(run('t("hl.unsupported_sub")'), "Wendivalo works with Le Mans Ultimate. Not affiliated with Le Mans Ultimate.");
  run('setUiGames(["lmu", "f1_25", "iracing"])');
  assert.equal(run('t("hl.none_sub")'),
    "Works with Le Mans Ultimate, EA SPORTS F1® 25 or iRacing: start one to begin. " +
    "Not affiliated with Le Mans Ultimate, EA, Formula 1 or iRacing.");
  // A caller's own {games} wins over the games in use.
  assert.equal(run('t("health.installed", { games: "iRacing" })'), "iRacing installed");
  run("setUiGames([])");
  assert.equal(run('t("hl.unsupported_sub")'), "Wendivalo works with .");
});

test("the language in use: a saved table language, else the PC's", LIMIT, () => {
  const cases = [
    ["en-US", "pt-BR", "pt-BR"],
    ["pt-PT", null, "pt-BR"],
    ["pt-BR", "es", "pt-BR"],
    ["en-GB", "es", "en"],
    ["de-DE", null, "en"],
    ["PT", "en", "en"],
  ];
  for (const [pc, saved, lang] of cases) {
    assert.equal(i18n(pc)(`pickLanguage(${JSON.stringify(saved)})`), lang, `${pc} ${saved}`);
  }
});

test("missing texts fall back to English, then to the key; missing values leave nothing", LIMIT, () => {
  const run = i18n();
  run('applyLanguage("pt-BR")');
  run('delete STRINGS["pt-BR"]["hl.ready"]');
  assert.equal(run('t("hl.ready")'), "Ready");
  assert.equal(run('t("no.such_key")'), "no.such_key");
  assert.equal(run('t("error.broke")'), "Algo deu errado: ");
  run('applyLanguage("xx")');
  assert.equal(run("uiLang"), "en");
  run('STRINGS.en["x.y"] = "a {b c} {} {d}"');
  assert.equal(run('t("x.y", { d: 4 })'), "a {b c} {} 4");
});
