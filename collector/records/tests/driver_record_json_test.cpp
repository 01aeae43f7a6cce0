/*
 * Pins the JSON of the driver's record and of the records nested in it. Some tests run a one-car
 * race or a hand-filled player through the digest and look at single members; others fill the
 * records by hand and compare whole texts. Two shapes are checked: the page form keeps the
 * writer's member order, and the server form is put in byte order by json::generic. An absent
 * reading is either null or leaves its key out, depending on the member, so the tests keep these
 * two outcomes apart.
 */
#include "collector/records/driver_record_json.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/json_form.h"
#include "collector/records/tests/non_finite.h"
#include "engine/digest/car_view.h"
#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/moments/context_records.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// Takes the stored order as it is, which lets one helper check both the byte order after
// json::generic and the page order without it.
std::vector<std::string> driver_keys(const json::Value& object) {
  std::vector<std::string> keys;
  for (const json::Member& m : object.members) keys.push_back(m.key);
  return keys;
}

std::string driver_server_text(const json::Value& v) {
  return json::write_compact(json::generic(v));
}

// The text of `key` in the server form, or none when the key is left out.
std::optional<std::string> written_member(const json::Value& object, const char* key) {
  // A null pointer means the key is absent, while a key holding null gives the text null, so a
  // test can tell the two apart.
  const json::Value* v = object.find(key);
  if (v == nullptr) return std::nullopt;
  return driver_server_text(*v);
}

// A player whose car reports every reading but the optional settings.
snapshot::PlayerSnapshot reading_player() {
  snapshot::PlayerSnapshot p;
  // The fractions are there to be seen rounded: 172.4 ends up as 172.0, 88.6 as 89.0, 410.2 as
  // 410.0 and the oil's 104.5 as 105.0.
  for (snapshot::WheelSnapshot& w : p.wheels) {
    w.compound = "medium";
    w.pressure_kpa = 172.4;
    w.carcass_temp_c = 88.6;
    w.brake_temp_c = 410.2;
  }
  p.oil_temp_c = 104.5;
  // These aids are set, but battery and the cut, slip and migration steps are left alone, so their
  // keys are missing until a test sets them.
  p.aids.tc = 4;
  p.aids.tc_max = 11;
  p.aids.abs = 3;
  p.aids.abs_max = 12;
  p.aids.motor_map = 2;
  return p;
}

TEST(car_view_to_value, the_settings_the_game_reports_as_pairs) {
  // A 16-bit control word: the low byte is the step, the high byte the top.
  const auto word_to = [](std::uint16_t word, std::uint8_t& value, std::uint8_t& max) {
    value = static_cast<std::uint8_t>(word & 0xFF);
    max = static_cast<std::uint8_t>(word >> 8);
  };
  snapshot::PlayerSnapshot p = reading_player();
  // 0x0305 splits into step 5 and top 3. The pair goes out as step, then top, just as it stands,
  // even with the step above the top.
  word_to(0x0305, p.aids.tc_cut, p.aids.tc_cut_max);
  word_to(0x0007, p.aids.tc_slip, p.aids.tc_slip_max);  // no top: not reported
  word_to(0x0A04, p.aids.brake_migration, p.aids.brake_migration_max);
  // Battery is a fraction here and a rounded percentage in the JSON: 0.618 is 61.8 percent,
  // written as 62.0.
  p.battery = 0.618f;
  const json::Value car = car_view_to_value(engine::digest_car_view(p, 2), JsonForm::server);
  EXPECT_EQ(written_member(car, "tc_cut"), "[5,3]");
  EXPECT_EQ(written_member(car, "tc_slip"), std::nullopt);
  EXPECT_EQ(written_member(car, "tc"), "4");
  EXPECT_EQ(written_member(car, "tc_max"), "11");
  EXPECT_EQ(written_member(car, "brake_migration"), "[4,10]");
  EXPECT_EQ(written_member(car, "battery_pct"), "62.0");
  // No wheel reports an optimum: the default, written as a float.
  EXPECT_EQ(written_member(car, "tyre_optimal_c"), "92.0");
  EXPECT_EQ(written_member(car, "penalties"), "2");

  // A traction-control cut whose highest step is 0 is not reported at all.
  word_to(0x0003, p.aids.tc_cut, p.aids.tc_cut_max);
  const json::Value no_cut = car_view_to_value(engine::digest_car_view(p, 0), JsonForm::server);
  EXPECT_EQ(written_member(no_cut, "tc_cut"), std::nullopt);
  EXPECT_EQ(written_member(no_cut, "tc"), "4");
  EXPECT_EQ(written_member(no_cut, "tc_max"), "11");
}

