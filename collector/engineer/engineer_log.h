// One race-log event of the engineer, under the logging condition: the
// engineer switch on and a race log there. A race start still waiting is
// written first; otherwise nothing is logged.
//
//   engineer_log(state, t, "brain_error", json::make_object({{"error", text}}));
#pragma once

#include <string_view>

#include "base/json.h"
#include "collector/engineer/engineer_state.h"

namespace wendivalo::collector {

// True when the event was logged.
bool engineer_log(EngineerState& state, double t, std::string_view kind,
                  const base::json::Value& data);

}  // namespace wendivalo::collector
