/*
 * Runs the server's answer through the rules and queues at most one line from it. One review
 * object goes by reference through every step and gathers the surviving lines and the cuts. Line
 * rules come first, sentence rules see only what those kept, and the steps for the whole answer
 * follow once review.result is filled.
 */
#include "engine/guard/answers/answer_guard.h"

#include <utility>
#include <vector>

#include "engine/guard/answers/answer_queue.h"
#include "engine/guard/answers/answer_review.h"
#include "engine/guard/answers/answer_rules.h"
#include "engine/guard/answers/answer_sentence_rules.h"
#include "engine/guard/claims/line_fact_tests.h"
#include "engine/guard/text/digit_marks.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// Searched for in the lower-cased question, so new entries must be lower case.
constexpr std::string_view kStayOutPhrases[] = {
    "fico na pista",  "vou ficar na pista", "vou ficar fora",  "não vou parar",
    "nao vou parar",  "não vou pro box",    "nao vou pro box", "sem box",
    "não vou entrar", "vou continuar",      "segue na pista",  "i'll stay out",
    "staying out",    "stay out",           "not boxing",      "not pitting",
    "no box",         "i won't pit",        "i'm not stopping"};

}  // namespace

void answer_guard(GuardState& state, double t_s, std::string_view question,
                  std::span<const std::string> answer, const Facts& facts) {
  AnswerReview review = answer_review_start(state, t_s, question, facts);

  if (!facts.empty() && fact_present(facts, "dented_panels") &&
      text_contains_any(review.question_lower, kStayOutPhrases))
    state.stay_out_damage = guard_damage_signature(facts);
  // Clears what an earlier question left, so a retry found after this call belongs to this answer.
  state.answer_retry.reset();

  // Only the guard's own marks may ever be unmasked.
  std::vector<std::string> lines;
  lines.reserve(answer.size());
  for (const std::string& line : answer) lines.push_back(text_without_guard_marks(line));
  // The whole answer is joined before any rule runs, so review.answer_text also holds sentences
  // that are cut later.
  for (const std::string& line : lines) {
    if (!review.answer_text.empty()) review.answer_text += ' ';
    review.answer_text += line;
  }

  const bool echoed = answer_echo(review, lines);
  answer_heard_tyre_state(review, lines);
  // An echoed answer skips the line and sentence rules, and none of its lines are added to the
  // result here.
  if (!echoed) {
    for (std::string& line : lines) {
      std::optional<std::string> kept_line = answer_line_rules(review, std::move(line));
      if (!kept_line) continue;
      const std::vector<std::string> kept = answer_sentence_rules(review, *kept_line);
      if (kept.empty()) continue;
      std::string joined;
      for (const std::string& sentence : kept) {
        if (!joined.empty()) joined += ' ';
        joined += sentence;
      }
      review.result.push_back(std::move(joined));
    }
  }
  answer_race_math_whole(review);
  answer_bare_after_cuts(review);
  answer_review_log(review, question, "driver asked");
  answer_unsafe_report(review);

  if (review.result.empty()) {
    // No lines came in, so neither a fallback nor a retry is left. An answer of one blank line is
    // not empty in this sense and goes on to the fallback.
    if (answer.empty()) return;
    review.result.emplace_back(answer_honest_fallback(review.portuguese));
    // The cuts are moved out only now, after the log and the report have used the review. The time
    // must equal the made_at of the line queued below, since answer_take_retry finds the fallback
    // by it.
    state.answer_retry = AnswerRetry{.question_t_s = t_s, .cuts = std::move(review.cuts)};
  }
  std::string text = answer_brake_point_heard(review, answer_review_result_text(review));
  state.queue.push_back(answer_line_new(state, t_s, std::move(text)));
}

}  // namespace wendivalo::engine
