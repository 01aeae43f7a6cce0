#include "engine/events/event_stream.h"

#include <gtest/gtest.h>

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

void feed(EventDetector& detector, const ScenarioFrame& frame) {
  race_events_step(detector, frame.t, frame.snapshot);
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
  EXPECT_EQ(pt, expected);
  EXPECT_FALSE(events_detector_default().session_key.has_value());
  EXPECT_FALSE(events_detector_default().identity.has_value());
}

TEST(EventStream, RestartKeepsLanguageAndTheProfileOfTheSameTrackAtLowWeight) {
  InstalledSwitches switches{{"sx.session_identity", true}, {"s1.speed_profile_kept", true}};
  ScenarioBuilder race = race_at("Monza", 5793);
  EventDetector detector = events_detector_new(true);
  feed(detector, race.step(0.1));
  EXPECT_TRUE(detector.fresh) << "the first snapshot rebuilds";
  for (const ScenarioFrame& f : race.run(30, 0.1)) feed(detector, f);
  learned_profile(detector, "Monza", 5793.4);
  detector.fresh = false;

  race.restart();
  feed(detector, race.step(0.1));
  EXPECT_EQ(detector.identity_outcome.change, SessionChangeKind::restarted);
  EXPECT_TRUE(detector.language_pt);
  EXPECT_TRUE(detector.fresh);
  ASSERT_TRUE(detector.session_key.has_value());
  EXPECT_EQ(detector.session_key->track, "Monza");
  EXPECT_EQ(detector.session_key->kind, SessionKind::race);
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
  feed(detector, race.step(0.1));
  detector.fresh = false;
  learned_profile(detector, "Monza", 5793);
  const SpeedProfile before = detector.speed_profile;
  for (const ScenarioFrame& f : race.run(200, 0.5)) {
    feed(detector, f);
    ASSERT_EQ(detector.identity_outcome.change, SessionChangeKind::same);
  }
  EXPECT_FALSE(detector.fresh);
  EXPECT_EQ(detector.speed_profile, before) << "untouched: the field has not learned it";
}

TEST(EventStream, RewindKeepsOnlySpotterCallsForOneAndAHalfSeconds) {
  InstalledSwitches switches{{"sx.session_identity", true}};
  ScenarioBuilder race = race_at("Monza", 5793);
  EventDetector detector = events_detector_new(false);
  for (const ScenarioFrame& f : race.run(60, 0.1)) feed(detector, f);
  detector.fresh = false;
  race.flashback(8);
  const ScenarioFrame at = race.step(0.1);
  feed(detector, at);
  EXPECT_EQ(detector.identity_outcome.change, SessionChangeKind::rewound);
  EXPECT_DOUBLE_EQ(detector.spotter_only_until, at.t + 1.5);
  EXPECT_FALSE(detector.fresh) << "a rewind is no new session";
}

TEST(EventStream, SpotterOnlyFilterKeepsTheSixSpotterKindsInOrder) {
  std::vector<RaceEvent> events;
  for (const char* kind : {"lap", "car_left", "two_cars_right", "clear_left", "cars_both_sides",
                           "three_wide", "car_right", "clear_right", "clear_all", "green_flag"}) {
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
  feed(detector, race.step(0.1));
  EXPECT_TRUE(detector.fresh) << "a missing key counts as a change";
  EXPECT_FALSE(detector.identity.has_value()) << "the identity check is not asked";
  detector.fresh = false;
  feed(detector, race.step(0.1));
  EXPECT_FALSE(detector.fresh);

  // Qualifying 1 after the race: another key.
  race.session(SessionKind::qualifying, 1).phase(SessionPhase::green);
  feed(detector, race.step(0.1));
  EXPECT_TRUE(detector.fresh);
  EXPECT_EQ(detector.session_key->kind, SessionKind::qualifying);

  // Same key, but back before the start after a lap was seen.
  detector.fresh = false;
  detector.session.lap_seen = 3;
  detector.session.last_phase = SessionPhase::green;
  race.phase(SessionPhase::before_start);
  feed(detector, race.step(0.1));
  EXPECT_TRUE(detector.fresh);
}

}  // namespace
}  // namespace wendivalo::engine
