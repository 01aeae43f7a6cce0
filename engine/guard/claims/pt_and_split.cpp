/*
 * Cuts a clause at each " e " from left to right, handing back views into the caller's text, which
 * must outlive them.
 */
#include "engine/guard/claims/pt_and_split.h"

#include "base/utf.h"

namespace wendivalo::engine {

std::vector<std::string_view> pt_and_split_next(std::string_view clause) {
  static constexpr std::string_view kAnd = " e ";
  std::vector<std::string_view> pieces;
  const auto keep = [&](std::string_view piece) {
    if (!base::trim_white_space(piece).empty()) pieces.push_back(piece);
  };
  std::size_t start = 0;
  for (std::size_t at = clause.find(kAnd); at != std::string_view::npos;
       at = clause.find(kAnd, start)) {
    keep(clause.substr(start, at - start));
    // Skips the whole conjunction, so its closing space cannot open the next one.
    start = at + kAnd.size();
  }
  keep(clause.substr(start));
  return pieces;
}

}  // namespace wendivalo::engine
