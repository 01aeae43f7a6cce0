/*
 * Checks the helpers that take candidates off the waiting list, add new ones to it and answer
 * questions about those a line covers. Small hand-made lists go in, and mostly the ids that remain
 * are compared, so both the choice and the order are tested. Candidates are picked by key, while
 * their kind decides about exceptions. Many inputs are near misses in letter case, prefix or
 * ending, because keys and kinds must match exactly.
 */
#include "engine/guard/review/candidate_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

WaitingCandidate waiting_candidate(std::string id, std::string kind, double at = 0) {
  WaitingCandidate w;
  w.candidate.id = std::move(id);
  w.candidate.kind = std::move(kind);
  w.added_at = at;
  return w;
}

// Duplicates are kept, so a list that still holds one id twice shows it twice.
std::vector<std::string> ids(const WaitingCandidates& candidates) {
  std::vector<std::string> out;
  for (const WaitingCandidate& w : candidates) out.push_back(w.candidate.id);
  return out;
}

using Ids = std::vector<std::string>;

// The id "e1" stands first and last with two different kinds, so a removal that stopped at the
// first match would be caught.
WaitingCandidates four() {
  return {waiting_candidate("e1", "lap"), waiting_candidate("e2", "tyres_worn"),
          waiting_candidate("e3", "track_limits"), waiting_candidate("e1", "gap")};
}

// "E2" and "e" match nothing: case counts and a prefix is not enough. Both entries of "e1" go, and
// the rest keep their order.
TEST(guard_candidates_drop, removes_listed_keys_exactly_and_keeps_the_order) {
  WaitingCandidates candidates = four();
  const std::string_view keys[] = {"e1", "E2", "e"};
  guard_candidates_drop_keys(candidates, keys);
  EXPECT_EQ(ids(candidates), (Ids{"e2", "e3"}));

  candidates = four();
  // The keys stand in the reverse of the list's order, which must make no difference.
  const std::string owned[] = {"e3", "e2"};
  guard_candidates_drop_owned_keys(candidates, owned);
  EXPECT_EQ(ids(candidates), (Ids{"e1", "e1"}));

  candidates = four();
  guard_candidates_drop_key(candidates, "e1");
  EXPECT_EQ(ids(candidates), (Ids{"e2", "e3"}));
  // An unknown key leaves the list as it was.
  guard_candidates_drop_key(candidates, "e9");
  EXPECT_EQ(ids(candidates), (Ids{"e2", "e3"}));
}

// A covered candidate normally goes, but the track limits warning stays when the line names the
// white line or track limits, in any letter case. "Mind the limits" has only half of the phrase,
// so there the warning goes as well.
TEST(guard_candidates_drop_covered, keeps_a_track_limits_warning_the_line_speaks_of) {
  struct Row {
    const char* line;
    Ids want;
  };
  const Row rows[] = {
      {"Careful with the White Line", {"e3"}},
      {"TRACK LIMITS, two left", {"e3"}},
      {"Nice lap", {}},
      {"Mind the limits", {}},
  };
  for (const Row& row : rows) {
    WaitingCandidates candidates = {waiting_candidate("e2", "tyres_worn"),
                                    waiting_candidate("e3", "track_limits")};
    const std::string covers[] = {"e2", "e3"};
    guard_candidates_drop_covered(candidates, covers, row.line);
    EXPECT_EQ(ids(candidates), row.want) << row.line;
  }
  // A line that covers nothing removes nothing, whatever it says; here whole candidates are
  // compared, not just their ids.
  WaitingCandidates candidates = four();
  guard_candidates_drop_covered(candidates, {}, "Nice lap");
  EXPECT_EQ(candidates, four());
}

TEST(guard_candidates_drop_covered_events, keeps_kinds_said_whatever_the_levels) {
  // "lap" is always said, a puncture is said whatever the levels; a worn tyre
  // is neither, and "e5" is not covered.
  WaitingCandidates candidates = {
      waiting_candidate("e1", "lap"), waiting_candidate("e2", "tyres_worn"),
      waiting_candidate("e3", "puncture_rear"), waiting_candidate("e4", "gap"),
      waiting_candidate("e5", "tyres_worn")};
  // "e5" has the same kind as "e2" but stays, which shows that the key and not the kind selects
  // what may go.
  const std::string covers[] = {"e1", "e2", "e3", "e4"};
  guard_candidates_drop_covered_events(candidates, covers);
  EXPECT_EQ(ids(candidates), (Ids{"e1", "e3", "e5"}));
}

