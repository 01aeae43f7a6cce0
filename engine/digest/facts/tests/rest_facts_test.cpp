/*
 * Checks the facts built from the REST readings and the two sources of a rain forecast. The first
 * test feeds a weather node and car readings through digest_rest_facts; the second adds forecast
 * samples from the game itself and shows when they replace the REST forecast. RestFixture puts the
 * clock halfway through a 3600 s race, which is what turns a node's start fraction into minutes
 * ahead. Wanted maps are layered from a base text plus a row's changes and compared exactly.
 */
#include "engine/digest/facts/rest_facts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/digest/digest_state.h"
#include "engine/digest/facts/tests/fact_rows_text.h"
#include "engine/digest/facts/tests/facts_diff.h"

namespace wendivalo::engine {
namespace {

using snapshot::F1ForecastSample;
using snapshot::F1Weather;
using testing::fact_rows;
using testing::facts_diff;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

struct RestFixture {
  DigestState digest;
  snapshot::GameSnapshot snapshot;

  RestFixture() {
    snapshot.session.session_kind = snapshot::SessionKind::race;
    // A node at 0.75 starts at 2700 s, which is 900 s or 15 minutes after the clock; one at 0.25
    // started at 900 s and lies behind it.
    snapshot.session.end_time_s = 3600;
    snapshot.session.time_s = 1800;
  }
  Facts run(bool with_penalty = true) {
    Facts facts;
    digest_rest_facts(digest, snapshot, facts, with_penalty);
    return facts;
  }
};

TEST(digest_rest_facts, rest_forecast_and_readings) {
  struct Row {
    const char* what;
    double length_s;
    double node_at;  // start fraction of the race node; the clock is at 1800 s
    double chance;
    bool with_penalty;
    const char* want;
  };
  // The REST part also holds brakes 0.624, 12 s of penalty and tyres
  // 0.91, 0.87, NaN, 0.95.
  constexpr std::string_view kReadings = "brakes_pct=62;tyre_condition_pct=87;rain_now_pct=30";
  const Row rows[] = {
      {"a node ahead at 0.75 of 3600 s", 3600, 0.75, 40, true,
       "rain_chance_pct=40;rain_in_min=15;sky_later=light_rain;penalty_s=12"},
      {"no penalty fact unless allowed", 3600, 0.75, 40, false,
       "rain_chance_pct=40;rain_in_min=15;sky_later=light_rain"},
      {"a node behind the clock is no forecast", 3600, 0.25, 40, true, "penalty_s=12"},
      {"no rain chance, no forecast", 3600, 0.75, 0, true, "penalty_s=12"},
      {"no session length", 0, 0.75, 40, true, "penalty_s=12"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RestFixture f;
    f.snapshot.session.end_time_s = row.length_s;
    RestState& rest = f.digest.car_condition;
    rest.weather["RACE"] = {WeatherNode{row.node_at, row.chance, "light_rain"}};
    // A decoy: the session is a race, so this later and wetter node must not reach any wanted
    // text.
    rest.weather["PRACTICE"] = {WeatherNode{0.9, 80, "storm"}};
    rest.rain_chance_now = 30;
    rest.brake_condition = 0.624;
    rest.penalties_s = 12;
    // The lowest known tyre counts, 0.87 as 87 %; the NaN must neither win nor hide the others.
    rest.tyre_condition = std::array<double, 4>{0.91, 0.87, kNan, 0.95};
    EXPECT_EQ(facts_diff(f.run(row.with_penalty), fact_rows(kReadings, row.want), {}, true), "");
  }
}

TEST(digest_rest_facts, game_forecast_stands_over_rest) {
  struct Row {
    const char* what;
    std::array<F1ForecastSample, 4> samples;
    const char* want;  // changes to the REST forecast's facts
    const char* gone;  // REST facts removed
  };
  // Takes minutes ahead first, then the chance in percent.
  const auto s = [](std::uint8_t min, std::uint8_t pct, F1Weather w = F1Weather::light_rain) {
    return F1ForecastSample{w, min, pct, 0, 0};
  };
  // The REST forecast alone gives 50 % in 15 min with "overcast".
  constexpr std::string_view kRest = "rain_chance_pct=50;rain_in_min=15;sky_later=overcast";
  // A sample at minute 0 also feeds rain_now_pct, but only with a chance above zero: the first row
  // gets 10, the others no such fact. With an unknown sky the REST text "overcast" is removed too,
  // so the two forecasts are not mixed.
  const Row rows[] = {
      {"equal chances: the later sample",
       {s(0, 10), s(5, 20), s(10, 40), s(15, 40)},
       "rain_chance_pct=40;rain_in_min=15;sky_later=light rain;rain_now_pct=10",
       ""},
      {"past an hour ahead is ignored",
       {s(0, 0), s(5, 20), s(61, 90), s(30, 0)},
       "rain_chance_pct=20;rain_in_min=5;sky_later=light rain",
       ""},
      {"no chance anywhere keeps the REST forecast",
       {s(0, 0), s(5, 0), s(10, 0), s(15, 0)},
       "",
       ""},
      {"an unknown sky is left out",
       {s(0, 0), s(5, 30, F1Weather::unknown), s(70, 0), s(80, 0)},
       "rain_chance_pct=30;rain_in_min=5",
       "sky_later"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RestFixture f;
    // The session length and clock stay as the fixture set them, so this node is again 15 minutes
    // ahead.
    f.digest.car_condition.weather["RACE"] = {WeatherNode{0.75, 50, "overcast"}};
    f.snapshot.session.forecast.assign(row.samples.begin(), row.samples.end());
    EXPECT_EQ(facts_diff(f.run(), fact_rows(kRest, row.want, row.gone), {}, true), "");
  }
}

}  // namespace
}  // namespace wendivalo::engine
