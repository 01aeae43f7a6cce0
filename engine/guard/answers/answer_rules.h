// The rules the answer guard applies to a whole answer and to each of its
// lines, around the sentence rules. Each logs its decisions with a fixed
// reason and records what it cut for the server's second ask.
//
//   question "what's my gap", answer {"What's my gap?"} (s3.no_echo)
//       -> answer_echo: the result is "Didn't catch that, say again?"
//   question "flat tyre, I'm pitting", answer {"Tyres are fine."} (s3.unsafe_report)
//       -> answer_unsafe_report: "Copy. Box this lap, slow and off the racing line."
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/guard/answers/answer_review.h"

namespace wendivalo::engine {

// Before the lines. True when a sentence only says the question back: the
// result is then the say-again line and the lines are not reviewed.
bool answer_echo(AnswerReview& review, std::span<const std::string> answer);

// Before the lines: takes the tyre-state sentences out of an answer about
// something else when the driver heard a tyre state less than 120 s ago.
void answer_heard_tyre_state(AnswerReview& review, std::span<std::string> answer);

// The line rules of one answer line, up to the sentence rules; nothing when a
// rule drops the line.
std::optional<std::string> answer_line_rules(AnswerReview& review, std::string line);

// The penalty of `penalty_what` in Portuguese radio words put in place of the
// placeholder, the fact's own text and "N-second stop-and-go".
std::string answer_penalty_words(std::string_view line, std::string_view penalty_what);

// The English radio phrases of a Portuguese answer put in Portuguese, in the
// table's order.
std::string answer_english_phrases(std::string_view line);

// After the lines: the race maths the question asks for, said whole.
void answer_race_math_whole(AnswerReview& review);

// After the lines, in never-silent mode and once something was cut: an answer
// left with nothing but yes, no or an acknowledgement says nothing.
void answer_bare_after_cuts(AnswerReview& review);

// Whether the driver reports that the car cannot go on, or that he is coming
// in: a report phrase at word bounds, in a question that asks nothing.
bool answer_question_reports_unsafe(std::string_view question_lower);

// After "driver asked": an unsafe report turns an answer that does not call
// the car in into the box line.
void answer_unsafe_report(AnswerReview& review);

// On the final text: a brake point the driver heard and the answer turns
// round is said as heard, or said as a change when the finding changed.
std::string answer_brake_point_heard(AnswerReview& review, std::string_view text);

}  // namespace wendivalo::engine
