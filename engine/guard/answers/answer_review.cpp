/*
 * Starts the one record that the answer rules pass along and write into, with the question read
 * once up front, and gives them small helpers for logging at the review's time and for joining the
 * result lines.
 */
#include "engine/guard/answers/answer_review.h"

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {

AnswerReview answer_review_start(GuardState& state, double t_s, std::string_view question,
                                 const Facts& facts) {
  AnswerReview review{.state = state,
                      .facts = facts,
                      .t_s = t_s,
                      .question = question,
                      .question_lower = base::to_lower(question),
                      .portuguese = state.portuguese,
                      .book = phrase_book_for(state.portuguese)};
  const std::string_view q = review.question_lower;
  review.places_question =
      !facts.empty() &&
      text_contains_any(q, {"places", "positions", "posições", "posicoes", "lugares"}) &&
      text_contains_any(q, {"lost", "lose", "gained", "perdi", "perdemos", "ganhei", "ganhamos"});
  review.tyre_question = text_contains_any(
      q, {"pneu", "tyre", "tire", "temperatura", "temperature", "borracha", "rubber"});
  // A missing best lap alone is not enough: the facts must also call the session practice or
  // qualifying, so a race or an unknown session leaves this false.
  review.untimed = feature_on("s3.untimed_place") && !facts.empty() &&
                   (fact_is(facts, "session_kind", "practice") ||
                    fact_is(facts, "session_kind", "qualifying")) &&
                   !fact_present(facts, "best_lap");
  review.never_silent = feature_on("s3.answer_never_silent");
  return review;
}

void answer_review_log(AnswerReview& review, std::string_view line, std::string_view reason) {
  guard_log_push(review.state, review.t_s, std::string(line), std::string(reason));
}

std::string answer_review_result_text(const AnswerReview& review) {
  std::string text;
  for (const std::string& line : review.result) {
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

}  // namespace wendivalo::engine
