/*
 * Writes the driver's section of the race context, and the records nested in it, as JSON objects
 * described by constexpr tables that pair a key with a small writer function. A public function
 * picks the table for its type and passes it on with the form, which decides the member order. The
 * driver's own table comes last because it refers to the tables of its nested records and hands
 * them the same form. The writer functions take the member as a generic reference, since one table
 * serves both a json::Value and a json::Writer. A member is left out when its function calls
 * nothing on that reference.
 */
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

using internal::field;
using internal::record;

// [step, highest step], only when present.
template <class M>
void setting_pair_if(M& m, const std::optional<engine::SettingStep>& step) {
  // Returning before m.value() is what leaves the member out; calling it first would begin a
  // member with nothing to put in it. A step with value 4 and max 11 is written as [4, 11].
  if (!step) return;
  auto pair = internal::items_in(m.value(), 2);
  internal::set_unsigned(pair.add(), step->value);
  internal::set_unsigned(pair.add(), step->max);
}

// Absent: null.
template <class M, std::size_t N>
void sectors(M& m, const std::optional<std::array<double, N>>& times) {
  // Unlike the setting pairs, an absent sector list still writes its member, so a reader finds the
  // key with null. The template takes the array's length from the field, and the written array has
  // that same length.
  if (times) {
    internal::set_f64s(m.value(), *times);
  } else {
    m.null();
  }
}

using engine::CarView;
// The order of this list is the order the pages see, so a new field goes where it should appear
// there. The two ways of writing a control differ: tc and abs are plain numbers with their maximum
// in a separate member, while tc_cut and the others that use setting_pair_if carry both in one
// array.
constexpr auto kCarView = record<CarView>(
    field("tc", [](auto& m, const CarView& c, JsonForm) { m.unsigned_number(c.tc); }),
    field("abs", [](auto& m, const CarView& c, JsonForm) { m.unsigned_number(c.abs); }),
    field("motor_map", [](auto& m, const CarView& c, JsonForm) { m.unsigned_number(c.motor_map); }),
    field("tc_max", [](auto& m, const CarView& c, JsonForm) { m.unsigned_number(c.tc_max); }),
    field("abs_max", [](auto& m, const CarView& c, JsonForm) { m.unsigned_number(c.abs_max); }),
    field("tc_cut", [](auto& m, const CarView& c, JsonForm) { setting_pair_if(m, c.tc_cut); }),
    field("tc_slip", [](auto& m, const CarView& c, JsonForm) { setting_pair_if(m, c.tc_slip); }),
    field("compound", [](auto& m, const CarView& c, JsonForm) { m.text(c.compound); }),
    field("tyre_pressures_kpa",
          [](auto& m, const CarView& c, JsonForm) {
            internal::set_f64s(m.value(), c.tyre_pressures_kpa);
          }),
    field("brakes_c",
          [](auto& m, const CarView& c, JsonForm) { internal::set_f64s(m.value(), c.brakes_c); }),
    field("oil_c", [](auto& m, const CarView& c, JsonForm) { m.f64(c.oil_c); }),
    field("penalties", [](auto& m, const CarView& c, JsonForm) { m.signed_number(c.penalties); }),
    field("tyres_c",
          [](auto& m, const CarView& c, JsonForm) { internal::set_f64s(m.value(), c.tyres_c); }),
    field("tyre_optimal_c", [](auto& m, const CarView& c, JsonForm) { m.f64(c.tyre_optimal_c); }),
    field("anti_roll_bar_front",
          [](auto& m, const CarView& c, JsonForm) { setting_pair_if(m, c.anti_roll_bar_front); }),
    field("anti_roll_bar_rear",
          [](auto& m, const CarView& c, JsonForm) { setting_pair_if(m, c.anti_roll_bar_rear); }),
    field("brake_migration",
          [](auto& m, const CarView& c, JsonForm) { setting_pair_if(m, c.brake_migration); }),
    field("battery_pct", [](auto& m, const CarView& c, JsonForm) { m.f64_if(c.battery_pct); }));

using engine::ClassBestSectors;
// The keys differ from the field names: "last" comes from last_sectors_s and "best_lap" from
// best_sectors_s. In byte order the members become best_lap, class_best_driver, class_best_lap,
// last.
constexpr auto kSectorTimes = record<ClassBestSectors>(
    field("last",
          [](auto& m, const ClassBestSectors& s, JsonForm) { sectors(m, s.last_sectors_s); }),
    field("best_lap",
          [](auto& m, const ClassBestSectors& s, JsonForm) { sectors(m, s.best_sectors_s); }),
    field("class_best_lap",
          [](auto& m, const ClassBestSectors& s, JsonForm) { sectors(m, s.class_best_sectors_s); }),
    field("class_best_driver", [](auto& m, const ClassBestSectors& s, JsonForm) {
      m.text_or_null(s.class_best_driver);
    }));

