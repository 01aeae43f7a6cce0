/*
 * Checks the helpers that turn raw F1 state lists into the records shown in a snapshot: penalties,
 * contacts, tyre sets, forecast, yellow zones, labels, tyre temperatures, wheels and cars. Each
 * test builds small inputs by hand and calls the helpers directly, with no datagram involved. The
 * inputs mix ordinary entries with ones that must be dropped or fall back to a default, so the
 * results show both the mapping and the filter. Nothing is shared between the tests except
 * penalty_at, which fills in one penalty.
 */
#include "f1/state_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace wendivalo::f1 {
namespace {

// Every penalty gets 5 seconds whatever its word. A result of 0 seconds therefore shows that the
// code under test dropped the value, not that the input lacked it.
F1Penalty penalty_at(double t, std::uint8_t car, std::string word, std::string reason = "") {
  F1Penalty p;
  p.time_s = t;
  p.vehicle_index = car;
  p.penalty_word = std::move(word);
  p.infringement_word = std::move(reason);
  p.seconds = 5;
  return p;
}

TEST(f1_drop_after_flashback, keeps_entries_up_to_the_flashback_time) {
  // The times are out of order on purpose: the entry at 50.0 comes after later ones and must
  // survive, so cutting the list at the first late entry would fail. The entry at exactly 100.0
  // stays. The NaN entry goes, as no comparison with NaN is true.
  std::vector<F1Penalty> penalties = {penalty_at(99.0, 1, "warning"), penalty_at(100.0, 2, "warning"),
                                      penalty_at(100.5, 3, "warning"),
                                      penalty_at(std::nan(""), 4, "warning"),
                                      penalty_at(50.0, 5, "warning")};
  f1_drop_after_flashback(penalties, 100.0f);
  ASSERT_EQ(penalties.size(), 3u);
  // Cars 1, 2 and 5 remain, in the order they had before.
  EXPECT_EQ(penalties[0].vehicle_index, 1);
  EXPECT_EQ(penalties[1].vehicle_index, 2);
  EXPECT_EQ(penalties[2].vehicle_index, 5);

  // The same rule holds for contacts, whose fields are the time, the other car and the severity.
  std::vector<F1Contact> contacts = {{100.0, 1, 700}, {100.5, 2, 700}};
  f1_drop_after_flashback(contacts, 100.0f);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].other_car_index, 1u);
}

