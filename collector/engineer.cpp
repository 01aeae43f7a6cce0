#include "collector/engineer.h"

#include <utility>

#include "collector/app_log.h"
#include "collector/records/levels_json.h"

namespace wendivalo::collector {

bool engineer_has_client(const EngineerState& state) { return static_cast<bool>(state.send_error); }

EngineerState engineer_state_new(std::shared_ptr<SessionFolder> folder, std::string session_name,
                                  std::string language) {
  EngineerState state;
  state.folder = std::move(folder);
  state.session_name = std::move(session_name);
  state.language = std::move(language);
  // A value that does not read is logged and the default levels apply: the
  // radio never stops over it.
  LevelsFromEnv levels = radio_levels_from_env();
  state.radio_levels = levels.levels;
  if (levels.problem) log_line(*levels.problem);
  return state;
}

// The digest keeps no list of flagged drivers and the engineer no notebook
// yet; both files are read once those exist.
void engineer_load_dirty_drivers(EngineerState&, const std::optional<std::filesystem::path>&) {}
void engineer_load_notebook(EngineerState&, const std::optional<std::filesystem::path>&) {}

EngineerOutputs engineer_tick(EngineerState& state, double t, const snapshot::GameSnapshot& snapshot,
                              EngineerInputs inputs) {
  (void)inputs;
  EngineerOutputs out;
  out.identity = engine::session_identity_check(state.identity, t, snapshot);
  return out;
}

void engineer_set_session_page(EngineerState& state, double, std::string page,
                               std::uint32_t number) {
  state.last_session_page = std::make_pair(std::move(page), number);
}

void engineer_report_error(EngineerState& state, std::string_view kind, std::string_view text) {
  if (state.send_error) state.send_error(std::string(kind), std::string(text));
}

void features_fetch_poll(EngineerState&, std::chrono::steady_clock::time_point) {}

}  // namespace wendivalo::collector
