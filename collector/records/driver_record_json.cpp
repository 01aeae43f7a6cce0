#include "collector/records/driver_record_json.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "collector/records/internal/context_json.h"
#include "collector/records/internal/json_values.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using internal::Members;
using internal::record;

// [step, highest step], only when present.
void setting_pair_if(Members& m, const std::optional<engine::SettingStep>& step) {
  if (!step) return;
  internal::Items pair(m.value(), 2);
  internal::set_unsigned(pair.add(), step->value);
  internal::set_unsigned(pair.add(), step->max);
}

// Absent: null.
template <std::size_t N>
void sectors(Members& m, const std::optional<std::array<double, N>>& times) {
  json::Value& v = m.value();
  if (times) internal::set_f64s(v, *times);
}

using engine::CarView;
constexpr auto kCarView = record<CarView>({
    {"tc", [](Members& m, const CarView& c, JsonForm) { m.unsigned_number(c.tc); }},
    {"abs", [](Members& m, const CarView& c, JsonForm) { m.unsigned_number(c.abs); }},
    {"motor_map", [](Members& m, const CarView& c, JsonForm) { m.unsigned_number(c.motor_map); }},
    {"tc_max", [](Members& m, const CarView& c, JsonForm) { m.unsigned_number(c.tc_max); }},
    {"abs_max", [](Members& m, const CarView& c, JsonForm) { m.unsigned_number(c.abs_max); }},
    {"tc_cut", [](Members& m, const CarView& c, JsonForm) { setting_pair_if(m, c.tc_cut); }},
    {"tc_slip", [](Members& m, const CarView& c, JsonForm) { setting_pair_if(m, c.tc_slip); }},
    {"compound", [](Members& m, const CarView& c, JsonForm) { m.text(c.compound); }},
    {"tyre_pressures_kpa", [](Members& m, const CarView& c,
                              JsonForm) { internal::set_f64s(m.value(), c.tyre_pressures_kpa); }},
    {"brakes_c",
     [](Members& m, const CarView& c, JsonForm) { internal::set_f64s(m.value(), c.brakes_c); }},
    {"oil_c", [](Members& m, const CarView& c, JsonForm) { m.f64(c.oil_c); }},
    {"penalties", [](Members& m, const CarView& c, JsonForm) { m.signed_number(c.penalties); }},
    {"tyres_c",
     [](Members& m, const CarView& c, JsonForm) { internal::set_f64s(m.value(), c.tyres_c); }},
    {"tyre_optimal_c", [](Members& m, const CarView& c, JsonForm) { m.f64(c.tyre_optimal_c); }},
    {"anti_roll_bar_front",
     [](Members& m, const CarView& c, JsonForm) { setting_pair_if(m, c.anti_roll_bar_front); }},
    {"anti_roll_bar_rear",
     [](Members& m, const CarView& c, JsonForm) { setting_pair_if(m, c.anti_roll_bar_rear); }},
    {"brake_migration",
     [](Members& m, const CarView& c, JsonForm) { setting_pair_if(m, c.brake_migration); }},
    {"battery_pct", [](Members& m, const CarView& c, JsonForm) { m.f64_if(c.battery_pct); }},
});

using engine::ClassBestSectors;
constexpr auto kSectorTimes = record<ClassBestSectors>({
    {"last", [](Members& m, const ClassBestSectors& s, JsonForm) { sectors(m, s.last_sectors_s); }},
    {"best_lap",
     [](Members& m, const ClassBestSectors& s, JsonForm) { sectors(m, s.best_sectors_s); }},
    {"class_best_lap",
     [](Members& m, const ClassBestSectors& s, JsonForm) { sectors(m, s.class_best_sectors_s); }},
    {"class_best_driver",
     [](Members& m, const ClassBestSectors& s, JsonForm) { m.text_or_null(s.class_best_driver); }},
});

using engine::TyreVerdict;
constexpr auto kTyreVerdict = record<TyreVerdict>({
    {"tyres",
     [](Members& m, const TyreVerdict& t, JsonForm) {
       internal::Items wheels(m.value(), t.wheels.size());
       for (const std::optional<std::string_view>& band : t.wheels) {
         json::Value& v = wheels.add();
         if (band) internal::set_text(v, *band);
       }
     }},
    // A verdict always has its front band; null keeps the key should one not.
    {"front",
     [](Members& m, const TyreVerdict& t, JsonForm) {
       if (t.front) {
         m.text(*t.front);
       } else {
         m.null();
       }
     }},
    {"rear", [](Members& m, const TyreVerdict& t, JsonForm) { m.text(t.rear); }},
    {"whole", [](Members& m, const TyreVerdict& t, JsonForm) { m.text_if(t.car); }},
    {"front_c", [](Members& m, const TyreVerdict& t, JsonForm) { m.f64(t.front_c); }},
    {"rear_c", [](Members& m, const TyreVerdict& t, JsonForm) { m.f64(t.rear_c); }},
    {"optimal_c", [](Members& m, const TyreVerdict& t, JsonForm) { m.f64(t.optimal_c); }},
});

