#include "engine/digest/standings_lines.h"

#include <array>
#include <cmath>
#include <optional>

#include "base/numbers.h"
#include "engine/digest/field_entry_rows.h"

namespace wendivalo::engine {
namespace {

// The value with `decimals` places; nothing when unknown or not finite (the
// guard reads these fields as numbers).
void put_number(std::string& line, std::optional<double> v, int decimals) {
  line += '\t';
  if (v && std::isfinite(*v)) line += base::format_fixed(*v, decimals);
}

void put_triple(std::string& line, const std::optional<std::array<double, 3>>& v) {
  for (int i = 0; i < 3; ++i) {
    put_number(line, v ? std::optional<double>((*v)[i]) : std::nullopt, 1);
  }
}

std::string rival_line(const RivalRow& row) {
  std::string line;
  // Room for the driver and the twenty fields of a usual row, in one go.
  line.reserve(row.driver.size() + 128);
  line += row.driver;
  put_number(line, row.gap_s, 1);
  line += '\t';
  line += std::to_string(row.laps_apart);
  line += '\t';
  line += std::to_string(unsigned{row.class_place});
  put_number(line, row.last_lap_s, 3);
  put_number(line, row.best_lap_s, 3);
  put_number(line, row.energy_laps, 3);
  line += '\t';
  if (row.stopped_laps_ago) line += std::to_string(*row.stopped_laps_ago);
  line += '\t';
  line += std::to_string(row.pit_stops);
  put_triple(line, row.last_sectors_s);
  put_triple(line, row.sector_deltas_s);
  put_number(line, row.interval_s, 1);
  return line;
}

std::string leader_line(const FieldEntry& leader) {
  std::string line = leader.driver;
  line += "\t\t\t1\t";
  put_number(line, leader.best_lap_s, 3);
  line += std::string(10, '\t');
  line += '\t' + std::to_string(leader.laps);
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

}  // namespace wendivalo::engine
