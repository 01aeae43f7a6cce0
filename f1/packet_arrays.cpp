/*
 * Turns runs of fixed-size wire records into in-place lists, one loop pass per element. The cursor
 * lives in the caller's PacketReader, so calls must follow the order of the arrays in the packet.
 * `from` and `to` only set how many elements are read: they do not seek, and an empty range reads
 * nothing.
 */
#include "f1/packet_arrays.h"

#include <algorithm>
#include <cstring>

namespace wendivalo::f1 {
namespace {

// 4 bytes of lap time, three sector times of 3 bytes and 1 flag byte.
constexpr std::size_t kLapHistoryRecord = 14;
constexpr std::size_t kForecastRecord = 8;

// Sent as a 16-bit millisecond part followed by a whole-minute byte.
template <class Reader>
[[gnu::always_inline]] inline std::uint32_t minutes_and_ms(Reader& reader) {
  // Separate statements fix the read order, which the operands of one sum would not. 23456 ms and
  // 1 minute give 83456.
  const std::uint32_t ms = reader.u16();
  const std::uint32_t minutes = reader.u8();
  return ms + minutes * 60000u;
}

}  // namespace

F1LapHistory f1_read_lap_history(PacketReader& reader, std::size_t from, std::size_t to) {
  F1LapHistory laps;
  for (std::size_t i = from; i < to; ++i) {
    RecordReader<kLapHistoryRecord> rec(reader);
    F1LapHistoryEntry entry;
    entry.lap_ms = rec.u32();
    entry.sector1_ms = minutes_and_ms(rec);
    entry.sector2_ms = minutes_and_ms(rec);
    entry.sector3_ms = minutes_and_ms(rec);
    entry.valid_flags = rec.u8();
    laps.push_back(entry);
  }
  return laps;
}

F1ForecastSamples f1_read_forecast_samples(PacketReader& reader, std::size_t from, std::size_t to) {
  F1ForecastSamples samples;
  for (std::size_t i = from; i < to; ++i) {
    RecordReader<kForecastRecord> rec(reader);
    F1ForecastRaw sample;
    sample.session_type = rec.u8();
    sample.time_offset_min = rec.u8();
    sample.weather = rec.u8();
    sample.track_temperature_c = rec.i8();
    rec.skip(1);  // track temperature change
    sample.air_temperature_c = rec.i8();
    rec.skip(1);  // air temperature change
    sample.rain_percentage = rec.u8();
    samples.push_back(sample);
  }
  return samples;
}

F1LapPositionRows f1_read_lap_positions(PacketReader& reader, std::size_t row_length,
                                        std::size_t from_row, std::size_t to_row) {
  F1LapPositionRows rows;
  for (std::size_t row_index = from_row; row_index < to_row; ++row_index) {
    const std::span<const std::byte> bytes = reader.bytes(row_length);  // empty on overrun
    if (rows.size() == rows.capacity()) continue;                       // read and dropped
    F1LapPositionRow& row = rows.items[rows.count++];
    // A 22-byte row gets count 22. On overrun the row still stays in the list with this count,
    // though nothing is copied into it.
    row.count = std::min(row_length, row.capacity());
    if (!bytes.empty()) std::memcpy(row.items.data(), bytes.data(), row.count);
  }
  return rows;
}

}  // namespace wendivalo::f1
