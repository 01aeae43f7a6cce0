/*
 * Corrects a car's class in a text from the class rows in the facts. The rows are split into
 * number and class pairs, then each sentence is searched for car numbers and class words, and a
 * clear mismatch is noted as a byte range of the whole text with its new name. The edits are made
 * only after all sentences are read, on a copy of the text. The pairs are views, so the text
 * behind the facts has to outlive them.
 */
#include "engine/guard/claims/rivals/car_class_words.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"
#include "engine/guard/text/text_trims.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

namespace {

// Compared with whole lower-cased words, not parts of words, which is why "hyper", "hypercar" and
// "hypercars" each need an entry.
constexpr std::array<std::string_view, 9> kClassWords = {
    "gt3", "gte", "lmp2", "lmp3", "hyper", "lmgt3", "lmgte", "hypercar", "hypercars"};

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool letter_or_digit(char32_t c) { return base::is_alphanumeric(c); }

// A byte range of the whole text.
struct Span {
  // `end` is one past the last byte: "LMP2" in "#12 is the LMP2 closing" is 11 to 15.
  std::size_t start = 0;
  std::size_t end = 0;
};

}  // namespace

std::vector<std::pair<std::string_view, std::string_view>> claims_car_class_entries(
    const Facts& facts) {
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  const std::optional<std::string_view> rows = fact_text(facts, "car_classes");
  if (!rows) return entries;
  std::string_view rest = *rows;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view row = rest.substr(0, end);
    // The last row has no line feed; npos + 1 would wrap to 0 and the loop would read that row
    // forever.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const std::size_t tab = row.find('\t');
    if (tab == std::string_view::npos) continue;
    entries.emplace_back(row.substr(0, tab), row.substr(tab + 1));
  }
  return entries;
}

std::optional<std::string_view> claims_car_class_of(
    const std::vector<std::pair<std::string_view, std::string_view>>& entries,
    std::string_view key) {
  const auto found = std::find_if(entries.rbegin(), entries.rend(),
                                  [&](const auto& entry) { return entry.first == key; });
  if (found == entries.rend()) return std::nullopt;
  return found->second;
}

std::string claims_fix_numbered_car_class(std::string_view text, const Facts& facts) {
  // Without a car number ("#" and a digit) no sentence names one: the rows
  // are not read.
  bool numbered = false;
  // Written as i + 1 < size because size() - 1 would wrap on an empty text.
  for (std::size_t i = 0; i + 1 < text.size() && !numbered; ++i)
    numbered = text[i] == '#' && ascii_digit(text[i + 1]);
  if (!numbered) return std::string(text);
  const auto entries = claims_car_class_entries(facts);
  if (entries.empty()) return std::string(text);
  std::vector<std::pair<Span, std::string>> replacements;
  for (const std::string_view sentence : guard_split_sentences(text)) {
    // This subtraction holds only while the sentences are views into `text` itself, not copies.
    const std::size_t base_at = static_cast<std::size_t>(sentence.data() - text.data());
    std::vector<std::string_view> numbers;
    for (std::size_t i = 0; i + 1 < sentence.size(); ++i) {
      if (sentence[i] != '#' || !ascii_digit(sentence[i + 1])) continue;
      std::size_t end = i + 1;
      while (end < sentence.size() && ascii_digit(sentence[end])) ++end;
      // The "#" stays in, since the row keys carry it too.
      numbers.push_back(sentence.substr(i, end - i));
      i = end - 1;
    }
    std::vector<std::string_view> class_words;
    for (const std::string_view word : split_runs(sentence, letter_or_digit)) {
      std::array<char, 256> lower_buffer;
      std::string lower_spill;
      const std::string_view lower = lower_case_into(word, lower_buffer, lower_spill);
      if (std::find(kClassWords.begin(), kClassWords.end(), lower) != kClassWords.end()) {
        // Keeps the word as it stands in the sentence, not `lower`: its address gives the position
        // to replace.
        class_words.push_back(word);
      }
    }
    // Repeats count as well, so a sentence saying "#12" twice is left alone, as is one where
    // number and class could be paired in several ways.
    if (numbers.size() != 1 || class_words.size() != 1) continue;
    const std::optional<std::string_view> value = claims_car_class_of(entries, numbers[0]);
    if (!value) continue;
    std::optional<std::string> real = words_class_display_name(*value);
    // Display names are compared, so spellings sharing one are not rewritten. A class word without
    // a display name differs from any real one and is replaced.
    if (!real || words_class_display_name(class_words[0]) == real) continue;
    const std::size_t start =
        base_at + static_cast<std::size_t>(class_words[0].data() - sentence.data());
    replacements.emplace_back(Span{start, start + class_words[0].size()}, std::move(*real));
  }
  std::string out(text);
  // Goes from the last edit to the first: "LMP2" to "GT3" shortens the text by a byte, which would
  // shift the ranges after it.
  for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
    out.replace(it->first.start, it->first.end - it->first.start, it->second);
  }
  return out;
}

}  // namespace wendivalo::engine