using engine::TyreVerdict;
// The key "whole" is filled from the field named car, and it is the only member here that can be
// left out.
constexpr auto kTyreVerdict = record<TyreVerdict>(
    field("tyres",
          [](auto& m, const TyreVerdict& t, JsonForm) {
            // The array has one entry per wheel whether or not its band is known, because the
            // position tells the wheels apart. With the second of four bands absent it reads word,
            // null, word, word; skipping the gap would shift the later wheels forward.
            auto wheels = internal::items_in(m.value(), t.wheels.size());
            for (const std::optional<std::string_view>& band : t.wheels) {
              if (band) {
                internal::set_text(wheels.add(), *band);
              } else {
                internal::set_null(wheels.add());
              }
            }
          }),
    field("front",
          [](auto& m, const TyreVerdict& t, JsonForm) {
            // An absent front band is written as null, so the key stays in the object. The rear
            // band below has no such branch and goes straight to m.text.
            if (t.front) {
              m.text(*t.front);
            } else {
              m.null();
            }
          }),
    field("rear", [](auto& m, const TyreVerdict& t, JsonForm) { m.text(t.rear); }),
    field("whole", [](auto& m, const TyreVerdict& t, JsonForm) { m.text_if(t.car); }),
    field("front_c", [](auto& m, const TyreVerdict& t, JsonForm) { m.f64(t.front_c); }),
    field("rear_c", [](auto& m, const TyreVerdict& t, JsonForm) { m.f64(t.rear_c); }),
    field("optimal_c", [](auto& m, const TyreVerdict& t, JsonForm) { m.f64(t.optimal_c); }));

using engine::FuelVerdict;
// The key "limit" is filled from the field named tank. That member and "laps" are written each
// time, while the lap counts and states of the single tanks appear only when they are set, so a
// reader must accept any mix of them.
constexpr auto kFuelVerdict = record<FuelVerdict>(
    field("laps", [](auto& m, const FuelVerdict& f, JsonForm) { m.unsigned_number(f.laps); }),
    field("fuel_laps", [](auto& m, const FuelVerdict& f, JsonForm) { m.unsigned_if(f.fuel_laps); }),
    field("energy_laps",
          [](auto& m, const FuelVerdict& f, JsonForm) { m.unsigned_if(f.energy_laps); }),
    field("limit", [](auto& m, const FuelVerdict& f, JsonForm) { m.text(f.tank); }),
    field("state", [](auto& m, const FuelVerdict& f, JsonForm) { m.text_if(f.state); }),
    field("fuel_state", [](auto& m, const FuelVerdict& f, JsonForm) { m.text_if(f.fuel_state); }),
    field("energy_state",
          [](auto& m, const FuelVerdict& f, JsonForm) { m.text_if(f.energy_state); }));

using engine::Impact;
// Severity leaves as a word, not as its number, so a reader never depends on the numeric scale.
// Byte order puts heavy_damage first, then max, n, severity and sum, while the pages get severity
// first.
constexpr auto kImpact = record<Impact>(
    field("severity",
          [](auto& m, const Impact& i, JsonForm) { m.text(impact_severity_word(i.severity)); }),
    field("n", [](auto& m, const Impact& i, JsonForm) { m.unsigned_number(i.n); }),
    field("max", [](auto& m, const Impact& i, JsonForm) { m.f64(i.max); }),
    field("sum", [](auto& m, const Impact& i, JsonForm) { m.f64(i.sum); }),
    field("heavy_damage", [](auto& m, const Impact& i, JsonForm) { m.boolean(i.heavy_damage); }));

using engine::RepairRecord;
// The state and its reason are written each time; the two figures behind them are optional and
// independent, so one can appear without the other.
constexpr auto kRepair = record<RepairRecord>(
    field("state", [](auto& m, const RepairRecord& r, JsonForm) { m.text(r.state); }),
    field("why", [](auto& m, const RepairRecord& r, JsonForm) { m.text(r.why); }),
    field("payback_laps",
          [](auto& m, const RepairRecord& r, JsonForm) { m.unsigned_if(r.payback_laps); }),
    field("break_even_s",
          [](auto& m, const RepairRecord& r, JsonForm) { m.f64_if(r.break_even_s); }));

using engine::DrsState;
// A small case that shows the two forms: the pages get open before allowed, the server gets
// allowed before open.
constexpr auto kDrs = record<DrsState>(
    field("open", [](auto& m, const DrsState& d, JsonForm) { m.boolean(d.open); }),
    field("allowed", [](auto& m, const DrsState& d, JsonForm) { m.boolean(d.allowed); }));