TEST(f1_penalty_records, maps_penalty_words_to_kinds) {
  // Eleven penalties give nine records: the grid penalty and the unknown word produce none. From
  // the fourth entry on, a record's index is therefore one lower than its input's; the second
  // warning for car 3 is penalties[4] but records[3].
  const std::vector<F1Penalty> penalties = {
      penalty_at(1234.567, 5, "time_penalty", "corner_cutting_gained_time"),
      penalty_at(10.0, 3, "warning", "corner_cutting_gained_time"),
      penalty_at(11.0, 7, "warning", "ignoring_blue_flags"),
      penalty_at(12.0, 3, "grid_penalty", "engine_component_change"),
      penalty_at(13.0, 3, "warning", "pit_lane_speeding"),
      penalty_at(14.0, 2, "stop_go", "pit_lane_speeding"),
      penalty_at(15.0, 2, "drive_through", "jump_start"),
      penalty_at(16.0, 2, "stop_go_served"),
      penalty_at(17.0, 4, "drive_through_served"),
      penalty_at(18.0, 6, "disqualified", "black_flag_timer"),
      penalty_at(19.0, 6, "unknown", "unknown"),
  };
  const std::vector<snapshot::F1PenaltyEvent> records = f1_penalty_records(penalties);
  ASSERT_EQ(records.size(), 9u);

  // The id joins time, car, word and reason, with the time rounded to two decimals, so 1234.567
  // becomes 1234.57. It uses the raw words, while the label and reason below are rewritten for
  // display.
  EXPECT_EQ(records[0].id, "f1:1234.57:5:time_penalty:corner_cutting_gained_time");
  EXPECT_EQ(records[0].car_id, 5);
  const auto* issued = std::get_if<snapshot::F1PenaltyIssued>(&records[0].kind);
  // get_if returns null when the record holds another kind, so the test must stop here before the
  // pointer is used.
  ASSERT_TRUE(issued);
  EXPECT_EQ(issued->label, "Time Penalty");
  EXPECT_EQ(issued->reason, "corner cutting gained time");
  EXPECT_EQ(issued->seconds, 5.0);

  struct Warn {
    std::size_t index;
    std::uint8_t car, count;
  };
  // Warnings are counted per car. Car 3 gets 1, car 7 starts its own count at 1, and the next
  // warning for car 3 gets 2. The grid penalty for car 3 in between does not raise the count.
  for (const Warn w : {Warn{1, 3, 1}, Warn{2, 7, 1}, Warn{3, 3, 2}}) {
    SCOPED_TRACE(w.index);
    EXPECT_EQ(records[w.index].car_id, w.car);
    const auto* warning = std::get_if<snapshot::F1PenaltyWarning>(&records[w.index].kind);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->count, w.count);
  }
  EXPECT_EQ(std::get<snapshot::F1PenaltyWarning>(records[2].kind).reason, "ignoring blue flags");

  const auto& stop_go = std::get<snapshot::F1PenaltyIssued>(records[4].kind);
  EXPECT_EQ(stop_go.label, "Stop/Go");
  EXPECT_EQ(stop_go.seconds, 5.0);
  const auto& drive_through = std::get<snapshot::F1PenaltyIssued>(records[5].kind);
  EXPECT_EQ(drive_through.label, "Drive Thru");
  // The input had 5 seconds, but a drive-through is served by driving through the pit lane, so its
  // record carries 0. The stop/go above keeps its 5.
  EXPECT_EQ(drive_through.seconds, 0.0);
  EXPECT_TRUE(std::holds_alternative<snapshot::F1PenaltyServed>(records[6].kind));
  // This penalty has no reason, and the id still ends with the separator before the empty field.
  EXPECT_EQ(records[6].id, "f1:16.00:2:stop_go_served:");
  EXPECT_TRUE(std::holds_alternative<snapshot::F1PenaltyServed>(records[7].kind));
  EXPECT_TRUE(std::holds_alternative<snapshot::F1PenaltyDisqualified>(records[8].kind));

  // Counting starts again with every call.
  const auto again = f1_penalty_records(std::vector<F1Penalty>{penalties[4]});
  ASSERT_EQ(again.size(), 1u);
  // This same warning counted 2 in the full list. On its own it counts 1, so callers must pass the
  // whole list to get running counts.
  EXPECT_EQ(std::get<snapshot::F1PenaltyWarning>(again[0].kind).count, 1);
}

TEST(f1_tyre_sets_list, skips_empty_slots_and_names_compounds) {
  F1TyreSetData soft;
  soft.actual_tyre_compound = 16;
  soft.visual_tyre_compound = 16;
  soft.wear_pct = 12;
  soft.life_span_laps = 20;
  soft.lap_delta_time_ms = -1250;
  soft.available = true;
  soft.fitted = true;
  F1TyreSetData odd;
  odd.actual_tyre_compound = 9;
  odd.visual_tyre_compound = 9;
  // The default record in the middle stands for an empty slot. It is skipped, so the third slot
  // becomes list[1] and list positions no longer match slot numbers.
  const F1TyreSetData sets[] = {soft, F1TyreSetData{}, odd};

  const auto list = f1_tyre_sets_list(sets);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].visual, "soft");
  EXPECT_EQ(list[0].actual, "C5");
  // Milliseconds become seconds and the sign is kept: -1250 ms gives -1.25 s.
  EXPECT_DOUBLE_EQ(list[0].lap_delta_s, -1.25);
  EXPECT_EQ(list[0].wear_pct, 12);
  EXPECT_EQ(list[0].life_laps, 20);
  EXPECT_TRUE(list[0].available);
  EXPECT_TRUE(list[0].fitted);
  // Compound code 9 has no visual name, which gives an empty string, but it does have a name as an
  // actual compound. The two codes are looked up separately.
  EXPECT_EQ(list[1].visual, "");
  EXPECT_EQ(list[1].actual, "dry");
}

TEST(f1_forecast_for_session, keeps_the_samples_of_the_session_type) {
  // Judging by the checks below, the fields are session type, minutes ahead, weather code, track
  // temperature, air temperature and rain percentage.
  const F1ForecastRaw samples[] = {
      {15, 0, 0, 30, 20, 5},
      {16, 5, 1, 30, 20, 5},  // another session, left out
      {15, 10, 3, 28, 19, 60},
      {15, 15, 6, -2, -5, 90},
  };
  const auto forecast = f1_forecast_for_session(samples, 15);
  ASSERT_EQ(forecast.size(), 3u);
  EXPECT_EQ(forecast[0].weather, snapshot::F1Weather::clear);
  EXPECT_EQ(forecast[1].weather, snapshot::F1Weather::light_rain);
  EXPECT_EQ(forecast[1].time_offset_min, 10);
  EXPECT_EQ(forecast[1].rain_pct, 60);
  EXPECT_EQ(forecast[1].track_temp_c, 28);
  EXPECT_EQ(forecast[1].air_temp_c, 19);
  // Weather code 6 has no matching value and maps to unknown; the sample itself is kept with its
  // other fields.
  EXPECT_EQ(forecast[2].weather, snapshot::F1Weather::unknown);
  EXPECT_EQ(forecast[2].track_temp_c, -2);

  // The span holds just the sample of session type 16, so nothing matches 15 and the list is
  // empty.
  EXPECT_TRUE(f1_forecast_for_session(std::span(samples).subspan(1, 1), 15).empty());
}

