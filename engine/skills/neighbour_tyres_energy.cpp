/*
 * Reads the tyres and energy of nearby cars as advice for the fight. tyre_age_notes and
 * neighbour_energy_notes both walk kSides, the car ahead before the car behind, while
 * energy_must_stop_note treats the cars ahead as a group. The three can be called in any order, as
 * they share no changing state. They compare the numbers to choose a text and its news flag; some
 * texts are then adjusted by replacing an exact phrase.
 */
#include "engine/skills/neighbour_tyres_energy.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf.h"
#include "base/words.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

struct Side {
  bool ahead;
  std::string_view driver_key;
  std::string_view tyre_age_key;
  std::string_view energy_key;
};

// Both loops follow this order, so it fixes the order of their notes.
constexpr std::array<Side, 2> kSides{{
    {true, "driver_ahead", "since_stop_ahead", "energy_laps_ahead"},
    {false, "driver_behind", "since_stop_behind", "energy_laps_behind"},
}};

// Laps on the player's tyres: since the last stop, else since the start.
std::optional<double> own_tyre_age(const Facts& facts) {
  if (auto age = facts_number(facts, "since_stop")) return age;
  return facts_number(facts, "laps_done");
}

// Chooses among four texts by side and by whose tyres are older. They are written in their fullest
// form, as if `since_stop` and `next_spot` were known; tyre_age_notes afterwards takes out what
// isn't. The clauses it replaces must match the wording here to the letter, or a placeholder
// without a fact stays in the note.
std::string tyre_age_text(const Side& side, bool theirs_older) {
  const std::string driver = fact_placeholder(side.driver_key);
  const std::string age = fact_placeholder(side.tyre_age_key);
  if (side.ahead && theirs_older) {
    return "be patient, " + driver + " will fade: his tyres are " + age +
           " laps old, yours {since_stop}; keep the pressure, no risk";
  }
  if (side.ahead) {
    return driver + " ahead stopped " + age +
           " laps ago, fresher tyres: he'll pull away for a while, keep your pace";
  }
  if (theirs_older) {
    return driver + " behind is on older tyres (" + age +
           " laps, yours {since_stop}): he won't last, just cover the inside";
  }
  return "don't fight " + driver + " hard now: he stopped " + age +
         " laps ago, fresher tyres, quicker for a while; defend only into {next_spot}";
}

// The name of the first car to stop as the note writes it.
std::string stop_next_name(const Facts& facts, std::string_view stop_next) {
  // If the first to stop is also the car directly ahead, the placeholder is used as in the other
  // notes. Otherwise the last word of the name stands for the driver, so a three-word name gives
  // its third word. Text with no words in it is returned unchanged.
  if (fact_text(facts, "driver_ahead") == stop_next) return "{driver_ahead}";
  const std::vector<std::string_view> words = base::split_white_space(stop_next);
  if (words.empty()) return std::string(stop_next);
  return std::string(words.back());
}

}  // namespace

std::vector<SkillNote> tyre_age_notes(const Facts& facts) {
  std::vector<SkillNote> notes;
  const std::optional<double> own = own_tyre_age(facts);
  if (!own) return notes;
  for (const Side& side : kSides) {
    const std::optional<double> theirs = facts_number(facts, side.tyre_age_key);
    if (!theirs) continue;
    // Positive when the other car's tyres are older. With 12 laps on the player's tyres, 20 on
    // theirs gives 8 and a note about older tyres, 8 on theirs gives -4 and no note, and 7 gives
    // -5 and a note about fresher ones.
    const double d = *theirs - *own;
    // Written so that a NaN difference makes no note either.
    if (!(std::abs(d) >= 5.0)) continue;
    const bool theirs_older = d > 0.0;
    std::string text = tyre_age_text(side, theirs_older);
    // The player's age may have come from `laps_done`, in which case the `{since_stop}`
    // placeholder has no fact behind it.
    if (!fact_present(facts, "since_stop")) {
      text = base::replace_all(text, ", yours {since_stop}", "");
    }
    if (!fact_present(facts, "next_spot")) {
      text = base::replace_all(text, "; defend only into {next_spot}",
                               "; defend only at the passing spots");
    }
    // Two of the four cases can be news: a fading car ahead when the gap is known and under 2.0,
    // and a car behind on fresher tyres, whatever its gap. The other two remain hints.
    bool news = false;
    if (side.ahead && theirs_older) {
      const std::optional<double> gap = facts_number(facts, "gap_ahead");
      news = gap && *gap < 2.0;
    } else if (!side.ahead && !theirs_older) {
      news = true;
    }
    notes.push_back(SkillNote{news, std::move(text)});
  }
  return notes;
}