using engine::ErsState;
// Byte order compares the characters themselves: the underscore sorts before lower-case letters,
// so deploy_mode comes ahead of deployed_mj.
constexpr auto kErs = record<ErsState>(
    field("store_mj", [](auto& m, const ErsState& e, JsonForm) { m.f64(e.store_mj); }),
    field("capacity_mj", [](auto& m, const ErsState& e, JsonForm) { m.f64(e.capacity_mj); }),
    field("deploy_mode", [](auto& m, const ErsState& e, JsonForm) { m.text(e.deploy_mode); }),
    field("harvested_mj", [](auto& m, const ErsState& e, JsonForm) { m.f64(e.harvested_mj); }),
    field("deployed_mj", [](auto& m, const ErsState& e, JsonForm) { m.f64(e.deployed_mj); }));

using engine::IracingRaceState;
// The limit and the two remaining counts are optional and left out when absent, so a count of zero
// is still written and stays distinct from an unknown one. The flags and both repair times are
// written each time.
constexpr auto kIracing = record<IracingRaceState>(
    field("incidents",
          [](auto& m, const IracingRaceState& s, JsonForm) { m.signed_number(s.incidents); }),
    field("incident_limit",
          [](auto& m, const IracingRaceState& s, JsonForm) { m.signed_if(s.incident_limit); }),
    field("black_flag",
          [](auto& m, const IracingRaceState& s, JsonForm) { m.boolean(s.black_flag); }),
    field("repair_flag",
          [](auto& m, const IracingRaceState& s, JsonForm) { m.boolean(s.repair_flag); }),
    field("repair_s", [](auto& m, const IracingRaceState& s, JsonForm) { m.f64(s.repair_s); }),
    field("optional_repair_s",
          [](auto& m, const IracingRaceState& s, JsonForm) { m.f64(s.optional_repair_s); }),
    field("fast_repairs_left",
          [](auto& m, const IracingRaceState& s, JsonForm) { m.signed_if(s.fast_repairs_left); }),
    field("tyre_sets_left",
          [](auto& m, const IracingRaceState& s, JsonForm) { m.signed_if(s.tyre_sets_left); }));

// A nested record, only when present.
template <const auto& Rec, class M, class R>
void record_if(M& m, const std::optional<R>& r, JsonForm form) {
  // The table is a template argument, taken by reference, so it has to be a constexpr object
  // defined above its use. The form is passed down so that a nested object follows the same member
  // order as the object around it.
  if (r) internal::write_record<Rec>(m.value(), *r, form);
}

using engine::You;
// The key "class" is read from class_, as class is a reserved word in C++. Fields that hold a
// nested record name their form parameter and pass it to record_if; the plain fields leave it
// unnamed because ordering does not concern a single value.
constexpr auto kYou = record<You>(
    field("class", [](auto& m, const You& y, JsonForm) { m.text(y.class_); }),
    field("class_place", [](auto& m, const You& y, JsonForm) { m.unsigned_number(y.class_place); }),
    field("start_class_place",
          [](auto& m, const You& y, JsonForm) { m.unsigned_or_null(y.start_class_place); }),
    field("cars_in_class",
          [](auto& m, const You& y, JsonForm) { m.unsigned_number(y.cars_in_class); }),
    field("laps_done", [](auto& m, const You& y, JsonForm) { m.signed_number(y.laps_done); }),
    field("last_laps_s",
          [](auto& m, const You& y, JsonForm) {
            // The array is opened before the loop, so a driver with no laps yet gets an empty
            // array and not a missing member. The laps keep the order they have in last_laps_s.
            auto laps = internal::items_in(m.value(), y.last_laps_s.size());
            for (double lap : y.last_laps_s) internal::set_f64(laps.add(), lap);
          }),
    field("best_lap_s", [](auto& m, const You& y, JsonForm) { m.f64(y.best_lap_s); }),
    field("fuel_laps_left", [](auto& m, const You& y, JsonForm) { m.f64(y.fuel_laps_left); }),
    field("tank_limit", [](auto& m, const You& y, JsonForm) { m.text_if(y.tank_limit); }),
    field("stops_left", [](auto& m, const You& y, JsonForm) { m.unsigned_if(y.stops_left); }),
    field("laps_left", [](auto& m, const You& y, JsonForm) { m.unsigned_if(y.laps_left); }),
    field("worst_tyre_tread", [](auto& m, const You& y, JsonForm) { m.f64(y.worst_tyre_tread); }),
    field("hottest_tyre_core_c",
          [](auto& m, const You& y, JsonForm) { m.f64(y.hottest_tyre_core_c); }),
    field("tyre_cores_c",
          [](auto& m, const You& y, JsonForm) {
            // With no core temperatures nothing is called on m, so the key is absent; there is no
            // null branch as there is for the sector lists.
            if (y.tyre_cores_c) internal::set_f64s(m.value(), *y.tyre_cores_c);
          }),
    field("track_c", [](auto& m, const You& y, JsonForm) { m.f64_if(y.track_c); }),
    field("air_c", [](auto& m, const You& y, JsonForm) { m.f64_if(y.air_c); }),
    field("damage", [](auto& m, const You& y, JsonForm) { m.text(y.damage); }),
    field("time_lost_s", [](auto& m, const You& y, JsonForm) { m.f64_if(y.time_lost_s); }),
    field("in_pit_lane", [](auto& m, const You& y, JsonForm) { m.boolean(y.in_pit_lane); }),
    field("car", [](auto& m, const You& y, JsonForm f) { record_if<kCarView>(m, y.car, f); }),
    field("sectors",
          [](auto& m, const You& y, JsonForm f) { record_if<kSectorTimes>(m, y.sectors, f); }),
    field("fuel_unit", [](auto& m, const You& y, JsonForm) { m.text_if(y.fuel_unit); }),
    field("drs", [](auto& m, const You& y, JsonForm f) { record_if<kDrs>(m, y.drs, f); }),
    field("ers", [](auto& m, const You& y, JsonForm f) { record_if<kErs>(m, y.ers, f); }),
    field("iracing",
          [](auto& m, const You& y, JsonForm f) { record_if<kIracing>(m, y.iracing, f); }),
    field("tyres_from_stop",
          [](auto& m, const You& y, JsonForm) {
            // The constant true is written inside the check, so the member never appears with the
            // value false, and a reader has to take a missing key as not set.
            if (y.tyres_from_stop) m.boolean(true);
          }),
    field("tyre_state",
          [](auto& m, const You& y, JsonForm f) { record_if<kTyreVerdict>(m, y.tyre_state, f); }),
    field("fuel", [](auto& m, const You& y, JsonForm f) { record_if<kFuelVerdict>(m, y.fuel, f); }),
    field("impact", [](auto& m, const You& y, JsonForm f) { record_if<kImpact>(m, y.impact, f); }),
    field("repair", [](auto& m, const You& y, JsonForm f) { record_if<kRepair>(m, y.repair, f); }));

}  // namespace

