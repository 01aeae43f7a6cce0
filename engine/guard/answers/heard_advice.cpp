#include "engine/guard/answers/heard_advice.h"

namespace wendivalo::engine {

std::vector<HeardAdvice> answer_heard_advice(const GuardState&, double, double, double,
                                             const Facts&) {
  return {};
}

}  // namespace wendivalo::engine
