#include "collector/records/rival_records_json.h"

#include <charconv>
#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "base/json_writer.h"
#include "collector/records/internal/context_json.h"
#include "collector/records/internal/json_values.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using internal::Members;
using internal::record;

// Sector number to margin, in sector order, only when not empty; the keys are
// the numbers as text.
void sector_map_if(Members& m, const std::map<int, double>& sectors) {
  if (sectors.empty()) return;
  Members margins(m.value(), sectors.size());
  for (const auto& [sector, margin] : sectors) {
    char key[16];
    auto [end, ec] = std::to_chars(key, key + sizeof key, sector);
    internal::set_f64(margins.member(std::string_view(key, static_cast<std::size_t>(end - key))),
                      margin);
  }
}

using engine::ReachVerdict;
constexpr auto kReach = record<ReachVerdict>({
    {"state", [](Members& m, const ReachVerdict& r, JsonForm) { m.text(r.verdict); }},
    {"p", [](Members& m, const ReachVerdict& r, JsonForm) { m.f64(r.chance); }},
    {"mu_s", [](Members& m, const ReachVerdict& r, JsonForm) { m.f64(r.gain_per_lap); }},
    {"laps", [](Members& m, const ReachVerdict& r, JsonForm) { m.f64(r.laps_left); }},
});

using engine::ClassRival;
constexpr auto kAroundCar = record<ClassRival>({
    {"relation", [](Members& m, const ClassRival& r, JsonForm) { m.text(r.relation); }},
    {"id", [](Members& m, const ClassRival& r, JsonForm) { m.signed_if(r.id); }},
    {"car", [](Members& m, const ClassRival& r, JsonForm) { m.text_if(r.car); }},
    {"team", [](Members& m, const ClassRival& r, JsonForm) { m.text_if(r.team); }},
    {"rel", [](Members& m, const ClassRival& r, JsonForm) { m.text(r.rel); }},
    {"driver", [](Members& m, const ClassRival& r, JsonForm) { m.text(r.driver); }},
    {"gap_s", [](Members& m, const ClassRival& r, JsonForm) { m.f64(r.gap_s); }},
    {"gap_source", [](Members& m, const ClassRival& r, JsonForm) { m.text_if(r.gap_source); }},
    {"reach",
     [](Members& m, const ClassRival& r, JsonForm f) {
       if (r.reach) internal::write_record(m.value(), kReach, *r.reach, f);
     }},
    {"out_of_reach",
     [](Members& m, const ClassRival& r, JsonForm) {
       if (r.out_of_reach) m.boolean(true);
     }},
    {"laps_apart",
     [](Members& m, const ClassRival& r, JsonForm) { m.signed_number(r.laps_apart); }},
    {"gap_trend_s_per_min",
     [](Members& m, const ClassRival& r, JsonForm) { m.f64(r.gap_trend_s_per_min); }},
    {"gap_trend", [](Members& m, const ClassRival& r, JsonForm) { m.text_if(r.gap_trend); }},
    {"best_lap_s", [](Members& m, const ClassRival& r, JsonForm) { m.f64(r.best_lap_s); }},
    {"last_lap_s", [](Members& m, const ClassRival& r, JsonForm) { m.f64_if(r.last_lap_s); }},
});

using engine::TrafficCar;
constexpr auto kTrafficCar = record<TrafficCar>({
    {"car", [](Members& m, const TrafficCar& c, JsonForm) { m.text_if(c.car); }},
    {"team", [](Members& m, const TrafficCar& c, JsonForm) { m.text_if(c.team); }},
    {"class", [](Members& m, const TrafficCar& c, JsonForm) { m.text(c.class_); }},
    {"rel", [](Members& m, const TrafficCar& c, JsonForm) { m.text(c.rel); }},
    {"distance_m", [](Members& m, const TrafficCar& c, JsonForm) { m.f64(c.distance_m); }},
    {"kind", [](Members& m, const TrafficCar& c, JsonForm) { m.text(c.kind); }},
    {"let_by", [](Members& m, const TrafficCar& c, JsonForm) { m.boolean(c.let_by); }},
});

