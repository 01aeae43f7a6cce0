// The HTTP agent against real loopback servers (plain and TLS).
#include "platform/http_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "collector/testing/stub_server.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
using platform::HttpAgent;
using platform::HttpOutcome;
using platform::HttpReply;
using platform::HttpRequest;
using testing::StubReply;
using testing::StubScheme;
using testing::StubServer;

// The whole body, or the read's failure text after "failed: ".
std::string agent_read_all(HttpReply& reply, std::size_t piece = 1 << 20) {
  // An empty piece marks the end of the body. On a failed read the text gathered so far is dropped
  // and only the failure is returned.
  std::string out;
  while (true) {
    auto got = reply.read(piece);
    if (!got) return "failed: " + got.error();
    if (got->empty()) return out;
    out += *got;
  }
}

// The agent gets no trust root of its own, so the TLS test also uses it as the agent that must
// reject the stub's certificate.
HttpAgent plain_agent(std::chrono::milliseconds timeout = 5s) {
  return platform::http_agent_new({.overall_timeout = timeout, .user_agent = "Wendivalo/test"});
}

TEST(http_agent, hands_back_the_head_before_the_body_and_then_the_body_in_order) {
  StubServer server;
  ASSERT_TRUE(server.up());
  StubReply slow = StubReply::text("", 200, "audio/pcm");
  // The spaces around the value are there to show that http_header trims them.
  slow.headers = {{"X-Sample-Rate", " 48000 "}};
  slow.pieces = {"abc", "defg", std::string(40000, 'x')};
  // The delay also comes before the first piece, so a head that arrives within 250 ms cannot have
  // waited for any of the body.
  slow.piece_delay = 300ms;
  server.on("GET", "/slow", slow);

  const auto sent = std::chrono::steady_clock::now();
  HttpOutcome out =
      platform::http_send(plain_agent(), {.method = "GET", .url = server.url() + "/slow"});
  // The text streamed after an assertion is evaluated only when it fails, so std::get of the
  // failure does not throw when there is a reply.
  ASSERT_TRUE(std::holds_alternative<HttpReply>(out))
      << std::get<platform::HttpFailure>(out).description;
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 250ms);  // before the first piece
  HttpReply& reply = std::get<HttpReply>(out);
  EXPECT_EQ(reply.status, 200);
  // Asked for in lower case although the server sent X-Sample-Rate: names match whatever their
  // case.
  EXPECT_EQ(platform::http_header(reply.headers, "x-sample-rate"), "48000");
  EXPECT_EQ(platform::http_header(reply.headers, "Content-Type"), "audio/pcm");
  std::string body;
  while (true) {
    // 1000 is an upper bound and not a promise. The body has 3 + 4 + 40000 = 40007 bytes, so it
    // takes at least 41 reads, and their edges need not match the server's pieces.
    auto piece = reply.read(1000);
    ASSERT_TRUE(piece) << piece.error();
    if (piece->empty()) break;
    EXPECT_LE(piece->size(), 1000u);
    body += *piece;
  }
  EXPECT_EQ(body, "abcdefg" + std::string(40000, 'x'));
}

