/*
 * Answers the pages' command by running update_install on the calling thread and replying once it
 * has returned, with null or with its error text.
 */
#include "app/update/update_now.h"

#include "app/commands/command_table.h"
#include "app/shell/engine.h"
#include "app/update/update_install.h"
#include "collector/loop/collector_tick.h"

namespace wendivalo::app {

void update_now_body(CommandCall& call) {
  Updates& updates = *call.decoded.updates;
  auto live = call.decoded.engine->live;
  const SessionTest session_live = [live] {
    return live->with(
        [](const collector::LiveStatus& s) { return collector::collector_in_session(s); });
  };
  UpdateInstallDeps deps;
  deps.installer = platform::installer_linux({});
  base::Result<void> run = update_install(updates, session_live, deps, update_log_default());
  if (run) {
    call.reply.resolve_null();
  } else {
    call.reply.reject(run.error());
  }
}

void update_now_register(Commands& commands) {
  // The table must have a row named "update_now", since the lookup's result is used directly; its
  // id is the index into the bodies.
  commands.bodies[command_find("update_now")->id] = &update_now_body;
}

}  // namespace wendivalo::app
