// Test-only writer of F1 datagrams: the inverse of f1_decode_packet. It writes
// every packet id of both wire formats from the same records the decoder
// fills, with zeros in the bytes the decoder skips, and aborts when its output
// is not the exact size the size table gives (so a layout slip shows at once).
//
//   std::vector<std::byte> datagram = f1_encode_packet(packet);
//   // f1_decode_packet(datagram) gives `packet` back
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "f1/packet.h"

namespace wendivalo::f1::testing {

// Writes `packet` in the layout of its header's packet format. The header is
// written as given (its packet id must name the body's kind; F1Ignored stands
// for Lobby Info and Time Trial, which are written as zeros). Counts sent on
// the wire come from the lists: the marshal-zone, forecast, classification car
// and lap-position counts are the lists' sizes; a record's num_laps and
// num_tyre_stints fields are written as they are. Slots past a list's size are
// zero records.
std::vector<std::byte> f1_encode_packet(const F1Packet& packet);

}  // namespace wendivalo::f1::testing
