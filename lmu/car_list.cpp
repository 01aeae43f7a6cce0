/*
 * Decodes vehicle scoring records into CarSnapshots, then orders the list and fills in what
 * depends on the whole field. read_car does the decoding for both lmu_scoring_car and
 * lmu_scoring_cars and leaves places as recorded. finish_car_list needs the complete list, because
 * it sorts, renumbers and counts class places across cars. It sorts by order_key, as lmu_car_order
 * does, so the two agree on which cars are held at a race start.
 */
#include "lmu/car_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/numbers.h"
#include "base/utf.h"
#include "lmu/image_layout.h"
#include "lmu/internal/car_list_steps.h"
#include "lmu/internal/record_view.h"
#include "lmu/text_scanners.h"

namespace wendivalo::lmu {
namespace {

using snapshot::CarSnapshot;
namespace field = vehicle;

// Rounds to whole milliseconds, but the result is still in seconds: 91.23456 becomes 91.235.
double to_ms(double seconds) { return base::round_half_away(seconds, 3); }

// Three sectors of a lap from its first-sector time and second-sector mark
// (counted from the line), when they split it into three positive parts.
std::optional<std::array<double, 3>> lap_sectors(double lap, double first, double mark) {
  // Lap 90, first 30 and mark 62 give 30, 32 and 28. The test is negated as a whole so that a NaN,
  // which fails every comparison, also yields nothing.
  if (!(lap > mark && first > 0 && mark > first)) return std::nullopt;
  return std::array<double, 3>{to_ms(first), to_ms(mark - first), to_ms(lap - mark)};
}

std::optional<std::array<double, 2>> two_sectors(double first, double mark) {
  if (!(first > 0)) return std::nullopt;
  // A mark not yet past the first sector gives 0 for the second: first 30 with mark 0 is {30, 0},
  // with mark 62 it is {30, 32}.
  return std::array<double, 2>{to_ms(first), mark > first ? to_ms(mark - first) : 0.0};
}

std::optional<double> positive(double v) {
  if (v > 0) return v;
  return std::nullopt;
}

snapshot::CarControl control_word(std::int8_t v) {
  switch (v) {
    case 0: return snapshot::CarControl::player;
    case 1: return snapshot::CarControl::ai;
    case 2: return snapshot::CarControl::remote;
    case 3: return snapshot::CarControl::replay;
    default: return snapshot::CarControl::none;
  }
}

snapshot::PitState pit_state_word(std::uint8_t v) {
  switch (v) {
    case 1: return snapshot::PitState::requested;
    case 2: return snapshot::PitState::entering;
    case 3: return snapshot::PitState::stopped;
    case 4: return snapshot::PitState::exiting;
    default: return snapshot::PitState::none;
  }
}

snapshot::CarStatus status_word(std::int8_t v) {
  switch (v) {
    case 1: return snapshot::CarStatus::finished;
    case 2: return snapshot::CarStatus::dnf;
    case 3: return snapshot::CarStatus::dq;
    // Code 0 and unknown codes, negative ones included, count as running.
    default: return snapshot::CarStatus::running;
  }
}

double length3(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Gives the negated unit vector, so (3, 4) becomes (-0.6, -0.8); {0, 0} stands for an unknown
// heading.
std::array<double, 2> heading_from(double a, double b) {
  const double length = std::sqrt(a * a + b * b);
  // A non-finite length would give a NaN "unit" vector; treat it as unknown.
  if (!(length > 0.000001) || !std::isfinite(length)) return {0.0, 0.0};
  return {-a / length, -b / length};
}

// The sort key of lmu_car_order: held cars last, then place with 0 as 255.
unsigned order_key(const CarSnapshot& car, bool race_start) {
  const bool held = race_start && car.speed_kmh < 15 && (car.in_pits || car.in_garage);
  const unsigned place = car.place == 0 ? 255u : car.place;
  // Cars that are not held get keys 1 to 255 and held cars 257 to 511, so a held car in place 1
  // still sorts behind a free car with place 0. held_at_start relies on this split at 256.
  return (held ? 256u : 0u) + place;
}

bool held_at_start(const CarSnapshot& car, bool race_start) {
  return order_key(car, race_start) >= 256;
}

std::string driver_name(const internal::RecordView& r) {
  const std::string_view raw = r.raw_text(field::driver_name, 32);
  // Valid UTF-8 is trimmed and cleaned as a view, so only the final name is copied into a string;
  // other bytes are first converted by r.text.
  if (base::utf8_valid(raw)) return std::string(lmu_driver_name_view(base::trim_white_space(raw)));
  return lmu_driver_name(r.text(field::driver_name, 32));
}

// Reads slot `slot` into `car` (built in place: the list is on a hot path).
bool read_car(std::span<const std::byte> image, std::size_t slot, CarSnapshot& car) {
  // Slot 104 would start exactly at kStreamAt and read stream bytes as a car. Checking first also
  // keeps a huge slot from wrapping the offset below.
  if (slot >= kMaxVehicles) return false;
  const internal::RecordView r(image, kVehiclesAt + slot * kVehicleSize, kVehicleSize);
  if (!r.valid()) return false;

  car.driver = driver_name(r);
  car.vehicle = r.text(field::vehicle_name, 64);
  car.team = r.text(field::pit_group, 24);
  car.class_ = r.text(field::vehicle_class, 32);

  const double best_lap = r.f64(field::best_lap);
  const double last_lap = r.f64(field::last_lap);
  car.last_lap_s = positive(last_lap);
  car.best_lap_s = positive(best_lap);
  car.last_lap_sectors =
      lap_sectors(last_lap, r.f64(field::last_sector1), r.f64(field::last_sector2));
  // These two marks are floats, unlike the doubles of the last lap; an f64 read at the first would
  // take in both.
  car.best_lap_sectors = lap_sectors(best_lap, r.f32(field::best_lap_sector1),
                                     r.f32(field::best_lap_sector2));
  car.best_sectors = two_sectors(r.f64(field::best_sector1), r.f64(field::best_sector2));
  car.current_sectors =
      two_sectors(r.f64(field::current_sector1), r.f64(field::current_sector2));

  car.control = control_word(r.i8(field::control));
  car.pit_state = pit_state_word(r.u8(field::pit_state));
  car.status = status_word(r.i8(field::finish_status));
  car.flag = r.u8(field::flag) == 6 ? snapshot::CarFlag::blue : snapshot::CarFlag::none;

  const std::int8_t sector = r.i8(field::sector);
  // The record stores 0 for the third sector; other unexpected values become 3 too, so the result
  // stays within 1 to 3.
  car.sector = sector == 1 ? 1 : sector == 2 ? 2 : 3;
  const std::int32_t qualifying = r.i32(field::qualifying_position);
  // The range is checked before the cast, since 257 would otherwise wrap to a believable 1.
  if (qualifying >= 1 && qualifying <= 255) car.qualifying_place = static_cast<std::uint8_t>(qualifying);

  // The factor 3.6 turns m/s into km/h: 4 m/s is 14.4, under the 15 km/h limit in order_key, and 5
  // m/s is 18, over it.
  car.speed_kmh = 3.6 * length3(r.f64(field::velocity), r.f64(field::velocity + 8),
                                r.f64(field::velocity + 16));
  car.heading = heading_from(r.f64(field::orientation_row0_z), r.f64(field::orientation_row2_z));

  car.car_id = r.i32(field::slot_id);
  car.laps = r.i16(field::laps);
  car.pit_stops = r.i16(field::pit_stops);
  car.penalty_count = r.i16(field::penalties);
  car.is_player = r.flag(field::is_player);
  car.in_pits = r.flag(field::in_pits);
  car.in_garage = r.flag(field::in_garage);
  car.place = r.u8(field::place);
  car.lap_distance_m = r.f64(field::lap_distance);
  car.time_into_lap_s = r.f64(field::time_into_lap);
  car.path_lateral_m = r.f64(field::path_lateral);
  car.track_edge_m = r.f64(field::track_edge);
  car.time_behind_next_s = r.f64(field::time_behind_next);
  car.laps_behind_next = r.i32(field::laps_behind_next);
  car.time_behind_leader_s = r.f64(field::time_behind_leader);
  car.laps_behind_leader = r.i32(field::laps_behind_leader);
  car.position = {r.f64(field::position), r.f64(field::position + 8),
                  r.f64(field::position + 16)};
  return true;
}

}  // namespace

std::optional<CarSnapshot> lmu_scoring_car(std::span<const std::byte> image, std::size_t slot) {
  CarSnapshot car;
  if (!read_car(image, slot, car)) return std::nullopt;
  return car;
}

std::vector<CarSnapshot> lmu_scoring_cars(std::span<const std::byte> image, std::size_t first,
                                          std::size_t end) {
  end = std::min(end, kMaxVehicles);
  std::vector<CarSnapshot> cars;
  // Must precede the subtraction: with first 150 and end cut to 104, the unsigned end - first
  // would wrap to a huge reserve.
  if (first >= end) return cars;
  cars.reserve(end - first);
  for (std::size_t slot = first; slot < end; ++slot) {
    // The car is built in its final place, and a refused slot removes the empty entry again.
    if (!read_car(image, slot, cars.emplace_back())) cars.pop_back();
  }
  return cars;
}

bool lmu_car_order(const CarSnapshot& a, const CarSnapshot& b, bool race_start) {
  return order_key(a, race_start) < order_key(b, race_start);
}

namespace internal {

bool race_start(const std::vector<CarSnapshot>& cars, snapshot::SessionKind kind,
                snapshot::SessionPhase phase) {
  // One car with a completed lap ends the start for the whole field.
  return kind == snapshot::SessionKind::race && phase == snapshot::SessionPhase::green &&
         std::none_of(cars.begin(), cars.end(), [](const CarSnapshot& c) { return c.laps > 0; });
}

bool finish_car_list(std::vector<CarSnapshot>& cars, bool race_start) {
  // The fixed arrays below hold kMaxVehicles entries, so only the first n cars are sorted and
  // numbered.
  const std::size_t n = std::min(cars.size(), kMaxVehicles);
  if (n == 0) return false;

  // A qualifying place that every car shares, or that no car has, tells
  // nothing (the game fills the same value in sessions before qualifying).
  if (n >= 2) {
    const std::optional<std::uint8_t> first = cars[0].qualifying_place;
    const bool all_same = first.has_value() &&
        std::all_of(cars.begin(), cars.end(),
                    [&](const CarSnapshot& c) { return c.qualifying_place == first; });
    const bool none = std::none_of(cars.begin(), cars.end(), [](const CarSnapshot& c) {
      return c.qualifying_place.has_value();
    });
    if (all_same || none) {
      for (CarSnapshot& car : cars) car.qualifying_place.reset();
    }
  }

  // Sort keys with the slot index in the low bits are unique, so an unstable
  // sort gives the stable order without a buffer.
  std::array<std::uint32_t, kMaxVehicles> keys{};
  for (std::size_t i = 0; i < n; ++i) {
    // The index, at most 103, fits in the low 8 bits. Two cars with place 0 at indexes 4 and 7 get
    // 65284 and 65287 and so keep their order.
    keys[i] = (order_key(cars[i], race_start) << 8) | static_cast<std::uint32_t>(i);
  }
  std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n));

