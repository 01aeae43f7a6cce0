/*
 * Gathers the notes about the player's car in a fixed order: faults first, marked to be offered
 * unasked, then the lines that begin with "if asked", then a pressure correction for the next run.
 * Faults are judged from the snapshot, while the later lines depend on which facts are present.
 * Values from the facts mostly stay in the text as placeholders such as {fuel_l}; the F1 assists
 * are the exception, as their numbers are turned into words here.
 */
#include "engine/knowledge/car_state.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/digest/pressure_advice.h"
#include "engine/features/feature_registry.h"
#include "engine/words/wheel_words.h"

namespace wendivalo::engine {
namespace {

void add_settings_line(const EntryContext& context, std::vector<SkillNote>& lines) {
  const Facts& facts = context.facts;
  if (context.snapshot.sim == snapshot::Sim::f1 && feature_on("s4.f1_assist_words")) {
    const auto tc = fact_u8(facts, "tc");
    const auto abs = fact_u8(facts, "abs");
    // If either value cannot be read, the general wording further down gets its turn. With both,
    // tc 0 is "off", 1 "medium" and 2 or more "full"; for abs, anything above 0 is "on".
    if (tc && abs) {
      const std::string_view tc_word = *tc == 0 ? "off" : *tc == 1 ? "medium" : "full";
      const std::string_view abs_word = *abs == 0 ? "off" : "on";
      std::string text = "if asked: TC ";
      text += tc_word;
      text += " and ABS ";
      text += abs_word;
      text += " (the game's assists: TC off, medium or full, ABS off or on)";
      lines.push_back({false, std::move(text)});
      return;
    }
  }
  if (!fact_present(facts, "tc") || !fact_present(facts, "abs")) return;
  std::string text = "if asked: TC {tc}";
  // This switch rules TC slip and TC cut as well, despite its name; the motor map below does not
  // depend on it.
  const bool slip_and_cut = feature_on("s4.fuel_litres");
  if (slip_and_cut && fact_present(facts, "tc_slip")) text += ", TC slip {tc_slip}";
  if (slip_and_cut && fact_present(facts, "tc_cut")) text += ", TC cut {tc_cut}";
  text += ", ABS {abs}";
  if (fact_present(facts, "motor_map")) text += ", motor map {motor_map}";
  lines.push_back({false, std::move(text)});
}

void add_direction_line(const Facts& facts, std::string_view key, std::string_view name,
                        std::vector<SkillNote>& lines) {
  // The keys follow from the setting's name: "tc" leads to "tc_max" and "tc_dir", and the text
  // begins "if asked: TC {tc} of {tc_max} on this car".
  const std::string max_key = std::string(key) + "_max";
  const std::string dir_key = std::string(key) + "_dir";
  if (!fact_present(facts, key) || !fact_present(facts, max_key)) return;
  const auto dir = fact_text(facts, dir_key);
  if (!dir) return;
  std::string text = "if asked: ";
  text += name;
  text += " {";
  text += key;
  text += "} of {";
  text += max_key;
  text += "} on this car, ";
  // cars_kb_control_facts writes only "more" or "less" as the direction, so for its facts the
  // other branch means "more".
  if (*dir == "less") {
    text += "a LOWER number is more ";
    text += name;
    text += " on this car, 1 is the most";
  } else {
    text += "a higher number is more ";
    text += name;
  }
  lines.push_back({false, std::move(text)});
}

}  // namespace

std::vector<SkillNote> car_state_entry(const EntryContext& context) {
  std::vector<SkillNote> lines;
  if (!context.snapshot.player) return lines;
  const snapshot::PlayerSnapshot& player = *context.snapshot.player;
  const Facts& facts = context.facts;

  for (std::size_t w = 0; w < player.wheels.size(); ++w) {
    // The same index picks the wheel and its word, so kWheelWords has to follow the order of
    // player.wheels and be at least as long.
    const std::string wheel(kWheelWords[w]);
    // Tested before `flat`, so a wheel that is both off and flat gives one line, the more serious
    // one.
    if (player.wheels[w].detached) {
      lines.push_back({true, wheel + " wheel is off: stop safely, the race is over"});
    } else if (player.wheels[w].flat) {
      lines.push_back({true, wheel + " tyre is flat: box this lap, slow and off the racing line"});
    }
  }
  // Either sign is enough: the game's flag at whatever temperature, or water above 110 without the
  // flag. Exactly 110 does not count as hot.
  if (player.overheating || player.water_temp_c > 110) {
    lines.push_back({true,
                     "engine running hot, water {water_c} C: lift and coast into the braking "
                     "zones and get out of the slipstream"});
  }
  if (facts.empty()) return lines;

  if (fact_present(facts, "front_brake_c") && fact_present(facts, "rear_brake_c")) {
    std::string text = "if asked: brakes {front_brake_c} C front, {rear_brake_c} C rear";
    // Pad wear is mentioned from 79 percent down; at 80, or without the figure, the line gives
    // temperatures alone.
    if (const auto pads = facts_number(facts, "brakes_pct"); pads && *pads < 80) {
      text += ", {brakes_pct} percent of the pads left";
    }
    lines.push_back({false, std::move(text)});
  }
  if (fact_present(facts, "front_psi") && fact_present(facts, "rear_psi")) {
    lines.push_back({false, "if asked: tyre pressures {front_psi} psi front, {rear_psi} psi rear (hot)"});
  }
  add_settings_line(context, lines);
  // The litres in the tank are the condition for the whole line; the use per lap and the need to
  // the flag are then added independently of each other.
  if (fact_present(facts, "fuel_l")) {
    std::string text = "if asked: fuel {fuel_l} L in the tank";
    if (fact_present(facts, "fuel_lap_l")) text += ", {fuel_lap_l} L a lap";
    if (fact_present(facts, "fuel_race_l")) text += ", about {fuel_race_l} L to the flag";
    if (fact_present(facts, "fuel_from")) {
      text += " (measured in {fuel_from}; the race's figure has a lap of margin)";
    }
    lines.push_back({false, std::move(text)});
  }
  // add_settings_line has already given the bare settings. These calls add the scale and its
  // direction, and add nothing for a system that lacks its setting, maximum or direction.
  add_direction_line(facts, "tc", "TC", lines);
  add_direction_line(facts, "abs", "ABS", lines);
  if (fact_present(facts, "run_front_psi") && fact_present(facts, "psi_target_lo")) {
    std::string text =
        "setup for the next run (practice only, never in a race): hot pressures on that run "
        "{run_front_psi} psi front, {run_rear_psi} rear; the GT3 hot window is {psi_target_lo} "
        "to {psi_target_hi} psi: ";
    text += car_pressure_advice_words(facts, "psi_front_change", "psi_front_way", "fronts");
    text += ", ";
    text += car_pressure_advice_words(facts, "psi_rear_change", "psi_rear_way", "rears");
    // Apart from the faults, this is the one line that can be offered unasked, and a way for
    // either axle is enough. Without both it waits for a question.
    const bool offer = fact_present(facts, "psi_front_way") || fact_present(facts, "psi_rear_way");
    lines.push_back({offer, std::move(text)});
  }
  return lines;
}

}  // namespace wendivalo::engine
