// The one place that chooses the server every call of the program goes to,
// the test-run rule and the start-up rule for an account saved for another
// server address.
//
//   Backend backend = engine_backend(settings_copy(engine));   // read afresh at every call
//   if (auto r = app_test_run_sign_in_check(engine); !r) reject(r.error());
#pragma once

#include "app/app_config.h"
#include "app/settings/settings.h"
#include "base/result.h"
#include "collector/server/backend_client.h"

namespace wendivalo::app {

struct Engine;

inline constexpr const char* kTestRunSignInRefused =
    "A test run (debug build or replay): sign in on a dev server, or set "
    "WENDIVALO_ALLOW_PROD=1.";

// False only in a test run (WENDIVALO_REPLAY present, whatever its value)
// without WENDIVALO_ALLOW_PROD exactly "1". The second form reads the
// environment at every call.
bool production_server_allowed(const AppEnv& env);
bool production_server_allowed();

// The dev server's address and token with the account's language when one is
// set; else the default server address with the account's token and e-mail,
// both emptied when the production server is not allowed. The account's own
// address never reaches a call.
collector::Backend engine_backend(const Settings& settings, const AppEnv& env);
collector::Backend engine_backend(const Settings& settings);

// Refuses sign-in and registration in a test run without a dev server. Takes
// the settings lock only to see whether a dev server is set.
base::Result<void> app_test_run_sign_in_check(const Engine& engine);

// An account whose address is not exactly the default server's is signed out
// and pointed at it; an empty address stays, and so does everything else.
Settings backend_pin_default_server(Settings settings);

}  // namespace wendivalo::app
