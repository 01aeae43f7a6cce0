// Le Mans Ultimate's shared-memory image to a GameSnapshot, the change test
// that tells whether a fresh copy is worth decoding early, and the scrub of the
// copy that goes into a frame recording. Pure: bytes in, values out, no state
// between calls, so a recorded image decodes as the live one did.
//
//   if (copy.size() >= kImageSize) {
//     base::Result<GameSnapshot> snap = lmu_buffer_to_snapshot(copy);
//   }
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "base/result.h"
#include "lmu/image_layout.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::lmu {

// The snapshot of one image (`sim` lmu). Callers hand on copies of at least
// kImageSize bytes; an image shorter than kDecodeSize (the end of the last
// telemetry record) is refused with a text rather than read.
base::Result<snapshot::GameSnapshot> lmu_buffer_to_snapshot(std::span<const std::byte> image);

// Whether `fresh` says something `previous` did not: other notable events,
// or a results stream holding "<Incident" that is not the previous stream.
// False when either image is shorter than kImageSize. Does not allocate when
// the streams are valid UTF-8.
bool lmu_buffer_changed(std::span<const std::byte> fresh, std::span<const std::byte> previous);

// Zeroes the telemetry record of every car but the player's (all of them when
// the player index is 104 or more), so a recording keeps no other car's
// telemetry; nothing else changes, and the image decodes to the same
// snapshot. An image shorter than kDecodeSize is left alone.
void lmu_scrub_other_cars(std::span<std::byte> image);

// The results stream as text: its stored length cut to the stream area and to
// what the image holds, lossy UTF-8, not trimmed.
std::string lmu_results_text(std::span<const std::byte> image);

}  // namespace wendivalo::lmu
