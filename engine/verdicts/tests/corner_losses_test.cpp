#include "engine/verdicts/corner_losses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/verdicts/corner_passes.h"
#include "engine/verdicts/tests/synthetic_lap.h"
#include "engine/verdicts/tests/verdict_test_values.h"

namespace wendivalo::engine {
namespace {

constexpr double kTick = 5000;  // the book's latest tick in the hand-made books

std::string describe(const std::optional<PassDiff>& diff) {
  if (!diff) return "none";
  return std::string(diff_kind_name(diff->kind)) + " " + std::to_string(diff->value);
}

BookPass pass(std::optional<double> brake_m, std::optional<double> throttle_m, double min_kmh,
              double exit_kmh, double tc_s = 0, double abs_s = 0) {
  return BookPass{brake_m, throttle_m, min_kmh, exit_kmh, tc_s, abs_s};
}

const BookPass kBest = pass(100, 50, 80, 150);

// The seven located corners of Spa with empty records.
CornerBook spa_book() {
  CornerBook book;
  corner_book_set_track(book, testing::kSpaTrack, testing::kSpaLapM);
  book.last_tick_s = kTick;
  return book;
}

// Every corner with a 10 s best and a latest time of 10 s plus `losses[i]`,
// the latest segments ending one after another up to the latest tick; the
// passes equal unless a test changes them.
CornerBook book_with_losses(const std::vector<double>& losses) {
  CornerBook book = spa_book();
  double ended = kTick - 10.0 * static_cast<double>(losses.size() - 1);
  for (std::size_t i = 0; i < losses.size(); ++i) {
    book.last_time[i] = SegmentTime{10 + losses[i], ended};
    book.best_time[i] = 10;
    book.last_pass[i] = kBest;
    book.best_pass[i] = kBest;
    ended += 10;
  }
  return book;
}

TEST(track_pass_compare, takes_the_strongest_difference_of_one_unit_or_more) {
  struct Row {
    const char* what;
    BookPass latest;
    BookPass best;
    std::optional<PassDiff> want;
  };
  const Row rows[] = {
      {"the same pass", kBest, kBest, std::nullopt},
      {"braked 25 m early", pass(125, 50, 80, 150), kBest, PassDiff{DiffKind::brake_early, 25}},
      {"braked 10 m early is one unit", pass(110, 50, 80, 150), kBest,
       PassDiff{DiffKind::brake_early, 10}},
      {"braked 9 m early", pass(109, 50, 80, 150), kBest, std::nullopt},
      {"braked 25 m late and lost 6 km/h", pass(75, 50, 74, 150), kBest,
       PassDiff{DiffKind::brake_late, 25}},
      {"braked 25 m late and lost only 2 km/h", pass(75, 50, 78, 150), kBest, std::nullopt},
      {"equal scores go to the later kind", pass(115, 50, 75.5, 150), kBest,
       PassDiff{DiffKind::slow_middle, 4.5}},
      {"20 m late on the throttle", pass(100, 70, 80, 150), kBest,
       PassDiff{DiffKind::throttle_late, 20}},
      {"8 km/h slower out", pass(100, 50, 80, 142), kBest, PassDiff{DiffKind::slow_exit, 8}},
      {"slow out beats a smaller throttle score", pass(100, 70, 80, 140), kBest,
       PassDiff{DiffKind::slow_exit, 10}},
      {"no brake point: no brake kinds", pass(std::nullopt, 50, 74, 150), kBest,
       PassDiff{DiffKind::slow_middle, 6}},
      {"reference without throttle point", pass(100, 90, 80, 150), pass(100, std::nullopt, 80, 150),
       std::nullopt},
      {"a speed that is no number never counts", pass(125, 50, kNan, 150), kBest,
       PassDiff{DiffKind::brake_early, 25}},
      {"faster everywhere", pass(80, 30, 90, 160), kBest, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(describe(track_pass_compare(row.latest, row.best)), describe(row.want)) << row.what;
  }
}

TEST(track_corner_beyond_noise, needs_six_times_and_a_latest_time_out_of_the_spread) {
  CornerBook book = spa_book();
  book.times[0] = {10.0, 10.1, 10.2, 10.1, 10.0, 10.6};
  book.last_time[0] = SegmentTime{10.6, kTick};
  // Median 10.1, MAD 0.1: the band is 0.29652 s.
  EXPECT_TRUE(track_corner_beyond_noise(book, 0, false));
  book.last_time[0] = SegmentTime{10.4, kTick};
  EXPECT_TRUE(track_corner_beyond_noise(book, 0, false));
  book.last_time[0] = SegmentTime{10.39, kTick};
  EXPECT_FALSE(track_corner_beyond_noise(book, 0, false));
  EXPECT_TRUE(track_corner_beyond_noise(book, 0, true));

  // Five times: only differing inputs keep the corner.
  book.times[0] = {10.0, 10.1, 10.2, 10.1, 10.0};
  book.last_time[0] = SegmentTime{11.5, kTick};
  EXPECT_FALSE(track_corner_beyond_noise(book, 0, false));
  EXPECT_TRUE(track_corner_beyond_noise(book, 0, true));
  // Six times but no latest time.
  book.times[1] = {10.0, 10.1, 10.2, 10.1, 10.0, 10.6};
  EXPECT_FALSE(track_corner_beyond_noise(book, 1, false));
  {
    InstalledSwitches inputs_off{{"sk.corner_inputs", false}};
    EXPECT_FALSE(track_corner_beyond_noise(book, 0, true));
  }
  {
    InstalledSwitches noise_off{{"sk.corner_noise", false}};
    EXPECT_TRUE(track_corner_beyond_noise(book, 0, false));
    EXPECT_TRUE(track_corner_beyond_noise(book, 1, false));
  }
}

// The spread is worked out once for a corner's times: a new time, or
// another book with other times at the same corner, must move it.
TEST(track_corner_beyond_noise, the_spread_follows_the_corners_times) {
  CornerBook book = spa_book();
  book.times[2] = {10.0, 10.1, 10.2, 10.1, 10.0, 10.6};
  book.last_time[2] = SegmentTime{10.4, kTick};
  EXPECT_TRUE(track_corner_beyond_noise(book, 2, false));
  // A wider spread: median 10.1, MAD 0.3, the band 0.89 s.
  book.times[2] = {9.8, 10.1, 10.4, 10.1, 9.8, 10.6};
  EXPECT_FALSE(track_corner_beyond_noise(book, 2, false));
  CornerBook other = spa_book();
  other.times[2] = {10.0, 10.1, 10.2, 10.1, 10.0, 10.6};
  other.last_time[2] = SegmentTime{10.4, kTick};
  EXPECT_TRUE(track_corner_beyond_noise(other, 2, false));
  EXPECT_FALSE(track_corner_beyond_noise(book, 2, false));
}

TEST(track_corner_losses, takes_the_largest_loss_of_the_latest_lap) {
  CornerBook book = book_with_losses({0.1, 0.5, 0.2, 0.5, 0.0, 0.3, 0.1});
  // Corners 1 and 3 lost as much; the later wins. Differing inputs keep a
  // corner with few times.
  book.last_pass[1] = pass(125, 50, 80, 150);
  book.last_pass[3] = pass(100, 50, 74, 150);
  std::optional<CornerLoss> loss = track_corner_losses(book);
  ASSERT_TRUE(loss);
  EXPECT_EQ(loss->name, book.corners[3]->name);
  EXPECT_DOUBLE_EQ(loss->loss_s, 0.5);
  EXPECT_EQ(loss->kind, DiffKind::slow_middle);
  EXPECT_DOUBLE_EQ(loss->value, 6);

  // Same inputs and too few times: nothing is beyond noise.
  book.last_pass[1] = kBest;
  book.last_pass[3] = kBest;
  EXPECT_EQ(track_corner_losses(book), std::nullopt);

  // Without the noise test the largest loss wins, its kind none.
  InstalledSwitches noise_off{{"sk.corner_noise", false}};
  loss = track_corner_losses(book);
  ASSERT_TRUE(loss);
  EXPECT_EQ(loss->name, book.corners[3]->name);
  EXPECT_EQ(loss->kind, std::nullopt);
  // A corner without a best time does not qualify.
  book.best_time[3].reset();
  EXPECT_EQ(track_corner_losses(book)->name, book.corners[1]->name);
}

TEST(track_corner_losses, waits_for_every_corner_of_the_latest_lap) {
  InstalledSwitches noise_off{{"sk.corner_noise", false}};
  CornerBook book = book_with_losses({0.1, 0.5, 0.2, 0.5, 0.0, 0.3, 0.1});
  ASSERT_TRUE(track_corner_losses(book));

  CornerBook first_lap = book;
  first_lap.last_time[6].reset();
  EXPECT_EQ(track_corner_losses(first_lap), std::nullopt);

  // The segments sum to 71.7 s: a latest time that ended 72.7 s before the
  // tick still belongs to the lap, one ended later than that does not.
  CornerBook missed = book;
  missed.last_time[0]->ended_at_s = kTick - 72.6;
  EXPECT_TRUE(track_corner_losses(missed));
  missed.last_time[0]->ended_at_s = kTick - 72.8;
  EXPECT_EQ(track_corner_losses(missed), std::nullopt);

  CornerBook nan_time = book;
  nan_time.last_time[2]->time_s = kNan;
  EXPECT_EQ(track_corner_losses(nan_time), std::nullopt);

  EXPECT_EQ(track_corner_losses(CornerBook{}), std::nullopt);
}

TEST(track_corner_loss_at, needs_differing_inputs_and_both_times) {
  CornerBook book = book_with_losses({0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4});
  book.last_pass[2] = pass(75, 50, 74, 150);
  std::optional<CornerLoss> loss = track_corner_loss_at(book, 2);
  ASSERT_TRUE(loss);
  EXPECT_EQ(loss->name, book.corners[2]->name);
  EXPECT_NEAR(loss->loss_s, 0.4, 1e-12);
  EXPECT_EQ(loss->kind, DiffKind::brake_late);
  EXPECT_DOUBLE_EQ(loss->value, 25);

  EXPECT_EQ(track_corner_loss_at(book, 1), std::nullopt);  // same inputs
  book.best_time[2].reset();
  EXPECT_EQ(track_corner_loss_at(book, 2), std::nullopt);
  EXPECT_EQ(track_corner_loss_at(book, 7), std::nullopt);  // outside the book
  EXPECT_EQ(track_corner_loss_at(CornerBook{}, 0), std::nullopt);

  // Stored times that show the loss is noise drop it.
  book = book_with_losses({0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4});
  book.last_pass[2] = pass(75, 50, 74, 150);
  book.times[2] = {10.0, 10.5, 10.9, 10.2, 10.6, 10.4};
  EXPECT_TRUE(track_corner_loss_at(book, 2));
  InstalledSwitches inputs_off{{"sk.corner_inputs", false}};
  EXPECT_EQ(track_corner_loss_at(book, 2), std::nullopt);
}

TEST(track_worst_corner, needs_most_recent_times_over_the_best) {
  CornerBook book = spa_book();
  book.best_time[4] = 10;
  book.best_pass[4] = kBest;
  // 6 of 10 at least 0.15 s over, median 0.25 s over.
  book.times[4] = {10.0, 10.05, 10.1, 10.1, 10.25, 10.25, 10.3, 10.4, 10.5, 10.6};
  std::optional<WorstCorner> worst = track_worst_corner(book);
  ASSERT_TRUE(worst);
  EXPECT_EQ(worst->name, book.corners[4]->name);
  EXPECT_NEAR(worst->excess_s, 0.25, 1e-9);
  EXPECT_EQ(worst->kind, std::nullopt);  // no recent passes

  // 5 of 10 over is not enough.
  book.times[4] = {10.0, 10.05, 10.1, 10.1, 10.12, 10.25, 10.3, 10.4, 10.5, 10.6};
  EXPECT_EQ(track_worst_corner(book), std::nullopt);
  // Enough over, but a median only 0.18 s over.
  book.times[4] = {10.0, 10.18, 10.18, 10.18, 10.18, 10.18};
  EXPECT_EQ(track_worst_corner(book), std::nullopt);
  // Five times are too few.
  book.times[4] = {10.3, 10.3, 10.3, 10.3, 10.3};
  EXPECT_EQ(track_worst_corner(book), std::nullopt);

  // Equal excesses go to the later corner.
  book.times[4] = {10.25, 10.25, 10.25, 10.25, 10.25, 10.25};
  book.best_time[1] = 20;
  book.times[1] = {20.25, 20.25, 20.25, 20.25, 20.25, 20.25};
  EXPECT_EQ(track_worst_corner(book)->name, book.corners[4]->name);
  book.times[1] = {20.5, 20.5, 20.5, 20.5, 20.5, 20.5};
  EXPECT_EQ(track_worst_corner(book)->name, book.corners[1]->name);
}

TEST(track_worst_corner, reports_the_most_frequent_kind_of_the_recent_passes) {
  struct Row {
    const char* what;
    std::vector<BookPass> recent;
    std::optional<DiffKind> kind;
    double value;
  };
  const BookPass early20 = pass(120, 50, 80, 150);
  const BookPass early30 = pass(130, 50, 80, 150);
  const BookPass slow6 = pass(100, 50, 74, 150);
  const Row rows[] = {
      {"twice early", {early20, slow6, early30}, DiffKind::brake_early, 30},
      {"a tie goes to the later last occurrence", {early20, slow6}, DiffKind::slow_middle, 6},
      {"the other order", {slow6, early20}, DiffKind::brake_early, 20},
      {"passes equal to the best", {kBest, kBest}, std::nullopt, 0},
  };
  for (const Row& row : rows) {
    CornerBook book = spa_book();
    book.best_time[0] = 10;
    book.best_pass[0] = kBest;
    book.times[0] = {10.3, 10.3, 10.3, 10.3, 10.3, 10.3};
    book.recent_passes[0] = row.recent;
    const std::optional<WorstCorner> worst = track_worst_corner(book);
    ASSERT_TRUE(worst) << row.what;
    EXPECT_EQ(worst->kind, row.kind) << row.what;
    EXPECT_DOUBLE_EQ(worst->value, row.value) << row.what;
  }
}

TEST(collect_corner_rows_indexed, keeps_corners_of_the_latest_lap_with_a_best_time) {
  CornerBook book = book_with_losses({0.1, 0.5, 0.2, 0.5, 0.0, 0.3, 0.1});
  book.last_pass[1] = pass(125, 50, 80, 150);
  book.best_time[5].reset();
  const double lap_s = track_latest_segments_sum(book);
  EXPECT_NEAR(lap_s, 71.7, 1e-9);

  std::vector<CornerLossRow> rows = collect_corner_rows_indexed(book, 0, 7, lap_s, false);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1].corner, 1u);
  EXPECT_EQ(rows[1].name, book.corners[1]->name);
  EXPECT_NEAR(rows[1].loss_s, 0.5, 1e-12);
  EXPECT_EQ(rows[1].kind, DiffKind::brake_early);
  EXPECT_DOUBLE_EQ(rows[1].value, 25);
  EXPECT_EQ(rows[0].kind, std::nullopt);
  EXPECT_EQ(rows[5].corner, 6u);  // corner 5 has no best time

