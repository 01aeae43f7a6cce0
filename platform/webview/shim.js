// The pages' one way to the native side: window.wendivalo = {invoke, Channel,
// listen}. The same file runs in two places:
//  - in the program's web view, injected at document start into the two app
//    pages, where it talks to the script-message handler "wendivalo";
//  - in a plain browser against the test bridge, where it speaks HTTP:
//    POST /__bridge/invoke/<name> and GET /__bridge/events, carrying the
//    run's secret. Whoever serves the file for the bridge replaces the
//    secret's marker below with the secret; left as it is, the HTTP transport
//    stays off.
//
//   const v = await wendivalo.invoke("app_version");
//   const ch = new wendivalo.Channel(); ch.onmessage = (m) => { ... };
//   await wendivalo.invoke("engineer_voice_stream", { seq: 4, on_event: ch });
//   const stop = await wendivalo.listen("ptt", (e) => onPtt(e.payload));
//
// Replies come back as {"ok": value}, {"ok_bytes": "<Base64>"} (an
// ArrayBuffer for the page) or {"err": "<text>"} (a rejection with the text).
// Native messages arrive through window.__wendivalo_deliver(message):
// {"event": name, "payload": ...}, {"channel": id, "json": ...} or
// {"channel": id, "bytes": "<Base64>"}.
(function () {
  "use strict";
  if (window.wendivalo) return;

  const BRIDGE_SECRET = "@WENDIVALO_BRIDGE_SECRET@";
  const webkit_handler =
    window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.wendivalo;
  const bridge_on = !webkit_handler && !BRIDGE_SECRET.startsWith("@WENDIVALO_");
  const page = location.pathname.endsWith("/overlay.html") ? "overlay" : "main";
  const not_allowed = "not allowed in this window";

  function base64_of(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function buffer_of(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes.buffer;
  }

  // A bytes payload is an ArrayBuffer, a typed array or a DataView.
  function bytes_of(args) {
    if (args instanceof ArrayBuffer) return new Uint8Array(args);
    if (ArrayBuffer.isView(args)) return new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    return null;
  }

  function settle(envelope) {
    const reply = typeof envelope === "string" ? JSON.parse(envelope) : envelope;
    if (reply && Object.prototype.hasOwnProperty.call(reply, "ok")) return reply.ok;
    if (reply && typeof reply.ok_bytes === "string") return buffer_of(reply.ok_bytes);
    throw reply && typeof reply.err === "string" ? reply.err : "invalid reply from the native side";
  }

  // --- what the native side sends to the page

  const channels = new Map(); // id -> Channel
  const listeners = new Map(); // event -> Set of handlers
  let next_channel = 1;

  function deliver(message) {
    const m = typeof message === "string" ? JSON.parse(message) : message;
    if (!m || typeof m !== "object") return;
    if (typeof m.event === "string") {
      const handlers = listeners.get(m.event);
      if (!handlers) return;
      for (const handler of Array.from(handlers)) {
        try {
          handler({ event: m.event, payload: m.payload });
        } catch (e) {
          setTimeout(() => {
            throw e;
          });
        }
      }
      return;
    }
    const channel = channels.get(m.channel);
    if (!channel) return;
    const value = typeof m.bytes === "string" ? buffer_of(m.bytes) : m.json;
    try {
      channel.onmessage(value);
    } catch (e) {
      setTimeout(() => {
        throw e;
      });
    }
  }
  Object.defineProperty(window, "__wendivalo_deliver", { value: deliver });

  // --- transports

  let events_started = false;

  // The bridge streams the page's messages, one JSON text a line; the stream
  // is opened once, at the first channel or listener.
  function bridge_events() {
    if (!bridge_on || events_started) return;
    events_started = true;
    (async () => {
      const response = await fetch("/__bridge/events", {
        headers: { "X-Wendivalo-Bridge": BRIDGE_SECRET, "X-Wendivalo-Page": page },
      });
      const reader = response.body.getReader();
      const decoder = new TextDecoder();
      let pending = "";
      for (;;) {
        const { value, done } = await reader.read();
        if (done) break;
        pending += decoder.decode(value, { stream: true });
        let end;
        while ((end = pending.indexOf("\n")) >= 0) {
          const line = pending.slice(0, end);
          pending = pending.slice(end + 1);
          if (line.trim() !== "") deliver(line);
        }
      }
    })().catch(() => {
      events_started = false;
    });
  }

  async function bridge_invoke(name, args) {
    const headers = { "X-Wendivalo-Bridge": BRIDGE_SECRET, "X-Wendivalo-Page": page };
    const bytes = bytes_of(args);
    let body;
    if (bytes) {
      headers["Content-Type"] = "application/octet-stream";
      body = bytes;
    } else {
      headers["Content-Type"] = "application/json";
      body = args === undefined ? "" : JSON.stringify(args);
    }
    const response = await fetch("/__bridge/invoke/" + encodeURIComponent(name), {
      method: "POST",
      headers,
      body,
    });
    if (!response.ok) throw "bridge answered " + response.status;
    return settle(await response.text());
  }

  // The message: {name, page, args: the arguments' JSON text} or
  // {name, page, bytes: Base64}; the native side reads the page from its
  // own view, not from the message.
  async function webkit_invoke(name, args) {
    const message = { name: String(name), page };
    const bytes = bytes_of(args);
    if (bytes) message.bytes = base64_of(bytes);
    else if (args !== undefined) message.args = JSON.stringify(args);
    return settle(await webkit_handler.postMessage(message));
  }

  function invoke(name, args) {
    if (webkit_handler) return webkit_invoke(name, args);
    if (bridge_on) return bridge_invoke(name, args);
    return Promise.reject("no native side for this page");
  }

  // --- the API

  class Channel {
    constructor() {
      this.id = next_channel++;
      this.onmessage = () => {};
      channels.set(this.id, this);
      bridge_events();
    }
    toJSON() {
      return { __channel: this.id };
    }
  }

  // The web view grants listen and unlisten of "ptt" and "radio" to the main page alone;
  // against the bridge, whose stream already carries the page's messages, the
  // shim keeps the same rule itself.
  async function subscribe(event, on) {
    if (webkit_handler) {
      return settle(
        await webkit_handler.postMessage({
          name: on ? "event:listen" : "event:unlisten",
          page,
          args: JSON.stringify({ event }),
        }),
      );
    }
    if (!bridge_on) throw "no native side for this page";
    if (page !== "main" || (event !== "ptt" && event !== "radio")) throw not_allowed;
    if (on) bridge_events();
    return null;
  }

  async function listen(event, handler) {
    if (typeof handler !== "function") throw "listen needs a handler";
    const name = String(event);
    let handlers = listeners.get(name);
    if (!handlers) {
      await subscribe(name, true);
      handlers = listeners.get(name) || new Set();
      listeners.set(name, handlers);
    }
    handlers.add(handler);
    return function unlisten() {
      const now = listeners.get(name);
      if (!now || !now.delete(handler) || now.size > 0) return;
      listeners.delete(name);
      subscribe(name, false).catch(() => {});
    };
  }

  Object.defineProperty(window, "wendivalo", {
    value: Object.freeze({ invoke, Channel, listen }),
    enumerable: true,
  });
})();
