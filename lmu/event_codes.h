// The game plug-in's event list at the head of the image: sixteen codes in the
// order the events happened. Code 16 ends the list and codes above 16 are
// passed over, so
//
//   codes 6, 10, 11, 0, 16, 1, ...  ->  names start_session, update_scoring,
//                                       update_telemetry, enter; notable 6, 0
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lmu/image_layout.h"
#include "snapshot/words.h"

namespace wendivalo::lmu {

using EventCodes = std::array<std::uint32_t, kEventCount>;

inline constexpr std::uint32_t kEventListEnd = 16;

// The sixteen codes of an image; a code that lies past the image's end reads
// as the end of the list.
EventCodes lmu_image_event_codes(std::span<const std::byte> image);

// Every event before the end of the list, in order.
std::vector<snapshot::GameEvent> lmu_events(const EventCodes& codes);
// The same walk as names ("enter" ... "ffb"), static texts.
std::vector<std::string_view> lmu_event_names(const EventCodes& codes);
// The same walk as codes, without "update_scoring", "update_telemetry" and
// "ffb", which come with every update and say nothing new. The change test
// compares this list between two images.
std::vector<std::uint32_t> lmu_notable_events(const EventCodes& codes);

}  // namespace wendivalo::lmu