using engine::FuelVerdict;
constexpr auto kFuelVerdict = record<FuelVerdict>({
    {"laps", [](Members& m, const FuelVerdict& f, JsonForm) { m.unsigned_number(f.laps); }},
    {"fuel_laps", [](Members& m, const FuelVerdict& f, JsonForm) { m.unsigned_if(f.fuel_laps); }},
    {"energy_laps",
     [](Members& m, const FuelVerdict& f, JsonForm) { m.unsigned_if(f.energy_laps); }},
    {"limit", [](Members& m, const FuelVerdict& f, JsonForm) { m.text(f.tank); }},
    {"state", [](Members& m, const FuelVerdict& f, JsonForm) { m.text_if(f.state); }},
    {"fuel_state", [](Members& m, const FuelVerdict& f, JsonForm) { m.text_if(f.fuel_state); }},
    {"energy_state", [](Members& m, const FuelVerdict& f, JsonForm) { m.text_if(f.energy_state); }},
});

using engine::Impact;
constexpr auto kImpact = record<Impact>({
    {"severity",
     [](Members& m, const Impact& i, JsonForm) { m.text(impact_severity_word(i.severity)); }},
    {"n", [](Members& m, const Impact& i, JsonForm) { m.unsigned_number(i.n); }},
    {"max", [](Members& m, const Impact& i, JsonForm) { m.f64(i.max); }},
    {"sum", [](Members& m, const Impact& i, JsonForm) { m.f64(i.sum); }},
    {"heavy_damage", [](Members& m, const Impact& i, JsonForm) { m.boolean(i.heavy_damage); }},
});

using engine::RepairRecord;
constexpr auto kRepair = record<RepairRecord>({
    {"state", [](Members& m, const RepairRecord& r, JsonForm) { m.text(r.state); }},
    {"why", [](Members& m, const RepairRecord& r, JsonForm) { m.text(r.why); }},
    {"payback_laps",
     [](Members& m, const RepairRecord& r, JsonForm) { m.unsigned_if(r.payback_laps); }},
    {"break_even_s", [](Members& m, const RepairRecord& r, JsonForm) { m.f64_if(r.break_even_s); }},
});

using engine::DrsState;
constexpr auto kDrs = record<DrsState>({
    {"open", [](Members& m, const DrsState& d, JsonForm) { m.boolean(d.open); }},
    {"allowed", [](Members& m, const DrsState& d, JsonForm) { m.boolean(d.allowed); }},
});

using engine::ErsState;
constexpr auto kErs = record<ErsState>({
    {"store_mj", [](Members& m, const ErsState& e, JsonForm) { m.f64(e.store_mj); }},
    {"capacity_mj", [](Members& m, const ErsState& e, JsonForm) { m.f64(e.capacity_mj); }},
    {"deploy_mode", [](Members& m, const ErsState& e, JsonForm) { m.text(e.deploy_mode); }},
    {"harvested_mj", [](Members& m, const ErsState& e, JsonForm) { m.f64(e.harvested_mj); }},
    {"deployed_mj", [](Members& m, const ErsState& e, JsonForm) { m.f64(e.deployed_mj); }},
});

using engine::IracingRaceState;
constexpr auto kIracing = record<IracingRaceState>({
    {"incidents",
     [](Members& m, const IracingRaceState& s, JsonForm) { m.signed_number(s.incidents); }},
    {"incident_limit",
     [](Members& m, const IracingRaceState& s, JsonForm) { m.signed_if(s.incident_limit); }},
    {"black_flag",
     [](Members& m, const IracingRaceState& s, JsonForm) { m.boolean(s.black_flag); }},
    {"repair_flag",
     [](Members& m, const IracingRaceState& s, JsonForm) { m.boolean(s.repair_flag); }},
    {"repair_s", [](Members& m, const IracingRaceState& s, JsonForm) { m.f64(s.repair_s); }},
    {"optional_repair_s",
     [](Members& m, const IracingRaceState& s, JsonForm) { m.f64(s.optional_repair_s); }},
    {"fast_repairs_left",
     [](Members& m, const IracingRaceState& s, JsonForm) { m.signed_if(s.fast_repairs_left); }},
    {"tyre_sets_left",
     [](Members& m, const IracingRaceState& s, JsonForm) { m.signed_if(s.tyre_sets_left); }},
});

// A nested record, only when present.
template <class R, std::size_t N>
void record_if(Members& m, const internal::Record<R, N>& rec, const std::optional<R>& r,
               JsonForm form) {
  if (r) internal::write_record(m.value(), rec, *r, form);
}

