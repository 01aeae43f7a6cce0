// Fully populated F1 packets for round-trip tests, benchmarks and fuzz seeds.
#pragma once

#include <cstdint>

#include "f1/packet.h"

namespace wendivalo::f1::testing {

// A header of `packet_format` and `packet_id`: session UID 0x1122334455667788,
// session time 1313.5 s, frames 63212 / 64817, player car 19, no second player.
F1PacketHeader f1_sample_header(std::uint16_t packet_format, std::uint8_t packet_id);

// A packet of `packet_id` in `packet_format` whose kept fields hold distinct,
// mostly non-zero values chosen to survive encoding and decoding unchanged
// (unit conversions and 16-bit fractions included). Per-car lists fill every
// slot of the format; the event is a "COLL" (with a severity class in 2026).
F1Packet f1_sample_packet(std::uint16_t packet_format, std::uint8_t packet_id);

}  // namespace wendivalo::f1::testing
