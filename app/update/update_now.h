// The pages' `update_now`: the download and install of the stored update
// (whatever the offer's state), with the Engine's live session as the session
// test. Resolves null when the run ends without error (also when the update
// waits again), else rejects with the run's failure text.
#pragma once

#include "app/commands/app_invoke_handler.h"
#include "app/update/pending_update.h"

namespace wendivalo::app {

void update_now_body(CommandCall& call);

// Puts update_now_body in the command table's row of `update_now`.
void update_now_register(Commands& commands);

}  // namespace wendivalo::app
