/*
 * Sends lines holding a `{gap_ahead}` placeholder through the clause filter and checks what is
 * left of them. A phrase book selects clause mode, in which a line that loses a piece is rebuilt
 * with new joins, capitals and end marks; a null book selects sentence mode, in which kept
 * sentences stay as written. The logging form asks whether a piece breaks a rule, gives nothing
 * for a line that is wholly lost and adds one log entry per changed line. The plain forms ask
 * whether to keep a piece and give an empty string instead. Later tests cover the order of the
 * checks, letters whose size changes with case, and the helpers for joiners and rebuilt sentences.
 */
#include "engine/guard/text/clause_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"

namespace wendivalo::engine {
namespace {

using Views = std::vector<std::string_view>;

// The filter copies one of these two texts into its log entry. They differ so that a test can tell
// a line lost whole from one that was only shortened.
constexpr std::string_view kDrop = "dropped: test rule";
constexpr std::string_view kCut = "cut: test rule";

const PhraseBook* const kEnBook = &kPhraseBookEnglish;
const PhraseBook* const kPtBook = &kPhraseBookPortuguese;

// Looks for this exact placeholder, so `{gap_behind}` or a plain number passes the rule.
bool holds_gap(std::string_view piece) { return piece.find("{gap_ahead}") != piece.npos; }
const auto kBreaksGap = [](std::string_view piece) { return holds_gap(piece); };
// The exact opposite of the check above, since the plain forms ask what to keep and the logging
// form asks what to remove. If the two ever disagreed on a piece, the comparison of both forms
// would fail for that reason alone.
const auto kKeepsGapless = [](std::string_view piece) { return !holds_gap(piece); };
const auto kBreaksNothing = [](std::string_view) { return false; };

// The logging form with the gap check; the log is checked by the caller.
std::optional<std::string> filter_gap(std::vector<GuardLogEntry>& log, std::string_view line,
                                      const PhraseBook* book) {
  // The filter gets its own string, so the caller's view still shows the original line for
  // comparing with the log. The 12.5 must come back unchanged in the log entry.
  return advice_clause_filter(log, 12.5, std::string(line), book, kBreaksGap, kDrop, kCut);
}

// Both forms on one row: the plain forms give "" where the logging one drops.
void expect_both_forms(std::string_view line, const PhraseBook* book,
                       std::optional<std::string_view> want) {
  SCOPED_TRACE(line);
  std::vector<GuardLogEntry> log;
  const std::optional<std::string> got = filter_gap(log, line, book);
  EXPECT_EQ(got, want);
  // An empty `want` never equals a line, not even an empty one, so a dropped line always takes the
  // branch that expects a log entry. A line returned unchanged must leave the log empty.
  if (want == line) {
    EXPECT_TRUE(log.empty());
  } else {
    // An assertion, because the next line reads the first entry. A failure leaves only this
    // helper, and the caller's loop goes on with its next row.
    ASSERT_EQ(log.size(), 1u);
    // The entry holds the line as it was handed in, not the result. `want` is tested for presence
    // here, so a present but empty result would still count as a cut.
    EXPECT_EQ(log[0], (GuardLogEntry{std::string(line), std::string(want ? kCut : kDrop), 12.5}));
  }
  // The plain sentence form takes no book, so the null book of the logging form becomes a choice
  // between two functions here.
  const std::string plain = book != nullptr ? advice_filter_clauses(line, *book, kKeepsGapless)
                                            : advice_filter_sentences(line, kKeepsGapless);
  EXPECT_EQ(plain, want.value_or(""));
}

// A line through both forms of one mode (clause mode with a book).
struct FilterRow {
  // Null selects sentence mode.
  const PhraseBook* book;
  std::string_view line;
  std::optional<std::string_view> want;  // none: dropped
};

// In the first row the clause with the gap goes, "and the tyres hold" then loses its "and " and
// gains a capital, and the second sentence keeps its "!". The semicolon of "P3; keep it up" stays
// because nothing was cut there, while in the last row the rebuilt sentence joins its clauses with
// a comma instead.
TEST(clause_filter, clause_mode_worked_examples) {
  const FilterRow rows[] = {
      {kEnBook, "Gap is {gap_ahead}, and the tyres hold. Push now!", "The tyres hold. Push now!"},
      {kEnBook, "box this lap, {gap_ahead} to him", "Box this lap."},
      {kEnBook, "P3; keep it up", "P3; keep it up"},
      {kPtBook, "Tá {gap_ahead}, e o pneu tá bom.", "O pneu tá bom."},
      {kEnBook, "{gap_ahead} to him.", std::nullopt},
      {kEnBook, "Gap is {gap_ahead}, and keep pushing; tyres look good",
       "Keep pushing, tyres look good."},
  };
  for (const FilterRow& row : rows) expect_both_forms(row.line, row.book, row.want);
}

// One broken clause takes its whole sentence along. The others get no capital and no end mark: in
// the second row "box now;  stay out." keeps its doubled blank inside, and only the gap between
// the kept sentences shrinks to one blank.
TEST(clause_filter, sentence_mode_keeps_the_other_sentences_as_they_are) {
  struct Row {
    std::string_view line;
    std::optional<std::string_view> want;
  };
  const Row rows[] = {
      {"Box this lap! Gap is {gap_ahead}.", "Box this lap!"},
      {"box now;  stay out.   {gap_ahead}, ok?! and push", "box now;  stay out. and push"},
      {"{gap_ahead} up?!  {gap_ahead}", std::nullopt},
  };
  for (const Row& row : rows) expect_both_forms(row.line, nullptr, row.want);
}

// A piece whose car is only "he" or "him" goes with the piece before it when
// that one went: its car was the one the cut piece named. A piece that names
// someone, or does not follow a cut, stays.
TEST(clause_filter, a_piece_about_the_cut_pieces_car_goes_with_it) {
  // The effect passes along a chain and across sentence ends. In "{gap_ahead} to Tanaka, he's
  // slow, pass him. Push." the first clause breaks the rule, "he's slow" follows it, and "pass
  // him" follows that one, which leaves "Push.". A kept piece ends the chain: after "box this lap"
  // the words "let him by" stay. The pronoun must be a whole word, or "then the herd" would go for
  // its "he".
  const FilterRow rows[] = {
      {kEnBook, "TNAAKA is {gap_ahead} behind, keep him there.", std::nullopt},
      {kEnBook, "Tanaka is {gap_ahead} ahead, keep him there. Tyres look good.",
       "Tyres look good."},
      {kEnBook, "Tanaka is {gap_ahead} ahead. Keep him there. Box this lap.", "Box this lap."},
      {kEnBook, "Gap is {gap_ahead}, and he's closing. Push now!", "Push now!"},
      {kEnBook, "{gap_ahead} to Tanaka, he's slow, pass him. Push.", "Push."},
      {kEnBook, "{gap_ahead} to Tanaka, but Lima is on him.", "Lima is on him."},
      // A cut piece about no car leaves the pronoun its own car.
      {kEnBook, "You'll recover the time, {gap_ahead}, let him by.", "You'll recover the time."},
      {kEnBook, "{gap_ahead}, box this lap, let him by.", "Box this lap, let him by."},
      {kEnBook, "{gap_ahead} to Tanaka, {driver_behind} is on him.", "{driver_behind} is on him."},
      {kEnBook, "Tanaka's close, keep him there, {gap_ahead}.", "Tanaka's close, keep him there."},
      {kEnBook, "{gap_ahead} ahead, then the herd.", "Then the herd."},
      {kPtBook, "O Tanaka tá a {gap_ahead}, segura ele aí. Pneus bons.", "Pneus bons."},
      {kPtBook, "Tá {gap_ahead}, e ele tá vindo.", std::nullopt},
      {nullptr, "Gap is {gap_ahead}. He's quick. Box now.", "Box now."},
      {nullptr, "Gap is {gap_ahead}. Box now. He's quick.", "Box now. He's quick."},
  };
  for (const FilterRow& row : rows) expect_both_forms(row.line, row.book, row.want);
}

TEST(clause_filter, gives_the_line_back_byte_for_byte_when_nothing_goes) {
  // These lines hold things a rebuild would change: doubled blanks, a leading "and" or "so", a
  // small first letter, a missing end mark, an empty clause, a newline and a no-break space.
  // `{gap_behind}` is here to show that a placeholder alone triggers nothing.
  const std::string_view lines[] = {
      "",
      "   ",
      "p3; keep it up",
      "and keep  pushing",
      "  Box now.   Stay out  ",
      "ok.  push now ;x",
      "A, , B",
      "so close; very close, {gap_behind}",
      "...",
      "Wait...\ngo\u00A0now",
      "ßtraße, e então",
  };
  // The cast gives the three list elements one type; with a bare `nullptr` the type of the list
  // could not be deduced.
  for (const PhraseBook* book : {kEnBook, kPtBook, static_cast<const PhraseBook*>(nullptr)}) {
    for (const std::string_view line : lines) {
      SCOPED_TRACE(testing::Message() << (book == nullptr ? "sentences " : "clauses ") << line);
      std::vector<GuardLogEntry> log;
      // For the empty line this expects a present, empty string. Nothing at all would mean that
      // the line was dropped, and the comparison would fail.
      EXPECT_EQ(advice_clause_filter(log, 1, std::string(line), book, kBreaksNothing, kDrop, kCut),
                line);
      EXPECT_TRUE(log.empty());
      const auto keep_all = [](std::string_view) { return true; };
      EXPECT_EQ(book != nullptr ? advice_filter_clauses(line, *book, keep_all)
                                : advice_filter_sentences(line, keep_all),
                line);
    }
  }
}

TEST(clause_filter, one_cut_rebuilds_every_sentence_of_the_line) {
  std::vector<GuardLogEntry> log;
  const std::string_view line =
      "Gap {gap_ahead};  box now. and then push,   tyres ok ;ish. stay out";
  // The cut is in the first sentence, yet the later ones lose their joiner, gain capitals and get
  // an end mark. " ;ish" is not split, because no blank follows the semicolon.
  EXPECT_EQ(filter_gap(log, line, kEnBook), "Box now. Then push, tyres ok ;ish. Stay out.");
  EXPECT_EQ(log, (std::vector<GuardLogEntry>{{std::string(line), std::string(kCut), 12.5}}));

  // The cut may come last: the sentences before it are rebuilt all the same.
  EXPECT_EQ(filter_gap(log, "so close; P3. really, {gap_ahead}?!", kEnBook), "Close, P3. Really?!");
}

TEST(clause_filter, every_clause_gone_drops_the_line_and_logs_it_as_handed_in) {
  for (const PhraseBook* book : {kEnBook, static_cast<const PhraseBook*>(nullptr)}) {
    std::vector<GuardLogEntry> log;
    const std::string_view line = "{gap_ahead}.  {gap_ahead}, {gap_ahead}!";
    EXPECT_EQ(filter_gap(log, line, book), std::nullopt);
    // One entry for the whole line, however many clauses broke the rule, with the doubled blank of
    // the input intact.
    EXPECT_EQ(log, (std::vector<GuardLogEntry>{{std::string(line), std::string(kDrop), 12.5}}));
  }
  // A sentence of marks alone has no clause and goes with the rest.
  std::vector<GuardLogEntry> log;
  EXPECT_EQ(filter_gap(log, "... {gap_ahead}.", kEnBook), std::nullopt);
}

// Two rules run in turn, the second on the output of the first. Its entry must quote "Box now.
// Push.", with the full stop that the first rebuild added, and not the line the first rule saw.
TEST(clause_filter, logs_the_line_as_this_rule_received_it) {
  std::vector<GuardLogEntry> log;
  std::optional<std::string> line = filter_gap(log, "Box now, {gap_ahead}. Push", kEnBook);
  // Stops the test if the first rule dropped the line, since the value is moved out of the
  // optional below.
  ASSERT_TRUE(line);
  // Compares with "Push" and not "Push.", because in clause mode the check sees a clause without
  // its end mark.
  const auto breaks_push = [](std::string_view clause) { return clause == "Push"; };
  line = advice_clause_filter(log, 13, std::move(*line), kEnBook, breaks_push, kDrop, "cut: push");
  EXPECT_EQ(line, "Box now.");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], (GuardLogEntry{"Box now. Push.", "cut: push", 13}));
}

