/*
 * Holds two readers of corner talk to fixed tables: one ties advice to the corner it is given for,
 * the other picks out sentences that put the worst corner's time or pace where it does not belong.
 * Both read the fixture's facts, which each test changes in its own copy before calling. The
 * installed switch matters to the first reader alone here, where it decides how a corner without a
 * finding is reported.
 */
#include "engine/guard/claims/corners/corner_advice_refs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"

namespace wendivalo::engine {
namespace {

using Refs = std::vector<CornerAdviceRef>;
using FixKinds = std::vector<FixKind>;
using Sentences = std::vector<std::string>;

// Harbour Hairpin's finding as the fixture gives it. Vectors compare in order, so these kinds must
// stay in the order of its `corner_fixes` line.
const FixKinds kHairpinFixes{FixKind::brake_later, FixKind::exit};

Facts refs_facts() {
  Facts facts = testing::corner_facts_fixture();
  // The leading newline starts a new entry; without it the name would run on from the fixture's
  // last corner. No `corner_fixes` line is added, so this corner is known but has no finding.
  facts["corners"] += "\nLighthouse Bend";
  return facts;
}

TEST(claims_corner_driver_refs, one_corner_advised_and_no_rival) {
  struct Row {
    const char* text;
    Refs want;
  };
  // After the name and the finding come the sentence's index, from zero, and the fixes in the
  // order read: "Good lap. Turn 8: work on the exit, brake later." gives 1 and {exit,
  // brake_later}.
  const Row rows[] = {
      {"Brake later into Harbour Hairpin.",
       {{"Harbour Hairpin", kHairpinFixes, 0, {FixKind::brake_later}}}},
      {"Good lap. Turn 8: work on the exit, brake later.",
       {{"Moinho", FixKinds{FixKind::brake_later}, 1, {FixKind::exit, FixKind::brake_later}}}},
      // The guide's "T1" is the hairpin's own turn, not a second corner.
      {"Brake later into T1.", {{"Harbour Hairpin", kHairpinFixes, 0, {FixKind::brake_later}}}},
      {"Lighthouse Bend: carry more speed.",
       {{"Lighthouse Bend", std::nullopt, 0, {FixKind::more_speed}}}},
      {"Defend into Harbour Hairpin, brake later.", {}},
      {"{driver_ahead} is slow at Harbour Hairpin, brake later.", {}},
      {"Lima brakes early at Harbour Hairpin, brake later.", {}},
      {"Brake later at Harbour Hairpin and turn 8.", {}},
      {"Harbour Hairpin is next.", {}},
  };
  const InstalledSwitches switches{{"nr.speak_recheck", false}};
  const Facts facts = refs_facts();
  const PhraseBook& book = phrase_book_for(false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(claims_corner_driver_refs(row.text, facts, book), row.want);
  }
}

TEST(claims_corner_driver_refs, corner_without_finding_from_the_list_has_empty_fixes) {
  // The same line gives std::nullopt with the switch off. An empty list is not equal to
  // std::nullopt, so callers can tell the two apart.
  const InstalledSwitches switches{{"nr.speak_recheck", true}};
  EXPECT_EQ(claims_corner_driver_refs("Lighthouse Bend: carry more speed.", refs_facts(),
                                      phrase_book_for(false)),
            (Refs{{"Lighthouse Bend", FixKinds{}, 0, {FixKind::more_speed}}}));
}

// The track's extra corners are kept between calls: a step whose `corners`
// no longer has one must not still find it.
TEST(claims_corner_driver_refs, extra_corners_follow_the_facts_of_each_call) {
  const InstalledSwitches switches{{"nr.speak_recheck", false}};
  const PhraseBook& book = phrase_book_for(false);
  const char* line = "Lighthouse Bend: carry more speed.";
  const Refs with{{"Lighthouse Bend", std::nullopt, 0, {FixKind::more_speed}}};
  EXPECT_EQ(claims_corner_driver_refs(line, refs_facts(), book), with);
  EXPECT_EQ(claims_corner_driver_refs(line, testing::corner_facts_fixture(), book), Refs{});
  // The call before must not leave a miss behind either: the corner has to be found again once the
  // facts have it.
  EXPECT_EQ(claims_corner_driver_refs(line, refs_facts(), book), with);
}

TEST(claims_worst_corner_check, worst_corner_time_kept_on_its_corner) {
  struct Row {
    const char* text;
    bool portuguese;
    bool flagged;
  };
  // With Harbour Hairpin as worst corner, a loss said at another corner alone is flagged; naming
  // both corners, or none, is not. Calling the worst corner faster than the best lap is flagged
  // too, but only by the phrases of the language asked for.
  const Row rows[] = {
      {"You lose {corner_loss} at turn 8.", false, true},
      {"You lose {corner_delta} at Moinho.", false, true},
      {"You lose {corner_loss} in Harbour Hairpin.", false, false},
      {"You lose {corner_loss} there.", false, false},
      {"You lose {corner_loss} at turn 8 and Harbour Hairpin.", false, false},
      {"Harbour Hairpin is faster than your best.", false, true},
      {"Harbour Hairpin is faster now.", false, false},
      {"No Harbour Hairpin você está mais rápido que na sua melhor.", true, true},
      {"No Harbour Hairpin você está mais rápido que na sua melhor.", false, false},
  };
  Facts facts = testing::corner_facts_fixture();
  facts["worst_corner"] = "Harbour Hairpin";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const Sentences want = row.flagged ? Sentences{row.text} : Sentences{};
    EXPECT_EQ(claims_worst_corner_check(row.text, facts, row.portuguese), want);
  }
  // Only the offending sentence comes back, without its neighbours or the spaces around it.
  EXPECT_EQ(
      claims_worst_corner_check("Good. You lose {corner_loss} at turn 8. Push.", facts, false),
      Sentences{"You lose {corner_loss} at turn 8."});
}

TEST(claims_worst_corner_check, no_worst_corner_flags_nothing) {
  Facts facts = testing::corner_facts_fixture();
  // The name must match a listed corner exactly, case included. Lighthouse Bend is unknown here
  // because the plain fixture lacks it. The sentence tried is one that the table above flags.
  for (const char* worst : {"harbour hairpin", "", "Lighthouse Bend"}) {
    SCOPED_TRACE(worst);
    facts["worst_corner"] = worst;
    EXPECT_EQ(claims_worst_corner_check("You lose {corner_loss} at turn 8.", facts, false),
              Sentences{});
  }
}

}  // namespace
}  // namespace wendivalo::engine
