#include "collector/records/request_pieces.h"

#include <cmath>
#include <utility>

#include "base/json_writer.h"
#include "base/numbers.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

json::Value number(double d) { return std::isfinite(d) ? json::make_float(d) : json::make_null(); }

json::Value optional_number(const std::optional<double>& d) {
  return d ? number(*d) : json::make_null();
}

json::Value text(const std::string& s) { return json::make_text(s); }
json::Value word(std::string_view s) { return json::make_text(std::string(s)); }

json::Value optional_text(const std::optional<std::string>& s) {
  return s ? json::make_text(*s) : json::make_null();
}

// Members in any order in, keys in byte order out.
json::Value sorted_object(std::vector<json::Member> members) {
  return json::generic(json::make_object(std::move(members)));
}

template <class T, class Make>
void add_if(std::vector<json::Member>& members, const char* key, const std::optional<T>& value,
            Make make) {
  if (value) members.push_back({key, make(*value)});
}

json::Value signed32(std::int32_t n) { return json::make_signed(n); }
json::Value unsigned32(std::uint32_t n) { return json::make_unsigned(n); }

}  // namespace

json::Value history_lap_to_value(const HistoryLap& lap) {
  return sorted_object({
      {"lap", json::make_signed(lap.lap)},
      {"lap_s", optional_number(lap.lap_s)},
      {"valid", json::make_bool(lap.valid)},
      {"wet", json::make_bool(lap.wet)},
      {"track_c", optional_number(lap.track_c)},
      {"corners", json::make_array(lap.corners)},
  });
}

json::Value fuel_summary_to_value(const engine::FuelVerdict& fuel) {
  std::vector<json::Member> m{{"laps", json::make_unsigned(fuel.laps)}};
  add_if(m, "fuel_laps", fuel.fuel_laps, unsigned32);
  add_if(m, "energy_laps", fuel.energy_laps, unsigned32);
  m.push_back({"limit", word(fuel.tank)});
  add_if(m, "state", fuel.state, word);
  add_if(m, "fuel_state", fuel.fuel_state, word);
  add_if(m, "energy_state", fuel.energy_state, word);
  return sorted_object(std::move(m));
}

json::Value reach_verdict_to_value(const engine::ReachVerdict& reach) {
  return sorted_object({
      {"state", text(reach.verdict)},
      {"p", number(reach.chance)},
      {"mu_s", number(reach.gain_per_lap)},
      {"laps", number(reach.laps_left)},
  });
}

json::Value iracing_race_state_to_value(const engine::IracingRaceState& s) {
  std::vector<json::Member> m{{"incidents", json::make_signed(s.incidents)}};
  add_if(m, "incident_limit", s.incident_limit, signed32);
  m.push_back({"black_flag", json::make_bool(s.black_flag)});
  m.push_back({"repair_flag", json::make_bool(s.repair_flag)});
  m.push_back({"repair_s", number(s.repair_s)});
  m.push_back({"optional_repair_s", number(s.optional_repair_s)});
  add_if(m, "fast_repairs_left", s.fast_repairs_left, signed32);
  add_if(m, "tyre_sets_left", s.tyre_sets_left, signed32);
  return sorted_object(std::move(m));
}

json::Value drs_state_to_value(const engine::DrsState& drs) {
  return sorted_object({
      {"open", json::make_bool(drs.open)},
      {"allowed", json::make_bool(drs.allowed)},
  });
}

json::Value ers_state_to_value(const engine::ErsState& ers) {
  return sorted_object({
      {"store_mj", number(ers.store_mj)},
      {"capacity_mj", number(ers.capacity_mj)},
      {"deploy_mode", text(ers.deploy_mode)},
      {"harvested_mj", number(ers.harvested_mj)},
      {"deployed_mj", number(ers.deployed_mj)},
  });
}

json::Value verdict_item_to_value(const engine::Finding& item) {
  std::vector<json::Member> m{
      {"skill", text(item.skill)},
      {"note", text(item.note)},
      {"now", text(item.now)},
  };
  add_if(m, "id", item.id, text);
  add_if(m, "kind", item.kind, text);
  add_if(m, "subject", item.subject, text);
  add_if(m, "verdict", item.verdict, text);
  return sorted_object(std::move(m));
}

json::Value upload_status_to_value(const UploadStatus& upload) {
  return sorted_object({
      {"name", text(upload.name)},
      {"state", text(upload.state)},
      {"sent", json::make_unsigned(upload.sent)},
      {"total", json::make_unsigned(upload.total)},
      {"error", optional_text(upload.error)},
  });
}

std::uint32_t note_view_ago_s(double stamp, double now) {
  // saturating_cast turns NaN into 0 and caps at the largest value.
  return base::saturating_cast<std::uint32_t>(std::round(base::nan_max(now - stamp, 0.0)));
}

}  // namespace wendivalo::collector
