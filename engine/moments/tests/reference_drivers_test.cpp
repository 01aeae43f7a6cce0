/*
 * Checks the comparison of the player's corner passes with the average of reference drivers.
 * reference_driver_finding words one corner, reference_driver_findings_over walks a guide's
 * corners and pairs the passes by corner name, and reference_driver_findings adds the checks on
 * guide, track length and facts before it starts. Numbers in the text come from facts named after
 * the corner's place in the guide, so the passes decide which phrases appear and the facts supply
 * the figures.
 */
#include "engine/moments/reference_drivers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

// The part that follows the corner name in each note, with its placeholders unfilled as the note
// keeps them.
constexpr const char* kAbout =
    " (if asked: the average of {rb_drivers} Wendivalo drivers' best laps in this car, game "
    "version and conditions, about {rb_lap}; against your last lap there): ";

// The readings run in the order time, braking point, slowest speed, full throttle, exit speed. An
// empty one means that it was not measured, and it then gives no phrase.
CornerPass pass(std::string corner, std::optional<double> s, std::optional<double> brake_m,
                std::optional<double> min_kmh, std::optional<double> throttle_m,
                std::optional<double> exit_kmh, bool off = false) {
  return CornerPass{std::move(corner), s, brake_m, min_kmh, throttle_m, exit_kmh, off};
}

// Only the braking point differs, by 20 m.
CornerPass theirs_at(std::string corner) { return pass(std::move(corner), 5, 100, 80, 50, 150); }
// Brakes at 120 against their 100 m, well past the 10 m or so that counts, so a pair of these
// gives one phrase about braking.
CornerPass his_at(std::string corner, bool off = false) {
  return pass(std::move(corner), 5, 120, 80, 50, 150, off);
}

