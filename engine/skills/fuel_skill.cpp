/*
 * Compares what each tank holds with the laps still to go and writes one note for it. skill_fuel
 * first gathers what both tanks share, then walks kTankRows, where a row supplies the fact keys
 * and words that make the same code serve fuel and virtual energy. Too few laps in the tank lead
 * to short_tank_note, enough of them to covered_tank_note. Numbers steer the choice, while the
 * texts keep their placeholders.
 */
#include "engine/skills/fuel_skill.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/digest/news_gate.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

// The facts and words of one tank.
struct TankRow {
  std::string_view laps_key;
  std::string_view tank_word;
  std::string_view state_key;
  std::string_view target_key;
  std::string_view over_key;
  std::string_view on_target_key;
  std::string_view unit_word;
  std::string_view save_key;
};

// Row order is note order. The fields are filled by position and share one type, so two swapped
// strings would still compile and make a note read the wrong fact.
constexpr TankRow kTankRows[] = {
    {"fuel_laps", "fuel", "fuel_tank_state", "fuel_target", "fuel_over", "fuel_on_target", "litres",
     "fuel_save_pct"},
    {"energy_laps", "virtual energy", "energy_tank_state", "energy_target", "energy_over",
     "energy_on_target", "percent", "energy_save_pct"},
};

constexpr double kCloseBehindS = 1.5;
constexpr double kPermissionMarginLaps = 1.5;
constexpr double kPermissionRepeatS = 600;

// Gathered once per skill_fuel call, before the loop. `laps_to_go` stays empty when the distance
// left is unknown, which rules out both the short and the covered notes.
struct Shared {
  bool close_behind = false;
  std::string spot_phrase;
  std::optional<double> laps_to_go;
};

// Where to save when a car is close behind: only where it cannot pass.
std::string save_advice(const Facts& facts, const Shared& shared) {
  if (!shared.close_behind) return "lift and coast more";
  if (fact_present(facts, "save_corner")) {
    return "save it into {save_corner}, where {driver_behind} can't pass; full commitment " +
           shared.spot_phrase;
  }
  return "save it before the slow corners where {driver_behind} can't pass; full commitment " +
         shared.spot_phrase;
}

// Called when the laps to go exceed the tank. The first fact present decides: over target, on
// target, percentage to save, lap to box by, then the bare shortage. With 5 laps in the tank, 8 to
// go, and both a save percentage and a box lap given, the driver hears the percentage.
SkillNote short_tank_note(const Facts& facts, const Shared& shared, const TankRow& row,
                          double tank_laps) {
  const std::string tank(row.tank_word);
  const std::string unit(row.unit_word);
  if (fact_present(facts, row.over_key)) {
    return {true, tank + " target " + fact_placeholder(row.target_key) + " " + unit +
                      " a lap; the last lap was " + fact_placeholder(row.over_key) +
                      " over: " + save_advice(facts, shared)};
  }
  // A driver who is on target has nothing to change although the tank is short of the flag, so
  // this stays a hint and comes before the shortage texts.
  if (fact_present(facts, row.on_target_key)) {
    return {false, "only if asked: " + tank + " on target, " + fact_placeholder(row.target_key) +
                       " " + unit + " a lap, nothing to change"};
  }
  const std::string short_of = "short of " + tank + ", " + fact_placeholder(row.laps_key) +
                               " laps' worth and {laps_left} to go";
  if (fact_present(facts, row.save_key)) {
    return {true, short_of + ": lift and coast, save " + fact_placeholder(row.save_key) +
                      " percent a lap, or box"};
  }
  // At 2 laps in the tank out on track this is news; at 3 laps, or in the pit lane, the same text
  // is returned as a hint.
  if (fact_present(facts, "box_by_lap")) {
    // Only urgent once the tank is nearly dry and the car is still out.
    const bool news = tank_laps <= 2 && !fact_present(facts, "in_pit_lane");
    return {news,
            tank + " for " + fact_placeholder(row.laps_key) + " laps: box by lap {box_by_lap}"};
  }
  return {true, short_of + ": lift and coast or box"};
}

SkillNote covered_tank_note(const Facts& facts, const TankRow& row, double tank_laps,
                            double laps_to_go, double now_s) {
  const std::string tank(row.tank_word);
  const std::string head =
      tank + " for " + fact_placeholder(row.laps_key) + " laps, {laps_left} to go: ";
  // With 10 laps to go and no state word, 10.9 laps in the tank is tight and 11 is not. With a
  // state word the numbers are ignored here, so "enough" at 10.2 laps isn't tight.
  const std::optional<std::string_view> state = fact_text(facts, row.state_key);
  // The verdict's word wins over the numbers; without it one spare lap is the line.
  const bool tight = state ? *state == "tight" : laps_to_go + 1 > tank_laps;
  if (tight) return {true, head + "tight, lift and coast a little"};
  // With 10 laps to go the permission needs at least 11.5 in the tank; 11.2 falls through to plain
  // "enough". A state word other than "enough" also blocks it, even with a large margin.
  if (tank_laps >= laps_to_go + kPermissionMarginLaps && feature_on("sk.fuel_permission") &&
      (!state || *state == "enough") && !fact_present(facts, "in_pit_lane")) {
    // The gate is asked last, once the permission is known to apply. Its key holds the tank word,
    // so fuel and virtual energy are timed apart. A refusal doesn't drop the note, it just makes
    // it no news.
    const bool news = digest_news_gate(tank + " permission", now_s, kPermissionRepeatS);
    return {news, head + "a margin, no saving needed, he can push"};
  }
  return {false, head + "enough"};
}

}  // namespace

std::vector<SkillNote> skill_fuel(const Facts& facts, double now_s) {
  std::vector<SkillNote> notes;
  if (facts.empty()) return notes;

  Shared shared;
  const std::optional<double> gap_behind = facts_number(facts, "gap_behind");
  // A missing gap counts as nobody close, and so does a gap of exactly 1.5.
  shared.close_behind = gap_behind && *gap_behind < kCloseBehindS;
  shared.spot_phrase =
      fact_present(facts, "next_spot") ? "into {next_spot}" : "into the passing spots";
  shared.laps_to_go = facts_laps_left(facts);

  for (const TankRow& row : kTankRows) {
    const std::optional<double> tank_laps = facts_number(facts, row.laps_key);
    if (!tank_laps) continue;
    // Without the laps to go there is nothing to compare, so the amount is stated as a hint. In
    // the comparison that follows, equality counts as covered: 8 laps in the tank for 8 to go
    // reaches covered_tank_note, which calls it tight unless a state word says otherwise.
    if (!shared.laps_to_go) {
      notes.push_back(
          {false, std::string(row.tank_word) + " for " + fact_placeholder(row.laps_key) + " laps"});
    } else if (*shared.laps_to_go > *tank_laps) {
      notes.push_back(short_tank_note(facts, shared, row, *tank_laps));
    } else {
      notes.push_back(covered_tank_note(facts, row, *tank_laps, *shared.laps_to_go, now_s));
    }
  }
  return notes;
}

}  // namespace wendivalo::engine
