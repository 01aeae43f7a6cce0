/*
 * Walks the said lines in stored order, splits those inside the age window into sentences and
 * keeps the ones that give advice, each under a key built from its advice clauses. A later
 * sentence with the same key removes the earlier one and goes to the end of the list. The names
 * and word lists the keys depend on are worked out once from the facts and the state's language,
 * then only read.
 */
#include "engine/guard/answers/heard_advice.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/clauses.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"
#include "engine/guard/text/word_lists.h"

namespace wendivalo::engine {
namespace {

// What the key of one sentence is worked out with, made once per call.
struct HeardAdviceWords {
  // Held by reference, so the book must outlive this struct.
  const PhraseBook& book;
  std::vector<std::string> driver_words;  // lower case
  std::vector<std::string> corner_names;  // lower case, at least 4 characters
  ClauseKeyNames names;
  ClauseKeySwitches switches;
};

// Each line of a list fact, a trailing "\r" removed.
template <class Take>
void each_fact_line(const Facts& facts, std::string_view key, Take take) {
  any_fact_line(facts, key, [&](std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    take(line);
    return false;
  });
}

std::string_view without_end_marks(std::string_view text) {
  while (!text.empty() && (text.back() == '.' || text.back() == '!' || text.back() == '?'))
    text.remove_suffix(1);
  return text;
}

// Expects lower-case text, because the corner names it searches for are lower case. A corner name
// on its own is enough: with Moinho among the corners, "moinho is slow" counts as advice.
bool gives_advice(std::string_view lower, const HeardAdviceWords& words) {
  const PhraseBook& book = words.book;
  return text_contains_any(lower, book.attack) || text_contains_any(lower, book.defend) ||
         text_contains_any(lower, book.box_now) || text_contains_any(lower, book.stay_out) ||
         text_contains_any(lower, book.corner_tips) ||
         std::ranges::any_of(words.corner_names, [&](const std::string& corner) {
           return lower.find(corner) != std::string_view::npos;
         });
}

// The keys of the advice clauses joined, digits left out, so that a tip for
// one numbered turn is the same advice as for another.
std::string advice_key(std::string_view text, const HeardAdviceWords& words) {
  std::string key;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    // Without its end mark, "brake later!" gives the same key as "brake later.".
    ClauseSource clauses{without_end_marks(sentence)};
    while (const std::optional<std::string_view> clause = clause_source_next(clauses)) {
      if (!gives_advice(base::to_lower(*clause), words)) continue;
      key += advice_clause_key(*clause, words.names, words.switches);
    }
  }
  std::erase_if(key, is_ascii_digit);
  return key;
}

}  // namespace

std::vector<HeardAdvice> answer_heard_advice(const GuardState& state, double now, double youngest_s,
                                             double oldest_s, const Facts& facts) {
  HeardAdviceWords words{.book = phrase_book_for(state.portuguese),
                         .driver_words = {},
                         .corner_names = {},
                         .names = {},
                         .switches = clause_key_switches()};
  each_fact_line(facts, "drivers", [&](std::string_view line) {
    std::ranges::move(words_lower_collect(line), std::back_inserter(words.driver_words));
  });
  each_fact_line(facts, "corners", [&](std::string_view line) {
    if (text_char_count(line) >= 4) words.corner_names.push_back(base::to_lower(line));
  });
  // Built only after the drivers loop has filled driver_words; any earlier and it would be given
  // an empty list.
  words.names = clause_key_names(words.driver_words);

  std::vector<HeardAdvice> heard;
  std::vector<std::string> keys;  // one per item of `heard`
  for (const SaidLine& line : state.said) {
    const double ago_s = now - line.t_s;
    // With now at 1000 and ages 120 to 600, lines said from 400 to 880 pass.
    if (!(youngest_s <= ago_s && ago_s <= oldest_s)) continue;  // a NaN age fails too
    for (const std::string_view sentence : guard_split_sentences(line.text)) {
      const std::string_view text = without_end_marks(base::trim_white_space(sentence));
      std::array<char, 256> lower_buffer;
      std::string lower_spill;
      // The view may point into lower_buffer or lower_spill, so both must live as long as it is
      // used.
      const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
      // A check-in or let-by phrase drops the whole sentence, even when it also holds advice.
      if (text_contains_any(lower, words.book.check_in) ||
          text_contains_any(lower, words.book.let_by) || !gives_advice(lower, words)) {
        continue;
      }
      std::string key = advice_key(text, words);
      // Going backwards keeps the lower indexes valid after an erase. Both vectors lose the same
      // index, or the keys would no longer line up with the sentences.
      for (std::size_t i = heard.size(); i-- > 0;) {
        if (keys[i] != key) continue;
        heard.erase(heard.begin() + static_cast<std::ptrdiff_t>(i));
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
      }
      heard.push_back(HeardAdvice{ago_s, std::string(text)});
      keys.push_back(std::move(key));
    }
  }
  return heard;
}

}  // namespace wendivalo::engine
