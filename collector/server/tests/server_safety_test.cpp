// Where a token may go: TLS verified, redirects checked, plain http only to
// this computer, and never a token in an error text or a log line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "collector/server/endpoints_account.h"
#include "collector/server/endpoints_admin.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/server/endpoints_sessions.h"
#include "collector/server/tests/server_test_support.h"
#include "collector/status/app_log.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "engine/moments/engineer_context.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using namespace std::chrono_literals;
using testing::StubReply;
using testing::StubScheme;
using testing::StubServer;

// Runs two clients against one stub that serves https with its own certificate. The first client
// is given that certificate as a trust root and must get through. The second comes from
// backend_client_new without it and must fail on the same address, so the only difference between
// pass and refusal is the trust root.
TEST(backend_tls, works_with_the_fixture_s_trust_root_and_fails_without_it) {
  StubServer server(StubScheme::https);
  ASSERT_TRUE(server.up());
  server.on("GET", "/v1/me", StubReply::json(R"({"me": 1})"));
  platform::HttpAgentOptions options = backend_agent_options();
  // The trust root travels in the options of this one agent, so it has to be set before
  // http_agent_new builds the agent from them.
  options.test_trust_root_pem = server.certificate_pem();
  const BackendClient trusting =
      backend_client_with_agent(account_on(server), platform::http_agent_new(options));
  auto me = backend_get_json(trusting, "/v1/me");
  ASSERT_TRUE(me) << backend_error_text(me.error());
  // The reply was scripted as {"me": 1} with a space. Comparing the compact form shows that the
  // body was parsed and written again, and keeps the check free of spacing.
  EXPECT_EQ(json::write_compact(*me), R"({"me":1})");
  // An ASSERT rather than an EXPECT, because the next line indexes the first request and would
  // read past an empty list.
  ASSERT_EQ(server.request_count(), 1u);
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer tok-1");

  auto refused = backend_get_json(backend_client_new(account_on(server)), "/v1/me");
  ASSERT_FALSE(refused);
  // rfind with position 0 can match only at the very start, so this is a "starts with" check. The
  // rest of the message is left open except for the word "certificate".
  EXPECT_EQ(refused.error().root.rfind("backend unreachable: ", 0), 0u);
  EXPECT_NE(refused.error().root.find("certificate"), std::string::npos) << refused.error().root;
  // Still the one request of the trusting client: the refused connection must end before any
  // request, and with it the Authorization header, reaches the server.
  EXPECT_EQ(server.request_count(), 1u);
}

// Both stubs are on this computer and differ in their port, so a changed port alone must be enough
// to drop the token. The redirect itself is still followed, since its target is loopback.
TEST(backend_redirects, reach_another_loopback_port_without_the_token) {
  StubServer first;
  StubServer second;
  first.on("GET", "/v1/me", StubReply::redirect(second.url() + "/v1/me", 302));
  second.on("GET", "/v1/me", StubReply::json(R"({"moved": true})"));
  auto me = backend_get_json(backend_client_new(account_on(first)), "/v1/me");
  ASSERT_TRUE(me) << backend_error_text(me.error());
  ASSERT_EQ(second.request_count(), 1u);
  EXPECT_FALSE(second.requests()[0].header("Authorization"));
  // Only the token is held back. The driver header must survive the hop, which also shows that the
  // missing Authorization is a choice and not a loss of all headers.
  EXPECT_EQ(second.requests()[0].header("X-Wendivalo-Driver"), driver_identity());
}

// The first hop is allowed plain http to loopback, so the refusal can only come from checking the
// redirect's target. A check on the starting address alone would let this one through.
TEST(backend_redirects, refuse_a_plain_http_address_elsewhere) {
  StubServer server;
  server.on("GET", "/v1/me", StubReply::redirect("http://10.0.0.1:9/v1/me", 307));
  auto me = backend_get_json(backend_client_new(account_on(server)), "/v1/me");
  ASSERT_FALSE(me);
  EXPECT_EQ(me.error().root,
            "backend unreachable: plain http is allowed only to this computer (10.0.0.1)");
  // The root names the host that was refused, while the full text puts the address first asked for
  // in front of it. A reader thus sees both ends of the redirect.
  EXPECT_EQ(backend_error_text(me.error()),
            server.url() +
                "/v1/me: backend unreachable: plain http is allowed only to this "
                "computer (10.0.0.1)");
}

