// The driver's races on the server: server_sessions and server_pipeline
// (nothing asked while signed out: [] and {}), server_session (a record and
// its samples) and delete_race, which removes a race's copies here and on
// the server together.
//
//   commands.bodies[command_find("delete_race")->id] = &delete_race_body;   // the set-up's
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

// What the pages test for in place of the deletion's own request to sign in.
inline constexpr const char* kDeleteNeedsSignIn = "sign_in";

void server_sessions_body(CommandCall& call);
void server_pipeline_body(CommandCall& call);
void server_session_body(CommandCall& call);
void delete_race_body(CommandCall& call);

}  // namespace wendivalo::app
