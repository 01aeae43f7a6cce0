/*
 * Answers on the calling thread without waiting for the background loops: one body writes out the
 * pipeline's present state, the others change something the loops find later, by removing markers
 * or raising a counter.
 */
#include "app/commands/pipeline_commands.h"

#include <cstdint>

#include "app/commands/local_services.h"
#include "app/records/pipeline_reply.h"
#include "app/shell/engine.h"
#include "base/json_writer.h"
#include "collector/server/recording_upload.h"
#include "collector/server/session_sync.h"

namespace wendivalo::app {

void local_pipeline_body(CommandCall& call) {
  call.reply.settle(ReplyJson{pipeline_state_to_json(pipeline_state_now())});
}

void resend_all_body(CommandCall& call) {
  // The folders are fixed at set-up; the marker removals take no Engine lock.
  const Engine& engine = *call.decoded.engine;
  // The clock goes in as a function, so a replaced clock also moves the age limit. With 3
  // recordings and 5 sessions the reply is [3,5].
  const std::uint64_t recordings =
      collector::upload_forget_sent(engine.recordings_root, local_services().now);
  const std::uint64_t sessions = collector::sync_forget_sent(engine.sessions_root);
  namespace json = base::json;
  call.reply.resolve(
      json::make_array({json::make_unsigned(recordings), json::make_unsigned(sessions)}));
}

void recheck_setup_body(CommandCall& call) {
  // Raised rather than set: from 4 it goes to 5, and nothing here resets it.
  call.decoded.engine->live->with([](collector::LiveStatus& status) { ++status.recheck_setup; });
  call.reply.resolve_null();
}

}  // namespace wendivalo::app
