/*
 * Decides what to say about the player's own stops from lap numbers compared with the current lap.
 * The window note works from the most urgent case to the least, returning at the first that fits.
 * The stops and cost notes read the facts on their own and don't depend on it.
 */
#include "engine/skills/stop_window.h"

#include <utility>

namespace wendivalo::engine {

std::optional<SkillNote> stop_window_note(const Facts& facts, std::optional<double> current_lap,
                                          const std::optional<std::string>& rejoin) {
  if (fact_present(facts, "caution_pits")) return std::nullopt;
  const std::optional<double> window = facts_number(facts, "window_lap");
  const std::optional<double> box_by = facts_number(facts, "box_by_lap");
  if (!window || !box_by) {
    if (!rejoin) return std::nullopt;
    return SkillNote{false, "a stop now puts you " + *rejoin};
  }

  const bool in_pit_lane = fact_present(facts, "in_pit_lane");
  if (current_lap) {
    const double lap = *current_lap;
    // Tested before the open window, so the last call wins when both hold. With window_lap 15 and
    // box_by_lap 20, lap 14 is too early, lap 15 opens the window as news, laps 16 to 18 repeat it
    // as a hint, and from lap 19 on the call is to box.
    if (*box_by - lap <= 1) {
      std::string text = "box this lap, the tank's last";
      if (rejoin) text += ": you're " + *rejoin;
      return SkillNote{!in_pit_lane, std::move(text)};
    }
    if (lap >= *window) {
      // News on the lap the window opens only, not on every lap after.
      const bool news = lap == *window && !in_pit_lane;
      if (rejoin)
        return SkillNote{
            news, "pit window open, box by lap {box_by_lap}; a stop now puts you " + *rejoin};
      return SkillNote{news, "pit window open: box by lap {box_by_lap} at the latest"};
    }
  }

  // The window is still ahead, or the lap is unknown: never news, and no
  // rejoin phrase, which tells of a stop now.
  const std::optional<double> stops = facts_number(facts, "stops_left");
  if (stops && *stops >= 2)
    return SkillNote{false,
                     "{stops_left} stops still needed: the next one's window opens lap "
                     "{window_lap}, box by lap {box_by_lap}"};
  return SkillNote{false, "a stop needed: window opens lap {window_lap}, box by lap {box_by_lap}"};
}

std::optional<SkillNote> stops_to_flag_note(const Facts& facts) {
  const std::optional<double> since = facts_number(facts, "since_stop");
  // A missing since_stop is not a fresh stop.
  const bool fresh_stop = since && *since == 0;

  const std::optional<double> stops = facts_number(facts, "stops_left");
  if (stops && *stops >= 1) {
    if (*stops >= 2)
      return SkillNote{fresh_stop,
                       "{stops_left} stops still needed to the flag; the next one by lap "
                       "{box_by_lap}"};
    return SkillNote{fresh_stop, "one more stop needed to the flag, by lap {box_by_lap}"};
  }
  // Reached when stops_left is below 1 and also when it is missing, so the reach is checked below
  // before anything is promised.
  if (!fresh_stop) return std::nullopt;

  std::optional<double> reach;
  // The shorter of the two ranges counts, and one that is missing is passed over. With fuel for 12
  // laps and energy for 9, the reach is 9: enough for 9 laps left, not for 10.
  for (const char* key : {"fuel_laps", "energy_laps"}) {
    const std::optional<double> laps = facts_number(facts, key);
    if (laps && (!reach || *laps < *reach)) reach = laps;
  }
  const std::optional<double> laps_left = facts_laps_left(facts);
  if (!reach || !laps_left || !(*reach >= *laps_left)) return std::nullopt;
  return SkillNote{true, "no more stops: the fuel and energy reach the flag"};
}

std::optional<SkillNote> stop_cost_note(const Facts& facts) {
  if (!fact_present(facts, "pit_loss_s") || fact_present(facts, "caution_pits"))
    return std::nullopt;
  return SkillNote{false, "a stop costs about {pit_loss_s} s here"};
}

}  // namespace wendivalo::engine
