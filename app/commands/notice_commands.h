// The server's flags and notices and the radio levels: flags and notices
// read (null while signed out or on any failure), notices_read writes, and
// set_radio_levels sends the page's levels once they read as levels, then
// applies the levels the server answers with (the running engineer at once,
// settings.json when they changed).
//
//   commands.bodies[command_find("set_radio_levels")->id] = &set_radio_levels_body;
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void flags_body(CommandCall& call);
void notices_body(CommandCall& call);
void notices_read_body(CommandCall& call);
void set_radio_levels_body(CommandCall& call);

}  // namespace wendivalo::app
