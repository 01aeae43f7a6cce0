#include "collector/engineer/engineer_tick.h"

#include <utility>

#include "engine/guard/review/guard_state.h"

namespace wendivalo::collector {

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

}  // namespace wendivalo::collector
