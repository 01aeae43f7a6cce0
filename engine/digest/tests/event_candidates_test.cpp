/*
 * Drives digest_event_candidates with hand-built race events and compares both of its results: the
 * returned candidates and what it leaves in the DigestState. The state carries the running number,
 * the filed moment events and the two finish flags from one call to the next, so the order of
 * calls within a test matters.
 */
#include "engine/digest/event_candidates.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/digest/digest_state.h"

namespace wendivalo::engine {
namespace {

RaceEvent event(double t, const char* kind, Priority priority, const char* say,
                std::optional<std::string> clip = std::nullopt) {
  return RaceEvent{t, kind, priority, say, std::move(clip)};
}

TEST(digest_event_candidates, numbers_files_and_flags_the_step_events) {
  DigestState state;
  const std::vector<RaceEvent> events = {
      event(10, "green_flag", Priority::info, "green, green", "green.wav"),
      event(11, "contact", Priority::urgent, "contact!"),
      event(12, "checkered", Priority::engineer, "chequered flag"),
      event(13, "contact_felt", Priority::info, "you touched someone"),
      event(14, "blue_flag", Priority::info, "blue flag"),
      event(15, "leader_flag", Priority::engineer, "the leader has the flag"),
      event(16, "Checkered", Priority::info, "not the same kind"),
  };
  // The urgent contact at 11 s yields no candidate and uses up no number, so the chequered flag at
  // 12 s becomes e2, not e3.
  const std::vector<EventCandidate> want = {
      {"e1", "green_flag", "green, green", "green.wav", 10, Priority::info},
      {"e2", "checkered", "chequered flag", std::nullopt, 12, Priority::engineer},
      {"e3", "contact_felt", "you touched someone", std::nullopt, 13, Priority::info},
      {"e4", "blue_flag", "blue flag", std::nullopt, 14, Priority::info},
      {"e5", "leader_flag", "the leader has the flag", std::nullopt, 15, Priority::engineer},
      {"e6", "Checkered", "not the same kind", std::nullopt, 16, Priority::info},
  };
  EXPECT_EQ(digest_event_candidates(state, events), want);
  // Filing is narrower than the returned list: the blue flag, e4, is missing here, and
  // contact_felt is filed under the kind "contact" while its candidate keeps the original kind.
  const std::vector<MomentEvent> filed = {
      {"e1", "green_flag", "green, green", 10},
      {"e2", "checkered", "chequered flag", 12},
      {"e3", "contact", "you touched someone", 13},
      {"e5", "leader_flag", "the leader has the flag", 15},
      {"e6", "Checkered", "not the same kind", 16},
  };
  EXPECT_EQ(state.moment_events, filed);
  EXPECT_EQ(state.event_count, 6u);
  EXPECT_TRUE(state.finished);
  EXPECT_TRUE(state.leader_finished);
}

TEST(digest_event_candidates, counts_on_across_calls_and_restarts_with_a_fresh_state) {
  DigestState state;
  state.moment_events.push_back({"e0", "lap", "earlier", 1});
  const std::vector<RaceEvent> one = {event(20, "lap", Priority::info, "lap")};
  const std::vector<RaceEvent> urgent_only = {event(21, "crash", Priority::urgent, "stop!")};

  EXPECT_EQ(digest_event_candidates(state, one).at(0).id, "e1");
  // Neither an urgent event nor an empty list advances the count, which is why the next lap event
  // is e2.
  EXPECT_TRUE(digest_event_candidates(state, urgent_only).empty());
  EXPECT_TRUE(digest_event_candidates(state, {}).empty());
  EXPECT_EQ(digest_event_candidates(state, one).at(0).id, "e2");
  EXPECT_FALSE(state.finished);
  ASSERT_EQ(state.moment_events.size(), 3u);  // filed after what waited already
  EXPECT_EQ(state.moment_events[0].id, "e0");
  EXPECT_EQ(state.moment_events[2].id, "e2");

  // The count lives in the state, so a new one starts at e1 again.
  DigestState fresh;
  EXPECT_EQ(digest_event_candidates(fresh, one).at(0).id, "e1");
}

}  // namespace
}  // namespace wendivalo::engine
