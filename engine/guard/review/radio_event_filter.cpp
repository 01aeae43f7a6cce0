/*
 * Runs one step's race events and candidates past the driver's switches and hands back the urgent
 * ones to be said at once. On the way it leaves marks in GuardState: recent gains, waiting
 * candidates, call times and race-end flags. A second entry point later removes waiting candidates
 * whose topic a dropped server line already covered.
 */
#include "engine/guard/review/radio_event_filter.h"

#include "engine/features/feature_registry.h"
#include "engine/guard/review/candidate_lists.h"
#include "engine/guard/review/radio_switches.h"

namespace wendivalo::engine {
namespace {

bool calls_faster_car(std::string_view kind) {
  return kind == "faster_rejoin" || kind == "blue_flag" || kind == "faster_class_behind";
}

}  // namespace

std::vector<RaceEvent> guard_filter_events_by_radio_switches(
    GuardState& state, double now_s, std::span<const RaceEvent> events,
    std::span<const EventCandidate> candidates) {
  for (const RaceEvent& event : events)
    if (event.kind == "position_gained") state.recent_gained.push_back({now_s, event.say});
  // A gain stored at 100 is gone at 130, since an age equal to the limit is dropped too.
  std::erase_if(state.recent_gained,
                [&](const TimedText& gained) { return now_s - gained.t_s >= kRecentGainedKeepS; });

  for (const RaceEvent& event : events)
    if (!radio_switches_keep_kind(state.switches, event.kind))
      guard_log_push(state, now_s, event.say, "dropped: the driver switched it off");

  guard_candidates_extend_events(state.waiting_candidates, candidates, state.switches, now_s);

  std::vector<RaceEvent> urgent;
  for (const RaceEvent& event : events) {
    // The marks are set before the switch test below and for non-urgent events too, so they record
    // what happened in the race, not what was said.
    if (calls_faster_car(event.kind)) state.faster_car_call_at = now_s;
    if (event.priority == Priority::urgent && event.kind.starts_with("faster_"))
      state.urgent_faster_call_at = now_s;
    if (event.kind == "checkered") state.race_over = true;
    if (event.kind == "disqualified") state.disqualified_seen = true;
    if (radio_switches_keep_urgent(state.switches, event)) urgent.push_back(event);
  }
  return urgent;
}

void guard_forget_covered_candidates(GuardState& state, std::span<const std::string> covered_keys) {
  if (!feature_on("ra.levels")) return;
  // Levels never chosen are the default ones.
  if (radio_levels_default_as_unset(state.radio_levels) == kRadioLevelsUnset) return;
  guard_candidates_drop_covered_events(state.waiting_candidates, covered_keys);
}

}  // namespace wendivalo::engine
