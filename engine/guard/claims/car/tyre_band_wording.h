// Tyre temperature words held to the bands the digest found: "in the window"
// said of cold tyres, or the rears called hot while they sit in their window,
// become the band's own words. Both rewriters work sentence by sentence and
// rejoin the sentences with one space; with nothing to hold the words to (no
// band, an unknown band, the whole set in its window) the text comes back as
// it was, spacing and all.
//
//   tyre_band "cold":
//   claims_tyre_window_words("Tyres are in the window now.", facts, false)
//     -> "Tyres are still cold now."
//   rear_tyre_band "window", front_tyre_band "cold":
//   claims_axle_hot_cold_words("The rears are overheating.", facts, false)
//     -> "The rears are in the window."
#pragma once

#include <string>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// Against `tyre_band`: the first window phrase of the line's language (or,
// unless the band is hot, hot phrase) in a sentence that speaks of tyres
// becomes the band's words.
std::string claims_tyre_window_words(std::string_view text, const Facts& facts, bool portuguese);

// Against `front_tyre_band` and `rear_tyre_band`: in a sentence about one
// axle, a whole hot or cold word that the axle's band contradicts becomes the
// band's words. A word found only inside another ("shot") is left alone.
std::string claims_axle_hot_cold_words(std::string_view text, const Facts& facts, bool portuguese);

}  // namespace wendivalo::engine
