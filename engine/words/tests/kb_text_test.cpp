/*
 * Pins how knowledge text becomes radio sentences. Asides go first, the text is cut into
 * sentences, and clauses carrying figures survive only when a known number can replace the figure
 * with a braced key. Further tests cover the smaller steps by themselves: number replacement,
 * clause filtering, placeholder stripping, hedging of unconfirmed text and lowering of a first
 * letter. Expected values are exact, so blanks, punctuation and the number of sentences matter
 * too.
 */
#include "engine/words/kb_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

using Sentences = std::vector<std::string>;

TEST(kb_text_for_radio, drops_asides_and_cuts_sentences) {
  struct Row {
    std::string_view text;
    Sentences want;
  };
  // A bracket is dropped for what it holds: a first-person word, a digit, a number word with a
  // unit, or "observed". "(inner side)" has none of these and stays. A full stop cuts only when a
  // capital follows, possibly behind a quote mark, so "late. then" remains one sentence. Text with
  // nothing but blanks or dots gives an empty list, not one empty sentence.
  const Row rows[] = {
      // First-person aside: the two spaces it leaves become one.
      {"Brake early (we saw this in one recording) into the hairpin.",
       {"Brake early into the hairpin"}},
      {"The kerb is high (about 5 cm).", {"The kerb is high"}},  // a digit
      {"The kerb is high (inner side).", {"The kerb is high (inner side)"}},
      {"Stay left (two laps of data).", {"Stay left"}},                  // number word + unit
      {"Stay left (OBSERVED).", {"Stay left"}},                          // any case
      {"Stay left (our-notes).", {"Stay left"}},                         // cut at non-letters
      {"Brake late (we think), then turn.", {"Brake late, then turn"}},  // " ," closes up
      {"Turn in late. then brake", {"Turn in late. then brake"}},
      {"Turn in late. Then brake.", {"Turn in late", "Then brake"}},
      {"He radios. \"Box now\".", {"He radios", "\"Box now\""}},
      {"Lap one. Étape deux.", {"Lap one", "Étape deux"}},  // capital past U+00C0
      {"Lap one.  Then two", {"Lap one", "Then two"}},      // blanks close up before the cut
      {"Brake hard...", {"Brake hard"}},
      {"Brake (late", {"Brake (late"}},  // unclosed: the rest is kept as it is
      {"  ", {}},
      {"", {}},
      {"...", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // No known numbers are passed, so these rows exercise only the asides and the sentence cuts.
    EXPECT_EQ(kb_text_for_radio(row.text, {}), row.want);
  }
}

TEST(kb_text_for_radio, keeps_clauses_without_figures_and_fills_known_ones) {
  // A known number matches on value and unit together: here 3 with "lap" covers both "three laps"
  // and "3 laps", but not "4 laps".
  const std::vector<KnownNumber> serve = {{"kb_serve_laps", "lap", 3}};
  struct Row {
    std::string_view text;
    std::vector<KnownNumber> numbers;
    Sentences want;
  };
  // Clauses are split at semicolons and the survivors are joined again with "; ". With the fact
  // known, "Takes 10 s; 3 laps." loses "Takes 10 s" and keeps "{kb_serve_laps} laps". Braces
  // already in the source drop their sentence, whereas braces put in by the replacement must
  // survive.
  const Row rows[] = {
      {"Serve within three laps; do not stop in the box.", {}, {"do not stop in the box"}},
      {"Serve within three laps; do not stop in the box.",
       serve,
       {"Serve within {kb_serve_laps} laps; do not stop in the box"}},
      {"You have 3 laps.", serve, {"You have {kb_serve_laps} laps"}},
      {"You have 4 laps.", serve, {}},     // a figure that is no known fact
      {"Takes 10 s; 4 laps.", serve, {}},  // no clause without a figure
      {"Takes 10 s; 3 laps.", serve, {"{kb_serve_laps} laps"}},
      {"Say {n} laps. Keep going.", {}, {"Keep going"}},  // a brace drops the sentence
      {"Stop in the box. It lasts 10 s.", {}, {"Stop in the box"}},
      {"Drive through; within 2 laps; at the limit.", {}, {"Drive through; at the limit"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(kb_text_for_radio(row.text, row.numbers), row.want);
  }
}

TEST(kb_numbers_to_placeholders, replaces_a_known_number_before_its_unit) {
  struct Row {
    std::string_view text;
    std::vector<KnownNumber> numbers;
    std::string_view want;
  };
  // Only the figure is replaced; the unit and surrounding punctuation stay, as in "({laps_left})
  // laps". The unit is given in the singular yet matches "laps" and "seconds". When several
  // numbers share value and unit, list order decides. Even with nothing to replace, runs of blanks
  // shrink to one and the ends are trimmed.
  const Row rows[] = {
      {"about 24 seconds, then",
       {{"pit_loss_s", "second", 24}},
       "about {pit_loss_s} seconds, then"},
      {"about 24.5 seconds", {{"pit_loss_s", "second", 24.5}}, "about {pit_loss_s} seconds"},
      {"three laps", {{"laps_left", "lap", 3}}, "{laps_left} laps"},
      {"Three laps", {{"laps_left", "lap", 3}}, "{laps_left} laps"},
      {"thirteen laps", {{"laps_left", "lap", 13}}, "thirteen laps"},  // no words past twelve
      {"13 laps", {{"laps_left", "lap", 13}}, "{laps_left} laps"},
      {"(3) laps", {{"laps_left", "lap", 3}}, "({laps_left}) laps"},  // brackets stay
      {"3 minutes", {{"laps_left", "lap", 3}}, "3 minutes"},          // wrong unit
      {"3 laps", {{"a", "minute", 3}, {"b", "lap", 3}}, "{b} laps"},
      {"3 laps", {{"a", "lap", 3}, {"b", "lap", 3}}, "{a} laps"},    // the first match wins
      {"ends at 7", {{"kb_dq_min", "", 7}}, "ends at {kb_dq_min}"},  // empty unit: the end too
      {"3", {{"kb_serve_laps", "lap", 3}}, "3"},                     // no next word for a unit
      {"  a   b  ", {}, "a b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(kb_numbers_to_placeholders(row.text, row.numbers), row.want);
  }
}

TEST(text_strip_placeholders, removes_braced_keys_and_stray_braces) {
  // Blanks on both sides of the key stay, hence the double space.
  EXPECT_EQ(text_strip_placeholders("gap {gap_ahead} now"), "gap  now");
  EXPECT_EQ(text_strip_placeholders("a}b"), "ab");
  // An opening brace without its partner takes everything after it.
  EXPECT_EQ(text_strip_placeholders("keep {unclosed and the rest"), "keep ");
}

TEST(kb_text_reportedly, hedges_only_unconfirmed_text) {
  EXPECT_EQ(kb_text_reportedly("The tyres drop off after a stint", 'U'),
            "reportedly, the tyres drop off after a stint");
  // The grade may also be passed as text, with the same result as the single character.
  EXPECT_EQ(kb_text_reportedly("The tyres drop off after a stint", "U"),
            "reportedly, the tyres drop off after a stint");
  EXPECT_EQ(kb_text_reportedly("Reportedly the tyres drop off", 'U'),
            "Reportedly the tyres drop off");
  // An existing "reportedly" is recognised in capitals too, so the hedge is not doubled.
  EXPECT_EQ(kb_text_reportedly("REPORTEDLY so", 'U'), "REPORTEDLY so");
  EXPECT_EQ(kb_text_reportedly("The tyres drop off", 'V'), "The tyres drop off");
  EXPECT_EQ(kb_text_reportedly("The tyres drop off", 'S'), "The tyres drop off");
  // The first letter takes two bytes in UTF-8, so lowering a single byte would not do.
  EXPECT_EQ(kb_text_reportedly("Élan", 'U'), "reportedly, élan");
}

TEST(text_lowercase_first_letter, lowers_the_first_character_only) {
  EXPECT_EQ(text_lowercase_first_letter(""), "");
  EXPECT_EQ(text_lowercase_first_letter("When issued"), "when issued");
  EXPECT_EQ(text_lowercase_first_letter("ÉTAPE"), "éTAPE");
  // The result is longer than the input, so lowering cannot be done in place on a fixed length.
  EXPECT_EQ(text_lowercase_first_letter("İ"), "i\u0307");  // a mapping to two characters
}

}  // namespace
}  // namespace wendivalo::engine

namespace wendivalo::engine {
namespace {

TEST(kb_text_keep_clauses, splits_only_clauses_that_mention_a_number) {
  // The input is already cut into sentences. Only one with an unknown figure is split: the first
  // loses "Brake at the 100 metre board" and keeps "stay left".
  const std::vector<std::string> clauses = {
      "Brake at the 100 metre board;  stay left ",  // the figure piece goes, the rest is trimmed
      "Stay left; keep it tidy",                    // no figure: whole, not split
      "Takes 10 s; 4 laps",                         // every piece has a figure
      "Use {fact} here",                            // a placeholder drops it
  };
  EXPECT_EQ(kb_text_keep_clauses(clauses, {}),
            (std::vector<std::string>{"stay left", "Stay left; keep it tidy"}));
}

}  // namespace
}  // namespace wendivalo::engine
