// The advice the driver has already heard, for the notebook the server's
// calls carry: one sentence per advice, the newest that gave it, from the
// lines said between two ages.
//
//   auto heard = answer_heard_advice(guard, now, 120, 600, facts);
#pragma once

#include <string>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct HeardAdvice {
  double ago_s = 0;  // how long ago the line was said
  std::string text;  // one sentence of it, end marks removed

  bool operator==(const HeardAdvice&) const = default;
};

// Oldest first. Ages are inclusive at both ends.
std::vector<HeardAdvice> answer_heard_advice(const GuardState& state, double now, double youngest_s,
                                             double oldest_s, const Facts& facts);

}  // namespace wendivalo::engine