TEST(clause_filter, takes_a_leading_joiner_off_rebuilt_sentences_only) {
  struct Row {
    const PhraseBook* book;
    std::string_view sentence;  // after a sentence that is cut
    std::string_view want;
  };
  // A joiner includes the blank after it, which is why "Andy", "Sooner" and "Elena" are left whole
  // and a lone "and" stays as "And.". The book decides which words count: "e" goes in Portuguese
  // and stays in English.
  const Row rows[] = {
      {kEnBook, "Andy is close.", "Andy is close."},
      {kEnBook, "And then push", "Then push."},
      {kEnBook, "So close", "Close."},
      {kEnBook, "BUT keep going!", "Keep going!"},
      {kEnBook, "Sooner or later", "Sooner or later."},
      {kEnBook, "and", "And."},
      {kEnBook, "and and push", "And push."},  // only the first
      {kEnBook, "push, and go", "Push, and go."},
      {kEnBook, "e depois ataca", "E depois ataca."},  // not an English joiner
      {kPtBook, "E depois ataca", "Depois ataca."},
      {kPtBook, "Então ataca", "Ataca."},
      {kPtBook, "ENTÃO ataca", "Ataca."},
      {kPtBook, "Mas é agora", "É agora."},
      {kPtBook, "Elena tá perto", "Elena tá perto."},
  };
  for (const Row& row : rows) {
    std::vector<GuardLogEntry> log;
    // The leading sentence breaks the rule and so forces a rebuild; without it the row's sentence
    // would come back untouched.
    const std::string line = "{gap_ahead}. " + std::string(row.sentence);
    SCOPED_TRACE(line);
    EXPECT_EQ(filter_gap(log, line, row.book), row.want);
  }
  // A joiner that a cut leaves at the front goes too.
  std::vector<GuardLogEntry> log;
  EXPECT_EQ(filter_gap(log, "{gap_ahead}, so then push.", kEnBook), "Then push.");
}

