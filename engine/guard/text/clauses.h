// The clauses of a sentence and the parts of a clause, cut and joined back
// the way every clause rule of the guard does it.
//
// A sentence's body (its end mark set aside) is cut at every ", ", each "; "
// counting as ", "; a comma without a space after it cuts nothing, so "1,9"
// stays whole. The clause source trims each piece and passes over the empty
// ones:
//
//   ClauseSource source{"A; B, , C"};
//   clause_source_next(source) -> "A", then "B", then "C", then nothing
//
// A clause's parts are cut at " and " when the clause holds it, otherwise at
// " e ", empty parts included:
//
//   split_clause_parts("A and B e C") -> {" and ", {"A", "B e C"}}
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/text/piece_check.h"

namespace wendivalo::engine {

// The clauses of one body still to be read.
struct ClauseSource {
  std::string_view rest;  // what follows the last cut
  bool done = false;
};

// The next clause: trimmed of white space, never empty; a view into the body.
std::optional<std::string_view> clause_source_next(ClauseSource& source);

// The next clause that `keep` accepts. Every clause read is shown to `keep`
// exactly once, in order, so a check may carry state from one to the next.
std::optional<std::string_view> clause_next_kept(ClauseSource& source, PieceCheck keep);

// The untrimmed pieces between ", " (or "; ") in order, empty ones included:
// "A; B, , C" gives "A", "B", "" and "C".
std::vector<std::string_view> clause_pieces(std::string_view body);

struct ClauseParts {
  std::string_view separator;  // " and " or " e "
  std::vector<std::string_view> parts;
};

// The choice is per clause, byte for byte, not per language.
ClauseParts split_clause_parts(std::string_view clause);

// Parts joined back with the separator they were cut at: a clause whose parts
// all stay comes back byte for byte.
std::string join_clause_parts(std::span<const std::string_view> parts, std::string_view separator);

// Clauses joined with ", ", then the end mark, or "." when there is none.
// Letter case is left alone.
std::string rebuild_sentence(std::span<const std::string_view> clauses, std::string_view end_mark);

}  // namespace wendivalo::engine
