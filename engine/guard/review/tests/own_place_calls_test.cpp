// The program's own calls that say the driver's place, from the moment they
// are made to the moment they are said: the place is the one held when the
// call goes out, and a call joined with another says it once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/review/final_check.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queue_review_steps.h"

namespace wendivalo::engine {
namespace {

constexpr double kLapLine = 500;

Facts race_at(std::string_view class_place) {
  return {{"session_kind", "race"},
          {"phase", "green"},
          {"laps_left", "1"},
          {"class_place", std::string(class_place)},
          {"place", std::string(class_place)}};
}

EventCandidate own_call(std::string id, std::string kind, std::string say) {
  EventCandidate candidate;
  candidate.id = std::move(id);
  candidate.kind = std::move(kind);
  candidate.say = std::move(say);
  candidate.priority = Priority::engineer;
  return candidate;
}

// The last-lap call made at P12 waits; the driver gains a place and his lap
// report comes; the last-lap call goes out with the report joined to it.
TEST(own_place_calls, a_joined_call_says_the_place_of_the_moment_once) {
  struct Row {
    std::string_view what;
    std::string_view place_when_made;  // the facts' place when the last-lap call is queued
    bool portuguese;
    std::string_view last_lap, report, said;
  };
  const Row rows[] = {
      {"made at P12", "12", false, "Last lap, P12. Bring it home.",
       "Personal best! 0:38.1, lap 4. P11.",
       "Last lap, P11. Bring it home. Personal best! 0:38.1, lap 4."},
      {"the facts moved on before it was queued", "11", false, "Last lap, P12. Bring it home.",
       "Personal best! 0:38.1, lap 4. P11.",
       "Last lap, P11. Bring it home. Personal best! 0:38.1, lap 4."},
      {"in Portuguese", "12", true, "Última volta, P12. Traz pra casa.",
       "Melhor volta pessoal! 0:38,1 na volta 4. P11.",
       "Última volta, P11. Traz pra casa. Melhor volta pessoal! 0:38,1 na volta 4."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GuardState state = guard_state_new(row.portuguese);
    const QueuedLine last_lap = guard_backup_line(
        state, kLapLine - 20, own_call("e1", "last_lap", std::string(row.last_lap)),
        race_at(row.place_when_made));
    state.queue.push_back(guard_backup_line(
        state, kLapLine, own_call("e2", "lap", std::string(row.report)), race_at("11")));
    const std::optional<CheckedLine> said =
        guard_check_line(state, kLapLine + 1, last_lap, false, "green", race_at("11"));
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text, row.said);
    EXPECT_TRUE(state.queue.empty());
  }
}

}  // namespace
}  // namespace wendivalo::engine
