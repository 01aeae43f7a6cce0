/*
 * Converts the raw lists of the F1 state into snapshot records, mostly by one pass that filters,
 * translates codes through the name tables and scales units. The results are rebuilt from the
 * state on each call, with nothing remembered in between, so ids and warning counts depend on the
 * input lists alone. Car views are made first in a snapshot, because contact records search them
 * for driver names. The flashback pruning is the one step that works the other way and changes the
 * state's own lists.
 */
#include "f1/state_lists.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "f1/names.h"

namespace wendivalo::f1 {
namespace {

template <class T>
void drop_after(std::vector<T>& entries, float flashback_time_s) {
  // Entry times are float session times widened to double, so the limit is widened too and an
  // entry at exactly the flashback time compares equal and stays. A NaN limit empties the list.
  const double limit = flashback_time_s;
  // `!(a <= b)` rather than `a > b` so a NaN on either side drops the entry.
  std::erase_if(entries, [limit](const T& e) { return !(e.time_s <= limit); });
}

std::string reason_text(std::string_view word) {
  std::string text(word);
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

}  // namespace

void f1_drop_after_flashback(std::vector<F1Penalty>& penalties, float flashback_time_s) {
  drop_after(penalties, flashback_time_s);
}

void f1_drop_after_flashback(std::vector<F1Contact>& contacts, float flashback_time_s) {
  drop_after(contacts, flashback_time_s);
}

std::vector<snapshot::F1TyreSetInfo> f1_tyre_sets_list(std::span<const F1TyreSetData> sets) {
  std::vector<snapshot::F1TyreSetInfo> out;
  out.reserve(sets.size());
  for (const F1TyreSetData& set : sets) {
    if (set.visual_tyre_compound == 0) continue;  // an empty slot
    snapshot::F1TyreSetInfo info;
    info.visual = f1_visual_compound_word(set.visual_tyre_compound);
    info.actual = f1_actual_compound_word(set.actual_tyre_compound);
    info.lap_delta_s = set.lap_delta_time_ms / 1000.0;
    info.wear_pct = set.wear_pct;
    info.life_laps = set.life_span_laps;
    info.available = set.available;
    info.fitted = set.fitted;
    out.push_back(std::move(info));
  }
  return out;
}

std::vector<snapshot::F1ForecastSample> f1_forecast_for_session(
    std::span<const F1ForecastRaw> samples, std::uint8_t session_type) {
  std::vector<snapshot::F1ForecastSample> out;
  for (const F1ForecastRaw& raw : samples) {
    if (raw.session_type != session_type) continue;
    snapshot::F1ForecastSample sample;
    // The game's code becomes a word and the word a snapshot value; a word the snapshot doesn't
    // know gives unknown, and the sample is kept.
    sample.weather = snapshot::f1_weather_from_word(f1_weather_word(raw.weather))
                         .value_or(snapshot::F1Weather::unknown);
    sample.time_offset_min = raw.time_offset_min;
    sample.rain_pct = raw.rain_percentage;
    sample.track_temp_c = raw.track_temperature_c;
    sample.air_temp_c = raw.air_temperature_c;
    out.push_back(sample);
  }
  return out;
}

std::vector<double> f1_yellow_zone_starts(std::span<const F1MarshalZone> zones) {
  std::vector<double> out;
  for (const F1MarshalZone& zone : zones) {
    if (zone.zone_flag == 3) out.push_back(zone.zone_start);
  }
  return out;
}

std::vector<F1ZoneRange> f1_yellow_zone_ranges(std::span<const F1MarshalZone> zones) {
  std::vector<F1ZoneRange> out;
  for (std::size_t k = 0; k < zones.size(); ++k) {
    if (zones[k].zone_flag != 3) continue;
    // The next zone ends this one whatever its flag, so the zones must come in lap order. Yellow
    // zones starting at 0.4 and 0.55, followed by any zone at 0.7, give two touching ranges, 0.4
    // to 0.55 and 0.55 to 0.7, not one.
    const double end = k + 1 < zones.size() ? double{zones[k + 1].zone_start} : 1.0;
    out.push_back(F1ZoneRange{zones[k].zone_start, end});
  }
  return out;
}

std::vector<F1CarView> f1_car_views(const F1State& state, std::size_t first, std::size_t count) {
  std::vector<F1CarView> views;
  // `count` is an exclusive end slot, not a number of views to return.
  const std::size_t end = std::min(count, state.lap_records.size());
  // Guards the unsigned subtraction: with first 5 and end 3 it would wrap to a huge reserve.
  views.reserve(end > first ? end - first : 0);
  for (std::size_t i = first; i < end; ++i) {
    const F1CarLapData& lap = state.lap_records[i];
    // Skipped slots leave no gap, so an index into the result is not a car slot; cars have to be
    // looked up by car_index.
    if (lap.result_status == 0 || lap.car_position == 0) continue;
    views.push_back(f1_car_view(state, i));
  }
  return views;
}

std::array<F1WheelView, 4> f1_wheel_views(const std::array<std::uint8_t, 4>& order,
                                          const F1CarTelemetryData& telemetry,
                                          const F1CarDamageData& damage,
                                          const std::optional<F1WheelSlip>& slip) {
  std::array<F1WheelView, 4> wheels{};
  for (std::size_t p = 0; p < 4; ++p) {
    const std::size_t g = order[p] & 3u;  // a table entry past 3 must not read out of bounds
    F1WheelView& w = wheels[p];
    w.surface_c = telemetry.tyres_surface_temperature_c[g];
    w.inner_c = telemetry.tyres_inner_temperature_c[g];
    w.pressure_kpa = telemetry.tyres_pressure_psi[g] * kPsiToKpa;
    // Wear of 35 percent leaves a tread of 0.65.
    w.tread = 1.0 - damage.tyres_wear_pct[g] / 100.0;
    w.brake_c = telemetry.brakes_temperature_c[g];
    w.slip = slip ? double{slip->ratio[g]} : 0.0;
    w.tyre_damage = damage.tyres_damage_pct[g];
    w.blisters = damage.tyre_blisters_pct[g];
    w.brake_damage = damage.brakes_damage_pct[g];
    w.surface = telemetry.surface_type[g];
  }
  return wheels;
}

// Walks the penalties in arrival order and counts from scratch, so a warning removed by a
// flashback also drops out of the later counts. Two warnings for car 7 with one for car 3 between
// them count 1, 1, 2.
std::vector<snapshot::F1PenaltyEvent> f1_penalty_records(std::span<const F1Penalty> penalties) {
  std::vector<snapshot::F1PenaltyEvent> out;
  std::map<std::uint8_t, std::uint8_t> warnings;  // per car, for this call only
  for (const F1Penalty& p : penalties) {
    const std::string_view word = p.penalty_word;
    snapshot::F1PenaltyKind kind;
    if (word == "stop_go") {
      kind = snapshot::F1PenaltyIssued{"Stop/Go", reason_text(p.infringement_word), static_cast<double>(p.seconds)};
    } else if (word == "time_penalty") {
      kind = snapshot::F1PenaltyIssued{"Time Penalty", reason_text(p.infringement_word),
                                       static_cast<double>(p.seconds)};
    } else if (word == "drive_through") {
      kind = snapshot::F1PenaltyIssued{"Drive Thru", reason_text(p.infringement_word), 0.0};
    } else if (word == "warning") {
      std::uint8_t& count = warnings[p.vehicle_index];
      // Stops at 255, where one more step would wrap the byte to 0.
      if (count < 255) ++count;
      kind = snapshot::F1PenaltyWarning{reason_text(p.infringement_word), count};
    } else if (word == "stop_go_served" || word == "drive_through_served") {
      kind = snapshot::F1PenaltyServed{};
    } else if (word == "disqualified") {
      kind = snapshot::F1PenaltyDisqualified{};
    } else {
      continue;
    }
    snapshot::F1PenaltyEvent event;
    // Built from stored values alone, so a penalty keeps its id from one call to the next. A
    // served stop-go has no infringement word and its id ends in a colon: car 7 at 95.25 s gives
    // "f1:95.25:7:stop_go_served:".
    event.id = fmt::format("f1:{:.2f}:{}:{}:{}", p.time_s, p.vehicle_index, p.penalty_word,
                           p.infringement_word);
    event.kind = std::move(kind);
    event.car_id = p.vehicle_index;
    out.push_back(std::move(event));
  }
  return out;
}

std::vector<snapshot::F1ContactEvent> f1_contact_records(std::span<const F1Contact> contacts,
                                                         std::span<const F1CarView> views) {
  std::vector<snapshot::F1ContactEvent> out;
  out.reserve(contacts.size());
  for (const F1Contact& c : contacts) {
    snapshot::F1ContactEvent event;
    event.id = fmt::format("f1c:{:.2f}:{}", c.time_s, c.other_car_index);
    for (const F1CarView& view : views) {
      // A matching view without a name doesn't end the search; if no named one follows,
      // other_driver keeps its default.
      if (view.car_index == c.other_car_index && !view.driver_name.empty()) {
        event.other_driver = view.driver_name;
        break;
      }
    }
    event.severity = c.severity;
    out.push_back(std::move(event));
  }
  return out;
}

// Made for every car of every snapshot: put together by hand, which costs a
// fraction of a format call.
std::string car_label(std::string_view name, std::uint8_t race_number) {
  if (race_number == 0) return std::string(name);
  const std::string number = std::to_string(unsigned{race_number});
  std::string label;
  // The 2 covers the space and the '#': "Ferrari #16" takes 7 + 2 + 2 = 11 characters.
  label.reserve(name.size() + 2 + number.size());
  if (!name.empty()) label.append(name).push_back(' ');
  label.push_back('#');
  label.append(number);
  return label;
}

// The order of the tests decides when the two words disagree. A listed dry compound wins over the
// visual word, so C3 shown as soft gives 90, not 80. The visual word matters once the actual one
// is not listed: soft then gives 80. A visual inter is tested before an actual wet, so that pair
// gives 65.
double f1_optimal_tyre_temp(std::string_view actual, std::string_view visual) {
  if (actual == "inter") return 65;
  if (actual == "C5") return 80;
  if (actual == "C4") return 85;
  if (actual == "C3") return 90;
  if (actual == "C2") return 95;
  if (actual == "C1") return 105;
  if (actual == "C0") return 115;
  if (actual == "C6") return 75;
  if (visual == "inter") return 65;
  if (actual == "wet") return 55;
  if (visual == "medium") return 85;
  if (visual == "soft") return 80;
  if (visual == "wet") return 55;
  return 90;
}


}  // namespace wendivalo::f1