// A name under .invalid never resolves, so even a broken check would send
// nothing anywhere.
TEST(backend_plain_http, is_refused_by_all_three_forms_before_anything_is_sent) {
  // The three forms are a BackendClient, a bare account and a bare address. Each must give the
  // same root, so the plain http rule can't be missing from one way in.
  const std::string far = "http://server.wendivalo.invalid";
  const std::string root =
      "backend unreachable: plain http is allowed only to this computer (server.wendivalo.invalid)";
  auto standard = backend_me(backend_client_new(account_on(far)));
  ASSERT_FALSE(standard);
  EXPECT_EQ(standard.error().root, root);
  auto account = backend_notices(account_on(far));
  ASSERT_FALSE(account);
  EXPECT_EQ(account.error().root, root);
  // The account form returns the bare root with no context, unlike the address form below, whose
  // context names the request.
  EXPECT_TRUE(account.error().context.empty());
  auto anonymous = backend_flags(far + "/");
  ASSERT_FALSE(anonymous);
  EXPECT_EQ(anonymous.error().root, root);
  EXPECT_EQ(anonymous.error().context, std::vector<std::string>{"GET " + far + "/v1/flags"});
}

// Every endpoint once, each giving its error text (or "ok").
std::vector<std::function<std::string(const BackendClient&, const Backend&)>> every_endpoint() {
  // The calls return different result types, so a generic lambda brings them all down to one
  // string. That lets a single list hold them and a single loop search them.
  auto text = [](const auto& r) { return r ? std::string("ok") : backend_error_text(r.error()); };
  // The lambdas below capture by value because they are called after this function has returned. A
  // reference to digest or text would dangle by then.
  engine::EngineerContext digest;
  digest.session.sim = "f1";
  return {
      [=](const BackendClient& c, const Backend&) { return text(backend_sign_in(c, "e", "p")); },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_register(c, json::make_object()));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_change_password(c, "a", "b"));
      },
      [=](const BackendClient& c, const Backend&) { return text(backend_send_verification(c)); },
      [=](const BackendClient& c, const Backend&) { return text(backend_sign_out(c)); },
      [=](const BackendClient& c, const Backend&) { return text(backend_me(c)); },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_set_radio_levels(c, json::make_object()));
      },
      [=](const BackendClient&, const Backend& a) { return text(backend_notices(a)); },
      [=](const BackendClient&, const Backend& a) {
        return text(backend_notices_read(a, std::nullopt));
      },
      [=](const BackendClient&, const Backend& a) { return text(backend_profile(a, "en")); },
      [=](const BackendClient&, const Backend& a) { return text(backend_profile_put(a, 1, "t")); },
      [=](const BackendClient&, const Backend& a) { return text(backend_profile_delete(a, 1)); },
      [=](const BackendClient& c, const Backend&) { return text(backend_flags(c.account.url)); },
      [=](const BackendClient& c, const Backend&) { return text(backend_sessions(c)); },
      [=](const BackendClient& c, const Backend&) { return text(backend_sessions_status(c)); },
      [=](const BackendClient& c, const Backend&) { return text(backend_session_detail(c, "s")); },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_put_session(c, "s", "{}"));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_put_session_samples(c, "s", "[]"));
      },
      [=](const BackendClient& c, const Backend&) { return text(backend_post_race_events(c, {})); },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_post_moment_bundle(c, "r", 1, "gz"));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_recording_upload_urls(c, "r", {{"f", 1}}));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_recording_done(c, "r", {}));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_put_uploads(c, json::make_array()));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_engineer_decide(c, digest, "s", std::nullopt));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_engineer_ask(c, "wav", digest, "s", {}, {}, std::nullopt));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_engineer_ask_again(c, "q", digest, "s", {}, std::nullopt));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_engineer_history(c, {{"a", "b"}}));
      },
      [=](const BackendClient& c, const Backend&) { return text(backend_engineer_features(c)); },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_voice(c, "t", "info", "s"));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_voice_warm(c, {"t"}, "engineer", "s"));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_voice_stream(c, "t", "info", "s", nullptr, nullptr));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_report_app_error(c, "ui", "m", "app"));
      },
      [=](const BackendClient& c, const Backend&) { return text(backend_admin_online(c)); },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_admin_reviews(c, std::nullopt));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_admin_race_events(c, "d", "r"));
      },
      [=](const BackendClient& c, const Backend&) {
        return text(backend_get_bytes(c, "d", "r", 1));
      },
  };
}

// Standard error's bytes while `run` runs.
std::string standard_error_during(const std::function<void()>& run) {
  // Swaps descriptor 2 itself, so output is caught whether it goes through stdio or straight to
  // the descriptor, and from other threads too while run is active.
  testing::TempFolder folder;
  const std::string path = (folder / "stderr").string();
  // Empties what was buffered earlier into the real standard error, so that it isn't counted as
  // output of run.
  std::fflush(stderr);
  const int saved = ::dup(2);
  std::FILE* file = std::fopen(path.c_str(), "w");
  ::dup2(::fileno(file), 2);
  run();
  // Must come before descriptor 2 is put back, or text still in the buffer would go to the real
  // standard error and be missing from the result.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(file);
  std::string out;
  if (std::FILE* in = std::fopen(path.c_str(), "r")) {
    char buffer[4096];
    // Appends by the count read, not as a C string, so a zero byte in the output can't cut off
    // what follows it.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0;) out.append(buffer, n);
    std::fclose(in);
  }
  return out;
}

