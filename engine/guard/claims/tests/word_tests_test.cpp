/*
 * Exercises the small tests that decide whether a word or name in a line refers to something
 * known: a corner, a driver, a car ahead or behind, a piece of advice. Much of what is pinned is
 * how each one treats case, since some fold it and others compare as written. The rows also fix
 * the length limits, some counted in bytes and some in characters, and the handling of empty
 * names.
 */
#include "engine/guard/claims/word_tests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using NameViews = std::vector<std::string_view>;

// The fold carries the best word so far, so a caller can run it over any number of candidates; the
// value travels with its word.
TEST(fold_longest_matching_word, keeps_the_longest_word_found_in_the_reference) {
  const std::string_view reference = "Circuit de Spa-Francorchamps";
  using Word = ValuedWord<int>;
  const std::vector<Word> candidates = {{"Spa", 1}, {"Francorchamps", 2}, {"Circuit", 3}};
  // The start is kept until something beats it, even when it is too short to win itself. "Spa"
  // meets itself first and stays, "Francorchamps" then wins with 13 bytes, and "Circuit" with 7
  // cannot take over.
  Word best = candidates.front();
  for (const Word& candidate : candidates)
    best = fold_longest_matching_word(reference, best, candidate);
  EXPECT_EQ(best.word, "Francorchamps");
  EXPECT_EQ(best.value, 2);
  // Of equal lengths the later wins; a word not in the reference never does.
  EXPECT_EQ(
      fold_longest_matching_word("Les Combes Rouge", Word{"Combes", 1}, Word{"Combes", 2}).value,
      2);
  // Case counts: "circuit" is longer than "Spa" but the reference has "Circuit".
  EXPECT_EQ(fold_longest_matching_word(reference, Word{"Spa", 1}, Word{"circuit", 2}).value, 1);
  EXPECT_EQ(fold_longest_matching_word("Spa", Word{"", 1}, Word{"Spa", 2}).value, 1);  // 3 bytes
}

// Driver names are tested both ways round, so "Bla" and "Blanchimont" both fall to "Blanc". Place
// names are tested one way: "Raid" lies inside "Raidillon" and goes, "Raidillon2" does not and
// stays.
TEST(word_not_turn_or_known_name, drops_turns_and_names) {
  const NameViews drivers = {"Blanc", ""};  // an empty name matches nothing
  const NameViews places = {"Raidillon"};
  const struct {
    std::string_view word;
    bool kept;
  } rows[] = {
      {"Turn", false}, {"Turn12", false}, {"turnpike", true},   {"Blanchimont", false},
      {"Bla", false},  {"Raid", false},   {"Raidillon2", true}, {"Pouhon", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    const std::optional<std::string_view> got =
        word_not_turn_or_known_name(drivers, places, row.word);
    EXPECT_EQ(got.has_value(), row.kept);
    if (got) {
      // A kept word comes back unaltered.
      EXPECT_EQ(*got, row.word);
    }
  }
}

// "pass Orwen" as a whole is not in the reference, so its last word is tried against whole words
// there. An apostrophe or hyphen belongs to a word, which is why "Orwen's" needs the possessive
// flag and "Eric" is not found in "Jean-Eric".
TEST(last_word_matches_reference, the_last_word_as_a_word_of_the_reference) {
  const struct {
    std::string_view reference;
    bool possessive;
    std::string_view text;
    std::optional<std::string> want;
  } rows[] = {
      {"Nils Orwen", false, "pass Orwen", "Orwen"},
      {"Orwen's pace", false, "pass Orwen", std::nullopt},
      {"Orwen's pace", true, "pass Orwen", "Orwen"},
      {"Nils Orwen", false, "pass O", std::nullopt},
      {"Nils Orwen", false, "Nils Orwen", "Nils Orwen"},  // held whole
      {"Orwen2 leads", false, "pass Orwen", "Orwen"},     // digits separate
      {"Jean-Eric Vergne", false, "pass Eric", std::nullopt},
      {"Nils Orwen", false, "pass orwen", std::nullopt},
      {"Nils Orwen", false, "", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.reference) + " | " + std::string(row.text));
    EXPECT_EQ(last_word_matches_reference(row.reference, row.possessive, row.text), row.want);
  }
}

