// The words that name a tyre held to the tyre whose number the sentence
// carries: the number comes from the facts, so when "front left" stands next
// to the rear right's placeholder, the words are what is wrong.
//
//   claims_tyre_position_words("Left rear at {fl_tyre_c}", facts) -> "Left front at {fl_tyre_c}"
//   claims_tyre_position_words("Pneu dianteiro esquerdo em {rr_kpa}", facts)
//     -> "Pneu traseiro direito em {rr_kpa}"
#pragma once

#include <string>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// In each sentence that carries the number of exactly one tyre (its
// temperature or pressure placeholder, "{hottest_tyre_c}" of a single hottest
// tyre, "{run_peak_c}" of `run_peak_tyre`) and names exactly one tyre by an
// axle word next to a side word, the axle and side words are swapped to
// their opposites where they differ from that tyre. The sentences are joined
// with one space, changed or not.
std::string claims_tyre_position_words(std::string_view text, const Facts& facts);

}  // namespace wendivalo::engine
