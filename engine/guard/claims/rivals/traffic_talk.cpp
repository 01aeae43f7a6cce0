/*
 * Decides whether a line is traffic talk and whether it tells the driver to yield to a rival. The
 * traffic check tries the phrases first, and only if none is found goes through the words for a
 * class or car number that differs from our own class. The yield check needs a let-by phrase and a
 * rival's name in the same text. Both search a lower-cased copy, while the class words are read
 * from the original text because their capitals matter.
 */
#include "engine/guard/claims/rivals/traffic_talk.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/rivals/car_class_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

namespace {

// Keeping "_" and "#" inside a run lets "#7" and "lmgt3_pro" come out as whole words.
bool car_word_char(char32_t c) { return base::is_alphanumeric(c) || c == U'_' || c == U'#'; }

// "GT3", "LMP2", "Hypercar": written like a class, not like a common word.
bool written_as_class(std::string_view word) {
  for (std::size_t pos = 0; pos < word.size();) {
    const base::Utf8Char c = base::utf8_char_at(word, pos);
    // Moves on before the validity test, so a malformed sequence is stepped over instead of being
    // read again.
    pos += c.length;
    if (!c.ok) continue;
    if ((c.code_point >= U'0' && c.code_point <= U'9') ||
        (c.code_point >= U'A' && c.code_point <= U'Z'))
      return true;
    // There are no capitals between ASCII and U+00C0, so the lookup is skipped there.
    if (c.code_point >= 0xC0 && base::is_upper(c.code_point)) return true;
  }
  return false;
}

}  // namespace

bool claims_let_by_check(std::string_view text, const Facts& facts, const PhraseBook& phrases) {
  // The lowered text is a view, so its storage is declared here to outlive every search.
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  const PhraseBook& english = phrase_book_for(false);
  if (text_contains_any(lower, phrases.let_by) || text_contains_any(lower, phrases.blue_flag) ||
      text_contains_any(lower, english.let_by) || text_contains_any(lower, english.blue_flag)) {
    return true;
  }
  const std::optional<std::string_view> my_class = fact_text(facts, "my_class");
  if (!my_class) return false;
  const std::optional<std::string> ours = words_class_display_name(*my_class);
  // Without a recognised class of our own, no other class can be called different.
  if (!ours) return false;
  // The rows, read at the first car number.
  std::optional<std::vector<std::pair<std::string_view, std::string_view>>> entries;
  for (const std::string_view word : split_runs(text, car_word_char)) {
    if (word.starts_with('#')) {
      if (!entries) entries = claims_car_class_entries(facts);
      if (entries->empty()) continue;
      const std::optional<std::string_view> value = claims_car_class_of(*entries, word);
      if (!value) continue;
      const std::optional<std::string> theirs = words_class_display_name(*value);
      // Display names are compared, not the raw facts, so different spellings of one class count
      // as equal.
      if (theirs && theirs != ours) return true;
      continue;
    }
    // The cheap test first: most words are written like common words.
    if (!written_as_class(word)) continue;
    const std::optional<std::string> theirs = words_class_display_name(word);
    if (theirs && theirs != ours) return true;
  }
  return false;
}

bool claims_yield_to_class_rival(std::string_view text, std::string_view rivals,
                                 const PhraseBook& phrases) {
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  if (!text_contains_any(lower, phrases.let_by)) return false;
  // Splitting on any white space breaks lines and names alike: "Jo Li\nKai Brandt" gives four
  // separate words.
  for (const std::string_view word : base::split_white_space(rivals)) {
    // Very short names would turn up inside ordinary words, as "li" does in "line", so they are
    // passed over.
    if (text_char_count(word) >= 3 && lower.find(base::to_lower(word)) != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace wendivalo::engine