TEST(clause_filter, end_marks_empty_pieces_and_decimal_commas) {
  struct Row {
    std::string_view line;
    std::string_view want;
  };
  // The end marks belong to the sentence, so "?!" survives when the clause next to it is cut. A
  // comma separates clauses only with a blank after it, which keeps "1,9" whole. Empty pieces
  // vanish, and so does a blank before the end mark.
  const Row rows[] = {
      {"Really, {gap_ahead}?!", "Really?!"}, {"Wait, {gap_ahead}...", "Wait..."},
      {"Gap 1,9, {gap_ahead}", "Gap 1,9."},  {"A, , B. {gap_ahead}.", "A, B."},
      {"... Box, {gap_ahead}.", "Box."},     {"box now . {gap_ahead}", "Box now."},
  };
  for (const Row& row : rows) {
    std::vector<GuardLogEntry> log;
    SCOPED_TRACE(row.line);
    EXPECT_EQ(filter_gap(log, row.line, kEnBook), row.want);
  }
}

TEST(clause_filter, asks_the_check_once_per_piece_in_order) {
  const std::string_view line = "A, , B; C. ... D, {gap_ahead}! E";
  Views seen;
  const auto record = [&](std::string_view piece) {
    seen.push_back(piece);
    return holds_gap(piece);
  };
  std::vector<GuardLogEntry> log;
  EXPECT_EQ(advice_clause_filter(log, 0, std::string(line), kEnBook, record, kDrop, kCut),
            "A, B, C. D! E.");
  // In clause mode neither the empty piece nor the lone "..." reaches the check. In sentence mode,
  // below, "..." is a sentence of its own and is asked about, and the pieces keep their end marks.
  EXPECT_EQ(seen, (Views{"A", "B", "C", "D", "{gap_ahead}", "E"}));

  seen.clear();
  EXPECT_EQ(advice_clause_filter(log, 0, std::string(line), nullptr, record, kDrop, kCut),
            "A, , B; C. ... E");
  EXPECT_EQ(seen, (Views{"A, , B; C.", "...", "D, {gap_ahead}!", "E"}));

  // A check with state: only the first clause of the text stays.
  int calls = 0;
  // True only on the first call, so the result depends on the order of the calls. The count of 5
  // for five clauses shows that the filter neither stops early nor asks twice.
  const auto first_only = [&](std::string_view) { return ++calls == 1; };
  EXPECT_EQ(advice_filter_clauses("a, b; c. d, e", kPhraseBookEnglish, first_only), "A.");
  EXPECT_EQ(calls, 5);
  // The lambda holds the counter by reference. Left at 5, it would never reach 1 again and no
  // sentence would be kept.
  calls = 0;
  EXPECT_EQ(advice_filter_sentences("a. b! c", first_only), "a.");
  EXPECT_EQ(calls, 3);
}

