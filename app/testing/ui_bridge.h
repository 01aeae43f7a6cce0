// The loopback test bridge: the real set-up step and dispatcher on the headless event loop,
// reached over plain HTTP on 127.0.0.1, the way the pages reach it in the
// web view. Later checks and tests drive the native side through it.
//
//   POST /__bridge/invoke/<name>   body: the JSON arguments, or bytes with
//                                  Content-Type application/octet-stream;
//                                  200 with {"ok": ...}, {"ok_bytes": ...} or {"err": ...}
//   GET  /__bridge/events          one JSON message per line: what the
//                                  native side pushes to the calling page,
//                                  and its channel messages as
//                                  {"channel":N,"json":...} or
//                                  {"channel":N,"bytes":"<Base64>"}
//
//   GET  /<asset path>             the embedded page assets, with the same
//                                  headers as the app:// scheme (no secret)
//   GET  /__bridge/shim.js         with --inject-shim only: the pages' API
//                                  script carrying the secret (no secret asked)
//
// Every request must carry `Host: 127.0.0.1:<port>`, an `Origin` when present
// must be `http://127.0.0.1:<port>`, and a /__bridge/ request must carry
// `X-Wendivalo-Bridge: <secret>`; `X-Wendivalo-Page` names the page ("main"
// when absent, else "main" or "overlay"). Anything else gets 403 and runs
// nothing.
//
//   wendivalo_ui_bridge --port 0 --print-port --secret s3 --log-calls calls.jsonl
//   listening on 127.0.0.1:41234
//
// The update checker starts as in the program; `--update-ca FILE` makes it
// trust that certificate besides the system's roots, for a test's loopback
// update server named by WENDIVALO_UPDATE_URL; `--update-key KEY` replaces
// the build's update public key with the test's.
//
// `--test-feed` adds POST /__bridge/test/radio_lines (ui_bridge_feed.h): a
// JSON array of radio lines appended to the live status together.
//
// The call log has one JSON line per settled call: {t_ms, name, args,
// outcome "ok" or "err", err}, the arguments' `password`, `current`, `new`
// and `token` members (at any depth) written as "***".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/call.h"
#include "base/result.h"
#include "platform/webview/web_view_host.h"

namespace wendivalo::app {

inline constexpr const char* kBridgeSecretHeader = "X-Wendivalo-Bridge";
inline constexpr const char* kBridgePageHeader = "X-Wendivalo-Page";

struct BridgeOptions {
  int port = 0;        // 0: any free port
  std::string secret;  // empty: a random one
  bool print_port = false;
  // HTML pages load /__bridge/shim.js before their first script, and that
  // file carries the secret: for a plain browser and manual checks only.
  bool inject_shim = false;
  std::optional<std::filesystem::path> log_calls;
  // A PEM file the updater trusts besides the system's roots (a test's CA).
  std::optional<std::filesystem::path> update_ca;
  // The update public key (Base64 of the key file) in place of the build's:
  // tests make their key pairs at run time.
  std::optional<std::string> update_key;
  // Serves POST /__bridge/test/radio_lines.
  bool test_feed = false;
};

// The command line after the program's name; the error names the argument.
base::Result<BridgeOptions> bridge_options_parse(std::span<const std::string_view> args);

// What the checks read of a request; a header that is absent is none.
struct BridgeRequestHead {
  std::string path{};
  std::optional<std::string> host{};
  std::optional<std::string> origin{};
  std::optional<std::string> secret{};
  std::optional<std::string> page{};
};

// Whether the request may go on (else 403).
bool bridge_request_allowed(const BridgeRequestHead& head, int port, std::string_view secret);

// An answer the bridge serves for a GET outside the calls.
struct BridgeFile {
  int status = 404;
  std::string content_type{};
  std::string body{};
  bool policy = false;  // carries the pages' Content-Security-Policy
  // The body as the table stores it, Brotli-compressed; empty when the body
  // is not the stored asset's (the shim was put in).
  std::string_view brotli{};
};

// The embedded asset at exactly that path (404 with no body otherwise), HTML
// with the shim's script tag before its first script when `inject_shim`.
BridgeFile bridge_asset(std::string_view path, bool inject_shim);

// Whether an Accept-Encoding value takes "br" (any case, a q of 0 refuses it).
bool bridge_accepts_brotli(std::string_view accept_encoding);

// The HTML with `<script src="/__bridge/shim.js"></script>` before its first
// script tag (before </body> when it has none).
std::string bridge_inject_shim(std::string_view html);

// The pages' API script with the bridge's secret in it.
std::string bridge_shim(std::string_view secret);

// The page a request speaks for: "main" when it names none.
std::string bridge_page(const BridgeRequestHead& head);

// The payload as the call log writes it: the JSON with its secrets as "***";
// null for bytes or for text that is not JSON.
std::string bridge_logged_args(const Payload& payload);

// One channel message as the event stream carries it, without its line feed.
std::string bridge_channel_line(std::uint64_t channel, const platform::ChannelMessage& message);

// One line of the call log, without its line feed.
std::string bridge_call_log_line(double t_ms, std::string_view name, const Payload& payload,
                                 const ReplyOutcome& outcome);

// Runs the application's real set-up step as the event loop's first
// callback, before any call is taken (so the Engine lives in the home and
// configuration folders of the bridge's environment: a test gives it temp
// ones), then serves until SIGINT or SIGTERM (status 0, after the collector
// stopped), or until the set-up fails (status 1). Unlike the program, a
// collector that ends by itself leaves the bridge running, so `status`
// shows its error.
int ui_bridge_run(const BridgeOptions& options);

}  // namespace wendivalo::app
