/*
 * Reads REST answers and F1 telemetry into one RestState, and answers queries on rain and energy
 * from it. rest_ingest_lmu_state picks a reader by the last part of the path. The simple readers
 * overwrite their fields, while weather and usage merge by session and by driver, so usage depends
 * on the order in which answers arrive. Caution laps are tracked across those answers and kept out
 * of the median use a lap, which rest_energy_laps prefers over the recent use. The caller sets
 * under_caution before a usage answer is read.
 */
#include "engine/digest/rest_ingest.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "engine/verdicts/stats.h"

namespace wendivalo::engine {
namespace {

namespace json = base::json;

// Passes a null on, so nested lookups can be chained without a check at each level.
const json::Value* member(const json::Value* v, std::string_view key) {
  return v ? v->find(key) : nullptr;
}

// Gives nothing for a missing or non-numeric value, so a caller that assigns the result directly
// also clears what an earlier answer left there.
std::optional<double> number(const json::Value* v) {
  if (v && v->is_number()) return v->floating;
  return std::nullopt;
}

// The number elements of an array, in order; other elements are skipped.
std::vector<double> numbers_of(const json::Value* v) {
  std::vector<double> out;
  if (!v || v->kind != json::Kind::array) return out;
  for (const json::Value& item : v->items)
    if (item.is_number()) out.push_back(item.floating);
  return out;
}

std::optional<std::array<double, 4>> four_numbers(const json::Value* v) {
  const std::vector<double> all = numbers_of(v);
  // Counts only what is left after the skipping: three numbers and a text give nothing, four
  // numbers and a text still pass.
  if (all.size() != 4) return std::nullopt;
  return std::array<double, 4>{all[0], all[1], all[2], all[3]};
}

// Lap numbers come from the answer as doubles, and a plain cast of one outside the integer's range
// would be undefined.
std::int64_t lap_number(double lap) { return base::saturating_cast<std::int64_t>(lap); }

void read_game_state(RestState& rest, const json::Value& answer) {
  // "closeest" is the game's own spelling.
  rest.rain_chance_now = number(member(answer.find("closeestWeatherNode"), "RainChance"));
  rest.pit_entry_dist = number(answer.find("PitEntryDist"));
}

void read_pitstop_estimate(RestState& rest, const json::Value& answer) {
  rest.pit_total = number(answer.find("total"));
  rest.pit_damage = number(answer.find("damage"));
  rest.penalties_s = number(answer.find("penalties"));
}

void read_vehicle_condition(RestState& rest, const json::Value& answer) {
  const std::vector<double> brakes = numbers_of(answer.find("brakeCondition"));
  // Cleared first, so an answer without brake numbers does not keep the old value. Otherwise the
  // lowest of the brakes stands for all of them.
  rest.brake_condition = std::nullopt;
  if (!brakes.empty()) rest.brake_condition = *std::min_element(brakes.begin(), brakes.end());
  rest.vehicle_damage = number(answer.find("vehicleDamage"));
  rest.suspension_damage = four_numbers(answer.find("suspensionDamage"));
  rest.tyre_condition = four_numbers(answer.find("tireCondition"));
}

// "START" 0, "FINISH" 1, "NODE_<n>" n / 100.
std::optional<double> node_position(std::string_view key) {
  if (key == "START") return 0.0;
  if (key == "FINISH") return 1.0;
  constexpr std::string_view kPrefix = "NODE_";
  if (!key.starts_with(kPrefix)) return std::nullopt;
  // "NODE_25" gives 0.25. The range is not limited, so "NODE_150" gives 1.5, and a key whose rest
  // is not a finite number is dropped.
  const std::optional<double> n = base::parse_finite_double(key.substr(kPrefix.size()));
  if (!n) return std::nullopt;
  return *n / 100.0;
}

void read_weather(RestState& rest, const json::Value& answer) {
  // An empty or malformed answer keeps the forecasts already held.
  if (answer.kind != json::Kind::object || answer.members.empty()) return;
  for (const json::Member& session : answer.members) {
    if (session.value.kind != json::Kind::object) continue;
    std::vector<WeatherNode> nodes;
    for (const json::Member& node : session.value.members) {
      const std::optional<double> position = node_position(node.key);
      if (!position) continue;
      const std::optional<double> rain =
          number(member(node.value.find("WNV_RAIN_CHANCE"), "currentValue"));
      if (!rain) continue;
      const json::Value* sky = member(node.value.find("WNV_SKY"), "stringValue");
      nodes.push_back({*position, *rain, sky && sky->kind == json::Kind::string ? sky->text : ""});
    }
    // rest_rain_peak_ahead relies on this order, because it takes everything after the first node
    // it finds as lying ahead. Nodes at the same position keep their order from the answer.
    std::stable_sort(nodes.begin(), nodes.end(), [](const WeatherNode& a, const WeatherNode& b) {
      return base::total_order_less(a.position, b.position);
    });
    // Replaces the session's whole list, even with an empty one when no node was usable; sessions
    // absent from the answer keep theirs.
    rest.weather.insert_or_assign(session.key, std::move(nodes));
  }
}

std::vector<UsageRow> usage_rows_of(const json::Value& laps) {
  std::vector<UsageRow> rows;
  if (laps.kind != json::Kind::array) return rows;
  for (const json::Value& item : laps.items) {
    const std::optional<double> lap = number(item.find("lap"));
    const std::optional<double> ve = number(item.find("ve"));
    const json::Value* stint = item.find("stint");
    // A row needs lap, ve and stint; a missing or non-boolean pit just means it was not a pit lap.
    if (!lap || !ve || !stint) continue;
    const base::Result<std::int64_t> stint_number = json::read_integer<std::int64_t>(*stint);
    if (!stint_number) continue;  // a fractional stint too
    const json::Value* pit = item.find("pit");
    rows.push_back(
        {*lap, *stint_number, pit && pit->kind == json::Kind::boolean && pit->boolean, *ve});
  }
  return rows;
}

// The use a lap over the last rows (at most four) of the last stint.
VeUse recent_use(const std::vector<UsageRow>& rows) {
  // The rows must not be empty; read_driver_usage returns before this call if they are.
  const UsageRow& last = rows.back();
  std::size_t oldest = rows.size() - 1;
  while (oldest > 0 && rows.size() - oldest < 4 && rows[oldest - 1].stint == last.stint) --oldest;
  VeUse use{std::nullopt, last.ve, last.lap};
  const UsageRow& first = rows[oldest];
  // Over laps 10 to 13 with ve falling from 0.90 to 0.81, the use is 0.09 / 3 = 0.03 a lap. A
  // single row, or energy that did not fall, leaves per_lap unset.
  if (first.lap < last.lap) {
    const double per_lap = (first.ve - last.ve) / (last.lap - first.lap);
    if (per_lap > 0) use.per_lap = per_lap;
  }
  return use;
}

// The stint's energy use between consecutive green laps that were not pit laps.
std::vector<double> stint_samples(const std::vector<UsageRow>& rows,
                                  const std::set<std::int64_t>* caution) {
  std::vector<double> samples;
  // Only the stint of the newest row counts, so earlier stints do not shape the median.
  const std::int64_t stint = rows.back().stint;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const UsageRow& a = rows[i - 1];
    const UsageRow& b = rows[i];
    if (a.stint != stint || b.stint != stint) continue;
    // Across a missing lap the difference would hold more than one lap's use. Only the later row's
    // pit flag matters, so the lap after a pit lap can still count.
    if (b.lap != a.lap + 1 || b.pit) continue;
    if (caution && caution->contains(lap_number(b.lap))) continue;
    const double used = a.ve - b.ve;
    if (used > 0.001) samples.push_back(used);  // a refill never counts
  }
  return samples;
}

void read_driver_usage(RestState& rest, const std::string& driver, const json::Value& laps) {
  std::vector<UsageRow> rows = usage_rows_of(laps);
  if (rows.empty()) return;

  rest.ve_use.insert_or_assign(driver, recent_use(rows));

  // Must be read before the new rows replace the stored ones below, as it tells which laps are new
  // since the last answer.
  std::optional<double> previous_last;
  if (auto it = rest.usage_rows.find(driver); it != rest.usage_rows.end() && !it->second.empty())
    previous_last = it->second.back().lap;

  // Runs before the driver's mark is updated, so the lap in which the yellow ended is still
  // excluded. With lap 12 stored and the driver marked, an answer ending at lap 13 after the
  // yellow puts 13 among the caution laps and then removes the mark, leaving lap 14 free to count.
  if (previous_last && rest.caution_drivers.contains(driver)) {
    std::set<std::int64_t>& laps_out = rest.caution_laps[driver];
    for (const UsageRow& row : rows)
      if (row.lap > *previous_last) laps_out.insert(lap_number(row.lap));
  }

  if (rest.under_caution) {
    // Once the yellow is over the mark stays until the newest lap changes, because the lap under
    // way was partly driven under caution.
    rest.caution_drivers.insert(driver);
  } else if (!previous_last || rows.back().lap != *previous_last) {
    rest.caution_drivers.erase(driver);
  }

  const std::vector<UsageRow>& stored =
      rest.usage_rows.insert_or_assign(driver, std::move(rows)).first->second;

  const auto caution = rest.caution_laps.find(driver);
  const std::vector<double> samples =
      stint_samples(stored, caution == rest.caution_laps.end() ? nullptr : &caution->second);
  // With fewer than two samples an earlier median stays in place, for example at the start of a
  // new stint.
  if (samples.size() >= 2) rest.ve_per_lap.insert_or_assign(driver, *median_value(samples));
}

void read_usage(RestState& rest, const json::Value& answer) {
  if (answer.kind != json::Kind::object) return;
  for (const json::Member& driver : answer.members)
    read_driver_usage(rest, driver.key, driver.value);
}

}  // namespace

