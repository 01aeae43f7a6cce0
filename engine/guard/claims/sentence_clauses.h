// The clauses of a list of sentences, cut the way the advice clause filter
// cuts them: at ", " and "; ", without the closing punctuation.
//
//   claims_split_clauses({"Box now; tyres are gone, push!"}) -> {"Box now", "tyres are gone",
//   "push"}
#pragma once

#include <span>
#include <string>
#include <vector>

namespace wendivalo::engine {

// Per sentence: trailing ".", "!" and "?" go, "; " counts as ", ", the pieces
// between ", " are trimmed of white space; empty pieces are skipped.
std::vector<std::string> claims_split_clauses(std::span<const std::string> sentences);

}  // namespace wendivalo::engine
