/*
 * Derives two readings from the facts: the lap under way, counted from the laps completed, and a
 * phrase for where a stop now would bring the car out.
 */
#include "engine/skills/strategy_reading.h"

namespace wendivalo::engine {

std::optional<double> strategy_current_lap(const Facts& facts) {
  const std::optional<double> done = facts_number(facts, "laps_done");
  if (!done) return std::nullopt;
  return *done + 1;
}

std::optional<std::string> strategy_rejoin_phrase(const Facts& facts) {
  if (!fact_present(facts, "pit_loss_s")) return std::nullopt;
  // An unsure place is told as a range before any neighbour is named, since the car met on
  // rejoining could differ.
  if (fact_present(facts, "rejoin_place_best") && !fact_present(facts, "rejoin_sure"))
    return "out between P{rejoin_place_best} and P{rejoin_place_worst}, the stop's length decides";
  if (fact_present(facts, "rejoin_ahead"))
    return "out in P{rejoin_class_place}, {rejoin_gap_ahead} behind {rejoin_ahead}";
  if (fact_present(facts, "rejoin_behind"))
    return "out in P{rejoin_class_place}, {rejoin_gap_behind} clear of {rejoin_behind}";
  return "out in P{rejoin_class_place}";
}

}  // namespace wendivalo::engine