TEST(f1_yellow_zone_ranges, runs_each_yellow_zone_to_the_next_start) {
  // Each zone has a start as a fraction of the lap and a flag, where 3 is yellow. A zone has no
  // end of its own; it runs until the next one begins.
  const F1MarshalZone zones[] = {{0.0f, 3}, {0.3f, 1}, {0.6f, 3}};
  const std::vector<double> starts = f1_yellow_zone_starts(zones);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_DOUBLE_EQ(starts[0], 0.0);
  // The wanted value is the float 0.6f widened to double. That is slightly off the double 0.6, and
  // EXPECT_DOUBLE_EQ would see the two as different.
  EXPECT_DOUBLE_EQ(starts[1], double{0.6f});
  const std::vector<F1ZoneRange> ranges = f1_yellow_zone_ranges(zones);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_DOUBLE_EQ(ranges[0].start, 0.0);
  // The first yellow zone ends at 0.3, where the next zone starts, even though that zone is not
  // yellow. Looking only at yellow zones would wrongly give 0.6.
  EXPECT_DOUBLE_EQ(ranges[0].end, double{0.3f});
  EXPECT_DOUBLE_EQ(ranges[1].start, double{0.6f});
  // The last zone has no successor and runs to the end of the lap, 1.0.
  EXPECT_DOUBLE_EQ(ranges[1].end, 1.0);
  EXPECT_TRUE(f1_yellow_zone_ranges(std::span(zones).subspan(1, 1)).empty());
}

TEST(car_label, joins_name_and_number) {
  struct Row {
    std::string_view name;
    std::uint8_t number;
    std::string_view want;
  };
  // A race number of 0 means there is none, so no "#0" appears. The space is added only when both
  // parts are present.
  const Row rows[] = {
      {"Mercedes", 44, "Mercedes #44"},
      {"Mercedes", 0, "Mercedes"},
      {"", 44, "#44"},
      {"", 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    EXPECT_EQ(car_label(row.name, row.number), row.want);
  }
}

TEST(f1_optimal_tyre_temp, takes_the_first_matching_compound_rule) {
  struct Row {
    std::string_view actual, visual;
    double want;
  };
  // The actual compound is tried first: C6 gives 75 although its visual soft alone gives 80, and
  // C0 gives 115 although hard alone gives 90. An unlisted C9 falls back to its visual name.
  // super_soft gives 90 and not 80, so the name must match as a whole and not by containing
  // "soft".
  const Row rows[] = {
      {"C3", "hard", 90},   {"C6", "soft", 75},    {"C0", "hard", 115},
      {"", "soft", 80},     {"wet", "wet", 55},    {"inter", "inter", 65},
      {"", "inter", 65},    {"", "medium", 85},    {"", "wet", 55},
      {"", "hard", 90},     {"", "super_soft", 90}, {"C9", "soft", 80},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.actual) + "/" + std::string(row.visual));
    EXPECT_EQ(f1_optimal_tyre_temp(row.actual, row.visual), row.want);
  }
}

TEST(f1_contact_records, names_the_other_driver_from_the_first_named_view) {
  // Three views share car 2: one without a name and two with different names. The search must pass
  // over the empty one and stop at the first name it finds.
  std::vector<F1CarView> views(4);
  views[0].car_index = 2;  // no name
  views[1].car_index = 2;
  views[1].driver_name = "ALONSO";
  views[2].car_index = 2;
  views[2].driver_name = "LATER";
  views[3].car_index = 5;
  const F1Contact contacts[] = {{925.491, 2, 1500}, {930.0, 5, 700}, {931.0, 9, 6000}};

  const auto records = f1_contact_records(contacts, views);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].id, "f1c:925.49:2");
  // The second view wins over the third, although both are named and belong to the same car.
  EXPECT_EQ(records[0].other_driver, "ALONSO");
  EXPECT_EQ(records[0].severity, 1500);
  EXPECT_EQ(records[1].other_driver, std::nullopt);  // a view with an empty name
  EXPECT_EQ(records[2].other_driver, std::nullopt);  // no view at all
  EXPECT_EQ(records[2].id, "f1c:931.00:9");
}

