/*
 * Compares the full text returned by the two temperature rewriters, one working from the band of
 * the whole set and one from the bands of the two axles. Because whole strings are compared,
 * spacing and capitals are pinned along with the words. Many rows expect the text back unchanged,
 * and these mark the limits of what may be rewritten.
 */
#include "engine/guard/claims/car/tyre_band_wording.h"

#include <gtest/gtest.h>

#include <string>

namespace wendivalo::engine {
namespace {

TEST(claims_tyre_window_words, wording_held_to_the_whole_set_band) {
  struct Row {
    const char* band;  // "" for no fact
    bool portuguese;
    const char* text;
    const char* want;
  };
  // The strategy row has a window phrase but no tyre word, so it stays. One phrase is replaced per
  // sentence: "in their window" changes and the later "in the window" does not. The capitals row
  // shows that the search ignores case, and the Portuguese row that accented letters before the
  // phrase do not shift the cut.
  const Row rows[] = {
      {"cold", false, "Tyres are in the window now.", "Tyres are still cold now."},
      {"cold", false, "We're in the window on strategy.", "We're in the window on strategy."},
      {"hot", false, "The rears are spot on.", "The rears are too hot."},
      {"hot", false, "the tyres are overheating", "the tyres are overheating"},
      {"little_under", true, "Os pneus estão superaquecidos.",
       "Os pneus estão um pouco abaixo da temperatura."},
      {"coming_in", false, "tyres in their window, right in the window",
       "tyres still coming in, right in the window"},
      {"cold", false, "Tyres IN THE WINDOW.", "Tyres still cold."},
      // Nothing to hold the words to: not even re-spaced.
      {"window", false, "Tyres are in the window.  Push.", "Tyres are in the window.  Push."},
      {"warm", false, "Tyres are in the window.  Push.", "Tyres are in the window.  Push."},
      {"", false, "Tyres are in the window.  Push.", "Tyres are in the window.  Push."},
      // It ran: sentences come back joined by one space.
      {"cold", false, "Push. \n Tyres are in the window.", "Push. Tyres are still cold."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.band) + " / " + row.text);
    Facts facts;
    // An empty band leaves the fact out, which gives the same result as the unknown word "warm".
    if (*row.band != '\0') facts["tyre_band"] = row.band;
    EXPECT_EQ(claims_tyre_window_words(row.text, facts, row.portuguese), row.want);
  }
}

TEST(claims_axle_hot_cold_words, a_whole_word_against_the_axle_band) {
  struct Row {
    const char* front;  // "" for no fact
    const char* rear;
    bool portuguese;
    const char* text;
    const char* want;
  };
  // Axle words match inside longer words, so "rearward" means the rear, but temperature words must
  // stand whole. "Frequentemente" contains "quente" and is passed over, after which "frios" is
  // found and replaced. "Pneus da frente" stays because "da frente" is read as the car ahead,
  // while "dianteiros" names the axle. Naming both axles also leaves the sentence alone.
  const Row rows[] = {
      {"cold", "window", false, "The rears are overheating.", "The rears are in the window."},
      {"cold", "window", false, "the rears are cold", "the rears are in the window"},
      {"cold", "window", false, "The fronts are hot", "The fronts are still cold"},
      {"hot", "window", true, "pneus da frente estão frios", "pneus da frente estão frios"},
      {"hot", "window", true, "pneus dianteiros estão frios",
       "pneus dianteiros estão quentes demais"},
      {"cold", "cold", false, "fronts hot, rears cold", "fronts hot, rears cold"},
      {"window", "cold", false, "rearward it runs hot", "rearward it runs still cold"},
      // Only a whole word is replaced; none leaves the sentence as it is.
      {"window", "cold", false, "nice shot on the rears", "nice shot on the rears"},
      {"window", "cold", false, "nice shot, the rears are hot",
       "nice shot, the rears are still cold"},
      {"window", "window", true, "frequentemente os traseiros ficam frios",
       "frequentemente os traseiros ficam na janela"},
      {"window", "coming_in", false, "rears too hot", "rears still coming in"},
      {"window", "", false, "The rears are hot.  Push.", "The rears are hot.  Push."},
      {"window", "hot", false, "The rears are hot.  Push.", "The rears are hot. Push."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.front) + " / " + row.rear + " / " + row.text);
    Facts facts;
    // Both axle bands are needed: the row with no rear band gets its double space back, while the
    // one with a hot rear is split and rejoined with a single space though no word changes.
    if (*row.front != '\0') facts["front_tyre_band"] = row.front;
    if (*row.rear != '\0') facts["rear_tyre_band"] = row.rear;
    EXPECT_EQ(claims_axle_hot_cold_words(row.text, facts, row.portuguese), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
