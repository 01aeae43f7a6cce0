/*
 * Undoes what a line left in the guard's memory when the radio never played it. Each remembered
 * line carries a snapshot from before and after it, and a field goes back only if it still holds
 * the line's after value. The snapshots of the lines behind it are corrected too, so lines can be
 * forgotten one after another in any order of time.
 */
#include "engine/guard/review/played_memory.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

constexpr double kSameLineS = 0.001;
constexpr double kSameTimeS = 1e-9;

// A later line that changed the memory again keeps its own value.
template <typename T>
void take_back(T& current, const T& after, const T& before) {
  if (current == after) current = before;
}

// Each memory on its own.
void take_back_memory(SaidMemory& memory, const PlayedMemory& entry) {
  // A field added to SaidMemory is taken back only if it also gets a line here.
  const SaidMemory& after = entry.after;
  const SaidMemory& before = entry.before;
  take_back(memory.place_heard, after.place_heard, before.place_heard);
  take_back(memory.pit_call_held, after.pit_call_held, before.pit_call_held);
  take_back(memory.repair_box_call, after.repair_box_call, before.repair_box_call);
  take_back(memory.time_left_said, after.time_left_said, before.time_left_said);
  take_back(memory.last_move_call, after.last_move_call, before.last_move_call);
  take_back(memory.unasked_said_at, after.unasked_said_at, before.unasked_said_at);
  take_back(memory.last_said_at, after.last_said_at, before.last_said_at);
  take_back(memory.last_lap_said, after.last_lap_said, before.last_lap_said);
  take_back(memory.finish_said, after.finish_said, before.finish_said);
}

template <typename List, typename TimeOf>
void erase_first_at(List& list, double t_s, TimeOf time_of) {
  const auto it = std::ranges::find_if(
      list, [&](const auto& item) { return std::abs(time_of(item) - t_s) <= kSameTimeS; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

bool guard_forget_unplayed_line(GuardState& state, double line_t_s) {
  if (!feature_on("pe.played_memory")) return false;
  // The caller's time may be off by just under a millisecond; from here on the entry's own time is
  // used, as the lists below are matched far more tightly.
  const auto found = std::ranges::find_if(state.played_memory, [&](const PlayedMemory& entry) {
    return std::abs(entry.t_s - line_t_s) < kSameLineS;
  });
  if (found == state.played_memory.end()) return false;
  // Moved out first, because the erase destroys the element, and the iterator it returns marks
  // where the later lines begin.
  const PlayedMemory entry = std::move(*found);
  const auto found_at = state.played_memory.erase(found);

  // Works on a copy of the state's memory, which takes effect only when it is restored.
  SaidMemory current = guard_said_memory_snapshot(state);
  take_back_memory(current, entry);
  said_memory_restore(state, current);
  // A later line remembered this one's effect as the memory before it;
  // forgetting that line afterwards must not bring this one back.
  for (auto later = found_at; later != state.played_memory.end(); ++later)
    take_back_memory(later->before, entry);

  // Removes at most one item from each list, and a list without a matching time stays as it is.
  erase_first_at(state.said, entry.t_s, [](const SaidLine& line) { return line.t_s; });
  erase_first_at(state.said_times, entry.t_s, [](double t) { return t; });
  guard_log_push(state, entry.t_s, "the radio never played it", "forgotten: its memory taken back");
  return true;
}

}  // namespace wendivalo::engine
