#include "collector/records/driver_record_json.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "collector/records/internal/json_values.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using internal::f64s;
using internal::Items;
using internal::Members;

template <std::size_t N>
void setting_pair_if(Members& m, const char (&key)[N],
                     const std::optional<engine::SettingStep>& step) {
  if (!step) return;
  Items pair(2);
  internal::set_unsigned(pair.add(), step->value);
  internal::set_unsigned(pair.add(), step->max);
  m.put(key, std::move(pair).array());
}

template <std::size_t N>
json::Value sectors(const std::optional<std::array<double, N>>& times) {
  return times ? f64s(*times) : json::make_null();
}

}  // namespace

std::string_view impact_severity_word(std::uint8_t severity) {
  static constexpr std::array<std::string_view, 4> kWords = {"touch", "light", "felt", "heavy"};
  return kWords[severity < kWords.size() ? severity : kWords.size() - 1];
}

json::Value car_view_to_value(const engine::CarView& car, JsonForm) {
  Members m(18);
  m.unsigned_number("tc", car.tc);
  m.unsigned_number("abs", car.abs);
  m.unsigned_number("motor_map", car.motor_map);
  m.unsigned_number("tc_max", car.tc_max);
  m.unsigned_number("abs_max", car.abs_max);
  setting_pair_if(m, "tc_cut", car.tc_cut);
  setting_pair_if(m, "tc_slip", car.tc_slip);
  m.text("compound", car.compound);
  m.put("tyre_pressures_kpa", f64s(car.tyre_pressures_kpa));
  m.put("brakes_c", f64s(car.brakes_c));
  m.f64("oil_c", car.oil_c);
  m.signed_number("penalties", car.penalties);
  m.put("tyres_c", f64s(car.tyres_c));
  m.f64("tyre_optimal_c", car.tyre_optimal_c);
  setting_pair_if(m, "anti_roll_bar_front", car.anti_roll_bar_front);
  setting_pair_if(m, "anti_roll_bar_rear", car.anti_roll_bar_rear);
  setting_pair_if(m, "brake_migration", car.brake_migration);
  m.f64_if("battery_pct", car.battery_pct);
  return std::move(m).object();
}

json::Value sector_times_to_value(const engine::ClassBestSectors& s, JsonForm) {
  Members m(4);
  m.put("last", sectors(s.last_sectors_s));
  m.put("best_lap", sectors(s.best_sectors_s));
  m.put("class_best_lap", sectors(s.class_best_sectors_s));
  if (s.class_best_driver) {
    m.text("class_best_driver", *s.class_best_driver);
  } else {
    m.null("class_best_driver");
  }
  return std::move(m).object();
}

json::Value tyre_verdict_to_value(const engine::TyreVerdict& tyres, JsonForm) {
  Items wheels(tyres.wheels.size());
  for (const std::optional<std::string_view>& band : tyres.wheels) {
    json::Value& v = wheels.add();
    if (band) internal::set_text(v, *band);
  }
  Members m(7);
  m.put("tyres", std::move(wheels).array());
  // A verdict always has its front band; null keeps the key should one not.
  if (tyres.front) {
    m.text("front", *tyres.front);
  } else {
    m.null("front");
  }
  m.text("rear", tyres.rear);
  m.text_if("whole", tyres.car);
  m.f64("front_c", tyres.front_c);
  m.f64("rear_c", tyres.rear_c);
  m.f64("optimal_c", tyres.optimal_c);
  return std::move(m).object();
}

json::Value fuel_verdict_to_value(const engine::FuelVerdict& fuel, JsonForm) {
  Members m(7);
  m.unsigned_number("laps", fuel.laps);
  m.unsigned_if("fuel_laps", fuel.fuel_laps);
  m.unsigned_if("energy_laps", fuel.energy_laps);
  m.text("limit", fuel.tank);
  m.text_if("state", fuel.state);
  m.text_if("fuel_state", fuel.fuel_state);
  m.text_if("energy_state", fuel.energy_state);
  return std::move(m).object();
}

json::Value impact_to_value(const engine::Impact& impact, JsonForm) {
  Members m(5);
  m.text("severity", impact_severity_word(impact.severity));
  m.unsigned_number("n", impact.n);
  m.f64("max", impact.max);
  m.f64("sum", impact.sum);
  m.boolean("heavy_damage", impact.heavy_damage);
  return std::move(m).object();
}

