/*
 * Checks the clean-up after a cut: given a text before and after sentences were taken out, loss
 * sentences that no longer have a corner are dropped from the second. The first text serves to
 * show whether a loss was tied to a corner at all. Without corner findings in the facts, the
 * second text comes back as it was.
 */
#include "engine/guard/claims/corners/corner_loss_sentences.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"

namespace wendivalo::engine {
namespace {

TEST(claims_corner_loss_sentences, drops_loss_sentences_left_without_their_corner) {
  InstalledSwitches on{{"nr.speak_recheck", true}};
  const Facts facts = testing::corner_facts_fixture();
  struct Row {
    std::string before;
    std::string after;
    std::string want;
  };
  // A corner and a loss must share a sentence in the first text before anything is dropped:
  // "Moinho is slow. You lose {corner_loss}." ties nothing, so the orphan stays. In the second row
  // the dropped sentence takes its trailing spaces along, leaving "Good lap." with no gap in
  // front.
  const Row rows[] = {
      {"At Moinho you lose {corner_loss}. You gain {corner_delta} there.",
       "You gain {corner_delta} there.", ""},
      {"At Moinho you lose {corner_loss}. Good lap.", "You gain {corner_delta} there.  Good lap.",
       "Good lap."},
      // Nothing tied a loss to a corner before the cut: orphans stay.
      {"You lose {corner_loss}. Gain {corner_delta} there too.", "Gain {corner_delta} there.",
       "Gain {corner_delta} there."},
      {"Moinho is slow. You lose {corner_loss}.", "You lose {corner_loss}.",
       "You lose {corner_loss}."},
      // The fourth corner's own placeholder names it.
      {"You lose {corner_loss} there, {corner_4_loss} a lap. Brake later.",
       "Gain {corner_delta} there. You lose {corner_loss} there, {corner_4_loss} a lap.",
       "You lose {corner_loss} there, {corner_4_loss} a lap."},
      {"At Moinho you lose {corner_loss}.", "At the Farol you gain {corner_delta}.",
       "At the Farol you gain {corner_delta}."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.after);
    EXPECT_EQ(claims_corner_loss_sentences(row.before, row.after, facts), row.want);
  }
}

TEST(claims_corner_loss_sentences, removes_nothing_without_corner_fixes) {
  InstalledSwitches on{{"nr.speak_recheck", true}};
  Facts facts = testing::corner_facts_fixture();
  // The texts are of the kind that loses its orphan in the table above: a loss tied to Moinho,
  // then a gain with no corner. Only the erased line makes the difference.
  facts.erase("corner_fixes");
  EXPECT_EQ(claims_corner_loss_sentences("At Moinho you lose {corner_loss}. Gain {corner_delta}.",
                                         "Gain {corner_delta}.", facts),
            "Gain {corner_delta}.");
}

}  // namespace
}  // namespace wendivalo::engine