void rest_ingest_lmu_state(RestState& rest, std::string_view path,
                           const base::json::Value& answer) {
  // A path without a slash is taken whole. A trailing slash leaves an empty last part, which
  // matches no reader, so the answer is ignored.
  const std::size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (last == "GetGameState") {
    read_game_state(rest, answer);
  } else if (last == "pitstop-estimate") {
    read_pitstop_estimate(rest, answer);
  } else if (last == "getVehicleCondition") {
    read_vehicle_condition(rest, answer);
  } else if (last == "weather" || last == "usage") {
    // Members in key order, the later of two equal keys winning, whoever
    // parsed the answer.
    const json::Value ordered = json::generic(answer);
    if (last == "weather") {
      read_weather(rest, ordered);
    } else {
      read_usage(rest, ordered);
    }
  }
}

std::optional<WeatherNode> rest_rain_peak_ahead(const RestState& rest,
                                                std::string_view session_kind, double progress) {
  // Any kind other than qualifying or race reads the practice forecast.
  const std::string_view session = session_kind == "qualifying" ? "QUALIFY"
                                   : session_kind == "race"     ? "RACE"
                                                                : "PRACTICE";
  const auto it = rest.weather.find(session);
  if (it == rest.weather.end()) return std::nullopt;
  const std::vector<WeatherNode>& nodes = it->second;
  const auto first = std::find_if(nodes.begin(), nodes.end(),
                                  [&](const WeatherNode& n) { return n.position >= progress; });
  if (first == nodes.end()) return std::nullopt;
  // Ties go to the later node: with 60 at both 0.50 and 0.75, the node at 0.75 is returned.
  auto peak = first;
  for (auto n = first; n != nodes.end(); ++n)
    if (n->rain_chance >= peak->rain_chance) peak = n;
  return *peak;
}

