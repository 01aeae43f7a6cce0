/*
 * Turns the player's dents, wheels and pit state, together with the facts, into notes for the car
 * topic. The dents and the car's whereabouts pick at most one general note, either repairs or the
 * damage finding. The F1 notes follow it and depend on the facts alone once the car is known to be
 * an F1 car. Several texts carry fact names in braces as placeholders rather than the values
 * themselves.
 */
#include "engine/knowledge/damage_skill.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/digest/facts/damage_finding.h"

namespace wendivalo::engine {
namespace {

// The F1 part notes, each when its fact is there.
void f1_part_notes(const Facts& facts, std::vector<SkillNote>& notes) {
  const auto has = [&facts](std::string_view key) { return fact_present(facts, key); };
  if (has("f1_engine_blown") || has("f1_engine_seized"))
    notes.push_back({true,
                     "the engine has failed: the car won't go on, get it off the racing line and "
                     "stop safely"});
  if (has("f1_drs_fault"))
    notes.push_back({true,
                     "DRS fault: the flap won't work, no DRS until it is fixed at the stop; tell "
                     "the driver to plan passes without it"});
  if (has("f1_ers_fault"))
    notes.push_back(
        {true, "ERS fault: the hybrid system is failing, less deployment on the straights; tell "
               "the driver"});
  if (has("f1_part")) {
    std::string text = "aero damage: {f1_part} {f1_part_pct} percent";
    if (has("f1_part2")) text += ", {f1_part2} {f1_part2_pct} percent";
    // A share of 30 or more counts as big, so 30 gives the long advice and 29 "a little downforce
    // lost". Without a number for the share the damage counts as small.
    const std::optional<double> pct = facts_number(facts, "f1_part_pct");
    const bool big = pct && *pct >= 30;
    text += big ? ": downforce lost, the balance changes, expect more understeer or a loose rear; "
                  "a new wing is only fitted at a stop, and the car finding says whether that "
                  "stop pays"
                : ": a little downforce lost";
    notes.push_back({big, std::move(text)});
  }
  // One rule for both parts, so that the key becomes the placeholder.
  constexpr std::pair<std::string_view, std::string_view> kWorn[] = {
      {"f1_gearbox_pct", "gearbox"}, {"f1_engine_pct", "engine"}};
  // For the gearbox the key f1_gearbox_pct yields "gearbox damaged {f1_gearbox_pct} percent", so
  // the tested fact and the placeholder can't drift apart.
  for (const auto& [key, part] : kWorn) {
    if (has(key))
      notes.push_back({true, std::string(part) + " damaged {" + std::string(key) +
                                 "} percent: short-shift and look after it"});
  }
  if (has("f1_unit"))
    notes.push_back({false, "power unit: the {f1_unit} is worn {f1_unit_wear_pct} percent"});
  if (has("f1_blister_wheel"))
    notes.push_back({true,
                     "the {f1_blister_wheel} tyre is blistering, {f1_blister_pct} percent: off "
                     "the kerbs, fewer slides, it won't last"});
}

}  // namespace

std::vector<SkillNote> skill_damage(const snapshot::GameSnapshot& snapshot, const Facts& facts) {
  std::vector<SkillNote> notes;
  if (!snapshot.player) return notes;
  const snapshot::PlayerSnapshot& player = *snapshot.player;
  const auto& dents = player.dents;
  const bool dented = std::any_of(dents.begin(), dents.end(), [](auto v) { return v > 0; });
  const bool in_garage = std::any_of(snapshot.cars.begin(), snapshot.cars.end(),
                                     [](const auto& car) { return car.is_player && car.in_garage; });

  // An undamaged car counts as out even in the garage, so it still reaches the finding; a dented
  // one must be out of both the garage and the pit lane.
  const bool out_on_track = !dented || (!in_garage && !player.in_pit_lane);
  // In the garage the speed doesn't matter; in the pit lane 4 km/h still counts as standing and 5
  // does not.
  if (dented && !out_on_track && (in_garage || !(player.speed_kmh >= 5))) {
    // Standing in the pits: no finding, the crew is at work. Moving in the
    // pit lane: neither.
    std::string text = "repairs under way";
    if (fact_present(facts, "repair_s")) text += ", about {repair_s} s";
    if (fact_present(facts, "time_left_min")) text += ", {time_left_min} minutes left";
    notes.push_back({true, std::move(text)});
  }
  if (out_on_track) {
    // One flat or detached wheel is enough to hold the finding back, while the F1 notes below are
    // still added.
    const bool wheel_hurt = std::any_of(player.wheels.begin(), player.wheels.end(),
                                        [](const auto& w) { return w.flat || w.detached; });
    if (!wheel_hurt) {
      if (std::optional<SkillNote> finding = digest_damage_finding(dents, facts))
        notes.push_back(std::move(*finding));
    }
  }
  if (player.f1_car) f1_part_notes(facts, notes);
  return notes;
}

}  // namespace wendivalo::engine
