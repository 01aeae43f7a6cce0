/*
 * Checks the JSON that the record writers make of the digest's rivals, field rows, traffic cars
 * and class leaders. Some tests run the digest on a small made-up race and convert its results;
 * others fill the engine structs by hand to pin each key. RivalRace holds a three-car race that a
 * test adjusts before calling around(), which runs the digest and writes the rivals in server
 * form. Values are compared as text, so rounding and number form count as well.
 */
#include "collector/records/rival_records_json.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/json_form.h"
#include "collector/records/tests/non_finite.h"
#include "engine/digest/class_rivals.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/rivals_around.h"
#include "engine/digest/traffic_cars.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/records/field_readings.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using snapshot::CarSnapshot;

constexpr double kRivalLapM = 5000;

// json::generic comes first, and the texts compared here have their keys in sorted order.
// Page-form texts are written without it and keep the order the writer gave them.
std::string rival_server_text(const json::Value& v) {
  return json::write_compact(json::generic(v));
}

// Tells a missing key, which gives nullopt, from a key that holds null, which gives the text
// "null". Strings come back with their JSON quotes, so a rel of ahead must be compared with
// "ahead" in quotes.
std::optional<std::string> rival_member(const json::Value& object, const char* key) {
  const json::Value* v = object.find(key);
  if (v == nullptr) return std::nullopt;
  return rival_server_text(*v);
}

// Reports each variable as unset, so a claims shadow set in the shell that runs the tests cannot
// add ids to the output.
std::optional<std::string> no_shadow(const char*) { return std::nullopt; }

// Texts and overall place follow from the id and class place, so expected values can be worked
// out: id 10 gives the vehicle "Team 10 #20", which the traffic test sees as team "Team 10" and
// car "#20".
CarSnapshot rival_race_car(std::int32_t id, std::uint8_t class_place, double lap_m) {
  CarSnapshot c;
  c.car_id = id;
  c.class_ = "GT3";
  c.class_place = class_place;
  c.place = static_cast<std::uint8_t>(class_place + 2);
  c.driver = "Driver " + std::to_string(id);
  c.vehicle = "Team " + std::to_string(id) + " #" + std::to_string(10 + id);
  c.laps = 10;
  c.lap_distance_m = lap_m;
  return c;
}

// A race with the player third in GT3 at 1000 m of lap 11, 20 s behind the
// leader, and the class's second and fourth cars around him. Without a lap
// time of the player's the gaps are the game's own, from the times behind the
// leader.
struct RivalRace {
  engine::DigestState state;
  snapshot::GameSnapshot snap;
  engine::Facts facts;

  // Times behind the leader of 15, 20 and 25 s put a gap of 5 s on either side of the player. The
  // distances of 1500, 1000 and 500 m on the same lap agree with that order.
  RivalRace() {
    snap.session.session_kind = snapshot::SessionKind::race;
    snap.session.track_length_m = kRivalLapM;
    CarSnapshot me = rival_race_car(3, 3, 1000);
    me.is_player = true;
    me.time_behind_leader_s = 20.0;
    CarSnapshot ahead = rival_race_car(2, 2, 1500);
    ahead.time_behind_leader_s = 15.0;
    CarSnapshot behind = rival_race_car(4, 4, 500);
    behind.time_behind_leader_s = 25.0;
    snap.cars = {behind, me, ahead};
    state.last_tick_at = 1000;
  }
  // These accessors rely on the order in which the constructor fills snap.cars: behind, player,
  // ahead. A test that replaces the vector must keep that order, and with two cars left ahead()
  // must not be called, since it reads index 2.
  CarSnapshot& me() { return snap.cars[1]; }
  CarSnapshot& behind() { return snap.cars[0]; }
  CarSnapshot& ahead() { return snap.cars[2]; }
  // The written rivals, behind first, as the digest lists them.
  std::vector<json::Value> around(engine::EnvironmentReader env = no_shadow) {
    std::vector<json::Value> out;
    // env decides whether a rival carries an id. With the default no_shadow the ids stay out;
    // ids_with_claims_shadow passes the real environment instead.
    for (const engine::ClassRival& r :
         engine::digest_class_rivals(snap.cars, me(), snap, state, facts, 8.0, env))
      out.push_back(around_car_to_value(r, JsonForm::server));
    return out;
  }
};

