/*
 * Checks how short lines of radio advice are sorted, keyed and reworded, in English and
 * Portuguese. The tests walk tables of sample texts, and a scoped trace names the text of a
 * failing row. Tests whose function depends on a phrase book share one row type that carries the
 * book; the others declare their own rows, since they pass the text alone or with other arguments.
 * The two tests of clause keys also install switches, because the key of the same clause differs
 * with them on and off.
 */
#include "engine/guard/text/advice_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {
namespace {

// References rather than copies, so the `&kEn` and `&kPt` in the rows are the addresses of the
// shared books themselves.
const PhraseBook& kEn = kPhraseBookEnglish;
const PhraseBook& kPt = kPhraseBookPortuguese;

// One row of a yes/no test on a text in a language.
struct Case {
  // A view of a string literal, which outlives the row, so nothing has to own the text.
  std::string_view text;
  // The language of the row. It is dereferenced without a test in the loops, so a row must name a
  // book.
  const PhraseBook* book;
  bool want;
};

// A phrase counts only at the start of the text. "stay out the lap" matches because a space
// follows the phrase, while "stay outside" and "stay out," have another character there. A phrase
// of one word must be the whole text: "push" matches and "push harder" does not.
TEST(advice_phrase_list_matches, whole_text_or_a_spaced_phrase_then_a_space) {
  const std::string_view list[] = {"stay out", "push"};
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"stay out the lap", true},
      {"push harder", false},
      {"push", true},
      {"stay out", true},
      {"stay outside", false},
      {"stay out,", false},
      {"please stay out", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_phrase_list_matches(list, row.text), row.want);
  }
}

// With both switches on, a clause that reports a puncture gets the one key "puncture" in either
// language, whatever else it says. A touch keeps the driver's name in its key. In the other rows a
// listed name is dropped, letters are lower-cased, runs of blanks shrink to one and the end marks
// go. A clause made only of a name therefore has an empty key.
TEST(advice_clause_key, gives_two_wordings_of_one_advice_the_same_key) {
  // A named object, so it lives until the end of the test and spans the calls in the loop.
  const InstalledSwitches on{{"s1.puncture_once", true}, {"s1.hit_names_kept", true}};
  // The names are in lower case while the clauses write "Dravik" and "Souza", so a row passes only
  // if the comparison is made on lower-cased words.
  const std::vector<std::string> names = {"dravik", "souza"};
  struct Row {
    std::string_view clause;
    std::string_view want;
  };
  const Row rows[] = {
      {"Furo no traseiro direito, box nessa volta!", "puncture"},
      {"Pneu furado na traseira direita", "puncture"},
      {"Furo", "puncture"},  // the phrase without its trailing space
      {"Flat tyre, box now.", "puncture"},
      {"Touch with Dravik.", "touch with dravik"},
      {"Contato com Souza na curva 3", "contato com souza na curva 3"},
      {"Watch Dravik closely.", "watch closely"},
      {"Watch Dravik, he is quick", "watch dravik, he is quick"},  // "dravik," is no name
      {"  Keep   it  CLEAN!? ", "keep it clean"},
      {"Dravik", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    EXPECT_EQ(advice_clause_key(row.clause, names), row.want);
  }
}

// The counterpart of the test above. The puncture clause now keeps its own words, with the doubled
// blank reduced to one, the inner comma kept and the final "!" gone, so two wordings of one
// puncture no longer share a key.
TEST(advice_clause_key, without_the_switches_every_clause_is_keyed_by_its_words) {
  const InstalledSwitches off{{"s1.puncture_once", false}, {"s1.hit_names_kept", false}};
  const std::vector<std::string> names = {"dravik"};
  EXPECT_EQ(advice_clause_key("Furo no traseiro  direito, box nessa volta!", names),
            "furo no traseiro direito, box nessa volta");
  // The name goes here even from a touch, so touches with two different listed drivers would get
  // the same key.
  EXPECT_EQ(advice_clause_key("Touch with Dravik.", names), "touch with");
}

// The place must be a whole word once the marks around it are gone: "(P12)!" counts, "P3rd" does
// not. "Last lap P3" has only three words and a proper place, so the final-lap phrase alone turns
// it down. Which phrases mean the final lap comes from the row's book, hence the Portuguese
// "Última volta, P2".
TEST(advice_short_place_call, at_most_three_words_with_a_capital_place_and_no_final_lap) {
  const Case rows[] = {
      {"P3, nice", &kEn, true},
      {"You're P3", &kEn, true},
      {"(P12)!", &kEn, true},
      {"p3", &kEn, false},  // the P must be a capital
      {"P3rd place", &kEn, false},
      {"You are P3 now, last lap", &kEn, false},  // more than three words
      {"Last lap P3", &kEn, false},               // a final-lap call
      {"Last lap's P3", &kEn, true},              // the last lap's time, not the final lap
      {"Nice one, stay on it now", &kEn, false},
      {"Boa, P3 agora", &kPt, true},
      {"Última volta, P2", &kPt, false},
      {"", &kEn, false},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_short_place_call(row.text, *row.book), row.want);
  }
}

