#include "engine/verdicts/corner_lookups.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/verdicts/corner_passes.h"
#include "engine/verdicts/tests/synthetic_lap.h"
#include "engine/verdicts/tests/verdict_test_values.h"

namespace wendivalo::engine {
namespace {

using testing::kSpaLapM;

CornerBook fresh_spa_book() {
  CornerBook book;
  corner_book_set_track(book, kSpa, kSpaLapM);
  return book;
}

std::string text(std::optional<std::string_view> name) {
  return name ? std::string(*name) : "none";
}

std::string text(const GuideCorner* corner) { return corner ? corner->name : "none"; }

TEST(corner_book_set_track, takes_the_located_corners_of_a_matching_guide) {
  const CornerBook book = fresh_spa_book();
  ASSERT_NE(book.guide, nullptr);
  EXPECT_EQ(book.guide->name, "Spa");
  ASSERT_EQ(book.corners.size(), 7u);
  EXPECT_EQ(book.corners.front()->name, "La Source");
  EXPECT_EQ(book.corners[1]->name, "Les Combes");  // the unlocated Eau Rouge is left out
  EXPECT_EQ(book.corners.back()->name, "Bus Stop chicane");
  for (std::size_t n : {book.last_pass.size(), book.best_pass.size(), book.recent_passes.size(),
                        book.last_time.size(), book.best_time.size(), book.times.size()}) {
    EXPECT_EQ(n, 7u);
  }
}

TEST(corner_book_set_track, leaves_the_book_without_corners_when_lengths_disagree) {
  struct Row {
    std::string_view track;
    double lap_m;
    std::string_view guide;  // "none" when no guide is found
    std::size_t corners;
  };
  const Row rows[] = {
      {kSpa, 6982 * 1.0199, "Spa", 7},
      {kSpa, 6982 * 1.0201, "Spa", 0},  // the guide is kept all the same
      {kSpa, 0, "Spa", 0},
      {"Suzuka", 5807, "Suzuka", 0},  // a guide without lap length
      {"Nowhere Raceway", 5000, "none", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lap_m);
    CornerBook book;
    EXPECT_TRUE(corner_book_set_track(book, row.track, row.lap_m));
    EXPECT_EQ(book.guide ? book.guide->name : "none", row.guide);
    EXPECT_EQ(book.corners.size(), row.corners);
    EXPECT_EQ(book.times.size(), row.corners);
    if (row.corners > 0) continue;
    EXPECT_EQ(track_corner_name_near(book, 100, row.lap_m), std::nullopt);
    EXPECT_EQ(track_next_corner(book, 100, row.lap_m, false), nullptr);
    EXPECT_EQ(track_has_corner_ahead(book, 100, row.lap_m), std::nullopt);
    EXPECT_EQ(track_previous_corner(book, 100, row.lap_m), std::nullopt);
    EXPECT_EQ(track_nearest_corner(book, 100, row.lap_m), std::nullopt);
  }
}

TEST(corner_book_set_track, rebuilds_only_when_the_name_changes) {
  CornerBook book;
  // A wrong lap length at the first tick leaves the book empty until the name changes.
  EXPECT_TRUE(corner_book_set_track(book, kSpa, 4000));
  EXPECT_FALSE(corner_book_set_track(book, kSpa, kSpaLapM));
  EXPECT_TRUE(book.corners.empty());

  EXPECT_TRUE(corner_book_set_track(book, "Circuit de Spa-Francorchamps", kSpaLapM));
  ASSERT_EQ(book.corners.size(), 7u);
  book.best_time[0] = 12.5;
  book.brake_mark = 40;
  book.last_tick_s = 99;
  EXPECT_FALSE(corner_book_set_track(book, "Circuit de Spa-Francorchamps", 4000));
  EXPECT_EQ(book.best_time[0], 12.5);

  // Same length, different bytes: a new book.
  EXPECT_TRUE(corner_book_set_track(book, "Circuit de Spa-Francorchamps ", kSpaLapM));
  EXPECT_EQ(book.best_time[0], std::nullopt);
  EXPECT_EQ(book.brake_mark, std::nullopt);
  EXPECT_EQ(book.last_tick_s, 0);
}

TEST(corner_lookups, find_the_corners_around_the_car_at_spa) {
  const CornerBook book = fresh_spa_book();
  struct Row {
    double d;
    std::string_view near, next, next_braking, previous, nearest;
    double ahead_m;
  };
  const Row rows[] = {
      // La Source 222 m ahead is not near: the corner passed last is named.
      {6900, "Bus Stop chicane", "La Source", "La Source", "Bus Stop chicane", "none", 222},
      {6950, "Bus Stop chicane", "La Source", "La Source", "Bus Stop chicane", "none", 172},
      {0, "La Source", "La Source", "La Source", "Bus Stop chicane", "none", 140},
      {3000, "Bruxelles", "Pouhon", "Bus Stop chicane", "Bruxelles", "Bruxelles", 580},
      // 120 m past Bruxelles' start, inside its 150 m.
      {2900, "Bruxelles", "Pouhon", "Bus Stop chicane", "Bruxelles", "Bruxelles", 680},
      // 620 m past: beyond its length and 150 m.
      {3400, "Bruxelles", "Pouhon", "Bus Stop chicane", "Bruxelles", "none", 180},
      // At a start line the corner is 0 m ahead and just passed.
      {2140, "Les Combes", "Les Combes", "Les Combes", "Les Combes", "Les Combes", 0},
      // Distances past the lap or below 0 wrap.
      {6982 + 2900, "Bruxelles", "Pouhon", "Bus Stop chicane", "Bruxelles", "Bruxelles", 680},
      {-82, "Bus Stop chicane", "La Source", "La Source", "Bus Stop chicane", "none", 222},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.d);
    EXPECT_EQ(text(track_corner_name_near(book, row.d, kSpaLapM)), row.near);
    EXPECT_EQ(text(track_next_corner(book, row.d, kSpaLapM, false)), row.next);
    EXPECT_EQ(text(track_next_corner(book, row.d, kSpaLapM, true)), row.next_braking);
    EXPECT_EQ(text(track_previous_corner(book, row.d, kSpaLapM)), row.previous);
    EXPECT_EQ(text(track_nearest_corner(book, row.d, kSpaLapM)), row.nearest);
    const std::optional<double> ahead = track_has_corner_ahead(book, row.d, kSpaLapM);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(*ahead, row.ahead_m, 1e-9);
  }
}

TEST(corner_lookups, give_ties_to_the_first_corner) {
  // Two corners starting at the same place, the second one a braking zone.
  TrackGuide guide{"Twin", {}, 1000, {}, {}};
  guide.corners = {GuideCorner{GuideCornerSpan{300, 350}, "First", "1", "fast", false, false},
                   GuideCorner{GuideCornerSpan{300, 400}, "Second", "2", "slow", true, false}};
  CornerBook book;
  book.track = "Twin";
  book.guide = &guide;
  book.corners = {&guide.corners[0], &guide.corners[1]};
  EXPECT_EQ(text(track_corner_name_near(book, 250, 1000)), "First");
  EXPECT_EQ(text(track_next_corner(book, 250, 1000, false)), "First");
  EXPECT_EQ(text(track_next_corner(book, 250, 1000, true)), "Second");
  EXPECT_EQ(text(track_previous_corner(book, 600, 1000)), "First");
  // First's own reach (50 + 150 m) decides, although Second's would cover it.
  EXPECT_EQ(text(track_nearest_corner(book, 520, 1000)), "none");
  EXPECT_EQ(text(track_nearest_corner(book, 500, 1000)), "First");
}

TEST(is_turn_label, accepts_t_and_digits_only) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {{"T1", true},     {"T12", true},  {"T", false},
                      {"t1", false},    {"T1a", false}, {"1", false},
                      {"", false},      {"T 1", false}, {"T١", false},  // a non-ASCII digit
                      {"Turn 1", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(is_turn_label(row.text), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
