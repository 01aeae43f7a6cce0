/*
 * Checks the flag and track-surface names, the join of driver entries with the per-car arrays into
 * records, the cursor that hands out those records one at a time, and the reader that fills the
 * arrays from a frame image. The record table starts each row from the same full inputs, changes
 * something about slot 5 or its driver and looks at what comes back. The last test goes through a
 * real image instead: it is encoded by the frame builder, parsed to a view, and the arrays are
 * read from that view.
 */
#include "iracing/car_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "iracing/image.h"
#include "iracing/tests/frame_fixture.h"

namespace wendivalo::iracing {
namespace {

// Turns the range into a vector so that gtest can compare and print it. The flags come in by value
// and are gone on return, so the names have to point at storage that outlives them.
std::vector<std::string_view> names_of(IracingFlagNames flags) {
  return {flags.begin(), flags.end()};
}

TEST(iracing_flag_names, lists_the_set_named_bits_in_bit_order) {
  using V = std::vector<std::string_view>;
  struct Row {
    std::uint32_t word;
    V want;
  };
  // The last row writes its bits from high to low, yet the names are wanted from bit 11 up to bit
  // 15: the order comes from the bit position alone.
  const Row rows[] = {
      {0, {}},
      {0x1 | 0x20, {"checkered", "blue"}},
      {1u << 25, {}},  // bits 22 to 27 have no name
      {0x40000, {"servicible"}},
      {0x10000 | 0x100000 | 0x200000, {"black", "repair", "dq_scoring_invalid"}},
      {0xF0000000, {"start_hidden", "start_ready", "start_set", "start_go"}},
      {0x8000 | 0x4000 | 0x2000 | 0x1000 | 0x800,
       {"ten_to_go", "five_to_go", "random_waving", "caution", "caution_waving"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(names_of(iracing_flag_names(row.word)), row.want);
  }
  // 32 bits less the six unnamed ones, 22 to 27, leave 26 names. Counting by iterator also shows
  // that the walk skips the gap and still reaches bits 28 to 31.
  const IracingFlagNames all = iracing_flag_names(0xFFFFFFFF);
  EXPECT_EQ(std::distance(all.begin(), all.end()), 26);
  EXPECT_TRUE(all.contains("furled"));
  EXPECT_FALSE(iracing_flag_names(0x20).contains("black"));
  // An empty name matches nothing, even though the word has a bit set.
  EXPECT_FALSE(iracing_flag_names(0x20).contains(""));
}

TEST(iracing_track_surface_name, maps_0_to_3_and_calls_the_rest_not_in_world) {
  struct Row {
    std::optional<std::int64_t> value;
    std::string_view want;
  };
  const Row rows[] = {{0, "off_track"},      {1, "pit_stall"},    {2, "approaching_pits"},
                      {3, "on_track"},       {-1, "not_in_world"}, {4, "not_in_world"},
                      {std::nullopt, "not_in_world"}};
  for (const Row& row : rows) {
    // 999 is only a label in the trace for the missing value; no row uses it as a number.
    SCOPED_TRACE(row.value.value_or(999));
    EXPECT_EQ(iracing_track_surface_name(row.value), row.want);
  }
}

// The car number is one above the slot, so slot 63 races as "64" and a record that mixes up the
// two fields fails.
IracingDriver driver(std::size_t car_idx) {
  IracingDriver d;
  d.car_idx = car_idx;
  d.user_name = "Driver " + std::to_string(car_idx);
  d.car_number = std::to_string(car_idx + 1);
  d.car_screen_name = "Car";
  d.car_class_short_name = "GT3";
  d.class_id = 1;
  return d;
}

// Sixty-four cars, every array full; each row of the table changes one thing.
IracingCarInputs full_inputs() {
  IracingCarInputs in;
  IracingCarArrays& a = in.arrays;
  // Half a lap of the 4000 m set below makes the expected distance 2000 m. The times, places and
  // lap count all differ from one another, so a field filled from the wrong array shows up.
  a.lap_fraction.assign(64, 0.5);
  a.position.assign(64, 4);
  a.class_position.assign(64, 2);
  a.laps_completed.assign(64, 7);
  a.on_pit_road.assign(64, 0);
  a.track_surface.assign(64, 3);
  a.last_lap_time.assign(64, 91.5);
  a.best_lap_time.assign(64, 90.25);
  a.estimated_time.assign(64, 40.0);
  a.f2_time.assign(64, 12.5);
  a.tyre_compound.assign(64, 1);
  a.car_flags.assign(64, 0);
  a.fast_repairs_used.assign(64, 0);
  in.track_length_m = 4000;
  // F2 times are reported only in a race, so the shared inputs have to be a race for the other F2
  // rows to mean anything.
  in.is_race = true;
  return in;
}

TEST(iracing_car_records, joins_each_accepted_driver_with_its_array_elements) {
  IracingCarInputs in = full_inputs();
  in.player_car_idx = 63;
  // 63 is the last index of a 64-entry array and 64 the first one past it, so the pair pins the
  // bound from both sides.
  std::vector<IracingDriver> drivers = {driver(0), driver(63), driver(64)};
  const std::vector<IracingCarRecord> records = iracing_car_records(drivers, in);
  // The count is asserted, not just expected, because records[1] is read next.
  ASSERT_EQ(records.size(), 2u);  // slot 64 lies past the 64-entry lap array
  const IracingCarRecord& r = records[1];
  EXPECT_EQ(r.car_idx, 63u);
  EXPECT_EQ(r.user_name, "Driver 63");
  EXPECT_EQ(r.car_number, "64");
  EXPECT_EQ(r.car_class_short_name, "GT3");
  EXPECT_DOUBLE_EQ(r.lap_distance_m, 2000);
  EXPECT_EQ(r.last_lap_s, 91.5);
  EXPECT_EQ(r.best_lap_s, 90.25);
  EXPECT_EQ(r.f2_time_s, 12.5);
  EXPECT_EQ(r.tyre_compound, 1);
  EXPECT_EQ(r.fast_repairs_used, 0);
  EXPECT_EQ(r.surface, "on_track");
  EXPECT_EQ(r.laps, 7);
  EXPECT_EQ(r.place, 4);
  EXPECT_EQ(r.class_place, 2);
  EXPECT_DOUBLE_EQ(r.est_time_s, 40);
  EXPECT_TRUE(r.is_player);
  EXPECT_FALSE(records[0].is_player);
}

TEST(iracing_car_records, reads_each_field_by_its_rule) {
  struct Row {
    const char* what;
    // Plain function pointers: the lambdas in the rows cannot capture, so whatever a row needs has
    // to arrive through these parameters.
    void (*change)(IracingCarInputs&, IracingDriver&);
    void (*check)(const std::vector<IracingCarRecord>&);
  };
  // at(0) throws when no record came back, which fails the test instead of reading past the end.
  // The position rows hold the place to 0 to 255: -1 becomes 0 and 300 becomes 255.
  const Row rows[] = {
      {"pace car gets no record", [](IracingCarInputs&, IracingDriver& d) { d.is_pace_car = true; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_TRUE(r.empty()); }},
      {"spectator gets no record", [](IracingCarInputs& in, IracingDriver& d) {
         d.is_spectator = true;
         // The loop below has already made slot 5 the player, so the index must move for this
         // driver to count as an ordinary spectator.
         in.player_car_idx = 6;  // the player's own row is kept even as a spectator
       },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_TRUE(r.empty()); }},
      {"no lap array, no records", [](IracingCarInputs& in, IracingDriver&) { in.arrays.lap_fraction.clear(); },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_TRUE(r.empty()); }},
      {"negative lap fraction", [](IracingCarInputs& in, IracingDriver&) { in.arrays.lap_fraction[5] = -1; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_EQ(r.at(0).lap_distance_m, 0); }},
      {"unknown track length", [](IracingCarInputs& in, IracingDriver&) { in.track_length_m = 0; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_EQ(r.at(0).lap_distance_m, 0); }},
      {"surface -1", [](IracingCarInputs& in, IracingDriver&) { in.arrays.track_surface[5] = -1; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_EQ(r.at(0).surface, "not_in_world"); }},
      {"position 0", [](IracingCarInputs& in, IracingDriver&) { in.arrays.position[5] = 0; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_EQ(r.at(0).place, 0); }},
      {"position -1", [](IracingCarInputs& in, IracingDriver&) { in.arrays.position[5] = -1; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_EQ(r.at(0).place, 0); }},
      {"position 300", [](IracingCarInputs& in, IracingDriver&) { in.arrays.position[5] = 300; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_EQ(r.at(0).place, 255); }},
      {"class position 0", [](IracingCarInputs& in, IracingDriver&) { in.arrays.class_position[5] = 0; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_EQ(r.at(0).class_place, 0); }},
      {"F2 time outside a race", [](IracingCarInputs& in, IracingDriver&) { in.is_race = false; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_FALSE(r.at(0).f2_time_s); }},
      {"F2 time -1 in a race", [](IracingCarInputs& in, IracingDriver&) { in.arrays.f2_time[5] = -1; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_FALSE(r.at(0).f2_time_s); }},
      {"F2 time 0 in a race", [](IracingCarInputs& in, IracingDriver&) { in.arrays.f2_time[5] = 0; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_EQ(r.at(0).f2_time_s, 0.0); }},
      {"no lap times yet", [](IracingCarInputs& in, IracingDriver&) {
         // Both -1 and 0 mean no lap time, unlike the F2 time, where 0 is a real value and is
         // kept.
         in.arrays.last_lap_time[5] = -1;
         in.arrays.best_lap_time[5] = 0;
       },
       [](const std::vector<IracingCarRecord>& r) {
         EXPECT_FALSE(r.at(0).last_lap_s);
         EXPECT_FALSE(r.at(0).best_lap_s);
       }},
      {"laps -1", [](IracingCarInputs& in, IracingDriver&) { in.arrays.laps_completed[5] = -1; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_EQ(r.at(0).laps, 0); }},
      {"tyre compound -1", [](IracingCarInputs& in, IracingDriver&) { in.arrays.tyre_compound[5] = -1; },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_FALSE(r.at(0).tyre_compound); }},
      {"short arrays read as absent", [](IracingCarInputs& in, IracingDriver&) {
         // Five entries cover slots 0 to 4, so slot 5 is the first one missing. The lap fractions
         // stay, since without them there would be no record to look at.
         in.arrays.position.resize(5);
         in.arrays.on_pit_road.clear();
         in.arrays.f2_time.clear();
         in.arrays.fast_repairs_used.clear();
         in.arrays.estimated_time.clear();
         in.arrays.track_surface.clear();
         in.arrays.car_flags.clear();
       },
       [](const std::vector<IracingCarRecord>& r) {
         // Each missing array has its own fallback: 0 for the place and the estimated time,
         // "not_in_world" for the surface, and no value for the F2 time and fast repairs.
         EXPECT_EQ(r.at(0).place, 0);
         EXPECT_FALSE(r.at(0).on_pit_road);
         EXPECT_FALSE(r.at(0).f2_time_s);
         EXPECT_FALSE(r.at(0).fast_repairs_used);
         EXPECT_EQ(r.at(0).est_time_s, 0);
         EXPECT_EQ(r.at(0).surface, "not_in_world");
         EXPECT_TRUE(r.at(0).flags.empty());
       }},
      {"flags and pit road", [](IracingCarInputs& in, IracingDriver&) {
         in.arrays.car_flags[5] = 0x1 | 0x20;
         in.arrays.on_pit_road[5] = 1;
       },
       [](const std::vector<IracingCarRecord>& r) {
         EXPECT_EQ(names_of(r.at(0).flags), (std::vector<std::string_view>{"checkered", "blue"}));
         EXPECT_TRUE(r.at(0).on_pit_road);
       }},
      {"no player index", [](IracingCarInputs& in, IracingDriver&) { in.player_car_idx.reset(); },
       [](const std::vector<IracingCarRecord>& r) { EXPECT_FALSE(r.at(0).is_player); }},
      {"AI and incidents from the driver list", [](IracingCarInputs&, IracingDriver& d) {
         d.is_ai = true;
         d.incidents = 4;
       },
       [](const std::vector<IracingCarRecord>& r) {
         EXPECT_TRUE(r.at(0).is_ai);
         EXPECT_EQ(r.at(0).incidents, 4);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Built anew for each row, so an array cleared by one row is full again for the next.
    IracingCarInputs in = full_inputs();
    in.player_car_idx = 5;
    std::vector<IracingDriver> drivers = {driver(5)};
    row.change(in, drivers[0]);
    row.check(iracing_car_records(drivers, in));
  }
}

TEST(iracing_next_car_record, walks_the_driver_list_in_order_skipping_refused_drivers) {
  const IracingCarInputs in = full_inputs();
  // Slot 70 lies past the arrays; a slot listed twice gets two records.
  const std::vector<IracingDriver> drivers = {driver(3), driver(70), driver(1), driver(3)};
  IracingCarCursor cursor{drivers, 0};
  std::vector<std::size_t> seen;
  while (auto r = iracing_next_car_record(cursor, in)) seen.push_back(r->car_idx);
  // Slot 70 is stepped over inside one call. It must not come back as an empty result, because
  // that is what ends the loop above, and slots 1 and 3 would be lost.
  EXPECT_EQ(seen, (std::vector<std::size_t>{3, 1, 3}));
  // A cursor that has run out stays at the end when it is asked again.
  EXPECT_FALSE(iracing_next_car_record(cursor, in));
}

TEST(iracing_read_car_arrays, reads_whole_arrays_in_any_type_and_leaves_missing_ones_empty) {
  using frames::FrameBuilder;
  FrameBuilder frame("", frames::without(frames::adapter_variables(), {"CarIdxF2Time"}));
  frame.set("CarIdxLapDistPct", 0.25, 3)
      .set("CarIdxOnPitRoad", 1, 3)
      .set("CarIdxSessionFlags", 2147483648.0, 3)  // bit 31: read unsigned
      .set("CarIdxPosition", -2, 3);
  // Kept in a named variable because the view's row points into these bytes.
  const std::vector<std::byte> image = frame.image();
  auto view = iracing_parse_image(image);
  ASSERT_TRUE(view) << view.error();

  IracingCarArrays a;
  a.f2_time = {1, 2, 3};  // stale content from an earlier frame goes
  iracing_read_car_arrays(*view, a);
  EXPECT_TRUE(a.f2_time.empty());
  ASSERT_EQ(a.lap_fraction.size(), 64u);
  // Covers the slots that were not set as well; the builder left those at -1.
  EXPECT_EQ(a.lap_fraction, *iracing_read_array_f64(*view, "CarIdxLapDistPct", 0, 64));
  EXPECT_EQ(a.lap_fraction[3], 0.25);
  EXPECT_EQ(a.on_pit_road[3], 1);
  // 2147483648 is 2^31, which a signed 32-bit read would turn into -2147483648.
  EXPECT_EQ(a.car_flags[3], 2147483648LL);
  // The reader passes the raw -2 on; raising negative places to 0 is left to the step that builds
  // the records.
  EXPECT_EQ(a.position[3], -2);
  EXPECT_EQ(a.car_flags, *iracing_read_array_i64(*view, "CarIdxSessionFlags", 0, 64));
  EXPECT_EQ(a.track_surface, *iracing_read_array_i64(*view, "CarIdxTrackSurface", 0, 64));
}

}  // namespace
}  // namespace wendivalo::iracing