// Seventy clauses with the broken one at index 66, so the result runs from "C0, c1" to "c65, c67,
// c68, c69.". A long sentence must keep its order and also the clauses that come after the cut.
TEST(clause_filter, rebuilds_a_sentence_of_many_clauses) {
  std::string line;
  std::string want;
  for (int i = 0; i < 70; ++i) {
    const std::string clause = i == 66 ? "{gap_ahead}" : "c" + std::to_string(i);
    line += (i > 0 ? ", " : "") + clause;
    if (i != 66) want += (want.empty() ? "C" : ", c") + std::to_string(i);
  }
  std::vector<GuardLogEntry> log;
  EXPECT_EQ(filter_gap(log, line, kEnBook), want + ".");
}

TEST(clause_filter, upper_cases_the_first_character_with_the_full_mapping) {
  struct Row {
    const PhraseBook* book;
    std::string_view sentence;  // after a sentence that is cut
    std::string_view want;
  };
  // The joiner has to go before the capital is set: "and ßtraße" becomes "ßtraße" and then
  // "SStraße.". In the other order the capital would land on "and" and be lost with it. A brace
  // has no upper case, so a placeholder at the front keeps its name intact.
  const Row rows[] = {
      {kEnBook, "ßtraße ahead", "SStraße ahead."},
      {kEnBook, "and ßtraße", "SStraße."},
      {kEnBook, "istanbul", "Istanbul."},            // root rules: no dotted capital
      {kPtBook, "e İzmir", "İzmir."},                // 'İ' lowers to two characters
      {kEnBook, "\u0130 and go", "\u0130 and go."},  // ... and is no joiner
      {kEnBook, "\u1E9Eo close", "\u1E9Eo close."},  // 'ẞ' lowers to 'ß', 3 bytes to 2
      {kEnBook, "\u212A so", "\u212A so."},          // Kelvin sign lowers to 'k'
      {kPtBook, "então ǆ", "Ǆ."},                    // one character, upper not title
      {kEnBook, "\u0149 hold", "\u02BCN hold."},     // 'ŉ' becomes two characters
      {kEnBook, "\xC3 push", "\xC3 push."},          // a broken byte stays as it is
      {kEnBook, "{driver_ahead} close", "{driver_ahead} close."},
  };
  for (const Row& row : rows) {
    std::vector<GuardLogEntry> log;
    const std::string line = "{gap_ahead}. " + std::string(row.sentence);
    SCOPED_TRACE(line);
    EXPECT_EQ(filter_gap(log, line, row.book), row.want);
  }
}

