/*
 * Loads the flagged drivers from their file into both the engineer state and the digest, and
 * passes feature polling on to the fetch held in the state.
 */
#include "collector/engineer/engineer.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "collector/records/small_files.h"
#include "engine/digest/digest_commands.h"
#include "engine/guard/review/guard_state.h"

namespace wendivalo::collector {

void engineer_load_dirty_drivers(EngineerState& state,
                                 const std::optional<std::filesystem::path>& path) {
  // Filled only if the path, the read and the parse all succeed; otherwise the empty list replaces
  // any earlier one.
  std::vector<std::string> drivers;
  if (path) {
    if (base::Result<std::string> bytes = base::read_file(*path)) {
      if (base::Result<std::vector<std::string>> names = dirty_drivers_json_read(*bytes)) {
        drivers = std::move(*names);
      }
    }
  }
  // Copied here because the digest takes the original below.
  state.dirty_drivers = drivers;
  state.dirty_drivers_path = path;
  engine::digest_set_dirty_drivers(state.digest, std::move(drivers));
}

void features_fetch_poll(EngineerState& state, std::chrono::steady_clock::time_point now) {
  features_fetch_poll(state.features_fetch, now);
}

}  // namespace wendivalo::collector
