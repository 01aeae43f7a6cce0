// app_version: the running version and whether this start is the first of it
// (the set-up step found another `last_version` in settings.json).
#pragma once

#include "app/commands/app_invoke_handler.h"
#include "base/json.h"

namespace wendivalo::app {

// ["0.13.8", updated]
base::json::Value app_version_reply(bool updated);

void app_version_body(CommandCall& call);

}  // namespace wendivalo::app
