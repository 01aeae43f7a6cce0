/*
 * Writes the other cars of the race as JSON from one constexpr table per record type, each pairing
 * a key with a lambda that writes its value. The functions that return a json::Value, those that
 * fill one and those that write to a json::Writer all name the same tables, so a key and its rule
 * for being left out are stated once. The caller's JsonForm travels through the tables to the
 * lambdas, where the nested reach and the sector maps need it.
 */
#include "collector/records/rival_records_json.h"

#include <algorithm>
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

using internal::field;
using internal::Members;
using internal::record;

// Sector number to margin, only when not empty; the keys are the numbers as
// text, in sector order for the pages and in byte order of the texts for the
// server ("10" before "2"). For sectors 0 to 9, the only ones a track has,
// the two orders are one.
template <class M>
void sector_map_if(M& m, const std::map<int, double>& sectors, JsonForm form) {
  // Leaving before m.value() is called keeps the key itself out of the object. The lambdas below
  // that write nothing unless a condition holds rely on the same rule.
  if (sectors.empty()) return;
  struct Margin {
    // Holds any 32-bit int: the longest, -2147483648, takes 11 characters.
    char key[12];
    // std::to_chars writes no terminating zero, so the length has to be kept beside the
    // characters.
    std::size_t size;
    double margin;
    // Points into this very Margin, so the view must be taken anew once the element has been
    // moved. The sort and the write loop ask for it at each use and keep none.
    std::string_view text() const { return {key, size}; }
  };
  auto margin_of = [](int sector, double margin) {
    Margin out;
    // `ec` is left unread because the buffer cannot be too short for a 32-bit sector number.
    auto [end, ec] = std::to_chars(out.key, out.key + sizeof out.key, sector);
    out.size = static_cast<std::size_t>(end - out.key);
    out.margin = margin;
    return out;
  };
  auto object = internal::object_in(m.value(), sectors.size());
  // The map is sorted by number, so its first and last keys bound all the others. Both exist,
  // since an empty map has returned above.
  const bool one_digit = sectors.begin()->first >= 0 && sectors.rbegin()->first <= 9;
  // Sectors 1, 2 and 3 are written straight from the map in either form. With 1, 2 and 10 the last
  // key is above 9, so the server's form goes on to the sort below while the pages still get
  // number order.
  if (form == JsonForm::page || one_digit) {
    for (const auto& [sector, margin] : sectors) {
      const Margin out = margin_of(sector, margin);
      internal::set_f64(object.member(out.text()), out.margin);
    }
    return;
  }
  std::vector<Margin> margins;
  margins.reserve(sectors.size());
  for (const auto& [sector, margin] : sectors) margins.push_back(margin_of(sector, margin));
  // Compares the texts, not the numbers: 1, 2 and 10 come out as "1", "10", "2". No two texts are
  // equal, because the map holds each sector once.
  std::stable_sort(margins.begin(), margins.end(),
                   [](const Margin& a, const Margin& b) { return a.text() < b.text(); });
  for (const Margin& out : margins) internal::set_f64(object.member(out.text()), out.margin);
}

using engine::ReachVerdict;
// Has to stand before kAroundCar, whose `reach` field names this table as a template argument.
constexpr auto kReach = record<ReachVerdict>(
    field("state", [](auto& m, const ReachVerdict& r, JsonForm) { m.text(r.verdict); }),
    field("p", [](auto& m, const ReachVerdict& r, JsonForm) { m.f64(r.chance); }),
    field("mu_s", [](auto& m, const ReachVerdict& r, JsonForm) { m.f64(r.gain_per_lap); }),
    field("laps", [](auto& m, const ReachVerdict& r, JsonForm) { m.f64(r.laps_left); }));

