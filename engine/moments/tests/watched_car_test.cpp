/*
 * Follows one named rival through pairs of snapshots and checks which changes become radio events.
 * The first sighting only stores the lap count and pit state in digest.watched_state; later calls
 * compare against that and update it, so each test makes a recording call before it expects an
 * event. Choosing the car again makes the next sighting a recording one.
 */
#include "engine/moments/watched_car.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/digest/digest_state.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::SessionPhase;

// The player third in class on 1000 m laps of 100 s (1 m is 0.1 s), Rossi
// fourth, 3.1 s behind on the same lap.
GameSnapshot race(std::int16_t rossi_laps, bool rossi_in_pits,
                  SessionPhase phase = SessionPhase::green) {
  GameSnapshot s;
  s.session.session_kind = snapshot::SessionKind::race;
  s.session.phase = phase;
  s.session.track_length_m = 1000;
  auto car = [](std::string driver, std::int32_t id, std::uint8_t class_place) {
    CarSnapshot c;
    c.driver = std::move(driver);
    c.class_ = "GT3";
    c.car_id = id;
    c.class_place = class_place;
    c.laps = 8;
    c.lap_distance_m = 500;
    c.best_lap_s = 100;
    return c;
  };
  CarSnapshot me = car("Me", 0, 3);
  me.is_player = true;
  CarSnapshot rossi = car("Rossi", 1, 4);
  rossi.laps = rossi_laps;
  // 500 - 469 is 31 m, which at 0.1 s a metre gives the 3.1 s. This holds only with rossi_laps at
  // 8, the player's own count.
  rossi.lap_distance_m = 469;
  rossi.in_pits = rossi_in_pits;
  rossi.last_lap_s = 92.4;
  // The tests reach Rossi as cars[2], so this order has to stay.
  s.cars = {me, car("Leader", 2, 1), rossi};
  return s;
}

DigestState watching(const char* driver) {
  DigestState digest;
  digest_set_watched_car(digest, driver);
  return digest;
}

TEST(digest_watched_car, first_sighting_only_records) {
  DigestState digest = watching("Rossi");
  EXPECT_TRUE(digest_watched_car(digest, 10, race(7, true), false).empty());
  EXPECT_EQ(digest.watched_state, (WatchedState{7, WatchedPit::in}));
  // Out of the lane and a lap further: the first event comes from the next change.
  EXPECT_EQ(digest_watched_car(digest, 11, race(8, false), false).size(), 1u);
}

TEST(digest_watched_car, reports_a_completed_lap_with_time_and_gap) {
  for (const bool portuguese : {false, true}) {
    SCOPED_TRACE(portuguese);
    DigestState digest = watching("Rossi");
    digest_watched_car(digest, 10, race(7, false), portuguese);
    const std::vector<RaceEvent> events =
        digest_watched_car(digest, 20, race(8, false), portuguese);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "watched_lap");
    // The 92.4 s lap reads as 1:32.4; Portuguese uses the decimal comma for the time and the gap.
    EXPECT_EQ(events[0].say,
              portuguese ? "Rossi, 1:32,4, 3,1 atrás." : "Rossi, 1:32.4, 3.1 behind.");
    EXPECT_EQ(events[0].priority, Priority::engineer);
    EXPECT_EQ(events[0].t_s, 20);
    EXPECT_FALSE(events[0].clip);
    // The same lap seen again says nothing.
    EXPECT_TRUE(digest_watched_car(digest, 21, race(8, false), portuguese).empty());
  }
}

TEST(digest_watched_car, a_lap_without_a_row_gap_or_a_lap_time) {
  DigestState digest = watching("Rossi");
  GameSnapshot other_class = race(7, false);
  other_class.cars[2].class_ = "LMP2";  // no row in the player's class
  digest_watched_car(digest, 10, other_class, false);
  other_class.cars[2].laps = 8;
  const std::vector<RaceEvent> events = digest_watched_car(digest, 20, other_class, false);
  ASSERT_EQ(events.size(), 1u);
  // Without a row there is no gap to tell, so the sentence ends after the lap time.
  EXPECT_EQ(events[0].say, "Rossi, 1:32.4.");

  GameSnapshot no_time = race(9, false);
  // The count goes from 8 to 9, but with no lap time there is nothing to say.
  no_time.cars[2].last_lap_s.reset();
  EXPECT_TRUE(digest_watched_car(digest, 30, no_time, false).empty());
}

TEST(digest_watched_car, reports_a_dive_into_the_pit_lane_under_green_only) {
  DigestState digest = watching("Rossi");
  digest_watched_car(digest, 10, race(7, false), false);
  const std::vector<RaceEvent> events = digest_watched_car(digest, 12, race(7, true), true);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (RaceEvent{12, "watched_pit", Priority::engineer, "Rossi entrou no box.",
                                  std::nullopt}));
  // Leaving the lane is silent but is remembered, which lets the second dive below be reported.
  EXPECT_EQ(digest_watched_car(digest, 13, race(7, false), false), std::vector<RaceEvent>{});
  EXPECT_EQ(digest_watched_car(digest, 14, race(7, true), false)[0].say, "Rossi is pitting.");

  // Under a full-course yellow: no pit event, and a lap completed in the lane
  // says nothing either.
  DigestState yellow = watching("Rossi");
  digest_watched_car(yellow, 10, race(7, false, SessionPhase::full_course_yellow), false);
  EXPECT_TRUE(digest_watched_car(yellow, 12, race(7, true, SessionPhase::full_course_yellow), false)
                  .empty());
  EXPECT_TRUE(digest_watched_car(yellow, 14, race(8, true, SessionPhase::full_course_yellow), false)
                  .empty());
}

TEST(digest_watched_car, follows_the_first_car_of_that_name_that_is_not_the_players) {
  DigestState digest = watching("Me");
  GameSnapshot only_player = race(7, false);
  EXPECT_TRUE(digest_watched_car(digest, 10, only_player, false).empty());
  EXPECT_EQ(digest.watched_state, WatchedState{});  // not found: nothing remembered

  digest_set_watched_car(digest, "Rossi");
  GameSnapshot twins = race(7, true);
  // An independent copy, given another lap count and put on track, so that the stored state shows
  // which of the two was followed.
  CarSnapshot second = twins.cars[2];
  second.car_id = 9;
  second.laps = 3;
  second.in_pits = false;
  twins.cars.push_back(second);
  digest_watched_car(digest, 10, twins, false);
  EXPECT_EQ(digest.watched_state, (WatchedState{7, WatchedPit::in}));
}

TEST(digest_set_watched_car, forgets_the_pit_state_and_keeps_the_lap) {
  DigestState digest = watching("Rossi");
  digest_watched_car(digest, 10, race(7, false), false);
  // Even the same name resets the pit state, and an unknown pit state is what makes the next call
  // record without reporting.
  digest_set_watched_car(digest, "Rossi");
  EXPECT_EQ(digest.watched_state, (WatchedState{7, WatchedPit::unknown}));
  // Back to recording: the lap completed since gives no event.
  EXPECT_TRUE(digest_watched_car(digest, 20, race(8, false), false).empty());

  digest_set_watched_car(digest, std::nullopt);
  EXPECT_FALSE(digest.watched_car);
  EXPECT_TRUE(digest_watched_car(digest, 30, race(9, false), false).empty());
  // Lap 8 comes from the recording call above; with no car watched, the sighting on lap 9 leaves
  // it untouched.
  EXPECT_EQ(digest.watched_state, (WatchedState{8, WatchedPit::unknown}));
}

}  // namespace
}  // namespace wendivalo::engine
