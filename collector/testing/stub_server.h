// A scripted HTTP server on 127.0.0.1 for the server client's tests: it
// listens on a port of its own (chosen by the system), records every request
// it gets and answers each from the test's script. The HTTPS twin makes a key
// and a self-signed certificate for 127.0.0.1 and localhost when it starts;
// a client trusts it through the certificate's PEM text.
//
//   StubServer server;                                     // plain HTTP
//   server.on("POST", "/v1/voice", StubReply::json(R"({"ok": true})"));
//   server.on("GET", "/v1/me", {StubReply::status_only(503), StubReply::json("{}")});
//   ... call server.url() + "/v1/voice" ...
//   StubRequest sent = server.requests().at(0);
//   EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
//
//   StubServer secure(StubScheme::https);
//   agent_options.test_trust_root_pem = secure.certificate_pem();
//
// Paths are matched exactly as sent, before any percent-decoding and without
// the query. A request nothing matches gets the fallback reply (404, empty
// body, unless `otherwise` says else). Waits inside a reply end at once when
// the server stops, so a test never waits for a reply it no longer needs.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace wendivalo::collector::testing {

struct StubRequest {
  std::string method;
  std::string target;  // the path with its query, exactly as sent
  std::string path;    // the target up to its "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  int client_port = -1;  // the client's end of the connection: equal ports, one connection

  // The first header of that name (compared without case).
  std::optional<std::string> header(std::string_view name) const;
  std::size_t header_count(std::string_view name) const;
};

struct StubReply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";  // empty: no Content-Type header
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};  // before the head goes out
  // When not empty: the body is sent chunked, these pieces one after the
  // other with `piece_delay` before each, and `body` is not used.
  std::vector<std::string> pieces;
  std::chrono::milliseconds piece_delay{0};

  static StubReply json(std::string body, int status = 200);
  static StubReply text(std::string body, int status = 200,
                        std::string content_type = "text/plain");
  static StubReply status_only(int status);  // empty body
  static StubReply redirect(std::string location, int status = 302);
};

enum class StubScheme { http, https };

class StubServer {
 public:
  explicit StubServer(StubScheme scheme = StubScheme::http);
  ~StubServer();
  StubServer(const StubServer&) = delete;
  StubServer& operator=(const StubServer&) = delete;

  bool up() const;
  int port() const;
  // "http://127.0.0.1:{port}" (or https), without a slash at the end.
  std::string url() const;
  // The same with the name localhost.
  std::string url_by_name() const;
  // The certificate of the HTTPS twin as PEM text; empty for plain HTTP.
  const std::string& certificate_pem() const;

  // Every request with this method and path gets `reply`.
  void on(std::string method, std::string path, StubReply reply);
  // The n-th such request gets the n-th reply; the last one repeats.
  void on(std::string method, std::string path, std::vector<StubReply> replies);
  // Each such request gets what `answer` makes of it (on a server thread).
  void on(std::string method, std::string path,
          std::function<StubReply(const StubRequest&)> answer);
  // The reply to every request no script matches.
  void otherwise(StubReply reply);

  // Every request so far, in the order they arrived.
  std::vector<StubRequest> requests() const;
  std::size_t request_count() const;
  // Whether `count` requests have arrived within `limit`.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const;
  void forget_requests();

  // Stops listening and ends every wait of a reply; the destructor does it too.
  void stop();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A port of 127.0.0.1 that nothing listens on (bound, then closed again).
int closed_loopback_port();

// A plain socket on 127.0.0.1 that takes one request and keeps the bytes of
// its head exactly as they came (the stub server, like any HTTP server, drops
// a header with an empty value and the blanks at the end of a value), then
// answers 200 with an empty body.
//
//   RawHeadCatcher catcher;
//   send(catcher.url() + "/v1/me");
//   EXPECT_NE(catcher.head().find("\r\nX-Eval-Slot: a \r\n"), std::string::npos);
class RawHeadCatcher {
 public:
  RawHeadCatcher();
  ~RawHeadCatcher();
  RawHeadCatcher(const RawHeadCatcher&) = delete;
  RawHeadCatcher& operator=(const RawHeadCatcher&) = delete;

  std::string url() const;  // "http://127.0.0.1:{port}"
  // The head up to and with its blank line; empty when no request came
  // within 5 s of the catcher's start.
  std::string head();

 private:
  int listener_ = -1;
  int port_ = -1;
  std::string head_;
  std::thread thread_;
};

}  // namespace wendivalo::collector::testing