// There are two ways to a yes. A box phrase such as "Box next lap" is enough by itself, even with
// an "if" after it. Otherwise the text needs the word "box" or "boxing" with a reason such as a
// repair, and then a condition or a negation undoes it: "Box for the repair." is a call, "Box for
// the repair if it gets worse" is not. "jukebox" shows that the box word must stand alone, and the
// two "Don't" rows differ only in their apostrophe, straight and curly.
TEST(advice_calls_box, a_box_phrase_or_an_unconditional_repair_call) {
  const Case rows[] = {
      {"Box next lap if the rain comes.", &kEn, true},  // conditions do not undo a box phrase
      {"BOX THIS LAP, tyres are gone", &kEn, true},
      {"Box, box!", &kEn, true},
      {"Box for the repair.", &kEn, true},
      {"Boxing to fix the wing is worth it", &kEn, true},
      {"Box for the repair if it gets worse", &kEn, false},
      {"Box for now for the repair", &kEn, false},
      {"Stay out.", &kEn, false},
      {"Box for the front wing", &kEn, false},  // no reason word
      {"The jukebox needs repair", &kEn, false},
      {"Don't box for repairs", &kEn, false},
      {"Don\u2019t box for repairs", &kEn, false},
      {"We can't box for repairs yet", &kEn, false},
      {"You won't box for repairs", &kEn, false},
      {"Box na próxima volta se chover", &kPt, true},
      {"Box pro reparo", &kPt, true},          // a word beginning "repar"
      {"Box pro reparo da asa", &kPt, false},  // "da" is listed among the condition words
      {"Box pro conserto", &kPt, true},
      {"Box pro reparo se piorar", &kPt, false},
      {"Pode ficar na pista", &kPt, false},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_calls_box(row.text, *row.book), row.want);
  }
}

// Stricter than the test of box calls above: a box phrase without a reason is refused here. The
// order of the two words is free, as "Repairs are worth it, box" shows. An "or" counts against the
// call just as an "if" does, and so does "dont" written without its apostrophe.
TEST(advice_box_for_reason, needs_a_box_word_a_reason_and_no_condition) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"Box for the repair.", true},
      {"Repairs are worth it, box", true},
      {"Box next lap", false},  // a box call, but no reason
      {"Repair the wing", false},
      {"Box for the repair if it gets worse", false},
      {"Box for repairs, or stay out", false},
      {"Box for repairs, dont wait", false},
      {"Box for now for the repair", false},
      {"Box-box, repair", true},  // words are cut at the hyphen
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_box_for_reason(row.text), row.want);
  }
}

// Each text goes through both directions, and a text that already names the target lap must come
// back unchanged. The language of each call is kept. The two directions are not exact inverses:
// "Box nesta volta" moved to the next lap and back ends as "Box nessa volta", and "PIT THIS LAP"
// comes back as "Pit this lap", because only the case of the first letter survives a replacement.
TEST(advice_box_laps, move_every_box_call_between_this_lap_and_the_next) {
  struct Row {
    std::string_view text;
    std::string_view to_next;
    std::string_view to_this;
  };
  // In "pit this lapit this lap" the first call covers bytes 0 to 11 and the second begins at byte
  // 11, the same "p". A search that resumed after the first match would see only "it this lap" and
  // leave the second call on the old lap.
  const Row rows[] = {
      {"Box this lap. box this lap", "Box next lap. box next lap", "Box this lap. box this lap"},
      {"PIT THIS LAP", "Pit next lap", "PIT THIS LAP"},
      {"Box nesta volta e para nessa volta", "Box na próxima volta e para na próxima volta",
       "Box nesta volta e para nessa volta"},
      {"Para na próxima volta.", "Para na próxima volta.", "Para nessa volta."},
      {"box na próxima volta, box next lap", "box na próxima volta, box next lap",
       "box nessa volta, box this lap"},
      // The ASCII-lower-cased copy keeps "Ó", so this call is not found.
      {"BOX NA PRÓXIMA VOLTA", "BOX NA PRÓXIMA VOLTA", "BOX NA PRÓXIMA VOLTA"},
      // A match may begin in the last letter of the one just replaced.
      {"pit this lapit this lap", "pit next lapit next lap", "pit this lapit this lap"},
      {"Stay out", "Stay out", "Stay out"},
      {"", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_box_this_lap_to_next(row.text), row.to_next);
    EXPECT_EQ(advice_box_next_lap_to_this(row.text), row.to_this);
  }
}

