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

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, pos)) {
    out.append(text.substr(pos, at - pos));
    out.append(to);
    pos = at + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

}  // namespace wendivalo::base
