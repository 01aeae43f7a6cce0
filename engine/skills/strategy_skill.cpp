/*
 * Gathers the strategy notes by calling the helpers of the other skills in a fixed order and
 * joining their results. Notes are neither sorted nor filtered here, so hints and news stay mixed
 * in call order. Each helper decides for itself whether it has something to say.
 */
#include "engine/skills/strategy_skill.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/skills/caution_stop_calls.h"
#include "engine/skills/neighbour_tyres_energy.h"
#include "engine/skills/penalty_finding.h"
#include "engine/skills/rival_stops.h"
#include "engine/skills/rules_weather_notes.h"
#include "engine/skills/stop_window.h"
#include "engine/skills/strategy_reading.h"

namespace wendivalo::engine {
namespace {

void add(std::vector<SkillNote>& notes, std::optional<SkillNote> note) {
  if (note) notes.push_back(std::move(*note));
}

// Overloaded with the optional form, so a helper that returns one note and one that returns
// several are called alike.
void add(std::vector<SkillNote>& notes, std::vector<SkillNote> more) {
  for (SkillNote& note : more) notes.push_back(std::move(note));
}

}  // namespace

std::vector<SkillNote> skill_strategy(const Facts& facts) {
  std::vector<SkillNote> notes;
  if (facts.empty()) return notes;
  const std::optional<std::string> rejoin = strategy_rejoin_phrase(facts);

  // Under a yellow with a known pit state the caution call stands in for
  // the window note.
  if (fact_present(facts, "caution_pits")) {
    add(notes, caution_stop_notes(facts));
  } else {
    add(notes, stop_window_note(facts, strategy_current_lap(facts), rejoin));
  }
  add(notes, stops_to_flag_note(facts));
  // Called without a test for a yellow, because the helper itself returns nothing when
  // `caution_pits` is present.
  add(notes, stop_cost_note(facts));
  add(notes, rival_stop_notes(facts));
  add(notes, tyre_age_notes(facts));
  add(notes, energy_must_stop_note(facts));
  add(notes, neighbour_energy_notes(facts));
  // The finding is bare text with no news flag, so it is wrapped here, and an owed penalty is
  // always news.
  if (std::optional<std::string> penalty = penalty_finding(facts)) {
    notes.push_back(SkillNote{true, std::move(*penalty)});
  }
  add(notes, rules_notes(facts));
  add(notes, weather_notes(facts));
  add(notes, brake_wear_note(facts));
  return notes;
}

}  // namespace wendivalo::engine
