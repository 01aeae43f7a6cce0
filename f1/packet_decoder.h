// Turns one F1 25 UDP datagram (packet format 2025 or 2026) into an F1Packet.
// Pure and thread-safe; allocates nothing but an error text. A datagram whose
// length is not the exact size of its format and packet id is refused before
// its body is read. The error texts, which callers may compare:
//   "{length} bytes, shorter than the header"
//   "format {format} packet {id} is unknown"
//   the wrong-length text: format, packet id, length and the size the game's
//   published packet format gives for that id (see packet_decoder.cpp)
//   "packet {id} read past its end"
#pragma once

#include <cstddef>
#include <span>

#include "base/result.h"
#include "f1/packet.h"

namespace wendivalo::f1 {

base::Result<F1Packet> f1_decode_packet(std::span<const std::byte> datagram);

}  // namespace wendivalo::f1