using engine::RivalRow;
constexpr auto kFieldCar = record<RivalRow>({
    {"class_place",
     [](Members& m, const RivalRow& c, JsonForm) { m.unsigned_number(c.class_place); }},
    {"driver", [](Members& m, const RivalRow& c, JsonForm) { m.text(c.driver); }},
    {"rel", [](Members& m, const RivalRow& c, JsonForm) { m.text(c.rel); }},
    {"gap_s", [](Members& m, const RivalRow& c, JsonForm) { m.f64(c.gap_s); }},
    {"laps_apart", [](Members& m, const RivalRow& c, JsonForm) { m.signed_number(c.laps_apart); }},
    {"energy_laps", [](Members& m, const RivalRow& c, JsonForm) { m.f64_if(c.energy_laps); }},
    {"last_lap_s", [](Members& m, const RivalRow& c, JsonForm) { m.f64_if(c.last_lap_s); }},
    {"in_pits",
     [](Members& m, const RivalRow& c, JsonForm) {
       if (c.in_pits) m.boolean(true);
     }},
    {"car", [](Members& m, const RivalRow& c, JsonForm) { m.text_if(c.car); }},
    {"team", [](Members& m, const RivalRow& c, JsonForm) { m.text_if(c.team); }},
    {"best_lap_s", [](Members& m, const RivalRow& c, JsonForm) { m.f64_if(c.best_lap_s); }},
    {"last_sectors_s",
     [](Members& m, const RivalRow& c, JsonForm) {
       if (c.last_sectors_s) internal::set_f64s(m.value(), *c.last_sectors_s);
     }},
    {"quicker_than_you_in_sector",
     [](Members& m, const RivalRow& c, JsonForm) {
       sector_map_if(m, c.quicker_than_you_in_sector);
     }},
    {"slower_than_you_in_sector", [](Members& m, const RivalRow& c,
                                     JsonForm) { sector_map_if(m, c.slower_than_you_in_sector); }},
    {"pit_stops", [](Members& m, const RivalRow& c, JsonForm) { m.signed_number(c.pit_stops); }},
    {"stopped_laps_ago",
     [](Members& m, const RivalRow& c, JsonForm) { m.unsigned_if(c.stopped_laps_ago); }},
    {"penalties",
     [](Members& m, const RivalRow& c, JsonForm) {
       if (c.penalties != 0) m.signed_number(c.penalties);
     }},
    {"interval_s", [](Members& m, const RivalRow& c, JsonForm) { m.f64_if(c.interval_s); }},
    {"started", [](Members& m, const RivalRow& c, JsonForm) { m.unsigned_if(c.started); }},
});

using engine::FieldEntry;
constexpr auto kClassSummary = record<FieldEntry>({
    {"class", [](Members& m, const FieldEntry& l, JsonForm) { m.text(l.class_); }},
    {"cars", [](Members& m, const FieldEntry& l, JsonForm) { m.unsigned_number(l.class_cars); }},
    {"leader", [](Members& m, const FieldEntry& l, JsonForm) { m.text(l.driver); }},
    {"car", [](Members& m, const FieldEntry& l, JsonForm) { m.text_if(l.number); }},
    {"laps", [](Members& m, const FieldEntry& l, JsonForm) { m.signed_number(l.laps); }},
    {"best_lap_s", [](Members& m, const FieldEntry& l, JsonForm) { m.f64_if(l.best_lap_s); }},
    {"overall_leader",
     [](Members& m, const FieldEntry& l, JsonForm) {
       if (l.overall_leader) m.boolean(true);
     }},
});

}  // namespace

json::Value reach_to_value(const engine::ReachVerdict& reach, JsonForm form) {
  return internal::record_value(kReach, reach, form);
}

json::Value around_car_to_value(const engine::ClassRival& r, JsonForm form) {
  return internal::record_value(kAroundCar, r, form);
}

json::Value traffic_car_to_value(const engine::TrafficCar& car, JsonForm form) {
  return internal::record_value(kTrafficCar, car, form);
}

json::Value field_car_to_value(const engine::RivalRow& car, JsonForm form) {
  return internal::record_value(kFieldCar, car, form);
}

json::Value class_summary_to_value(const engine::FieldEntry& leader, JsonForm form) {
  return internal::record_value(kClassSummary, leader, form);
}

json::Value race_classes_to_value(const std::vector<engine::FieldEntry>& classes, JsonForm form) {
  json::Value v;
  internal::write_race_classes(v, classes, form);
  return v;
}

void internal::write_around(json::Value& out, const std::vector<engine::ClassRival>& cars,
                            JsonForm form) {
  write_records(out, kAroundCar, cars, form);
}

void internal::write_traffic(json::Value& out, const std::vector<engine::TrafficCar>& cars,
                             JsonForm form) {
  write_records(out, kTrafficCar, cars, form);
}

void internal::write_field(json::Value& out, const std::vector<engine::RivalRow>& cars,
                           JsonForm form) {
  write_records(out, kFieldCar, cars, form);
}

void internal::write_race_classes(json::Value& out, const std::vector<engine::FieldEntry>& classes,
                                  JsonForm form) {
  Members m(out, 1);
  write_records(m.value("classes"), kClassSummary, classes, form);
}

}  // namespace wendivalo::collector
