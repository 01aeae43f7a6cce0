/*
 * Checks when a routine call is due and whether a track knowledge line is offered with it. Both
 * questions are asked of a digest and a snapshot: the digest gives the time of the last call, the
 * pending events and the fuel use, and the snapshot says whether the player is racing. Every
 * snapshot here starts from moment(), changed in one or two respects, so a failing case points at
 * that change.
 */
#include "engine/moments/routine_timing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarStatus;
using snapshot::GameSnapshot;
using snapshot::SessionPhase;

// Each value names one departure from the driving snapshot that moment() builds.
enum class Where { driving, garage, flag, dq, no_car };

// A race on the green flag with the player at speed, moved by `where`.
GameSnapshot moment(Where where) {
  GameSnapshot s;
  s.session.session_kind = snapshot::SessionKind::race;
  s.session.phase = SessionPhase::green;
  s.session.in_realtime = true;
  s.player.emplace();
  s.player->speed_kmh = 150;
  snapshot::CarSnapshot me;
  me.is_player = true;
  switch (where) {
    case Where::driving:
      break;
    case Where::garage:
      me.in_garage = true;
      break;
    // The flag case changes both the session phase and the status of the car, whereas the dq case
    // below leaves the session green.
    case Where::flag:
      s.session.phase = SessionPhase::checkered;
      me.status = CarStatus::finished;
      break;
    case Where::dq:
      me.status = CarStatus::dq;
      break;
    // The telemetry and one car remain, but no car is marked as the player's.
    case Where::no_car:
      me.is_player = false;
      break;
  }
  s.cars.push_back(me);
  return s;
}

