/*
 * Checks three steps in judging what a line says of a rival: reading a number token, matching its
 * value against the rival's own numbers, and testing a quicker-or-slower claim about a sector.
 * Each function is called directly on small hand-built rivals, so an expected result can be worked
 * out from the few numbers put in. The margin cases come in pairs just inside and just outside a
 * limit. For the sector function, true means the gaps do not bear the claim out, so the claim
 * fails.
 */
#include "engine/guard/claims/rivals/rival_number_claims.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

// A comma and a point both mark decimals, and a colon splits minutes from seconds: "1:32,4" is 60
// + 32.4 = 92.4. A colon with nothing on one side, a second point or colon, or empty text gives no
// value instead of a partial reading.
TEST(claims_number_value, points_commas_and_lap_times) {
  EXPECT_DOUBLE_EQ(*claims_number_value("0,4"), 0.4);
  EXPECT_DOUBLE_EQ(*claims_number_value("1:05"), 65.0);
  EXPECT_DOUBLE_EQ(*claims_number_value("1:32,4"), 92.4);
  EXPECT_DOUBLE_EQ(*claims_number_value("2.5"), 2.5);
  for (const std::string_view bad : {"1:", ":30", "1.2.3", "1:2:3", ""})
    EXPECT_EQ(claims_number_value(bad), std::nullopt) << bad;
}

// The first of each pair is the column the value came from: 1 is the gap, 4 the last lap, 5 the
// best. The laps are set both as fields and in the list, and the two must agree, since the
// best-word rule needs the best lap as well as the match. The values in 9 and 12 count only in a
// sector clause.
RivalNumbers lap_rival(double last, double best) {
  RivalNumbers rival;
  rival.last_lap = last;
  rival.best_lap = best;
  rival.numbers = {{1, 1.3}, {2, 1.3}, {4, last}, {5, best}, {9, 0.3}, {12, 2.4}};
  return rival;
}

TEST(claims_rival_has_number, sorts_and_tolerances) {
  // Both the token and its value are passed because the spelling matters: 92.4 matches a lap only
  // when written with a colon.
  struct Row {
    std::string_view token;
    double value;
    bool sector;
    bool best;
    double last;
    bool want;
  };
  const Row rows[] = {
      {"1:32.40", 92.40, false, false, 92.43, true},   // the last lap, 0.03 off
      {"1:32.40", 92.40, false, false, 92.46, false},  // 0.06 off: past 0.051
      {"1:32,30", 92.30, false, false, 92.32, true},
      {"1:32.40", 92.40, false, false, 92.45, true},
      {"1:32.40", 92.40, false, false, 92.452, false},
      {"1.2", 1.2, false, false, 92.4, true},           // gap with one decimal: kind 1
      {"1.16", 1.16, false, false, 92.4, true},         // 0.14 from the gap
      {"1.15", 1.15, false, false, 92.4, false},        // 0.15: not strictly below
      {"1.45", 1.45, false, false, 92.4, false},        // 0.15 too, though the doubles say less
      {"1:32.40", 92.40, false, false, 92.451, false},  // 0.051 exactly
      {"1:32.349", 92.349, false, false, 92.40, false},
      {"2.4", 2.4, false, false, 92.4, false},  // only a sector number
      {"0.3", 0.3, false, false, 92.4, false},
      {"0,3", 0.3, true, false, 92.4, true},  // sector clause: sector numbers
      {"1.3", 1.3, true, false, 92.4, false},
      {"92.4", 92.4, false, false, 92.4, false},  // a lap time needs a colon
  };
  // The best lap stays at 91.80, at least 0.5 from the lap times said here, so that only the last
  // lap can make them match.
  for (const Row& row : rows)
    EXPECT_EQ(claims_rival_has_number(lap_rival(row.last, 91.80), row.token, row.value, row.sector,
                                      row.best),
              row.want)
        << row.token << " last " << row.last;
  RivalNumbers second_gap;  // a column that is no one-decimal gap: the narrow margin
  second_gap.numbers = {{2, 1.3}};
  // 1.2 is 0.10 from 1.3, which passes for column 1 but not here, while 1.26 is only 0.04 off.
  EXPECT_FALSE(claims_rival_has_number(second_gap, "1.2", 1.2, false, false));
  EXPECT_TRUE(claims_rival_has_number(second_gap, "1.26", 1.26, false, false));
}

