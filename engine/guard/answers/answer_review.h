// The working data of one review of the server's answer to a driver's
// question: what was read of the question once, the result lines so far,
// every cut the server is to be told of, and whether anything was cut.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/answer_retry.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct AnswerReview {
  GuardState& state;
  const Facts& facts;
  double t_s = 0;
  std::string_view question;   // as heard
  std::string question_lower;  // full lower case
  std::string answer_text{};   // the answer's lines joined: the context of the explanation rule
  bool portuguese = false;     // the radio language
  const PhraseBook& book;      // of the radio language
  bool never_silent = false;   // s3.answer_never_silent, read once
  bool places_question = false;
  bool tyre_question = false;
  bool untimed = false;  // practice or qualifying without a best lap (s3.untimed_place)
  std::vector<std::string> result{};  // the result lines
  std::vector<AnswerCut> cuts{};      // in the order they were made
  bool cut_mark = false;
};

// Reads the question and the switches the review needs once.
AnswerReview answer_review_start(GuardState& state, double t_s, std::string_view question,
                                 const Facts& facts);

// Appends a decision to the guard's log at the review's time.
void answer_review_log(AnswerReview& review, std::string_view line, std::string_view reason);

// The result lines joined with single spaces.
std::string answer_review_result_text(const AnswerReview& review);

}  // namespace wendivalo::engine
