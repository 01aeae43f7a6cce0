// The radio's recorded clips and their manifest as the build makes them: the
// source table against the clip table the pages are written for, the
// manifest's exact bytes, each clip's MPEG frames, and its sound as
// Chromium's own decoder gives it, fetched from the bridge like a page does.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { buildDir, repoDir } from "./harness.mjs";
import { LIMIT } from "./limits.mjs";
import { pageSuite } from "./page_suite.mjs";

const voiceDir = path.join(buildDir, "ui", "assets", "voice");
const tablePath = path.join(repoDir, "tools", "voice", "clips.tsv");
const LANGUAGES = ["en", "pt-BR"];
const VOICE_IDS = { en: "enus0000000000000000", "pt-BR": "ptbr0000000000000000" };
const SPEECH_LEVEL = 0.02; // as the page cuts a clip's silence

// key, priority, English text, Portuguese text: the clips the pages are
// written for.
const CLIPS = [
  ["blue_flag", "engineer", "Blue flag. Faster car behind.", "Bandeira azul. Carro mais rápido atrás."],
  ["car_left", "urgent", "Car left.", "Carro na esquerda."],
  ["car_right", "urgent", "Car right.", "Carro na direita."],
  ["checkered", "engineer", "Checkered flag! Great job, bring it in.", "Bandeira quadriculada! Muito bem, pode voltar pro box."],
  ["clear_all", "urgent", "Clear all around.", "Livre dos dois lados."],
  ["clear_left", "urgent", "Clear left.", "Livre na esquerda."],
  ["clear_right", "urgent", "Clear right.", "Livre na direita."],
  ["contact", "engineer", "Big hit. No damage showing.", "Pancada forte. Nenhum dano detectado."],
  ["contact_damage", "urgent", "Contact! We have damage. How's the car?", "Contato! Temos dano. Como tá o carro?"],
  ["faster_class_behind", "engineer", "Faster class behind. Hold your line.", "Classe mais rápida atrás. Mantém a linha."],
  ["faster_group", "engineer", "Group of faster cars behind. Hold your line.", "Grupo de carros mais rápidos atrás. Mantém a linha."],
  ["faster_group_hypercar", "engineer", "Group of Hypercars behind. Hold your line.", "Grupo de Hypercars atrás. Mantém a linha."],
  ["faster_group_lmp2", "engineer", "Group of LMP2s behind. Hold your line.", "Grupo de LMP2 atrás. Mantém a linha."],
  ["faster_group_lmp3", "engineer", "Group of LMP3s behind. Hold your line.", "Grupo de LMP3 atrás. Mantém a linha."],
  ["faster_hypercar_behind", "engineer", "Hypercar behind. Hold your line.", "Hypercar atrás. Mantém a linha."],
  ["faster_lmp2_behind", "engineer", "LMP2 behind. Hold your line.", "LMP2 atrás. Mantém a linha."],
  ["faster_lmp3_behind", "engineer", "LMP3 behind. Hold your line.", "LMP3 atrás. Mantém a linha."],
  ["faster_rejoin", "engineer", "Faster car coming. Rejoin when it's clear.", "Carro mais rápido chegando. Volta quando estiver livre."],
  ["faster_two", "engineer", "Two faster cars behind. Hold your line.", "Dois carros mais rápidos atrás. Mantém a linha."],
  ["faster_two_hypercar", "engineer", "Two Hypercars behind. Hold your line.", "Dois Hypercars atrás. Mantém a linha."],
  ["faster_two_lmp2", "engineer", "Two LMP2s behind. Hold your line.", "Dois LMP2 atrás. Mantém a linha."],
  ["faster_two_lmp3", "engineer", "Two LMP3s behind. Hold your line.", "Dois LMP3 atrás. Mantém a linha."],
  ["fcy", "urgent", "Full course yellow. Slow down, no overtaking, pits closed.", "Amarela em toda a pista! Reduz, sem ultrapassagem, box fechado."],
  ["fcy_last_lap", "engineer", "Green at the end of this lap. Warm the tires and brakes.", "Verde no fim dessa volta. Aquece pneus e freios."],
  ["fcy_plain", "urgent", "Full course yellow. Slow down, no overtaking.", "Amarela em toda a pista! Reduz, sem ultrapassagem."],
  ["formation", "engineer", "Formation lap. Get some heat in the tires and hold your position.", "Volta de apresentação. Aquece os pneus e segura a posição."],
  ["fuel_critical", "urgent", "Fuel critical. Box this lap.", "Combustível no limite. Box nessa volta."],
  ["green_flag", "engineer", "Green, green, green!", "Bandeira verde! Vai, vai, vai!"],
  ["holding", "engineer", "Copy, checking.", "Ok, verificando."],
  ["holding_b", "engineer", "Stand by, checking.", "Um segundo, checando."],
  ["lap_invalid", "info", "That lap's been deleted.", "Essa volta foi anulada."],
  ["local_yellow", "urgent", "Yellow flag here. Careful.", "Amarela aqui! Cuidado."],
  ["local_yellow_ahead", "urgent", "Yellow flag ahead. Careful.", "Amarela à frente! Cuidado."],
  ["local_yellow_clear", "info", "Green.", "Acabou a amarela."],
  ["pace_car", "urgent", "Caution, caution. Pace car's out, no overtaking.", "Bandeira amarela! Pace car na pista, sem ultrapassagem."],
  ["pit_entry", "engineer", "Pit lane. Limiter is on.", "Pit lane. Limitador ligado."],
  ["pit_entry_limiter", "urgent", "Limiter on before the pit line.", "Limitador ligado antes da linha."],
  ["pit_exit_closed", "urgent", "Pit exit is red. Wait for the green.", "Saída dos boxes no vermelho. Espera o verde."],
  ["pit_limiter", "urgent", "Pit lane! Limiter, limiter!", "Pit lane! Limitador, limitador!"],
  ["pit_limiter_to_line", "urgent", "Keep the limiter on to the exit line.", "Mantém o limitador até a linha de saída."],
  ["pit_request", "engineer", "Copy. Box this lap.", "Copiado. Box nessa volta."],
  ["pits_open", "engineer", "Pits open.", "Box aberto."],
  ["puncture_fl", "urgent", "Left front flat! Slow down, off the racing line.", "Pneu furado na dianteira esquerda! Devagar, sai da linha de corrida."],
  ["puncture_fr", "urgent", "Right front flat! Slow down, off the racing line.", "Pneu furado na dianteira direita! Devagar, sai da linha de corrida."],
  ["puncture_rl", "urgent", "Left rear flat! Slow down, off the racing line.", "Pneu furado na traseira esquerda! Devagar, sai da linha de corrida."],
  ["puncture_rr", "urgent", "Right rear flat! Slow down, off the racing line.", "Pneu furado na traseira direita! Devagar, sai da linha de corrida."],
  ["radio_check", "info", "Radio check. Engineer on.", "Rádio ok. Engenheiro na escuta."],
  ["radio_menus", "info", "Radio check. Load a session and I'm with you.", "Rádio ok. Carrega uma sessão que eu tô com você."],
  ["radio_race", "info", "Engineer on. I'm with you for the rest of the race.", "Engenheiro na escuta. Daqui pra frente eu acompanho a corrida com você."],
  ["radio_standby", "info", "Radio check. Standing by, see you on track.", "Rádio ok. Tô na escuta, te vejo na pista."],
  ["safety_car", "urgent", "Safety car, safety car. No overtaking, stay close behind it.", "Safety car na pista! Sem ultrapassagem, encosta no pelotão."],
  ["slow_car_ahead", "urgent", "Slow car ahead!", "Carro lento à frente!"],
  ["three_wide", "urgent", "Three wide, you're in the middle.", "Três lado a lado, você no meio."],
  ["track_limits", "engineer", "Track limits. Keep it inside the white lines.", "Limite de pista. Mantém dentro das linhas brancas."],
  ["tyres_hot", "engineer", "Tires are getting hot. Ease off a little.", "Pneus esquentando. Alivia um pouco."],
  ["tyres_worn", "engineer", "Tires are falling off. Start thinking about the stop.", "Pneus caindo de rendimento. Vai planejando a parada."],
  ["vsc", "urgent", "VSC, VSC. Keep the delta positive, no overtaking.", "Safety car virtual! Reduz, mantém o delta positivo, sem ultrapassagem."],
  ["wheel_off", "urgent", "We've lost a wheel! Stop safely.", "Perdemos uma roda! Para em segurança."],
];