// long_word_in_text folds both sides; long_word_occurs_in folds the word alone and expects a
// reference already in lower case.
TEST(long_word_in_text, four_characters_or_more_lower_cased) {
  EXPECT_TRUE(long_word_in_text("Eau Rouge", "ROUGE"));
  EXPECT_FALSE(long_word_in_text("Eau Rouge", "Eau"));
  EXPECT_FALSE(long_word_in_text("Zoé Lima", "Zoé"));  // four bytes, three characters
  EXPECT_TRUE(long_word_occurs_in("eau rouge", "ROUGE"));
  EXPECT_FALSE(long_word_occurs_in("Eau Rouge", "ROUGE"));  // the reference as written
}

// The first argument is a text to leave out, compared with the whole line and not with its last
// word.
TEST(last_word_in_word_list, the_last_word_lower_cased_in_the_list) {
  const NameViews list = {"souza", "li"};
  EXPECT_TRUE(last_word_in_word_list("", list, "passed SOUZA"));
  EXPECT_FALSE(last_word_in_word_list("passed SOUZA", list, "passed SOUZA"));
  EXPECT_FALSE(last_word_in_word_list("", list, "passed Li"));  // two characters
  EXPECT_FALSE(last_word_in_word_list("x", list, "   "));
  EXPECT_FALSE(last_word_in_word_list("x", list, "souza passed"));
}

// Orwen is the car behind and Trask the car ahead, so a row is true when the line puts one of them
// on the other side. A line naming both cars or both sides is left undecided and gives false.
TEST(text_names_relative_position, a_car_put_on_the_wrong_side) {
  const struct {
    std::string_view text;
    bool want;
  } rows[] = {
      {"orwen is ahead", true},
      {"you are ahead of orwen", false},
      {"trask behind, orwen ahead", false},
      // "Behind Trask" puts the driver behind Trask, so Trask ahead, where he is.
      {"behind trask", false},
      {"you're 1.4 behind trask", false},
      {"you're 1.4 ahead of trask", true},
      {"você tá 1,4 atrás do orwen", true},
      {"he's 1.4 ahead of trask", false},    // another car measured from Trask
      {"orwen is {gap_ahead} back", false},  // a placeholder holds no side word
      {"orwen {gap_behind}, {gap_ahead}", false},
      {"trask is behind you", true},
      {"orwen à frente", true},
      {"você tá à frente do orwen", false},
      {"orwen is ahead, behind you", false},
      {"orwenx is ahead", false},
      {"trask is ahead", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_names_relative_position("orwen", "trask", row.text), row.want);
  }
}

// The clause is folded before the search but the names are not, so "Souza" is never found in
// "watch souza". The empty name in the list must not turn every clause into advice.
TEST(heard_clause_is_advice, advice_phrases_or_a_known_name) {
  const PhraseBook& en = phrase_book_for(false);
  const NameViews names = {"souza", ""};
  EXPECT_TRUE(heard_clause_is_advice(en, names, "ATTACK into turn one"));
  EXPECT_TRUE(heard_clause_is_advice(en, names, "Brake later at the hairpin"));
  EXPECT_TRUE(heard_clause_is_advice(en, names, "Stay out"));
  EXPECT_TRUE(heard_clause_is_advice(en, names, "Watch Souza"));
  EXPECT_FALSE(heard_clause_is_advice(en, NameViews{"Souza"}, "Watch Souza"));  // names as written
  EXPECT_FALSE(heard_clause_is_advice(en, names, "Fuel is fine"));
  EXPECT_TRUE(heard_clause_is_advice(phrase_book_for(true), names, "Defende a linha"));
}

}  // namespace
}  // namespace wendivalo::engine
