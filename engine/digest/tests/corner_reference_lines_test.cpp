/*
 * Checks how a comparison of the last pass with the best one becomes text about a corner.
 * digest_corner_reference_lines turns each known reading into a line with placeholders for the
 * numbers, and adds lines on where the fastest driver in class and a rival brake.
 * digest_corner_book_text joins the lines of each corner into one entry, with the placeholders in
 * one text and the facts filled in in the other, and gathers the corners without lines in a last
 * entry. The size of the loss decides whether a corner is quiet, described or left out.
 */
#include "engine/digest/corner_reference_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/tests/scene_track.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// Follows the first line about his own braking, whichever that is, and appears once per corner.
constexpr const char* kNote =
    " (measured against his own best pass: not a distance to brake at, and not a marker)";

using Lines = std::vector<std::string>;

TEST(corner_keys, cover_twelve_corners) {
  // The table counts corners from 0 while the names count from 1, so index 11 gives corner_12.
  EXPECT_EQ(kCornerKeys[0].brake_m, "corner_1_brake_m");
  EXPECT_EQ(kCornerKeys[2].min_kmh, "corner_3_min_kmh");
  EXPECT_EQ(kCornerKeys[11].rival_m, "corner_12_rival_m");
  EXPECT_EQ(kCornerKeys[9].brake3_m, "corner_10_brake3_m");
}

TEST(digest_corner_reference_lines, one_line_per_known_reading) {
  struct Row {
    const char* what;
    std::size_t index;
    CornerComparison comparison;
    Lines want;
  };
  // The sign picks the words and the number stays a placeholder: brake 12 is earlier, exit speed 5
  // is slower, while min speed -4 is faster and throttle -20 is sooner.
  CornerComparison everything;
  everything.brake = 12;
  everything.brake_recent = 11;
  everything.min_speed = -4;
  everything.throttle = -20;
  everything.exit_speed = 5;
  everything.abs_longer = true;
  everything.tc_longer = true;
  CornerComparison slow_middle;
  slow_middle.min_speed = 4.0;
  CornerComparison recent_only;
  recent_only.brake_recent = -3;
  const Row rows[] = {
      {"only the slowest point",
       2,
       slow_middle,
       {"{corner_3_min_kmh} km/h slower at the slowest point"}},
      {"the recent laps carry the note without a brake line",
       0,
       recent_only,
       {std::string("on the recent laps {corner_1_brake3_m} m later than on your best, on "
                    "average") +
        kNote}},
      {"every reading, the note once",
       11,
       everything,
       {std::string("brakes {corner_12_brake_m} m earlier than on your best") + kNote,
        "on the recent laps {corner_12_brake3_m} m earlier than on your best, on average",
        "{corner_12_min_kmh} km/h faster at the slowest point",
        "full throttle {corner_12_throttle_m} m sooner",
        "{corner_12_exit_kmh} km/h slower onto the straight",
        "the ABS working longer than on your best", "the TC working longer than on your best"}},
      {"nothing known", 4, CornerComparison{}, {}},
      {"outside the table", 12, everything, {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(digest_corner_reference_lines(DigestState{}, row.index, row.comparison, Facts{}),
              row.want)
        << row.what;
  }
}

// A lap at full speed but for one corner: braking at `brake_m` down to 90 km/h
// at 2150 m, on the throttle from 2200 m.
Trace corner_trace(double brake_m) {
  Trace t;
  for (double d = 0; d < kLapM; d += 5) {
    double v = 250;
    // The speed falls evenly from 250 to 90: with brake_m at 2000 the car does 250 - 160 * 75 /
    // 150 = 170 km/h at 2075 m. A brake_m of 2150 or more would skip this slope and leave a sudden
    // drop.
    if (d > brake_m && d <= 2150) v = 250 - 160 * (d - brake_m) / (2150 - brake_m);
    if (d > 2150 && d <= 2200) v = 90;
    // Gains 3 km/h per metre, so the car is back at 250 about 53 m after the corner.
    if (d > 2200) v = std::min(250.0, 90 + 3 * (d - 2200));
    t.push_back({d, v});
  }
  return t;
}

struct CornerReferenceLines : ::testing::Test {
  InstalledSwitches switches{{"sk.ref_noise", true}};
  GuideCorner t1{GuideCornerSpan{2100, 2200}, "La Source", "1", "hairpin", true, false};
  DigestState state;

  CornerReferenceLines() {
    // The book keeps a pointer to t1, which is declared before the state and so outlives it.
    state.corners.corners = {&t1};
    // His own lap brakes at 2000 m, so a braking point in another lap minus 2000 is the
    // difference: Kim at 2040 is 40 m later, Lee at 1960 is 40 m earlier.
    state.reference_laps.ours = RefLap{"Me", corner_trace(2000), 101.0, false};
  }
};

TEST_F(CornerReferenceLines, against_the_fastest_in_class_and_the_rival) {
  state.reference_laps.fastest[0] = RefLap{"Kim", corner_trace(2040), 100.0, false};
  state.reference_laps.rival_latest.emplace("Lee", RefLap{"Lee", corner_trace(1960), 103, false});
  state.reference_laps.rival_latest.emplace("Bo", RefLap{"Bo", corner_trace(2010), 102, false});

  const Facts ahead{{"driver_ahead", "Lee"}, {"driver_behind", "Bo"}};
  EXPECT_EQ(
      digest_corner_reference_lines(state, 0, CornerComparison{}, ahead),
      (Lines{"Kim (fastest in class) brakes about {corner_1_ref_m} m later than your last lap",
             "{driver_ahead} (the car ahead) brakes about {corner_1_rival_m} m earlier than "
             "your last lap"}));

  // There is no lap for Nobody, so the driver behind is used instead. The rival line comes after
  // the one for the fastest in class, hence back().
  const Facts behind{{"driver_ahead", "Nobody"}, {"driver_behind", "Lee"}};
  EXPECT_EQ(digest_corner_reference_lines(state, 0, CornerComparison{}, behind).back(),
            "{driver_behind} (the car behind) brakes about {corner_1_rival_m} m earlier than your "
            "last lap");

  // Bo brakes 10 m apart: within the driver's own spread.
  const Facts within{{"driver_ahead", "Bo"}};
  // The one line left is the one about Kim.
  EXPECT_EQ(digest_corner_reference_lines(state, 0, CornerComparison{}, within).size(), 1u);
  // A corner the book does not place has no reference lines.
  EXPECT_TRUE(digest_corner_reference_lines(state, 1, CornerComparison{}, ahead).empty());
}

// A hand-made book: corner i has the latest and best passes and times given.
struct CornerBookText : ::testing::Test {
  std::vector<GuideCorner> guide;
  DigestState state;

  // Each call adds one element to every per-corner array, so they keep equal lengths and the order
  // of the calls gives the index: the second call is corner_2 in the keys.
  void add(std::string name, BookPass last, double loss_s) {
    guide.push_back(GuideCorner{std::nullopt, std::move(name), "", "medium", false, false});
    CornerBook& book = state.corners;
    book.last_pass.push_back(last);
    book.best_pass.push_back(BookPass{100, 50, 80, 150, 0, 0});
    book.recent_passes.emplace_back();
    book.last_time.push_back(SegmentTime{10 + loss_s, 1000});
    book.best_time.push_back(10);
    book.times.emplace_back();
  }
  void done() {
    // Call this after the last add(): the guide vector may move its elements when it grows, and
    // pointers taken earlier would dangle.
    state.corners.corners.clear();
    for (const GuideCorner& c : guide) state.corners.corners.push_back(&c);
    state.corners.last_tick_s = 1000;
  }
};

// Equal to the best pass that add() stores, so the comparison finds nothing to say and the corner
// counts as quiet.
const BookPass kSame{100, 50, 80, 150, 0, 0};

TEST_F(CornerBookText, corners_with_lines_then_the_quiet_ones) {
  add("Quiet One", kSame, 0.05);
  add("Busy", BookPass{125, 50, 74, 150, 0, 0}, 0.4);  // 25 m earlier, 6 km/h slower
  add("Quiet Two", kSame, 0.1);
  done();
  // Written by hand to match the passes: 125 - 100 = 25 m and 80 - 74 = 6 km/h. They fill the text
  // in now, while note keeps the placeholders.
  const Facts facts{{"corner_2_brake_m", "25"}, {"corner_2_min_kmh", "6"}};
  const std::vector<Finding> entries = digest_corner_book_text(state, facts);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].skill, "track");
  EXPECT_EQ(entries[0].note,
            std::string("corner book, Busy (if asked; your last lap there): brakes "
                        "{corner_2_brake_m} m earlier than on your best") +
                kNote + "; {corner_2_min_kmh} km/h slower at the slowest point");
  EXPECT_EQ(entries[0].now,
            std::string("corner book, Busy (if asked; your last lap there): brakes 25 m earlier "
                        "than on your best") +
                kNote + "; 6 km/h slower at the slowest point");
  EXPECT_EQ(entries[1].note,
            "corner book (if asked): Quiet One, Quiet Two, as on your best, and where the others "
            "brake");
  EXPECT_EQ(entries[1].now, entries[1].note);

  EXPECT_TRUE(digest_corner_book_text(state, Facts{{"untimed_lap", "yes"}}).empty());
}

