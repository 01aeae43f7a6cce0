// The field of a Le Mans Ultimate image: one CarSnapshot per vehicle scoring
// record, and the order of the list. The full list with its places is built by
// lmu_buffer_to_snapshot (lmu/reader.h); these are its steps.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "snapshot/car_snapshot.h"

namespace wendivalo::lmu {

// The car of vehicle slot `slot`, as the game gives it: `class_place` 0 and
// every place as the record holds it. Nothing for a slot of 104 or more or a
// record that does not lie wholly inside the image.
std::optional<snapshot::CarSnapshot> lmu_scoring_car(std::span<const std::byte> image,
                                                     std::size_t slot);

// The cars of slots first up to (not including) end, in slot order; slots
// from 104 on are never read.
std::vector<snapshot::CarSnapshot> lmu_scoring_cars(std::span<const std::byte> image,
                                                    std::size_t first, std::size_t end);

// Whether `a` goes before `b` in the car list (a strict order for a stable
// sort). With `race_start` (a race at the green before any car has completed
// a lap) a car in the pits or its garage below 15 km/h is held and goes behind
// every car that is not; then the smaller place first, place 0 counting as 255.
bool lmu_car_order(const snapshot::CarSnapshot& a, const snapshot::CarSnapshot& b,
                   bool race_start);

}  // namespace wendivalo::lmu