  // Apply the order in place, cycle by cycle: position k takes car keys[k].
  std::array<bool, kMaxVehicles> placed{};
  // For the order 2, 0, 1: car 0 is saved, car 2 moves to position 0, car 1 to position 2, and the
  // saved car fills position 1. placed keeps a finished cycle from being run again.
  for (std::size_t start = 0; start < n; ++start) {
    if (placed[start]) continue;
    CarSnapshot saved = std::move(cars[start]);
    std::size_t k = start;
    while (true) {
      placed[k] = true;
      const std::size_t from = keys[k] & 0xFFu;
      if (from == start) break;
      cars[k] = std::move(cars[from]);
      k = from;
    }
    cars[k] = std::move(saved);
  }

  const bool any_held = std::any_of(cars.begin(), cars.begin() + static_cast<std::ptrdiff_t>(n),
                                    [&](const CarSnapshot& c) { return held_at_start(c, race_start); });
  // Moving held cars back leaves the recorded places out of step with the list, so they are
  // renumbered: 2, 3 and a held 1 become 1, 2, 3. Place 0 stays 0 and uses up no number.
  if (any_held) {
    std::uint8_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (cars[i].place != 0) cars[i].place = ++next;
    }
  }

  // The views point into the cars' own class_ strings, so this has to come after the reordering,
  // which moves those strings.
  std::array<std::pair<std::string_view, std::uint8_t>, kMaxVehicles> classes{};
  std::size_t class_count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    CarSnapshot& car = cars[i];
    if (car.place == 0) continue;
    std::size_t c = 0;
    while (c < class_count && classes[c].first != car.class_) ++c;
    if (c == class_count) classes[class_count++] = {car.class_, 0};
    // Counts in list order, so classes A, B, A get class places 1, 1, 2.
    car.class_place = ++classes[c].second;
  }

  // True when the list holds more than one class, counting cars with place 0 too.
  return std::any_of(cars.begin(), cars.end(),
                     [&](const CarSnapshot& c) { return c.class_ != cars[0].class_; });
}

}  // namespace internal
}  // namespace wendivalo::lmu
