// The commands that reach the server as the pages call them: through the
// test bridge, with a loopback stand-in made the dev server by set_backend.
// The call log and the bridge's error output (the app log's lines) are
// searched for every password and token the calls carried.
#include "app/commands/tests/server_bridge.h"

#include <gtest/gtest.h>

#include <string>

#include "collector/testing/stub_server.h"

namespace wendivalo::app {
namespace {

using collector::testing::StubReply;
using collector::testing::StubServer;

TEST(server_bridge_calls, no_password_or_token_reaches_the_call_log_or_the_app_log) {
  StubServer server;
  server.on("POST", "/v1/auth/login", StubReply::json(R"({"token":"tok-from-login-3"})"));
  server.on("POST", "/v1/auth/register", StubReply::json(R"({"token":"tok-from-register-7"})"));
  server.on("POST", "/v1/auth/password", StubReply::json("{}"));
  ServerBridge bridge;
  ASSERT_GT(bridge.port, 0);
  EXPECT_EQ(bridge.use_dev_server(server.url(), "tok-dev-secret-1"), R"({"ok":null})");
  EXPECT_EQ(
      bridge.invoke("sign_in",
                    R"({"email":"d@example.com","password":"pw-secret-2","uiLanguage":"en"})"),
      R"({"ok":null})");
  EXPECT_EQ(bridge.invoke("change_password",
                          R"({"current":"cur-secret-4","new":"new-secret-5","uiLanguage":"en"})"),
            R"({"ok":null})");
  EXPECT_EQ(
      bridge.invoke("register",
                    R"({"account":{"email":"d@e","password":"reg-secret-6"},"uiLanguage":"en"})"),
      R"({"ok":null})");
  // A failing call logs its error too.
  server.on("POST", "/v1/auth/login", StubReply::json(R"({"detail":"Wrong password"})", 401));
  // The second reply set for the login route replaces the first, so this sign-in gets the 401. The
  // page receives the reply's detail alone, without address or status.
  EXPECT_EQ(
      bridge.invoke("sign_in",
                    R"({"email":"d@example.com","password":"pw-secret-8","uiLanguage":"en"})"),
      R"({"err":"Wrong password"})");
  EXPECT_EQ(bridge.invoke("account"), R"({"err":")" + server.url() + R"(/v1/me: backend 404: "})");

  // Every one went out to the server.
  std::string bodies;
  // Passwords travel in the bodies and the dev token in the Authorization header, so both go into
  // one text to search.
  for (const auto& r : server.requests())
    bodies += r.body + (r.header("Authorization").value_or(""));
  // The tokens of the login and register replies are not in this list: they came from the server,
  // and the test does not require them in a request.
  for (const char* secret : {"tok-dev-secret-1", "pw-secret-2", "cur-secret-4", "new-secret-5",
                             "reg-secret-6", "pw-secret-8"}) {
    EXPECT_NE(bodies.find(secret), std::string::npos) << secret;
  }
  const std::string log = bridge.call_log_text();
  const std::string err = bridge.stderr_text();
  // Shows that the log holds the calls; an empty text would pass the searches below too.
  EXPECT_NE(log.find("\"sign_in\""), std::string::npos) << log;
  for (const char* secret :
       {"tok-dev-secret-1", "pw-secret-2", "tok-from-login-3", "cur-secret-4", "new-secret-5",
        "reg-secret-6", "tok-from-register-7", "pw-secret-8"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_EQ(err.find(secret), std::string::npos) << secret;
  }
}

TEST(server_bridge_calls, the_pages_reads_and_writes_reach_the_dev_server) {
  StubServer server;
  server.on("GET", "/v1/sessions", StubReply::json(R"([{"id":"a"}])"));
  server.on("GET", "/v1/me/sharing", StubReply::json(R"({"share_laps":true})"));
  server.on("PUT", "/v1/me/sharing", StubReply::json(R"({"share_laps":false})"));
  server.on("GET", "/v1/admin/reviews", StubReply::json(R"({"detail":"admins only"})", 403));
  server.on("DELETE", "/v1/me/profile/a%20b", StubReply::text("gone", 200));
  ServerBridge bridge;
  ASSERT_GT(bridge.port, 0);
  EXPECT_EQ(bridge.invoke("server_sessions"), R"({"ok":[]})");  // no dev server yet: signed out
  // The trailing slashes must be dropped before a path is added: the error text expected below has
  // the plain address followed by /v1/admin/reviews.
  EXPECT_EQ(bridge.use_dev_server(server.url() + "///", "tok-1"), R"({"ok":null})");
  EXPECT_EQ(bridge.invoke("server_sessions"), R"({"ok":[{"id":"a"}]})");
  EXPECT_EQ(bridge.invoke("sharing"), R"({"ok":true})");
  EXPECT_EQ(bridge.invoke("set_sharing", R"({"on":true})"), R"({"ok":false})");
  // Unlike the 401 of a sign-in, this 403 keeps its whole body behind address and status, its
  // quotes escaped to fit the envelope.
  EXPECT_EQ(bridge.invoke("race_reviews", R"({"driver":null,"race":null})"),
            R"({"err":")" + server.url() +
                R"(/v1/admin/reviews: backend 403: {\"detail\":\"admins only\"}"})");
  EXPECT_EQ(bridge.invoke("profile_delete", R"({"id":"a b"})"), R"({"ok":null})");
  bool deleted = false;
  for (const auto& r : server.requests()) {
    deleted |= r.method == "DELETE" && r.target == "/v1/me/profile/a%20b";
  }
  EXPECT_TRUE(deleted);
}

}  // namespace
}  // namespace wendivalo::app
