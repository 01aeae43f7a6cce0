// Portuguese clauses split at the conjunction " e ", so each joined claim is
// checked on its own.
//
//   pt_and_split_next("entra e sai")  -> {"entra", "sai"}
//   pt_and_split_next(" entra e ")    -> {" entra"}   (pieces keep their spaces)
#pragma once

#include <string_view>
#include <vector>

namespace wendivalo::engine {

// The clause's pieces between the " e " conjunctions, in order, untrimmed;
// pieces that are empty or only white space are skipped.
std::vector<std::string_view> pt_and_split_next(std::string_view clause);

}  // namespace wendivalo::engine
