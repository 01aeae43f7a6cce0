/*
 * The check consumes the key from the front, part by part, in the same layout the rebuild writes.
 */
#include "base/joined_key.h"

namespace wendivalo::base {

bool joined_key_is(std::string_view key, std::initializer_list<std::string_view> parts) {
  bool first = true;
  for (std::string_view part : parts) {
    if (!first) {
      if (key.empty() || key.front() != '|') return false;
      key.remove_prefix(1);
    }
    first = false;
    if (!key.starts_with(part)) return false;
    key.remove_prefix(part.size());
  }
  // Leftover text means a mismatch: "spa|gt3x" against {"spa", "gt3"} leaves "x".
  return key.empty();
}

void joined_key_assign(std::string& key, std::initializer_list<std::string_view> parts) {
  key.clear();
  bool first = true;
  for (std::string_view part : parts) {
    if (!first) key += '|';
    first = false;
    key.append(part);
  }
}

}  // namespace wendivalo::base
