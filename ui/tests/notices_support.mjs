// A loopback HTTPS update server for the notices' page tests: the manifest at
// /download/update.json and one package, signed as the updater checks it
// (Ed25519 over the package's BLAKE2b-512, minisign's file forms), with a
// certificate of its own for the bridge's --update-ca.
import { execFileSync } from "node:child_process";
import { generateKeyPairSync, randomBytes, createHash, sign } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import https from "node:https";
import { tmpdir } from "node:os";
import path from "node:path";

const b64 = (bytes) => Buffer.from(bytes).toString("base64");

function minisignKey() {
  const { publicKey, privateKey } = generateKeyPairSync("ed25519");
  const raw = publicKey.export({ format: "der", type: "spki" }).subarray(-32);
  const id = randomBytes(8);
  const hex = Buffer.from(id).reverse().toString("hex").toUpperCase();
  const file = `untrusted comment: minisign public key ${hex}\n` + b64(Buffer.concat([Buffer.from("Ed"), id, raw])) + "\n";
  return {
    publicKey: b64(Buffer.from(file)),
    signature(pkg, version) {
      const hash = createHash("blake2b512").update(pkg).digest();
      const sig = sign(null, hash, privateKey);
      const comment = `timestamp:1766900000\tfile:wendivalo.tar.gz\tversion:${version}`;
      const global = sign(null, Buffer.concat([sig, Buffer.from(comment)]), privateKey);
      const text = "untrusted comment: signature from minisign secret key\n" +
        b64(Buffer.concat([Buffer.from("ED"), id, sig])) + "\n" + "trusted comment: " + comment + "\n" + b64(global) + "\n";
      return b64(Buffer.from(text));
    },
  };
}

// `version` offered; `required` makes the running version fall under
// `mandatory_since`; the package arrives in `pieces` pieces `pieceDelayMs`
// apart; with `hold` the last piece waits for `release()`, so a test sees
// the download running however slow the machine. `caFile`, `publicKey` and
// `url` go to startBridge.
// `tamper`: the package served is not the one signed.
export async function updateServer({ version = "0.13.9", required = false, pieces = 4, pieceDelayMs = 0,
  hold = false, tamper = false } = {}) {
  let release = () => {};
  const held = hold ? new Promise((resolve) => { release = resolve; }) : null;
  const dir = mkdtempSync(path.join(tmpdir(), "wendivalo-update-"));
  const keyFile = path.join(dir, "key.pem");
  const caFile = path.join(dir, "ca.pem");
  execFileSync("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
    "-keyout", keyFile, "-out", caFile, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
  { stdio: "ignore" });
  const signer = minisignKey();
  // Not a real package: this bridge is no installed copy, so the run fails
  // after a verified download whatever the package holds.
  const pkg = randomBytes(40000);
  const signature = signer.signature(tamper ? randomBytes(40000) : pkg, version);
  const requests = [];
  const sockets = new Set();
  const packagePath = `/download/wendivalo-${version}-linux-x86_64.tar.gz`;
  const server = https.createServer({ key: readFileSync(keyFile), cert: readFileSync(caFile) }, async (req, res) => {
    requests.push(req.url);
    if (req.url === "/download/update.json") {
      const manifest = { version, platforms: { "linux-x86_64": { url: origin + packagePath, signature } } };
      if (required) manifest.mandatory_since = version;
      res.writeHead(200, { "Content-Type": "application/json" });
      res.end(JSON.stringify(manifest));
      return;
    }
    if (req.url === packagePath) {
      res.writeHead(200, { "Content-Type": "application/gzip", "Content-Length": pkg.length });
      const size = Math.ceil(pkg.length / pieces);
      for (let i = 0; i < pieces; i++) {
        if (pieceDelayMs) await new Promise((resolve) => setTimeout(resolve, pieceDelayMs));
        if (held && i === pieces - 1) await held;
        if (res.destroyed) return;
        res.write(pkg.subarray(i * size, (i + 1) * size));
      }
      res.end();
      return;
    }
    res.writeHead(404);
    res.end();
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `https://127.0.0.1:${server.address().port}`;
  return {
    url: origin + "/download/update.json",
    caFile,
    publicKey: signer.publicKey,
    requests,
    release: () => release(),
    // The bridge's options for this server.
    bridgeOptions() {
      return { env: { WENDIVALO_UPDATE_URL: this.url }, args: ["--update-ca", caFile, "--update-key", signer.publicKey] };
    },
    async stop() {
      release();
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => server.close(resolve));
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A status reply for a fake native side, with what a test sets.
export function statusReply(extra = {}) {
  return { engineer_on: false, ui_language: "en", recordings_root: "/rec", library_root: null, replaying: false,
    in_session: false, update: null, import: null, game_setup: [], signed_in: false,
    lmu: { games: [], recording_dir: null, game_state: null, f1: null, iracing: null },
    features: { version: "f1", flags: { "nr.game_setup": true } }, ...extra };
}

// Visible, as the driver sees it: not hidden by the element or a parent.
export function shown(page, selector) {
  return page.evaluate((s) => {
    const node = document.querySelector(s);
    return !!node && node.getClientRects().length > 0 && getComputedStyle(node).visibility !== "hidden";
  }, selector);
}
