/*
 * Drives the event detector frame by frame to pin down when it starts afresh, which shows as a
 * session_start event, and what it carries over. Frames from a scenario race go through feed into
 * race_events_step, which changes the detector in place, so the order of steps matters. Tests
 * plant state in the detector, such as a learned speed profile, and look at what is left after a
 * restart, a track change or a rewind. Others check the filter that keeps only spotter calls and
 * the rebuild rules used with session identity switched off.
 */
#include "engine/events/event_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;
using snapshot::testing::ScenarioBuilder;
using snapshot::testing::ScenarioFrame;

ScenarioBuilder race_at(std::string track, double length_m) {
  ScenarioBuilder race(Sim::f1);
  race.track(std::move(track), length_m);
  race.session(SessionKind::race, 1).phase(SessionPhase::green);
  race.add_player("Me", {90.0});
  race.add_car("Kim", {91.0});
  return race;
}

// Steps the detector through one frame and returns only the kinds said. A call whose result is
// ignored still matters, because it moves the detector on.
std::vector<std::string> feed(EventDetector& detector, const ScenarioFrame& frame) {
  std::vector<std::string> kinds;
  for (const RaceEvent& e : race_events_step(detector, frame.t, frame.snapshot))
    kinds.push_back(e.kind);
  return kinds;
}

bool has(const std::vector<std::string>& kinds, const char* kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A profile learned on the track the detector last saw, with one segment of
// 400 samples and one of 30.
void learned_profile(EventDetector& detector, const std::string& track, double length_m) {
  detector.speed_profile.track = track;
  detector.speed_profile.lap_length_m = length_m;
  detector.speed_profile.segments[7][20] = 300;
  detector.speed_profile.segments[7][21] = 95;
  detector.speed_profile.segments[7][22] = 5;
  detector.speed_profile.segments[9][12] = 30;
}

TEST(EventStream, NewDetectorIsTheDefaultWithItsLanguage) {
  const EventDetector pt = events_detector_new(true);
  EXPECT_TRUE(pt.language_pt);
  EventDetector expected = events_detector_default();
  expected.language_pt = true;
  // Whole detectors are compared, so a difference in a field other than the language would fail
  // here.
  EXPECT_EQ(pt, expected);
  EXPECT_FALSE(events_detector_default().session_key.has_value());
  EXPECT_FALSE(events_detector_default().identity.has_value());
}

TEST(EventStream, RestartKeepsLanguageAndTheProfileOfTheSameTrackAtLowWeight) {
  InstalledSwitches switches{{"sx.session_identity", true}, {"s1.speed_profile_kept", true}};
  ScenarioBuilder race = race_at("Monza", 5793);
  EventDetector detector = events_detector_new(true);
  EXPECT_TRUE(has(feed(detector, race.step(0.1)), "session_start"))
      << "the first snapshot rebuilds";
  for (const ScenarioFrame& f : race.run(20, 0.1)) feed(detector, f);
  // Planted once the session is running, so the restart is the one rebuild it goes through. The
  // length is 0.4 m off the race's 5793 m and still counts as the same layout.
  learned_profile(detector, "Monza", 5793.4);

  race.restart();
  EXPECT_TRUE(has(feed(detector, race.step(0.1)), "session_start"));
  EXPECT_EQ(detector.identity_outcome.change, SessionChangeKind::restarted);
  EXPECT_TRUE(detector.language_pt);
  ASSERT_TRUE(detector.session_key.has_value());
  EXPECT_EQ(detector.session_key->track, "Monza");
  EXPECT_EQ(detector.session_key->kind, SessionKind::race);
  // The counts 300, 95 and 5 add up to 400 and come out a tenth as large: 30, 9.5 to 10 and 0.5 to
  // 1. Segment 9 holds 30 samples and is left alone.
  const auto& seg7 = detector.speed_profile.segments[7];
  EXPECT_EQ(seg7[20], 30u);
  EXPECT_EQ(seg7[21], 10u) << "9.5 rounds away from zero";
  EXPECT_EQ(seg7[22], 1u) << "0.5 rounds away from zero";
  EXPECT_EQ(detector.speed_profile.segments[9][12], 30u) << "40 samples or fewer stay";
  EXPECT_EQ(detector.speed_profile.track, "Monza");
}

TEST(EventStream, ProfileIsDroppedOnAnotherTrackLayoutOrWithTheSwitchOff) {
  struct Case {
    const char* name;
    std::string track;
    double length_m;
    bool kept_switch;
  };
  // Each row breaks one condition for keeping the profile. A length 2 m off is already another
  // layout.
  const std::vector<Case> cases{
      {"another track", "Imola", 5793, true},
      {"another layout", "Monza", 5795, true},
      {"switch off", "Monza", 5793, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledSwitches switches{{"sx.session_identity", true},
                               {"s1.speed_profile_kept", c.kept_switch}};
    EventDetector detector = events_detector_new(false);
    // Planted before the first step: the detector knows no session yet, so that step rebuilds it
    // and decides what happens to the profile.
    learned_profile(detector, "Monza", 5793);
    ScenarioBuilder other = race_at(c.track, c.length_m);
    feed(detector, other.step(0.1));
    EXPECT_EQ(detector.speed_profile, SpeedProfile{});
  }
}

TEST(EventStream, SameSessionNeverRebuilds) {
  InstalledSwitches switches{{"sx.session_identity", true}};
  ScenarioBuilder race = race_at("Monza", 5793);
  EventDetector detector = events_detector_new(false);
  EXPECT_TRUE(has(feed(detector, race.step(0.1)), "session_start"));
  learned_profile(detector, "Monza", 5793);
  // 200 s of running is more than two laps of 90 s, so crossing the line must not pass for a new
  // session.
  for (const ScenarioFrame& f : race.run(200, 0.5)) {
    EXPECT_FALSE(has(feed(detector, f), "session_start"));
    ASSERT_EQ(detector.identity_outcome.change, SessionChangeKind::same);
  }
  EXPECT_EQ(detector.speed_profile.segments[7][20], 300u) << "the learned counts stay";
}

TEST(EventStream, RewindKeepsOnlySpotterCallsForOneAndAHalfSeconds) {
  InstalledSwitches switches{{"sx.session_identity", true}};
  // The blue flag shown on the step after the rewind, or without one.
  for (const bool rewind : {true, false}) {
    SCOPED_TRACE(rewind);
    ScenarioBuilder race = race_at("Monza", 5793);
    EventDetector detector = events_detector_new(false);
    for (const ScenarioFrame& f : race.run(60, 0.1)) feed(detector, f);
    if (rewind) race.flashback(8);
    // The first step after the flashback is where the detector notices the rewind and sets
    // spotter_only_until; 1 s later the blue flag falls inside the 1.5 s window. The run without a
    // flashback shows that the same flag is otherwise called.
    const ScenarioFrame at = race.step(0.1);
    feed(detector, at);
    EXPECT_EQ(detector.identity_outcome.change,
              rewind ? SessionChangeKind::rewound : SessionChangeKind::same);
    ScenarioFrame blue = race.step(1.0);
    for (snapshot::CarSnapshot& car : blue.snapshot.cars)
      if (car.is_player) car.flag = snapshot::CarFlag::blue;
    EXPECT_EQ(has(feed(detector, blue), "blue_flag"), !rewind);
    if (rewind) {
      EXPECT_DOUBLE_EQ(detector.spotter_only_until, at.t + 1.5);
    }
  }
}

TEST(EventStream, SpotterOnlyFilterKeepsTheSixSpotterKindsInOrder) {
  std::vector<RaceEvent> events;
  for (const char* kind : {"lap", "car_left", "two_cars_right", "clear_left", "cars_both_sides",
                           "three_wide", "car_right", "clear_right", "clear_all", "green_flag"}) {
    // Priority is the same for all ten, so the kind alone decides. two_cars_right and
    // cars_both_sides are dropped along with lap and green_flag.
    events.push_back(RaceEvent{1.0, kind, Priority::urgent, "x", std::nullopt});
  }
  events_keep_spotter_only(events);
  std::vector<std::string> kinds;
  for (const RaceEvent& e : events) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"car_left", "clear_left", "three_wide", "car_right",
                                             "clear_right", "clear_all"}));
  std::vector<RaceEvent> none;
  events_keep_spotter_only(none);
  EXPECT_TRUE(none.empty());
}