using engine::ClassRival;
// The method a lambda calls decides what an absent value becomes. f64 keeps the key and writes
// null, as for gap_s, gap_trend_s_per_min and best_lap_s; the calls ending in _if drop the key, as
// for last_lap_s. Swapping one for the other changes the JSON its readers get.
constexpr auto kAroundCar = record<ClassRival>(
    field("relation", [](auto& m, const ClassRival& r, JsonForm) { m.text(r.relation); }),
    field("id", [](auto& m, const ClassRival& r, JsonForm) { m.signed_if(r.id); }),
    field("car", [](auto& m, const ClassRival& r, JsonForm) { m.text_if(r.car); }),
    field("team", [](auto& m, const ClassRival& r, JsonForm) { m.text_if(r.team); }),
    field("rel", [](auto& m, const ClassRival& r, JsonForm) { m.text(r.rel); }),
    field("driver", [](auto& m, const ClassRival& r, JsonForm) { m.text(r.driver); }),
    field("gap_s", [](auto& m, const ClassRival& r, JsonForm) { m.f64(r.gap_s); }),
    field("gap_source", [](auto& m, const ClassRival& r, JsonForm) { m.text_if(r.gap_source); }),
    field("reach",
          [](auto& m, const ClassRival& r, JsonForm f) {
            // Hands the form on, so the nested object is ordered like the one around it.
            if (r.reach) internal::write_record<kReach>(m.value(), *r.reach, f);
          }),
    field("out_of_reach",
          [](auto& m, const ClassRival& r, JsonForm) {
            // Written as true or not at all, so a reader has to take a missing key as false.
            if (r.out_of_reach) m.boolean(true);
          }),
    field("laps_apart",
          [](auto& m, const ClassRival& r, JsonForm) { m.signed_number(r.laps_apart); }),
    field("gap_trend_s_per_min",
          [](auto& m, const ClassRival& r, JsonForm) { m.f64(r.gap_trend_s_per_min); }),
    field("gap_trend", [](auto& m, const ClassRival& r, JsonForm) { m.text_if(r.gap_trend); }),
    field("best_lap_s", [](auto& m, const ClassRival& r, JsonForm) { m.f64(r.best_lap_s); }),
    field("last_lap_s", [](auto& m, const ClassRival& r, JsonForm) { m.f64_if(r.last_lap_s); }));

using engine::TrafficCar;
// `let_by` is written in both cases, false included, unlike the flags of the other tables, which
// appear only when true.
constexpr auto kTrafficCar = record<TrafficCar>(
    field("car", [](auto& m, const TrafficCar& c, JsonForm) { m.text_if(c.car); }),
    field("team", [](auto& m, const TrafficCar& c, JsonForm) { m.text_if(c.team); }),
    field("class", [](auto& m, const TrafficCar& c, JsonForm) { m.text(c.class_); }),
    field("rel", [](auto& m, const TrafficCar& c, JsonForm) { m.text(c.rel); }),
    field("distance_m", [](auto& m, const TrafficCar& c, JsonForm) { m.f64(c.distance_m); }),
    field("kind", [](auto& m, const TrafficCar& c, JsonForm) { m.text(c.kind); }),
    field("let_by", [](auto& m, const TrafficCar& c, JsonForm) { m.boolean(c.let_by); }));

using engine::RivalRow;
// Shares key names with kAroundCar but not all of its rules: an absent best_lap_s is left out here
// and null there, while gap_s is null in both.
constexpr auto kFieldCar = record<RivalRow>(
    field("class_place",
          [](auto& m, const RivalRow& c, JsonForm) { m.unsigned_number(c.class_place); }),
    field("driver", [](auto& m, const RivalRow& c, JsonForm) { m.text(c.driver); }),
    field("rel", [](auto& m, const RivalRow& c, JsonForm) { m.text(c.rel); }),
    field("gap_s", [](auto& m, const RivalRow& c, JsonForm) { m.f64(c.gap_s); }),
    field("laps_apart",
          [](auto& m, const RivalRow& c, JsonForm) { m.signed_number(c.laps_apart); }),
    field("energy_laps", [](auto& m, const RivalRow& c, JsonForm) { m.f64_if(c.energy_laps); }),
    field("last_lap_s", [](auto& m, const RivalRow& c, JsonForm) { m.f64_if(c.last_lap_s); }),
    field("in_pits",
          [](auto& m, const RivalRow& c, JsonForm) {
            if (c.in_pits) m.boolean(true);
          }),
    field("car", [](auto& m, const RivalRow& c, JsonForm) { m.text_if(c.car); }),
    field("team", [](auto& m, const RivalRow& c, JsonForm) { m.text_if(c.team); }),
    field("best_lap_s", [](auto& m, const RivalRow& c, JsonForm) { m.f64_if(c.best_lap_s); }),
    field("last_sectors_s",
          [](auto& m, const RivalRow& c, JsonForm) {
            if (c.last_sectors_s) internal::set_f64s(m.value(), *c.last_sectors_s);
          }),
    field("quicker_than_you_in_sector",
          [](auto& m, const RivalRow& c, JsonForm f) {
            // sector_map_if decides about the key, so no test is needed here. A map of sector 2 to
            // 0.31 gives {"2": 0.31}.
            sector_map_if(m, c.quicker_than_you_in_sector, f);
          }),
    field("slower_than_you_in_sector",
          [](auto& m, const RivalRow& c, JsonForm f) {
            sector_map_if(m, c.slower_than_you_in_sector, f);
          }),
    field("pit_stops", [](auto& m, const RivalRow& c, JsonForm) { m.signed_number(c.pit_stops); }),
    field("stopped_laps_ago",
          [](auto& m, const RivalRow& c, JsonForm) { m.unsigned_if(c.stopped_laps_ago); }),
    field("penalties",
          [](auto& m, const RivalRow& c, JsonForm) {
            // Only 0 is dropped, so a missing key means no penalties; `pit_stops` above writes its
            // 0.
            if (c.penalties != 0) m.signed_number(c.penalties);
          }),
    field("interval_s", [](auto& m, const RivalRow& c, JsonForm) { m.f64_if(c.interval_s); }),
    field("started", [](auto& m, const RivalRow& c, JsonForm) { m.unsigned_if(c.started); }));