TEST(digest_driver_in_car, times_the_routine_call) {
  struct Row {
    const char* name;
    Where where;
    std::optional<double> since_s;  // none: no routine moment yet
    std::vector<std::string> pending;
    bool flag_call_made = false;
    bool want = false;
  };
  // The rows sit on both sides of each wait: a lap or lost place goes from 1 s, a contact from 5
  // s, a quiet moment from 30 s. With several events pending the shortest wait decides, so contact
  // plus a lost place goes at 1 s. Quiet time never brings a call in the garage. After the flag
  // one call is due at 30 s and a lap doesn't hurry it; once that call is made, only a checkered
  // event brings another.
  const Row rows[] = {
      {"first call at once", Where::driving, std::nullopt, {}, false, true},
      {"lap at 0.5 s", Where::driving, 0.5, {"lap"}, false, false},
      {"lap at 1 s", Where::driving, 1.0, {"lap"}, false, true},
      {"place lost at 1 s", Where::driving, 1.0, {"contact", "position_lost"}, false, true},
      {"contact at 4 s", Where::driving, 4.0, {"contact"}, false, false},
      {"contact at 5 s", Where::driving, 5.0, {"contact"}, false, true},
      {"quiet at 29 s", Where::driving, 29.0, {}, false, false},
      {"quiet at 30 s", Where::driving, 30.0, {}, false, true},
      {"garage quiet at 45 s", Where::garage, 45.0, {}, false, false},
      {"garage place lost at 2 s", Where::garage, 2.0, {"position_lost"}, false, true},
      {"garage contact at 5 s", Where::garage, 5.0, {"contact"}, false, true},
      {"after the flag at 30 s", Where::flag, 30.0, {}, false, true},
      {"after the flag at 29 s", Where::flag, 29.0, {}, false, false},
      {"after the flag, lap at 2 s", Where::flag, 2.0, {"lap"}, false, false},
      {"flag call made, 100 s", Where::flag, 100.0, {}, true, false},
      {"flag call made, lap pending", Where::flag, 100.0, {"lap"}, true, false},
      {"flag call made, checkered at 1 s", Where::flag, 1.0, {"checkered"}, true, true},
      {"flag call made, checkered at 0.5 s", Where::flag, 0.5, {"checkered"}, true, false},
      {"disqualified", Where::dq, 100.0, {"checkered", "lap"}, false, false},
      {"no player car", Where::no_car, std::nullopt, {"lap"}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new digest per row, so the rows are independent of each other.
    DigestState digest;
    const double now = 1000;
    // With no value the last call stays unset, which is the "first call at once" case; 0.5 puts
    // the last call at 999.5.
    if (row.since_s) digest.moment.last_call_at = now - *row.since_s;
    for (const std::string& kind : row.pending)
      digest.moment_events.push_back({"e1", kind, "", now});
    digest.moment.flag_call_made = row.flag_call_made;
    EXPECT_EQ(digest_driver_in_car(digest, now, moment(row.where)), row.want);
  }
}

TEST(digest_driver_in_car, without_the_driving_state_switch_only_timing_counts) {
  InstalledSwitches switches{{"w1.driving_state", false}};
  DigestState digest;
  // 1000 - 955 is 45 s, past the 30 s quiet wait, and 970 - 955 is 15 s, short of it. With driving
  // state considered, the garage gets no call at 45 s, as the table above shows.
  digest.moment.last_call_at = 955;
  EXPECT_TRUE(digest_driver_in_car(digest, 1000, moment(Where::garage)));
  EXPECT_TRUE(digest_driver_in_car(digest, 1000, moment(Where::dq)));
  EXPECT_FALSE(digest_driver_in_car(digest, 970, moment(Where::garage)));
}

TEST(digest_driver_in_car, never_outside_racing) {
  DigestState digest;
  GameSnapshot before = moment(Where::driving);
  before.session.phase = SessionPhase::before_start;
  // No call was made yet, which on a green track means a call at once; the phase alone prevents
  // it. The pending lap added next doesn't change that.
  EXPECT_FALSE(digest_driver_in_car(digest, 1000, before));
  digest.moment_events.push_back({"e1", "lap", "", 1000});
  EXPECT_FALSE(digest_driver_in_car(digest, 1000, before));
}

// A race at an oval that is heavy on fuel, the tank short of the laps left
// and the driver calm: the knowledge base has a line for the moment.
GameSnapshot short_of_fuel() {
  GameSnapshot s = moment(Where::driving);
  s.sim = snapshot::Sim::iracing;
  s.session.track_name = "Kansas Speedway";
  s.session.max_laps = 50;
  s.player->fuel = 10;
  // 50 - 10 leaves 40 laps, which at 3 l a lap need 120 l against the 10 l in the tank.
  s.cars[0].laps = 10;
  return s;
}

// 3 l a lap for 10 l in the tank, 40 laps to go.
DigestState using_fuel() {
  DigestState digest;
  digest.fuel_lap_use.use_per_lap = 3;
  return digest;
}

TEST(digest_track_knowledge_item, offers_the_next_knowledge_line_as_a_candidate) {
  InstalledSwitches switches{{"kn.offer", true}, {"sk.track_knowledge", true}};
  const DigestState digest = using_fuel();
  const GameSnapshot snap = short_of_fuel();
  const std::vector<std::string> offered;
  // The line serves as both the id and the text of the candidate, and the time passed in comes
  // back unchanged.
  EXPECT_EQ(digest_track_knowledge_item(digest, 1234.5, snap, offered),
            (EventCandidate{"Kansas is heavy on fuel", "track_knowledge", "Kansas is heavy on fuel",
                            std::nullopt, 1234.5, Priority::info}));

  // The lines already offered reach the knowledge base.
  const std::vector<std::string> said = {"Kansas is heavy on fuel"};
  // Accepts either a different line or none at all; value_or keeps the comparison valid when
  // nothing is offered.
  EXPECT_NE(digest_track_knowledge_item(digest, 1234.5, snap, said).value_or(EventCandidate{}).id,
            "Kansas is heavy on fuel");

  GameSnapshot before = snap;
  before.session.phase = SessionPhase::before_start;
  EXPECT_EQ(digest_track_knowledge_item(digest, 1234.5, before, offered), std::nullopt);
}

TEST(digest_track_knowledge_item, nothing_with_the_offer_switched_off) {
  // Same fuel moment with the knowledge switch still on, so the offer switch alone decides.
  InstalledSwitches switches{{"kn.offer", false}, {"sk.track_knowledge", true}};
  EXPECT_EQ(digest_track_knowledge_item(using_fuel(), 1234.5, short_of_fuel(), {}), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
