/*
 * Judges whether a sentence calls the final lap with nothing to back it, and cuts such a call down
 * to whatever else it says. The sentence step asks the unbacked test first and filters clauses
 * only when that test objects. Nothing is remembered between calls, so all the evidence must
 * arrive in the context.
 */
#include "engine/guard/review/final_lap_call.h"

#include <algorithm>

#include "engine/guard/text/clause_filter.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

bool covered_flag_candidate(const FinalLapCallContext& context) {
  return std::any_of(context.offered.begin(), context.offered.end(),
                     [&](const WaitingCandidate& w) {
                       const EventCandidate& c = w.candidate;
                       // The kind alone backs nothing: the candidate's id must also be among the
                       // covered keys.
                       if (c.kind != "leader_flag" && c.kind != "last_lap") return false;
                       return std::find(context.covers.begin(), context.covers.end(), c.id) !=
                              context.covers.end();
                     });
}

}  // namespace

bool final_lap_first_push_lap(const Facts& facts) {
  return fact_is(facts, "timed_laps", "0") && fact_is(facts, "lap_kind", "push");
}

bool guard_final_lap_call_unbacked(std::string_view sentence, const FinalLapCallContext& context) {
  if (!text_means_final_lap(context.book, sentence)) return false;
  if (fact_present(context.facts, "leader_flag")) return false;
  if (covered_flag_candidate(context)) return false;
  return !context.flag_out && !context.first_push_lap;
}

std::string advice_drop_final_lap_clauses(std::string_view sentence, const PhraseBook& book) {
  return advice_filter_clauses(
      sentence, book, [&](std::string_view clause) { return !text_means_final_lap(book, clause); });
}

std::optional<std::string> last_lap_sentence_keep(const FinalLapCallContext& context,
                                                  std::string_view sentence) {
  if (!guard_final_lap_call_unbacked(sentence, context)) return std::string(sentence);
  std::string rest = advice_drop_final_lap_clauses(sentence, context.book);
  // After the cut, "push." has neither brace nor digit and goes, while "{gap_ahead} to the car
  // ahead." stays because of its brace.
  const bool speaks = rest.find_first_of("{0123456789") != std::string::npos;
  // An unchanged rest still holds the unbacked call, so it is dropped too.
  if (rest == sentence || !speaks) return std::nullopt;
  return rest;
}

}  // namespace wendivalo::engine