function readTable() {
  const lines = readFileSync(tablePath, "utf8").split("\n");
  assert.equal(lines[0], "key\tlanguage\tpriority\ttext");
  assert.equal(lines.at(-1), "", "the table ends with a line feed");
  return lines.slice(1, -1).map((line) => {
    const cells = line.split("\t");
    assert.equal(cells.length, 4, line);
    const [key, language, priority, text] = cells;
    return { key, language, priority, text };
  });
}

const suite = pageSuite();

test("the source table holds the 58 clips in both languages with their texts and priorities", LIMIT, () => {
  const rows = readTable();
  assert.equal(CLIPS.length, 58);
  assert.equal(rows.length, 116);
  const want = [];
  for (const [key, priority, en, pt] of CLIPS) {
    want.push(`${key}|en|${priority}|${en}`, `${key}|pt-BR|${priority}|${pt}`);
  }
  const got = rows.map((r) => `${r.key}|${r.language}|${r.priority}|${r.text}`);
  assert.deepEqual([...got].sort(), [...want].sort());
  for (const r of rows) assert.match(r.key, /^[a-z0-9]+(_[a-z0-9]+)*$/);
});

// The manifest's form: two-space indent, keys sorted at every level,
// characters beyond ASCII as four-digit \u escapes, a final line feed.
function manifestText(rows) {
  const manifest = {};
  for (const language of LANGUAGES) manifest[language] = {};
  for (const r of rows) {
    manifest[r.language][r.key] = {
      delivery: `espeak-ng ${VOICE_IDS[r.language]} espeakng151`,
      file: r.key + ".mp3",
      priority: r.priority,
      provider: "backend",
      text: r.text,
    };
  }
  const quote = (s) => JSON.stringify(s).replace(/[^\x00-\x7f]/g,
    (c) => "\\u" + c.charCodeAt(0).toString(16).padStart(4, "0"));
  const write = (value, indent) => {
    if (typeof value === "string") return quote(value);
    const inner = indent + "  ";
    const members = Object.keys(value).sort().map((k) => `${inner}${quote(k)}: ${write(value[k], inner)}`);
    return `{\n${members.join(",\n")}\n${indent}}`;
  };
  return write(manifest, "") + "\n";
}

