// The server client's request forms against real loopback servers.
#include "collector/server/backend_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/server/endpoints_account.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/server/tests/server_test_support.h"
#include "collector/status/app_version.h"
#include "collector/testing/stub_server.h"
#include "engine/features/feature_registry.h"
#include "platform/host_name.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using namespace std::chrono_literals;
using testing::RawHeadCatcher;
using testing::StubReply;
using testing::StubServer;

// The address is cleaned before the path is joined to it, so a tail of "", "/" or "///" must give
// the same url. Both the url that was built and the target that reached the stub are checked.
TEST(backend_request, drops_every_trailing_slash_of_the_address_and_nothing_else) {
  StubServer server;
  server.on("GET", "/v1/me", StubReply::json("{}"));
  for (const char* tail : {"", "/", "///"}) {
    SCOPED_TRACE(tail);
    // The stub keeps its log across the loop. Without this, the count of 1 would fail on the
    // second tail and requests()[0] would still be the first tail's request.
    server.forget_requests();
    const BackendClient client = backend_client_new(account_on(server.url() + tail));
    EXPECT_EQ(backend_request(client, "GET", "/v1/me").url, server.url() + "/v1/me");
    ASSERT_TRUE(backend_get_json(client, "/v1/me"));
    ASSERT_EQ(server.request_count(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/v1/me");
  }
  // Blanks are no part of the rule: " U /" loses its slash but keeps both spaces, giving " U
  // /v1/me". This address is checked on the built request alone and nothing is sent to it.
  const BackendClient spaced = backend_client_new(account_on(" " + server.url() + " /"));
  EXPECT_EQ(backend_request(spaced, "GET", "/v1/me").url, " " + server.url() + " /v1/me");
}

TEST(backend_request, sends_the_standard_headers_in_their_order) {
  // The raw head is searched as text here, so that the blank after "Bearer" and the missing blank
  // after an empty version can be told apart byte by byte.
  RawHeadCatcher catcher;
  const BackendClient client =
      backend_with_language(backend_client_new(account_on(catcher.url(), "")), "pt-BR");
  (void)backend_get_json(client, "/v1/me");  // the catcher's empty body is no JSON
  const std::string head = catcher.head();
  // Each entry carries the line break before it and its own, so a match covers a whole header
  // line. Neighbouring headers share one break, yet their match positions still grow. An empty
  // override version is expected with nothing after the colon, a filled one after a single space.
  const std::vector<std::string> lines = {
      "\r\nAuthorization: Bearer \r\n",  // an empty token still sends the word
      "\r\nX-Wendivalo-Driver: " + driver_identity() + "\r\n",
      "\r\nX-Wendivalo-Engineer-Version:" +
          (engine::feature_overrides_installed_version().empty()
               ? std::string()
               : " " + engine::feature_overrides_installed_version()) +
          "\r\n",
      "\r\nAccept-Language: pt-BR\r\n",
  };
  // The request line precedes the headers, so even the first match lies above 0. The npos test
  // must come before the order test and must stop the test, because npos is the largest value and
  // would pass EXPECT_GT.
  std::size_t last = 0;
  for (const std::string& line : lines) {
    const std::size_t at = head.find(line);
    ASSERT_NE(at, std::string::npos) << line << " in " << head;
    EXPECT_GT(at, last) << line;
    last = at;
  }
}

TEST(backend_request, sends_accept_language_only_when_the_client_has_one) {
  StubServer server;
  server.on("POST", "/v1/auth/sign-out", StubReply::json("{}"));
  const BackendClient plain = backend_client_new(account_on(server));
  ASSERT_TRUE(backend_sign_out(plain));
  ASSERT_TRUE(backend_sign_out(backend_with_language(plain, "en")));
  // A second language must replace the first one. Were it added instead, the last request would
  // carry two Accept-Language lines, which header_count below would show.
  ASSERT_TRUE(backend_sign_out(backend_with_language(backend_with_language(plain, "en"), "pt-BR")));
  // Each call has returned before the next one starts, so the log's order is the order of the
  // three calls above.
  const auto sent = server.requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_FALSE(sent[0].header("Accept-Language"));
  EXPECT_EQ(sent[1].header("Accept-Language"), "en");
  EXPECT_EQ(sent[2].header("Accept-Language"), "pt-BR");
  EXPECT_EQ(sent[2].header_count("Accept-Language"), 1u);
}

// The environment's and the version slot's headers need a process of their
// own: they read the process's environment and a set-once slot.
TEST(backend_headers_env, eval_slot_and_app_version) {
  // An unset slot and a slot set to "" are separate cases, hence the optional: the first takes the
  // unsetenv path in the loop, the second the setenv path.
  struct Row {
    std::optional<std::string> slot;
    std::optional<std::string> line;  // nothing: no X-Eval-Slot at all
  };
  // Unset, empty and undecodable values all leave the header out. "a " goes out with its blank, so
  // the value is not trimmed.
  const Row rows[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"a ", "\r\nX-Eval-Slot: a \r\n"},
      {"\xC3", std::nullopt},  // not UTF-8
  };
  // The version slot can be set once per process. If something had filled it earlier, the checks
  // for a missing X-Wendivalo-App and for "dev" further down could not hold.
  ASSERT_FALSE(app_version_slot());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slot.value_or("(unset)"));
    if (row.slot) {
      ASSERT_EQ(::setenv("WENDIVALO_EVAL_SLOT", row.slot->c_str(), 1), 0);
    } else {
      ASSERT_EQ(::unsetenv("WENDIVALO_EVAL_SLOT"), 0);
    }
    // Catcher and client are made after the environment has been changed, so the row holds whether
    // the variable is read when the client is built or when the request goes out.
    RawHeadCatcher catcher;
    (void)backend_get_json(backend_client_new(account_on(catcher.url())), "/v1/me");
    const std::string head = catcher.head();
    // An empty head would satisfy the "not found" checks below without any request having been
    // received.
    ASSERT_FALSE(head.empty());
    if (row.line) {
      EXPECT_NE(head.find(*row.line), std::string::npos) << head;
    } else {
      EXPECT_EQ(head.find("X-Eval-Slot"), std::string::npos) << head;
    }
    EXPECT_EQ(head.find("X-Wendivalo-App"), std::string::npos) << head;
  }
  ::unsetenv("WENDIVALO_EVAL_SLOT");

  // From here one client sends four requests while the process's state changes between them: a
  // report, then the version, /v1/me, a report, then the override set, and /v1/me again.
  StubServer server;
  server.on("POST", "/v1/app/errors", StubReply::json("{}"));
  server.on("GET", "/v1/me", StubReply::json("{}"));
  const BackendClient client = backend_client_new(account_on(server));
  EXPECT_EQ(engine::feature_overrides_installed_version(), "");
  ASSERT_TRUE(backend_report_app_error(client, "ui", "boom", "app"));
  // The client already exists when the version is registered, and the later requests must still
  // show it. The version therefore has to be looked up per request and not stored in the client.
  app_version_register("0.13.8");
  ASSERT_TRUE(backend_get_json(client, "/v1/me"));
  ASSERT_TRUE(backend_report_app_error(client, "ui", "boom", "app"));
  // The same holds for the override set: it is installed after the client was built, and request 3
  // must name "v7". The empty set put back below keeps it from leaking into later tests of this
  // process.
  engine::feature_overrides_install(engine::Set{"v7", "", {}, {}});
  ASSERT_TRUE(backend_get_json(client, "/v1/me"));
  engine::feature_overrides_install(engine::Set{});
  const auto sent = server.requests();
  ASSERT_EQ(sent.size(), 4u);
  // Before registration the body falls back to "dev" while the header is left out altogether.
  // After it, body and header both say 0.13.8.
  EXPECT_EQ(compact_json(sent[0].body),
            R"({"message":"boom","os":"linux","session":"app","source":"ui","version":"dev"})");
  EXPECT_FALSE(sent[0].header("X-Wendivalo-App"));
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(sent[i].header("X-Wendivalo-App"), "0.13.8");
  EXPECT_EQ(compact_json(sent[2].body),
            R"({"message":"boom","os":"linux","session":"app","source":"ui","version":"0.13.8"})");
  EXPECT_EQ(sent[3].header("X-Wendivalo-Engineer-Version"), "v7");
}

