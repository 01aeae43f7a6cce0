// The pages' view of the local upload and sync pipeline, and what they ask
// of it:
//
//   local_pipeline  {"device":…,"sync_errors":{…},"uploads":[…]} (app/records/pipeline_reply.h)
//   resend_all      [recordings to upload again, saved sessions to sync again]: the
//                   markers of the recordings written in the last seven days and
//                   every session's .synced go; the loops' next passes send them
//   recheck_setup   null; the collector runs the games' setup checks on its next
//                   pass instead of waiting out their interval
//
// None of them fails, and none sends anything itself.
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

void local_pipeline_body(CommandCall& call);
void resend_all_body(CommandCall& call);
void recheck_setup_body(CommandCall& call);

}  // namespace wendivalo::app
