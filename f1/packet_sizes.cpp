/*
 * Maps a packet format and id to the exact datagram length, header included, which the decoder
 * demands before it reads a body.
 */
#include "f1/packet_sizes.h"

#include <array>

#include "f1/packet.h"

namespace wendivalo::f1 {
namespace {

// Indexed by packet id.
constexpr std::array<std::size_t, 16> kSizes2025 = {1349, 753, 1285, 45,   1284, 1133, 1352, 1239,
                                                    1042, 954, 1041, 1460, 231,  273,  101,  1131};
// One entry more than in 2025: id 16, with 29 + 24 * 10 = 269 bytes.
constexpr std::array<std::size_t, 17> kSizes2026 = {
    1325, 926, 1399, 45, 1470, 1233, 1448, 1445, 1134, 1062, 1133, 1460, 231, 273, 104, 1231, 269};

}  // namespace

std::optional<std::size_t> f1_packet_size(std::uint16_t packet_format, std::uint8_t packet_id) {
  if (packet_format == kPacketFormat2025 && packet_id < kSizes2025.size()) {
    return kSizes2025[packet_id];
  }
  if (packet_format == kPacketFormat2026 && packet_id < kSizes2026.size()) {
    return kSizes2026[packet_id];
  }
  return std::nullopt;
}

// Any format but 2026 gets the 2025 count, so unlike f1_packet_size this does not report unknown
// formats.
std::size_t f1_car_slots(std::uint16_t packet_format) {
  return packet_format == kPacketFormat2026 ? kCarSlots2026 : kCarSlots2025;
}

}  // namespace wendivalo::f1
