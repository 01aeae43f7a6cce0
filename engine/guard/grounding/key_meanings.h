// What each number fact means: the words of a clause that name it, the unit
// it is said in, and the car it belongs to. A number of a server's line binds
// to a fact only when its clause names the fact's meaning; a value that
// equals a fact of another meaning binds nothing.
//
//   key_meaning("water_c").meaning->name    -> "water temperature"
//   key_meaning("gap_behind").car            -> FactCar::behind
//   unit_said_after("degrees, hot")          -> FactUnit::celsius
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace wendivalo::engine {

// Whose fact it is. `none` is the session's, the track's or the rules'.
enum class FactCar : std::uint8_t {
  none,
  driver,
  ahead,
  behind,
  leader,
  podium,
  two_ahead,
  three_ahead,
  class_best,  // the class's fastest lap
  reference,   // the reference lap of the fastest drivers
};

// The unit a number of the fact is said in, read from the words right after
// the number. A number with no unit word after it may stand for any unit.
enum class FactUnit : std::uint8_t {
  seconds,
  lap_time,    // "1:35.3", or its seconds: said with a seconds word too
  laps,        // a count of laps
  lap_number,  // "lap 18": the number follows the lap word
  percent,
  celsius,
  psi,
  kpa,
  places,
  minutes,
  hours,
  litres,
  speed,
  metres,
  pole,  // "0.4 off pole"
  stops,
  panels,
  cars,
  warnings,
  incidents,
  points,
  drivers,
  sets,
  repairs,
  gear,
  mistakes,
  plain,  // a setting or a sector number: no unit word of its own
};

// Which wheel or axle a fact is of; a clause that names one side rules out
// the facts of the other. `hottest` is whichever wheel is hottest: a clause
// that names a side rules it out unless it says "hottest".
enum class Wheel : std::uint8_t {
  any,
  front,
  rear,
  front_left,
  front_right,
  rear_left,
  rear_right,
  hottest,
};

// Which of a car's lap times: a clause with "last" or "best" words rules out
// the other kind; an average or a target time needs its own word.
enum class LapKind : std::uint8_t { none, last, best, average, target };

// A meaning, named by any of its words in a clause ("*" ends a word's prefix).
// Weak words name it only when no `unless` word stands in the clause too:
// "front" names the tyres, but not in "front brakes".
struct FactMeaning {
  std::string_view name;
  std::span<const std::string_view> words;
  std::span<const std::string_view> weak_words = {};
  std::span<const std::string_view> unless = {};
  // Every fact of it is of another car (a gap): a clause that names no car
  // takes any car's.
  bool rivals_only = false;
};

// The keys a rule of the binding names, read as a field rather than by
// comparing key texts for every fact of every number.
enum class KeyRole : std::uint8_t {
  none,
  laps_left,
  laps_done,
  tank_laps,  // fuel_laps, energy_laps
  time_left_min,
  time_left_h,
  sector_number,  // sector_no, sector_gap_no: bound only by a label
  damage_sector,  // bound only by a label with a damage word
};

struct KeyMeaning {
  std::string_view key;
  // Nothing: no word of a clause can name the fact, and it binds nothing.
  const FactMeaning* meaning = nullptr;
  FactCar car = FactCar::none;
  FactUnit unit = FactUnit::plain;
  Wheel wheel = Wheel::any;
  LapKind lap_kind = LapKind::none;
  // When not empty, one of these words must stand in the clause as well:
  // a fuel target needs "target" besides "fuel".
  std::span<const std::string_view> also = {};
  // Said per lap: it binds only a number said with a per-lap phrase, and a
  // number said so binds nothing else.
  bool rate = false;
  // The corner of the corner book it is of, 1 to 12; 0 for none.
  std::uint8_t corner = 0;
  // Set from the key when the table is read.
  KeyRole role = KeyRole::none;
  // A gap kept with one decimal that a whole number of seconds may say.
  bool whole_gap = false;
};

// The meaning of every key of `numeric_fact_keys`, at the same index.
std::span<const KeyMeaning> key_meanings();

// The meaning of one key; nothing for a key outside `numeric_fact_keys`.
const KeyMeaning* key_meaning(std::string_view key);

// The unit whose word the lower-case text begins with; nothing when it
// begins with none.
std::optional<FactUnit> unit_said_after(std::string_view lower_rest);

// Whether the unit belongs to that meaning alone: "psi" names the tyre
// pressures, "degrees" names no meaning of its own.
bool unit_names_meaning(FactUnit unit, const FactMeaning* meaning);

// Whether a number said in `said` (nothing: no unit word) may stand for a
// fact said in `unit`.
bool unit_fits(std::optional<FactUnit> said, FactUnit unit);

// Whether it is the meaning of the gaps to other cars.
bool is_gap_meaning(const FactMeaning* meaning);

// The word lists of a meaning test, exposed for the car and lap readings.
std::span<const std::string_view> lap_kind_words(LapKind kind);
std::span<const std::string_view> laps_left_words();
std::span<const std::string_view> laps_done_words();
std::span<const std::string_view> tank_words();
std::span<const std::string_view> minutes_words();

}  // namespace wendivalo::engine
