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
  std::vector<std::string> drivers;
  if (path) {
    if (base::Result<std::string> bytes = base::read_file(*path)) {
      if (base::Result<std::vector<std::string>> names = dirty_drivers_json_read(*bytes)) {
        drivers = std::move(*names);
      }
    }
  }
  state.dirty_drivers = drivers;
  state.dirty_drivers_path = path;
  engine::digest_set_dirty_drivers(state.digest, std::move(drivers));
}

EngineerOutputs engineer_tick(EngineerState& state, double t,
                              const snapshot::GameSnapshot& snapshot, EngineerInputs inputs) {
  state.driver_talking = inputs.listening;
  EngineerStep step = engineer_step(state, t, snapshot);
  EngineerOutputs out;
  out.events = std::move(step.events);
  out.lines.reserve(step.lines.size());
  for (RadioLineRecord& said : step.lines) {
    RadioLine line;
    line.t_s = said.t_s;
    line.say = std::move(said.text);
    line.priority = said.priority;
    line.clip = std::move(said.clip);
    line.source = std::move(said.source);
    line.valid_s = said.valid_s;
    line.life = std::move(said.life);
    out.lines.push_back(EngineerLine{std::move(line), step.facts});
  }
  for (engine::PlainQueuedText& waiting :
       engine::guard_queue_plain_texts(state.guard, step.facts)) {
    out.upcoming.push_back(UpcomingLine{std::move(waiting.text), waiting.priority});
  }
  const engine::RoadNow& road = state.road.now;
  out.road = RoadState{road.busy, road.hard, road.side, road.brake_in_s, road.place};
  out.live = state.gap_words;
  out.withdraw_keys = std::move(state.guard.changed_keys);
  state.guard.changed_keys.clear();
  out.identity = state.identity_outcome;
  state.facts.facts = std::move(step.facts);
  return out;
}

void engineer_set_session_page(EngineerState& state, double, std::string_view page,
                               std::uint32_t number) {
  auto& last = state.last_session_page;
  if (last && last->first == page && last->second == number) return;
  state.last_session_page = std::make_pair(std::string(page), number);
}

void features_fetch_poll(EngineerState& state, std::chrono::steady_clock::time_point now) {
  features_fetch_poll(state.features_fetch, now);
}

}  // namespace wendivalo::collector