// The limit counts repeats, so "Push push push" fails although its one distinct word is in the
// other text. Words must match whole ("Souz" fails), without regard to case, and a text with no
// words is false rather than true for want of a counterexample.
TEST(advice_words_all_in, one_or_two_words_all_found_in_the_other_text) {
  // The newline must separate words as a blank does. Were it part of a word, "souza\nlee" would be
  // one word and the row "Souza." would fail.
  constexpr std::string_view kDrivers = "Ana Souza\nLee Jonas";
  struct Row {
    std::string_view text;
    std::string_view other;
    bool want;
  };
  const Row rows[] = {
      {"Push, push!", "push now", true},
      {"Push push push", "push now", false},  // three words never are
      {"Souza.", kDrivers, true},
      {"JONAS, Souza?", kDrivers, true},
      {"Lee Jonas Souza", kDrivers, false},
      {"Souz", kDrivers, false},
      {"-- Souza --", kDrivers, true},  // pieces with no letter or digit are no words
      {"Souza", "", false},
      {"", "push", false},
      {"!!", "push", false},
      {"Souza", "Ana Souza,", false},  // the other text's words are not trimmed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_words_all_in(row.text, row.other), row.want);
  }
}

// The text is a capital P with digits or the class place placeholder, then at most "in class" or
// "na classe" in lower case. Blanks around it and closing "." or "!" marks are ignored, but a "?"
// is not. Any other word, as in "P4 now", makes it more than a bare place.
TEST(advice_bare_place_line, only_a_position) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"P4 in class.", true},
      {"P{class_place}!", true},
      {"  P12  ", true},
      {"P4 na classe", true},
      {"P4!.", true},
      {"P4?", false},
      {"P", false},
      {"p4", false},
      {"P4 In Class", false},
      {"P4 now", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_bare_place_line(row.text), row.want);
  }
}

// A side needs a number with it: "1.2 behind" is gap talk, "Someone behind, stay calm" is not. The
// number may have a decimal comma, as in "1,2 atrás". A trend without a number counts only in a
// short text: "Gap is steady" passes, while the nine words of "The gap is steady now, keep that
// pace going" do not.
TEST(advice_gap_talk, a_number_with_a_side_a_catch_call_or_a_short_trend) {
  const Case rows[] = {
      {"1.2 behind", &kEn, true},
      {"Gap 1.2 to the car in front", &kEn, true},
      {"He's catching you.", &kEn, true},
      {"Gap is steady", &kEn, true},
      {"Closing in on him", &kEn, true},
      {"The gap is steady now, keep that pace going", &kEn, false},
      {"Someone behind, stay calm", &kEn, false},  // a side but no number
      {"Keep pushing", &kEn, false},
      {"1,2 atrás", &kPt, true},
      {"Sim, ele tá vindo!", &kPt, true},
      {"Tá chegando", &kPt, true},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_gap_talk(row.text, *row.book), row.want);
  }
}

// The catch call must end the text, apart from closing marks, a comma included. "Yeah," is the one
// word allowed in front; "Gap is 1.2," puts three there, and "from us" after the call fails too.
// No book is passed, so both languages are recognised by the same call.
TEST(advice_bare_catch_call, a_catch_call_with_at_most_one_word_before_it) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"Yeah, he's pulling away.", true},
      {"He's catching you!?", true},
      {"Ele tá ficando pra trás", true},
      {"Gap is 1.2, he's pulling away.", false},
      {"He's pulling away from us", false},
      {"Nice, you're catching him,", true},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_bare_catch_call(row.text), row.want);
  }
}

// A number raises the count of words needed. "Gap is 1.2 seconds" has three words besides the
// number and fails, and "Gap is 1.2 seconds now" has four and passes, while "Keep pushing hard"
// passes with three and no number. A bare catch call has no substance however many words it holds.
TEST(advice_clause_has_substance, more_than_a_catch_call_and_enough_words_around_a_number) {
  struct Row {
    std::string_view text;
    bool want;
  };
  const Row rows[] = {
      {"Keep pushing hard", true},        {"Gap 1.2 now", false},
      {"Gap is 1.2 seconds", false},      {"Gap is 1.2 seconds now", true},
      {"Yeah, he's pulling away", false}, {"Push", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_clause_has_substance(row.text), row.want);
  }
}

// "Nice pass on Souza" has two words after the phrase, the most that is allowed; "Boa
// ultrapassagem na curva três" has three and fails. The phrase must end at a word's end, so
// "Nicely done" is not praise by way of "nice".
TEST(advice_move_praise, a_praise_phrase_alone_or_with_two_words_more) {
  const Case rows[] = {
      {"Nice move!", &kEn, true},
      {"Nice move mate", &kEn, true},
      {"Nice pass on Souza", &kEn, true},
      {"Nice", &kEn, true},
      {"Nice one, stay on it now", &kEn, false},  // after "nice" come five words
      {"Nicely done", &kEn, false},
      {"Mandou bem demais!", &kPt, true},
      {"Boa ultrapassagem!", &kPt, true},
      {"Boa corrida", &kPt, false},
      {"Boa, P3 agora", &kPt, false},  // a comma, not a space, follows the phrase
      {"Boa ultrapassagem na curva três", &kPt, false},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(advice_move_praise(row.text, *row.book), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
