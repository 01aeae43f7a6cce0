/*
 * Checks which cars count as class neighbours: another car of the same class exactly one class
 * place ahead or behind. Two further rules take cars away, one by status and one by being parked
 * in the garage, and the second depends on the sim, the session kind and a switch. The cars are
 * passed in directly, so the snapshot's own car list stays empty.
 */
#include "engine/digest/class_neighbour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::SessionKind;
using snapshot::Sim;

// Fills in only identity, class and place; a test sets the status or garage flag itself where it
// matters.
snapshot::CarSnapshot class_car(std::int32_t id, std::string class_, std::uint8_t class_place) {
  snapshot::CarSnapshot c;
  c.car_id = id;
  c.class_ = std::move(class_);
  c.class_place = class_place;
  return c;
}

TEST(is_class_neighbour, the_cars_one_class_place_either_side) {
  snapshot::GameSnapshot snap;
  snap.session.session_kind = SessionKind::race;
  snapshot::CarSnapshot me = class_car(1, "GT3", 5);
  me.is_player = true;
  struct Row {
    snapshot::CarSnapshot candidate;
    bool want;
  };
  // The player is fifth, so places 4 and 6 pass while 3, 5 and 7 fail. The last row would pass on
  // class and place; its car_id alone rules it out.
  const Row rows[] = {
      {class_car(2, "GT3", 4), true},  {class_car(2, "GT3", 6), true},
      {class_car(2, "GT3", 3), false}, {class_car(2, "GT3", 7), false},
      {class_car(2, "GT3", 5), false}, {class_car(2, "LMP2", 4), false},
      {class_car(2, "gt3", 4), false},  // class names compare byte for byte
      {class_car(1, "GT3", 4), false},  // the player's own car
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << row.candidate.class_ << " P" << int{row.candidate.class_place});
    EXPECT_EQ(is_class_neighbour(me, snap, row.candidate), row.want);
  }

  // Places are compared without wrapping: 0 against 1 is one apart, 255 and 0 are not.
  EXPECT_TRUE(is_class_neighbour(class_car(1, "GT3", 1), snap, class_car(2, "GT3", 0)));
  // In eight bits 255 + 1 would come round to 0 and make these two neighbours; as wider integers
  // they are 255 apart.
  EXPECT_FALSE(is_class_neighbour(class_car(1, "GT3", 255), snap, class_car(2, "GT3", 0)));
  EXPECT_TRUE(is_class_neighbour(class_car(1, "GT3", 255), snap, class_car(2, "GT3", 254)));
}

// A car out of the race keeps its place in the order; it is nobody's rival.
TEST(is_class_neighbour, never_a_car_out_of_the_race) {
  using snapshot::CarStatus;
  struct Row {
    CarStatus status;
    bool want;
  };
  const Row rows[] = {
      {CarStatus::running, true},
      {CarStatus::finished, true},
      {CarStatus::dnf, false},
      {CarStatus::dq, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(snapshot::car_status_word(row.status));
    snapshot::GameSnapshot snap;
    snap.sim = Sim::f1;
    snap.session.session_kind = SessionKind::race;
    for (const std::uint8_t place : {4, 6}) {
      snapshot::CarSnapshot other = class_car(2, "F1", place);
      other.status = row.status;
      // The flag does not decide the result here: the session is a race, where being parked does
      // not rule a car out.
      other.in_garage = row.status == CarStatus::dnf;  // where F1 25 parks a retired car
      EXPECT_EQ(is_class_neighbour(class_car(1, "F1", 5), snap, other), row.want);
    }
  }
}

TEST(is_class_neighbour, a_car_in_its_garage_outside_a_race) {
  struct Row {
    Sim sim;
    SessionKind kind;
    bool garage_cars_out;
    bool want;
  };
  // Rows two, four and five each change one thing in the first row: the switch, the session kind
  // and the sim. Each change alone is enough to keep the parked car.
  const Row rows[] = {
      {Sim::f1, SessionKind::qualifying, true, false},
      {Sim::f1, SessionKind::qualifying, false, true},
      {Sim::iracing, SessionKind::practice, true, false},
      {Sim::f1, SessionKind::race, true, true},
      {Sim::lmu, SessionKind::qualifying, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << snapshot::sim_word(row.sim) << " " << snapshot::session_kind_word(row.kind)
                 << " " << row.garage_cars_out);
    InstalledSwitches switches{{"s3.garage_cars_out", row.garage_cars_out}};
    snapshot::GameSnapshot snap;
    snap.sim = row.sim;
    snap.session.session_kind = row.kind;
    snapshot::CarSnapshot parked = class_car(2, "F1", 3);
    parked.in_garage = true;
    EXPECT_EQ(is_class_neighbour(class_car(1, "F1", 4), snap, parked), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
