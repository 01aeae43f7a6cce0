// Sentence steps of the answer guard: leaving out what an answer says of the
// tyres' warmth once it was said, and cutting a sentence that gives a rival a
// number that is not that car's.
//
//   sentences_without_tyre_state({"Tyres are cold.", "Gap 1.2."}) -> {"Gap 1.2."}
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/answer_retry.h"
#include "engine/guard/review/guard_state.h"

namespace wendivalo::engine {

// The sentence, lower-cased, holds none of said_tyre_state_phrases.
bool sentence_lacks_tyre_state(std::string_view sentence);

// Owned copies of the sentences that lack a tyre state, in order.
std::vector<std::string> sentences_without_tyre_state(std::span<const std::string_view> sentences);

// The rival-numbers check of an answer's sentence, with the question and the
// facts bound in: the sentence to keep (possibly rewritten), or none when a
// number said of a rival is not that rival's.
using RivalNumbersCheck = std::function<std::optional<std::string>(std::string_view sentence)>;

// The sentence the check keeps; when it keeps none, the cut is logged at
// `answer_t_s`, added to `cuts` and `changed` is set, and none comes back.
std::optional<std::string> answer_cut_rival_number_sentence(const RivalNumbersCheck& check,
                                                            GuardState& state, double answer_t_s,
                                                            std::vector<AnswerCut>& cuts,
                                                            bool& changed,
                                                            std::string_view sentence);

}  // namespace wendivalo::engine
