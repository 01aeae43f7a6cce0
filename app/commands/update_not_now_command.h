// update_not_now: the driver puts the offered update off. An offer that is
// not mandatory and is not downloading or installing becomes "later", its
// version, progress and error kept; anything else is left as it is. The
// page's call always resolves with null.
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void update_not_now(Updates& updates);

void update_not_now_body(CommandCall& call);

}  // namespace wendivalo::app
