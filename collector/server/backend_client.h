// The one client through which every call to the service's server goes: the
// account it is made from, the fixed set of request headers, JSON bodies,
// and the turning of transport failures and error statuses into error values
// whose root messages begin with the texts callers test:
//
//   "backend unreachable: {what the HTTP client says}"
//   "backend {status}: {body}"   ("...: the server is unavailable for a moment
//                                 (restarting)" when the body is an HTML page)
//   "Failed to read JSON: {what the reader says}"
//
//   BackendClient client = backend_client_new(account);
//   auto me = backend_get_json(client, "/v1/me");
//   if (!me) log_line("[app] " + backend_error_text(me.error()));  // "https://…/v1/me: backend
//   500: …"
//
// Three request forms: the standard form (`backend_request` on a client),
// the account form (`backend_account_request` on the account itself: only
// Authorization and X-Wendivalo-Driver, no URL context, no HTML rule) and the
// anonymous form of the flags call. A token is sent only over https, or over
// plain http to this computer, and never to another host; it never appears in
// an error text. Every call blocks its thread; none retries.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "collector/records/reply_stream.h"
#include "collector/server/backend_error.h"
#include "platform/http_agent.h"

namespace wendivalo::collector {

// The server account.
struct Backend {
  std::string url;       // the server address
  std::string token;     // the bearer token
  std::string language;  // "en" or "pt-BR", sent in the engineer's bodies
  std::string email;

  bool operator==(const Backend&) const = default;
};

struct BackendClient {
  Backend account;
  std::optional<std::string> accept_language;  // sent as Accept-Language when set
  platform::HttpAgent agent;                   // copies share it and its connections
};

// A standard request ready to send, and its full URL for the error context.
struct BackendRequest {
  std::string url;
  platform::HttpRequest request;
};

inline constexpr std::chrono::milliseconds kBackendTimeout{15000};
inline constexpr std::chrono::milliseconds kBackendFlagsTimeout{3000};
// An error reply's body is read this far for its text.
inline constexpr std::size_t kBackendErrorBodyBytes = 65536;

// The default server address (set at build time), an empty token, "en".
Backend backend_default();

// A non-empty address (blanks at both ends aside) and a non-empty token.
bool backend_signed_in(const Backend& backend);

// The agent options of the server's requests: a time-out of `timeout` and
// the User-Agent "Wendivalo/{version}".
platform::HttpAgentOptions backend_agent_options(
    std::chrono::milliseconds timeout = kBackendTimeout);

// A client with a new agent (15 s overall per request).
BackendClient backend_client_new(const Backend& backend);
// A client on the given agent (tests give one that trusts their server).
BackendClient backend_client_with_agent(const Backend& backend, platform::HttpAgent agent);

// The same client with its Accept-Language set to `language`.
BackendClient backend_with_language(BackendClient client, std::string language);

// The account's address without its trailing slashes, then `path` (which
// begins "/v1/"), and the standard headers in their order: Authorization,
// X-Wendivalo-Driver, X-Wendivalo-Engineer-Version, X-Wendivalo-App (once
// the application version is set), X-Eval-Slot (WENDIVALO_EVAL_SLOT when set
// and not empty, untrimmed) and Accept-Language (when the client has one).
BackendRequest backend_request(const BackendClient& client, std::string method,
                               std::string_view path);

// Sends a standard request and finishes its outcome.
BackendResult<platform::HttpReply> backend_send(const BackendClient& client,
                                                BackendRequest request);

// A reply below 400 unchanged and unread; an error status read for its text
// (the first 64 KiB, see backend_error_body) and a transport failure, each
// with the URL around its root message.
BackendResult<platform::HttpReply> backend_finish_request(platform::HttpOutcome outcome,
                                                          const std::string& url);

// "backend {status}: the server is unavailable for a moment (restarting)"
// when the body, after leading white space, begins with "<"; otherwise
// "backend {status}: {body}" with the body unchanged.
BackendError backend_status_error(std::uint16_t status, std::string body);

// An error reply's body as text: at most its first 65536 bytes, cut back to
// a character boundary and then marked " … (cut at 65536 bytes)"; a body that
// is not valid UTF-8, or that cannot be read, is the empty text.
std::string backend_error_body(platform::HttpReply& reply);

// POST with a compact JSON body (keys in byte order), recorded in the request
// health; the reply's body is left unread.
BackendResult<platform::HttpReply> backend_post_json(const BackendClient& client,
                                                     std::string_view path,
                                                     const base::json::Value& body);
// The same with a body already written as compact JSON with its keys in byte
// order, sent as it is.
BackendResult<platform::HttpReply> backend_post_json_text(const BackendClient& client,
                                                          std::string_view path, std::string body);

// GET, recorded in the request health, the body read as one JSON value
// (objects' keys in byte order); a body that is not JSON fails with
// "Failed to read JSON: …" inside the context "backend JSON".
BackendResult<base::json::Value> backend_get_json(const BackendClient& client,
                                                  std::string_view path);

// The root message begins with "backend 503".
bool backend_error_is_unavailable(const BackendError& error);

// The name of this computer for the server: WENDIVALO_DRIVER, COMPUTERNAME or
// HOSTNAME, the first that is set, valid UTF-8 and not empty (untrimmed);
// else the system's host name, trimmed; "unknown" when that fails. Read
// afresh on every call.
std::string driver_identity();

// The account form: a new agent for this one request, only the
// Authorization and X-Wendivalo-Driver headers, an optional JSON body; a
// reply's body that is not JSON reads as null. Errors carry no URL context
// and error statuses no HTML rule. No health.
BackendResult<base::json::Value> backend_account_request(
    const Backend& backend, std::string method, std::string_view path,
    const std::optional<base::json::Value>& body);

// The account form's reading of an outcome: the reply's body as one JSON
// value (null when it is not JSON), "backend unreachable: …" for a transport
// failure, "backend {status}: {body}" for an error status.
BackendResult<base::json::Value> backend_account_finish(platform::HttpOutcome outcome);

// A reply's body as the readers take it, pulled in pieces of 16 KiB.
ReplyStream backend_reply_stream(platform::HttpReply& reply);

// The failure of a reader of a reply's body: the transport's own text when
// the body broke off (a time-out), else "Failed to read JSON: {error}"; in the
// context "backend JSON" when `json_context`.
BackendError backend_reading_error(const ReplyStream& reply, const std::string& error,
                                   bool json_context);

// `value` as one path segment: A-Z, a-z, 0-9, "-", ".", "_" and "~" kept,
// every other byte as %XX in upper case, and "." and ".." as "%2E" and
// "%2E%2E", so no value can reach another endpoint.
std::string backend_path_value(std::string_view value);

// `text` form-encoded for a query ("+" for a blank).
std::string backend_form_value(std::string_view text);

// The account's address with every trailing "/" removed.
std::string backend_base_address(std::string_view url);

}  // namespace wendivalo::collector