test("the manifest is byte for byte the table in its exact form", LIMIT, () => {
  const bytes = readFileSync(path.join(voiceDir, "manifest.json"));
  assert.ok(bytes.every((b) => b < 0x80), "ASCII only");
  const text = bytes.toString("latin1");
  assert.equal(text, manifestText(readTable()));
  const manifest = JSON.parse(text);
  assert.deepEqual(Object.keys(manifest), LANGUAGES);
  for (const language of LANGUAGES) {
    assert.equal(Object.keys(manifest[language]).length, 58);
    for (const [key, priority, en, pt] of CLIPS) {
      const clip = manifest[language][key];
      assert.deepEqual(Object.keys(clip), ["delivery", "file", "priority", "provider", "text"]);
      assert.equal(clip.text, language === "en" ? en : pt);
      assert.equal(clip.priority, priority);
      assert.equal(clip.file, key + ".mp3");
      assert.match(clip.delivery, /^espeak-ng [a-z0-9]{20} espeakng151$/);
    }
  }
  // One voice a language, another for the other.
  assert.notEqual(manifest.en.car_left.delivery, manifest["pt-BR"].car_left.delivery);
  assert.match(text, /"text": "Carro lento \\u00e0 frente!"/);
});

// The frames of one MP3 file: the ID3v2 tag, then MPEG audio frames to the
// file's end.
function mp3Frames(bytes) {
  assert.equal(bytes.toString("latin1", 0, 3), "ID3", "an ID3v2 tag first");
  const tagSize = 10 + ((bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]);
  const frameIds = [];
  for (let at = 10; at + 10 <= tagSize && bytes[at] !== 0;) {
    frameIds.push(bytes.toString("latin1", at, at + 4));
    at += 10 + bytes.readUInt32BE(at + 4);
  }
  const frames = [];
  for (let at = tagSize; at < bytes.length;) {
    const h = bytes.readUInt32BE(at);
    const frame = {
      at,
      sync: h >>> 21 === 0x7ff,
      version: (h >>> 19) & 3, // 3: MPEG-1
      layer: (h >>> 17) & 3, // 1: Layer III
      bitrateIndex: (h >>> 12) & 15, // 9: 128 kbit/s for MPEG-1 Layer III
      rateIndex: (h >>> 10) & 3, // 0: 44.1 kHz for MPEG-1
      padding: (h >>> 9) & 1,
      mode: (h >>> 6) & 3, // 3: mono
    };
    frames.push(frame);
    if (!frame.sync) break;
    at += Math.floor((144 * 128000) / 44100) + frame.padding;
  }
  return { frameIds, tagSize, frames };
}

