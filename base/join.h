// Texts joined with a separator between each two: join({"a", "b"}, "; ") is
// "a; b"; empty texts keep their place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::base {

inline std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  if (parts.empty()) return {};
  // Sized once: long lists would otherwise regrow the text many times.
  std::size_t size = separator.size() * (parts.size() - 1);
  for (const std::string& part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

}  // namespace wendivalo::base
