// The real three-class capture is stored parsed, as JSON: these write it back
// as the game's session text and its one tick as a frame image, so tests can
// feed it to the adapter as the game would.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/json.h"
#include "iracing/testing/image_encoder.h"

namespace wendivalo::iracing {

// The session text's fields as the stored document holds them.
SessionInfoSpec session_spec_from_json(const base::json::Value& doc);

// Every variable of the tick, typed from its values: bools as Bool, whole
// numbers as Int (BitField past the i32 range), anything with a fraction as
// Double so no value loses precision. `unset` gets the names of variables
// whose values could not be written.
std::vector<std::byte> telemetry_image_from_json(const base::json::Value& doc,
                                                 std::string session_text,
                                                 std::vector<std::string>* unset = nullptr);

}  // namespace wendivalo::iracing
