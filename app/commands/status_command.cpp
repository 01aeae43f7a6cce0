/*
 * Puts together the main page's status reply. status_record copies the settings, the live status
 * and the import slot into local values and hands them to app_status_from; status_body writes the
 * record as JSON and logs the first call.
 */
#include "app/commands/status_command.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/shell/collector_control.h"
#include "app/shell/engine.h"
#include "app/shell/server_connection.h"
#include "app/update/update_offer.h"
#include "base/utf.h"
#include "collector/loop/collector_tick.h"
#include "collector/status/app_log.h"

namespace wendivalo::app {

AppStatus status_record(const Engine& engine, Updates& updates) {
  const Settings settings = settings_copy(engine);
  StatusInputs inputs;
  // Taken from the same settings copy as the rest of the record, so the two cannot disagree if the
  // settings change meanwhile.
  inputs.account = engine_backend(settings);
  collector::LiveStatus live = collector::live_status_snapshot(*engine.live);
  inputs.running = engine.collector.running->load();
  inputs.recordings_root = base::utf8_lossy(engine.recordings_root.string());
  inputs.replaying = replay_from_env().has_value();
  {
    // The mutex is not recursive, so neither update_offer_copy nor feature_state_now may take the
    // import lock. The block ends before the record is built.
    std::lock_guard<std::mutex> lock(engine.import->lock);
    inputs.import = engine.import->progress;
    inputs.update = update_offer_copy(updates);
    inputs.features = feature_state_now();
  }
  // Has to come before the next statement, which moves live away.
  inputs.in_session = collector::collector_in_session(live);
  return app_status_from(settings, std::move(live), std::move(inputs));
}

void status_body(CommandCall& call) {
  static std::once_flag first_call;
  std::call_once(first_call, [] { collector::log_line(kFirstStatusLine); });
  call.reply.settle(
      ReplyJson{app_status_to_json(status_record(*call.decoded.engine, *call.decoded.updates))});
}

}  // namespace wendivalo::app
