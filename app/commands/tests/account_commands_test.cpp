// The account commands through the dispatcher on an Engine whose dev server
// is a loopback stand-in: what each sends, what it keeps in the settings and
// settings.json, when the collector restarts, and the texts a failure gives.
#include "app/commands/account_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "app/commands/tests/server_rig.h"
#include "app/shell/server_connection.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::app {
namespace {

using namespace std::chrono_literals;

// Brings JSON text into the writer's compact form, so expected and received texts can be compared
// whatever their spacing. Text that does not parse is returned as it is, and so shows up unchanged
// in the failure message.
std::string account_compact(const std::string& text) {
  auto v = base::json::parse(text);
  return v ? base::json::write_compact(base::json::generic(*v)) : text;
}

TEST(account_sign_in, a_test_run_without_a_dev_server_is_refused_and_sends_nothing) {
  ServerRig rig(std::nullopt);
  // The settings are compared as a whole, so a change to any compared field during a refused call
  // would be noticed.
  const Settings before = rig.settings();
  EXPECT_EQ(rig.invoke("sign_in", R"({"email":"a@b","password":"pw","uiLanguage":"en"})"),
            std::string("err:") + kTestRunSignInRefused);
  EXPECT_EQ(rig.invoke("register", R"({"account":{},"uiLanguage":"en"})"),
            std::string("err:") + kTestRunSignInRefused);
  EXPECT_EQ(rig.settings(), before);
  EXPECT_FALSE(rig.on_disk());
}

TEST(account_sign_in, keeps_the_replys_token_and_email_saves_and_restarts) {
  ServerRig rig;
  // The address in the reply differs from the typed one, so a mix-up between the two can be told
  // apart in what is sent and kept.
  rig.server.on("POST", "/v1/auth/login",
                StubReply::json(R"({"token":"new-tok","email":"server@example.com"})"));
  rig.start_collector();
  EXPECT_EQ(rig.invoke("sign_in",
                       R"({"email":"typed@example.com","password":"p w","uiLanguage":"pt-BR"})"),
            "ok:null");
  ASSERT_EQ(rig.sent_to("/v1/auth/login").size(), 1u);
  const StubRequest sent = rig.sent_to("/v1/auth/login")[0];
  EXPECT_EQ(sent.header("Accept-Language"), "pt-BR");
  // The rig starts with the token "tok-1" for its dev server, and the sign-in request still
  // carries it; the new token counts only from the reply on.
  EXPECT_EQ(sent.header("Authorization"), "Bearer tok-1");
  // Compared as exact text, so the order of the keys matters as well: device, email, password.
  EXPECT_EQ(sent.body, R"({"device":")" + collector::driver_identity() +
                           R"(","email":"typed@example.com","password":"p w"})");
  // The token is the dev server's, which gave it; the account keeps its own.
  EXPECT_EQ(rig.settings().dev_server, (DevServer{rig.server.url(), "new-tok"}));
  EXPECT_EQ(rig.settings().backend.token, "");
  EXPECT_EQ(rig.settings().backend.email, "");
  ASSERT_TRUE(rig.on_disk());
  // Memory and file are compared with each other, which shows that the save wrote the state that
  // the sign-in left behind.
  EXPECT_EQ(rig.on_disk()->dev_server, rig.settings().dev_server);
  EXPECT_EQ(rig.on_disk()->backend, rig.settings().backend);
  EXPECT_TRUE(rig.restarted());

  // A reply without a token signs out, and the call still resolves.
  rig.server.on("POST", "/v1/auth/login", StubReply::json(R"({"email":"x@example.com"})"));
  EXPECT_EQ(rig.invoke("sign_in", R"({"email":"a","password":"b","uiLanguage":"en"})"), "ok:null");
  EXPECT_EQ(rig.settings().dev_server->token, "");
  EXPECT_EQ(rig.on_disk()->dev_server->token, "");
}

