// microphones: the names of the audio input devices for the settings page,
// the default device first and a name repeated by its neighbour once; an
// empty list when the audio host cannot list them.
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void microphones_body(CommandCall& call);

}  // namespace wendivalo::app