TEST(claims_rival_has_number, best_lap_said_without_a_best_word) {
  // 1:31.9 is only his best lap: his without a best word only when his last
  // lap is as close.
  EXPECT_FALSE(claims_rival_has_number(lap_rival(92.80, 91.92), "1:31.9", 91.9, false, false));
  EXPECT_TRUE(claims_rival_has_number(lap_rival(92.80, 91.92), "1:31.9", 91.9, false, true));
  // The last lap of 92.00 is 0.10 from the 91.9 said, near enough to need no best word. At 92.80
  // it was 0.90 off.
  EXPECT_TRUE(claims_rival_has_number(lap_rival(92.00, 91.92), "1:31.9", 91.9, false, false));
  RivalNumbers no_best = lap_rival(92.80, 91.92);
  // Column 5 still holds 91.92, so the number matches; with no best lap known, nothing asks for
  // the best word.
  no_best.best_lap.reset();
  EXPECT_TRUE(claims_rival_has_number(no_best, "1:31.9", 91.9, false, false));
  RivalNumbers role_lap;  // a role's lap fact with a best lap far away
  role_lap.best_lap = 95.0;
  // The match comes from column 19, not from the best lap of 95.0, so the best-word rule does not
  // apply.
  role_lap.numbers = {{19, 91.9}};
  EXPECT_TRUE(claims_rival_has_number(role_lap, "1:31.9", 91.9, false, false));
}

// A negative gap means the rival is quicker in that sector: he gains 0.4 in the first and loses
// 0.4 in the third. Only the second varies.
RivalNumbers sector_rival(std::string name, std::optional<double> gap2) {
  RivalNumbers rival;
  rival.name = std::move(name);
  rival.sector_gaps = {-0.4, gap2, 0.4};
  return rival;
}

TEST(claims_sector_gap_claim, direction_subject_and_gaps) {
  struct Row {
    std::string_view clause;
    std::string_view sector;
    std::optional<double> gap2;
    bool want;
  };
  // A gap of 0.02 is too small to support either direction, while 0.30 is enough; an unknown gap
  // refutes nothing. With "you" as the subject the sign turns round: "você ganha no setor 1" fails
  // because he is 0.4 quicker there.
  const Row rows[] = {
      {"he is quicker in sector 2", "2", -0.02, true},
      {"he is quicker in sector 2", "2", -0.30, false},
      {"he is quicker in sector 2", "2", std::nullopt, false},
      {"he is slower in sector 2", "2", 0.02, true},
      {"he is slower in sector 2", "2", 0.30, false},
      {"you're quicker than him in sector 1", "1", 0.0, true},  // he is 0.4 up there
      {"you're quicker than him in sector 3", "3", 0.0, false},
      {"he is faster in sector 3", "3", 0.0, true},
      {"he loses time but is faster in sector 3", "3", 0.0, false},  // the first word counts
      {"você ganha no setor 1", "1", 0.0, true},
      {"ele perde no setor 1", "1", 0.0, true},
      {"ele ganha no setor 1", "1", 0.0, false},
      {"he is there in sector 2", "2", -0.02, false},  // no direction
  };
  for (const Row& row : rows) {
    const std::vector<RivalNumbers> rivals{sector_rival("Ana Souza", row.gap2)};
    EXPECT_EQ(claims_sector_gap_claim({}, row.sector, row.clause, rivals), row.want) << row.clause;
  }
}

TEST(claims_sector_gap_claim, every_rival_must_go_against_it) {
  const std::vector<RivalNumbers> rivals{sector_rival("Ana Souza", -0.02),
                                         sector_rival("Rui Lima", -0.5)};
  EXPECT_FALSE(claims_sector_gap_claim({}, "2", "they are quicker in sector 2", rivals));
  const std::vector<RivalNumbers> both{sector_rival("Ana Souza", -0.02),
                                       sector_rival("Rui Lima", 0.3)};
  EXPECT_TRUE(claims_sector_gap_claim({}, "2", "they are quicker in sector 2", both));
}

// A gap of -0.02 would normally refute "quicker", but the claim stands when the facts single out
// this sector for this driver. Naming another driver lifts that exception.
TEST(claims_sector_gap_claim, the_singled_out_sector_stands) {
  const std::vector<RivalNumbers> rivals{sector_rival("Ana Souza", -0.02)};
  const Facts facts{{"sector_gap_no", "2"}, {"sector_gap_driver", "Ana Souza"}};
  EXPECT_FALSE(claims_sector_gap_claim(facts, "2", "he is quicker in sector 2", rivals));
  const Facts other{{"sector_gap_no", "2"}, {"sector_gap_driver", "Rui Lima"}};
  EXPECT_TRUE(claims_sector_gap_claim(other, "2", "he is quicker in sector 2", rivals));
}

}  // namespace
}  // namespace wendivalo::engine
