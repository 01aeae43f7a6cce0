// Feeds arbitrary bytes to the image reader, the change test, the scrub and
// the text scanners. Inputs shorter than an image are also laid over a zeroed
// image, so small inputs reach the decoder's session and car paths too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lmu/car_list.h"
#include "lmu/event_codes.h"
#include "lmu/reader.h"
#include "lmu/text_scanners.h"

using namespace wendivalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> input(reinterpret_cast<const std::byte*>(data), size);

  std::vector<std::byte> image(input.begin(), input.end());
  if (image.size() < lmu::kImageSize) image.resize(lmu::kImageSize, std::byte{0});

  for (const std::span<const std::byte> bytes : {input, std::span<const std::byte>(image)}) {
    const base::Result<snapshot::GameSnapshot> snap = lmu::lmu_buffer_to_snapshot(bytes);
    if (snap) {
      for (const snapshot::CarSnapshot& car : snap->cars) {
        if (car.heading[0] != car.heading[0]) __builtin_trap();  // NaN heading
      }
    }
    (void)lmu::lmu_buffer_changed(bytes, image);
    (void)lmu::lmu_buffer_changed(image, bytes);
    (void)lmu::lmu_event_names(lmu::lmu_image_event_codes(bytes));
    (void)lmu::lmu_notable_events(lmu::lmu_image_event_codes(bytes));
  }

  std::vector<std::byte> scrubbed = image;
  lmu::lmu_scrub_other_cars(scrubbed);
  const base::Result<snapshot::GameSnapshot> before = lmu::lmu_buffer_to_snapshot(image);
  const base::Result<snapshot::GameSnapshot> after = lmu::lmu_buffer_to_snapshot(scrubbed);
  // The scrub must not change what the image decodes to. NaN fields compare
  // unequal to themselves, so compare only images whose snapshot equals itself.
  if (before && after && *before == *before && !(*before == *after)) __builtin_trap();

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)lmu::lmu_incident_lines(text);
  (void)lmu::lmu_penalty_lines(text);
  (void)lmu::lmu_driver_name(text.substr(0, 64));
  (void)lmu::lmu_scoring_cars(input, 0, 200);
  return 0;
}