// New events are appended behind the waiting candidates and stamped with the time given. The older
// candidate keeps its own 3, so its age goes on counting from when it was first offered.
TEST(guard_candidates_extend_events, adds_what_the_switches_keep_at_now) {
  std::vector<EventCandidate> events(4);
  events[0].id = "e7", events[0].kind = "car_left";
  events[1].id = "e8", events[1].kind = "local_yellow_ahead";
  events[2].id = "e9", events[2].kind = "track_limits";
  events[3].id = "e10", events[3].kind = "lap";

  WaitingCandidates all = {waiting_candidate("e1", "lap", 3)};
  guard_candidates_extend_events(all, events, RadioSwitches{}, 12.5);
  EXPECT_EQ(ids(all), (Ids{"e1", "e7", "e8", "e9", "e10"}));
  EXPECT_EQ(all.back().added_at, 12.5);
  EXPECT_EQ(all.front().added_at, 3);

  WaitingCandidates some;
  // With these three switches off, only the lap event of the four is left.
  const RadioSwitches quiet{.yellows = false, .limits = false, .spotter = false};
  guard_candidates_extend_events(some, events, quiet, 1);
  EXPECT_EQ(ids(some), (Ids{"e10"}));
}

// Kinds are matched as whole names: "local_yellow" is held back while "yellow" passes, and an
// added ending as in "lap_invalid_2" passes too. "gap_ahead" is kept even with gaps off, so that
// switch does not act here.
TEST(radio_switches_keep_kind, holds_back_what_the_driver_switched_off) {
  struct Row {
    RadioSwitches switches;
    const char* kind;
    bool want;
  };
  const RadioSwitches none{.gaps = false, .yellows = false, .limits = false, .spotter = false};
  const Row rows[] = {
      {none, "clear_right", false},
      {none, "three_wide", false},
      {none, "local_yellow", false},
      {none, "local_yellow_clear", false},
      {none, "lap_invalid", false},
      {none, "track_limits", false},
      {none, "yellow", true},
      {none, "gap_ahead", true},
      {none, "car_lefts", true},
      {none, "track_limits_warning", true},
      {none, "lap_invalid_2", true},
      {RadioSwitches{}, "car_left", true},
      {RadioSwitches{}, "local_yellow", true},
      {RadioSwitches{}, "lap_invalid", true},
  };
  for (const Row& row : rows)
    EXPECT_EQ(radio_switches_keep_kind(row.switches, row.kind), row.want) << row.kind;
}

// Each answer may come only from candidates the line covers, although all five are on offer
// throughout. An unknown key, a key in the wrong case or an empty list gives three times no, and
// in the last row one line covers two sorts at once.
TEST(covered_candidate_tests, look_only_at_covered_keys) {
  const WaitingCandidates offered = {
      waiting_candidate("e1", "track_knowledge"), waiting_candidate("e2", "position_gained"),
      waiting_candidate("e3", "fuel_low"), waiting_candidate("e4", "contact_felt"),
      waiting_candidate("e5", "positions")};
  struct Row {
    Ids covers;
    bool knowledge, position, must_say;
  };
  const Row rows[] = {
      {{"e1"}, true, false, false},
      {{"e2"}, false, true, false},
      {{"e3"}, false, false, true},
      {{"e5"}, false, false, false},  // "positions" is no "position_" kind
      {{"e9", "E1"}, false, false, false},
      {{}, false, false, false},
      {{"e5", "e2", "e1"}, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.covers));
    EXPECT_EQ(guard_covers_knowledge_candidate(offered, row.covers), row.knowledge);
    EXPECT_EQ(guard_covers_position_candidate(offered, row.covers), row.position);
    EXPECT_EQ(guard_line_must_say(offered, row.covers), row.must_say);
  }
  // "e4" is tested apart from the table because its answer depends on a switch: a felt contact
  // must be said by default, and no longer once w2.contact_felt is off.
  const Ids felt = {"e4"};
  EXPECT_TRUE(guard_line_must_say(offered, felt));
  InstalledSwitches off{{"w2.contact_felt", false}};
  EXPECT_FALSE(guard_line_must_say(offered, felt));
}

// The match is exact: a plural, a capital, the bare beginnings "contact" and "penalty", and an
// empty kind are all refused.
TEST(event_kind_always_said, lists_the_kinds_the_levels_never_hold) {
  for (const char* kind :
       {"lap", "pit_exit", "fuel_low", "checkered", "time_left", "leader_flag", "pit_request",
        "back_in_car", "penalty_owed", "penalty_time", "penalty_served", "contact_felt"})
    EXPECT_TRUE(event_kind_always_said(kind)) << kind;
  for (const char* kind : {"laps", "Lap", "contact", "penalty", "tyres_worn", ""})
    EXPECT_FALSE(event_kind_always_said(kind)) << kind;
}

}  // namespace
}  // namespace wendivalo::engine