// Calls every endpoint in five scenes and searches three places for the token: the error texts,
// standard error and the app log.
TEST(backend_token, never_reaches_an_error_text_or_a_log_line) {
  const std::string token = "tok-SECRET-1";
  // The worst server: it answers with the Authorization header it got in
  // the body, as a failure and as a success.
  StubServer echo;
  auto script_echo = [&echo](int status) {
    // Status is captured by value since the stub keeps the answer and runs it after script_echo
    // has returned.
    auto answer = [status](const testing::StubRequest& r) {
      return StubReply::text("you sent " + r.header("Authorization").value_or("nothing"), status);
    };
    for (const char* path : {"/v1/auth/login",
                             "/v1/auth/register",
                             "/v1/auth/password",
                             "/v1/auth/verify/send",
                             "/v1/auth/sign-out",
                             "/v1/me",
                             "/v1/me/radio",
                             "/v1/me/notices",
                             "/v1/me/notices/read",
                             "/v1/me/profile",
                             "/v1/me/profile/1",
                             "/v1/flags",
                             "/v1/sessions",
                             "/v1/sessions/status",
                             "/v1/sessions/s",
                             "/v1/sessions/s/samples",
                             "/v1/races/events",
                             "/v1/races/r/moments/1/bundle",
                             "/v1/recordings/r/upload",
                             "/v1/recordings/r/done",
                             "/v1/uploads",
                             "/v1/engineer/decide",
                             "/v1/engineer/ask",
                             "/v1/engineer/ask_again",
                             "/v1/engineer/history",
                             "/v1/engineer/features",
                             "/v1/voice",
                             "/v1/voice/warm",
                             "/v1/voice/stream",
                             "/v1/app/errors",
                             "/v1/admin/online",
                             "/v1/admin/reviews",
                             "/v1/admin/races/d/r/events",
                             "/v1/admin/races/d/r/bundles/1"}) {
      // Registers all four methods on each path, so the list needn't say which one an endpoint
      // uses. A new endpoint needs its path here, or its reply won't echo the header and the
      // marked count below falls short.
      for (const char* method : {"GET", "POST", "PUT", "DELETE"}) echo.on(method, path, answer);
    }
  };
  // Loopback, so the plain http rule lets it pass and the failure comes from the connection
  // itself.
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing::closed_loopback_port());
  struct Scene {
    int status;  // 0: nothing listens
    // A floor, not an exact count. With 200 the body is plain text and not JSON, so some calls
    // fail on it while others accept it; at least 10 must fail for the scene to have texts worth
    // searching.
    std::size_t least_failures;
  };
  // Taken from the list itself, so the expected counts follow when an endpoint is added.
  const std::size_t n = every_endpoint().size();
  // A 503 to the upload address is no failure: the files then go directly.
  const Scene scenes[] = {{500, n}, {401, n}, {503, n - 1}, {200, 10}, {0, n}};
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.status);
    if (scene.status != 0) script_echo(scene.status);
    const Backend account = account_on(scene.status == 0 ? closed : echo.url(), token);
    const BackendClient client = backend_client_new(account);
    std::vector<std::string> texts;
    // Only the calls run inside the capture. The checks come after it, with standard error
    // restored.
    const std::string err = standard_error_during([&] {
      for (const auto& call : every_endpoint()) texts.push_back(call(client, account));
    });
    EXPECT_EQ(err.find(token), std::string::npos) << err;
    std::size_t failures = 0;
    std::size_t marked = 0;
    for (const std::string& text : texts) {
      EXPECT_EQ(text.find(token), std::string::npos) << text;
      if (text != "ok") ++failures;
      // Looks for the replacement in its place, which proves the server's body was quoted with the
      // token masked. Without this, an error text that dropped the body would also pass.
      if (text.find("you sent Bearer [token]") != std::string::npos) ++marked;
    }
    EXPECT_GE(failures, scene.least_failures);
    // Every error status but the flags call's (which sends no token) shows
    // where the echoed token was.
    if (scene.status == 500 || scene.status == 401) {
      EXPECT_EQ(marked, n - 1);
    }
  }
  // The server did get the token: only the texts must not hold it.
  ASSERT_GT(echo.request_count(), 0u);
  // The first request recorded is the first endpoint of the list in the 500 scene, so the entry at
  // the head of every_endpoint has to be one that sends the token.
  EXPECT_EQ(echo.requests()[0].header("Authorization"), "Bearer " + token);
  // Written out as one string, so the search covers every field of the returned entries and not
  // just their messages.
  EXPECT_EQ(json::write_compact(applog_since(1e9)).find(token), std::string::npos);
}

}  // namespace
}  // namespace wendivalo::collector
