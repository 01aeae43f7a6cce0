/*
 * Cuts a sentence into clauses and tells which are too bare to stand alone. The yes/no test
 * compares the whole clause with a fixed list, while the fuel test searches a short clause for the
 * caller's phrases.
 */
#include "engine/guard/claims/claim_clause_filters.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/utf.h"
#include "engine/guard/text/clauses.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

std::vector<std::string_view> split_clauses_trimmed(std::string_view sentence) {
  std::vector<std::string_view> clauses;
  ClauseSource source{sentence};
  while (const std::optional<std::string_view> clause = clause_source_next(source))
    clauses.push_back(*clause);
  return clauses;
}

bool clause_is_bare_yes_no(std::string_view clause) {
  static constexpr std::array<std::string_view, 9> kYesNo = {
      "no", "nao", "não", "sim", "yes", "nope", "claro", "negativo", "of course"};
  // Trimmed because the whole clause must equal an entry: " Yes " matches, "yes mate" does not.
  const std::string lowered = lowercase_same_length(base::trim_white_space(clause));
  return std::find(kYesNo.begin(), kYesNo.end(), lowered) != kYesNo.end();
}

bool clause_is_bare_fuel_word(std::string_view clause, std::span<const std::string_view> fuel_words,
                              std::span<const std::string_view> energy_words) {
  // Checked before lower-casing, so "fuel is low", with 3 words, returns false whatever the lists
  // hold.
  if (white_space_word_count(clause) > 2) return false;
  const std::string lowered = lowercase_same_length(clause);
  return find_phrase_at_word_bounds(lowered, fuel_words).has_value() ||
         find_phrase_at_word_bounds(lowered, energy_words).has_value();
}

}  // namespace wendivalo::engine