TEST(account_sign_in, the_token_goes_only_to_the_host_that_gave_it) {
  // The empty string starts the rig signed out of its dev server, while the default account gets
  // "acct" below. With two different tokens, the Authorization header shows which one was used.
  ServerRig rig("");
  rig.engine.settings->settings.backend.token = "acct";
  rig.server.on("POST", "/v1/auth/login", StubReply::json(R"({"token":"dev-tok"})"));
  rig.server.on("GET", "/v1/me", StubReply::json(R"({"email":"d@example.com"})"));
  EXPECT_EQ(rig.invoke("sign_in", R"({"email":"a","password":"b","uiLanguage":"en"})"), "ok:null");
  // Signed in there: the next call carries its token, not the account's.
  EXPECT_NE(rig.invoke("account"), "ok:null");
  ASSERT_EQ(rig.sent_to("/v1/me").size(), 1u);
  EXPECT_EQ(rig.sent_to("/v1/me")[0].header("Authorization"), "Bearer dev-tok");
  EXPECT_EQ(rig.settings().backend.token, "acct");

  // Another dev server, named without a token, gets none of it.
  StubServer other;
  other.on("GET", "/v1/me", StubReply::json(R"({"email":"d@example.com"})"));
  // The arguments have no token key, so the new address must start with an empty token and not
  // inherit "dev-tok".
  EXPECT_EQ(rig.invoke("set_backend", R"({"url":")" + other.url() + R"("})"), "ok:null");
  EXPECT_EQ(rig.settings().dev_server, (DevServer{other.url(), ""}));
  EXPECT_EQ(rig.invoke("account"), "ok:null");  // signed out there
  // Looks at all that the second server received, whatever the path, since no call may bring it a
  // token.
  for (const StubRequest& r : other.requests()) EXPECT_FALSE(r.header("Authorization")) << r.path;

  // Back to the first: its token was not kept for it either.
  EXPECT_EQ(rig.invoke("set_backend", R"({"url":")" + rig.server.url() + R"("})"), "ok:null");
  EXPECT_EQ(rig.settings().dev_server, (DevServer{rig.server.url(), ""}));
}

TEST(account_sign_in, an_unwritable_settings_file_rejects_and_keeps_the_collector) {
  ServerRig rig;
  rig.server.on("POST", "/v1/auth/login", StubReply::json(R"({"token":"t2","email":"e"})"));
  rig.start_collector();
  // From here on the save fails. The sign-in request itself still succeeds, so the rejection can
  // only come from writing the settings.
  rig.block_settings();
  const std::string got =
      rig.invoke("sign_in", R"({"email":"a","password":"b","uiLanguage":"en"})");
  // A result of 0 from rfind with start 0 means that the text begins with "err:".
  EXPECT_EQ(got.rfind("err:", 0), 0u) << got;
  // The system's own message has to reach the page inside the rejection.
  EXPECT_NE(got.find("Not a directory"), std::string::npos) << got;
  EXPECT_FALSE(rig.restarted());
  // In memory only, for the next save to write.
  EXPECT_EQ(rig.settings().dev_server->token, "t2");
}