TEST(EventStream, WithoutSessionIdentityAChangedKeyOrAFallBackToBeforeTheStartRebuilds) {
  InstalledSwitches switches{{"sx.session_identity", false}, {"s1.speed_profile_kept", true}};
  ScenarioBuilder race = race_at("Monza", 5793);
  EventDetector detector = events_detector_new(false);
  EXPECT_TRUE(has(feed(detector, race.step(0.1)), "session_start"))
      << "a missing key counts as a change";
  EXPECT_FALSE(detector.identity.has_value()) << "the identity check is not asked";
  EXPECT_FALSE(has(feed(detector, race.step(0.1)), "session_start"));

  // Qualifying 1 after the race: another key.
  race.session(SessionKind::qualifying, 1).phase(SessionPhase::green);
  EXPECT_TRUE(has(feed(detector, race.step(0.1)), "session_start"));
  EXPECT_EQ(detector.session_key->kind, SessionKind::qualifying);

  // Same key, but back before the start after a lap was seen.
  detector.session.lap_seen = 3;
  // Planted by hand to look like a session three laps in. The key stays at qualifying 1, so only
  // the fall from green to before_start can cause the rebuild below.
  detector.session.last_phase = SessionPhase::green;
  race.phase(SessionPhase::before_start);
  EXPECT_TRUE(has(feed(detector, race.step(0.1)), "session_start"));
}

}  // namespace
}  // namespace wendivalo::engine
