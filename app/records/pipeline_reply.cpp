/*
 * Gathers the device name, the sync errors and the upload states into one record, then writes that
 * record as compact JSON without going back to the live state.
 */
#include "app/records/pipeline_reply.h"

#include <utility>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "collector/server/session_sync.h"
#include "collector/server/upload_status.h"

namespace wendivalo::app {

namespace json = base::json;

// The three calls run in the order written, each taking its own copy, so the parts may stem from
// slightly different moments.
PipelineState pipeline_state_now() {
  return PipelineState{collector::driver_identity(), collector::sync_status_snapshot(),
                       collector::upload_status_list()};
}

std::string pipeline_state_to_json(const PipelineState& state) {
  std::vector<json::Member> errors;
  errors.reserve(state.sync_errors.size());
  for (const auto& [id, message] : state.sync_errors) {
    errors.emplace_back(id, json::make_text(message));
  }
  // The map's order is the ids' byte order; generic keeps it so.
  return json::write_compact(json::generic(json::make_object({
      {"device", json::make_text(state.device)},
      {"sync_errors", json::make_object(std::move(errors))},
      {"uploads", collector::upload_statuses_to_value(state.uploads)},
  })));
}

}  // namespace wendivalo::app
