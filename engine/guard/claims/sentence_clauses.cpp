/*
 * Strips the end mark from each sentence, pulls clauses from the remaining body until none is
 * left, and copies them into one flat list, so sentence boundaries are lost in the result.
 */
#include "engine/guard/claims/sentence_clauses.h"

#include <optional>
#include <string_view>

#include "engine/guard/text/clauses.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {

std::vector<std::string> claims_split_clauses(std::span<const std::string> sentences) {
  std::vector<std::string> clauses;
  for (const std::string& sentence : sentences) {
    ClauseSource source{sentence_end_mark(sentence).body};
    while (const std::optional<std::string_view> clause = clause_source_next(source))
      clauses.emplace_back(*clause);
  }
  return clauses;
}

}  // namespace wendivalo::engine
