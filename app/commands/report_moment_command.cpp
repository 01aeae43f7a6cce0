/*
 * Answers a request to mark a moment with true or false, counting the mark in the live status when
 * it is taken.
 */
#include "app/commands/report_moment_command.h"

#include "app/shell/engine.h"
#include "base/json_writer.h"
#include "collector/loop/collector_tick.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::app {

void report_moment_body(CommandCall& call) {
  Engine& engine = *call.decoded.engine;
  // The switch and the flag are read before the live-status lock.
  bool taken = engine::feature_on(kReportMomentSwitch) && engine.engineer_on->load();
  if (taken) {
    // The session check and the increment run in one call of with, under one hold of the lock, so
    // the session cannot end between the two.
    taken = engine.live->with([](collector::LiveStatus& status) {
      if (!collector::collector_in_session(status)) return false;
      ++status.moment_marks;
      return true;
    });
  }
  call.reply.resolve(base::json::make_bool(taken));
}

}  // namespace wendivalo::app
