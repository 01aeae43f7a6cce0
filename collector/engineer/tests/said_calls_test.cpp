/*
 * Runs made events and said radio lines through said_calls_uncovered, step by step, and checks
 * which lines come back as events of their own. A line whose words a recent event already has is
 * covered and gives nothing; any other line is kept. One SaidCalls is carried through the steps of
 * a case, because an event may be made in one step and said in a later one. The steps must
 * therefore run in order, and each case needs a fresh SaidCalls.
 */
#include "collector/engineer/said_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::collector {
namespace {

engine::RaceEvent event(std::string kind, std::string say) {
  engine::RaceEvent e;
  e.kind = std::move(kind);
  e.say = std::move(say);
  return e;
}

// A kept line takes its kind from `why` with "rule: " cut off, or from `source` when `why` is
// empty: "rule: lap" gives "lap", while no reason and source "brain" give "brain".
RadioLineRecord line(double t, std::string text, std::optional<std::string> why,
                     std::string source = "fallback") {
  RadioLineRecord r;
  r.t_s = t;
  r.text = std::move(text);
  r.why = std::move(why);
  r.source = std::move(source);
  r.priority = engine::Priority::engineer;
  return r;
}

// One step: the events made at `t`, then the lines said at `t`.
struct Step {
  double t;
  std::vector<engine::RaceEvent> events;
  std::vector<RadioLineRecord> lines;
};

// The expected pairs run over all steps of the case together, so they don't say which step gave
// which line.
struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::pair<std::string, std::string>> kept;  // kind, say of the events added
};

TEST(said_calls_uncovered, keeps_each_line_said_that_no_event_words) {
  // An event covers one saying: made at 88 and said then, it no longer covers the same words at
  // 140. Age counts as well: from 10 to 400 is 390 seconds, past the five minutes. The words must
  // match, so P11 is not covered by an event that says P12.
  const Case cases[] = {
      {"an event said as it was made",
       {{1, {event("lap", "0:38.4, lap 1. P4.")}, {line(1, "0:38.4, lap 1. P4.", "rule: lap")}}},
       {}},
      {"two events joined into one line",
       {{0,
         {event("session_start", "Race at Monaco."),
          event("in_car", "Radio check. Race, you're P4.")},
         {}},
        {2, {}, {line(2, "Race at Monaco. Radio check. Race, you're P4.", "rule: session_start")}}},
       {}},
      {"the guard's own place call",
       {{110, {}, {}}, {120, {}, {line(120, "Down to P12.", "rule: position_lost")}}},
       {{"position_lost", "Down to P12."}}},
      {"a server line and an answer take their source",
       {{5,
         {},
         {line(5, "Push now, he's slowing.", std::nullopt, "brain"),
          line(5, "Fuel is fine.", std::nullopt, "answer")}}},
       {{"brain", "Push now, he's slowing."}, {"answer", "Fuel is fine."}}},
      {"a place filled at the moment it is said",
       {{184,
         {event("last_lap", "Last lap, P12. Bring it home.")},
         {line(185, "Last lap, P11. Bring it home.", "rule: last_lap")}}},
       {{"last_lap", "Last lap, P11. Bring it home."}}},
      {"the same words said twice by one event are kept the second time",
       {{88, {event("position_lost", "P4 now.")}, {line(88, "P4 now.", "rule: position_lost")}},
        {140, {}, {line(140, "P4 now.", "rule: position_lost")}}},
       {{"position_lost", "P4 now."}}},
      {"words of an event five minutes old cover nothing",
       {{10, {event("lap", "Box this lap.")}, {}},
        {400, {}, {line(400, "Box this lap.", "rule: lap")}}},
       {{"lap", "Box this lap."}}},
      {"a clock that went back forgets the earlier words",
       {{50, {event("lap", "Box this lap.")}, {}},
        {3, {}, {line(3, "Box this lap.", "rule: lap")}}},
       {{"lap", "Box this lap."}}},
  };
  for (const Case& c : cases) {
    SaidCalls calls;
    std::vector<std::pair<std::string, std::string>> kept;
    for (const Step& step : c.steps) {
      for (const engine::RaceEvent& e :
           said_calls_uncovered(calls, step.t, step.events, step.lines)) {
        kept.emplace_back(e.kind, e.say);
        EXPECT_EQ(e.priority, engine::Priority::engineer) << c.name;
      }
    }
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST(said_calls_uncovered, a_kept_line_has_the_time_it_was_said_and_its_clip) {
  SaidCalls calls;
  RadioLineRecord said = line(12.5, "HARTMANN 0.1 behind. Defend.", "rule: defend");
  said.priority = engine::Priority::urgent;
  said.clip = "defend";
  // The braces pass a view of one record by address and count, so `said` must outlive the call.
  const std::vector<engine::RaceEvent> kept = said_calls_uncovered(calls, 12.5, {}, {&said, 1});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].t_s, 12.5);
  EXPECT_EQ(kept[0].kind, "defend");
  // Urgent differs from the priority the helper sets, so this shows the line's own priority being
  // carried over.
  EXPECT_EQ(kept[0].priority, engine::Priority::urgent);
  EXPECT_EQ(kept[0].clip, std::optional<std::string>("defend"));
}

}  // namespace
}  // namespace wendivalo::collector