// libcurl adds headers by itself unless told not to, so the test looks for those as well as for
// the ones it gave.
TEST(http_agent, sends_the_method_headers_and_body_it_is_given_and_nothing_of_its_own_choosing) {
  StubServer server;
  server.on("POST", "/v1/x", StubReply::json("{}"));
  server.on("PUT", "/v1/y", StubReply::json("{}"));
  server.on("DELETE", "/v1/z", StubReply::json("{}"));
  const std::string big(5000, 'b');  // large enough for libcurl's "Expect: 100-continue"
  struct Row {
    std::string method;
    std::string path;
    // Without a value the request gets no body at all, which is not the same as an empty one.
    std::optional<std::string> body;
    std::vector<platform::HttpHeader> headers;
  };
  const Row rows[] = {
      {"POST", "/v1/x", big, {{"Content-Type", "application/json"}, {"X-One", "1"}}},
      {"POST", "/v1/x", std::nullopt, {}},
      {"PUT", "/v1/y", "[1]", {{"Content-Type", "application/json"}}},
      {"DELETE", "/v1/z", std::nullopt, {{"X-One", "1"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    // Clears the record, so that requests()[0] below is the request of this row.
    server.forget_requests();
    HttpRequest request{
        .method = row.method, .url = server.url() + row.path, .headers = row.headers};
    if (row.body) request.body = platform::HttpBody{.bytes = *row.body};
    HttpOutcome out = platform::http_send(plain_agent(), request);
    ASSERT_TRUE(std::holds_alternative<HttpReply>(out));
    ASSERT_EQ(server.request_count(), 1u);
    const testing::StubRequest got = server.requests()[0];
    EXPECT_EQ(got.method, row.method);
    EXPECT_EQ(got.body, row.body.value_or(""));
    for (const auto& h : row.headers) EXPECT_EQ(got.header(h.name), h.value);
    EXPECT_EQ(got.header("User-Agent"), "Wendivalo/test");
    EXPECT_FALSE(got.header("Expect"));
    EXPECT_FALSE(got.header("Accept"));
    // For a POST, libcurl fills in a form content type when none is given; the second row would
    // show it.
    if (!http_header(row.headers, "Content-Type")) {
      EXPECT_FALSE(got.header("Content-Type"));
    }
  }
}

TEST(http_agent, sends_header_values_exactly_as_given) {
  // Keeps the head as raw bytes, since a parsed header may have lost the trailing spaces this test
  // is about.
  testing::RawHeadCatcher catcher;
  HttpOutcome out =
      platform::http_send(plain_agent(), {.method = "GET",
                                          .url = catcher.url() + "/v1/me",
                                          .headers = {{"Authorization", "Bearer "},
                                                      {"X-Wendivalo-Engineer-Version", ""},
                                                      {"X-Eval-Slot", "a "}}});
  const std::string head = catcher.head();
  ASSERT_TRUE(std::holds_alternative<HttpReply>(out));
  EXPECT_EQ(head.rfind("GET /v1/me HTTP/1.1\r\n", 0), 0u) << head;
  // A trailing space is kept, and an empty value is sent as the bare name and colon. libcurl takes
  // "Name:" as an order to leave the header out, so an empty value needs its own form there. The
  // line breaks on both sides make each match a whole line.
  for (std::string_view line :
       {"\r\nAuthorization: Bearer \r\n", "\r\nX-Wendivalo-Engineer-Version:\r\n",
        "\r\nX-Eval-Slot: a \r\n"}) {
    EXPECT_NE(head.find(line), std::string::npos) << line << " in " << head;
  }
}

TEST(http_agent, streams_a_pulled_body_of_unknown_length) {
  StubServer server;
  server.on("POST", "/up", StubReply::json("{}"));
  // Captured by reference in pull, so it must live until the body has been sent.
  int calls = 0;
  platform::HttpBody body;
  // Called again and again for the next part of the body: it writes at most room bytes and returns
  // how many it wrote.
  body.pull = [&calls](char* into, std::size_t room) -> base::Result<std::size_t> {
    // Zero ends the body. The fourth call returns it, after three pieces of 7 bytes.
    if (calls == 3) return std::size_t{0};
    ++calls;
    const std::string piece = "piece" + std::to_string(calls) + ";";
    const std::size_t n = std::min(room, piece.size());
    std::copy_n(piece.data(), n, into);
    return n;
  };
  HttpOutcome out = platform::http_send(
      plain_agent(), {.method = "POST", .url = server.url() + "/up", .body = std::move(body)});
  ASSERT_TRUE(std::holds_alternative<HttpReply>(out));
  ASSERT_EQ(server.request_count(), 1u);
  EXPECT_EQ(server.requests()[0].body, "piece1;piece2;piece3;");
}

TEST(http_agent, reuses_one_connection_across_copies_of_an_agent) {
  StubServer server;
  server.on("GET", "/a", StubReply::json(R"({"a": 1})"));
  HttpAgent agent = plain_agent();
  for (int i = 0; i < 3; ++i) {
    // Each copy is gone at the end of its turn, so the connection has to belong to something the
    // copies share with agent.
    HttpAgent copy = agent;
    HttpOutcome out = platform::http_send(copy, {.method = "GET", .url = server.url() + "/a"});
    ASSERT_TRUE(std::holds_alternative<HttpReply>(out));
    // The body is read to its end, since an HTTP/1.1 connection can carry the next request only
    // after that.
    EXPECT_EQ(agent_read_all(std::get<HttpReply>(out)), R"({"a": 1})");
  }
  const auto sent = server.requests();
  ASSERT_EQ(sent.size(), 3u);
  // A new connection would normally come from another client port, so equal ports mean the same
  // connection.
  EXPECT_EQ(sent[1].client_port, sent[0].client_port);
  EXPECT_EQ(sent[2].client_port, sent[0].client_port);
}

// The pieces are due at about 700 and 1400 ms and the limit is 1000 ms. The head and the first
// piece arrive in time, so http_send succeeds and the failure comes out of a later read.
TEST(http_agent, times_out_a_body_that_stalls_with_the_time_out_s_own_text) {
  StubServer server;
  StubReply stall = StubReply::json("");
  stall.pieces = {R"({"a": )", "1}"};
  stall.piece_delay = 700ms;
  server.on("GET", "/stall", stall);
  // The request's own timeout of 1000 ms takes the place of the agent's 5 s.
  HttpOutcome out = platform::http_send(
      plain_agent(), {.method = "GET", .url = server.url() + "/stall", .timeout = 1000ms});
  ASSERT_TRUE(std::holds_alternative<HttpReply>(out));
  const std::string got = agent_read_all(std::get<HttpReply>(out));
  // Only the beginning is compared, because the rest of libcurl's text holds measured numbers.
  EXPECT_EQ(got.rfind("failed: Operation timed out after ", 0), 0u) << got;
}

// In both cases no head ever arrives, so the failure comes from http_send itself and there is no
// reply to read.
TEST(http_agent, fails_without_a_reply_on_a_closed_port_and_a_late_head) {
  const int closed = testing::closed_loopback_port();
  HttpOutcome refused = platform::http_send(
      plain_agent(), {.method = "GET", .url = "http://127.0.0.1:" + std::to_string(closed) + "/"});
  ASSERT_TRUE(std::holds_alternative<platform::HttpFailure>(refused));
  EXPECT_NE(std::get<platform::HttpFailure>(refused).description.find("Couldn't connect"),
            std::string::npos)
      << std::get<platform::HttpFailure>(refused).description;

  StubServer server;
  StubReply late = StubReply::json("{}");
  late.delay = 10s;
  server.on("GET", "/late", late);
  const auto sent = std::chrono::steady_clock::now();
  HttpOutcome out = platform::http_send(
      plain_agent(), {.method = "GET", .url = server.url() + "/late", .timeout = 500ms});
  const auto took = std::chrono::steady_clock::now() - sent;
  ASSERT_TRUE(std::holds_alternative<platform::HttpFailure>(out));
  EXPECT_EQ(std::get<platform::HttpFailure>(out).description.rfind("Operation timed out", 0), 0u);
  // The lower bound leaves 50 ms for coarse timers. The upper one lies below the agent's 5 s and
  // the server's 10 s, so it must be the request's 500 ms that ended the call.
  EXPECT_GE(took, 450ms);
  EXPECT_LT(took, 3s);
}

// The line break would turn the value into a second header. The request is refused before it is
// sent, and the failure names the header but not its value.
TEST(http_agent, refuses_a_header_that_would_split_in_two) {
  StubServer server;
  HttpOutcome out = platform::http_send(
      plain_agent(), {.method = "GET",
                      .url = server.url() + "/",
                      .headers = {{"X-Eval-Slot", "a\r\nAuthorization: Bearer other"}}});
  ASSERT_TRUE(std::holds_alternative<platform::HttpFailure>(out));
  EXPECT_EQ(std::get<platform::HttpFailure>(out).description,
            "the header X-Eval-Slot holds a line break");
  EXPECT_EQ(server.request_count(), 0u);
}

TEST(http_agent, verifies_tls_against_the_trust_root_it_is_given) {
  StubServer server(StubScheme::https);
  ASSERT_TRUE(server.up());
  ASSERT_FALSE(server.certificate_pem().empty());
  server.on("GET", "/v1/me", StubReply::json(R"({"me": 1})"));

  // The server's own certificate serves as the trust root, so a call succeeds only if this setting
  // reaches the TLS check.
  HttpAgent trusting = platform::http_agent_new(
      {.overall_timeout = 5s, .test_trust_root_pem = server.certificate_pem()});
  // The certificate has to match both forms of the address, since the host name is checked along
  // with the trust root.
  for (const std::string& base : {server.url(), server.url_by_name()}) {
    SCOPED_TRACE(base);
    HttpOutcome out = platform::http_send(trusting, {.method = "GET", .url = base + "/v1/me"});
    ASSERT_TRUE(std::holds_alternative<HttpReply>(out))
        << std::get<platform::HttpFailure>(out).description;
    EXPECT_EQ(agent_read_all(std::get<HttpReply>(out)), R"({"me": 1})");
  }

  HttpOutcome untrusted =
      platform::http_send(plain_agent(), {.method = "GET", .url = server.url() + "/v1/me"});
  ASSERT_TRUE(std::holds_alternative<platform::HttpFailure>(untrusted));
  EXPECT_NE(std::get<platform::HttpFailure>(untrusted).description.find("certificate"),
            std::string::npos)
      << std::get<platform::HttpFailure>(untrusted).description;
  EXPECT_EQ(server.request_count(), 2u);  // the untrusted call never got as far as a request
}

// The two servers differ only in their port, which is enough to make them different origins.
TEST(http_agent, follows_redirects_and_keeps_authorization_on_the_same_origin_only) {
  StubServer first;
  StubServer second;
  // This target is a bare path, so it has to be resolved against the address of the request and
  // stays on the first server.
  first.on("GET", "/here", StubReply::redirect("/there", 302));
  first.on("GET", "/there", StubReply::json("same"));
  // 307 repeats the request with its method and body, while 303 turns it into a GET without a
  // body. /landing answers the two methods differently, so the reply shows which one arrived.
  first.on("POST", "/away", StubReply::redirect(second.url() + "/landing", 307));
  first.on("POST", "/see-other", StubReply::redirect(second.url() + "/landing", 303));
  second.on("POST", "/landing", StubReply::json("posted"));
  second.on("GET", "/landing", StubReply::json("got"));
  const std::vector<platform::HttpHeader> auth = {{"Authorization", "Bearer tok"},
                                                  {"Content-Type", "application/json"}};

  HttpOutcome same = platform::http_send(
      plain_agent(), {.method = "GET", .url = first.url() + "/here", .headers = auth});
  ASSERT_TRUE(std::holds_alternative<HttpReply>(same));
  EXPECT_EQ(agent_read_all(std::get<HttpReply>(same)), "same");
  // The two requests are /here and then /there, and the second still carries the token.
  ASSERT_EQ(first.request_count(), 2u);
  EXPECT_EQ(first.requests()[1].header("Authorization"), "Bearer tok");

  HttpOutcome away =
      platform::http_send(plain_agent(), {.method = "POST",
                                          .url = first.url() + "/away",
                                          .headers = auth,
                                          .body = platform::HttpBody{.bytes = "{}"}});
  ASSERT_TRUE(std::holds_alternative<HttpReply>(away));
  EXPECT_EQ(agent_read_all(std::get<HttpReply>(away)), "posted");
  ASSERT_EQ(second.request_count(), 1u);
  EXPECT_EQ(second.requests()[0].method, "POST");
  EXPECT_EQ(second.requests()[0].body, "{}");
  // Authorization is dropped on the way to the other origin, while Content-Type goes along because
  // the body does.
  EXPECT_FALSE(second.requests()[0].header("Authorization"));
  EXPECT_EQ(second.requests()[0].header("Content-Type"), "application/json");

  HttpOutcome seen =
      platform::http_send(plain_agent(), {.method = "POST",
                                          .url = first.url() + "/see-other",
                                          .headers = auth,
                                          .body = platform::HttpBody{.bytes = "{}"}});
  ASSERT_TRUE(std::holds_alternative<HttpReply>(seen));
  EXPECT_EQ(agent_read_all(std::get<HttpReply>(seen)), "got");
  ASSERT_EQ(second.request_count(), 2u);
  // After a 303 neither the POST nor its "{}" may reach the target.
  EXPECT_EQ(second.requests()[1].method, "GET");
  EXPECT_EQ(second.requests()[1].body, "");
}

TEST(http_agent, refuses_redirects_it_must_not_follow_before_sending_anything_there) {
  StubServer server;
  // The address is neither loopback nor contacted: the refusal comes from checking the target
  // before a connection is made.
  server.on("GET", "/plain", StubReply::redirect("http://10.0.0.1:9/x"));
  server.on("GET", "/file", StubReply::redirect("file:///etc/passwd"));
  // Redirects to itself, so the chain ends only at the limit: five redirects are followed and the
  // next one fails.
  server.on("GET", "/loop", StubReply::redirect("/loop"));
  struct Row {
    std::string path;
    platform::HttpRedirects policy;
    std::string failure;  // empty: the 3xx reply comes back
  };
  // /plain appears twice to show what the policy changes: follow_secure makes the redirect a
  // failure, while none hands the 302 back as an ordinary reply.
  const Row rows[] = {
      {"/plain", platform::HttpRedirects::follow_secure,
       "plain http is allowed only to this computer (10.0.0.1)"},
      {"/file", platform::HttpRedirects::follow,
       "a redirect to an address that is neither http nor https"},
      {"/loop", platform::HttpRedirects::follow_secure, "Maximum (5) redirects followed"},
      {"/plain", platform::HttpRedirects::none, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    // Forgotten before each row, so the count after the loop covers the last row alone.
    server.forget_requests();
    HttpOutcome out = platform::http_send(
        plain_agent(), {.method = "GET", .url = server.url() + row.path, .redirects = row.policy});
    if (row.failure.empty()) {
      ASSERT_TRUE(std::holds_alternative<HttpReply>(out));
      EXPECT_EQ(std::get<HttpReply>(out).status, 302);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<platform::HttpFailure>(out));
    EXPECT_EQ(std::get<platform::HttpFailure>(out).description, row.failure);
  }
  EXPECT_EQ(server.request_count(), 1u);  // the last row only
}

// The check reads nothing but the address, so no server is needed. A result means refusal, and an
// empty one means that this rule has no objection, not that the request would succeed.
TEST(http_plain_http_refusal, lets_plain_http_go_only_to_this_computer) {
  struct Row {
    std::string_view url;
    std::optional<std::string_view> host;  // refused, naming this host
  };
  const Row rows[] = {
      {"http://127.0.0.1:8080/v1/x", std::nullopt},
      {"http://127.3.4.5/v1", std::nullopt},
      {"http://[::1]:9000/", std::nullopt},
      {"http://localhost:1/", std::nullopt},
      {"http://LOCALHOST/", std::nullopt},
      {"HTTP://127.0.0.1/", std::nullopt},
      {"https://10.0.0.1/", std::nullopt},
      {"https://server.wendivalo.invalid", std::nullopt},
      {"server.wendivalo.invalid/v1", std::nullopt},  // no scheme: sent as https
      {"", std::nullopt},                             // does not parse: fails when sent
      {"http://10.0.0.1/v1/x", "10.0.0.1"},
      {"http://192.168.1.5:8080/", "192.168.1.5"},
      {"http://server.wendivalo.invalid/", "server.wendivalo.invalid"},
      {"http://93.184.216.34/", "93.184.216.34"},
      {"http://[2001:db8::1]/", "[2001:db8::1]"},
      {"http://127.0.0.1.example.com/", "127.0.0.1.example.com"},
      {"http://localhost.example.com/", "localhost.example.com"},
      {"http://127.0.0.1@10.0.0.1/", "10.0.0.1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.url);
    auto refusal = platform::http_plain_http_refusal(row.url);
    if (!row.host) {
      EXPECT_FALSE(refusal) << *refusal;
      continue;
    }
    ASSERT_TRUE(refusal);
    // The message names the host without its port, and an IPv6 address keeps its brackets.
    EXPECT_EQ(*refusal,
              "plain http is allowed only to this computer (" + std::string(*row.host) + ")");
  }
}

TEST(http_url_resolve, reads_a_reference_as_a_link_against_its_base) {
  // The last part of the path and the query do not carry over: "pkg.tar.gz" replaces
  // "update.json?x=1" and lands in /download/.
  const std::string base = "https://host.example/download/update.json?x=1";
  // "../" climbs out of /download/, a leading "/" keeps only scheme and host, a leading "//" keeps
  // only the scheme, and a full address ignores the base.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"pkg.tar.gz", "https://host.example/download/pkg.tar.gz"},
      {"./a/pkg.tar.gz", "https://host.example/download/a/pkg.tar.gz"},
      {"../pkg.tar.gz", "https://host.example/pkg.tar.gz"},
      {"/files/pkg.tar.gz", "https://host.example/files/pkg.tar.gz"},
      {"//cdn.example/pkg.tar.gz", "https://cdn.example/pkg.tar.gz"},
      {"https://other.example/p.tar.gz", "https://other.example/p.tar.gz"},
  };
  for (const auto& [reference, want] : cases) {
    EXPECT_EQ(platform::http_url_resolve(base, reference), want) << reference;
  }
  // A base that does not parse gives no address, even for a reference that is fine in itself.
  EXPECT_EQ(platform::http_url_resolve("not an address", "pkg.tar.gz"), std::nullopt);
}

// This is the comparison that matters when a redirect decides whether to keep Authorization: path
// and query play no part in it.
TEST(http_same_origin, compares_scheme_host_and_port) {
  // A port left out counts as the scheme's default, 80 for http and 443 for https, and the next
  // line shows that the case of the host does not matter.
  EXPECT_TRUE(platform::http_same_origin("http://127.0.0.1:80/a", "http://127.0.0.1/b"));
  EXPECT_TRUE(platform::http_same_origin("https://Host.example/a", "https://host.example:443/"));
  EXPECT_FALSE(platform::http_same_origin("http://127.0.0.1:8080/", "http://127.0.0.1:8081/"));
  EXPECT_FALSE(platform::http_same_origin("http://127.0.0.1/", "https://127.0.0.1/"));
  EXPECT_FALSE(platform::http_same_origin("https://a.example/", "https://b.example/"));
  // An address that does not parse has no origin, so it does not match.
  EXPECT_FALSE(platform::http_same_origin("", "https://b.example/"));
}

}  // namespace
}  // namespace wendivalo::collector
