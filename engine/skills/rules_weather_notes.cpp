/*
 * Turns rules counters, weather facts and brake wear into notes by comparing numbers with fixed
 * limits. Most limits decide whether a note exists; a few decide whether it is news or a hint. In
 * the weather part several notes can come from one call, so its conditions are tuned against each
 * other: closed pits, a wet line or falling rain changes or silences another note.
 */
#include "engine/skills/rules_weather_notes.h"

#include <string>
#include <utility>

#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

// A fact that is missing or not a number counts as below the floor, so the note that depends on it
// stays out.
bool number_at_least(const Facts& facts, std::string_view key, double floor) {
  const std::optional<double> value = facts_number(facts, key);
  return value && *value >= floor;
}

// The two counts are merged into one sentence when both are there, so the driver doesn't hear the
// penalty threat twice.
std::optional<SkillNote> warnings_note(const Facts& facts) {
  const bool all = fact_present(facts, "f1_warnings");
  const bool cuts = fact_present(facts, "f1_cut_warnings");
  if (all && cuts) {
    return SkillNote{false,
                     "rules: {f1_warnings} warnings, {f1_cut_warnings} for cutting corners: more "
                     "become a penalty"};
  }
  if (all) return SkillNote{false, "rules: {f1_warnings} warnings: more become a penalty"};
  if (cuts) {
    return SkillNote{false,
                     "rules: {f1_cut_warnings} warnings for cutting corners: give the kerbs a "
                     "margin, more become a penalty"};
  }
  return std::nullopt;
}

std::optional<SkillNote> track_limits_note(const Facts& facts) {
  const std::optional<double> left = facts_number(facts, "tl_left");
  if (!left) return std::nullopt;
  // One left and none left share this text, which names no count. Two left is news with its count,
  // and three or more is a hint.
  if (*left <= 1.0) {
    return SkillNote{true, "track limits: one more warning is a penalty; give the kerbs a margin"};
  }
  return SkillNote{*left <= 2.0, "track limits: {tl_left} warnings left before a penalty"};
}

// Silent between the two limits: a car on wets hears nothing from 15 percent up, and a car on
// slicks nothing below 50. At 30 percent wet neither change is called for. Being in the pit lane
// turns the open-pit calls into hints but does not remove them.
std::optional<SkillNote> tyre_choice_note(const Facts& facts, bool pits_closed) {
  // A missing wet_pct counts as 0. That takes a car on wets to the "line dry" text and gives a car
  // on slicks no note.
  const double wet = facts_number(facts, "wet_pct").value_or(0.0);
  const bool in_pit_lane = fact_present(facts, "in_pit_lane");
  if (fact_present(facts, "on_wets")) {
    if (!(wet < 15.0)) return std::nullopt;
    // The drying text quotes {wet_pct}, so it needs the fact itself and not the 0 put in for a
    // missing one.
    if (fact_present(facts, "wet_pct")) {
      return SkillNote{!in_pit_lane,
                       "line drying ({wet_pct} percent wet) and you're on wets: slicks soon if the "
                       "lap times drop, ask how the grip feels"};
    }
    return SkillNote{!in_pit_lane,
                     "line dry and you're on wets: box for slicks unless rain is coming"};
  }
  if (!(wet >= 50.0)) return std::nullopt;
  // With the pits closed the wording avoids "box for wets", the words by which the caller finds a
  // call to stop now.
  if (pits_closed) {
    return SkillNote{false,
                     "the racing line is {wet_pct} percent wet and you're on slicks: wets at the "
                     "stop once the pits open"};
  }
  return SkillNote{!in_pit_lane,
                   "the racing line is {wet_pct} percent wet and you're on slicks: box for wets "
                   "unless the grip is still OK (ask)"};
}

}  // namespace

