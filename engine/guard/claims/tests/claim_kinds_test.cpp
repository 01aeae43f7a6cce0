/*
 * Feeds short English and Portuguese lines to the claim readers and compares what comes back with
 * hand-written answers. Clause kinds are an ordered list, so the expectations fix the order as
 * well as the members. The clause reader keeps answers between calls, and one test therefore
 * compares repeated calls with those of a new thread. The validity test starts from kinds alone
 * and works out how many seconds a claim may still stand.
 */
#include "engine/guard/claims/claim_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/guard/claims/claim_phrase_tables.h"
#include "engine/guard/claims/claim_words.h"

namespace wendivalo::engine {
namespace {

using K = LineClaimKind;
using Kinds = std::vector<LineClaimKind>;

// One row of the clause table. The wanted kinds are compared as a vector, so the right kinds in
// another order fail.
struct ClauseCase {
  std::string_view clause;
  // Picks the phrase book the clause is read with, whatever language it is written in.
  bool portuguese;
  Kinds want;
};

TEST(claim_kinds_of_clause, runs_its_tests_in_the_fixed_order) {
  // Many rows are near misses. A place needs a capital P and a number standing on its own, so
  // "P3rd", "AP3" and "p3" give nothing. A gap needs a decimal number and one side, which "ahead
  // 15" and "1.5 ahead and 2.0 behind" fail. A topic word such as "fuel" claims nothing until a
  // state joins it.
  const ClauseCase cases[] = {
      {"he's 1.5 ahead and closing", false, {K::trend, K::gap}},
      {"gap ahead 1.5 he's faster", false, {}},
      {"1.5 ahead and 2.0 behind", false, {}},
      {"ahead 15", false, {}},
      {"1,5 à frente", true, {K::gap}},
      {"1,5 ahead", false, {}},
      {"P3", false, {K::place}},
      {"P3rd", false, {}},
      {"AP3", false, {}},
      {"p3", false, {}},
      {"no damage", false, {K::car_fine}},
      {"no damage", true, {K::car_fine}},
      {"box box box", false, {K::box}},
      {"fuel", false, {}},
      {"fuel is tight", false, {K::fuel}},
      {"tyres are still cold", false, {K::tyre}},
      {"cold tyres", false, {K::tyre}},
      // "tyre*" finds "tyres"; the state comes from a list that is word-bounded.
      {"tyres are coldish", false, {}},
      {"out of reach, attack anyway", false, {K::reach, K::fight}},
      {"passed Silva into P4, now defend", false, {K::place, K::pass, K::fight}},
      {"não alcança mais, ele tá 3,2 à frente", true, {K::reach, K::gap}},
      {"combustível tá no limite", true, {K::fuel}},
      {"energia: economizando", true, {K::fuel}},
      {"stay out", false, {K::box}},
      // Plain substrings find book phrases inside longer words; the claim
      // book's lists are word-bounded.
      {"recover the pace", false, {K::fight}},
      {"come inside", false, {K::box}},
      {"enclosing", false, {}},
      {"unreachable", false, {K::reach}},
  };
  for (const ClauseCase& c : cases)
    EXPECT_EQ(claim_kinds_of_clause(c.clause, c.portuguese), c.want) << c.clause;
}

// Across clauses the order is that of the text; the fixed test order holds only inside a clause.
TEST(claim_kinds_of_text, keeps_each_kind_once_in_order_of_first_appearance) {
  // The semicolon parts "1.2 behind" from "closing", so gap comes before trend here, the reverse
  // of what the same claims give inside one clause.
  EXPECT_EQ(claim_kinds_of_text("Box this lap. He's 1.2 behind; closing, P5.", false),
            (Kinds{K::box, K::gap, K::trend, K::place}));
  // A gap and a side in different clauses are no gap claim.
  EXPECT_EQ(claim_kinds_of_text("Gap 1.4, ahead of you", false), Kinds{});
  EXPECT_EQ(claim_kinds_of_text("", false), Kinds{});
}

// A clause's kinds are kept between calls: the same clause in the other
// language, and every clause after many others have pushed it out, gets the
// answers a first call on a new thread (nothing kept) gets.
TEST(claim_kinds_of_text, kept_answers_are_those_made_fresh) {
  // Each line is asked in both languages, so an answer kept under the clause alone, without its
  // language, would show up as a mismatch.
  const std::string_view lines[] = {
      "He's 1.5 ahead and closing, box this lap.", "1,5 à frente, box box.",
      "no damage, P3.",                            "Ele tá 1,5 à frente.",
      "Hold your line. 1.5 ahead.",                "Gap 2.0 behind; P4, fuel is fine.",
  };
  // Asks the same questions in the same order on each call, 6 lines by 2 languages by 3 readers,
  // so index i means the same question in any two runs.
  const auto ask = [&] {
    std::vector<TextClaimKinds> answers;
    for (const bool portuguese : {false, true}) {
      for (const std::string_view line : lines) {
        answers.push_back(claim_kinds_and_first_gap(line, portuguese));
        // These two readers give kinds only; the empty gap lets their answers share one vector
        // with the first reader's.
        answers.push_back({claim_kinds_of_text(line, portuguese), std::nullopt});
        // The whole line goes in as one clause, with its commas and full stops still inside.
        answers.push_back({claim_kinds_of_clause(line, portuguese), std::nullopt});
      }
    }
    return answers;
  };
  std::vector<TextClaimKinds> fresh;
  // The join must come before the vector is read: the thread writes it through a reference.
  std::thread([&] { fresh = ask(); }).join();
  // After each pass 600 different gap clauses are asked, in Portuguese on pass 1 and in English on
  // the others, so passes 1 and 2 start with other clauses kept.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    const std::vector<TextClaimKinds> got = ask();
    // Stops the test on a length mismatch, since the loop below indexes both vectors by the size
    // of one.
    ASSERT_EQ(got.size(), fresh.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kinds, fresh[i].kinds) << i;
      EXPECT_EQ(got[i].first_gap, fresh[i].first_gap) << i;
    }
    // Many other clauses in between.
    for (int n = 0; n < 600; ++n)
      claim_kinds_of_clause("gap " + std::to_string(n) + ".5 ahead", pass % 2 == 1);
  }
}

