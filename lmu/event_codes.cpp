/*
 * Copies the event codes out of an image and turns them into events, names or a notable list,
 * which then no longer need the image.
 */
#include "lmu/event_codes.h"

#include "base/byte_reader.h"
#include "lmu/internal/event_walk.h"

namespace wendivalo::lmu {

EventCodes lmu_image_event_codes(std::span<const std::byte> image) {
  EventCodes codes;
  base::ByteReader reader(image);
  reader.seek(kEventsAt);
  for (std::uint32_t& code : codes) {
    code = reader.u32();
    // Checked after each read: a 10-byte image gives two codes, and the rest become 16.
    if (reader.overrun()) code = kEventListEnd;
  }
  return codes;
}

std::vector<snapshot::GameEvent> lmu_events(const EventCodes& codes) {
  std::vector<snapshot::GameEvent> out;
  internal::walk_events(codes, [&](std::uint32_t code) {
    // The cast checks nothing; it relies on walk_events passing on only codes below 16.
    out.push_back(static_cast<snapshot::GameEvent>(code));
  });
  return out;
}

std::vector<std::string_view> lmu_event_names(const EventCodes& codes) {
  std::vector<std::string_view> out;
  internal::walk_events(codes, [&](std::uint32_t code) {
    out.push_back(snapshot::game_event_word(static_cast<snapshot::GameEvent>(code)));
  });
  return out;
}

std::vector<std::uint32_t> lmu_notable_events(const EventCodes& codes) {
  const internal::NotableCodes notable = internal::notable_codes(codes);
  // Only the first count entries are filled in.
  return {notable.codes.begin(), notable.codes.begin() + notable.count};
}

}  // namespace wendivalo::lmu
