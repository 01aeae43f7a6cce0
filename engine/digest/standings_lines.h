// The field as a small table for the fact `field_gaps`: one line per rival of
// the player's class, then one per leader of every other class. Fields are
// tab-separated and an unknown value is an empty field, so every line of a
// kind has the same number of tabs; the guard reads every field after the
// driver's name as a number, so the column order and number forms are fixed.
//
// Rival line (16 fields): driver, gap, laps apart, class place, last lap, best
// lap, energy laps, laps since the stop, stops, sectors 1-3, sector deltas 1-3,
// gap to the car ahead in class.
// Leader line (17 fields, the others empty): 0 driver, 3 "1", 5 best lap,
// 16 laps.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/rivals_around.h"
#include "engine/records/field_readings.h"
#include "snapshot/car_snapshot.h"

namespace wendivalo::engine {

// `rows` as digest_rivals_around gives them (the player's own row is left
// out), `leaders` as digest_field_entries gives them (the player's class is
// left out).
std::vector<std::string> field_gap_lines(std::span<const RivalRow> rows,
                                         std::span<const FieldEntry> leaders,
                                         const snapshot::CarSnapshot& player_car);

// The same lines joined by line feeds, for the rows digest_rivals_around
// gives and the class leaders digest_field_entries gives (`leaders`: their
// cars, in that order), appended to `text` with no row, entry or line of
// their own. `cars` is a working list whose storage the caller keeps.
void field_gaps_write(std::string& text, const DigestState& state,
                      const snapshot::GameSnapshot& snapshot,
                      std::span<const snapshot::CarSnapshot* const> leaders,
                      const snapshot::CarSnapshot& player_car,
                      std::vector<const snapshot::CarSnapshot*>& cars);

}  // namespace wendivalo::engine