  // The noise check keeps the corner whose inputs differ.
  rows = collect_corner_rows_indexed(book, 0, 7, lap_s, true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].corner, 1u);

  // A range, and one past the book's end.
  rows = collect_corner_rows_indexed(book, 2, 99, lap_s, false);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows.front().corner, 2u);

  // An old latest time drops out only while the lap time is finite.
  book.last_time[0]->ended_at_s = kTick - 100;
  EXPECT_EQ(collect_corner_rows_indexed(book, 0, 7, lap_s, false).size(), 5u);
  book.last_time[6].reset();
  const double missing = track_latest_segments_sum(book);
  EXPECT_TRUE(std::isinf(missing));
  rows = collect_corner_rows_indexed(book, 0, 7, missing, false);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.front().corner, 0u);
}

TEST(collect_corner_rows, compares_the_latest_inputs_with_the_best) {
  CornerBook book = book_with_losses({0.1, 0.5, 0.2, 0.5, 0.0, 0.3, 0.1});
  book.last_pass[0] = pass(88, 70, 76, 145, 1.0, 0.6);
  book.recent_passes[0] = {pass(95, 50, 80, 150), pass(std::nullopt, 50, 80, 150),
                           pass(80, 50, 80, 150), pass(88, 70, 76, 145)};
  book.last_pass[1] = pass(std::nullopt, std::nullopt, 80, 150);
  book.best_pass[1] = pass(std::nullopt, 50, 80, 150);
  book.last_pass[2] = pass(103, 60, 78, 147, 0.4, 0.5);
  book.recent_passes[2] = {pass(103, 60, 78, 147), pass(101, 60, 78, 147)};
  book.best_pass[3].reset();

  const std::vector<CornerLossRow> rows =
      collect_corner_rows_indexed(book, 0, 4, track_latest_segments_sum(book), false);
  ASSERT_EQ(rows.size(), 4u);
  const std::vector<CornerDetailRow> details = collect_corner_rows(book, rows);
  ASSERT_EQ(details.size(), 3u);  // corner 3 has no best pass

  const CornerDetailRow want0{book.corners[0]->name,
                              0,
                              true,
                              -12.0,
                              true,
                              (-5.0 - 20 - 12) / 3,
                              true,
                              4.0,
                              true,
                              20.0,
                              true,
                              5.0,
                              true,
                              true};
  EXPECT_EQ(details[0], want0);

  // No brake point in either pass; the best has a throttle point, the latest none.
  EXPECT_EQ(details[1].brake_diff_m, std::nullopt);
  EXPECT_FALSE(details[1].brake_off);
  EXPECT_EQ(details[1].throttle_diff_m, std::nullopt);

  // Small differences, and only two recent passes with brake points: no mean.
  EXPECT_FALSE(details[2].brake_off);
  EXPECT_DOUBLE_EQ(*details[2].brake_diff_m, 3);
  EXPECT_EQ(details[2].brake3_mean_m, std::nullopt);
  EXPECT_FALSE(details[2].brake3_off);
  EXPECT_FALSE(details[2].min_off);
  EXPECT_FALSE(details[2].throttle_off);
  EXPECT_FALSE(details[2].exit_off);
  EXPECT_TRUE(details[2].abs_longer);
  EXPECT_FALSE(details[2].tc_longer);

  // A best pass without brake point gives the latest pass's own point.
  book.best_pass[2] = pass(std::nullopt, 50, 80, 150);
  EXPECT_EQ(collect_corner_rows(book, {rows[2]})[0].brake_diff_m, 103);
}

// The whole path: passes cut from a driven lap, then the costliest corner.
TEST(track_corner_losses, finds_the_corner_slowed_on_the_latest_driven_lap) {
  using namespace testing;
  SyntheticPlan slow = spa_plan();
  slow[2].min_kmh = 60;  // Bruxelles, 15 km/h slower at the apex
  const std::vector<SyntheticPlan> laps = {spa_plan(), spa_plan(), slow};

  CornerBook book;
  synthetic_feed(book, synthetic_drive(laps, 1, 0, 300));
  ASSERT_EQ(book.corners.size(), 7u);

  const std::optional<CornerLoss> loss = track_corner_losses(book);
  ASSERT_TRUE(loss);
  EXPECT_EQ(loss->name, book.corners[2]->name);
  EXPECT_EQ(loss->kind, DiffKind::slow_middle);
  EXPECT_NEAR(loss->value, 15, 1);
  const double lost = synthetic_time_s(slow, 2780, 3580) - synthetic_time_s(spa_plan(), 2780, 3580);
  EXPECT_NEAR(loss->loss_s, lost, 0.04);

  const std::optional<CornerLoss> at = track_corner_loss_at(book, 2);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->name, loss->name);
}

}  // namespace
}  // namespace wendivalo::engine