TEST(around_car_to_value, the_rivals_as_the_digest_makes_them) {
  engine::InstalledSwitches on{{"pe.gap_source", true}, {"s3.facts_plausible", true}};
  {
    SCOPED_TRACE("the class leader");
    RivalRace race;
    // The braces copy both cars before the old vector is replaced, so the references are read
    // while their targets still exist. The player stays at index 1, where me() looks for him.
    race.snap.cars = {race.behind(), race.me()};
    race.me().class_place = 1;
    race.behind().class_place = 2;
    const std::vector<json::Value> around = race.around();
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(rival_member(around[0], "rel"), R"("behind")");
  }
  {
    SCOPED_TRACE("a rival 12.4 s ahead");
    RivalRace race;
    // 20 - 7.6 gives the 12.4 s of the trace. At that distance gap and trend turn to null,
    // out_of_reach appears and the gap_source key goes. The rival ahead is at index 1 because the
    // one behind is listed first.
    race.ahead().time_behind_leader_s = 7.6;
    const json::Value ahead = race.around()[1];
    EXPECT_EQ(rival_member(ahead, "rel"), R"("ahead")");
    EXPECT_EQ(rival_member(ahead, "gap_s"), "null");
    EXPECT_EQ(rival_member(ahead, "gap_trend_s_per_min"), "null");
    EXPECT_EQ(rival_member(ahead, "gap_source"), std::nullopt);
    EXPECT_EQ(rival_member(ahead, "out_of_reach"), "true");
  }
  {
    SCOPED_TRACE("a rival 3.46 s behind by the game's gap");
    RivalRace race;
    // 23.46 - 20 is 3.46 s, which is written with one decimal as 3.5.
    race.behind().time_behind_leader_s = 23.46;
    const json::Value behind = race.around()[0];
    EXPECT_EQ(rival_member(behind, "gap_s"), "3.5");
    EXPECT_EQ(rival_member(behind, "gap_source"), R"("game")");
    EXPECT_EQ(rival_member(behind, "out_of_reach"), std::nullopt);
    // Installed after the first reading, so the same race is written once with the switch on and
    // once with it off, and only the gap_source key is checked for the change.
    engine::InstalledSwitches off{{"pe.gap_source", false}};
    EXPECT_EQ(rival_member(race.around()[0], "gap_source"), std::nullopt);
  }
  {
    SCOPED_TRACE("a lap and a half behind");
    RivalRace race;
    // 8 laps and 3500 m against 10 laps and 1000 m on a 5000 m track is 43500 m against 51000 m.
    // The 7500 m between them are 1.5 laps, of which the whole lap is counted.
    race.behind().laps = 8;
    race.behind().lap_distance_m = 3500;
    EXPECT_EQ(rival_member(race.around()[0], "laps_apart"), "1");
  }
  // With the switch on, the 500 s last lap loses its key while the 110 s best lap beside it stays,
  // so one odd time does not take the other with it. With it off both are written.
  for (bool plausible : {true, false}) {
    SCOPED_TRACE(plausible ? "a 500 s lap, facts_plausible on"
                           : "a 500 s lap, facts_plausible off");
    engine::InstalledSwitches s{{"s3.facts_plausible", plausible}};
    RivalRace race;
    race.ahead().last_lap_s = 500.0;
    race.ahead().best_lap_s = 110.0;
    const json::Value ahead = race.around()[1];
    EXPECT_EQ(rival_member(ahead, "last_lap_s"),
              plausible ? std::nullopt : std::optional<std::string>("500.0"));
    EXPECT_EQ(rival_member(ahead, "best_lap_s"), "110.0");
  }
}

