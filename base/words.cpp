#include "base/words.h"

namespace wendivalo::base {

bool contains_words(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return false;
  // The same answer as searching the blank-padded texts, without building them:
  // an occurrence counts when a blank or an end of the haystack is on each side.
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + 1)) {
    const std::size_t end = at + needle.size();
    const bool open = at == 0 || haystack[at - 1] == ' ';
    const bool close = end == haystack.size() || haystack[end] == ' ';
    if (open && close) return true;
  }
  return false;
}

}  // namespace wendivalo::base