// Needs both the number of cars and the name of the first to stop. The player's own situation
// picks the wording: a planned stop comes first, then a known reach in energy or fuel, then a
// neutral text.
std::optional<SkillNote> energy_must_stop_note(const Facts& facts) {
  const std::optional<double> cars = facts_number(facts, "must_stop_ahead");
  const std::optional<std::string_view> stop_next = fact_text(facts, "stop_next");
  if (!cars || !stop_next) return std::nullopt;

  // Counts of 1 or less take the singular wording, which leaves out the number.
  const bool one_car = *cars <= 1.0;
  const bool you_stop_too =
      facts_number(facts, "box_by_lap").has_value() && facts_number(facts, "laps_done").has_value();
  // Without either fact nothing is said about the player's own energy, and no place is promised
  // back.
  const bool reach_known = fact_present(facts, "energy_laps") || fact_present(facts, "fuel_laps");
  const std::string name = stop_next_name(facts, *stop_next);

  std::string text;
  if (you_stop_too) {
    text = one_car ? name + " ahead must stop for energy in about {stop_next_laps} laps"
                   : "{must_stop_ahead} cars ahead must stop for energy, " + name +
                         " first in about {stop_next_laps} laps";
    text += "; you stop too, so it's who stops later";
  } else if (reach_known) {
    text = one_car
               ? name +
                     " ahead is short of energy and you aren't: he pits in about "
                     "{stop_next_laps} laps, that place comes back to you"
               : "{must_stop_ahead} cars ahead are short of energy and you aren't: " + name +
                     " pits first, in about {stop_next_laps} laps; those places come back to you";
  } else {
    text = one_car ? name + " ahead must stop for energy in about {stop_next_laps} laps"
                   : "{must_stop_ahead} cars ahead must stop for energy, " + name +
                         " first in about {stop_next_laps} laps";
  }

  const std::optional<double> laps = facts_number(facts, "stop_next_laps");
  // Below one lap, "in about 0.6 laps" would be awkward, so the phrase becomes "this lap". Each
  // text above contains that phrase exactly; rewording one of them means changing the search
  // string too.
  if (laps && *laps < 1.0) {
    text = base::replace_all(text, "in about {stop_next_laps} laps", "this lap");
  }
  // News from 3 laps down. An unknown number of laps makes it a hint.
  return SkillNote{laps && *laps <= 3.0, std::move(text)};
}

std::vector<SkillNote> neighbour_energy_notes(const Facts& facts) {
  std::vector<SkillNote> notes;
  const std::optional<double> laps_left = facts_laps_left(facts);
  if (!laps_left) return notes;

  const std::optional<double> box_by_lap = facts_number(facts, "box_by_lap");
  const std::optional<double> laps_done = facts_number(facts, "laps_done");
  // Also guards the subtraction below, which reads both optionals without another check.
  const bool planned_stop = box_by_lap && laps_done;
  const bool reach_known = fact_present(facts, "energy_laps") || fact_present(facts, "fuel_laps");

  for (const Side& side : kSides) {
    // A neighbour whose energy exactly equals the laps left reaches the flag and gets no note.
    const std::optional<double> energy = facts_number(facts, side.energy_key);
    // Written so that a NaN on either side makes no note.
    if (!energy || !(*laps_left > *energy)) continue;
    // With a stop planned for lap 20 and 10 laps done, the player stops in 10 laps. A neighbour
    // with energy for 7 stops first, which is news; one with 10 doesn't, and the note just states
    // the energy. With no planned stop, running short of the flag is enough to count as before the
    // player.
    const bool before_you = !planned_stop || *box_by_lap - *laps_done > *energy;
    const std::string driver = fact_placeholder(side.driver_key);
    const std::string energy_laps = fact_placeholder(side.energy_key);
    std::string text;
    if (before_you) {
      std::string_view phrase = "before you do";
      // "you don't" is added only if the player's own energy or fuel laps are given; otherwise the
      // text keeps to the neighbour.
      if (!planned_stop) phrase = reach_known ? "before the flag, you don't" : "before the flag";
      text = driver + " must stop " + std::string(phrase) + ": energy for " + energy_laps +
             " laps, {laps_left} to go" +
             (side.ahead ? ". Stay close, no risky move" : ". No need to risk defending");
    } else {
      text = driver + " has energy for " + energy_laps + " laps, {laps_left} to go";
    }
    notes.push_back(SkillNote{before_you, std::move(text)});
  }
  return notes;
}

}  // namespace wendivalo::engine