TEST_F(CornerBookText, leaves_out_large_losses_and_corners_past_the_twelfth) {
  add("Mistake", BookPass{125, 50, 80, 150, 0, 0}, 1.6);  // a mistake or traffic
  add("At the limit", BookPass{125, 50, 80, 150, 0, 0}, 1.5);
  // Names Corner 3 to Corner 12, which fills the twelve places together with the two above. The
  // next add() gets index 12, one past the table of keys.
  for (int i = 2; i < 12; ++i) add("Corner " + std::to_string(i + 1), kSame, 0);
  add("Thirteenth", BookPass{125, 50, 80, 150, 0, 0}, 0.5);
  done();
  const std::vector<Finding> entries = digest_corner_book_text(state, Facts{});
  ASSERT_EQ(entries.size(), 2u);
  // rfind from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(entries[0].note.rfind("corner book, At the limit (if asked", 0), 0u);
  // A corner with too large a loss may not slip in among the quiet ones, which are said to be as
  // on the best pass.
  EXPECT_EQ(entries[1].note.find("Mistake"), std::string::npos);
  EXPECT_EQ(entries[1].note.find("Thirteenth"), std::string::npos);
  EXPECT_NE(entries[1].note.find("Corner 3, "), std::string::npos);
  EXPECT_NE(entries[1].note.find("Corner 12, as on your best"), std::string::npos);
}

TEST(corner_row_kind, reads_the_loss) {
  // Kind 0 matches the quiet corners above, 1 the described ones and 2 the ones left out. Both
  // 0.15 and 1.5 belong to kind 1.
  EXPECT_EQ(corner_row_kind(0.149), 0);
  EXPECT_EQ(corner_row_kind(0.15), 1);
  EXPECT_EQ(corner_row_kind(1.5), 1);
  EXPECT_EQ(corner_row_kind(1.51), 2);
}

}  // namespace
}  // namespace wendivalo::engine
