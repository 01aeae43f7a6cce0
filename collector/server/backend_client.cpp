/*
 * Builds HTTP requests to the server, sends them and turns the outcome into a reply, a JSON value
 * or a BackendError. Calls with a BackendClient go through backend_request, backend_send and
 * backend_finish_request, which makes a status of 400 or more an error; the post and get helpers
 * also record the duration and success of the request. backend_account_request works from a bare
 * Backend, with its own agent and finishing step. JSON replies are read through a ReplyStream that
 * refers to the reply, so the reply has to outlive it.
 */
#include "collector/server/backend_client.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/status/app_version.h"
#include "collector/status/request_health.h"
#include "engine/features/feature_registry.h"
#include "platform/host_name.h"

#ifndef WENDIVALO_DEFAULT_SERVER
#define WENDIVALO_DEFAULT_SERVER "https://server.wendivalo.invalid"
#endif

namespace wendivalo::collector {

namespace json = base::json;

namespace {

constexpr std::string_view kCutMark = " … (cut at 65536 bytes)";
// Shorter tokens are not looked for in error texts: a short one would mangle
// them and no real bearer token is that short.
constexpr std::size_t kShortestRedactedToken = 8;

// An environment variable that is set, valid UTF-8 and not empty.
std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::string text(value);
  if (!base::utf8_valid(text)) return std::nullopt;
  return text;
}

void replace_all(std::string& text, std::string_view what, std::string_view with) {
  // An empty `what` is found at every position, so the loop would not end. The search resumes
  // behind the inserted text, so a `with` that contains `what` is not replaced again.
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// A server that echoes the request back must not put the token into an
// error text, where logs and pages would show it.
BackendError without_token(BackendError error, std::string_view token) {
  if (token.size() < kShortestRedactedToken) return error;
  replace_all(error.root, token, "[token]");
  for (std::string& c : error.context) replace_all(c, token, "[token]");
  return error;
}

template <class T>
BackendResult<T> without_token(BackendResult<T> result, std::string_view token) {
  if (result) return result;
  return without_token(result.error(), token);
}

std::string status_text(std::uint16_t status) { return std::to_string(status); }

// `text` as valid UTF-8 of at most 64 KiB and the cut mark: a reader's
// message quotes the reply, and a reply's bytes are anything.
std::string outside_text(std::string_view text) {
  // Repair comes first because replacing bad bytes can lengthen the text, and the limit applies to
  // the result. The cut may then split a character: if two bytes of a three-byte one fit within
  // the limit, both are dropped. The mark is added on top of the limit.
  std::string out = base::utf8_lossy(text);
  if (out.size() <= kBackendErrorBodyBytes) return out;
  out.resize(kBackendErrorBodyBytes);
  while (!out.empty() && !base::utf8_valid(out)) out.pop_back();
  return out + std::string(kCutMark);
}

}  // namespace

Backend backend_default() { return Backend{WENDIVALO_DEFAULT_SERVER, "", "en", ""}; }

bool backend_signed_in(const Backend& backend) {
  return !base::trim_white_space(backend.url).empty() && !backend.token.empty();
}

platform::HttpAgentOptions backend_agent_options(std::chrono::milliseconds timeout) {
  platform::HttpAgentOptions options;
  options.overall_timeout = timeout;
  options.user_agent = "Wendivalo/" + app_version();
  return options;
}

BackendClient backend_client_new(const Backend& backend) {
  return backend_client_with_agent(backend, platform::http_agent_new(backend_agent_options()));
}

BackendClient backend_client_with_agent(const Backend& backend, platform::HttpAgent agent) {
  return BackendClient{backend, std::nullopt, std::move(agent)};
}

BackendClient backend_with_language(BackendClient client, std::string language) {
  client.accept_language = std::move(language);
  return client;
}

// Removes all trailing slashes, so "base//" joined with "/x" gives "base/x". Paths therefore need
// a leading slash of their own.
std::string backend_base_address(std::string_view url) {
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  return std::string(url);
}

BackendRequest backend_request(const BackendClient& client, std::string method,
                               std::string_view path) {
  BackendRequest out;
  out.url = backend_base_address(client.account.url) + std::string(path);
  platform::HttpRequest& r = out.request;
  r.method = std::move(method);
  // The address is kept twice: backend_send moves `request` away and still needs `url` for the
  // error context.
  r.url = out.url;
  r.redirects = platform::HttpRedirects::follow_secure;
  r.headers.push_back({"Authorization", "Bearer " + client.account.token});
  r.headers.push_back({"X-Wendivalo-Driver", driver_identity()});
  r.headers.push_back(
      {"X-Wendivalo-Engineer-Version", engine::feature_overrides_installed_version()});
  // This header and the two after it are left out, not sent empty, when they have no value.
  if (auto version = app_version_slot()) r.headers.push_back({"X-Wendivalo-App", *version});
  if (auto slot = env_text("WENDIVALO_EVAL_SLOT")) r.headers.push_back({"X-Eval-Slot", *slot});
  if (client.accept_language) r.headers.push_back({"Accept-Language", *client.accept_language});
  return out;
}

BackendResult<platform::HttpReply> backend_send(const BackendClient& client,
                                                BackendRequest request) {
  // Only the inner `request` is moved from, so request.url is still intact in the next statement.
  // The token is replaced after finishing, since by then an echoed error body is part of the error
  // text.
  platform::HttpOutcome outcome = platform::http_send(client.agent, std::move(request.request));
  return without_token(backend_finish_request(std::move(outcome), request.url),
                       client.account.token);
}

std::string backend_error_body(platform::HttpReply& reply) {
  std::string body;
  bool more = false;
  while (reply.read) {
    // Asks for one byte past the limit in total. A body of exactly 65536 bytes then ends with an
    // empty piece and is returned whole, while a 65537th byte sets `more`, and the text is cut and
    // marked.
    auto piece = reply.read(kBackendErrorBodyBytes + 1 - body.size());
    if (!piece) return "";  // a body that cannot be read counts as empty
    if (piece->empty()) break;
    body += *piece;
    if (body.size() > kBackendErrorBodyBytes) {
      more = true;
      break;
    }
  }
  // A body within the limit that is not valid UTF-8 is dropped entirely. Only a longer one gets
  // its last bytes trimmed, since there the cut itself may have broken a character.
  if (!more) return base::utf8_valid(body) ? body : "";
  body.resize(kBackendErrorBodyBytes);
  // Back to the start of a character cut in two (at most 3 bytes of it).
  for (int i = 0; i < 3 && !body.empty() && !base::utf8_valid(body); ++i) body.pop_back();
  if (!base::utf8_valid(body)) return "";
  return body + std::string(kCutMark);
}

// A body whose first character after white space is `<` is taken for an HTML page and replaced by
// a fixed sentence. Both forms begin with "backend" and the status, which
// backend_error_is_unavailable matches on, so that beginning has to stay.
BackendError backend_status_error(std::uint16_t status, std::string body) {
  const std::string_view rest = base::trim_white_space(body);
  if (!rest.empty() && rest.front() == '<') {
    return backend_error("backend " + status_text(status) +
                         ": the server is unavailable for a moment (restarting)");
  }
  return backend_error("backend " + status_text(status) + ": " + body);
}

BackendResult<platform::HttpReply> backend_finish_request(platform::HttpOutcome outcome,
                                                          const std::string& url) {
  if (auto* failure = std::get_if<platform::HttpFailure>(&outcome)) {
    return backend_error_context(backend_error("backend unreachable: " + failure->description),
                                 url);
  }
  platform::HttpReply& reply = std::get<platform::HttpReply>(outcome);
  // Everything below 400 is passed on, including a 3xx that was not followed. `reply` refers into
  // the local `outcome`, so it takes an explicit move to hand it out without a copy.
  if (reply.status < 400) return std::move(reply);
  return backend_error_context(backend_status_error(reply.status, backend_error_body(reply)), url);
}

BackendResult<platform::HttpReply> backend_post_json(const BackendClient& client,
                                                     std::string_view path,
                                                     const json::Value& body) {
  return backend_post_json_text(client, path, json::write_compact(json::generic(body)));
}

BackendResult<platform::HttpReply> backend_post_json_text(const BackendClient& client,
                                                          std::string_view path, std::string body) {
  BackendRequest request = backend_request(client, "POST", path);
  request.request.headers.push_back({"Content-Type", "application/json"});
  request.request.body = platform::HttpBody{.bytes = std::move(body)};
  // The measured time ends when backend_send returns. For an error status that includes reading
  // the error body; for a good reply it leaves out whatever the caller reads later.
  const auto started = std::chrono::steady_clock::now();
  BackendResult<platform::HttpReply> reply = backend_send(client, std::move(request));
  health_record_request(path, std::chrono::steady_clock::now() - started, reply.has_value());
  return reply;
}

BackendResult<json::Value> backend_get_json(const BackendClient& client, std::string_view path) {
  BackendRequest request = backend_request(client, "GET", path);
  const auto started = std::chrono::steady_clock::now();
  BackendResult<platform::HttpReply> reply = backend_send(client, std::move(request));
  // Recorded before the JSON is read, so a reply with a good status counts as a success here even
  // if its body fails below.
  health_record_request(path, std::chrono::steady_clock::now() - started, reply.has_value());
  if (!reply) return reply.error();
  ReplyStream stream = backend_reply_stream(*reply);
  auto value = reply_read_value(stream);
  if (!value) return backend_reading_error(stream, value.error(), true);
  return json::generic(std::move(*value));
}

// A failed connection has "backend unreachable" at its root and gives false; only an answer with
// status 503 is meant.
bool backend_error_is_unavailable(const BackendError& error) {
  return error.root.starts_with("backend 503");
}

// Takes the first variable that env_text accepts, so an empty WENDIVALO_DRIVER falls through to
// COMPUTERNAME. The host name is asked for when all three fail, and "unknown" stands in when there
// is none.
std::string driver_identity() {
  for (const char* name : {"WENDIVALO_DRIVER", "COMPUTERNAME", "HOSTNAME"}) {
    if (auto value = env_text(name)) return *value;
  }
  std::optional<std::string> host = platform::host_name();
  if (!host) return "unknown";
  return std::string(base::trim_white_space(base::utf8_lossy(*host)));
}

// Unlike backend_post_json, this sends no language, app or engineer version header, records no
// health entry and adds no address to an error. Without a `body`, no content type is sent either.
BackendResult<json::Value> backend_account_request(const Backend& backend, std::string method,
                                                   std::string_view path,
                                                   const std::optional<json::Value>& body) {
  platform::HttpAgent agent = platform::http_agent_new(backend_agent_options());
  platform::HttpRequest request;
  request.method = std::move(method);
  request.url = backend_base_address(backend.url) + std::string(path);
  request.redirects = platform::HttpRedirects::follow_secure;
  request.headers.push_back({"Authorization", "Bearer " + backend.token});
  request.headers.push_back({"X-Wendivalo-Driver", driver_identity()});
  if (body) {
    request.headers.push_back({"Content-Type", "application/json"});
    request.body = platform::HttpBody{.bytes = json::write_compact(json::generic(*body))};
  }
  return without_token(backend_account_finish(platform::http_send(agent, std::move(request))),
                       backend.token);
}

BackendResult<json::Value> backend_account_finish(platform::HttpOutcome outcome) {
  if (auto* failure = std::get_if<platform::HttpFailure>(&outcome)) {
    return backend_error("backend unreachable: " + failure->description);
  }
  platform::HttpReply& reply = std::get<platform::HttpReply>(outcome);
  // An HTML page is not swapped for a fixed sentence here, as backend_status_error would do; the
  // text goes in as backend_error_body returns it.
  if (reply.status >= 400) {
    return backend_error("backend " + status_text(reply.status) + ": " + backend_error_body(reply));
  }
  ReplyStream stream = backend_reply_stream(reply);
  auto value = reply_read_value(stream);
  if (value) return json::generic(std::move(*value));
  // Only a body that broke off fails; one that is not JSON reads as null.
  if (stream.transport_error) return backend_error(outside_text(*stream.transport_error));
  return json::make_null();
}

ReplyStream backend_reply_stream(platform::HttpReply& reply) {
  ReplyStream stream;
  // The lambda refers to `reply` without owning it, so the reply must stay alive and in place
  // while the stream is used. A reply without a reader gives an empty piece, the same sign that
  // ends the loop in backend_error_body.
  stream.pull = [&reply]() -> base::Result<std::string> {
    if (!reply.read) return std::string();
    return reply.read(16384);
  };
  return stream;
}

BackendError backend_reading_error(const ReplyStream& reply, const std::string& error,
                                   bool json_context) {
  // A connection that breaks off also leaves the JSON incomplete. The transport error is the
  // cause, so it takes precedence over the parser's message.
  BackendError out = reply.transport_error
                         ? backend_error(outside_text(*reply.transport_error))
                         : backend_error("Failed to read JSON: " + outside_text(error));
  if (json_context) out = backend_error_context(std::move(out), "backend JSON");
  return out;
}

std::string backend_path_value(std::string_view value) {
  // The loop below keeps dots, so these two values would pass unchanged and read as steps to the
  // current or parent directory.
  if (value == ".") return "%2E";
  if (value == "..") return "%2E%2E";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (kept) {
      out += ch;
    } else {
      out += '%';
      // The high half of the byte gives the first digit, the low half the second: a slash, 0x2F,
      // becomes %2F. Characters beyond ASCII are escaped byte by byte, é as %C3%A9, and the
      // unsigned cast above keeps such bytes from giving a negative index.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// The loop differs from the one in backend_path_value in three characters: a space becomes `+`,
// `*` is kept and `~` is escaped, so "a b~c" gives "a+b%7Ec". A real plus sign becomes %2B and is
// not mistaken for a space. The result suits form data, not a path, where `+` is a plain plus
// sign.
std::string backend_form_value(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '*';
    if (kept) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace wendivalo::collector