test("every clip is MPEG-1 Layer III, 44.1 kHz mono at a constant 128 kbit/s with its Info frame", LIMIT, () => {
  const rows = readTable();
  for (const language of LANGUAGES) {
    assert.deepEqual(readdirSync(path.join(voiceDir, language)).sort(),
      rows.filter((r) => r.language === language).map((r) => r.key + ".mp3").sort());
  }
  for (const r of rows) {
    const name = `${r.language}/${r.key}.mp3`;
    const bytes = readFileSync(path.join(voiceDir, r.language, r.key + ".mp3"));
    const { frameIds, frames } = mp3Frames(bytes);
    assert.deepEqual(frameIds, ["TSSE"], `${name}: one encoder text frame`);
    assert.ok(frames.length > 10, name);
    for (const f of frames) {
      assert.deepEqual([f.sync, f.version, f.layer, f.bitrateIndex, f.rateIndex, f.mode],
        [true, 3, 1, 9, 0, 3], `${name}: the frame at byte ${f.at}`);
    }
    const last = frames.at(-1);
    assert.equal(last.at + Math.floor((144 * 128000) / 44100) + last.padding, bytes.length,
      `${name}: ends with its last frame`);
    // The Info frame: after a mono MPEG-1 frame's 4-byte header and 17 bytes
    // of side information, with the count of the frames after it.
    const info = frames[0].at + 21;
    assert.equal(bytes.toString("latin1", info, info + 4), "Info", name);
    assert.equal(bytes.readUInt32BE(info + 4) & 1, 1, `${name}: the Info frame counts the frames`);
    assert.equal(bytes.readUInt32BE(info + 8), frames.length - 1, name);
  }
});

test("the bridge serves the manifest and the clips with their content types", LIMIT, async () => {
  for (const [url, type, file] of [
    ["/voice/manifest.json", "application/json", "manifest.json"],
    ["/voice/en/car_left.mp3", "audio/mpeg", "en/car_left.mp3"],
    ["/voice/pt-BR/car_left.mp3", "audio/mpeg", "pt-BR/car_left.mp3"],
  ]) {
    const response = await fetch(suite.bridge.origin + url);
    assert.equal(response.status, 200, url);
    assert.equal(response.headers.get("content-type"), type, url);
    assert.ok(Buffer.from(await response.arrayBuffer()).equals(readFileSync(path.join(voiceDir, file))), url);
  }
  const missing = await fetch(suite.bridge.origin + "/voice/pt-br/car_left.mp3");
  assert.equal(missing.status, 404, "the folder is pt-BR, exactly");
});

test("Chromium decodes every clip to mono speech under 6 s ending in about half a second of silence", LIMIT, async () => {
  const context = await suite.chrome.browser.newContext();
  const page = await context.newPage();
  // Any page of the bridge's origin, so that the clips are same-origin fetches.
  await page.goto(suite.bridge.origin + "/voice/manifest.json");
  const urls = readTable().map((r) => `/voice/${r.language}/${r.key}.mp3`);
  const decoded = await page.evaluate(async ({ urls, level }) => Promise.all(urls.map(async (url) => {
    const bytes = await (await fetch(url)).arrayBuffer();
    const buffer = await new OfflineAudioContext(1, 1, 44100).decodeAudioData(bytes);
    const samples = buffer.getChannelData(0);
    let first = -1;
    let last = -1;
    for (let i = 0; i < samples.length; i++) {
      if (Math.abs(samples[i]) > level) {
        if (first < 0) first = i;
        last = i;
      }
    }
    return { url, channels: buffer.numberOfChannels, seconds: buffer.duration, first,
      silence: (samples.length - 1 - last) / buffer.sampleRate };
  })), { urls, level: SPEECH_LEVEL });
  await context.close();
  assert.equal(decoded.length, 116);
  for (const clip of decoded) {
    assert.equal(clip.channels, 1, clip.url);
    assert.ok(clip.first >= 0, `${clip.url}: has speech`);
    assert.ok(clip.seconds > 0.5 && clip.seconds < 6, `${clip.url}: ${clip.seconds} s`);
    assert.ok(clip.silence >= 0.4 && clip.silence <= 0.6, `${clip.url}: ${clip.silence} s of silence at its end`);
  }
});
