// Readers of the F1 packet arrays whose elements are not kept as they stand
// on the wire: lap histories, weather forecast samples, lap-position rows and
// final-classification tyre stints. Each reader moves the cursor by every
// element's full wire size, even where bytes are dropped, and leaves it after
// the last element read.
//
// The lists are stored in place. An element beyond a list's capacity is still
// read (the cursor moves past it) but not kept; the decoder never asks for more
// than the capacity.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "f1/packet.h"
#include "f1/packet_reader.h"

namespace wendivalo::f1 {

using F1LapHistory = FixedList<F1LapHistoryEntry, kLapHistorySlots>;
using F1ForecastSamples = FixedList<F1ForecastRaw, kForecastSlots>;
using F1LapPositionRows = FixedList<F1LapPositionRow, kLapPositionRows>;
using F1TyreStints = FixedList<F1TyreStint, kStintSlots>;

// Entries `from` up to but not including `to`, 14 wire bytes each: lap time
// in ms, three sector times rebuilt as ms part + minutes x 60000, valid flags.
F1LapHistory f1_read_lap_history(PacketReader& reader, std::size_t from, std::size_t to);

// Samples `from` up to but not including `to`, 8 wire bytes each; the track
// and air temperature changes (bytes 4 and 6) are read and dropped.
F1ForecastSamples f1_read_forecast_samples(PacketReader& reader, std::size_t from, std::size_t to);

// Rows `from_row` up to but not including `to_row`, each `row_length` bytes
// (one race position per car slot).
F1LapPositionRows f1_read_lap_positions(PacketReader& reader, std::size_t row_length,
                                        std::size_t from_row, std::size_t to_row);

// Stints 0 up to but not including `count`, taking the element at the same
// index of each array; `count` is capped at the shortest array and at 8.
// Inline: it runs once per car of a classification.
inline F1TyreStints f1_zip_tyre_stints(std::span<const std::uint8_t> actual_codes,
                                       std::span<const std::uint8_t> visual_codes,
                                       std::span<const std::uint8_t> end_laps, std::size_t count) {
  count = std::min({count, actual_codes.size(), visual_codes.size(), end_laps.size(), kStintSlots});
  F1TyreStints stints;
  for (std::size_t i = 0; i < count; ++i) {
    stints.items[i] = F1TyreStint{actual_codes[i], visual_codes[i], end_laps[i]};
  }
  stints.count = count;
  return stints;
}

}  // namespace wendivalo::f1
