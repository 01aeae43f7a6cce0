/*
 * Turns the caution facts into short driver notes. caution_stop_notes leaves at once when the pit
 * state is missing, then asks caution_call for a decision and boxed_note for the rivals' stops,
 * and adds the restart reminder itself. The two helpers don't depend on each other: either can
 * come back empty without holding back the other.
 */
#include "engine/skills/caution_stop_calls.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/numbers.h"
#include "engine/digest/news_gate.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

constexpr double kBoxedNewsIntervalS = 90;

// Gives at most one call. The order of the tests matters: "none" is settled before the pit state
// is looked at, so a car that needs no stop is told to stay out even with the pits closed. With
// closed pits only "extra" and "free" get a warning, while "late" gives nothing. A pit state other
// than "open" or "closed" gives no call beyond the "none" one.
std::optional<SkillNote> caution_call(const Facts& facts) {
  const std::optional<std::string_view> stop = fact_text(facts, "caution_stop");
  if (!stop) return std::nullopt;
  if (*stop == "none")
    return SkillNote{true,
                     "fuel and energy reach the flag: no stop needed, stay out under the yellow"};
  if (fact_is(facts, "caution_pits", "closed")) {
    if (*stop == "extra" || *stop == "free")
      return SkillNote{false,
                       "don't box yet: the pits are closed under the yellow, wait until they open"};
    return std::nullopt;
  }
  if (!fact_is(facts, "caution_pits", "open")) return std::nullopt;
  if (*stop == "extra")
    return SkillNote{false,
                     "pits open under the yellow, but boxing now means one more stop: stay out"};
  if (*stop == "free")
    return SkillNote{true,
                     "pits open under the yellow and a stop now adds none: box this lap, it costs "
                     "less with the field slowed"};
  if (*stop == "late")
    return SkillNote{false,
                     "the yellow ends this lap: a stop now costs what a green one does, stay out"};
  return std::nullopt;
}

// A count of cars as a whole number, a tie going to the even one. Anything
// that is no finite number counts as 0, and -0 is written as 0.
std::string car_count(const Facts& facts, std::string_view key) {
  const std::optional<double> value = facts_number(facts, key);
  if (!value || !std::isfinite(*value)) return "0";
  std::string text = base::format_fixed(*value, 0);
  // A value such as -0.4 rounds to "-0", which would read oddly in a sentence about cars.
  if (text == "-0") text = "0";
  return text;
}

std::optional<SkillNote> boxed_note(const Facts& facts) {
  // Tested before the news gate is asked, so a note that won't be made never reaches the gate.
  if (!fact_present(facts, "caution_boxed_total") || fact_is(facts, "caution_pits", "closed"))
    return std::nullopt;
  SkillNote note;
  if (feature_on("sk.caution_boxed")) {
    const double now_s = facts_number(facts, "elapsed_s").value_or(0);
    note.news = digest_news_gate("caution_boxed", now_s, kBoxedNewsIntervalS);
  } else {
    note.text = "if asked: ";
  }
  note.text += "cars of your class boxed under this yellow: ";
  // A missing count still leaves a whole sentence: a total of 3 with no count ahead reads "3, 0 of
  // them ahead of you".
  note.text += car_count(facts, "caution_boxed_total");
  note.text += ", ";
  note.text += car_count(facts, "caution_boxed_ahead");
  note.text +=
      " of them ahead of you; what they gain or lose is the stop's cost against the places";
  return note;
}

}  // namespace

std::vector<SkillNote> caution_stop_notes(const Facts& facts) {
  std::vector<SkillNote> notes;
  if (!fact_present(facts, "caution_pits")) return notes;
  if (std::optional<SkillNote> call = caution_call(facts)) notes.push_back(std::move(*call));
  if (std::optional<SkillNote> boxed = boxed_note(facts)) notes.push_back(std::move(*boxed));
  // Independent of the call above: open pits with a "late" stop on the last lap give both the
  // advice to stay out and this reminder.
  if (fact_is(facts, "caution", "last_lap"))
    notes.push_back(SkillNote{
        true,
        "green at the end of this lap: get tyres and brakes up to temperature for the restart"});
  return notes;
}

}  // namespace wendivalo::engine
