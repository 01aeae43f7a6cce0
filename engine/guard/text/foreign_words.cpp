#include "engine/guard/text/foreign_words.h"

#include <algorithm>
#include <string>

#include "engine/words/answer_words.h"

namespace wendivalo::engine {
namespace {

// The line without its placeholders: from a "{" to the next "}" inclusive; a
// "}" with no "{" before it goes too, and an unclosed "{" runs to the end.
std::string without_placeholders(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  bool inside = false;
  for (const char ch : line) {
    if (inside) {
      if (ch == '}') inside = false;
    } else if (ch == '{') {
      inside = true;
    } else if (ch != '}') {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace

bool guard_count_foreign_words(const PhraseBook& book, std::string_view line) {
  // Letter runs, lower-cased: the same words the answer checks compare.
  const std::vector<std::string> words = answer_word_list(without_placeholders(line));
  int count = 0;
  for (const std::string& word : words) {
    if (std::find(book.foreign_words.begin(), book.foreign_words.end(), word) !=
        book.foreign_words.end()) {
      if (++count >= 2) return true;
    }
  }
  return false;
}

}  // namespace wendivalo::engine