TEST(f1_wheel_views, reorders_game_wheels_front_first) {
  // Each array holds a distinct value per wheel, so a value taken from the wrong wheel shows up in
  // the loop below.
  F1CarTelemetryData tel;
  tel.tyres_surface_temperature_c = {80, 81, 90, 91};  // RL, RR, FL, FR
  tel.tyres_inner_temperature_c = {100, 101, 110, 111};
  tel.tyres_pressure_psi = {21.0f, 21.5f, 23.0f, 23.5f};
  tel.brakes_temperature_c = {500, 501, 600, 601};
  tel.surface_type = {0, 1, 7, 11};
  F1CarDamageData damage;
  damage.tyres_wear_pct = {10, 20, 30, 40};
  damage.tyres_damage_pct = {1, 2, 3, 4};
  damage.tyre_blisters_pct = {5, 6, 7, 8};
  damage.brakes_damage_pct = {9, 10, 11, 12};
  const F1WheelSlip slip{{0.01f, 0.02f, 0.03f, 0.04f}, {}};

  const auto wheels = f1_wheel_views(kF1WheelOrder, tel, damage, slip);
  // For each output wheel, the index of the same wheel in the game's arrays. Output is FL, FR, RL,
  // RR, so output 0 reads game index 2 and output 2 reads game index 0.
  const std::size_t game[] = {2, 3, 0, 1};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const std::size_t g = game[k];
    EXPECT_EQ(wheels[k].surface_c, tel.tyres_surface_temperature_c[g]);
    EXPECT_EQ(wheels[k].inner_c, tel.tyres_inner_temperature_c[g]);
    // Converts psi to kPa; 23.0 psi on the front left gives about 158.58 kPa.
    EXPECT_DOUBLE_EQ(wheels[k].pressure_kpa, tel.tyres_pressure_psi[g] * 6.894757);
    // Tread is the share left, not the wear: a wear of 30 percent on the front left gives 0.7.
    EXPECT_DOUBLE_EQ(wheels[k].tread, 1.0 - damage.tyres_wear_pct[g] / 100.0);
    EXPECT_EQ(wheels[k].brake_c, tel.brakes_temperature_c[g]);
    EXPECT_DOUBLE_EQ(wheels[k].slip, slip.ratio[g]);
    EXPECT_EQ(wheels[k].tyre_damage, damage.tyres_damage_pct[g]);
    EXPECT_EQ(wheels[k].blisters, damage.tyre_blisters_pct[g]);
    EXPECT_EQ(wheels[k].brake_damage, damage.brakes_damage_pct[g]);
    EXPECT_EQ(wheels[k].surface, tel.surface_type[g]);
  }
  // Repeats one wheel with a literal value, so the check does not depend on the index table used
  // in the loop.
  EXPECT_DOUBLE_EQ(wheels[0].pressure_kpa, 23.0 * 6.894757);  // front-left

  const auto no_slip = f1_wheel_views(kF1WheelOrder, tel, F1CarDamageData{}, std::nullopt);
  // Slip data is optional, and without it the slip reads 0.
  EXPECT_EQ(no_slip[0].slip, 0.0);
  EXPECT_EQ(no_slip[0].tread, 1.0);  // no damage record: no wear
}

TEST(f1_car_views, lists_used_slots_in_slot_order) {
  F1State state;
  // Only the lap records are filled, and the rest of the state keeps its defaults, so views must
  // also be built for cars that have no other data.
  for (std::uint8_t i = 0; i < 5; ++i) {
    F1CarLapData lap;
    lap.car_position = i + 1;
    lap.result_status = 2;
    state.lap_records.push_back(lap);
  }
  // A slot counts as used only with both a result status and a position. Slot 1 loses the first
  // and slot 3 the second, which leaves slots 0, 2 and 4.
  state.lap_records[1].result_status = 0;
  state.lap_records[3].car_position = 0;

  const auto views = f1_car_views(state, 0, state.lap_records.size());
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].car_index, 0);
  EXPECT_EQ(views[1].car_index, 2);
  EXPECT_EQ(views[2].car_index, 4);
  // A count past the lap records stops at their end.
  EXPECT_EQ(f1_car_views(state, 3, 40).size(), 1u);
}

}  // namespace
}  // namespace wendivalo::f1
