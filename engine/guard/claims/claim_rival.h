// A driver the facts name, as the claim checks know him: the word a line
// would name him by, his side and his class place.
#pragma once

#include <cstdint>
#include <string>

namespace wendivalo::engine {

struct ClaimRival {
  std::string name;  // as the facts give it
  // The last word of the name, fully lower-cased; at least 3 characters.
  std::string key;
  bool place_known = false;  // a class place was found in `field_gaps`
  std::uint8_t place = 0;    // that place, when known
  bool listed = false;       // among `rivals`, or the car ahead or behind
  std::uint8_t side = 2;     // 0 the car ahead, 1 the car behind, 2 another car
};

}  // namespace wendivalo::engine