// The number comes back as written, decimal comma included, while the side becomes "ahead" or
// "behind" in either language: "atrás a 2,3s" gives "2,3" and "behind".
TEST(claim_gap_side, reads_the_number_and_the_side) {
  const PhraseBook& en = phrase_book_for(false);
  const PhraseBook& pt = phrase_book_for(true);
  EXPECT_EQ(claim_gap_side("Silva is 1.5s, ahead", en), (ClaimGapSide{"1.5", "ahead"}));
  EXPECT_EQ(claim_gap_side("BEHIND by 0.8!", en), (ClaimGapSide{"0.8", "behind"}));
  EXPECT_EQ(claim_gap_side("Souza atrás a 2,3s", pt), (ClaimGapSide{"2,3", "behind"}));
  // A colon makes it a lap time; the "23.4" inside must not be picked out as a gap.
  EXPECT_EQ(claim_gap_side("ahead by 1:23.4", en), std::nullopt);
  // A whole number is not taken for a gap, which keeps lap counts out.
  EXPECT_EQ(claim_gap_side("ahead, lap 12", en), std::nullopt);
  // Comparisons, rates and best laps are not gaps.
  for (std::string_view clause :
       {"ahead 1.5 and slower", "ahead, gaining 0.3 per lap", "ahead 0.4 on his best"})
    EXPECT_EQ(claim_gap_side(clause, en), std::nullopt) << clause;
  EXPECT_EQ(claim_gap_side("1,2 à frente, mais rápido", pt), std::nullopt);
  // Read with the clause's kinds, in the language's own book, alike.
  for (const bool portuguese : {false, true})
    for (std::string_view clause :
         {"Silva is 1.5s, ahead", "BEHIND by 0.8!", "Souza atrás a 2,3s", "ahead by 1:23.4",
          "ahead 1.5 and slower", "1,2 à frente, mais rápido", "", "  behind 0.4  "})
      EXPECT_EQ(claim_gap_side_of_clause(clause, portuguese),
                claim_gap_side(clause, phrase_book_for(portuguese)))
          << clause;
}

