// One record per car of the field, joined from the per-car telemetry arrays
// (the "CarIdx" variables of the row, indexed by the car's slot) and the
// session info's driver list, which alone names the car, its driver and its
// class. The pace car and spectators get no record (except the player's own
// row, which the game sometimes marks as a spectator), nor does a driver whose
// slot lies outside the lap-distance array (the pace car often sits at slot
// 64, past the game's 64-entry arrays).
//
//   IracingCarInputs in;
//   iracing_read_car_arrays(view, in.arrays);
//   in.track_length_m = info.track_length_m;
//   for (const IracingCarRecord& car : iracing_car_records(info.drivers, in)) ...
//
// A record's texts borrow from the driver list it was built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "iracing/session_info.h"
#include "snapshot/car_snapshot.h"

namespace wendivalo::iracing {

struct IracingView;

// The names of the set bits of an iRacing flags word, in bit order
// ("checkered" for bit 0 ... "start_go" for bit 31; bits 22 to 27 have no
// name). A list that stores only the word, so it costs nothing to build.
struct IracingFlagNames {
  std::uint32_t word = 0;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    Iterator() = default;
    Iterator(std::uint32_t word, int bit) : word_(word), bit_(bit) { settle(); }
    std::string_view operator*() const;
    Iterator& operator++() {
      ++bit_;
      settle();
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const Iterator& other) const { return bit_ == other.bit_; }

   private:
    void settle();  // moves to the next named set bit, or to the end (32)
    std::uint32_t word_ = 0;
    int bit_ = 32;
  };

  Iterator begin() const { return Iterator(word, 0); }
  Iterator end() const { return Iterator(word, 32); }
  bool empty() const { return begin() == end(); }
  bool contains(std::string_view name) const;
};

IracingFlagNames iracing_flag_names(std::uint32_t word);

// "off_track", "pit_stall", "approaching_pits", "on_track" for 0 to 3;
// "not_in_world" for any other value and for no value.
std::string_view iracing_track_surface_name(std::optional<std::int64_t> value);

// The per-car arrays, each the whole variable in slot order; an array whose
// variable is missing is empty, and an element past an array's end counts as
// absent.
struct IracingCarArrays {
  std::vector<double> lap_fraction;               // CarIdxLapDistPct
  std::vector<std::int64_t> position;             // CarIdxPosition
  std::vector<std::int64_t> class_position;       // CarIdxClassPosition
  std::vector<std::int64_t> laps_completed;       // CarIdxLapCompleted
  std::vector<std::int64_t> on_pit_road;          // CarIdxOnPitRoad
  std::vector<std::int64_t> track_surface;        // CarIdxTrackSurface
  std::vector<double> last_lap_time;              // CarIdxLastLapTime
  std::vector<double> best_lap_time;              // CarIdxBestLapTime
  std::vector<double> estimated_time;             // CarIdxEstTime
  std::vector<double> f2_time;                    // CarIdxF2Time
  std::vector<std::int64_t> tyre_compound;        // CarIdxTireCompound
  std::vector<std::int64_t> car_flags;            // CarIdxSessionFlags
  std::vector<std::int64_t> fast_repairs_used;    // CarIdxFastRepairsUsed
};

// Reads all thirteen arrays of the row, reusing the lists' storage.
void iracing_read_car_arrays(const IracingView& view, IracingCarArrays& arrays);

struct IracingCarInputs {
  IracingCarArrays arrays;
  double track_length_m = 0;
  std::optional<std::int64_t> player_car_idx;  // from PlayerCarIdx, else DriverCarIdx
  bool is_race = false;                        // the session's kind is exactly "race"
};

struct IracingCarRecord {
  std::optional<double> last_lap_s;        // above 0
  std::optional<double> best_lap_s;        // above 0
  std::optional<double> f2_time_s;         // 0 or more, and only in a race
  std::optional<std::int64_t> tyre_compound;  // 0 or more
  std::optional<std::int64_t> fast_repairs_used;
  std::string_view car_number;
  std::string_view user_name;
  std::string_view car_screen_name;
  std::string_view car_class_short_name;
  IracingFlagNames flags;  // of the low 32 bits of the car's flags (0 when absent)
  std::optional<std::int32_t> incidents;  // the driver list's count
  std::string_view surface;               // iracing_track_surface_name
  std::size_t car_idx = 0;
  double lap_distance_m = 0;  // a lap fraction of 0 or less (or not finite) counts as 0
  double est_time_s = 0;
  std::int32_t laps = 0;  // completed; 0 when the array says less than 1
  bool is_player = false;
  bool is_ai = false;
  bool on_pit_road = false;
  std::uint8_t place = 0;        // 1 to 255; 0 unknown
  std::uint8_t class_place = 0;  // 1 to 255; 0 unknown
};

// Walks a driver list in order.
struct IracingCarCursor {
  std::span<const IracingDriver> drivers;
  std::size_t next = 0;
};

// The record of the next driver that gets one, or nothing once the list is
// done.
std::optional<IracingCarRecord> iracing_next_car_record(IracingCarCursor& cursor,
                                                        const IracingCarInputs& inputs);

// All records, in driver-list order.
std::vector<IracingCarRecord> iracing_car_records(std::span<const IracingDriver> drivers,
                                                  const IracingCarInputs& inputs);

}  // namespace wendivalo::iracing