TEST(leading_joiner_size, matches_the_whole_lower_cased_text) {
  // The reference lower-cases everything through the Unicode tables (the
  // trailing "é" keeps even an ASCII text off the ASCII path).
  const auto reference = [](std::string_view text, std::span<const std::string_view> joiners) {
    const std::string lower = base::to_lower(std::string(text) + "\u00E9");
    for (const std::string_view joiner : joiners) {
      // An empty joiner is passed over, as it would match any text and end the search with 0
      // before a later joiner was tried.
      if (joiner.empty() || !lower.starts_with(joiner)) continue;
      // Counts characters, not bytes, because a letter and its lower case can differ in bytes. The
      // same number of characters is then walked off the original text: "então " has six, which in
      // "ENTÃO ataca" cover seven bytes.
      std::size_t count = base::utf8_to_u32(joiner).size();
      std::size_t pos = 0;
      // The bound on `pos` stops the walk at the end of the text, which can be shorter than the
      // lower-cased copy.
      for (; count > 0 && pos < text.size(); --count) pos += base::utf8_char_at(text, pos).length;
      return pos;
    }
    // Typed so that both returns agree; the lambda's return type is deduced and a plain 0 would be
    // an `int`.
    return std::size_t{0};
  };
  const std::string_view texts[] = {
      "and then", "AND then", "And", "and",      "andy",   "But so",      "so",
      "So ",      "sob",      "",    "E depois", "e",      "Então ataca", "ENTÃO ataca",
      "então",    "Mas é",    "ele", "İ e",      "\u212A", "\xC3 and",    "Σo "};
  for (const PhraseBook* book : {kEnBook, kPtBook}) {
    for (const std::string_view text : texts) {
      SCOPED_TRACE(text);
      EXPECT_EQ(leading_joiner_size(text, book->joiners), reference(text, book->joiners));
    }
  }
  // A fixed expectation beside the computed one, so that a mistake shared by the function and the
  // reference would still show.
  EXPECT_EQ(leading_joiner_size("ENTÃO ataca", kPtBook->joiners),
            std::string_view("ENTÃO ").size());
}

// An empty end mark becomes a full stop, while a given one such as "?!" is used as it is. With no
// clauses the result is empty, without a lone end mark, even though one is passed.
TEST(rebuilt_clause_sentence, finishes_kept_clauses_like_the_filter) {
  const std::string_view clauses[] = {"and then push", "tyres ok"};
  EXPECT_EQ(rebuilt_clause_sentence(clauses, "", kPhraseBookEnglish), "Then push, tyres ok.");
  EXPECT_EQ(rebuilt_clause_sentence(clauses, "?!", kPhraseBookEnglish), "Then push, tyres ok?!");
  EXPECT_EQ(rebuilt_clause_sentence({}, ".", kPhraseBookEnglish), "");
}

}  // namespace
}  // namespace wendivalo::engine