// The answer is the shortest time left among the kinds, where an aged kind's time is its life less
// the line's age.
TEST(claim_validity_s, shortens_aged_kinds_to_a_floor_of_one_second) {
  const Kinds gap_trend{K::gap, K::trend};
  // Trend has 20 - 10 = 10 seconds left, but the gap's unaged 3 is shorter.
  EXPECT_EQ(claim_validity_s(gap_trend, 10.0, false), 3.0);
  // 20 - 30 is below zero and is raised to the floor of 1.
  EXPECT_EQ(claim_validity_s(Kinds{K::trend}, 30.0, false), 1.0);
  // Box has 30 - 12 = 18 left and car_fine 60 - 12 = 48, so box decides.
  EXPECT_EQ(claim_validity_s(Kinds{K::car_fine, K::box}, 12.0, false), 18.0);
  // Gap, place and fight keep their lives however old the line.
  EXPECT_EQ(claim_validity_s(Kinds{K::place, K::tyre}, 44.0, false), 1.0);
  EXPECT_EQ(claim_validity_s(Kinds{K::place, K::fight}, 100.0, false), 5.0);
  // With the last argument true the gap no longer counts, which leaves the trend's 10.
  EXPECT_EQ(claim_validity_s(gap_trend, 10.0, true), 10.0);
  // Once the gap is left out no kind remains, and the result is no value, not zero.
  EXPECT_EQ(claim_validity_s(Kinds{K::gap}, 0.0, true), std::nullopt);
  EXPECT_EQ(claim_validity_s(Kinds{}, 0.0, false), std::nullopt);
  // Comparisons with NaN are false, so an unguarded minimum or floor could let it through; the
  // result must still be a real life.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(claim_validity_s(Kinds{K::trend, K::fight}, nan, false), 5.0);
  // A negative age does not lengthen a life: 20, not 25.
  EXPECT_EQ(claim_validity_s(Kinds{K::trend}, -5.0, false), 20.0);
  EXPECT_EQ(claim_validity_s(Kinds{static_cast<K>(42)}, 0.0, false), std::nullopt);
}

TEST(line_claim_kind_name, names_and_topics_follow_the_codes) {
  EXPECT_EQ(line_claim_kind_name(K::gap), "gap");
  EXPECT_EQ(line_claim_kind_name(K::car_fine), "car_fine");
  EXPECT_EQ(kind_topic(K::place), Topic::pace);
  EXPECT_EQ(kind_topic(K::fuel), Topic::strategy);
  EXPECT_EQ(kind_topic(K::car_fine), Topic::car);
  EXPECT_EQ(line_claim_kind_name(static_cast<K>(200)), "");
}

// Hyphens and apostrophes belong to a word, so "front-leftish" is one longer word and no match,
// while brackets end a word. Case is not folded here.
TEST(text_has_listed_word, compares_whole_words_byte_for_byte) {
  const std::vector<std::string_view> words{"front-left", "don't"};
  EXPECT_TRUE(text_has_listed_word("front-left damage", words));
  EXPECT_FALSE(text_has_listed_word("Front-left", words));
  EXPECT_FALSE(text_has_listed_word("front-leftish", words));
  EXPECT_TRUE(text_has_listed_word("(don't)", words));
  EXPECT_FALSE(text_has_listed_word("", words));
}

// The subject must match exactly, but the text is read without regard to case: "DAMAGED" counts
// for "damage", while "Weather" finds no list.
TEST(claim_text_mentions_subject, picks_the_list_by_the_exact_subject) {
  EXPECT_TRUE(claim_text_mentions_subject("Rain is coming", "weather", false));
  EXPECT_FALSE(claim_text_mentions_subject("Rain is coming", "Weather", false));
  EXPECT_TRUE(claim_text_mentions_subject("Time for the undercut", "", false));
  EXPECT_TRUE(claim_text_mentions_subject("Front wing DAMAGED", "damage", false));
  // Listed words match whole, so a word that merely contains "damaged" does not count.
  EXPECT_FALSE(claim_text_mentions_subject("undamaged", "damage", false));
  EXPECT_TRUE(claim_text_mentions_subject("Pneu furado", "flat", true));
  // The flag alone changes the answer: the English list does not know "furado".
  EXPECT_FALSE(claim_text_mentions_subject("Pneu furado", "flat", false));
}

}  // namespace
}  // namespace wendivalo::engine
