// Feeds arbitrary bytes to the datagram decoder: it must refuse or decode,
// never read out of bounds or crash. Decoded packets then go through the
// session state and the snapshot, first the whole input as one datagram,
// then the input cut into back-to-back datagrams by the sizes their headers
// name, so sequences of packets reach the state too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "f1/packet_decoder.h"
#include "f1/packet_sizes.h"
#include "f1/state.h"
#include "f1/state_to_snapshot.h"

namespace {

void apply(wendivalo::f1::F1State& state, std::span<const std::byte> datagram) {
  const wendivalo::base::Result<wendivalo::f1::F1Packet> packet =
      wendivalo::f1::f1_decode_packet(datagram);
  // A refusal always says why.
  if (!packet && packet.error().empty()) __builtin_trap();
  if (packet) wendivalo::f1::f1_state_apply_packet(state, *packet);
}

void check(const wendivalo::f1::F1State& state) {
  const std::optional<wendivalo::snapshot::GameSnapshot> snap =
      wendivalo::f1::f1_state_to_snapshot(state);
  if (!snap) {
    if (!state.lap_records.empty()) __builtin_trap();
    return;
  }
  const auto key = [](const wendivalo::snapshot::CarSnapshot& car) {
    return car.place == 0 ? 255 : car.place;
  };
  if (!std::is_sorted(snap->cars.begin(), snap->cars.end(),
                      [&](const auto& a, const auto& b) { return key(a) < key(b); })) {
    __builtin_trap();
  }
  if (snap->cars.size() > state.lap_records.size()) __builtin_trap();
  if (snap->contacts.size() != state.contacts.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = std::as_bytes(std::span<const std::uint8_t>(data, size));

  wendivalo::f1::F1State whole = wendivalo::f1::f1_state_new();
  apply(whole, bytes);
  check(whole);

  wendivalo::f1::F1State sequence = wendivalo::f1::f1_state_new();
  std::size_t offset = 0;
  while (bytes.size() - offset >= wendivalo::f1::kHeaderSize) {
    const auto format =
        static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[offset]) |
                                   std::to_integer<unsigned>(bytes[offset + 1]) << 8);
    const auto id = std::to_integer<std::uint8_t>(bytes[offset + 6]);
    const std::optional<std::size_t> length = wendivalo::f1::f1_packet_size(format, id);
    if (!length || *length > bytes.size() - offset) break;
    apply(sequence, bytes.subspan(offset, *length));
    check(sequence);
    offset += *length;
  }
  return 0;
}