std::optional<double> rest_energy_laps(const RestState& rest, std::string_view driver,
                                       std::int16_t current_lap) {
  const auto use = rest.ve_use.find(driver);
  if (use == rest.ve_use.end()) return std::nullopt;
  // With the last row at lap 10, lap 12 still gets an answer and lap 13 does not.
  if (use->second.lap + 2 < current_lap) return std::nullopt;  // stale
  std::optional<double> per_lap = use->second.per_lap;
  if (const auto median = rest.ve_per_lap.find(driver); median != rest.ve_per_lap.end())
    per_lap = median->second;
  if (!per_lap) return std::nullopt;
  // With 0.60 left and 0.03 a lap this gives 20 laps. The divisor is never 0, since the readers
  // above store only uses greater than 0.
  return use->second.ve / *per_lap;
}

void digest_car_condition(RestState& rest, const snapshot::PlayerSnapshot& player) {
  // Without F1 data the state stays untouched, including whatever the REST readers stored.
  if (!player.f1_car) return;
  const snapshot::F1CarState& car = *player.f1_car;
  // The most damaged aerodynamic part; 0 when none is damaged.
  const std::uint8_t worst_part =
      std::max({car.front_left_wing_damage, car.front_right_wing_damage, car.rear_wing_damage,
                car.floor_damage, car.diffuser_damage, car.sidepod_damage});
  // Damage arrives in percent: a worst part of 35 is stored as 0.35.
  rest.vehicle_damage = worst_part / 100.0;
  const std::uint8_t worst_brake =
      *std::max_element(car.brake_damage.begin(), car.brake_damage.end());
  // Turned round from damage to condition, to match the REST value where lower is worse: a worst
  // brake of 20 gives 0.8.
  rest.brake_condition = 1.0 - worst_brake / 100.0;
  rest.tyre_condition = std::array<double, 4>{player.wheels[0].wear, player.wheels[1].wear,
                                              player.wheels[2].wear, player.wheels[3].wear};
  rest.penalties_s = static_cast<double>(car.penalty_s);
}

}  // namespace wendivalo::engine
