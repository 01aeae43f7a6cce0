// The exact datagram size, header included, of every packet id of the two
// wire formats. A datagram of any other length is refused before any byte of
// its body is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace wendivalo::f1 {

// Size of packet `packet_id` in `packet_format`; absent when the format does
// not know the id (format 2025 knows 0 to 15, format 2026 0 to 16) or the
// format is neither.
std::optional<std::size_t> f1_packet_size(std::uint16_t packet_format, std::uint8_t packet_id);

// Car slots of per-car packets: 22 in format 2025, 24 in format 2026.
std::size_t f1_car_slots(std::uint16_t packet_format);

}  // namespace wendivalo::f1
