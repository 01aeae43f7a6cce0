// feature: whether the behaviour switch of exactly this name is on now. A
// name that is no switch of the table, or one in another letter case, is off.
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void feature_body(CommandCall& call);

}  // namespace wendivalo::app