TEST(account_register, sets_the_languages_from_the_form_and_replaces_its_device) {
  struct Row {
    const char* what;
    const char* account;
    // Empty means that no interface language has been chosen yet, which is different from having
    // chosen "en".
    std::optional<std::string> ui_before;
    std::string language_after;
    std::optional<std::string> ui_after;
    std::string body;  // what the server gets, device aside
  };
  // A language given as a string becomes the account's language, and becomes the interface
  // language only if none was set. With "pt-BR" in the form and "en" chosen before, the account
  // ends at "pt-BR" and the interface stays at "en". A missing language, or one that is the number
  // 5, leaves both as they were, yet the 5 is still sent.
  const Row rows[] = {
      {"pt-BR, no interface language yet", R"({"language":"pt-BR","name":"N"})", std::nullopt,
       "pt-BR", "pt-BR", R"({"language":"pt-BR","name":"N"})"},
      {"pt-BR, the interface language chosen", R"({"language":"pt-BR"})", "en", "pt-BR", "en",
       R"({"language":"pt-BR"})"},
      {"no language", R"({"name":"N"})", std::nullopt, "en", std::nullopt, R"({"name":"N"})"},
      {"a language that is not a string", R"({"language":5})", std::nullopt, "en", std::nullopt,
       R"({"language":5})"},
      {"the page's own device", R"({"device":"old","email":"e"})", std::nullopt, "en", std::nullopt,
       R"({"email":"e"})"},
      {"null", "null", std::nullopt, "en", std::nullopt, "{}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a new rig, because a registration changes the settings that the next row
    // starts from.
    ServerRig rig;
    rig.engine.settings->settings.ui_language = row.ui_before;
    rig.server.on("POST", "/v1/auth/register", StubReply::json(R"({"token":"t","email":"e"})"));
    EXPECT_EQ(rig.invoke("register",
                         std::string(R"({"account":)") + row.account + R"(,"uiLanguage":"en"})"),
              "ok:null");
    ASSERT_EQ(rig.sent_to("/v1/auth/register").size(), 1u);
    auto body = base::json::parse(rig.sent_to("/v1/auth/register")[0].body);
    ASSERT_TRUE(body);
    const base::json::Value* device = body->find("device");
    ASSERT_NE(device, nullptr);
    // In the row where the page sends the device "old", this shows that the value was replaced and
    // not passed on.
    EXPECT_EQ(device->text, collector::driver_identity());
    // The device depends on the machine, so it is checked above and then taken out. For the null
    // account that leaves "{}", the text the row expects.
    std::erase_if(body->members, [](const base::json::Member& m) { return m.key == "device"; });
    EXPECT_EQ(base::json::write_compact(base::json::generic(*body)), account_compact(row.body));
    EXPECT_EQ(rig.settings().backend.language, row.language_after);
    EXPECT_EQ(rig.settings().ui_language, row.ui_after);
    EXPECT_EQ(rig.settings().dev_server->token, "t");
  }
}

TEST(account_register, an_account_that_is_no_object_is_refused_before_anything_is_sent) {
  ServerRig rig;
  // An array is valid JSON, so this tests the check for an object and not the parsing.
  const std::string got = rig.invoke("register", R"({"account":["x"],"uiLanguage":"en"})");
  EXPECT_EQ(got, "err:register: the details must be a JSON object");
  // No request on any path and no settings file: the refusal comes before both the sending and the
  // saving.
  EXPECT_EQ(rig.server.request_count(), 0u);
  EXPECT_FALSE(rig.on_disk());
}

TEST(account_commands, accept_language_goes_only_with_register_sign_in_and_change_password) {
  struct Row {
    const char* name;
    const char* args;
    const char* method;
    const char* path;
    // Whether the request must carry Accept-Language. The last three rows pass no uiLanguage at
    // all.
    bool language;
  };
  const Row rows[] = {
      {"register", R"({"account":{},"uiLanguage":"pt-BR"})", "POST", "/v1/auth/register", true},
      {"sign_in", R"({"email":"e","password":"p","uiLanguage":"pt-BR"})", "POST", "/v1/auth/login",
       true},
      {"change_password", R"({"current":"c","new":"n","uiLanguage":"pt-BR"})", "POST",
       "/v1/auth/password", true},
      {"resend_verification", "{}", "POST", "/v1/auth/verify/send", false},
      {"sign_out", "{}", "POST", "/v1/auth/sign-out", false},
      {"account", "{}", "GET", "/v1/me", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ServerRig rig;
    // One reply serves all the rows. The token in it is there for register and sign_in, which keep
    // what the reply gives; with no token they would end up signed out.
    rig.server.otherwise(StubReply::json(R"({"token":"tok-1"})"));
    const std::string got = rig.invoke(row.name, row.args);
    EXPECT_EQ(got.rfind("ok:", 0), 0u) << got;
    ASSERT_EQ(rig.sent_to(row.path).size(), 1u);
    const StubRequest sent = rig.sent_to(row.path)[0];
    EXPECT_EQ(sent.method, row.method);
    // For the rows without a language the header must be absent; an empty one would fail the
    // comparison.
    EXPECT_EQ(sent.header("Accept-Language"),
              row.language ? std::optional<std::string>("pt-BR") : std::nullopt);
  }
}

TEST(account_commands, a_ui_language_with_a_control_character_is_refused_and_nothing_is_sent) {
  const std::pair<const char*, const char*> rows[] = {
      {"register", R"({"account":{},"uiLanguage":"en\r\nX-Evil: 1"})"},
      {"sign_in", R"({"email":"e","password":"p","uiLanguage":"pt\u0000BR"})"},
      {"change_password", R"({"current":"c","new":"n","uiLanguage":"en\u007f"})"},
  };
  for (const auto& [name, args] : rows) {
    SCOPED_TRACE(name);
    ServerRig rig;
    EXPECT_EQ(rig.invoke(name, args), std::string("err:invalid args `uiLanguage` for command `") +
                                          name + "`: control characters are not allowed");
    EXPECT_EQ(rig.server.request_count(), 0u);
  }
  // The pages' own languages go out.
  ServerRig rig;
  // An empty object is enough of a reply for change_password, which resolves with null.
  rig.server.otherwise(StubReply::json("{}"));
  EXPECT_EQ(rig.invoke("change_password", R"({"current":"c","new":"n","uiLanguage":"pt-BR"})"),
            "ok:null");
}

TEST(account_commands, a_failure_gives_the_servers_detail_or_the_whole_text) {
  struct Row {
    const char* what;
    StubReply reply;
    std::string want;  // after "{address}: " when `whole`
    bool whole;
  };
  // Only a body that is JSON as a whole and has a string as its detail is cut down to that detail.
  // Text after the closing brace, or the number 12 as the detail, gives the address, the status
  // and the body instead. The HTML page of the 503 is replaced by a fixed sentence, so no markup
  // reaches the page.
  const Row rows[] = {
      {"a string detail", StubReply::json(R"({"detail":"Wrong password"})", 401), "Wrong password",
       false},
      {"JSON followed by more text", StubReply::text(R"({"detail":"x"} and more)", 400),
       R"(backend 400: {"detail":"x"} and more)", true},
      {"a numeric detail", StubReply::json(R"({"detail":12})", 400),
       R"(backend 400: {"detail":12})", true},
      {"no brace", StubReply::text("plain refusal", 400), "backend 400: plain refusal", true},
      {"an HTML 503", StubReply::text("<html><body>down</body></html>", 503, "text/html"),
       "backend 503: the server is unavailable for a moment (restarting)", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ServerRig rig;
    rig.server.on("POST", "/v1/auth/login", row.reply);
    // The row "no brace" expects the server's address, then "/v1/auth/login: backend 400: plain
    // refusal"; the first row expects "Wrong password" alone.
    const std::string want =
        row.whole ? rig.server.url() + "/v1/auth/login: " + row.want : row.want;
    EXPECT_EQ(rig.invoke("sign_in", R"({"email":"e","password":"p","uiLanguage":"en"})"),
              "err:" + want);
    // The default account's token must not be touched by a sign-in that failed at the dev server.
    EXPECT_EQ(rig.settings().backend.token, "");
  }
}

TEST(account_sign_out, clears_saves_and_restarts_even_with_the_server_unreachable) {
  ServerRig rig;
  // The port comes from closed_loopback_port, so the sign-out request cannot reach a server, and
  // the local sign-out has to go through without it.
  rig.engine.settings->settings.dev_server = DevServer{
      "http://127.0.0.1:" + std::to_string(collector::testing::closed_loopback_port()), "tok-1"};
  rig.engine.settings->settings.backend.token = "acct";
  rig.engine.settings->settings.backend.email = "d@example.com";
  rig.start_collector();
  EXPECT_EQ(rig.invoke("sign_out"), "ok:null");
  // Signed out of the server in use; the account of the default one stays.
  EXPECT_EQ(rig.settings().dev_server->token, "");
  EXPECT_EQ(rig.settings().backend.token, "acct");
  EXPECT_EQ(rig.settings().backend.email, "d@example.com");
  ASSERT_TRUE(rig.on_disk());
  EXPECT_EQ(rig.on_disk()->dev_server->token, "");
  EXPECT_TRUE(rig.restarted());
  // Already signed out: the same again.
  rig.start_collector();
  // The collector was started again just before, so the check after this call sees a restart of
  // its own and not the one from the first sign-out.
  EXPECT_EQ(rig.invoke("sign_out"), "ok:null");
  EXPECT_TRUE(rig.restarted());
}

TEST(account_account, signed_out_resolves_null_without_a_request) {
  // The empty token is what makes the rig signed out; the server itself is there and would record
  // a request.
  ServerRig rig("");
  EXPECT_EQ(rig.invoke("account"), "ok:null");
  EXPECT_EQ(rig.server.request_count(), 0u);
}

TEST(account_account, a_refused_token_forgets_the_account_other_failures_keep_it) {
  {
    ServerRig rig;
    // Both tokens are set, so the test can tell which of the two the refusal clears.
    rig.engine.settings->settings.backend.token = "acct";
    rig.engine.settings->settings.backend.email = "d@example.com";
    rig.server.on("GET", "/v1/me", StubReply::json(R"({"detail":"expired"})", 401));
    rig.start_collector();
    // A 401 resolves with null, the same answer as being signed out, and is not reported as an
    // error.
    EXPECT_EQ(rig.invoke("account"), "ok:null");
    // The dev server refused its own token.
    EXPECT_EQ(rig.settings().dev_server->token, "");
    EXPECT_EQ(rig.settings().backend.token, "acct");
    EXPECT_EQ(rig.on_disk()->dev_server->token, "");
    EXPECT_TRUE(rig.restarted());
  }
  // Neither status says that the token is invalid, so the call rejects and the settings stay as
  // they are: 403 is a refusal of this request, and 500 is a failure of the server.
  for (int status : {403, 500}) {
    SCOPED_TRACE(status);
    ServerRig rig;
    rig.engine.settings->settings.backend.token = "acct";
    rig.server.on("GET", "/v1/me", StubReply::json(R"({"detail":"no"})", status));
    // The full text, JSON body and all: account does not reduce it.
    EXPECT_EQ(rig.invoke("account"), "err:" + rig.server.url() + "/v1/me: backend " +
                                         std::to_string(status) + R"(: {"detail":"no"})");
    EXPECT_EQ(rig.settings().backend.token, "acct");
    // No file, because nothing in the settings changed that would need saving.
    EXPECT_FALSE(rig.on_disk());
  }
}

TEST(account_account, passes_the_reply_and_applies_its_radio_levels) {
  ServerRig rig;
  const char* me = R"({"email":"d","radio":{"levels":{"overall":"less"}},"role":"driver"})";
  rig.server.on("GET", "/v1/me", StubReply::json(me));
  EXPECT_EQ(rig.invoke("account"), "ok:" + account_compact(me));
  // The expected levels are built by the engine's own conversion with only the overall level set,
  // so the test does not spell out what the other levels become.
  engine::LevelsWire wire;
  wire.overall = engine::Level::less;
  const engine::RadioLevels less = engine::radio_levels_from_wire(wire);
  EXPECT_EQ(rig.settings().radio_levels, std::optional<engine::RadioLevels>(less));
  ASSERT_TRUE(rig.on_disk());

  // The same levels again: the shared ones set, no file written.
  std::filesystem::remove(rig.engine.settings_path);
  {
    std::unique_lock hold(rig.engine.radio_levels->lock);
    // Put back to the defaults, so that finding the reduced levels there later proves that the
    // second call set them. The lock must be released before invoke, since the command needs it to
    // write the same levels.
    rig.engine.radio_levels->levels = engine::RadioLevels{};
  }
  EXPECT_EQ(rig.invoke("account"), "ok:" + account_compact(me));
  EXPECT_FALSE(rig.on_disk());
  {
    // Reading takes the shared lock, while the reset above needed the exclusive one.
    std::shared_lock hold(rig.engine.radio_levels->lock);
    EXPECT_EQ(rig.engine.radio_levels->levels, less);
  }

  // Levels that do not read change nothing; the reply still reaches the page.
  const char* odd = R"({"radio":{"levels":{"overall":"loud"}}})";
  rig.server.on("GET", "/v1/me", StubReply::json(odd));
  EXPECT_EQ(rig.invoke("account"), "ok:" + account_compact(odd));
  // The levels from the earlier reply must survive, not fall back to the defaults.
  EXPECT_EQ(rig.settings().radio_levels, std::optional<engine::RadioLevels>(less));
}

}  // namespace
}  // namespace wendivalo::app
