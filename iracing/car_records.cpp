/*
 * Joins the driver rows with the game's per-car arrays, which are indexed by car number, into one
 * record per car worth listing. iracing_read_car_arrays loads the arrays, then
 * iracing_next_car_record walks the rows through a cursor and hands out one record per call, which
 * iracing_car_records collects into a vector. Raw values are cleaned on the way: out-of-range,
 * negative or non-finite figures become 0 or absent, so later steps need not check them again.
 * Flag words stay packed and are turned into names only when iterated or asked.
 */
#include "iracing/car_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "iracing/image.h"
#include "iracing/row_values.h"

namespace wendivalo::iracing {
namespace {

// Index = bit number; an empty name marks an unnamed bit. "servicible" is
// spelled as the game spells it.
constexpr std::array<std::string_view, 32> kFlagNames = {
    "checkered",     "white",          "green",        "yellow",
    "red",           "blue",           "debris",       "crossed",
    "yellow_waving", "one_lap_to_green", "green_held", "ten_to_go",
    "five_to_go",    "random_waving",  "caution",      "caution_waving",
    "black",         "disqualify",     "servicible",   "furled",
    "repair",        "dq_scoring_invalid", "",         "",
    "",              "",               "",             "",
    "start_hidden",  "start_ready",    "start_set",    "start_go",
};

// The arrays may differ in length, so an index past the end reads as absent instead of out of
// bounds.
template <class T>
std::optional<T> element(const std::vector<T>& list, std::size_t i) {
  if (i >= list.size()) return std::nullopt;
  return list[i];
}

// Absent, 0 and negative positions all become 0, meaning unplaced; positions above 255 stay at 255
// instead of wrapping in the cast.
std::uint8_t place_from(std::optional<std::int64_t> position) {
  if (!position || *position < 1) return 0;
  return static_cast<std::uint8_t>(std::min<std::int64_t>(*position, 255));
}

std::optional<double> positive(std::optional<double> v) {
  if (v && *v > 0) return v;
  return std::nullopt;
}

}  // namespace

// Valid only while the iterator rests on a bit below 32; settle puts it on a set, named bit or at
// the end.
std::string_view IracingFlagNames::Iterator::operator*() const {
  return kFlagNames[static_cast<std::size_t>(bit_)];
}

// Starts at the current bit, so it stays put if that one qualifies. For the word 0x10020 the stops
// are 5 ("blue"), 16 ("black") and then 32, the end. The range test comes first because shifting
// by 32 or reading entry 32 would be undefined.
void IracingFlagNames::Iterator::settle() {
  while (bit_ < 32 &&
         (((word_ >> bit_) & 1u) == 0 || kFlagNames[static_cast<std::size_t>(bit_)].empty())) {
    ++bit_;
  }
}

bool IracingFlagNames::contains(std::string_view name) const {
  // Unnamed bits have empty names in the table, so an empty name would otherwise match the first
  // of them.
  if (name.empty()) return false;
  for (std::size_t bit = 0; bit < kFlagNames.size(); ++bit) {
    if (kFlagNames[bit] == name) return ((word >> bit) & 1u) != 0;
  }
  return false;
}

IracingFlagNames iracing_flag_names(std::uint32_t word) { return IracingFlagNames{word}; }

// An absent value and any number outside 0 to 3 read as a car that is not in the world.
std::string_view iracing_track_surface_name(std::optional<std::int64_t> value) {
  if (!value) return "not_in_world";
  switch (*value) {
    case 0:
      return "off_track";
    case 1:
      return "pit_stall";
    case 2:
      return "approaching_pits";
    case 3:
      return "on_track";
    default:
      return "not_in_world";
  }
}

// `lap_fraction` matters most here: its length decides which car indices get a record at all,
// while gaps in the other arrays only leave single fields empty or 0.
void iracing_read_car_arrays(const IracingView& view, IracingCarArrays& a) {
  iracing_fill_f64(view, "CarIdxLapDistPct", a.lap_fraction);
  iracing_fill_i64(view, "CarIdxPosition", a.position);
  iracing_fill_i64(view, "CarIdxClassPosition", a.class_position);
  iracing_fill_i64(view, "CarIdxLapCompleted", a.laps_completed);
  iracing_fill_i64(view, "CarIdxOnPitRoad", a.on_pit_road);
  iracing_fill_i64(view, "CarIdxTrackSurface", a.track_surface);
  iracing_fill_f64(view, "CarIdxLastLapTime", a.last_lap_time);
  iracing_fill_f64(view, "CarIdxBestLapTime", a.best_lap_time);
  iracing_fill_f64(view, "CarIdxEstTime", a.estimated_time);
  iracing_fill_f64(view, "CarIdxF2Time", a.f2_time);
  iracing_fill_i64(view, "CarIdxTireCompound", a.tyre_compound);
  iracing_fill_i64(view, "CarIdxSessionFlags", a.car_flags);
  iracing_fill_i64(view, "CarIdxFastRepairsUsed", a.fast_repairs_used);
}

std::optional<IracingCarRecord> iracing_next_car_record(IracingCarCursor& cursor,
                                                        const IracingCarInputs& inputs) {
  const IracingCarArrays& a = inputs.arrays;
  while (cursor.next < cursor.drivers.size()) {
    // The cursor moves on before the row is judged, so a skipped row is not looked at again and
    // the next call resumes after the row returned here.
    const IracingDriver& d = cursor.drivers[cursor.next++];
    const std::size_t i = d.car_idx;
    const bool is_player =
        inputs.player_car_idx && *inputs.player_car_idx == static_cast<std::int64_t>(i);
    // The game can mark the player's own row as a spectator while the car is
    // on track; dropping it would leave the player's car nameless.
    if (d.is_pace_car || (d.is_spectator && !is_player) || i >= a.lap_fraction.size()) continue;

    IracingCarRecord r;
    r.last_lap_s = positive(element(a.last_lap_time, i));
    r.best_lap_s = positive(element(a.best_lap_time, i));
    // A time of 0 is kept, while a negative one counts as absent. Outside a race the field stays
    // empty whatever the array holds.
    if (const auto f2 = element(a.f2_time, i); inputs.is_race && f2 && *f2 >= 0) r.f2_time_s = f2;
    if (const auto tyre = element(a.tyre_compound, i); tyre && *tyre >= 0) r.tyre_compound = tyre;
    r.fast_repairs_used = element(a.fast_repairs_used, i);
    r.car_number = d.car_number;
    r.user_name = d.user_name;
    r.car_screen_name = d.car_screen_name;
    r.car_class_short_name = d.car_class_short_name;
    // The cast keeps the low 32 bits, so a word read as a negative number still has its top flag:
    // -2147483648 gives "start_go".
    r.flags = iracing_flag_names(static_cast<std::uint32_t>(element(a.car_flags, i).value_or(0)));
    r.incidents = d.incidents;
    r.surface = iracing_track_surface_name(element(a.track_surface, i));
    r.car_idx = i;
    // A NaN fraction would poison the speed memory for good, so it counts as 0.
    const double fraction = a.lap_fraction[i];
    // A fraction of 0.25 on a 5000 m track gives 1250 m; negative and infinite fractions give 0 as
    // well.
    r.lap_distance_m = std::isfinite(fraction) && fraction > 0 ? fraction * inputs.track_length_m : 0;
    r.est_time_s = element(a.estimated_time, i).value_or(0);
    const std::int64_t laps = element(a.laps_completed, i).value_or(0);
    // The upper limit is applied before narrowing, so a huge count cannot turn negative.
    r.laps = laps > 0 ? static_cast<std::int32_t>(
                            std::min<std::int64_t>(laps, std::numeric_limits<std::int32_t>::max()))
                      : 0;
    r.is_player = is_player;
    r.is_ai = d.is_ai;
    r.on_pit_road = element(a.on_pit_road, i).value_or(0) != 0;
    r.place = place_from(element(a.position, i));
    r.class_place = place_from(element(a.class_position, i));
    return r;
  }
  return std::nullopt;
}

// Keeps the order of the driver rows. The result can be shorter than `drivers`, so a position in
// it is not a car index; use the record's `car_idx`.
std::vector<IracingCarRecord> iracing_car_records(std::span<const IracingDriver> drivers,
                                                  const IracingCarInputs& inputs) {
  std::vector<IracingCarRecord> out;
  IracingCarCursor cursor{drivers, 0};
  while (auto r = iracing_next_car_record(cursor, inputs)) out.push_back(*r);
  return out;
}

}  // namespace wendivalo::iracing
