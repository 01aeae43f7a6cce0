/*
 * Holds advice about TC to the direction in the tc_way fact. The check returns no value when the
 * sentence may stand, and otherwise a full sentence to say in its place. Two switches widen what
 * is recognised, and the rows turn them on and off to show which wording depends on which.
 */
#include "engine/guard/claims/car/tc_direction.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The replacements are compared whole, so a change of wording in the checked code has to be
// repeated here.
constexpr std::string_view kUpEn = "TC one click up: it cuts the wheelspin.";
constexpr std::string_view kUpPt = "TC um clique acima: corta a patinada.";
constexpr std::string_view kTopEn = "TC is at its top already: easier on the throttle out.";

TEST(claims_mentions_tc, tc_as_a_word_or_traction_control_named) {
  EXPECT_TRUE(claims_mentions_tc("o tc, agora"));
  EXPECT_TRUE(claims_mentions_tc("mais controle de tração"));
  // The letters "tc" end the word "etc" and do not count there.
  EXPECT_FALSE(claims_mentions_tc("etc and arc"));
}

TEST(claims_tc_direction_check, advice_held_to_the_finding) {
  struct Row {
    const char* way;  // "" for no tc_way fact
    const char* sentence;
    const char* context;
    bool portuguese;
    bool phrasings;
    bool words;
    std::string_view want;  // empty: passes
  };
  // With phrasings off, "back off a click of TC" passes; with words off, "TC 7 tá bom" does. TC
  // need not be in the sentence: "take a click off" passes alone but is replaced when the context
  // asks about TC, or when the sentence itself mentions spinning.
  const Row rows[] = {
      {"up", "back off a click of TC", "", false, true, true, kUpEn},
      {"up", "back off a click of TC", "", false, false, true, ""},
      {"up", "Recuar um clique no TC", "", true, true, true, kUpPt},
      {"up", "TC 7 tá bom", "", true, true, true, kUpPt},
      {"up", "TC 7 tá bom", "", true, true, false, ""},
      {"up", "não sobe o TC", "", true, true, true, kUpPt},
      {"up", "one more click of TC", "", false, true, true, ""},
      {"top", "add a click of TC", "", false, true, true, kTopEn},
      {"top", "TC is fine", "", false, true, true, ""},
      {"up", "TC one down and easier on the throttle", "", false, true, true, kUpEn},
      {"up", "take a click off", "", false, true, true, ""},
      {"up", "take a click off", "what about the TC?", false, true, true, kUpEn},
      {"up", "take a click off, it's spinning", "", false, true, true, kUpEn},
      {"up", "one click less, it should tidy up the exit", "TC?", false, true, true, ""},
      {"up", "pick up the throttle, one click less", "TC?", false, true, true, ""},
      {"", "lower the TC", "", false, true, true, ""},
      {"down", "lower the TC", "", false, true, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.way) + " / " + row.sentence + " / " + row.context);
    // The switches are set before the check is called and stay in scope for the rest of the row.
    const InstalledSwitches switches{{"s4.tc_way_phrasings", row.phrasings},
                                     {"s4.tc_way_words", row.words}};
    Facts facts{{"gap_ahead", "1.2"}};
    // With no tc_way there is no finding to contradict, so "lower the TC" passes.
    if (*row.way != '\0') facts["tc_way"] = row.way;
    const std::optional<std::string> got =
        claims_tc_direction_check(row.sentence, row.context, facts, row.portuguese);
    EXPECT_EQ(got.value_or(""), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
