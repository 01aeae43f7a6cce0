/*
 * Starts from the account's Backend and overrides fields, so the language survives whichever
 * server is chosen. The forms taking an AppEnv depend on their arguments alone; the shorter ones
 * read the environment and delegate. A dev server is looked at before the production rule, so it
 * works in a test run too.
 */
#include "app/shell/server_connection.h"

#include <mutex>

#include "app/shell/engine.h"

namespace wendivalo::app {

bool production_server_allowed(const AppEnv& env) {
  if (!env.replay) return true;
  return env.allow_prod && *env.allow_prod == "1";
}

bool production_server_allowed() { return production_server_allowed(app_env_read()); }

collector::Backend engine_backend(const Settings& settings, const AppEnv& env) {
  collector::Backend out = settings.backend;
  if (settings.dev_server) {
    out.url = settings.dev_server->url;
    out.token = settings.dev_server->token;
    // The e-mail belongs to the default server's account and must not travel with a dev server's
    // token.
    out.email.clear();
    return out;
  }
  out.url = collector::backend_default().url;
  if (!production_server_allowed(env)) {
    out.token.clear();
    out.email.clear();
  }
  return out;
}

collector::Backend engine_backend(const Settings& settings) {
  return engine_backend(settings, app_env_read());
}

base::Result<void> app_test_run_sign_in_check(const Engine& engine) {
  bool dev_server = false;
  {
    // The lock covers this one read and is released before the environment is read.
    std::lock_guard<std::mutex> lock(engine.settings->lock);
    dev_server = engine.settings->settings.dev_server.has_value();
  }
  if (!dev_server && !production_server_allowed()) return base::fail(kTestRunSignInRefused);
  return base::ok();
}

Settings backend_pin_default_server(Settings settings) {
  if (settings.backend.url.empty()) return settings;
  const std::string default_url = collector::backend_default().url;
  if (settings.backend.url == default_url) return settings;
  settings.backend.url = default_url;
  settings.backend.token.clear();
  settings.backend.email.clear();
  return settings;
}

}  // namespace wendivalo::app