TEST(reference_driver_finding, thresholds_and_words_by_sign) {
  const CornerPass theirs = pass("T", 5.0, 100, 80, 50, 150);
  struct Row {
    const char* what;
    CornerPass his;
    const char* want;  // empty: no finding
  };
  // In doubles 5.1 - 5.0 comes out just under 0.1, so the rows for a tenth pass only if the
  // comparison allows for rounding.
  const Row rows[] = {
      {"he brakes 12 m further out", pass("T", 5.0, 112, 80, 50, 150),
       "they brake about {corner_1_rb_brake_m} m later"},
      {"he brakes 12 m closer in", pass("T", 5.0, 88, 80, 50, 150),
       "they brake about {corner_1_rb_brake_m} m earlier"},
      {"9 m", pass("T", 5.0, 109, 80, 50, 150), ""},
      {"he is 3 km/h slower mid-corner", pass("T", 5.0, 100, 77, 50, 150),
       "{corner_1_rb_min_kmh} km/h faster at the slowest point"},
      {"he is 3 km/h quicker mid-corner", pass("T", 5.0, 100, 83, 50, 150),
       "{corner_1_rb_min_kmh} km/h slower at the slowest point"},
      {"2.5 km/h", pass("T", 5.0, 100, 77.5, 50, 150), ""},
      {"he is 15 m later on the throttle", pass("T", 5.0, 100, 80, 65, 150),
       "back on full throttle {corner_1_rb_throttle_m} m sooner"},
      {"he is 15 m sooner on the throttle", pass("T", 5.0, 100, 80, 35, 150),
       "back on full throttle {corner_1_rb_throttle_m} m later"},
      {"14 m", pass("T", 5.0, 100, 80, 64, 150), ""},
      {"he is 4 km/h slower out", pass("T", 5.0, 100, 80, 50, 146),
       "{corner_1_rb_exit_kmh} km/h faster onto the straight"},
      {"he is 4 km/h quicker out", pass("T", 5.0, 100, 80, 50, 154),
       "{corner_1_rb_exit_kmh} km/h slower onto the straight"},
      {"3 km/h", pass("T", 5.0, 100, 80, 50, 147), ""},
      {"he is a tenth slower", pass("T", 5.1, 100, 80, 50, 150),
       "{corner_1_rb_s} s quicker through it"},
      {"he is a tenth quicker", pass("T", 4.9, 100, 80, 50, 150),
       "{corner_1_rb_s} s slower through it"},
      {"0.09 s", pass("T", 5.09, 100, 80, 50, 150), ""},
      {"his readings missing",
       pass("T", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The index is zero-based while fact names count from one, so 0 gives corner_1. With no facts
    // passed the placeholders have nothing to fill them, and the check is on the note.
    const std::optional<Finding> f = reference_driver_finding(0, "T", theirs, row.his, {});
    if (std::string(row.want).empty()) {
      EXPECT_FALSE(f) << f->note;
      continue;
    }
    ASSERT_TRUE(f);
    EXPECT_EQ(f->note, std::string("Wendivalo reference, T") + kAbout + row.want);
  }
}

// Each reading is past its limit, so all five phrases appear, in the order brake, slowest point,
// throttle, exit, time. Index 2 reads the corner_3 facts, which agree with the passes: 112 - 100
// is 12 m, 80 - 75 is 5 km/h, 70 - 50 is 20 m.
TEST(reference_driver_finding, all_readings_in_order_filled_from_the_facts) {
  const Facts facts{{"rb_drivers", "4"},
                    {"rb_lap", "2:17.6"},
                    {"corner_3_rb_brake_m", "12"},
                    {"corner_3_rb_min_kmh", "5"},
                    {"corner_3_rb_throttle_m", "20"},
                    {"corner_3_rb_exit_kmh", "6"},
                    {"corner_3_rb_s", "0.3"}};
  const std::optional<Finding> f =
      reference_driver_finding(2, "Bruxelles", pass("Bruxelles", 4.0, 100, 80, 50, 150),
                               pass("Bruxelles", 4.3, 112, 75, 70, 144), facts);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->skill, "track");
  EXPECT_FALSE(f->id || f->kind || f->subject || f->verdict);
  EXPECT_EQ(f->now,
            "Wendivalo reference, Bruxelles (if asked: the average of 4 Wendivalo drivers' best "
            "laps in this car, game version and conditions, about 2:17.6; against your last lap "
            "there): they brake about 12 m later; 5 km/h faster at the slowest point; back on full "
            "throttle 20 m sooner; 6 km/h faster onto the straight; 0.3 s quicker through it");
}

// Starts lie 100 m apart from 0, because the size is read before the new corner is added.
std::vector<GuideCornerStart> corners_named(const std::vector<std::string>& names) {
  std::vector<GuideCornerStart> corners;
  for (const std::string& name : names) corners.push_back({name, 100.0 * corners.size()});
  return corners;
}

// All fourteen corners have a difference worth telling, so it is the cap that ends the list, and
// it keeps the first twelve in guide order.
TEST(reference_driver_findings_over, at_most_twelve_corners_of_a_fourteen_corner_guide) {
  std::vector<std::string> names;
  Reference reference;
  std::vector<CornerPass> own;
  for (int i = 1; i <= 14; ++i) {
    names.push_back("C" + std::to_string(i));
    reference.corners.push_back(theirs_at(names.back()));
    own.push_back(his_at(names.back()));
  }
  const std::vector<Finding> got =
      reference_driver_findings_over(corners_named(names), reference, own, {});
  ASSERT_EQ(got.size(), 12u);
  EXPECT_TRUE(got[11].note.starts_with("Wendivalo reference, C12 (")) << got[11].note;
  EXPECT_TRUE(got[11].note.ends_with("{corner_12_rb_brake_m} m later")) << got[11].note;
}

// The number in the fact name is the corner's place in the guide, not in the result: C is the
// first finding and still reads corner_3, because A and B were passed over.
TEST(reference_driver_findings_over, numbers_by_place_skips_unmatched_and_stops_at_a_nameless_one) {
  Reference reference;
  reference.corners = {theirs_at("A"), theirs_at("C"), theirs_at("D"), theirs_at("F")};
  // A only went off; B has no reference pass; C's first pass went off, its
  // second counts; F lies past the nameless corner.
  const std::vector<CornerPass> own = {his_at("A", true), his_at("B"),
                                       his_at("C", true), pass("C", 5, 130, 80, 50, 150),
                                       his_at("D"),       his_at("F")};
  const std::vector<Finding> got = reference_driver_findings_over(
      corners_named({"A", "B", "C", "D", "", "F"}), reference, own, {});
  // C and D remain. F has passes on both sides, but the walk ends at the empty name before it.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].note.ends_with("they brake about {corner_3_rb_brake_m} m later"))
      << got[0].note;
  EXPECT_TRUE(got[1].note.starts_with("Wendivalo reference, D (")) << got[1].note;
  EXPECT_TRUE(got[1].note.ends_with("{corner_4_rb_brake_m} m later")) << got[1].note;
}

// No value means that the comparison cannot be made at all; an empty list means that it can but
// has nothing to tell. The 2 % limit works both ways: 6843 m is 139 m short and passes, 6842 m is
// 140 m short and does not.
TEST(reference_driver_findings, spa_within_two_percent_of_the_guide) {
  DigestState digest;
  History& history = digest.history.emplace();
  // The reference lists Bruxelles first and the player's passes list La Source first, so the order
  // of the result can come from neither rule alone; it follows the guide.
  history.reference = Reference{4, 137.63, {theirs_at("Bruxelles"), theirs_at("La Source")}};
  digest.history_items = {his_at("La Source"), his_at("Bruxelles")};
  snapshot::GameSnapshot snapshot;
  snapshot.session.track_name = "Circuit de Spa-Francorchamps";
  const Facts facts{{"rb_drivers", "4"}};

  struct Row {
    double lap_m;
    std::size_t findings;  // 99: none at all
  };
  // The guide measures 6982 m: 7121 m is 1.99 % longer, 7122 m 2.01 %.
  for (const Row row : {Row{6982, 2}, Row{7121, 2}, Row{6843, 2}, Row{7122, 99}, Row{6842, 99}}) {
    SCOPED_TRACE(row.lap_m);
    snapshot.session.track_length_m = row.lap_m;
    const std::optional<std::vector<Finding>> got =
        reference_driver_findings(digest, snapshot, facts);
    if (row.findings == 99) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), row.findings);
    // La Source is the guide's first located corner, Bruxelles its third.
    EXPECT_TRUE((*got)[0].note.ends_with("{corner_1_rb_brake_m} m later"));
    EXPECT_TRUE((*got)[1].note.starts_with("Wendivalo reference, Bruxelles ("));
    EXPECT_TRUE((*got)[1].note.ends_with("{corner_3_rb_brake_m} m later"));
  }

  // Back to a length that fits, so the refusals below come from the missing fact and the unknown
  // track.
  snapshot.session.track_length_m = 6982;
  EXPECT_FALSE(reference_driver_findings(digest, snapshot, {})) << "no rb_drivers fact";
  snapshot.session.track_name = "Nowhere Raceway";
  EXPECT_FALSE(reference_driver_findings(digest, snapshot, facts)) << "no guide";
  // A shorter name for the same track also finds the guide. With the reference removed the result
  // is then an empty list rather than no value.
  snapshot.session.track_name = "Spa-Francorchamps";
  digest.history->reference.reset();
  const std::optional<std::vector<Finding>> none =
      reference_driver_findings(digest, snapshot, facts);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace wendivalo::engine
