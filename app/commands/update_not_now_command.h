// update_not_now: the driver puts the offered update off (update_not_now of
// app/update/update_offer.h). The page's call always resolves with null.
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void update_not_now_body(CommandCall& call);

}  // namespace wendivalo::app
