// Checks that keep race-maths numbers and stop claims on the right car. Both
// are true when the sentence is wrong.
//
//   facts: drivers "Lee Jonas\nKai Brandt", leader_driver "Kai Brandt"
//   claims_race_math_other_car("Jonas needs {leader_gap}", facts)  -> true
//   claims_race_math_other_car("You need {leader_gap} a lap to catch the leader", facts) -> false
//   claims_rival_stop_check("Brandt has to pit", {{"stop_next", "Kai Brandt"}}, book) -> false
#pragma once

#include <string_view>

#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// A sentence (placeholders unfilled) that quotes the race maths towards the
// leader, the podium or two or three places up, and does not say who the
// target is, or names another driver or a car ahead or behind that is not it.
bool claims_race_math_other_car(std::string_view text, const Facts& facts);
bool claims_race_math_other_car(std::string_view text, const DerivedFacts& derived);

// A sentence that says a named rival must stop, when the facts back no stop
// of that car: neither the next car to stop, nor the car ahead or behind
// whose energy falls short of the finish.
bool claims_rival_stop_check(std::string_view text, const Facts& facts, const PhraseBook& phrases);
bool claims_rival_stop_check(std::string_view text, const DerivedFacts& derived,
                             const PhraseBook& phrases);

// More laps are left than the energy fact under `key` lasts; both must read
// whole as decimal numbers.
bool claims_energy_short_of_finish(const Facts& facts, std::string_view key);

}  // namespace wendivalo::engine
