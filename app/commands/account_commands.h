// The account commands: register, sign_in, change_password,
// resend_verification, sign_out and account. Each makes at most one server
// call on a blocking worker with the connection the settings give; a new or
// forgotten account is saved and the collector restarted (only after the
// save). Passwords go once to the server and nowhere else; no token or
// password reaches a reply or a log line.
//
//   commands.bodies[command_find("sign_in")->id] = &sign_in_body;   // the set-up's
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void register_body(CommandCall& call);
void sign_in_body(CommandCall& call);
void change_password_body(CommandCall& call);
void resend_verification_body(CommandCall& call);
void sign_out_body(CommandCall& call);
void account_body(CommandCall& call);

}  // namespace wendivalo::app