std::vector<SkillNote> rules_notes(const Facts& facts) {
  std::vector<SkillNote> notes;
  if (auto note = warnings_note(facts)) notes.push_back(std::move(*note));
  // Presence alone makes this news; the number of seconds is not looked at.
  if (fact_present(facts, "f1_time_penalty_s")) {
    notes.push_back({true,
                     "carrying a {f1_time_penalty_s}-second time penalty: it is served at a pit "
                     "stop or added to the race time"});
  }
  if (fact_present(facts, "f1_pit_ideal_lap")) {
    notes.push_back({false,
                     "the game's pit window: ideal lap {f1_pit_ideal_lap}, the latest "
                     "{f1_pit_latest_lap}, rejoining P{f1_pit_rejoin}"});
  }
  struct RivalTyre {
    std::string_view label;
    std::string_view tyre_key;
    std::string_view age_key;
  };
  static constexpr RivalTyre kRivalTyres[] = {
      {"the car ahead", "f1_ahead_tyre", "f1_ahead_tyre_age"},
      {"the car behind", "f1_behind_tyre", "f1_behind_tyre_age"},
  };
  // The tyre fact decides whether a car is mentioned. The two cars are independent, so either can
  // be left out.
  for (const RivalTyre& rival : kRivalTyres) {
    if (!fact_present(facts, rival.tyre_key)) continue;
    std::string text = std::string(rival.label) + " is on " + fact_placeholder(rival.tyre_key) +
                       " tyres, " + fact_placeholder(rival.age_key) + " laps old";
    notes.push_back({false, std::move(text)});
  }
  if (auto note = track_limits_note(facts)) notes.push_back(std::move(*note));
  return notes;
}

std::vector<SkillNote> weather_notes(const Facts& facts) {
  std::vector<SkillNote> notes;
  const bool pits_closed = fact_is(facts, "caution_pits", "closed");
  const std::optional<double> wet = facts_number(facts, "wet_pct");

  // Asks for both heavy rain and a line already damp; a missing wet_pct fails the test. With
  // rain_pct 55 and wet_pct 35 this note is news, and the rain note below follows as a hint,
  // because the line is past 20.
  if (number_at_least(facts, "rain_pct", 50.0) && wet && *wet >= 30.0 && !pits_closed) {
    notes.push_back({true,
                     "heavy rain on a damp line: box for wets this lap unless the grip is still OK "
                     "(ask), and careful on the way in, no grip on the painted lines and kerbs"});
  }
  if (auto note = tyre_choice_note(facts, pits_closed)) notes.push_back(std::move(*note));

  const bool rain_now = number_at_least(facts, "rain_pct", 10.0);
  if (rain_now) {
    // Once the line is wet the driver already knows; only news on a dry line.
    notes.push_back({!(wet && *wet >= 20.0),
                     "rain falling now ({rain_pct} percent): grip drops first on the painted lines "
                     "and kerbs, brake earlier; wets only if it gets heavier"});
  }
  // A line at least 20 percent wet counts as raining even when rain_pct is below 10, so a forecast
  // isn't announced to a driver already in the wet. With rain_pct 5, wet_pct 10 and
  // rain_chance_pct 60 the forecast is told; with wet_pct 25 it is not.
  const bool raining = rain_now || (wet && *wet >= 20.0);
  if (!raining && number_at_least(facts, "rain_chance_pct", 40.0)) {
    std::string text = "rain chance {rain_chance_pct} percent in about {rain_in_min} minutes";
    if (fact_present(facts, "sky_later")) text += " ({sky_later})";
    notes.push_back({true, std::move(text)});
  }
  return notes;
}

std::optional<SkillNote> brake_wear_note(const Facts& facts) {
  const std::optional<double> left = facts_number(facts, "brakes_pct");
  // Exactly 30 percent left gives no note. The negated test also turns away a value that is not a
  // number.
  if (!left || !(*left < 30.0)) return std::nullopt;
  return SkillNote{true, "brakes worn, {brakes_pct} percent left: brake earlier and gentler"};
}

}  // namespace wendivalo::engine
