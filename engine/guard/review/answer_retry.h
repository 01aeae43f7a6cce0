// The answer guard's pending second ask: when it cut a whole answer, the
// question's time and every cut with its reason, so the server can be asked
// once more and told what did not stand.
#pragma once

#include <string>
#include <vector>

namespace wendivalo::engine {

// One thing the answer guard took out.
struct AnswerCut {
  std::string clause;  // the cut line or sentence, digits unmasked and facts filled in
  std::string reason;  // short, without the "answer cut: " prefix

  bool operator==(const AnswerCut&) const = default;
};

struct AnswerRetry {
  double question_t_s = 0;      // session time of the review that left the retry
  std::vector<AnswerCut> cuts;  // in the order they were made

  bool operator==(const AnswerRetry&) const = default;
};

}  // namespace wendivalo::engine
