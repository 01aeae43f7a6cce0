// The chain of rules every sentence of an answer line goes through: each
// passes the sentence on (perhaps reworded), rewrites it, or cuts it with a
// logged reason and a record for the server. What comes through, with the
// rewrites put in place of cut sentences, is the line's kept list.
//
//   facts {tc: "4", tc_max: "9"}: "TC is maxed, nothing to gain." -> cut,
//       "answer cut: the TC called at its limit when it is not"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/answers/answer_review.h"

namespace wendivalo::engine {

// The kept list of one answer line: every sentence of `line` through the
// chain, in order.
std::vector<std::string> answer_sentence_rules(AnswerReview& review, std::string_view line);

// The lower-cased names of the `corners` lines and their match names, those of
// four characters or more: the corner words of the never-silent trims.
std::vector<std::string> answer_corner_words(const Facts& facts);

}  // namespace wendivalo::engine
