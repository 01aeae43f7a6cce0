/*
 * Works on single sentences of an answer: one pair of functions filters out those that speak of
 * tyre state, the other passes a sentence through a caller's check and records the ones it
 * rejects. Nothing is kept here between calls; the log, the cut list and the changed flag all
 * belong to the caller.
 */
#include "engine/guard/claims/answer_sentences.h"

#include "base/unicode.h"
#include "engine/guard/claims/said_line_checks.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kRivalNumberReason = "a rival's number that isn't that car's";

}  // namespace

bool sentence_lacks_tyre_state(std::string_view sentence) {
  return !text_contains_any(base::to_lower(sentence), said_tyre_state_phrases);
}

std::vector<std::string> sentences_without_tyre_state(std::span<const std::string_view> sentences) {
  std::vector<std::string> kept;
  for (const std::string_view sentence : sentences)
    if (sentence_lacks_tyre_state(sentence)) kept.emplace_back(sentence);
  return kept;
}

// `changed` is set but never cleared and `cuts` is appended to, so one pair can serve all
// sentences of an answer. `check` must hold a callable, since an empty std::function throws.
std::optional<std::string> answer_cut_rival_number_sentence(const RivalNumbersCheck& check,
                                                            GuardState& state, double answer_t_s,
                                                            std::vector<AnswerCut>& cuts,
                                                            bool& changed,
                                                            std::string_view sentence) {
  std::optional<std::string> kept = check(sentence);
  if (kept) return kept;
  guard_log_push(state, answer_t_s, std::string(sentence),
                 "answer cut: " + std::string(kRivalNumberReason));
  cuts.push_back({std::string(sentence), std::string(kRivalNumberReason)});
  changed = true;
  return std::nullopt;
}

}  // namespace wendivalo::engine
