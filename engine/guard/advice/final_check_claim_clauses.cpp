/*
 * Both cuts hand the clause filter a test that answers true for a clause to keep, the reverse of
 * the rule checks, where true means it must go.
 */
#include "engine/guard/advice/final_check_claim_clauses.h"

#include "engine/guard/claims/clause_cut_checks.h"
#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/line_text.h"

namespace wendivalo::engine {

std::string advice_cut_time_left_clauses(std::string_view text, const PhraseBook& book,
                                         bool literal_minutes,
                                         std::optional<std::string_view> time_left_min) {
  // An empty minutes text would match any minutes word.
  const bool literal = literal_minutes && time_left_min && !time_left_min->empty();
  return advice_filter_clauses(text, book, [&](std::string_view clause) {
    // The placeholder goes whether or not `literal_minutes` is set; that flag only adds the spoken
    // number.
    if (clause.find("{time_left_min}") != std::string_view::npos) return false;
    return !(literal && text_says_minutes(clause, *time_left_min));
  });
}

std::string advice_cut_attack_clauses(std::string_view text, const PhraseBook& book,
                                      std::optional<std::string_view> trend_ahead,
                                      const Facts& facts) {
  return advice_filter_clauses(text, book, [&](std::string_view clause) {
    // A missing trend is passed on as it is, since the evidence check treats it differently from
    // an opening gap.
    return !advice_attack_without_evidence(book.attack, trend_ahead, facts, clause);
  });
}

}  // namespace wendivalo::engine
