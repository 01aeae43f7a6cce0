// A blocking HTTP(S) client: one request at a time per calling thread, its
// reply's head returned as soon as it is in and the body pulled piece by piece
// afterwards, so a reader can parse (or pass on) the body as it arrives and a
// time-out covers the body too.
//
//   HttpAgent agent = http_agent_new({.overall_timeout = 15s, .user_agent = "Wendivalo/0.13.8"});
//   HttpOutcome out = http_send(agent, {.method = "GET", .url = "https://host/v1/me"});
//   if (auto* reply = std::get_if<HttpReply>(&out)) {
//     while (true) {
//       auto piece = reply->read(16384);      // "" at the end of the body
//       if (!piece || piece->empty()) break;  // a time-out or a broken connection
//     }
//   }
//
// Copies of an agent share its idle connections; any thread may send through
// any copy. TLS is always verified, against the system's trust store unless a
// test names its own trust root. Redirects are followed by the agent itself,
// never by libcurl, so that each target is checked before anything is sent
// to it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

namespace wendivalo::platform {

struct HttpHeader {
  std::string name;
  std::string value;

  bool operator==(const HttpHeader&) const = default;
};

// A request body: `bytes` whole, or pulled from `pull` (which fills at most
// `room` bytes and answers how many, 0 at the end, or an error that ends the
// request), with `length` when it is known in advance (else it goes chunked).
struct HttpBody {
  std::string bytes{};
  std::function<base::Result<std::size_t>(char* into, std::size_t room)> pull{};
  std::optional<std::uint64_t> length{};
};

enum class HttpRedirects {
  none,  // a 3xx reply is the reply
  // Up to 5 hops to http or https addresses (storage transfers).
  follow,
  // Up to 5 hops, each to an https address or to plain http on this computer
  // only; for requests that carry an account's token.
  follow_secure,
  // Up to 5 hops, every address (the first too) https only: the updater's.
  follow_https,
};

struct HttpRequest {
  std::string method{};  // "GET", "POST", "PUT", "DELETE", ...
  std::string url{};
  std::vector<HttpHeader> headers{};  // sent in this order
  std::optional<HttpBody> body{};
  // Replaces the agent's overall time-out for this request alone.
  std::optional<std::chrono::milliseconds> timeout{};
  HttpRedirects redirects = HttpRedirects::follow_secure;
};

struct HttpAgentOptions {
  // Connecting, sending and reading the whole reply together; none: no limit.
  std::optional<std::chrono::milliseconds> overall_timeout{};
  std::optional<std::chrono::milliseconds> connect_timeout{};
  // A transfer that moves less than 1 byte/s for this long fails (the upload
  // agent's read and write time-outs).
  std::optional<std::chrono::seconds> stall_timeout{};
  std::string user_agent{};
  // Tests only: the PEM certificate to trust instead of the system's roots.
  // Product code never sets it.
  std::optional<std::string> test_trust_root_pem{};
};

struct HttpAgentShared;

// Copyable; copies share the idle connections.
struct HttpAgent {
  HttpAgentOptions options;
  std::shared_ptr<HttpAgentShared> shared;
};

// A reply whose head (status below 400 or not) has arrived; its body is still
// to be read. Move it, never copy it: the body is read once.
struct HttpReply {
  std::uint16_t status = 0;
  // The status line's reason phrase as sent ("Not Found"); empty when none.
  std::string reason;
  std::vector<HttpHeader> headers;  // in arrival order, values without outer blanks
  // Up to `max` (> 0) further bytes of the body, "" at its end, or the
  // transport's description of why the body broke off (a time-out included).
  std::function<base::Result<std::string>(std::size_t max)> read;
};

// No usable reply: an address that does not parse or resolve, a refused
// connection, a TLS failure, a time-out before the head, a refused redirect.
struct HttpFailure {
  std::string description;
};

using HttpOutcome = std::variant<HttpReply, HttpFailure>;

HttpAgent http_agent_new(HttpAgentOptions options);

// Sends `request` and waits for the head of the final reply (after the
// redirects its policy follows). A 3xx reply with a target that is not
// followed is returned as it came.
HttpOutcome http_send(const HttpAgent& agent, HttpRequest request);

// The value of the first header named `name` (compared without case).
std::optional<std::string_view> http_header(const std::vector<HttpHeader>& headers,
                                            std::string_view name);

// Why a request that carries an account's token must not go to `url`:
// "plain http is allowed only to this computer ({host})" for an http address
// whose host is not 127.0.0.0/8, [::1] or localhost (in any case); nothing
// for https, loopback http, an address without a scheme (sent as https) and
// an address that does not parse (which fails when it is sent). Reads the
// address as the agent does and resolves nothing.
std::optional<std::string> http_plain_http_refusal(std::string_view url);

// `reference` read against `base` as a browser reads a link (an absolute
// address stays as it is; "pkg.tar.gz" takes the place of the base's last
// path segment); nothing when either does not parse.
std::optional<std::string> http_url_resolve(std::string_view base, std::string_view reference);

// Whether a redirect from `from` to `to` stays on the same scheme, host and
// port, so that the Authorization header may go along.
bool http_same_origin(std::string_view from, std::string_view to);

// A reply over bytes already in memory, handed out in pieces of at most
// `piece` bytes (0: as much as asked), then `then_error` or the end; for
// readers tested without a connection.
HttpReply http_reply_in_memory(std::uint16_t status, std::vector<HttpHeader> headers,
                               std::string body, std::size_t piece = 0,
                               std::optional<std::string> then_error = std::nullopt);

}  // namespace wendivalo::platform