using engine::You;
constexpr auto kYou = record<You>({
    {"class", [](Members& m, const You& y, JsonForm) { m.text(y.class_); }},
    {"class_place", [](Members& m, const You& y, JsonForm) { m.unsigned_number(y.class_place); }},
    {"start_class_place",
     [](Members& m, const You& y, JsonForm) { m.unsigned_or_null(y.start_class_place); }},
    {"cars_in_class",
     [](Members& m, const You& y, JsonForm) { m.unsigned_number(y.cars_in_class); }},
    {"laps_done", [](Members& m, const You& y, JsonForm) { m.signed_number(y.laps_done); }},
    {"last_laps_s",
     [](Members& m, const You& y, JsonForm) {
       internal::Items laps(m.value(), y.last_laps_s.size());
       for (double lap : y.last_laps_s) internal::set_f64(laps.add(), lap);
     }},
    {"best_lap_s", [](Members& m, const You& y, JsonForm) { m.f64(y.best_lap_s); }},
    {"fuel_laps_left", [](Members& m, const You& y, JsonForm) { m.f64(y.fuel_laps_left); }},
    {"tank_limit", [](Members& m, const You& y, JsonForm) { m.text_if(y.tank_limit); }},
    {"stops_left", [](Members& m, const You& y, JsonForm) { m.unsigned_if(y.stops_left); }},
    {"laps_left", [](Members& m, const You& y, JsonForm) { m.unsigned_if(y.laps_left); }},
    {"worst_tyre_tread", [](Members& m, const You& y, JsonForm) { m.f64(y.worst_tyre_tread); }},
    {"hottest_tyre_core_c",
     [](Members& m, const You& y, JsonForm) { m.f64(y.hottest_tyre_core_c); }},
    {"tyre_cores_c",
     [](Members& m, const You& y, JsonForm) {
       if (y.tyre_cores_c) internal::set_f64s(m.value(), *y.tyre_cores_c);
     }},
    {"track_c", [](Members& m, const You& y, JsonForm) { m.f64_if(y.track_c); }},
    {"air_c", [](Members& m, const You& y, JsonForm) { m.f64_if(y.air_c); }},
    {"damage", [](Members& m, const You& y, JsonForm) { m.text(y.damage); }},
    {"time_lost_s", [](Members& m, const You& y, JsonForm) { m.f64_if(y.time_lost_s); }},
    {"in_pit_lane", [](Members& m, const You& y, JsonForm) { m.boolean(y.in_pit_lane); }},
    {"car", [](Members& m, const You& y, JsonForm f) { record_if(m, kCarView, y.car, f); }},
    {"sectors",
     [](Members& m, const You& y, JsonForm f) { record_if(m, kSectorTimes, y.sectors, f); }},
    {"fuel_unit", [](Members& m, const You& y, JsonForm) { m.text_if(y.fuel_unit); }},
    {"drs", [](Members& m, const You& y, JsonForm f) { record_if(m, kDrs, y.drs, f); }},
    {"ers", [](Members& m, const You& y, JsonForm f) { record_if(m, kErs, y.ers, f); }},
    {"iracing", [](Members& m, const You& y, JsonForm f) { record_if(m, kIracing, y.iracing, f); }},
    {"tyres_from_stop",
     [](Members& m, const You& y, JsonForm) {
       if (y.tyres_from_stop) m.boolean(true);
     }},
    {"tyre_state",
     [](Members& m, const You& y, JsonForm f) { record_if(m, kTyreVerdict, y.tyre_state, f); }},
    {"fuel", [](Members& m, const You& y, JsonForm f) { record_if(m, kFuelVerdict, y.fuel, f); }},
    {"impact", [](Members& m, const You& y, JsonForm f) { record_if(m, kImpact, y.impact, f); }},
    {"repair", [](Members& m, const You& y, JsonForm f) { record_if(m, kRepair, y.repair, f); }},
});

}  // namespace

std::string_view impact_severity_word(std::uint8_t severity) {
  static constexpr std::array<std::string_view, 4> kWords = {"touch", "light", "felt", "heavy"};
  return kWords[severity < kWords.size() ? severity : kWords.size() - 1];
}

json::Value car_view_to_value(const engine::CarView& car, JsonForm form) {
  return internal::record_value(kCarView, car, form);
}

json::Value sector_times_to_value(const engine::ClassBestSectors& s, JsonForm form) {
  return internal::record_value(kSectorTimes, s, form);
}

json::Value tyre_verdict_to_value(const engine::TyreVerdict& tyres, JsonForm form) {
  return internal::record_value(kTyreVerdict, tyres, form);
}

json::Value fuel_verdict_to_value(const engine::FuelVerdict& fuel, JsonForm form) {
  return internal::record_value(kFuelVerdict, fuel, form);
}

json::Value impact_to_value(const engine::Impact& impact, JsonForm form) {
  return internal::record_value(kImpact, impact, form);
}

json::Value repair_verdict_to_value(const engine::RepairRecord& repair, JsonForm form) {
  return internal::record_value(kRepair, repair, form);
}

json::Value drs_state_to_value(const engine::DrsState& drs, JsonForm form) {
  return internal::record_value(kDrs, drs, form);
}

json::Value ers_state_to_value(const engine::ErsState& ers, JsonForm form) {
  return internal::record_value(kErs, ers, form);
}

json::Value iracing_race_state_to_value(const engine::IracingRaceState& s, JsonForm form) {
  return internal::record_value(kIracing, s, form);
}

json::Value you_to_value(const engine::You& you, JsonForm form) {
  return internal::record_value(kYou, you, form);
}

void internal::write_you(json::Value& out, const engine::You& you, JsonForm form) {
  write_record(out, kYou, you, form);
}

}  // namespace wendivalo::collector