// driver_identity in a child process per row, each with its own environment.
TEST(driver_identity, takes_the_first_variable_set_then_the_host_name) {
  struct Row {
    std::optional<std::string> driver, computer, host;
    std::string expected;  // "(host)": the system's host name
  };
  // The order is WENDIVALO_DRIVER, COMPUTERNAME, HOSTNAME, then the system's host name. An empty
  // or undecodable value counts as not set, so {"", "PC", "box"} gives "PC", while " Ana " is
  // taken with its blanks.
  const Row rows[] = {
      {"Ana", "PC", "box", "Ana"},
      {" Ana ", std::nullopt, std::nullopt, " Ana "},  // untrimmed
      {"", "PC", "box", "PC"},
      {std::nullopt, "", "box", "box"},
      {"\xFF", "PC", std::nullopt, "PC"},  // not UTF-8: the next one
      {std::nullopt, std::nullopt, std::nullopt, "(host)"},
      {"", "", "", "(host)"},
  };
  // This is read in the parent, before any variable is touched, and must exist because the rows
  // marked "(host)" dereference it at the end.
  const std::optional<std::string> host = platform::host_name();
  ASSERT_TRUE(host);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    // The pipe brings the child's answer back, as changes in the child's memory are not seen by
    // the parent.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The variables are changed in the child alone, so no row sees what another row set and the
    // test process keeps its own environment.
    if (child == 0) {
      ::close(out[0]);
      const std::pair<const char*, const std::optional<std::string>*> vars[] = {
          {"WENDIVALO_DRIVER", &row.driver},
          {"COMPUTERNAME", &row.computer},
          {"HOSTNAME", &row.host}};
      // The child inherits the parent's variables, so those a row leaves out have to be removed
      // explicitly. Otherwise a HOSTNAME from the shell could decide the result.
      for (const auto& [name, value] : vars) {
        if (*value) {
          ::setenv(name, (*value)->c_str(), 1);
        } else {
          ::unsetenv(name);
        }
      }
      // The name is worked out after the environment is in place. The child then has to end with
      // _exit: returning from here would let it carry on with the loop and the remaining tests as
      // a second test run.
      const std::string identity = driver_identity();
      (void)!::write(out[1], identity.data(), identity.size());
      ::_exit(0);
    }
    ::close(out[1]);
    // The parent has just closed its own write end. If it stayed open, the read loop would never
    // see the end of the data, since the pipe would still have a writer.
    std::string got;
    char buffer[512];
    // read gives 0 once the child has exited and a negative number on failure, and both end the
    // loop. The length is passed to append because the buffer is not null-terminated.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof(buffer))) > 0;) got.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(got, row.expected == "(host)" ? *host : row.expected);
  }
}

