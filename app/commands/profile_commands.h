// The lap-sharing switch and the driver profile the server keeps: sharing
// and profile read (null while signed out or on any failure); set_sharing,
// profile_correct and profile_delete write (sent also without a token, a
// failure rejected with the server's text). Nothing changes on this PC.
//
//   commands.bodies[command_find("profile")->id] = &profile_body;   // the set-up's
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void sharing_body(CommandCall& call);
void set_sharing_body(CommandCall& call);
void profile_body(CommandCall& call);
void profile_correct_body(CommandCall& call);
void profile_delete_body(CommandCall& call);

}  // namespace wendivalo::app
