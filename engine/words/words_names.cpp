/*
 * Strips white space and closing full stops from each text through a view into it, and builds the
 * result in one pass.
 */
#include "engine/words/words_names.h"

#include <string_view>
#include <utility>

#include "base/utf.h"

namespace wendivalo::engine {

std::vector<std::string> words_names_collect(std::vector<std::string> texts) {
  std::vector<std::string> kept;
  kept.reserve(texts.size());
  for (std::string& text : texts) {
    std::string_view s = base::trim_white_space(text);
    while (!s.empty() && s.back() == '.') s.remove_suffix(1);
    s = base::trim_white_space(s);
    if (s.empty()) continue;
    // Equal sizes mean nothing was cut, so the string moves across whole; otherwise the shorter
    // view is copied out.
    if (s.size() == text.size()) {
      kept.push_back(std::move(text));
    } else {
      kept.emplace_back(s);
    }
  }
  return kept;
}

}  // namespace wendivalo::engine