TEST(car_view_to_value, a_car_without_the_optional_settings) {
  const engine::CarView view = engine::digest_car_view(reading_player(), 0);
  // No json::generic here, so this text also fixes the page's member order. All four wheels were
  // given a brake temperature, yet brakes_c holds two values.
  EXPECT_EQ(
      json::write_compact(car_view_to_value(view, JsonForm::page)),
      R"({"tc":4,"abs":3,"motor_map":2,"tc_max":11,"abs_max":12,"compound":"medium",)"
      R"("tyre_pressures_kpa":[172.0,172.0,172.0,172.0],"brakes_c":[410.0,410.0],)"
      R"("oil_c":105.0,"penalties":0,"tyres_c":[89.0,89.0,89.0,89.0],"tyre_optimal_c":92.0})");
  // A reading that is not a number is null in its place; the arrays keep
  // their length.
  engine::CarView odd = view;
  // The values are spoiled after the digest has run, so it is the writer that has to turn them
  // into null.
  odd.brakes_c[1] = kNaN;
  odd.tyres_c[2] = kInf;
  const json::Value car = car_view_to_value(odd, JsonForm::page);
  EXPECT_EQ(json::write_compact(*car.find("brakes_c")), "[410.0,null]");
  EXPECT_EQ(json::write_compact(*car.find("tyres_c")), "[89.0,89.0,null,89.0]");
}

// The driver's record as the digest makes it from a one-car race at Monza,
// with these facts and tread.
struct YouRace {
  snapshot::testing::ScenarioBuilder race{snapshot::Sim::lmu};
  engine::DigestState digest;
  snapshot::GameSnapshot snap;

  YouRace() {
    race.session(snapshot::SessionKind::race, 1).phase(snapshot::SessionPhase::green);
    race.add_player("Me", {90.0});
    snap = race.step(0.1).snapshot;
  }
  json::Value you(const engine::Facts& facts, std::array<double, 4> tread = {1, 1, 1, 1}) {
    // Here wear counts the tread that is left: 1 is a new tyre and a smaller number is more worn.
    // It is overwritten on each call, so a call without a tread sets all four wheels back to new.
    for (std::size_t w = 0; w < 4; ++w) snap.player->wheels[w].wear = tread[w];
    // The player and the player's car are dereferenced here, so the scenario must contain a
    // player; the constructor adds one before it takes the snapshot.
    return you_to_value(engine::digest_you(digest, snap, *snapshot::player_car(snap), facts, false,
                                           0, snap.session.time_s),
                        JsonForm::server);
  }
};

