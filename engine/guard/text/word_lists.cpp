/*
 * Both collecting functions and the shared filter first cut the text at white space and then work
 * word by word, so the order and repeats of the text survive. The collectors return strings of
 * their own; the filter returns views, which are valid only while the text behind them lives.
 */
#include "engine/guard/text/word_lists.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

template <class Listed>
std::vector<std::string_view> words_not_in(std::string_view text, Listed listed) {
  std::vector<std::string_view> words = base::split_white_space(text);
  // Every word is compared with the list entry by entry, so an empty list removes nothing.
  std::erase_if(words, [&](std::string_view word) {
    return std::find(listed.begin(), listed.end(), word) != listed.end();
  });
  return words;
}

}  // namespace

std::vector<std::string> words_lower_collect(std::string_view text) {
  std::vector<std::string> words;
  for (const std::string_view word : base::split_white_space(text))
    words.push_back(base::to_lower(word));
  return words;
}

std::vector<std::string> words_trimmed_lower_collect(std::string_view text) {
  std::vector<std::string> words;
  for (const std::string_view word : base::split_white_space(text)) {
    const std::string_view trimmed = trim_to_alphanumeric(word);
    // A dropped word leaves no gap, so positions here need not match those of words_lower_collect.
    if (!trimmed.empty()) words.push_back(base::to_lower(trimmed));
  }
  return words;
}

std::vector<std::string_view> words_not_listed_collect(std::string_view text,
                                                       std::span<const std::string> listed) {
  return words_not_in(text, listed);
}

std::vector<std::string_view> words_not_listed_collect(std::string_view text,
                                                       std::span<const std::string_view> listed) {
  return words_not_in(text, listed);
}

}  // namespace wendivalo::engine
