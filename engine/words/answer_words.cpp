/*
 * Splits text into lower-cased words in one pass over its UTF-8 characters. Both public splitters
 * share that pass and hand it their own test of what belongs to a word.
 */
#include "engine/words/answer_words.h"

#include "base/unicode.h"
#include "base/utf.h"

namespace wendivalo::engine {
namespace {

// Every maximal run of characters for which `is_word` holds, lower-cased.
template <class IsWord>
std::vector<std::string> lower_word_runs(std::string_view text, IsWord is_word) {
  std::vector<std::string> words;
  std::size_t start = 0;
  bool in_word = false;
  // Safe to call between words: it adds nothing unless a word is open, so repeated separators give
  // no empty words.
  const auto close = [&](std::size_t end) {
    if (in_word) words.push_back(base::to_lower(text.substr(start, end - start)));
    in_word = false;
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (c.ok && is_word(c.code_point)) {
      if (!in_word) start = pos;
      in_word = true;
    } else {
      close(pos);
    }
    pos += c.length;
  }
  // A word that reaches the end of the text has no separator to close it.
  close(text.size());
  return words;
}

}  // namespace

std::vector<std::string> echo_word_list(std::string_view text) {
  return lower_word_runs(text, [](char32_t c) { return base::is_alphanumeric(c); });
}

std::vector<std::string> answer_word_list(std::string_view text) {
  return lower_word_runs(text, [](char32_t c) { return base::is_alphabetic(c); });
}

}  // namespace wendivalo::engine
