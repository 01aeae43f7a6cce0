/*
 * Answers app_version with the version text and the `updated` flag from the managed state, so the
 * command needs no Engine.
 */
#include "app/commands/app_version_command.h"

#include "app/version.h"
#include "base/json_writer.h"

namespace wendivalo::app {

base::json::Value app_version_reply(bool updated) {
  namespace json = base::json;
  return json::make_array({json::make_text(kAppVersion), json::make_bool(updated)});
}

void app_version_body(CommandCall& call) {
  call.reply.resolve(app_version_reply(call.commands.state.updated));
}

}  // namespace wendivalo::app