using engine::FieldEntry;
// The record is the class leader's own entry: `cars` counts the whole class, while the driver,
// number, laps and best lap belong to that one car.
constexpr auto kClassSummary = record<FieldEntry>(
    field("class", [](auto& m, const FieldEntry& l, JsonForm) { m.text(l.class_); }),
    field("cars", [](auto& m, const FieldEntry& l, JsonForm) { m.unsigned_number(l.class_cars); }),
    field("leader", [](auto& m, const FieldEntry& l, JsonForm) { m.text(l.driver); }),
    field("car", [](auto& m, const FieldEntry& l, JsonForm) { m.text_if(l.number); }),
    field("laps", [](auto& m, const FieldEntry& l, JsonForm) { m.signed_number(l.laps); }),
    field("best_lap_s", [](auto& m, const FieldEntry& l, JsonForm) { m.f64_if(l.best_lap_s); }),
    field("overall_leader", [](auto& m, const FieldEntry& l, JsonForm) {
      if (l.overall_leader) m.boolean(true);
    }));

}  // namespace

json::Value reach_to_value(const engine::ReachVerdict& reach, JsonForm form) {
  return internal::record_value<kReach>(reach, form);
}

json::Value around_car_to_value(const engine::ClassRival& r, JsonForm form) {
  return internal::record_value<kAroundCar>(r, form);
}

json::Value traffic_car_to_value(const engine::TrafficCar& car, JsonForm form) {
  return internal::record_value<kTrafficCar>(car, form);
}

json::Value field_car_to_value(const engine::RivalRow& car, JsonForm form) {
  return internal::record_value<kFieldCar>(car, form);
}

json::Value class_summary_to_value(const engine::FieldEntry& leader, JsonForm form) {
  return internal::record_value<kClassSummary>(leader, form);
}

// Starts from a default Value and lets write_race_classes give it its shape, so the wrapping
// object is not spelled out again here.
json::Value race_classes_to_value(const std::vector<engine::FieldEntry>& classes, JsonForm form) {
  json::Value v;
  internal::write_race_classes(v, classes, form);
  return v;
}

// Defined by its qualified name, which compiles only when `internal` already declares this exact
// signature, so both must change together. The body is looked up inside `internal`, which is why
// write_records needs no prefix.
void internal::write_around(json::Value& out, const std::vector<engine::ClassRival>& cars,
                            JsonForm form) {
  write_records<kAroundCar>(out, cars, form);
}

void internal::write_traffic(json::Value& out, const std::vector<engine::TrafficCar>& cars,
                             JsonForm form) {
  write_records<kTrafficCar>(out, cars, form);
}

void internal::write_field(json::Value& out, const std::vector<engine::RivalRow>& cars,
                           JsonForm form) {
  write_records<kFieldCar>(out, cars, form);
}

void internal::write_race_classes(json::Value& out, const std::vector<engine::FieldEntry>& classes,
                                  JsonForm form) {
  Members m(out, 1);
  write_records<kClassSummary>(m.value("classes"), classes, form);
}

// From here on the overloads write to a json::Writer. They name the same tables as the Value
// overloads above, so a field added to a table reaches both.
void internal::write_around(json::Writer& w, const std::vector<engine::ClassRival>& cars,
                            JsonForm form) {
  write_records<kAroundCar>(w, cars, form);
}

void internal::write_traffic(json::Writer& w, const std::vector<engine::TrafficCar>& cars,
                             JsonForm form) {
  write_records<kTrafficCar>(w, cars, form);
}

void internal::write_field(json::Writer& w, const std::vector<engine::RivalRow>& cars,
                           JsonForm form) {
  write_records<kFieldCar>(w, cars, form);
}

void internal::write_race_classes(json::Writer& w, const std::vector<engine::FieldEntry>& classes,
                                  JsonForm form) {
  // This wrapper comes from no table, so its key and shape must be kept equal to the Value
  // overload's by hand. The calls must stay in this order: the key inside the open object, then
  // its list, then the end.
  w.begin_object();
  w.key("classes");
  write_records<kClassSummary>(w, classes, form);
  w.end_object();
}

}  // namespace wendivalo::collector