TEST(backend_signed_in, needs_an_address_and_a_token) {
  EXPECT_TRUE(backend_signed_in({"https://a.example", "t", "en", ""}));
  EXPECT_TRUE(backend_signed_in({"https://a.example", " ", "en", ""}));  // the token is not trimmed
  EXPECT_FALSE(backend_signed_in({"   ", "t", "en", ""}));
  // U+3000 is the ideographic space, so an address is blank by Unicode's white space and not just
  // by ASCII's.
  EXPECT_FALSE(backend_signed_in({"\t\u3000", "t", "en", ""}));
  EXPECT_FALSE(backend_signed_in({"https://a.example", "", "en", ""}));
  // The default does have an address, as the next check shows, so it is the missing token that
  // makes it signed out.
  EXPECT_FALSE(backend_signed_in(backend_default()));
  EXPECT_EQ(backend_default().url, "https://server.wendivalo.invalid");
  EXPECT_EQ(backend_default().language, "en");
}

// Callers compare these texts, so the wording, the blanks and the cut are pinned exactly, as is
// the 503 flag.
TEST(backend_finish_request, turns_error_statuses_into_the_texts_callers_test) {
  StubServer server;
  struct Row {
    int status;
    std::string body;
    std::string root;
    bool unavailable;
  };
  const std::string mark = " … (cut at 65536 bytes)";
  const std::string long_body(70000, 'x');
  // A two-byte character across the 65536th byte goes whole.
  const std::string straddling = std::string(65535, 'y') + "\xC3\xA9" + "zz";
  // HTML from a 502 or 503 is replaced by a fixed sentence, even behind leading white space, while
  // plain text is kept untrimmed. The cut keeps whole characters: 65535 'y' and a two-byte
  // character make 65537 bytes, so the character is dropped and 65535 remain, though the mark
  // still says 65536. The unavailable flag is set for 503 and not for 502, even where both get the
  // same sentence.
  const Row rows[] = {
      {503, " \n\t<html><body>down</body></html>",
       "backend 503: the server is unavailable for a moment (restarting)", true},
      {503, "busy", "backend 503: busy", true},
      {502, "<html>bad gateway</html>",
       "backend 502: the server is unavailable for a moment (restarting)", false},
      {502, "bad gateway", "backend 502: bad gateway", false},
      {404, "", "backend 404: ", false},
      {400, " spaced out \n", "backend 400:  spaced out \n", false},
      {500, long_body, "backend 500: " + std::string(65536, 'x') + mark, false},
      {500, straddling, "backend 500: " + std::string(65535, 'y') + mark, false},
      {500, "caf\xC3", "backend 500: ", false},  // not UTF-8: empty
      {422, "\xEF\xBB\xBF{\"e\":1}", "backend 422: \xEF\xBB\xBF{\"e\":1}", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status);
    server.on("GET", "/v1/me", StubReply::text(row.body, row.status));
    const BackendClient client = backend_client_new(account_on(server));
    auto got = backend_get_json(client, "/v1/me");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().root, row.root);
    // The full text is the context followed by the root, here the request's url, a colon and the
    // error.
    EXPECT_EQ(backend_error_text(got.error()), server.url() + "/v1/me: " + row.root);
    EXPECT_EQ(backend_error_is_unavailable(got.error()), row.unavailable);
  }
}

