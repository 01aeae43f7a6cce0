// The eleven settings commands of the pages: each decodes its arguments,
// makes its change through the shell's settings changes (saved at once, the
// collector restarted where the change needs it) and resolves with null, or
// rejects with the save's error text (set_backend also with its refusal of
// an address).
//
//   commands.bodies[command_find("set_language")->id] = &set_language_body;   // the set-up's
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void set_engineer_body(CommandCall& call);
void set_overlay_body(CommandCall& call);
void set_library_body(CommandCall& call);
void set_ui_language_body(CommandCall& call);
void set_radio_volume_body(CommandCall& call);
void set_language_body(CommandCall& call);
void set_backend_body(CommandCall& call);
void set_lmu_compat_body(CommandCall& call);
void set_iracing_side_calls_body(CommandCall& call);
void set_ptt_body(CommandCall& call);
void set_microphone_body(CommandCall& call);

}  // namespace wendivalo::app