// The "id" of each rival with the claims shadow set to `value` (none: unset)
// in a child process, which reads its own environment as the program does.
std::string ids_with_claims_shadow(const char* value) {
  // The child sends its answer through this pipe. Changing the variable in a child leaves the
  // environment of the test process as it was for the rows and tests that follow.
  int pipe_ends[2];
  // Failures are returned as texts that match no expected row, so the caller's EXPECT_EQ shows the
  // reason.
  if (::pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    if (value != nullptr) {
      ::setenv(engine::kClaimsShadowVariable, value, 1);
    } else {
      ::unsetenv(engine::kClaimsShadowVariable);
    }
    RivalRace race;
    std::string out;
    // The variable must be set or cleared before this call, because environment_text supplies the
    // value while the digest runs.
    for (const json::Value& rival : race.around(engine::environment_text)) {
      const json::Value* id = rival.find("id");
      // A rival without an id key becomes a dash and each entry ends in a space, so "4 2 " means
      // car 4 behind and then car 2 ahead.
      out += id ? json::write_compact(*id) : "-";
      out += ' ';
    }
    // The exit code is 0 only if the whole text went into the pipe. _exit leaves without running
    // the exit handlers and stream flushes that the child inherited from the test program.
    const ssize_t written = ::write(pipe_ends[1], out.data(), out.size());
    ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  // The parent has to close its own copy of the write end before the loop below; while a write end
  // is open, read waits for more instead of reporting the end.
  std::string got;
  char buf[64];
  // One read may return just a part of the text, so the loop goes on to end of file. Waiting for
  // the child comes after it, because a child blocked on a full pipe could not exit.
  for (ssize_t n; (n = ::read(pipe_ends[0], buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
  return got;
}

TEST(around_car_to_value, carries_the_car_id_only_when_the_claims_shadow_is_exactly_1) {
  struct Row {
    const char* value;  // none: unset
    const char* want;
  };
  // An empty value, "1 " with a space behind it and "11" all count as unset. The two dashes stand
  // for the two rivals of RivalRace.
  const Row rows[] = {
      {nullptr, "- - "}, {"", "- - "}, {"1 ", "- - "}, {"11", "- - "}, {"1", "4 2 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value ? std::string("\"") + row.value + "\"" : "unset");
    EXPECT_EQ(ids_with_claims_shadow(row.value), row.want);
  }
}

TEST(around_car_to_value, a_rival_with_no_gap_in_page_order) {
  engine::ClassRival r;
  r.rel = "behind";
  r.driver = "Kim";
  // Without values, gap_s, gap_trend_s_per_min and best_lap_s stay as null, while id, car, team,
  // gap_source, reach, gap_trend and last_lap_s leave no key at all.
  EXPECT_EQ(
      json::write_compact(around_car_to_value(r, JsonForm::page)),
      R"({"relation":"class rival","rel":"behind","driver":"Kim","gap_s":null,"laps_apart":0,)"
      R"("gap_trend_s_per_min":null,"best_lap_s":null})");
  r.id = 7;
  r.car = "#7";
  r.team = "Iron";
  r.gap_s = 1.2;
  r.gap_source = "trail";
  r.reach = engine::ReachVerdict{"reachable", 0.86, 0.31, 8};
  r.laps_apart = -1;
  r.gap_trend_s_per_min = -0.4;
  r.gap_trend = "closing";
  r.best_lap_s = 100.25;
  r.last_lap_s = 101.3;
  EXPECT_EQ(
      json::write_compact(around_car_to_value(r, JsonForm::page)),
      R"({"relation":"class rival","id":7,"car":"#7","team":"Iron","rel":"behind","driver":"Kim",)"
      R"("gap_s":1.2,"gap_source":"trail","reach":{"state":"reachable","p":0.86,"mu_s":0.31,"laps":8.0},)"
      R"("laps_apart":-1,"gap_trend_s_per_min":-0.4,"gap_trend":"closing","best_lap_s":100.25,)"
      R"("last_lap_s":101.3})");
  // A reach number that is not finite turns to null, as JSON has no form for NaN or infinity; the
  // finite 1.5 beside them is untouched.
  EXPECT_EQ(rival_server_text(reach_to_value({"close", kNaN, 1.5, -kInf}, JsonForm::server)),
            R"({"laps":null,"mu_s":1.5,"p":null,"state":"close"})");
}

TEST(field_car_to_value, sector_maps_penalties_and_the_flags_only_when_true) {
  engine::RivalRow row;
  row.class_place = 2;
  row.driver = "Kim";
  row.rel = "ahead";
  EXPECT_EQ(
      json::write_compact(field_car_to_value(row, JsonForm::page)),
      R"({"class_place":2,"driver":"Kim","rel":"ahead","gap_s":null,"laps_apart":0,"pit_stops":0})");
  // Each pair is a sector number and a margin. The number becomes a text key, since JSON object
  // keys are strings, and the writer leaves the margin at 0.31; any rounding has to happen in the
  // digest.
  row.quicker_than_you_in_sector = {{2, 0.31}};
  row.slower_than_you_in_sector = {{3, 0.2}};
  row.penalties = 2;
  row.in_pits = true;
  row.stopped_laps_ago = 3;
  const json::Value v = field_car_to_value(row, JsonForm::server);
  EXPECT_EQ(rival_member(v, "quicker_than_you_in_sector"), R"({"2":0.31})");
  EXPECT_EQ(rival_member(v, "slower_than_you_in_sector"), R"({"3":0.2})");
  EXPECT_EQ(rival_member(v, "penalties"), "2");
  EXPECT_EQ(rival_member(v, "in_pits"), "true");
  EXPECT_EQ(rival_member(v, "stopped_laps_ago"), "3");
}

TEST(field_car_to_value, sector_margins_as_the_digest_rounds_them) {
  // The digest compares sectors rounded to 0.1 s: 0.31 s quicker is 0.3,
  // 0.02 s slower nothing.
  engine::DigestState digest;
  snapshot::GameSnapshot snap;
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.track_length_m = kRivalLapM;
  CarSnapshot me = rival_race_car(3, 3, 1000);
  me.is_player = true;
  // Sector by sector for the other car: 30.02 rounds to 30.0 and equals 30.0, so sector 1 is in
  // neither map; 34.69 rounds to 34.7, 0.3 quicker than 35.0; 36.2 is 0.2 slower than 36.0.
  me.last_lap_sectors = std::array<double, 3>{30.0, 35.0, 36.0};
  CarSnapshot other = rival_race_car(2, 2, 1500);
  other.last_lap_sectors = std::array<double, 3>{30.02, 34.69, 36.2};
  snap.cars = {me, other};
  const std::vector<engine::RivalRow> rows = engine::digest_rivals_around(digest, snap);
  // The player has a row of his own, marked "you", and comes second here although snap.cars lists
  // him first.
  ASSERT_EQ(rows.size(), 2u);
  const json::Value other_row = field_car_to_value(rows[0], JsonForm::server);
  EXPECT_EQ(rival_member(other_row, "quicker_than_you_in_sector"), R"({"2":0.3})");
  EXPECT_EQ(rival_member(other_row, "slower_than_you_in_sector"), R"({"3":0.2})");
  const json::Value own_row = field_car_to_value(rows[1], JsonForm::server);
  EXPECT_EQ(rival_member(own_row, "rel"), R"("you")");
  EXPECT_EQ(rival_member(own_row, "quicker_than_you_in_sector"), std::nullopt);
}

TEST(traffic_car_to_value, at_most_four_cars_near_on_the_road) {
  snapshot::GameSnapshot snap;
  snap.session.track_length_m = kRivalLapM;
  CarSnapshot me = rival_race_car(1, 1, 1000);
  me.is_player = true;
  snap.cars.push_back(me);
  // Five cars stand 40, 80, 120, 160 and 200 m ahead with ids 10 to 14. Four come back, nearest
  // first, so near[0] is car 10 at 40 m and near[3] is car 13 at 160 m.
  for (int i = 0; i < 5; ++i) {
    CarSnapshot other = rival_race_car(10 + i, 1, 1000 + 40.0 * (i + 1));
    other.class_ = "LMP2";
    snap.cars.push_back(other);
  }
  const std::vector<engine::TrafficCar> near = engine::digest_traffic_cars(snap, snap.cars[0]);
  ASSERT_EQ(near.size(), 4u);
  EXPECT_EQ(json::write_compact(traffic_car_to_value(near[0], JsonForm::page)),
            R"({"car":"#20","team":"Team 10","class":"LMP2","rel":"ahead","distance_m":40.0,)"
            R"("kind":"other class","let_by":false})");
  EXPECT_EQ(rival_server_text(traffic_car_to_value(near[3], JsonForm::server)),
            R"({"car":"#23","class":"LMP2","distance_m":160.0,"kind":"other class","let_by":false,)"
            R"("rel":"ahead","team":"Team 13"})");
}

TEST(race_classes_to_value, the_class_leaders) {
  EXPECT_EQ(json::write_compact(race_classes_to_value({}, JsonForm::server)), R"({"classes":[]})");
  engine::FieldEntry leader;
  leader.class_ = "Hypercar";
  leader.driver = "Ana";
  leader.class_cars = 14;
  leader.laps = 12;
  leader.overall_leader = true;
  // Copied from the first entry, so cars, driver and laps repeat and the differences show the
  // optional keys: overall_leader is written only when true, car and best_lap_s only when set.
  engine::FieldEntry second = leader;
  second.class_ = "GT3";
  second.overall_leader = false;
  second.number = "#91";
  second.best_lap_s = 138.2;
  EXPECT_EQ(
      json::write_compact(race_classes_to_value({leader, second}, JsonForm::page)),
      R"({"classes":[{"class":"Hypercar","cars":14,"leader":"Ana","laps":12,"overall_leader":true},)"
      R"({"class":"GT3","cars":14,"leader":"Ana","car":"#91","laps":12,"best_lap_s":138.2}]})");
}

}  // namespace
}  // namespace wendivalo::collector
