#include "engine/guard/claims/sentence_clauses.h"

#include <string_view>

#include "base/utf.h"
#include "base/words.h"

namespace wendivalo::engine {

std::vector<std::string> claims_split_clauses(std::span<const std::string> sentences) {
  std::vector<std::string> clauses;
  for (const std::string& sentence : sentences) {
    std::string_view body = sentence;
    while (!body.empty() && (body.back() == '.' || body.back() == '!' || body.back() == '?'))
      body.remove_suffix(1);
    const std::string commas = base::replace_all(body, "; ", ", ");
    std::string_view rest = commas;
    while (true) {
      const std::size_t cut = rest.find(", ");
      const std::string_view piece = base::trim_white_space(rest.substr(0, cut));
      if (!piece.empty()) clauses.emplace_back(piece);
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 2);
    }
  }
  return clauses;
}

}  // namespace wendivalo::engine
