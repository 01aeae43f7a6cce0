#include "engine/digest/standings_lines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/numbers.h"
#include "engine/digest/field_entry_rows.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

// The value with `decimals` places; nothing when unknown or not finite (the
// guard reads these fields as numbers).
void put_number(std::string& line, std::optional<double> v, int decimals) {
  line += '\t';
  if (v && std::isfinite(*v)) base::append_fixed(line, *v, decimals);
}

// A whole number as std::to_string writes it.
void put_whole(std::string& line, long long v) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, v);
  (void)error;  // 24 characters hold every long long
  line.append(digits, end);
}

void put_triple(std::string& line, const std::optional<std::array<double, 3>>& v) {
  for (int i = 0; i < 3; ++i) {
    put_number(line, v ? std::optional<double>((*v)[i]) : std::nullopt, 1);
  }
}

// A rival's line, appended: the driver's name and the row's figures.
void put_rival_line(std::string& line, std::string_view driver, std::uint8_t class_place,
                    const RivalFigures& row, std::int16_t pit_stops) {
  line += driver;
  put_number(line, row.gap_s, 1);
  line += '\t';
  put_whole(line, row.laps_apart);
  line += '\t';
  put_whole(line, class_place);
  put_number(line, row.last_lap_s, 3);
  put_number(line, row.best_lap_s, 3);
  put_number(line, row.energy_laps, 3);
  line += '\t';
  if (row.stopped_laps_ago) put_whole(line, *row.stopped_laps_ago);
  line += '\t';
  put_whole(line, pit_stops);
  put_triple(line, row.last_sectors_s);
  put_triple(line, row.sector_deltas_s);
  put_number(line, row.interval_s, 1);
}

std::string rival_line(const RivalRow& row) {
  std::string line;
  // Room for the driver and the twenty fields of a usual row, in one go.
  line.reserve(row.driver.size() + 128);
  RivalFigures figures;
  figures.gap_s = row.gap_s;
  figures.laps_apart = row.laps_apart;
  figures.energy_laps = row.energy_laps;
  figures.last_lap_s = row.last_lap_s;
  figures.best_lap_s = row.best_lap_s;
  figures.last_sectors_s = row.last_sectors_s;
  figures.sector_deltas_s = row.sector_deltas_s;
  figures.stopped_laps_ago = row.stopped_laps_ago;
  figures.interval_s = row.interval_s;
  put_rival_line(line, row.driver, row.class_place, figures, row.pit_stops);
  return line;
}

// A class leader's line, appended: its best lap to the millisecond and its laps.
void put_leader_line(std::string& line, std::string_view driver, std::optional<double> best_lap_s,
                     std::int16_t laps) {
  line += driver;
  line += "\t\t\t1\t";
  put_number(line, best_lap_s, 3);
  line.append(11, '\t');
  put_whole(line, laps);
}

std::string leader_line(const FieldEntry& leader) {
  std::string line;
  put_leader_line(line, leader.driver, leader.best_lap_s, leader.laps);
  return line;
}

}  // namespace

std::vector<std::string> field_gap_lines(std::span<const RivalRow> rows,
                                         std::span<const FieldEntry> leaders,
                                         const snapshot::CarSnapshot& player_car) {
  std::vector<std::string> lines;
  lines.reserve(rows.size() + leaders.size());
  for (const RivalRow& row : rows) {
    if (row.rel == "you") continue;
    lines.push_back(rival_line(row));
  }
  for (const FieldEntry& leader : standings_rows_copy(leaders, player_car.class_))
    lines.push_back(leader_line(leader));
  return lines;
}

void field_gaps_write(std::string& text, const DigestState& state,
                      const snapshot::GameSnapshot& snapshot,
                      std::span<const snapshot::CarSnapshot* const> leaders,
                      const snapshot::CarSnapshot& player_car,
                      std::vector<const snapshot::CarSnapshot*>& cars) {
  bool started = false;
  const auto next_line = [&]() -> std::string& {
    if (started) text += '\n';
    started = true;
    return text;
  };
  // The rows are the player's class's cars by class place, snapshot order
  // among equals; each names the first car one class place ahead.
  if (const snapshot::CarSnapshot* me = snapshot::player_car(snapshot)) {
    const bool plausible = feature_on("s3.facts_plausible");
    std::array<const snapshot::CarSnapshot*, 256> first_at_place{};
    cars.clear();
    for (const snapshot::CarSnapshot& car : snapshot.cars) {
      if (car.class_ != me->class_) continue;
      cars.push_back(&car);
      if (!first_at_place[car.class_place]) first_at_place[car.class_place] = &car;
    }
    // Pointers into the snapshot's list stand in its order: the tie-break
    // keeps equals as a stable sort would, with no buffer of its own.
    std::sort(cars.begin(), cars.end(),
              [](const snapshot::CarSnapshot* a, const snapshot::CarSnapshot* b) {
                if (a->class_place != b->class_place) return a->class_place < b->class_place;
                return std::less<>{}(a, b);
              });
    for (const snapshot::CarSnapshot* car : cars) {
      if (car == me) continue;
      const snapshot::CarSnapshot* ahead =
          car->class_place > 1 ? first_at_place[car->class_place - 1] : nullptr;
      put_rival_line(next_line(), car->driver, car->class_place,
                     digest_rival_figures(state, snapshot, *car, *me, ahead, plausible),
                     car->pit_stops);
    }
  }
  for (const snapshot::CarSnapshot* leader : leaders) {
    if (leader->class_ == player_car.class_) continue;
    std::optional<double> best;
    if (leader->best_lap_s) best = base::round_half_away(*leader->best_lap_s, 3);
    put_leader_line(next_line(), leader->driver, best, leader->laps);
  }
}

}  // namespace wendivalo::engine