std::string_view impact_severity_word(std::uint8_t severity) {
  static constexpr std::array<std::string_view, 4> kWords = {"touch", "light", "felt", "heavy"};
  // The comparison keeps the index inside the table for any byte: severity 2 gives "felt", while 7
  // is not below 4 and so uses index 3, "heavy". The words have static storage, so the returned
  // view stays valid after the call.
  return kWords[severity < kWords.size() ? severity : kWords.size() - 1];
}

// This and the value functions below only bind a type to its table, so a change to a member
// belongs in the table. The nested records of you go through those same tables, which keeps a
// record written alone identical to the one inside you.
json::Value car_view_to_value(const engine::CarView& car, JsonForm form) {
  return internal::record_value<kCarView>(car, form);
}

json::Value sector_times_to_value(const engine::ClassBestSectors& s, JsonForm form) {
  return internal::record_value<kSectorTimes>(s, form);
}

json::Value tyre_verdict_to_value(const engine::TyreVerdict& tyres, JsonForm form) {
  return internal::record_value<kTyreVerdict>(tyres, form);
}

json::Value fuel_verdict_to_value(const engine::FuelVerdict& fuel, JsonForm form) {
  return internal::record_value<kFuelVerdict>(fuel, form);
}

json::Value impact_to_value(const engine::Impact& impact, JsonForm form) {
  return internal::record_value<kImpact>(impact, form);
}

json::Value repair_verdict_to_value(const engine::RepairRecord& repair, JsonForm form) {
  return internal::record_value<kRepair>(repair, form);
}

json::Value drs_state_to_value(const engine::DrsState& drs, JsonForm form) {
  return internal::record_value<kDrs>(drs, form);
}

json::Value ers_state_to_value(const engine::ErsState& ers, JsonForm form) {
  return internal::record_value<kErs>(ers, form);
}

json::Value iracing_race_state_to_value(const engine::IracingRaceState& s, JsonForm form) {
  return internal::record_value<kIracing>(s, form);
}

json::Value you_to_value(const engine::You& you, JsonForm form) {
  return internal::record_value<kYou>(you, form);
}

// Fills a value the caller already holds, where you_to_value returns a new one. Both use kYou, so
// their members agree.
void internal::write_you(json::Value& out, const engine::You& you, JsonForm form) {
  write_record<kYou>(out, you, form);
}

// Sends the same members straight to the writer, without building a json::Value for the driver's
// section first. Both overloads must keep using the same table, or the text written here would
// drift from the value form.
void internal::write_you(json::Writer& w, const engine::You& you, JsonForm form) {
  write_record<kYou>(w, you, form);
}

}  // namespace wendivalo::collector
