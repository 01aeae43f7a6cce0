/*
 * Tries the ABS and brake bias checks on tables of sentences, each row giving the facts or wording
 * and the result expected. The main tables run each sentence through the plain check and its
 * lower-cased twin, so the two cannot drift apart unnoticed. Separate cases cover the corner named
 * in the replacement and the switches that turn the checks off.
 */
#include "engine/guard/claims/car/abs_bias_direction.h"

#include <gtest/gtest.h>

#include <string>

#include "base/unicode.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"

namespace wendivalo::engine {
namespace {

constexpr const char* kLockEn = "Lighter on the first hit of the brake, then build it.";
constexpr const char* kLockPt = "Mais leve na primeira pisada do freio, depois aumenta.";

TEST(claims_mentions_abs, abs_only_as_a_word) {
  EXPECT_TRUE(claims_mentions_abs("abs, one down"));
  EXPECT_TRUE(claims_mentions_abs("o abs"));
  EXPECT_FALSE(claims_mentions_abs("absolutely flat"));
  EXPECT_FALSE(claims_mentions_abs("tabs"));
}

// With `kb_abs_more` among the facts a direction stands, even under a lock. Otherwise it is cut,
// and a lock adds a replacement. The context can supply the ABS for "go one click softer", but not
// for a sentence about the throttle map.
TEST(claims_abs_direction_check, a_direction_goes_unless_the_scale_is_known) {
  const Facts none{{"gap_ahead", "3.0"}};
  const Facts lock{{"slip_kind", "lock"}};
  const Facts known{{"kb_abs_more", "higher"}, {"slip_kind", "lock"}};
  struct Row {
    const Facts* facts;
    const char* sentence;
    const char* context;
    bool portuguese;
    bool cut;
    // A cut with no replacement also has "" here; `cut` is what tells it from a sentence that
    // passes.
    const char* replacement;  // "" for none
  };
  const Row rows[] = {
      {&known, "ABS two clicks down", "", false, false, ""},
      {&none, "ABS one click up", "", false, true, ""},
      {&lock, "ABS one click up", "", false, true, kLockEn},
      {&lock, "Abaixa o ABS", "", true, true, kLockPt},
      {&lock, "ABS is fine where it is", "", false, false, ""},
      {&none, "go one click softer", "what about the ABS?", false, true, ""},
      {&none, "go one click softer", "", false, false, ""},
      {&none, "one click more throttle map", "what about the ABS?", false, false, ""},
      {&none, "TC down one, ABS the same", "", false, true, ""},
      {&none, "absolutely, push up", "", false, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.sentence) + " / " + row.context);
    const std::optional<AbsDirectionCut> got =
        claims_abs_direction_check(row.sentence, row.context, *row.facts, row.portuguese);
    // An assertion, not an expectation: it ends the test on a mismatch, so `got` surely holds a
    // value where the lowered result is compared with it.
    ASSERT_EQ(got.has_value(), row.cut);
    if (got) {
      EXPECT_EQ(got->replacement.value_or(""), row.replacement);
    }
    // Only the sentence is lowered; the context goes in as written, capitals included.
    const std::optional<AbsDirectionCut> lowered = claims_lower_abs_direction_check(
        base::to_lower(row.sentence), row.context, *row.facts, row.portuguese);
    ASSERT_EQ(lowered.has_value(), row.cut);
    if (lowered) {
      EXPECT_EQ(lowered->replacement, got->replacement);
    }
  }
}

TEST(claims_abs_direction_check, the_first_corner_asking_for_less_pressure_is_said_instead) {
  Facts track = testing::corner_facts_fixture();
  track["slip_kind"] = "lock";
  // Records are split by newlines and their fields by tabs. The first asks for less pressure but
  // has no name, so the answer expected is Harbour Hairpin, where less_pressure is second in its
  // list; Esses comes too late.
  const Facts two{{"corner_fixes",
                   "\t7\tless_pressure\nHarbour Hairpin\t1\texit,less_pressure\n"
                   "Esses\t2-3\tless_pressure"},
                  {"slip_kind", "lock"}};
  // No corner here asks for less pressure, so the general lock sentence is expected.
  const Facts no_pressure{{"corner_fixes", "Harbour Hairpin\t1\tbrake_later"},
                          {"slip_kind", "lock"}};
  struct Row {
    const Facts* facts;
    bool portuguese;
    const char* want;
  };
  const Row rows[] = {
      {&track, false, "Esses: a touch less brake pressure."},
      {&track, true, "Esses: menos pressão no freio."},
      {&two, true, "Harbour Hairpin: menos pressão no freio."},
      {&no_pressure, false, kLockEn},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    const std::optional<AbsDirectionCut> got =
        claims_abs_direction_check("ABS one click up", "", *row.facts, row.portuguese);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->replacement.value_or(""), row.want);
  }
}

TEST(claims_abs_direction_check, its_switch_turns_it_off) {
  // The switch object lives to the end of the test, so both calls run with the check off; with it
  // on, this sentence is cut.
  const InstalledSwitches switches{{"s4.abs_no_way", false}};
  EXPECT_FALSE(claims_abs_direction_check("ABS one click up", "", Facts{}, false));
  EXPECT_FALSE(claims_lower_abs_direction_check("abs one click up", "", Facts{}, false));
}

// A bare up or down is cut, but the same move with front or forward beside it stands. So does
// "balance" with no mention of the brake.
TEST(claims_brake_bias_direction, bias_said_by_the_axle_stands) {
  struct Row {
    const char* sentence;
    bool cut;
  };
  const Row rows[] = {
      {"Bias up one click", true},
      {"sobe o balanço de freio", true},
      {"lower the bias", true},
      {"brake balance, one more click... up", true},
      {"Bias one click forward", false},
      {"brake bias: mais um clique pra frente", false},
      {"move the bias up, more front", false},
      {"Lowering the bias helps", false},
      {"balance is up a bit", false},
      {"the bias is fine", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    EXPECT_EQ(claims_brake_bias_direction(row.sentence), row.cut);
    EXPECT_EQ(claims_lower_brake_bias_direction(base::to_lower(row.sentence)), row.cut);
  }
  // Set up after the table has run, as its rows need the check on; the first row's sentence must
  // now pass.
  const InstalledSwitches switches{{"sk.brake_bias", false}};
  EXPECT_FALSE(claims_brake_bias_direction("Bias up one click"));
  EXPECT_FALSE(claims_lower_brake_bias_direction("bias up one click"));
}

}  // namespace
}  // namespace wendivalo::engine
