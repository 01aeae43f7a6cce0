// The rival the digest holds a reference lap for: the car ahead, else the car
// behind, by the moment's facts.
//
//   if (auto rival = digest_reference_rival_name(digest, facts)) ...
#pragma once

#include <optional>
#include <string>

#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DigestState;

// `driver_ahead`, else `driver_behind`, when the digest holds a reference lap
// under that driver's name.
std::optional<std::string> digest_reference_rival_name(const DigestState& digest,
                                                       const Facts& facts);

}  // namespace wendivalo::engine
