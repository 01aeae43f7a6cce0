#include "engine/verdicts/tyre_verdict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/verdicts/verdict_median.h"

namespace wendivalo::engine {
namespace {

constexpr double kNone = -100;  // no reading
using Temps = std::array<double, 4>;

TEST(tyre_band_held, moves_past_a_limit_only_by_more_than_two_degrees) {
  using Band = std::optional<TyreBand>;
  struct Row {
    double d;
    Band held;
    TyreBand want;
  };
  const Row rows[] = {
      {14, {}, TyreBand::hot},                 // no band held: the plain limits
      {13, {}, TyreBand::window},
      {-5, {}, TyreBand::window},
      {-5.01, {}, TyreBand::little_under},
      {-14, {}, TyreBand::little_under},
      {-27, {}, TyreBand::coming_in},
      {-27.5, {}, TyreBand::cold},
      {14, TyreBand::window, TyreBand::window},  // not above 13 + 2
      {15, TyreBand::window, TyreBand::window},
      {15.5, TyreBand::window, TyreBand::hot},
      {11, TyreBand::hot, TyreBand::hot},  // not below 13 - 2
      {8.9, TyreBand::hot, TyreBand::window},
      {0, TyreBand::cold, TyreBand::window},  // three bands in one go
      {-40, TyreBand::hot, TyreBand::cold},
      {-7, TyreBand::window, TyreBand::window},
      {-7.1, TyreBand::window, TyreBand::little_under},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.d);
    EXPECT_EQ(tyre_band_held(row.d, row.held), row.want);
  }
}

// Feeds one reading a second for `seconds` seconds from `from`.
void feed(TyreTracker& t, double from, double seconds, const Temps& temps, double optimal = 92) {
  for (double s = 0; s <= seconds; s += 1) verdict_tyre(t, from + s, temps, optimal);
}

TEST(verdict_tyre, bands_wheels_axles_and_the_car) {
  TyreTracker t;
  feed(t, 0, 5, {106, 90, 80, 84});
  const TyreVerdict& v = t.verdict;
  EXPECT_EQ(v.front, "window");  // axle mean 98: 6 above
  EXPECT_EQ(v.rear, "little_under");  // 82: 10 under
  EXPECT_EQ(v.car, std::nullopt);
  EXPECT_EQ(v.wheels, (std::array<std::optional<std::string_view>, 4>{"hot", "window",
                                                                      "little_under",
                                                                      "little_under"}));
  EXPECT_EQ(v.front_c, 98);
  EXPECT_EQ(v.rear_c, 82);
  EXPECT_EQ(v.optimal_c, 92);

  feed(t, 6, 20, {92, 92, 92.5, kNone});
  EXPECT_EQ(t.verdict.car, "window");
  EXPECT_EQ(t.verdict.rear_c, 93);  // one tyre is the axle; 92.5 rounds away from zero
  EXPECT_EQ(t.verdict.wheels[3], std::nullopt);
}

TEST(verdict_tyre, keeps_ten_seconds_and_holds_bands) {
  TyreTracker t;
  feed(t, 0, 20, {106, 106, 92, 92});
  EXPECT_EQ(t.verdict.front, "hot");
  // A steady 103 C (d = 11) keeps the held "hot"; 100.9 C (d = 8.9) leaves it.
  feed(t, 21, 15, {103, 103, 92, 92});
  EXPECT_EQ(t.verdict.front, "hot");
  EXPECT_EQ(t.verdict.wheels[0], "hot");
  EXPECT_EQ(t.verdict.front_c, 103);
  feed(t, 37, 15, {100.9, 100.9, 92, 92});
  EXPECT_EQ(t.verdict.front, "window");
  EXPECT_EQ(t.verdict.wheels[0], "window");
  EXPECT_EQ(t.verdict.front_c, 101);
  EXPECT_EQ(t.samples.front().time_s, 42);  // 52 - 10: ten seconds kept
}

TEST(verdict_tyre, needs_both_axles) {
  TyreTracker t;
  feed(t, 0, 3, {kNone, kNone, 92, 92});
  EXPECT_EQ(t.verdict.front, std::nullopt);
  EXPECT_EQ(t.axle_bands[0], std::nullopt);
  EXPECT_EQ(t.axle_bands[1], TyreBand::window);
  // -100 exactly is no reading; a NaN is none either.
  feed(t, 4, 3, {kNone, std::numeric_limits<double>::quiet_NaN(), 92, 92});
  EXPECT_EQ(t.verdict.front, std::nullopt);
  EXPECT_EQ(t.wheel_bands[0], std::nullopt);
}

TEST(verdict_tyre, time_going_back_starts_over) {
  TyreTracker t;
  feed(t, 0, 20, {106, 106, 92, 92});
  ASSERT_EQ(t.verdict.front, "hot");
  // From "hot" a median of 104 (d = 12) stays hot; from nothing it is the window.
  verdict_tyre(t, 19.9, {104, 104, 92, 92}, 92);
  EXPECT_EQ(t.samples.size(), 1u);
  EXPECT_EQ(t.verdict.front, "window");
}

TEST(verdict_tyre, passes_over_a_time_that_is_not_finite) {
  TyreTracker t;
  feed(t, 0, 20, {106, 106, 92, 92});
  const std::size_t kept = t.samples.size();
  verdict_tyre(t, std::numeric_limits<double>::quiet_NaN(), {50, 50, 50, 50}, 92);
  EXPECT_EQ(t.samples.size(), kept);
  feed(t, 21, 30, {92, 92, 92, 92});
  EXPECT_EQ(t.samples.size(), 11u);  // still 10 s
  EXPECT_EQ(t.verdict.front, "window");
}

// The medians kept in order as samples come and go are the medians of the
// window worked out afresh, through no readings, NaNs, infinities, equal
// values, a window that empties and time going back.
TEST(verdict_tyre, kept_medians_follow_the_window) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double cycle[] = {92, kNone, 95.5, kNan, 92, 101, kInf, 88.25, 92, -99};
  TyreTracker t;
  double time = 0;
  for (int i = 0; i < 400; ++i) {
    // Mostly 0.1 s apart; a gap longer than the window, and twice time going back.
    time += i == 150 ? 30 : (i == 90 || i == 300) ? -5 : 0.1 * (1 + i % 3);
    const Temps temps{cycle[i % 10], cycle[(i * 3 + 1) % 10], cycle[(i / 7) % 10],
                      i % 13 == 0 ? kNone : cycle[(i * 7 + 2) % 10]};
    verdict_tyre(t, time, temps, 92);

    std::array<std::vector<double>, 6> fresh;
    for (std::size_t k = 0; k < t.samples.size(); ++k) {
      const Temps& c = t.samples[k].carcass_c;
      for (std::size_t w = 0; w < 4; ++w)
        if (c[w] > kNone) fresh[w].push_back(c[w]);
      for (std::size_t a = 0; a < 2; ++a) {
        const double l = c[2 * a], r = c[2 * a + 1];
        if (l > kNone && r > kNone)
          fresh[4 + a].push_back((l + r) / 2);
        else if (l > kNone || r > kNone)
          fresh[4 + a].push_back(l > kNone ? l : r);
      }
    }
    std::optional<double> front;
    std::optional<double> rear;
    for (std::size_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(testing::Message() << "step " << i << ", list " << k);
      const std::optional<double> want = verdict_median(fresh[k]);
      std::vector<double>& finite = fresh[k];
      std::erase_if(finite, [](double v) { return !std::isfinite(v); });
      std::sort(finite.begin(), finite.end());
      EXPECT_EQ(t.ordered[k], finite);
      if (k == 4) front = want;
      if (k == 5) rear = want;
    }
    if (t.verdict.front) {
      ASSERT_TRUE(front && rear);
      EXPECT_EQ(t.verdict.front_c, std::round(*front));
      EXPECT_EQ(t.verdict.rear_c, std::round(*rear));
    } else {
      EXPECT_TRUE(!front || !rear);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
