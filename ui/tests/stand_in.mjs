// A scripted loopback stand-in of the server for the page tests, made the
// bridge's dev server with `bridge.useDevServer(standIn.url)`: it records
// every request and answers each from the test's script.
//
//   const server = await standIn();
//   server.on("GET", "/v1/me", { json: { signed_in: true } });
//   server.on("POST", "/v1/login", [{ status: 401, json: { detail: "Wrong password" } }, { json: {} }]);
//   server.on("GET", "/v1/flags", (request) => ({ json: { ... } }));
//   ... server.requests ...
//   await server.stop();
//
// A reply: `status` (200), `json` (sent as JSON) or `body` (a string or a
// Buffer), `type` (its Content-Type), `headers`, `delayMs` before the head,
// and `pieces` (strings or Buffers sent chunked, `pieceDelayMs` before each)
// in place of the body. A list of replies is used in order, its last one
// again once it runs out. Paths match without the query; a request nothing
// matches gets `otherwise` (404 with an empty body unless set).
import http from "node:http";

export async function standIn() {
  const routes = new Map();
  const requests = [];
  const sockets = new Set();
  const server = {
    url: "",
    requests,
    otherwise: { status: 404, body: "" },
    on(method, path, reply) {
      routes.set(method.toUpperCase() + " " + path, { replies: Array.isArray(reply) ? reply : [reply], used: 0 });
    },
    // The requests to one path, in order.
    to(path) {
      return requests.filter((r) => r.path === path);
    },
    async stop() {
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => listener.close(resolve));
    },
  };
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  const listener = http.createServer(async (req, res) => {
    const chunks = [];
    for await (const chunk of req) chunks.push(chunk);
    const body = Buffer.concat(chunks).toString("utf8");
    const target = req.url || "/";
    const path = target.split("?")[0];
    let json = null;
    try {
      json = body ? JSON.parse(body) : null;
    } catch {
      json = null;
    }
    const request = { method: req.method, target, path, headers: req.headers, body, json };
    requests.push(request);
    const route = routes.get(req.method + " " + path);
    let reply = server.otherwise;
    if (route) {
      reply = route.replies[Math.min(route.used, route.replies.length - 1)];
      route.used++;
    }
    if (typeof reply === "function") reply = await reply(request);
    if (reply.delayMs) await wait(reply.delayMs);
    if (res.destroyed) return;
    const headers = { ...(reply.headers || {}) };
    let payload = reply.body === undefined ? "" : reply.body;
    if (reply.json !== undefined) {
      payload = JSON.stringify(reply.json);
      headers["Content-Type"] = reply.type || "application/json";
    } else if (reply.type) {
      headers["Content-Type"] = reply.type;
    }
    if (reply.pieces) {
      res.writeHead(reply.status || 200, headers);
      for (const piece of reply.pieces) {
        if (reply.pieceDelayMs) await wait(reply.pieceDelayMs);
        if (res.destroyed) return;
        res.write(piece);
      }
      res.end();
      return;
    }
    headers["Content-Length"] = Buffer.byteLength(payload);
    res.writeHead(reply.status || 200, headers);
    res.end(payload);
  });
  listener.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise((resolve) => listener.listen(0, "127.0.0.1", resolve));
  server.url = `http://127.0.0.1:${listener.address().port}`;
  return server;
}
