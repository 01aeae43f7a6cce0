// Setting up push-to-talk from the Settings page.
//
//   pick_ptt_button  waits up to 10 s for a press (none in the first 0.4 s,
//                    left and right mouse buttons skipped), keeps it in
//                    settings.json and restarts the collector: the button as
//                    its saved record, or null when nothing was pressed (then
//                    nothing changes). A settings file that cannot be written
//                    rejects with its error and leaves the collector alone.
//   mic_level        the loudest sample of the chosen microphone (the default
//                    one when it is absent) over 250 ms, 0 to 1
#pragma once

#include <chrono>

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

inline constexpr std::chrono::milliseconds kPttPickLimit{10000};
inline constexpr std::chrono::milliseconds kMicLevelWindow{250};

void pick_ptt_button_body(CommandCall& call);
void mic_level_body(CommandCall& call);

}  // namespace wendivalo::app
