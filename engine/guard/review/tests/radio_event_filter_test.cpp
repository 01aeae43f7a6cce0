/*
 * Runs race events and event candidates through the driver's radio switches and checks what is
 * said now, what is logged as dropped, and what the state keeps for later rules. The filter takes
 * the state, the time of the step, its events and its candidates; it returns the events to say and
 * updates marks, recent gains and waiting candidates in the state. A second group checks that
 * waiting candidates already covered by a said line are forgotten only under radio levels the
 * driver has changed. The last test covers the words that describe changed switches.
 */
#include "engine/guard/review/radio_event_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/radio_switches.h"

namespace wendivalo::engine {
namespace {

// The event's own time stays 50 while the tests call the filter at other times, so a log entry or
// mark that took t_s in place of the step's time would fail.
RaceEvent event(std::string kind, std::string say, Priority priority = Priority::urgent) {
  RaceEvent e;
  e.t_s = 50;
  e.kind = std::move(kind);
  e.say = std::move(say);
  e.priority = priority;
  return e;
}

EventCandidate event_candidate(std::string id, std::string kind) {
  EventCandidate c;
  c.id = std::move(id);
  c.kind = std::move(kind);
  return c;
}

using Texts = std::vector<std::string>;

Texts says(const std::vector<RaceEvent>& events) {
  Texts out;
  for (const RaceEvent& e : events) out.push_back(e.say);
  return out;
}

// Returns the tags, which for a dropped event hold its spoken text and not its kind. The time
// check ties this helper to filter calls made at 200.
Texts dropped(std::vector<GuardLogEntry> log) {
  Texts out;
  for (const GuardLogEntry& entry : log) {
    EXPECT_EQ(entry.reason, "dropped: the driver switched it off");
    EXPECT_EQ(entry.t_s, 200);
    out.push_back(entry.tag);
  }
  return out;
}

// Six events are urgent; "Track limits." and "Lap 3." are not, and so they are missing from
// said_now in every row below.
const std::vector<RaceEvent> kStep = {
    event("car_left", "Car left."),
    event("blue_flag", "Blue flag, let him by."),
    event("local_yellow_clear", "Yellow cleared."),
    event("lap_invalid", "Lap deleted."),
    event("track_limits_warning", "Mind the limits."),
    event("track_limits", "Track limits.", Priority::engineer),
    event("lap", "Lap 3.", Priority::info),
    event("three_wide", "Three wide!"),
};

TEST(guard_filter_events_by_radio_switches, holds_back_what_the_driver_switched_off) {
  struct Row {
    const char* name;
    RadioSwitches switches;
    Texts said_now, dropped;
  };
  // The switch is applied before priority counts: with limits off, "Track limits." is logged as
  // dropped although it would not have been said now anyway, while "Lap 3." belongs to no switch
  // and is never logged. Some kinds stay outside the switch their name suggests: "Mind the
  // limits." survives limits off, and the blue flag survives yellows off.
  const Row rows[] = {
      {"defaults",
       {},
       {"Car left.", "Blue flag, let him by.", "Yellow cleared.", "Lap deleted.",
        "Mind the limits.", "Three wide!"},
       {}},
      {"spotter off",
       {.spotter = false},
       {"Blue flag, let him by.", "Yellow cleared.", "Lap deleted.", "Mind the limits."},
       {"Car left.", "Three wide!"}},
      {"yellows off",
       {.yellows = false},
       {"Car left.", "Blue flag, let him by.", "Lap deleted.", "Mind the limits.", "Three wide!"},
       {"Yellow cleared."}},
      {"limits off",
       {.limits = false},
       {"Car left.", "Blue flag, let him by.", "Yellow cleared.", "Mind the limits.",
        "Three wide!"},
       {"Lap deleted.", "Track limits."}},
      {"gaps off, anywhere on",
       {.gaps = false, .anywhere = true},
       {"Car left.", "Blue flag, let him by.", "Yellow cleared.", "Lap deleted.",
        "Mind the limits.", "Three wide!"},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GuardState state = guard_state_new(false);
    state.switches = row.switches;
    EXPECT_EQ(says(guard_filter_events_by_radio_switches(state, 200, kStep, {})), row.said_now);
    EXPECT_EQ(dropped(guard_log_take(state)), row.dropped);
    // A dropped event is gone for good and is not queued for later.
    EXPECT_TRUE(state.queue.empty());
  }
}

TEST(guard_filter_events_by_radio_switches, keeps_the_candidates_the_switches_let_through) {
  GuardState state = guard_state_new(false);
  state.switches = {.limits = false, .spotter = false};
  // This one waits since 150 and must keep that time; only candidates added by this step get 200.
  state.waiting_candidates = {{event_candidate("e1", "gap_ahead"), 150}};
  // Spotter off removes e2 and limits off removes e4. The other two join behind e1 in the order of
  // the step.
  const std::vector<EventCandidate> step = {
      event_candidate("e2", "car_right"), event_candidate("e3", "tyres_worn"),
      event_candidate("e4", "track_limits"), event_candidate("e5", "local_yellow")};
  EXPECT_TRUE(guard_filter_events_by_radio_switches(state, 200, {}, step).empty());
  EXPECT_EQ(state.waiting_candidates,
            (std::vector<WaitingCandidate>{{event_candidate("e1", "gap_ahead"), 150},
                                           {event_candidate("e3", "tyres_worn"), 200},
                                           {event_candidate("e5", "local_yellow"), 200}}));
  EXPECT_TRUE(state.log.empty());  // candidates are held back silently
}

TEST(guard_filter_events_by_radio_switches, remembers_places_gained_for_thirty_seconds) {
  GuardState state = guard_state_new(false);
  const std::vector<RaceEvent> gained = {event("position_gained", "Up to P5.", Priority::engineer),
                                         event("position_lost", "Down to P6.", Priority::engineer),
                                         event("position_gained", "P5 again.", Priority::engineer)};
  guard_filter_events_by_radio_switches(state, 100, gained, {});
  // Both gains are remembered though neither is urgent, and the lost place is not.
  EXPECT_EQ(state.recent_gained, (std::deque<TimedText>{{100, "Up to P5."}, {100, "P5 again."}}));

  // At 129.9 the gains are 29.9 seconds old and stay; at 130 they are exactly 30 and go. Steps
  // without events still have to age them.
  guard_filter_events_by_radio_switches(state, 129.9, {}, {});
  EXPECT_EQ(state.recent_gained.size(), 2u);
  guard_filter_events_by_radio_switches(state, 130, {}, {});
  EXPECT_TRUE(state.recent_gained.empty());
}

TEST(guard_filter_events_by_radio_switches, marks_what_later_rules_read_whatever_the_switches) {
  struct Row {
    const char* kind;
    Priority priority;
    bool faster_car, urgent_faster, race_over, disqualified;
  };
  // The two marks differ: faster_lmp sets just the urgent one, and only at urgent priority,
  // faster_rejoin sets both, and faster_class_behind sets the faster-car mark even as mere info.
  // An urgent gap_ahead sets none, so priority alone is not enough.
  const Row rows[] = {
      {"faster_lmp", Priority::urgent, false, true, false, false},
      {"faster_lmp", Priority::engineer, false, false, false, false},
      {"faster_rejoin", Priority::urgent, true, true, false, false},
      {"faster_class_behind", Priority::info, true, false, false, false},
      {"blue_flag", Priority::urgent, true, false, false, false},
      {"checkered", Priority::engineer, false, false, true, false},
      {"disqualified", Priority::urgent, false, false, false, true},
      {"gap_ahead", Priority::urgent, false, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    GuardState state = guard_state_new(true);
    state.switches = {.gaps = false, .yellows = false, .limits = false, .spotter = false};
    const std::vector<RaceEvent> step = {event(row.kind, "x", row.priority)};
    guard_filter_events_by_radio_switches(state, 300, step, {});
    EXPECT_EQ(state.faster_car_call_at, row.faster_car ? std::optional<double>(300) : std::nullopt);
    EXPECT_EQ(state.urgent_faster_call_at,
              row.urgent_faster ? std::optional<double>(300) : std::nullopt);
    EXPECT_EQ(state.race_over, row.race_over);
    EXPECT_EQ(state.disqualified_seen, row.disqualified);
    EXPECT_FALSE(state.finished);  // the player's own flag is not an event
  }

  // A step without events leaves every mark as it was.
  GuardState state = guard_state_new(false);
  state.faster_car_call_at = 10;
  state.urgent_faster_call_at = 12;
  state.race_over = true;
  // Comparing the whole state also catches a mark moved to 400 or a stray log entry.
  const GuardState before = state;
  EXPECT_TRUE(guard_filter_events_by_radio_switches(state, 400, {}, {}).empty());
  EXPECT_EQ(state, before);
}

TEST(guard_forget_covered_candidates, forgets_only_after_the_driver_chose_his_levels) {
  RadioLevels less = kRadioLevelsDefault;
  less.overall = static_cast<std::uint8_t>(Level::less);
  // The overall level stays at its default here, so a single lowered topic must be enough to count
  // as a choice.
  RadioLevels tyres_down = kRadioLevelsDefault;
  tyres_down.topics[topic_index(Topic::tyres)] = static_cast<std::uint8_t>(Level::only_important);
  struct Row {
    const char* name;
    bool levels_on;
    RadioLevels levels;
    std::vector<std::string> kept;
  };
  // Only e2 can go, and only if levels are switched on and differ from both the default and the
  // unset value. The third row holds the same lowered levels as the fourth but keeps everything,
  // because the switch is off.
  const Row rows[] = {
      {"default levels", true, kRadioLevelsDefault, {"e1", "e2", "e3", "e4"}},
      {"levels never chosen", true, kRadioLevelsUnset, {"e1", "e2", "e3", "e4"}},
      {"levels switched off", false, less, {"e1", "e2", "e3", "e4"}},
      {"overall less", true, less, {"e1", "e3", "e4"}},
      {"a topic turned down", true, tyres_down, {"e1", "e3", "e4"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InstalledSwitches switches{{"ra.levels", row.levels_on}};
    GuardState state = guard_state_new(false);
    state.radio_levels = row.levels;
    // "lap" is always said and a puncture whatever the levels; "e4" is not covered.
    state.waiting_candidates = {{event_candidate("e1", "lap"), 1},
                                {event_candidate("e2", "tyres_worn"), 1},
                                {event_candidate("e3", "puncture_rear"), 1},
                                {event_candidate("e4", "tyres_worn"), 1}};
    // No candidate waits under "e9"; a covered id without a match is passed over.
    const std::string covered[] = {"e1", "e2", "e3", "e9"};
    guard_forget_covered_candidates(state, covered);
    std::vector<std::string> kept;
    for (const WaitingCandidate& w : state.waiting_candidates) kept.push_back(w.candidate.id);
    EXPECT_EQ(kept, row.kept);
    EXPECT_TRUE(state.log.empty());
  }
}

TEST(radio_switch_words, words_the_choices_that_differ_from_the_defaults) {
  using Words = std::vector<std::string_view>;
  EXPECT_EQ(radio_switch_words({}), Words{});
  // This is the one choice worded when it is on, since its default is off.
  EXPECT_EQ(radio_switch_words({.anywhere = true}),
            (Words{"talk any time, braking and corners too"}));
  EXPECT_EQ(radio_switch_words({.limits = false}), (Words{"no track-limits warnings"}));
  // The words follow a fixed order: gaps, yellows, limits, spotter, anywhere.
  EXPECT_EQ(
      radio_switch_words(
          {.gaps = false, .yellows = false, .limits = false, .spotter = false, .anywhere = true}),
      (Words{"no gap reports", "no yellow flag calls", "no track-limits warnings",
             "no spotter side calls", "talk any time, braking and corners too"}));
}

}  // namespace
}  // namespace wendivalo::engine
