/*
 * Checks which address, token, language and email a server call gets from the settings and the
 * environment, and when a test run may sign in. The choice is tried both with an AppEnv built by
 * hand and with real environment variables, which the shorter form of engine_backend reads. The
 * pinning of a stored address is tried on plain Settings values. Where an Engine appears it is not
 * started; it only carries the settings.
 */
#include "app/shell/server_connection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/settings/settings.h"
#include "app/shell/engine.h"
#include "app/shell/tests/shell_env.h"
#include "collector/server/backend_client.h"

namespace wendivalo::app {
namespace {

TEST(engine_backend, chooses_the_server_and_withholds_the_token_in_a_test_run) {
  const std::string def = collector::backend_default().url;
  Settings account = settings_default();
  account.backend = {"https://old.example", "tok", "pt-BR", "ana@example.com"};
  Settings dev = account;
  dev.dev_server = DevServer{"http://127.0.0.1:7000", "dev-tok"};
  struct Row {
    const char* name;
    const Settings* settings;
    std::optional<std::string> replay;
    std::optional<std::string> allow;
    collector::Backend want;
    bool allowed;
  };
  // A dev server wins over the account in both kinds of run and brings its own token, with no
  // email. `allowed` speaks of the production server, so it is false for a dev server in a test
  // run even though "dev-tok" is still passed on. Without a dev server, a test run gets the
  // account's token only when the permission is exactly "1"; "true" and " 1" do not count.
  const Row rows[] = {
      {"live run",
       &account,
       std::nullopt,
       std::nullopt,
       {def, "tok", "pt-BR", "ana@example.com"},
       true},
      {"dev server",
       &dev,
       std::nullopt,
       std::nullopt,
       {"http://127.0.0.1:7000", "dev-tok", "pt-BR", ""},
       true},
      {"dev server in a test run",
       &dev,
       "/r",
       std::nullopt,
       {"http://127.0.0.1:7000", "dev-tok", "pt-BR", ""},
       false},
      {"test run", &account, "/r", std::nullopt, {def, "", "pt-BR", ""}, false},
      {"test run, 0", &account, "/r", "0", {def, "", "pt-BR", ""}, false},
      {"test run, true", &account, "/r", "true", {def, "", "pt-BR", ""}, false},
      {"test run, blank 1", &account, "/r", " 1", {def, "", "pt-BR", ""}, false},
      {"test run allowed", &account, "/r", "1", {def, "tok", "pt-BR", "ana@example.com"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const AppEnv env{std::nullopt, "/h", row.replay, row.allow, std::nullopt};
    EXPECT_EQ(engine_backend(*row.settings, env), row.want);
    EXPECT_EQ(production_server_allowed(env), row.allowed);
  }
}

TEST(backend_pin_default_server, signs_out_an_account_of_another_address) {
  Settings s = settings_default();
  s.backend = {"https://old.example", "tok", "pt-BR", "ana@example.com"};
  s.engineer_on = true;
  // The token and email go together with the address they were stored with, while the language and
  // the unrelated switches stay.
  const Settings pinned = backend_pin_default_server(s);
  EXPECT_EQ(pinned.backend,
            (collector::Backend{collector::backend_default().url, "", "pt-BR", ""}));
  EXPECT_TRUE(pinned.engineer_on);
  // The default address, the same bytes: unchanged.
  s.backend.url = collector::backend_default().url;
  EXPECT_EQ(backend_pin_default_server(s), s);
  // The addresses are compared as they stand: one more slash makes another address, and the token
  // is dropped.
  s.backend.url += "/";
  EXPECT_EQ(backend_pin_default_server(s).backend.token, "");
}

TEST(backend_pin_default_server, leaves_an_empty_address_and_its_account_alone) {
  Settings s = settings_default();
  s.backend = {"", "tok", "pt-BR", "ana@example.com"};
  EXPECT_EQ(backend_pin_default_server(s), s);
}

TEST(app_test_run_sign_in_check, refuses_only_a_test_run_without_a_dev_server_or_permission) {
  struct Row {
    const char* name;
    std::optional<std::string> replay;
    std::optional<std::string> allow;
    bool dev_server;
    bool refused;
  };
  // An empty replay value still makes a test run; only an absent one is a live run.
  const Row rows[] = {
      {"live run", std::nullopt, std::nullopt, false, false},
      {"test run", "/r", std::nullopt, false, true},
      {"test run, empty replay", "", std::nullopt, false, true},
      {"test run, 0", "/r", "0", false, true},
      {"test run, true", "/r", "true", false, true},
      {"test run, blank 1", "/r", " 1", false, true},
      {"test run allowed", "/r", "1", false, false},
      {"test run on a dev server", "/r", std::nullopt, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both variables are set before the check below reads the environment, and the guards live for
    // one row.
    EnvVar replay("WENDIVALO_REPLAY", row.replay);
    EnvVar allow("WENDIVALO_ALLOW_PROD", row.allow);
    Engine engine;
    engine.settings->settings.backend.token = "tok";
    if (row.dev_server) engine.settings->settings.dev_server = DevServer{"http://127.0.0.1:1", "d"};
    const auto checked = app_test_run_sign_in_check(engine);
    EXPECT_EQ(!checked, row.refused);
    if (!checked) {
      EXPECT_EQ(checked.error(), kTestRunSignInRefused);
    }
    // Read afresh: the account's token reaches a call exactly when allowed.
    const collector::Backend backend = engine_backend(engine.settings->settings);
    // On the dev server row the token is that server's "d" and not the account's "tok", so it is
    // not empty although the run has no permission.
    EXPECT_EQ(backend.token.empty(), row.refused);
  }
}

TEST(engine_backend, takes_a_changed_dev_server_at_the_next_call) {
  EnvVar replay("WENDIVALO_REPLAY", std::nullopt);
  Settings s = settings_default();
  s.dev_server = DevServer{"http://127.0.0.1:1", "a"};
  // The same Settings object is changed between the calls, so an address remembered from the first
  // call would fail here.
  EXPECT_EQ(engine_backend(s).url, "http://127.0.0.1:1");
  s.dev_server = DevServer{"http://127.0.0.1:2", "b"};
  EXPECT_EQ(engine_backend(s).url, "http://127.0.0.1:2");
  EXPECT_EQ(engine_backend(s).token, "b");
}

}  // namespace
}  // namespace wendivalo::app
