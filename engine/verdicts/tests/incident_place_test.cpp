/*
 * Checks where incident_place puts a car: the side of the track, whether it has stopped, and the
 * guide's corner at or ahead of it. Each test builds a Spa snapshot with one helper, varies one
 * input and passes the second car in. The three answers are independent, so a missing corner must
 * leave side and stop intact.
 */
#include "engine/verdicts/incident_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The default length suits the guide for this track, so a test that leaves it alone can still find
// a corner. Car 0 is the player and car 1 is the one being placed.
snapshot::GameSnapshot spa_with_car(double lap_distance_m, double lateral_m, double speed_kmh,
                                    double track_length_m = 6982) {
  snapshot::GameSnapshot snap;
  snap.session.track_name = "Circuit de Spa-Francorchamps";
  snap.session.track_length_m = track_length_m;
  snap.cars.resize(2);
  snap.cars[0].is_player = true;
  snap.cars[1].lap_distance_m = lap_distance_m;
  snap.cars[1].path_lateral_m = lateral_m;
  snap.cars[1].speed_kmh = speed_kmh;
  return snap;
}

TEST(incident_place, names_the_side_two_metres_off_the_centre_line) {
  struct Row {
    double lateral_m;
    IncidentSide want;
  };
  // Two metres exactly already names a side, positive to the right and negative to the left; 1.99
  // does not.
  const Row rows[] = {
      {2.0, IncidentSide::right},   {7.5, IncidentSide::right},  {-2.0, IncidentSide::left},
      {-7.5, IncidentSide::left},   {1.99, IncidentSide::unknown}, {-1.99, IncidentSide::unknown},
      {0.0, IncidentSide::unknown},  // also a game that gives no offset
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lateral_m);
    const auto snap = spa_with_car(6600, row.lateral_m, 100);
    EXPECT_EQ(incident_place(snap, snap.cars[1]).side, row.want);
  }
}

TEST(incident_place, side_stays_unknown_with_its_switch_off) {
  const InstalledSwitches off{{"s1.incident_side", false}};
  // With the switch on, these offsets would give right and left.
  for (double lateral_m : {5.0, -5.0}) {
    const auto snap = spa_with_car(6600, lateral_m, 100);
    EXPECT_EQ(incident_place(snap, snap.cars[1]).side, IncidentSide::unknown);
  }
}

TEST(incident_place, stopped_is_under_15_kmh) {
  struct Row {
    double speed_kmh;
    bool stopped;
  };
  // The bound is strict: 15 km/h itself still counts as moving.
  const Row rows[] = {{0, true}, {14.9, true}, {15, false}, {180, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.speed_kmh);
    const auto snap = spa_with_car(6600, 0, row.speed_kmh);
    EXPECT_EQ(incident_place(snap, snap.cars[1]).stopped, row.stopped);
  }
}

TEST(incident_place, corner_is_the_guide_corner_in_or_300_m_ahead) {
  struct Row {
    double lap_distance_m, track_length_m;
    std::optional<GuideCornerAt> want;
  };
  // The search runs on over the finish line: from 6900 m it is 82 m to the end of the 6982 m lap
  // and another 140 m to La Source, 222 m in all and within the 300 m reach.
  const Row rows[] = {
      {6600, 6982, GuideCornerAt{"Bus Stop chicane", "18-19", true, false}},
      {6900, 6982, GuideCornerAt{"La Source", "1", true, true}},  // 222 m ahead
      {1700, 6982, std::nullopt},                                 // Les Combes 440 m ahead
      {6600, 6500, std::nullopt},  // lap length outside the guide's band
      {6600, 0, std::nullopt},     // unknown lap length
      {6600, -1, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lap_distance_m);
    const auto snap = spa_with_car(row.lap_distance_m, -3, 10, row.track_length_m);
    const IncidentPlace place = incident_place(snap, snap.cars[1]);
    EXPECT_EQ(place.corner, row.want);
    // The side and the stop do not depend on the corner.
    EXPECT_EQ(place.side, IncidentSide::left);
    EXPECT_TRUE(place.stopped);
  }
}

TEST(incident_place, no_corner_on_a_track_without_a_guide) {
  // The length and position are those that find the Bus Stop chicane above, so only the track name
  // can take the corner away.
  auto snap = spa_with_car(6600, 0, 100);
  snap.session.track_name = "Unknown Raceway";
  EXPECT_EQ(incident_place(snap, snap.cars[1]).corner, std::nullopt);
  snap.session.track_name.clear();
  EXPECT_EQ(incident_place(snap, snap.cars[1]).corner, std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
