/*
 * Keeps the guard's memory of what was said and where the driver heard he is, and queues new lines
 * with enough time to be said.
 */
#include "engine/guard/review/said_lines.h"

#include <string_view>
#include <utility>

#include "engine/guard/review/guard_lists.h"

namespace wendivalo::engine {
namespace {

constexpr double kPlaceLineLifeS = 45;
constexpr double kSaidMemoryS = 600;

}  // namespace

std::vector<std::string> guard_recent_said_lines(const GuardState& state, double now_s,
                                                 double window_s) {
  return guard_said_lines_with_age(state.said, now_s, window_s);
}

void guard_place_heard_now(GuardState& state, double now_s, const Facts& facts) {
  const std::optional<std::string_view> place = fact_text(facts, "class_place");
  if (place) state.place_heard = TimedText{now_s, std::string(*place)};
}

void guard_queue_line_keep_lap_time(GuardState& state, double now_s, QueuedLine line) {
  // The wait is only ever lengthened: queued at 200, an expiry of 212 becomes 245 and one of 260
  // stays.
  if (line.place_said && line.text.find("{last_lap}") == std::string::npos &&
      line.expires_at < now_s + kPlaceLineLifeS) {
    line.expires_at = now_s + kPlaceLineLifeS;
  }
  state.queue.push_back(std::move(line));
}

void guard_prune_said_lines(GuardState& state, double now_s) {
  // The oldest line is in front, so the loop stops at the first one young enough; exactly 600 s
  // still stays.
  while (!state.said.empty() && now_s - state.said.front().t_s > kSaidMemoryS)
    state.said.pop_front();
}

}  // namespace wendivalo::engine
