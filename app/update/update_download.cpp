/*
 * Fetches an update package into memory and hands it back only after its signature has been
 * verified. update_download builds the agent, sends the request, reads the body through
 * update_download_read and ends with update_package_verify, which the install step calls again on
 * its own. The agent builder and the status text also serve the manifest check. Nothing is written
 * to disk here, and errors come back as text that callers show or sort by its opening words.
 */
#include "app/update/update_download.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/update/minisign.h"

namespace wendivalo::app {
namespace {

// Reads the announced size strictly: the whole value has to be digits that fit 64 bits. "50000"
// gives 50000, while "12abc", an empty value or an overflowing number gives none, and the download
// goes on without a known total.
std::optional<std::uint64_t> content_length(const platform::HttpReply& reply) {
  const std::optional<std::string_view> text =
      platform::http_header(reply.headers, "Content-Length");
  if (!text || text->empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The end test catches trailing characters, which from_chars accepts by stopping early without
  // an error.
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// Returns the first bundle that opens, whole, and an empty string if neither path does. The two
// paths are alternatives for different Linux distributions and are never joined.
std::string system_roots() {
  for (const char* path :
       {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return {};
}

}  // namespace

std::string_view http_standard_reason(std::uint16_t status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 410:
      return "Gone";
    case 413:
      return "Payload Too Large";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      // An empty phrase tells update_status_text to leave the text at the bare number.
      return "";
  }
}

std::string update_status_text(std::string_view lead, std::uint16_t status,
                               std::string_view reason) {
  std::string out = std::string(lead) + std::to_string(status);
  // The server's own phrase wins; the table fills in only when it is empty, as it is for HTTP/2
  // replies, which carry no phrase. An unknown code such as 599 without a phrase ends in "599"
  // with no trailing space.
  const std::string_view phrase = reason.empty() ? http_standard_reason(status) : reason;
  if (!phrase.empty()) out += " " + std::string(phrase);
  return out;
}

base::Result<std::string> update_download_read(platform::HttpReply& reply, std::uint64_t max,
                                               const UpdateChunk& on_chunk) {
  if (reply.status < 200 || reply.status > 299) {
    return base::fail(
        update_status_text("Download request failed with status: ", reply.status, reply.reason));
  }
  const std::optional<std::uint64_t> total = content_length(reply);
  // The opening words "the update " matter: update_install sorts a failure that begins so as
  // "check" and others as "download".
  const std::string too_large =
      "the update package is larger than " + std::to_string(max) + " bytes";
  // Refuses on the announced size before reading any of the body.
  if (total && *total > max) return base::fail(too_large);
  std::string bytes;
  for (;;) {
    base::Result<std::string> piece = reply.read(16384);
    if (!piece) return base::fail(piece.error());
    if (piece->empty()) break;
    // Needed besides the test above, since the length may be missing or wrong. It runs before the
    // piece is added, so the buffer never grows past max; exactly max bytes still pass.
    if (bytes.size() + piece->size() > max) return base::fail(too_large);
    bytes += *piece;
    // Passes the length of this piece, not the sum so far; the receiver adds up. An empty callback
    // is allowed.
    if (on_chunk) on_chunk(piece->size(), total);
  }
  return bytes;
}

platform::HttpAgent update_http_agent(const UpdaterConfig& config,
                                      std::optional<std::chrono::milliseconds> connect,
                                      std::optional<std::chrono::milliseconds> overall,
                                      std::optional<std::chrono::seconds> stall) {
  platform::HttpAgentOptions options;
  options.connect_timeout = connect;
  options.overall_timeout = overall;
  options.stall_timeout = stall;
  // The trust option is set only when the configuration names certificates; otherwise the agent
  // keeps its own default roots.
  if (config.trust_store_pem || config.extra_trust_pem) {
    // A configured trust store replaces the system's roots, while the extra certificate is added
    // to whichever set was chosen. The line break before it keeps two PEM blocks apart when the
    // first lacks a final newline.
    std::string roots = config.trust_store_pem ? *config.trust_store_pem : system_roots();
    if (config.extra_trust_pem) roots += "\n" + *config.extra_trust_pem;
    options.test_trust_root_pem = std::move(roots);
  }
  return platform::http_agent_new(std::move(options));
}

base::Result<void> update_package_verify(const PendingUpdate& update, std::string_view package) {
  // Without a configuration there is no key to check against, so the package is refused instead of
  // let through.
  if (!update.config) return base::fail(kPublicKeyNotMinisign);
  base::Result<MinisignKey> key = minisign_key_read(update.config->public_key);
  if (!key) return base::fail(key.error());
  // The version goes in as well, so a signature made for another version of the package does not
  // pass for this one.
  return minisign_verify(*key, update.signature, package, update.version);
}

base::Result<std::string> update_download(const PendingUpdate& update,
                                          const UpdateChunk& on_chunk) {
  static const UpdaterConfig kNone;
  const UpdaterConfig& config = update.config ? *update.config : kNone;
  // No overall limit is set, because the time a package takes depends on its size and the line;
  // the stall limit is what ends a transfer that stops moving.
  const platform::HttpAgent agent =
      update_http_agent(config, config.download_connect, std::nullopt, config.download_stall);
  platform::HttpRequest request;
  request.method = "GET";
  request.url = update.url;
  request.redirects = platform::HttpRedirects::follow_https;
  platform::HttpOutcome outcome = platform::http_send(agent, std::move(request));
  if (auto* failure = std::get_if<platform::HttpFailure>(&outcome)) {
    return base::fail("Download request failed: " + failure->description);
  }
  // A reference into outcome, which has to stay alive until the body has been read.
  auto& reply = std::get<platform::HttpReply>(outcome);
  base::Result<std::string> bytes = update_download_read(reply, config.package_max, on_chunk);
  if (!bytes) return bytes;
  if (auto verified = update_package_verify(update, *bytes); !verified) {
    return base::fail(verified.error());
  }
  return bytes;
}

}  // namespace wendivalo::app
