/*
 * Feeds JSON answers to rest_ingest_lmu_state and checks what ends up in the RestState, then tests
 * the readers that work on that state. The path picks the part to fill: single values are replaced
 * by each answer, while weather and usage maps change only for the sessions or drivers the answer
 * really covers. Usage rows build on earlier answers, because new laps are found by comparing with
 * the stored rows, so the caution tests depend on their order of calls. Energy laps and the rain
 * peak are then worked out from the stored values.
 */
#include "engine/digest/rest_ingest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/testing/test_paths.h"

namespace wendivalo::engine {
namespace {

namespace json = base::json;

constexpr std::string_view kGameState = "/rest/sessions/GetGameState";
constexpr std::string_view kEstimate = "/rest/strategy/pitstop-estimate";
constexpr std::string_view kCondition = "/rest/garage/getVehicleCondition";
constexpr std::string_view kWeather = "/rest/sessions/weather";
constexpr std::string_view kUsage = "/rest/strategy/usage";

json::Value parsed(std::string_view text) {
  base::Result<json::Value> doc = json::parse(text);
  // A gtest ASSERT cannot be used in a function that returns a value, so a bad text is reported
  // here and the test goes on with an empty value.
  EXPECT_TRUE(doc.has_value()) << text;
  return doc ? *doc : json::Value{};
}

void ingest(RestState& rest, std::string_view path, std::string_view body) {
  rest_ingest_lmu_state(rest, path, parsed(body));
}

// A usage answer for one driver from (lap, stint, pit, ve) rows.
struct Lap {
  double lap;
  int stint;
  bool pit;
  double ve;
};
std::string usage_body(std::string_view driver, const std::vector<Lap>& laps) {
  std::string rows;
  for (const Lap& l : laps) {
    if (!rows.empty()) rows += ",";
    // std::to_string writes a double with six decimals, so lap 1 arrives as 1.000000, while the
    // stint is an int and stays a plain integer as the reader requires.
    rows += "{\"lap\":" + std::to_string(l.lap) + ",\"stint\":" + std::to_string(l.stint) +
            ",\"pit\":" + (l.pit ? "true" : "false") + ",\"ve\":" + std::to_string(l.ve) + "}";
  }
  return "{\"" + std::string(driver) + "\":[" + rows + "]}";
}

std::optional<json::Value> shared_answer(const char* file) {
  base::Result<std::string> text =
      base::read_file(std::filesystem::path(wendivalo::test_paths::shared_data) / "lmu" / file);
  // A file that cannot be read gives nullopt, which lets the caller skip the test instead of
  // failing it.
  if (!text) return std::nullopt;
  return parsed(*text);
}

TEST(rest_ingest_lmu_state, picks_the_reader_by_the_last_path_piece) {
  const std::string_view body = R"({"total": 30, "damage": 5, "penalties": 10})";
  struct Row {
    std::string_view path;
    bool read;
  };
  // The last piece must match exactly: any prefix will do, but a trailing slash, another spelling
  // of case or an unknown name leaves the state untouched.
  const Row rows[] = {
      {kEstimate, true},
      {"pitstop-estimate", true},
      {"/other/prefix/pitstop-estimate", true},
      {"/rest/strategy/pitstop-estimate/", false},  // empty last piece
      {"/rest/watch/sessionInfo", false},
      {"/rest/watch/standings", false},
      {"/rest/strategy/PITSTOP-ESTIMATE", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    RestState rest;
    ingest(rest, row.path, body);
    EXPECT_EQ(rest.pit_total.has_value(), row.read);
    if (!row.read) {
      EXPECT_EQ(rest, RestState{});
    }
  }
}

TEST(rest_ingest_lmu_state, game_state_and_estimate_hold_the_last_answer) {
  RestState rest;
  // The key is read with the double e, closeestWeatherNode. The next answer uses the ordinary
  // spelling, which counts as a missing value and clears the rain chance.
  ingest(rest, kGameState, R"({"closeestWeatherNode": {"RainChance": 40}, "PitEntryDist": 812.5})");
  EXPECT_EQ(rest.rain_chance_now, 40.0);
  EXPECT_EQ(rest.pit_entry_dist, 812.5);
  // An answer without a value, or with a value of the wrong type, clears it.
  ingest(rest, kGameState, R"({"closestWeatherNode": {"RainChance": 40}, "PitEntryDist": "812"})");
  EXPECT_EQ(rest.rain_chance_now, std::nullopt);
  EXPECT_EQ(rest.pit_entry_dist, std::nullopt);

  ingest(rest, kEstimate, R"({"total": 31.5, "damage": -2, "penalties": 10})");
  EXPECT_EQ(rest.pit_total, 31.5);
  EXPECT_EQ(rest.pit_damage, -2.0);
  EXPECT_EQ(rest.penalties_s, 10.0);
  // null and a list are not numbers and clear their fields, but the largest unsigned 64-bit
  // integer is still a number and is kept as a double.
  ingest(rest, kEstimate, R"({"total": null, "damage": [1], "penalties": 18446744073709551615})");
  EXPECT_EQ(rest.pit_total, std::nullopt);
  EXPECT_EQ(rest.pit_damage, std::nullopt);
  EXPECT_EQ(rest.penalties_s, 18446744073709551615.0);
}

TEST(rest_ingest_lmu_state, vehicle_condition_takes_the_worst_brake_and_four_wheel_lists) {
  RestState rest;
  // Entries that are not numbers are dropped first and the rest judged. The brakes become the
  // lowest number left, 0.7; the tyres still have four numbers without "worn" and are accepted.
  ingest(rest, kCondition, R"({"brakeCondition": [0.9, "x", 0.7, 0.8],
                               "vehicleDamage": 0.25,
                               "suspensionDamage": [0, 0.1, 0.2, 0.3, 0.4],
                               "tireCondition": [1, 0.9, "worn", 0.8, 0.7]})");
  EXPECT_EQ(rest.brake_condition, 0.7);
  EXPECT_EQ(rest.vehicle_damage, 0.25);
  EXPECT_EQ(rest.suspension_damage, std::nullopt);  // five numbers
  EXPECT_EQ(rest.tyre_condition, (std::array<double, 4>{1, 0.9, 0.8, 0.7}));

  // A single answer clears all four fields here: no number among the brakes, no vehicle damage, an
  // object instead of a list, and three tyres instead of four.
  ingest(rest, kCondition,
         R"({"brakeCondition": ["a"], "suspensionDamage": {"0": 1}, "tireCondition": [1, 2, 3]})");
  EXPECT_EQ(rest.brake_condition, std::nullopt);
  EXPECT_EQ(rest.vehicle_damage, std::nullopt);
  EXPECT_EQ(rest.suspension_damage, std::nullopt);
  EXPECT_EQ(rest.tyre_condition, std::nullopt);
}

TEST(rest_ingest_lmu_state, reads_the_games_own_answers) {
  const std::optional<json::Value> condition =
      shared_answer("rest-garage-getVehicleCondition.json");
  const std::optional<json::Value> estimate = shared_answer("rest-strategy-pitstop-estimate.json");
  if (!condition || !estimate)
    GTEST_SKIP() << "shared test data not found under " << wendivalo::test_paths::shared_data
                 << "/lmu";
  RestState rest;
  // brakeCondition [1.0, 1.0, 1.0, 1.0], vehicleDamage 0.0, suspensionDamage
  // [0.0, 0.0, 0.0, 0.0], tireCondition [1.0, 1.0, 1.0, 1.0].
  rest_ingest_lmu_state(rest, kCondition, *condition);
  EXPECT_EQ(rest.brake_condition, 1.0);
  EXPECT_EQ(rest.vehicle_damage, 0.0);
  EXPECT_EQ(rest.suspension_damage, (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_EQ(rest.tyre_condition, (std::array<double, 4>{1, 1, 1, 1}));
  // total 2.001394271850586, damage 0.0, penalties 0.0.
  rest_ingest_lmu_state(rest, kEstimate, *estimate);
  // Compared exactly, so the parser has to keep the full precision of the double.
  EXPECT_EQ(rest.pit_total, 2.001394271850586);
  EXPECT_EQ(rest.pit_damage, 0.0);
  EXPECT_EQ(rest.penalties_s, 0.0);
}

TEST(rest_ingest_lmu_state, weather_keeps_each_sessions_nodes_in_order) {
  RestState rest;
  rest.weather["PRACTICE"] = {{0, 5, "clear"}};
  // The nodes come out of order on purpose. START is 0, NODE_25 is 0.25 and FINISH is 1. A node is
  // dropped if its name holds no usable number, "nan" included, or if its rain chance is not a
  // number; a missing or non-text sky only leaves the sky empty.
  ingest(rest, kWeather, R"({
    "RACE": {
      "FINISH": {"WNV_RAIN_CHANCE": {"currentValue": 10}, "WNV_SKY": {"stringValue": "clear"}},
      "NODE_50": {"WNV_RAIN_CHANCE": {"currentValue": 60}, "WNV_SKY": {"stringValue": "rain"}},
      "NODE_25": {"WNV_RAIN_CHANCE": {"currentValue": 30}, "WNV_SKY": {"stringValue": 3}},
      "START": {"WNV_RAIN_CHANCE": {"currentValue": 20}},
      "NODE_ab": {"WNV_RAIN_CHANCE": {"currentValue": 99}},
      "NODE_": {"WNV_RAIN_CHANCE": {"currentValue": 99}},
      "NODE_nan": {"WNV_RAIN_CHANCE": {"currentValue": 99}},
      "END": {"WNV_RAIN_CHANCE": {"currentValue": 99}},
      "NODE_75": {"WNV_RAIN_CHANCE": {"currentValue": "high"}}
    },
    "QUALIFY": {"START": {"WNV_RAIN_CHANCE": {"maxValue": 10}}},
    "notes": "a text is no session"
  })");
  const std::vector<WeatherNode> race = {
      {0, 20, ""}, {0.25, 30, ""}, {0.5, 60, "rain"}, {1, 10, "clear"}};
  EXPECT_EQ(rest.weather["RACE"], race);
  EXPECT_EQ(rest.weather["QUALIFY"], std::vector<WeatherNode>{});  // stored empty
  const std::vector<WeatherNode> practice = {{0, 5, "clear"}};
  EXPECT_EQ(rest.weather["PRACTICE"], practice);  // not in the answer
  EXPECT_EQ(rest.weather.count("notes"), 0u);
  // The kind "qualifying" looks up QUALIFY, whose list has no nodes, so there is no peak to give.
  EXPECT_EQ(rest_rain_peak_ahead(rest, "qualifying", 0), std::nullopt);

  const RestState before = rest;
  // An empty object and a list around the sessions both leave the stored forecasts as they were.
  ingest(rest, kWeather, "{}");
  ingest(rest, kWeather, R"([{"RACE": {}}])");
  EXPECT_EQ(rest, before);
}

TEST(rest_rain_peak_ahead, looks_only_ahead_and_prefers_the_later_node) {
  RestState rest;
  rest.weather["RACE"] = {{0, 80, "a"}, {0.5, 40, "b"}, {0.75, 40, "c"}, {1, 10, "d"}};
  rest.weather["PRACTICE"] = {{0.5, 70, "p"}, {1, 20, "q"}};
  rest.weather["QUALIFY"] = {{0, 10, "x"}};
  struct Row {
    std::string_view kind;
    double progress;
    std::optional<std::string_view> sky;
  };
  // A node exactly at the current progress still counts as ahead, so progress 0 finds "a" with 80.
  // At 0.1 that node is behind, and "b" and "c" tie at 40. Past 1 no node is left, and NaN
  // compares false with every position, so it finds none either.
  const Row rows[] = {
      {"race", 0, "a"},        {"race", 0.1, "c"},  // equal chances: the later node
      {"race", 0.95, "d"},     {"race", 1.01, std::nullopt},
      {"practice", 0.95, "q"}, {"warmup", 0.2, "p"},  // any other kind is practice
      {"qualifying", 0, "x"},  {"race", std::nan(""), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.progress));
    const std::optional<WeatherNode> peak = rest_rain_peak_ahead(rest, row.kind, row.progress);
    // Stops the test on a mismatch, so the sky below is not read from an empty optional.
    ASSERT_EQ(peak.has_value(), row.sky.has_value());
    if (peak) {
      EXPECT_EQ(peak->sky, *row.sky);
    }
  }
  EXPECT_EQ(rest_rain_peak_ahead(RestState{}, "race", 0), std::nullopt);
}

TEST(rest_ingest_lmu_state, usage_measures_the_last_rows_of_the_last_stint) {
  struct Row {
    const char* what;
    std::vector<Lap> laps;
    std::optional<double> per_lap;
  };
  // At most four rows are measured: 90 down to 69 over three laps is 7.0, where taking in the
  // first row would give 30 / 4 = 7.5. After a stint change only the new stint counts, its pit row
  // included: 100 down to 86 over two laps is again 7.0.
  const Row rows[] = {
      {"four rows of one stint",
       {{1, 1, false, 99},
        {2, 1, false, 90},
        {3, 1, false, 84},
        {4, 1, false, 78},
        {5, 1, false, 69}},
       7.0},
      {"a stint change",
       {{4, 1, false, 40},
        {5, 1, false, 30},
        {6, 2, true, 100},
        {7, 2, false, 94},
        {8, 2, false, 86}},
       7.0},
      {"a single row of the stint", {{4, 1, false, 40}, {5, 2, true, 100}}, std::nullopt},
      {"energy that rose", {{4, 1, false, 40}, {5, 1, false, 50}}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RestState rest;
    ingest(rest, kUsage, usage_body("Ana", row.laps));
    // The last energy and lap are stored even when no use could be measured, as in the last two
    // rows.
    const VeUse want{row.per_lap, row.laps.back().ve, row.laps.back().lap};
    EXPECT_EQ(rest.ve_use["Ana"], want);
    EXPECT_EQ(rest.usage_rows["Ana"].size(), row.laps.size());
  }
}

TEST(rest_ingest_lmu_state, usage_median_counts_only_clean_laps_of_the_stint) {
  struct Row {
    const char* what;
    std::vector<Lap> laps;
    std::optional<double> median;
  };
  // A sample is the energy drop between two neighbouring laps. In the first row the drops are 2,
  // 5, 3 and 4, sorted 2, 3, 4, 5, and the upper of the two middle ones is 4.
  const Row rows[] = {
      // Samples 2, 3, 4, 5: the upper middle.
      {"even count",
       {{1, 1, false, 100},
        {2, 1, false, 98},
        {3, 1, false, 93},
        {4, 1, false, 90},
        {5, 1, false, 86}},
       4.0},
      // Only 3 and 3 count: the refill, the pit lap, the gap and the old stint do not.
      {"skipped pairs",
       {{1, 1, false, 100},
        {2, 1, false, 50},
        {3, 2, true, 100},
        {4, 2, false, 97},
        {5, 2, false, 98},
        {6, 2, true, 90},
        {8, 2, false, 80},
        {9, 2, false, 77},
        {10, 2, false, 74}},
       3.0},
      {"one sample only", {{1, 1, false, 100}, {2, 1, false, 97}, {3, 1, true, 90}}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RestState rest;
    ingest(rest, kUsage, usage_body("Ana", row.laps));
    // Looks up with find, since operator[] would create an entry with 0 and hide that no median
    // was stored.
    const auto it = rest.ve_per_lap.find("Ana");
    EXPECT_EQ(it == rest.ve_per_lap.end() ? std::nullopt : std::optional<double>(it->second),
              row.median);
  }
  // One sample keeps the earlier median.
  RestState rest;
  rest.ve_per_lap["Ana"] = 6.5;
  // The only drop is 50 to 44, a use of 6, and a single sample is too little to replace the 6.5.
  ingest(rest, kUsage, usage_body("Ana", {{7, 3, false, 50}, {8, 3, false, 44}}));
  EXPECT_EQ(rest.ve_per_lap["Ana"], 6.5);
}

TEST(rest_ingest_lmu_state, usage_rows_need_numbers_and_an_integer_stint) {
  RestState rest;
  // Only Ana's first row survives: a pit value that is not a boolean reads as false, but a stint
  // of 1.5, of 1.0 or one above the signed 64-bit range is refused, as are a text lap, a missing
  // ve and a bare number.
  ingest(rest, kUsage, R"({
    "Ana": [{"lap": 1, "ve": 90, "stint": 1, "pit": "yes"},
            {"lap": 2, "ve": 80, "stint": 1.5},
            {"lap": 2, "ve": 80, "stint": 1.0},
            {"lap": "3", "ve": 70, "stint": 1},
            {"lap": 4, "stint": 1},
            {"lap": 5, "ve": 60, "stint": 9223372036854775808},
            7],
    "Bea": [{"lap": 2, "ve": 80, "stint": 1.5}],
    "Cid": {"lap": 1, "ve": 90, "stint": 1}
  })");
  EXPECT_EQ(rest.usage_rows["Ana"], (std::vector<UsageRow>{{1, 1, false, 90}}));
  // A driver whose rows are refused, or whose value is not a list, gets no entry in either map.
  EXPECT_EQ(rest.ve_use.count("Bea") + rest.usage_rows.count("Bea"), 0u);
  EXPECT_EQ(rest.ve_use.count("Cid") + rest.usage_rows.count("Cid"), 0u);

  // A driver without rows is left as it was, caution membership included.
  rest.caution_drivers.insert("Ana");
  const RestState before = rest;
  ingest(rest, kUsage, R"({"Ana": []})");
  EXPECT_EQ(rest, before);
}

TEST(rest_ingest_lmu_state, caution_laps_stay_out_of_the_median_after_the_caution) {
  // Green laps use 3, laps under the yellow 1.
  const std::vector<Lap> all = {{1, 1, false, 100}, {2, 1, false, 97}, {3, 1, false, 94},
                                {4, 1, false, 93},  {5, 1, false, 92}, {6, 1, false, 91},
                                {7, 1, false, 90},  {8, 1, false, 87}};
  // Gives the first n laps, the way an answer grows as the race goes on and repeats the laps
  // already reported.
  auto first = [&](std::size_t n) { return std::vector<Lap>(all.begin(), all.begin() + n); };
  RestState rest;
  ingest(rest, kUsage, usage_body("Ana", first(3)));
  EXPECT_FALSE(rest.caution_drivers.contains("Ana"));

  // The yellow comes out: the tick marks the flag and the drivers it knows.
  rest.under_caution = true;
  rest.caution_drivers.insert("Ana");
  // Laps 1 to 3 are already stored, so just 4 and 5 are new and are marked as caution laps.
  ingest(rest, kUsage, usage_body("Ana", first(5)));
  EXPECT_EQ(rest.caution_laps["Ana"], (std::set<std::int64_t>{4, 5}));
  EXPECT_TRUE(rest.caution_drivers.contains("Ana"));

  // Green again: the laps reported now were still run under the yellow.
  rest.under_caution = false;
  ingest(rest, kUsage, usage_body("Ana", first(5)));  // unchanged rows keep the driver marked
  EXPECT_TRUE(rest.caution_drivers.contains("Ana"));
  // Laps 6 and 7 are new to a driver still marked, so they count as caution laps although the flag
  // is off. This answer also removes the mark, which leaves lap 8 clean in the next one.
  ingest(rest, kUsage, usage_body("Ana", first(7)));
  EXPECT_EQ(rest.caution_laps["Ana"], (std::set<std::int64_t>{4, 5, 6, 7}));
  EXPECT_FALSE(rest.caution_drivers.contains("Ana"));

  ingest(rest, kUsage, usage_body("Ana", first(8)));
  EXPECT_EQ(rest.caution_laps["Ana"], (std::set<std::int64_t>{4, 5, 6, 7}));
  // Samples 3, 3 and 3; the caution laps would have pulled the median to 1.
  EXPECT_EQ(rest.ve_per_lap["Ana"], 3.0);
}

TEST(rest_ingest_lmu_state, a_new_driver_under_caution_counts_from_its_next_answer) {
  RestState rest;
  rest.under_caution = true;
  // With no stored rows it cannot be told which laps were run under the yellow, so the first
  // answer only marks the driver and stores the rows to compare with.
  ingest(rest, kUsage, usage_body("Bea", {{1, 1, false, 100}, {2, 1, false, 99}}));
  EXPECT_TRUE(rest.caution_drivers.contains("Bea"));
  EXPECT_EQ(rest.caution_laps.count("Bea"), 0u);  // no earlier rows to count from
  ingest(rest, kUsage,
         usage_body("Bea", {{1, 1, false, 100}, {2, 1, false, 99}, {3, 1, false, 98}}));
  EXPECT_EQ(rest.caution_laps["Bea"], (std::set<std::int64_t>{3}));
}

TEST(rest_energy_laps, divides_the_energy_by_the_freshest_use_a_lap) {
  RestState rest;
  rest.ve_use["Ana"] = {4.0, 60, 10};
  rest.ve_use["Bea"] = {std::nullopt, 60, 10};
  rest.ve_use["Cid"] = {5.0, 60, 10};
  rest.ve_per_lap["Ana"] = 3.0;
  rest.ve_per_lap["Bea"] = 6.0;
  struct Row {
    std::string_view driver;
    std::int16_t lap;
    std::optional<double> want;
  };
  // Ana's 60 divided by the median of 3.0 gives 20, where the last laps' use of 4.0 would give 15.
  // Cid has no median and falls back to 60 / 5 = 12. Data from lap 10 still answers on lap 12 but
  // not on 13, and a current lap below the stored one is not treated as old.
  const Row rows[] = {
      {"Ana", 12, 20.0},         {"Ana", 13, std::nullopt},  // four laps old, median or not
      {"Bea", 11, 10.0},         {"Cid", 10, 12.0},          // the last laps' use without a median
      {"Dan", 10, std::nullopt}, {"Ana", -5, 20.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.driver) + " " + std::to_string(row.lap));
    EXPECT_EQ(rest_energy_laps(rest, row.driver, row.lap), row.want);
  }
  // Energy is known but neither kind of use is, so there is nothing to divide by.
  rest.ve_use["Eve"] = {std::nullopt, 60, 10};
  EXPECT_EQ(rest_energy_laps(rest, "Eve", 10), std::nullopt);
}

TEST(digest_car_condition, fills_the_condition_from_the_telemetry) {
  snapshot::PlayerSnapshot player;
  // Wear alone must not be enough: until f1_car is set, the call leaves the state untouched.
  for (std::size_t w = 0; w < 4; ++w) player.wheels[w].wear = 0.9 - 0.1 * static_cast<double>(w);
  RestState rest;
  digest_car_condition(rest, player);
  EXPECT_EQ(rest, RestState{});  // no damage state in this telemetry

  player.f1_car.emplace();
  digest_car_condition(rest, player);
  EXPECT_EQ(rest.vehicle_damage, 0.0);
  EXPECT_EQ(rest.brake_condition, 1.0);
  EXPECT_EQ(rest.penalties_s, 0.0);

  // Damage comes in percent and the worst part decides: 45 on the diffuser beats 20 on the wing
  // and gives 0.45. Brakes are turned into what is left, so the worst damage of 30 gives 0.7.
  player.f1_car->rear_wing_damage = 20;
  player.f1_car->diffuser_damage = 45;
  player.f1_car->brake_damage = {10, 30, 5, 0};
  player.f1_car->penalty_s = 5;
  digest_car_condition(rest, player);
  EXPECT_EQ(rest.vehicle_damage, 0.45);
  EXPECT_DOUBLE_EQ(*rest.brake_condition, 0.7);
  // The tyre condition is the wear value of the four wheels in order. The last one repeats the
  // arithmetic that set it, so that the exact comparison does not hinge on rounding.
  EXPECT_EQ(rest.tyre_condition, (std::array<double, 4>{0.9, 0.8, 0.7, 0.9 - 0.1 * 3}));
  EXPECT_EQ(rest.penalties_s, 5.0);
}

TEST(rest_ingest_lmu_state, odd_answers_leave_values_absent_and_maps_alone) {
  const std::string_view bodies[] = {
      "null", "7", "\"text\"", "[]", "[{\"total\": 1}]", "true", R"({"RACE": [1], "Ana": 5})"};
  const std::string_view paths[] = {kGameState, kEstimate, kCondition, kWeather, kUsage};
  for (std::string_view path : paths) {
    for (std::string_view body : bodies) {
      SCOPED_TRACE(std::string(path) + " " + std::string(body));
      RestState rest;
      // Seeds one value for each kind of answer, so that a wrong clear in another reader's part
      // shows up as well.
      rest.pit_total = 1;
      rest.rain_chance_now = 2;
      rest.brake_condition = 3;
      rest.weather["RACE"] = {{0, 1, ""}};
      rest.usage_rows["Ana"] = {{1, 1, false, 50}};
      // An odd body clears the single value that belongs to its own path and nothing else. Weather
      // and usage maps stay as seeded, even for the object that names RACE and Ana with values of
      // the wrong type.
      RestState want = rest;
      if (path == kEstimate) want.pit_total.reset();
      if (path == kGameState) want.rain_chance_now.reset();
      if (path == kCondition) want.brake_condition.reset();
      ingest(rest, path, body);
      EXPECT_EQ(rest, want);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
