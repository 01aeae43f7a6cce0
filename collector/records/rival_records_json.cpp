#include "collector/records/rival_records_json.h"

#include <array>
#include <map>
#include <string>
#include <utility>

#include "base/json_writer.h"
#include "collector/records/internal/json_values.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using internal::Members;

// Sector number to margin, in sector order; the keys are the numbers as text.
json::Value sector_map(const std::map<int, double>& sectors) {
  std::vector<json::Member> members(sectors.size());
  std::size_t at = 0;
  for (const auto& [sector, margin] : sectors) {
    members[at].key = std::to_string(sector);
    internal::set_f64(members[at].value, margin);
    ++at;
  }
  return json::make_object(std::move(members));
}

}  // namespace

json::Value reach_to_value(const engine::ReachVerdict& reach, JsonForm) {
  Members m(4);
  m.text("state", reach.verdict);
  m.f64("p", reach.chance);
  m.f64("mu_s", reach.gain_per_lap);
  m.f64("laps", reach.laps_left);
  return std::move(m).object();
}

json::Value around_car_to_value(const engine::ClassRival& r, JsonForm form) {
  Members m(15);
  m.text("relation", r.relation);
  m.signed_if("id", r.id);
  m.text_if("car", r.car);
  m.text_if("team", r.team);
  m.text("rel", r.rel);
  m.text("driver", r.driver);
  m.f64("gap_s", r.gap_s);
  m.text_if("gap_source", r.gap_source);
  if (r.reach) m.put("reach", reach_to_value(*r.reach, form));
  if (r.out_of_reach) m.boolean("out_of_reach", true);
  m.signed_number("laps_apart", r.laps_apart);
  m.f64("gap_trend_s_per_min", r.gap_trend_s_per_min);
  m.text_if("gap_trend", r.gap_trend);
  m.f64("best_lap_s", r.best_lap_s);
  m.f64_if("last_lap_s", r.last_lap_s);
  return std::move(m).object();
}

json::Value traffic_car_to_value(const engine::TrafficCar& car, JsonForm) {
  Members m(7);
  m.text_if("car", car.car);
  m.text_if("team", car.team);
  m.text("class", car.class_);
  m.text("rel", car.rel);
  m.f64("distance_m", car.distance_m);
  m.text("kind", car.kind);
  m.boolean("let_by", car.let_by);
  return std::move(m).object();
}

json::Value field_car_to_value(const engine::RivalRow& car, JsonForm) {
  Members m(19);
  m.unsigned_number("class_place", car.class_place);
  m.text("driver", car.driver);
  m.text("rel", car.rel);
  m.f64("gap_s", car.gap_s);
  m.signed_number("laps_apart", car.laps_apart);
  m.f64_if("energy_laps", car.energy_laps);
  m.f64_if("last_lap_s", car.last_lap_s);
  if (car.in_pits) m.boolean("in_pits", true);
  m.text_if("car", car.car);
  m.text_if("team", car.team);
  m.f64_if("best_lap_s", car.best_lap_s);
  if (car.last_sectors_s) m.put("last_sectors_s", internal::f64s(*car.last_sectors_s));
  if (!car.quicker_than_you_in_sector.empty())
    m.put("quicker_than_you_in_sector", sector_map(car.quicker_than_you_in_sector));
  if (!car.slower_than_you_in_sector.empty())
    m.put("slower_than_you_in_sector", sector_map(car.slower_than_you_in_sector));
  m.signed_number("pit_stops", car.pit_stops);
  m.unsigned_if("stopped_laps_ago", car.stopped_laps_ago);
  if (car.penalties != 0) m.signed_number("penalties", car.penalties);
  m.f64_if("interval_s", car.interval_s);
  m.unsigned_if("started", car.started);
  return std::move(m).object();
}

json::Value class_summary_to_value(const engine::FieldEntry& leader, JsonForm) {
  Members m(7);
  m.text("class", leader.class_);
  m.unsigned_number("cars", leader.class_cars);
  m.text("leader", leader.driver);
  m.text_if("car", leader.number);
  m.signed_number("laps", leader.laps);
  m.f64_if("best_lap_s", leader.best_lap_s);
  if (leader.overall_leader) m.boolean("overall_leader", true);
  return std::move(m).object();
}

json::Value race_classes_to_value(const std::vector<engine::FieldEntry>& classes, JsonForm form) {
  internal::Items items(classes.size());
  for (const engine::FieldEntry& leader : classes)
    items.add() = class_summary_to_value(leader, form);
  Members m(1);
  m.put("classes", std::move(items).array());
  return std::move(m).object();
}

}  // namespace wendivalo::collector