TEST(backend_finish_request, says_unreachable_for_a_closed_port_and_a_bad_address) {
  const int port = testing::closed_loopback_port();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  // The three cases are a port nobody listens on, no address at all, and a scheme without a host.
  // The last two must end as ordinary errors too.
  for (const std::string& address : {base, std::string(""), std::string("http://")}) {
    SCOPED_TRACE(address);
    auto got = backend_get_json(backend_client_new(account_on(address)), "/v1/me");
    ASSERT_FALSE(got);
    // Just the start is compared, because the rest is the transport's own message and differs
    // between the three addresses.
    EXPECT_EQ(got.error().root.rfind("backend unreachable: ", 0), 0u) << got.error().root;
    ASSERT_EQ(got.error().context.size(), 1u);
    EXPECT_EQ(got.error().context[0], backend_base_address(address) + "/v1/me");
    // Unreachable and unavailable are kept apart: the second is for a server that did answer, with
    // a 503.
    EXPECT_FALSE(backend_error_is_unavailable(got.error()));
  }
}

TEST(backend_get_json, reads_one_json_value_or_fails_inside_backend_json) {
  StubServer server;
  server.on("GET", "/v1/me", StubReply::json(R"({"b": 1, "a": [true, null]})"));
  server.on("GET", "/v1/sessions", StubReply::json("{} x"));
  // The body comes in two delayed pieces, so that the 1200 ms limit used further down strikes
  // while the body is being read.
  StubReply stall = StubReply::json("");
  stall.pieces = {R"({"a": )", "1}"};
  stall.piece_delay = 800ms;
  server.on("GET", "/v1/sessions/status", stall);
  const BackendClient client = backend_client_new(account_on(server));
  // Taking the count also resets it, so a call whose result is dropped starts the next measurement
  // at zero.
  health_count_taken();

  auto me = backend_get_json(client, "/v1/me");
  ASSERT_TRUE(me) << backend_error_text(me.error());
  // The reply's keys come back in sorted order and without blanks, so "b" before "a" in the reply
  // is "a" before "b" here.
  EXPECT_EQ(json::write_compact(*me), R"({"a":[true,null],"b":1})");

  // In "{} x" the value ends at column 2, and the first character that doesn't belong is the x at
  // column 4.
  auto bad = backend_get_json(client, "/v1/sessions");
  ASSERT_FALSE(bad);
  EXPECT_EQ(backend_error_text(bad.error()),
            "backend JSON: Failed to read JSON: trailing characters at line 1, column 4");
  EXPECT_EQ(health_count_taken().calls, 2u);  // the exchange itself succeeded

  // A reader's message that quotes bytes of the reply is still text.
  server.on("GET", "/v1/admin/online", StubReply::json("[\"\xC1\xC1\" nope"));
  auto quoted = backend_get_json(client, "/v1/admin/online");
  ASSERT_FALSE(quoted);
  EXPECT_EQ(quoted.error().root.rfind("Failed to read JSON: ", 0), 0u);
  EXPECT_TRUE(base::utf8_valid(backend_error_text(quoted.error()))) << quoted.error().root;
  health_count_taken();

  platform::HttpAgentOptions quick = backend_agent_options(1200ms);
  // The reply had begun when time ran out, so the error is one of reading the body: it has the
  // context "backend JSON" and no "backend unreachable: " in front.
  const BackendClient hurried =
      backend_client_with_agent(account_on(server), platform::http_agent_new(quick));
  auto stalled = backend_get_json(hurried, "/v1/sessions/status");
  ASSERT_FALSE(stalled);
  EXPECT_EQ(stalled.error().root.rfind("Operation timed out after ", 0), 0u)
      << stalled.error().root;
  EXPECT_EQ(stalled.error().context, std::vector<std::string>{"backend JSON"});
}