TEST(you_to_value, the_digests_readings_by_their_rules) {
  // The switch goes in before the first row's digest, and the named object lives to the end of the
  // test, past the last row.
  engine::InstalledSwitches temps{{"w3.digest_temps", true}};
  struct Row {
    const char* what;
    engine::Facts facts;
    std::array<double, 4> tread;
    const char* key;
    std::optional<std::string> want;  // none: the key is left out
  };
  const std::array<double, 4> fresh = {1, 1, 1, 1};
  // Facts arrive as text. A stop count of "+2" gives 2, but "two" and "-1" drop the key. For the
  // tank, the fewer laps win: 3.9 of energy against 5.2 of fuel names energy, and equal laps name
  // no tank. The tread is the lowest of the four wheels, 0.75 here, and is capped at 1.0 when the
  // wheels report 1.3. A missing best lap or start place stays in as null, while a missing track
  // temperature leaves its key out.
  const Row rows[] = {
      {"no best lap yet", {}, fresh, "best_lap_s", "null"},
      {"no track temperature", {{"air_c", "21"}}, fresh, "track_c", std::nullopt},
      {"an air temperature", {{"air_c", "21"}}, fresh, "air_c", "21.0"},
      {"stops left with a plus", {{"stops_left", "+2"}}, fresh, "stops_left", "2"},
      {"stops left as a word", {{"stops_left", "two"}}, fresh, "stops_left", std::nullopt},
      {"stops left below 0", {{"stops_left", "-1"}}, fresh, "stops_left", std::nullopt},
      {"energy runs out first",
       {{"energy_laps", "3.9"}, {"fuel_laps", "5.2"}},
       fresh,
       "tank_limit",
       R"("energy")"},
      {"both tanks alike",
       {{"energy_laps", "5.2"}, {"fuel_laps", "5.2"}},
       fresh,
       "tank_limit",
       std::nullopt},
      {"the most worn tyre", {}, {0.82, 0.75, 0.91, 0.77}, "worst_tyre_tread", "0.75"},
      {"tread above new", {}, {1.3, 1.3, 1.3, 1.3}, "worst_tyre_tread", "1.0"},
      {"tyres fitted on the road", {}, fresh, "tyres_from_stop", std::nullopt},
      {"no start place", {}, fresh, "start_class_place", "null"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new race for each row keeps digest state and tread from leaking into the next one.
    YouRace race;
    EXPECT_EQ(written_member(race.you(row.facts, row.tread), row.key), row.want);
  }
  YouRace from_stop;
  from_stop.snap.player->tyres_from_stop = true;
  EXPECT_EQ(written_member(from_stop.you({}), "tyres_from_stop"), "true");
}

// Fills the optional members and nested records so that the key-order tests see 30 keys. The
// numbers need not agree with each other, since only the car view comes from a digest function.
engine::You full_you() {
  engine::You y;
  y.class_ = "GT3";
  y.class_place = 3;
  y.start_class_place = 5;
  y.cars_in_class = 12;
  y.laps_done = 7;
  y.last_laps_s = {101.25, kNaN};
  y.best_lap_s = 100.5;
  y.fuel_laps_left = 8.4;
  y.tank_limit = "energy";
  y.stops_left = 1;
  y.laps_left = 9;
  y.worst_tyre_tread = 0.75;
  y.hottest_tyre_core_c = 96;
  y.tyre_cores_c = std::array<double, 4>{90, 91, 95, 96};
  y.track_c = 31;
  y.air_c = 22;
  y.damage = "new";
  y.time_lost_s = 4.2;
  y.in_pit_lane = true;
  y.car = engine::digest_car_view(reading_player(), 0);
  // The order is last lap, best lap, class best lap, class best driver. The two missing laps are
  // written as null, not left out.
  y.sectors = engine::ClassBestSectors{std::array<double, 3>{30.1, 35.2, 36.0}, std::nullopt,
                                       std::nullopt, "Kim"};
  y.fuel_unit = "litres";
  y.drs = engine::DrsState{true, false};
  y.ers = engine::ErsState{2.5, 4, "hotlap", 0.5, 0.25};
  y.iracing = engine::IracingRaceState{4, 17, false, true, 12.5, 0, 1, std::nullopt};
  y.tyres_from_stop = true;
  engine::TyreVerdict tyres;
  tyres.front = "window";
  tyres.rear = "hot";
  // The second wheel has no verdict. It stays in the array as null, so the wheels after it keep
  // their positions. The car member is not set here, and its key is then absent from the output.
  tyres.wheels = {"window", std::nullopt, "hot", "hot"};
  tyres.front_c = 88;
  tyres.rear_c = 104;
  tyres.optimal_c = 90;
  y.tyre_state = tyres;
  // The order is fuel laps, energy laps, limit, laps, state, fuel state, energy state. The two
  // empty energy values leave their keys out.
  y.fuel = engine::FuelVerdict{5, std::nullopt, "fuel", 5, "tight", "tight", std::nullopt};
  // The last value is the rating, which is written as a word: 2 becomes felt under severity.
  y.impact = engine::Impact{3, 1250, 2900, false, 2};
  y.repair = engine::RepairRecord{"stay", "no_payback", std::nullopt, 1.5};
  return y;
}

TEST(you_to_value, every_member_reaches_the_server_in_byte_order) {
  // Sorting by json::generic means that a new member belongs in this list at its byte-order place,
  // not at the end.
  const json::Value server = json::generic(you_to_value(full_you(), JsonForm::server));
  EXPECT_EQ(driver_keys(server), (std::vector<std::string>{"air_c",
                                                           "best_lap_s",
                                                           "car",
                                                           "cars_in_class",
                                                           "class",
                                                           "class_place",
                                                           "damage",
                                                           "drs",
                                                           "ers",
                                                           "fuel",
                                                           "fuel_laps_left",
                                                           "fuel_unit",
                                                           "hottest_tyre_core_c",
                                                           "impact",
                                                           "in_pit_lane",
                                                           "iracing",
                                                           "laps_done",
                                                           "laps_left",
                                                           "last_laps_s",
                                                           "repair",
                                                           "sectors",
                                                           "start_class_place",
                                                           "stops_left",
                                                           "tank_limit",
                                                           "time_lost_s",
                                                           "track_c",
                                                           "tyre_cores_c",
                                                           "tyre_state",
                                                           "tyres_from_stop",
                                                           "worst_tyre_tread"}));
  EXPECT_EQ(written_member(server, "last_laps_s"), "[101.25,null]");
  EXPECT_EQ(
      written_member(server, "sectors"),
      R"({"best_lap":null,"class_best_driver":"Kim","class_best_lap":null,"last":[30.1,35.2,36.0]})");
  EXPECT_EQ(written_member(server, "tyre_state"),
            R"({"front":"window","front_c":88.0,"optimal_c":90.0,"rear":"hot","rear_c":104.0,)"
            R"("tyres":["window",null,"hot","hot"]})");
  EXPECT_EQ(written_member(server, "fuel"),
            R"({"fuel_laps":5,"fuel_state":"tight","laps":5,"limit":"fuel","state":"tight"})");
  EXPECT_EQ(written_member(server, "impact"),
            R"({"heavy_damage":false,"max":1250.0,"n":3,"severity":"felt","sum":2900.0})");
  EXPECT_EQ(written_member(server, "repair"),
            R"({"break_even_s":1.5,"state":"stay","why":"no_payback"})");
  EXPECT_EQ(written_member(server, "iracing"),
            R"({"black_flag":false,"fast_repairs_left":1,"incident_limit":17,"incidents":4,)"
            R"("optional_repair_s":0.0,"repair_flag":true,"repair_s":12.5})");
}

// Shows what remains when little is known. Start place, best lap, fuel laps and hottest core stay
// as null, and tread and damage show their defaults of 1.0 and none. Track and air temperature,
// the car and the nested records disappear along with their keys.
TEST(you_to_value, a_car_that_reports_only_places_and_laps) {
  engine::You y;
  y.class_ = "GT3";
  y.class_place = 2;
  y.cars_in_class = 8;
  EXPECT_EQ(json::write_compact(you_to_value(y, JsonForm::page)),
            R"({"class":"GT3","class_place":2,"start_class_place":null,"cars_in_class":8,)"
            R"("laps_done":0,"last_laps_s":[],"best_lap_s":null,"fuel_laps_left":null,)"
            R"("worst_tyre_tread":1.0,"hottest_tyre_core_c":null,"damage":"none",)"
            R"("in_pit_lane":false})");
  // In table order for the pages, the nested records last.
  const std::vector<std::string> full = driver_keys(you_to_value(full_you(), JsonForm::page));
  // Of the 30 keys, 19 come before car and the remaining 11 are compared here. A new member
  // written ahead of car shifts that offset, so the 19 has to move with it.
  EXPECT_EQ(
      std::vector<std::string>(full.begin() + 19, full.end()),
      (std::vector<std::string>{"car", "sectors", "fuel_unit", "drs", "ers", "iracing",
                                "tyres_from_stop", "tyre_state", "fuel", "impact", "repair"}));
}

TEST(driver_records, nested_records_by_their_rules) {
  struct Row {
    const char* what;
    json::Value got;
    std::string want;  // the page form
  };
  engine::TyreVerdict one_unread;
  one_unread.front = "cold";
  one_unread.rear = "coming_in";
  one_unread.wheels = {"cold", "cold", std::nullopt, "coming_in"};
  // This member is written under the key whole.
  one_unread.car = "cold";
  // The records are built from bare value lists, so reordering a struct's fields would change what
  // these rows mean. Absent values follow each record's own rule: sectors write null, while fuel,
  // repair and the incident limit leave the key out. A number that is not finite turns to null in
  // its place.
  const Row rows[] = {
      {"sectors without a last lap",
       sector_times_to_value(
           {std::nullopt, std::array<double, 3>{30, kNaN, 36}, std::nullopt, std::nullopt},
           JsonForm::page),
       R"({"last":null,"best_lap":[30.0,null,36.0],"class_best_lap":null,"class_best_driver":null})"},
      {"a car without an energy tank",
       fuel_verdict_to_value({4, std::nullopt, "fuel", 4, "enough", "enough", std::nullopt},
                             JsonForm::page),
       R"({"laps":4,"fuel_laps":4,"limit":"fuel","state":"enough","fuel_state":"enough"})"},
      {"bare fuel",
       fuel_verdict_to_value(
           {std::nullopt, std::nullopt, "fuel", 3, std::nullopt, std::nullopt, std::nullopt},
           JsonForm::page),
       R"({"laps":3,"limit":"fuel"})"},
      {"one wheel unread", tyre_verdict_to_value(one_unread, JsonForm::page),
       R"({"tyres":["cold","cold",null,"coming_in"],"front":"cold","rear":"coming_in",)"
       R"("whole":"cold","front_c":0.0,"rear_c":0.0,"optimal_c":0.0})"},
      {"no incident limit",
       iracing_race_state_to_value(
           {4, std::nullopt, false, true, 12.5, kNaN, std::nullopt, std::nullopt}, JsonForm::page),
       R"({"incidents":4,"black_flag":false,"repair_flag":true,"repair_s":12.5,"optional_repair_s":null})"},
      {"drs", drs_state_to_value({true, false}, JsonForm::page),
       R"({"open":true,"allowed":false})"},
      {"ers", ers_state_to_value({2.5, 4, "hotlap", kNaN, 0.25}, JsonForm::page),
       R"({"store_mj":2.5,"capacity_mj":4.0,"deploy_mode":"hotlap","harvested_mj":null,"deployed_mj":0.25})"},
      {"a touch", impact_to_value({1, 40, 40, false, 0}, JsonForm::page),
       R"({"severity":"touch","n":1,"max":40.0,"sum":40.0,"heavy_damage":false})"},
      {"a repair that pays",
       repair_verdict_to_value({"box", "pays", 3, std::nullopt}, JsonForm::page),
       R"({"state":"box","why":"pays","payback_laps":3})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(json::write_compact(row.got), row.want);
  }
  // The server gets the same in byte order.
  EXPECT_EQ(driver_server_text(
                iracing_race_state_to_value({-1, 17, true, false, 0, 3, 1, -2}, JsonForm::server)),
            R"({"black_flag":true,"fast_repairs_left":1,"incident_limit":17,"incidents":-1,)"
            R"("optional_repair_s":3.0,"repair_flag":false,"repair_s":0.0,"tyre_sets_left":-2})");
  // The laps figure is 3 although fuel lasts 4 and energy 5, so the writer passes on what it is
  // given instead of working out the smaller. With all values present, all seven keys appear.
  EXPECT_EQ(driver_server_text(
                fuel_verdict_to_value({4, 5, "energy", 3, "short", "ok", "low"}, JsonForm::server)),
            R"({"energy_laps":5,"energy_state":"low","fuel_laps":4,"fuel_state":"ok","laps":3,)"
            R"("limit":"energy","state":"short"})");
  EXPECT_EQ(
      driver_server_text(ers_state_to_value({2.5, 4, "hotlap", kNaN, 0.25}, JsonForm::server)),
      R"({"capacity_mj":4.0,"deploy_mode":"hotlap","deployed_mj":0.25,"harvested_mj":null,"store_mj":2.5})");
  EXPECT_EQ(driver_server_text(drs_state_to_value({true, false}, JsonForm::server)),
            R"({"allowed":false,"open":true})");
}

// The top word also takes ratings above 3, so 9 is still heavy.
TEST(impact_severity_word, the_four_ratings_in_rising_order) {
  EXPECT_EQ(impact_severity_word(0), "touch");
  EXPECT_EQ(impact_severity_word(1), "light");
  EXPECT_EQ(impact_severity_word(2), "felt");
  EXPECT_EQ(impact_severity_word(3), "heavy");
  EXPECT_EQ(impact_severity_word(9), "heavy");
}

}  // namespace
}  // namespace wendivalo::collector