json::Value repair_verdict_to_value(const engine::RepairRecord& repair, JsonForm) {
  Members m(4);
  m.text("state", repair.state);
  m.text("why", repair.why);
  m.unsigned_if("payback_laps", repair.payback_laps);
  m.f64_if("break_even_s", repair.break_even_s);
  return std::move(m).object();
}

json::Value drs_state_to_value(const engine::DrsState& drs, JsonForm) {
  Members m(2);
  m.boolean("open", drs.open);
  m.boolean("allowed", drs.allowed);
  return std::move(m).object();
}

json::Value ers_state_to_value(const engine::ErsState& ers, JsonForm) {
  Members m(5);
  m.f64("store_mj", ers.store_mj);
  m.f64("capacity_mj", ers.capacity_mj);
  m.text("deploy_mode", ers.deploy_mode);
  m.f64("harvested_mj", ers.harvested_mj);
  m.f64("deployed_mj", ers.deployed_mj);
  return std::move(m).object();
}

json::Value iracing_race_state_to_value(const engine::IracingRaceState& s, JsonForm) {
  Members m(8);
  m.signed_number("incidents", s.incidents);
  m.signed_if("incident_limit", s.incident_limit);
  m.boolean("black_flag", s.black_flag);
  m.boolean("repair_flag", s.repair_flag);
  m.f64("repair_s", s.repair_s);
  m.f64("optional_repair_s", s.optional_repair_s);
  m.signed_if("fast_repairs_left", s.fast_repairs_left);
  m.signed_if("tyre_sets_left", s.tyre_sets_left);
  return std::move(m).object();
}

json::Value you_to_value(const engine::You& you, JsonForm form) {
  Members m(30);
  m.text("class", you.class_);
  m.unsigned_number("class_place", you.class_place);
  if (you.start_class_place) {
    m.unsigned_number("start_class_place", *you.start_class_place);
  } else {
    m.null("start_class_place");
  }
  m.unsigned_number("cars_in_class", you.cars_in_class);
  m.signed_number("laps_done", you.laps_done);
  {
    Items laps(you.last_laps_s.size());
    for (double lap : you.last_laps_s) internal::set_f64(laps.add(), lap);
    m.put("last_laps_s", std::move(laps).array());
  }
  m.f64("best_lap_s", you.best_lap_s);
  m.f64("fuel_laps_left", you.fuel_laps_left);
  m.text_if("tank_limit", you.tank_limit);
  m.unsigned_if("stops_left", you.stops_left);
  m.unsigned_if("laps_left", you.laps_left);
  m.f64("worst_tyre_tread", you.worst_tyre_tread);
  m.f64("hottest_tyre_core_c", you.hottest_tyre_core_c);
  if (you.tyre_cores_c) m.put("tyre_cores_c", f64s(*you.tyre_cores_c));
  m.f64_if("track_c", you.track_c);
  m.f64_if("air_c", you.air_c);
  m.text("damage", you.damage);
  m.f64_if("time_lost_s", you.time_lost_s);
  m.boolean("in_pit_lane", you.in_pit_lane);
  if (you.car) m.put("car", car_view_to_value(*you.car, form));
  if (you.sectors) m.put("sectors", sector_times_to_value(*you.sectors, form));
  m.text_if("fuel_unit", you.fuel_unit);
  if (you.drs) m.put("drs", drs_state_to_value(*you.drs, form));
  if (you.ers) m.put("ers", ers_state_to_value(*you.ers, form));
  if (you.iracing) m.put("iracing", iracing_race_state_to_value(*you.iracing, form));
  if (you.tyres_from_stop) m.boolean("tyres_from_stop", true);
  if (you.tyre_state) m.put("tyre_state", tyre_verdict_to_value(*you.tyre_state, form));
  if (you.fuel) m.put("fuel", fuel_verdict_to_value(*you.fuel, form));
  if (you.impact) m.put("impact", impact_to_value(*you.impact, form));
  if (you.repair) m.put("repair", repair_verdict_to_value(*you.repair, form));
  return std::move(m).object();
}

}  // namespace wendivalo::collector
