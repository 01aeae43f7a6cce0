/*
 * Runs update_not_now on the decoded call's update state first, and answers only afterwards.
 */
#include "app/commands/update_not_now_command.h"

#include "app/shell/engine.h"
#include "app/update/update_offer.h"

namespace wendivalo::app {

void update_not_now_body(CommandCall& call) {
  update_not_now(*call.decoded.updates);
  call.reply.resolve_null();
}

}  // namespace wendivalo::app
