/*
 * Builds a sentence template in up to three parts: what is owed, what it costs, and the pit steps.
 * A stop-and-go told step by step returns early, because its text already holds the pit steps.
 */
#include "engine/skills/penalty_finding.h"

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {

std::optional<std::string> penalty_finding(const Facts& facts) {
  const std::optional<double> owed = facts_number(facts, "penalties");
  // Written so that a count that is not a number ("nan") owes nothing either.
  if (!owed || !(*owed > 0)) return std::nullopt;

  std::string text = "a penalty to serve";
  if (fact_present(facts, "penalty_what")) text += ", {penalty_what}";

  const bool pit_steps = feature_on("s1.penalty_pit");
  const bool time_penalty = fact_present(facts, "penalty_s");
  // A time penalty beside the stop-and-go wins: the cost wording below is used then, as it is when
  // either flag is off. With stop_go_s alone and s1.penalty_everywhere off, the driver is sent to
  // his screen.
  if (fact_present(facts, "stop_go_s") && !time_penalty && pit_steps &&
      feature_on("s1.penalty_everywhere")) {
    text +=
        ": box, limiter on before the entry line, stop {stop_go_s} s in your box with no work "
        "done, limiter on to the exit line";
    return text;
  }

  text += ": ";
  text += time_penalty ? "it costs {penalty_s} s stationary at your next stop"
                       : "what to serve is on your screen";
  if (pit_steps)
    text +=
        "; in the pits: limiter on before the entry line, stop in the box, limiter on to the "
        "exit line";
  return text;
}

}  // namespace wendivalo::engine