TEST(backend_post_json, sends_compact_json_in_byte_order_and_counts_health) {
  StubServer server;
  server.on("POST", "/v1/races/events", StubReply::json("{}"));
  server.on("POST", "/v1/engineer/decide", StubReply::status_only(500));
  const BackendClient client = backend_client_new(account_on(server));
  auto body = json::parse(R"({"z": {"b": 2.0, "a": "é"}, "A": [], "_": null})");
  ASSERT_TRUE(body);
  health_count_taken();
  ASSERT_TRUE(backend_post_json(client, "/v1/races/events", *body));
  // A 500 counts as a call and as an error, which is why two calls give one error below.
  ASSERT_FALSE(backend_post_json(client, "/v1/engineer/decide", *body));
  const HealthCount count = health_count_taken();
  EXPECT_EQ(count.calls, 2u);
  EXPECT_EQ(count.errors, 1u);
  const auto sent = server.requests();
  ASSERT_EQ(sent.size(), 2u);
  // Keys are ordered by byte value at every depth: "A" (0x41), "_" (0x5F), "z" (0x7A). 2.0 keeps
  // its fraction and "é" goes out as UTF-8, not as an escape.
  EXPECT_EQ(sent[0].body, R"({"A":[],"_":null,"z":{"a":"é","b":2.0}})");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
}

