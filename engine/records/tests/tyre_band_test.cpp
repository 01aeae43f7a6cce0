/*
 * Checks how tyre temperatures become bands: the optimum comes from the wheels' reports or falls
 * back to 92, a temperature is judged against it, the two tyres of an axle make one band, and
 * bands go to words and back. The bounds move with the optimum, so an expected band holds for the
 * optimum of its row or player.
 */
#include "engine/records/tyre_band.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace wendivalo::engine {
namespace {

// Sets nothing but the four optima; {} leaves them all empty, which stands for a car that reports
// none.
snapshot::PlayerSnapshot player_with_optima(std::array<std::optional<double>, 4> optima) {
  snapshot::PlayerSnapshot player;
  for (std::size_t w = 0; w < 4; ++w) player.wheels[w].optimal_temp_c = optima[w];
  return player;
}

TEST(tyre_optimal_temp, takes_the_largest_reported_optimum_or_92) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    std::array<std::optional<double>, 4> optima;
    double want;
  };
  // The largest value stands at the end in one row and at the front in another, so its wheel does
  // not matter.
  const Row rows[] = {
      {{}, 92.0},
      {{std::nullopt, std::nullopt, 85.0, 90.0}, 90.0},
      {{kNan, 70.0, std::nullopt, std::nullopt}, 70.0},  // NaN passed over
      {{kNan, kNan, kNan, kNan}, 92.0},
      {{100.0, 80.0, 80.0, 80.0}, 100.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    EXPECT_EQ(tyre_optimal_temp(player_with_optima(row.optima)), row.want);
  }
}

TEST(tyre_temp_band, judges_strictly_against_the_car_optimum) {
  const snapshot::PlayerSnapshot unknown = player_with_optima({});
  struct Row {
    double temperature;
    TyreBand want;
  };
  // Optimum 92: above 105 hot, 87 to 105 window, 78 up to 87 little_under,
  // 65 up to 78 coming_in, below 65 cold.
  const Row rows[] = {
      {105.1, TyreBand::hot},        {105.0, TyreBand::window},
      {87.0, TyreBand::window},      {86.9, TyreBand::little_under},
      {78.0, TyreBand::little_under}, {77.9, TyreBand::coming_in},
      {65.0, TyreBand::coming_in},   {64.9, TyreBand::cold},
      {std::nan(""), TyreBand::window},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.temperature);
    EXPECT_EQ(tyre_temp_band(unknown, row.temperature), row.want);
  }
  // A reported optimum of 80 moves every bound.
  const snapshot::PlayerSnapshot reported = player_with_optima({80.0, 80.0, 80.0, 80.0});
  // The bounds lie 13 above and 5, 14 and 27 below the optimum, so at 80 hot starts above 93 and
  // window at 75. At 92 the same 94 and 74 would be window and coming_in.
  EXPECT_EQ(tyre_temp_band(reported, 94.0), TyreBand::hot);
  EXPECT_EQ(tyre_temp_band(reported, 74.0), TyreBand::little_under);
}

TEST(axle_tyre_band, hot_wins_else_the_colder_tyre) {
  struct Row {
    double a;
    double b;
    double optimal;
    TyreBand want;
  };
  // At 92 a 60 is cold and a 110 hot, and the first two rows swap them to show that the order does
  // not matter. With no hot tyre the colder one decides: 95 is window and 80 little_under, so the
  // axle is little_under.
  const Row rows[] = {
      {60, 110, 92, TyreBand::hot},  // one hot tyre wins over a cold one
      {110, 60, 92, TyreBand::hot},
      {60, 95, 92, TyreBand::cold},
      {95, 80, 92, TyreBand::little_under},
      {95, 100, 92, TyreBand::window},
      {std::nan(""), 80, 92, TyreBand::little_under},  // NaN reads as window
      {90, 93, 80, TyreBand::window},                  // 13 above is not hot yet
      {90, 93.5, 80, TyreBand::hot},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.a << " " << row.b << " " << row.optimal);
    EXPECT_EQ(axle_tyre_band(row.a, row.b, row.optimal), row.want);
  }
}

TEST(tyre_band_from_word, reads_only_the_exact_words) {
  struct Row {
    std::string_view word;
    std::optional<TyreBand> want;
  };
  const Row rows[] = {
      {"cold", TyreBand::cold},
      {"coming_in", TyreBand::coming_in},
      {"little_under", TyreBand::little_under},
      {"window", TyreBand::window},
      {"hot", TyreBand::hot},
      {"hot ", std::nullopt},
      {"Hot", std::nullopt},
      {"", std::nullopt},
      {"coming in", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(tyre_band_from_word(row.word), row.want);
  }
  EXPECT_LT(TyreBand::cold, TyreBand::hot);  // colder compares smaller
}

// The word written for a band must be one the reader accepts, so a changed spelling has to change
// on both sides. The bands are listed by hand here; a new one is covered once it is added.
TEST(tyre_band_word, reads_back_as_its_band) {
  for (const TyreBand band : {TyreBand::cold, TyreBand::coming_in, TyreBand::little_under,
                              TyreBand::window, TyreBand::hot}) {
    SCOPED_TRACE(static_cast<int>(band));
    EXPECT_EQ(tyre_band_from_word(tyre_band_word(band)), band);
  }
}

}  // namespace
}  // namespace wendivalo::engine
