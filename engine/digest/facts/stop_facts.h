// Stint, stops, pit window and caution facts.
#pragma once

#include <optional>
#include <string_view>

#include "engine/digest/facts/facts_frame.h"
#include "engine/records/facts_out.h"

namespace wendivalo::engine {

void facts_stint(const FactsFrame& frame, const FactsOut& facts);
void facts_stops(const FactsFrame& frame, const FactsOut& facts);

// The `caution` fact: the yellow's state under a full-course yellow.
std::optional<std::string_view> facts_caution_word(const snapshot::GameSnapshot& snapshot);

}  // namespace wendivalo::engine