TEST(backend_account_request, has_no_url_context_no_html_rule_and_reads_non_json_as_null) {
  StubServer server;
  server.on("GET", "/v1/me/notices", StubReply::text("<html>oops</html>", 500, "text/html"));
  server.on("GET", "/v1/me/profile", StubReply::status_only(200));
  server.on("POST", "/v1/me/notices/read", StubReply::text("not json", 200));
  server.on("PUT", "/v1/me/profile/3", StubReply::json(R"({"ok": true})"));
  const Backend account = account_on(server);

  auto html = backend_account_request(account, "GET", "/v1/me/notices", std::nullopt);
  ASSERT_FALSE(html);
  // The markup is passed on as it came, and the context stays empty, unlike the errors of
  // backend_get_json, which name the url.
  EXPECT_EQ(html.error().root, "backend 500: <html>oops</html>");
  EXPECT_TRUE(html.error().context.empty());
  EXPECT_FALSE(backend_error_is_unavailable(html.error()));

  // A success whose body is empty or no JSON is still a success and reads as null. Callers can't
  // tell it from a reply of literal null.
  auto empty = backend_account_request(account, "GET", "/v1/me/profile", std::nullopt);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->kind, json::Kind::null);
  auto text = backend_account_request(account, "POST", "/v1/me/notices/read", json::make_object());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->kind, json::Kind::null);
  auto ok = backend_account_request(account, "PUT", "/v1/me/profile/3",
                                    json::make_object({{"text", json::make_text("t")}}));
  ASSERT_TRUE(ok);
  EXPECT_EQ(json::write_compact(*ok), R"({"ok":true})");

  const auto sent = server.requests();
  ASSERT_EQ(sent.size(), 4u);
  for (const auto& request : sent) {
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(request.header("X-Wendivalo-Driver"), driver_identity());
    // This is a list of what may be there, so a header outside it, such as Accept-Language or
    // X-Wendivalo-Engineer-Version, fails the test and is named in the message.
    for (const auto& [name, value] : request.headers) {
      EXPECT_TRUE(name == "Authorization" || name == "X-Wendivalo-Driver" || name == "Host" ||
                  name == "User-Agent" || name == "Content-Length" || name == "Content-Type" ||
                  name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                  name == "LOCAL_PORT")
          << name;
    }
  }
  EXPECT_EQ(sent[3].body, R"({"text":"t"})");

  const int port = testing::closed_loopback_port();
  auto gone = backend_account_request(account_on("http://127.0.0.1:" + std::to_string(port)), "GET",
                                      "/v1/me/notices", std::nullopt);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().root.rfind("backend unreachable: ", 0), 0u);
  EXPECT_TRUE(gone.error().context.empty());
}

TEST(backend_flags, sends_nothing_of_its_own_and_gives_up_after_3_s) {
  StubServer server;
  server.on("GET", "/v1/flags", StubReply::json(R"({"x": 1})"));
  // The function takes a bare address instead of a client, and the trailing slashes are dropped
  // here as well: the target below has a single slash in front.
  auto flags = backend_flags(server.url() + "//");
  ASSERT_TRUE(flags) << backend_error_text(flags.error());
  EXPECT_EQ(json::write_compact(*flags), R"({"x":1})");
  ASSERT_EQ(server.request_count(), 1u);
  const auto sent = server.requests()[0];
  EXPECT_EQ(sent.target, "/v1/flags");
  EXPECT_FALSE(sent.header("Authorization"));
  EXPECT_FALSE(sent.header("X-Wendivalo-Driver"));

  server.on("GET", "/v1/flags", StubReply::text("nope", 404));
  auto missing = backend_flags(server.url());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().context, std::vector<std::string>{"GET " + server.url() + "/v1/flags"});

  // The reply is held back far longer than the 3 s limit, so the call can end early only through
  // its own time-out.
  StubReply slow = StubReply::json("{}");
  slow.delay = 10s;
  server.on("GET", "/v1/flags", slow);
  const auto started = std::chrono::steady_clock::now();
  auto late = backend_flags(server.url());
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(late);
  // The transport's message stands alone here, without the "backend unreachable: " that
  // backend_get_json puts before a failed connection.
  EXPECT_EQ(late.error().root.rfind("Operation timed out after ", 0), 0u) << late.error().root;
  // The lower bound shows that the call waited for its limit and did not fail at once. The upper
  // one leaves room for a slow machine and still lies below the stub's 10 s.
  EXPECT_GE(took, 2900ms);
  EXPECT_LT(took, 6s);
}

}  // namespace
}  // namespace wendivalo::collector
