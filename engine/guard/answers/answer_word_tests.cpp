/*
 * Each test here breaks a text into words and compares them with fixed lists, keeping no state
 * between calls. The yes/no and acknowledgement tests share one shape: the word list must not be
 * empty and one unlisted word fails it. The echo test compares two whole word lists instead. The
 * English test looks for a single listed word, but only after names and penalty terms that may
 * stay in English are blanked out.
 */
#include "engine/guard/answers/answer_word_tests.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "base/words.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/answer_words.h"

namespace wendivalo::engine {
namespace {

// Matching is by exact string, so the Portuguese no is listed both with and without its accent.
constexpr std::string_view kYesNoWords[] = {"no",  "sim",  "nao",  "yes",   "not",  "yet",
                                            "não", "yeah", "nope", "ainda", "still"};
constexpr std::string_view kAckWords[] = {"ok",      "it",        "got",       "copy",
                                          "that",    "certo",     "roger",     "beleza",
                                          "copiado", "entendido", "understood"};
constexpr std::string_view kPenaltyPhrases[] = {"stop-and-go", "stop and go", "drive-through",
                                                "drive through"};
constexpr std::string_view kExtraEnglishWords[] = {
    "out",     "stay",    "less",    "flag",    "last",    "push",    "this",
    "loses",   "about",   "issue",   "fresh",   "boxing",  "steady",  "window",
    "staying", "repairs", "closing", "opening", "working", "hottest", "coldest"};

template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view word) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

bool all_listed(const std::vector<std::string>& words, std::span<const std::string_view> list) {
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
  });
}

// Every occurrence of `piece` in `text` made one space.
void blank_out(std::string& text, std::string_view piece) {
  // An empty fact line gives an empty piece, which find would report as present at position 0. The
  // space left in place of a piece keeps its neighbours from joining into a new word.
  if (!piece.empty() && text.find(piece) != std::string::npos)
    text = base::replace_all(text, piece, " ");
}

}  // namespace

bool guard_answer_is_bare_yes_no(std::string_view text) {
  const std::vector<std::string> words = answer_word_list(text);
  return !words.empty() && all_listed(words, kYesNoWords);
}

bool guard_answer_is_bare_ack(std::string_view text) {
  const std::vector<std::string> words = answer_word_list(text);
  // The cap makes "ok got it" fail, though all three words are listed.
  return !words.empty() && words.size() <= 2 && all_listed(words, kAckWords);
}

bool guard_answer_echoes_question(std::string_view sentence, std::string_view question) {
  const std::vector<std::string> asked = echo_word_list(question);
  // A one- or two-word question is not treated as echoed, even when the sentence repeats it
  // exactly.
  if (asked.size() <= 2) return false;
  return echo_word_list(sentence) == asked;
}

bool guard_answer_has_english_word(std::string_view text, const Facts& facts,
                                   const PhraseBook& book) {
  std::string working = base::to_lower(text_without_placeholders(text));
  for (const std::string_view key : {"drivers", "corners", "other_corners"}) {
    any_fact_line(facts, key, [&](std::string_view name) {
      blank_out(working, base::to_lower(name));
      // Returning false keeps the walk going, so every name is blanked.
      return false;
    });
  }
  // This has to come before the split, which would turn "stop-and-go" into three words, each able
  // to match the foreign list.
  for (const std::string_view phrase : kPenaltyPhrases) blank_out(working, phrase);
  for (const std::string_view word : split_runs(working, base::is_alphabetic)) {
    if (listed(kExtraEnglishWords, word)) return true;
    if (std::find(book.foreign_words.begin(), book.foreign_words.end(), word) !=
        book.foreign_words.end())
      return true;
  }
  return false;
}

}  // namespace wendivalo::engine
