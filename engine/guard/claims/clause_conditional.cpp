/*
 * Finds conditional clauses by lower-casing them and matching whole words against `if_words`,
 * whose entries are lower case.
 */
#include "engine/guard/claims/clause_conditional.h"

#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {

bool clause_is_conditional(std::string_view clause) {
  return text_has_listed_word(lowercase_same_length(clause), if_words);
}

}  // namespace wendivalo::engine
