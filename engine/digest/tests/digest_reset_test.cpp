/*
 * Checks which parts of a DigestState survive digest_session_reset and digest_rewind, and how the
 * cell behind held_verdicts guards its single borrow. filled_state supplies a state moved off its
 * fresh values. The reset tests pass it on to expect_fresh_but_kept, while the rewind test
 * compares the survivors with a second filled_state. A member therefore has to be set in the first
 * helper and asserted afterwards before a wrong clear can show. The cell tests stand apart and
 * turn on scope, because a borrow lasts as long as the object borrow() returned.
 */
#include "engine/digest/digest_reset.h"

#include <gtest/gtest.h>

#include <string>

#include "base/engine_fault.h"
#include "engine/digest/digest_state.h"

namespace wendivalo::engine {
namespace {

// A state with every member away from its fresh value, as after a long race.
DigestState filled_state() {
  // Values here must differ from the fresh ones. A member left at its default would pass the reset
  // checks even if the reset skipped it, so a new member of the state needs a line here and one in
  // expect_fresh_but_kept.
  DigestState s;
  s.early_penalty_clock = 12.0;
  s.slip_laps.this_lap.push_back(
      SlipEpisode{"Eau Rouge", 0.4, 30.0, SlipKind::lock, SlipAxle::front});
  s.slip_laps.lap = 4;
  s.moment.last_call_at = 300.0;
  // The parts agree with each other: 2.85 is the midpoint of 2.8 and 2.9, and the energy line
  // below does the same with 0.055 between 0.05 and 0.06. The rewind test relies on the three
  // parts being set separately, since it expects the mark to go and the other two to stay.
  s.fuel_lap_use = {LapMark{4, 50.0}, {2.8, 2.9}, 2.85};
  s.condition_at_hit = {0.1, 0.3};
  s.energy_lap_use = {LapMark{4, 0.7}, {0.05, 0.06}, 0.055};
  s.fuel_last_lap = 2.9;
  s.energy_last_lap = 0.06;
  s.tread_mark = LapMark{4, 0.9};
  s.tread_per_lap = 0.01;
  s.corners.track = "Spa";
  s.corners.last_tick_s = 400.0;
  s.last_lap_seen = 121.0;
  s.lap_done_at = 390.0;
  s.traffic_lap = {true, 1.5, 2, 390.0};
  s.stint_started_at = 10.0;
  s.stint_laps.push_back({121.0, 1, true});
  s.lap_incidents = 2;
  s.control_laps.lap = 4;
  s.control_laps.laps.push_back(ControlLap{0.56, 3, 2, 0.1, 1, 0, true});
  s.first_lap_s = 125.0;
  s.last_hit_at = 380.0;
  s.damage_pace.hit_at = 380.0;
  s.impact_watch = ImpactWatch{379.0, 380.0, 12.0};
  s.race_green_since = 5.0;
  s.car_condition.pit_total = 30.0;
  s.car_condition.ve_per_lap.emplace("Ana Souza", 0.05);
  s.car_condition.under_caution = true;
  s.previous_best_lap = 122.0;
  s.best_lap_seen = 121.0;
  s.pit_box_lap_m = 150.0;
  s.run_start_tread = 1.0;
  s.run_peak_tyre = RunPeakTyre{98.0, 2};
  s.lap_pressures = LapPressures{180.0, 175.0};
  s.crash.spinning = true;
  s.crash.names.push_back("Ben Ode");
  s.impact_clock_prev = 379.0;
  s.last_pits_at = 9.0;
  s.last_incident_at = 381.0;
  s.incident = IncidentCost{true, 0.2, 380.0, 385.0, 0.0, 1.4, false, 3, 4, true, false};
  s.place_ring.push_back({385.0, 3});
  // Repeats the 2.85 a lap and the 121.0 best lap set elsewhere in this state. It is one of the
  // four parts that the session reset must carry over unchanged.
  s.fuel_memory = FuelMemory{"Spa|Porsche 963", 2.85, 121.0};
  s.dirty_drivers = {"Ben Ode"};
  s.dirty_warned.emplace("Ben Ode", 200.0);
  s.delta_ring.push_back({385.0, 4, 0.6});
  s.moment_events.push_back({"e1", "lap", "Good lap.", 390.0});
  s.tyre_verdict.samples.push_back({390.0, {90, 91, 92, 93}});
  s.reference_laps.key = "GT3|Spa|race";
  s.recent_laps = {122.0, 121.0};
  s.recent_lap_marks.push_back({390.0, 121.0, false});
  s.race_place_ring.push_back({385.0, 3});
  s.running_cars.session.losses.push_back(22.0);
  s.run_laps = {122.0, 121.0};
  s.history_items.push_back(CornerPass{"La Source", 5.1, 80.0, 60.0, 40.0, 120.0, false});
  // An empty History still counts as set: the check afterwards asks whether the member holds a
  // value, not what is in it. The novelty baseline further down works the same way.
  s.history = History{};
  s.reference_best = Reference{5, 120.0, {}};
  s.penalty_details = PenaltyDetails{"Time", 5.0, "Track Limits"};
  s.watched_car = "Ana Souza";
  s.moment.gate_note = "skipped: nothing moved past its floor";
  s.corner_tip_held = CornerTipHeld{"Brake later.", "Les Combes", 388.0};
  s.moment.hit_seen_at = 388.0;
  s.moment.hit_lap = 4;
  s.moment.hit_report = kHitReported;
  s.moment.out_lap_done = true;
  s.moment.looks.push_back(LookItem{"car", 2});
  s.moment.coaching_done = true;
  s.moment.coaching_lap = 3;
  s.lap_started_at = 390.0;
  s.lap_number_seen = 5;
  // Any value other than kLapFollowsNothingSeen would do here, as that is the one the reset has to
  // restore.
  s.lap_follows = kLapFollowsLap;
  s.last_off = LastOff{370.0, 371.0, "Pouhon", true};
  // Indexing creates the entry for car 7, so the map is no longer empty. The per-car members below
  // are filled the same way, and the checks after a reset look at the maps as a whole.
  s.gap_samples[7].push_back({385.0, 1.2});
  s.rival_clean_laps[7] = {121.5, 121.7};
  s.fcy_pitters.insert(8);
  s.rival_last_lap[7] = 121.7;
  s.rival_lap_dirty[7] = true;
  s.driver_names.emplace("Ana Souza", 7);
  s.traffic_now.push_back(9);
  s.traffic_lap_cars.push_back(9);
  s.trails[7].push_back({385.0, 4.5});
  s.pit_entry_gaps[8] = 3.0;
  s.rival_pit_laps[8] = 2;
  s.rival_offs[7] = RivalOff{300.0, 301.0, "Bruxelles", 1};
  s.rival_offs_confirmed[7] = RivalOff{300.0, 301.0, std::nullopt, 1};
  s.gap_holds[7] = GapHold{true, 400.0};
  s.edge_samples[7].samples.push_back({100.0, 0.5});
  // The borrow is a temporary that ends with this statement, so the state is returned with the
  // verdict written and no borrow live. Holding it in a named variable would leave the cell
  // borrowed while the state is being returned.
  s.held_verdicts.borrow()->repair.held = "repair";
  s.repair_mark = 0.4;
  s.fuel_margin_laps = 1.0;
  s.event_count = 17;
  s.moment.novelty_baseline = NoveltySnapshot{};
  s.impact_burst = ImpactBurstMark{12.0, 20.0, 380.5, 2};
  s.impact_burst_at_hit = ImpactBurstMark{12.0, 20.0, 380.5, 2};
  s.last_tick_at = 400.0;
  // Differs from damage_before_hit in its last entry, 2 against 0, so the rewind test would notice
  // if one array were copied over the other.
  s.damage_seen = {1, 0, 0, 0, 0, 0, 0, 2};
  s.damage_before_hit = {1, 0, 0, 0, 0, 0, 0, 0};
  s.green_track_c = GreenTrackTemp{"race", 1, 30.0};
  s.latest_temps = LatestTemps{"race", 380.0, 31.0, 1, 22.0};
  s.hit_impact_peak = 12.0;
  s.pressure_sums = PressureSums{900.0, 880.0, 5};
  s.corner_tip_given = CornerTipGiven{"Les Combes", 4};
  s.fcy_lap = 2;
  s.out_lap = 1;
  s.cool_lap = 3;
  s.last_pit_lap = 1;
  s.watched_state = WatchedState{4, WatchedPit::in};
  s.traffic_lap_count = 1;
  s.start_class_place = 5;
  s.first_tick_done = true;
  s.fuel_lap_dirty = true;
  s.energy_seen = true;
  s.slowed_this_lap = true;
  s.hit_or_off_this_lap = true;
  s.was_in_pits = true;
  s.moment.flag_call_made = true;
  s.leader_finished = true;
  s.finished = true;
  return s;
}

// Every member of `s` is at its fresh value, except the four a new session
// keeps, which the caller checks.
void expect_fresh_but_kept(const DigestState& s) {
  // Supplies the expected value for members whose fresh content is easier to take from a new state
  // than to spell out, such as the damage arrays.
  const DigestState fresh;
  // For the optional members EXPECT_FALSE asks whether a value is present. One that was set to
  // zero instead of being emptied would fail here.
  EXPECT_FALSE(s.early_penalty_clock);
  EXPECT_TRUE(s.slip_laps.this_lap.empty());
  EXPECT_EQ(s.slip_laps.lap, 0);
  EXPECT_FALSE(s.fuel_lap_use.lap_mark);
  EXPECT_TRUE(s.fuel_lap_use.recent.empty());
  EXPECT_FALSE(s.fuel_lap_use.use_per_lap);
  EXPECT_EQ(s.condition_at_hit, fresh.condition_at_hit);
  EXPECT_FALSE(s.energy_lap_use.lap_mark);
  EXPECT_TRUE(s.energy_lap_use.recent.empty());
  EXPECT_FALSE(s.energy_lap_use.use_per_lap);
  EXPECT_FALSE(s.fuel_last_lap);
  EXPECT_FALSE(s.energy_last_lap);
  EXPECT_FALSE(s.tread_mark);
  EXPECT_FALSE(s.tread_per_lap);
  EXPECT_TRUE(s.corners.track.empty());
  EXPECT_EQ(s.corners.last_tick_s, 0);
  EXPECT_FALSE(s.last_lap_seen);
  EXPECT_FALSE(s.lap_done_at);
  EXPECT_EQ(s.traffic_lap, TrafficLap{});
  EXPECT_FALSE(s.stint_started_at);
  EXPECT_TRUE(s.stint_laps.empty());
  EXPECT_EQ(s.lap_incidents, 0u);
  EXPECT_EQ(s.control_laps, ControlLaps{});
  EXPECT_FALSE(s.first_lap_s);
  EXPECT_FALSE(s.last_hit_at);
  EXPECT_FALSE(s.damage_pace.hit_at);
  EXPECT_FALSE(s.impact_watch);
  EXPECT_FALSE(s.race_green_since);
  EXPECT_EQ(s.car_condition, RestState{});
  EXPECT_FALSE(s.previous_best_lap);
  EXPECT_FALSE(s.best_lap_seen);
  EXPECT_FALSE(s.pit_box_lap_m);
  EXPECT_FALSE(s.run_start_tread);
  EXPECT_FALSE(s.run_peak_tyre);
  EXPECT_FALSE(s.lap_pressures);
  EXPECT_FALSE(s.crash.spinning);
  EXPECT_TRUE(s.crash.names.empty());
  EXPECT_FALSE(s.impact_clock_prev);
  EXPECT_FALSE(s.last_pits_at);
  EXPECT_FALSE(s.last_incident_at);
  EXPECT_FALSE(s.incident);
  EXPECT_TRUE(s.place_ring.empty());
  // The warnings go although dirty_drivers, the list of names, is carried into the new session.
  EXPECT_TRUE(s.dirty_warned.empty());
  EXPECT_TRUE(s.delta_ring.empty());
  EXPECT_TRUE(s.moment_events.empty());
  EXPECT_TRUE(s.tyre_verdict.samples.empty());
  EXPECT_TRUE(s.reference_laps.key.empty());
  EXPECT_TRUE(s.recent_laps.empty());
  EXPECT_TRUE(s.recent_lap_marks.empty());
  EXPECT_TRUE(s.race_place_ring.empty());
  EXPECT_TRUE(s.running_cars.session.losses.empty());
  EXPECT_TRUE(s.run_laps.empty());
  EXPECT_TRUE(s.history_items.empty());
  EXPECT_FALSE(s.history);
  EXPECT_FALSE(s.reference_best);
  EXPECT_FALSE(s.penalty_details);
  EXPECT_FALSE(s.corner_tip_held);
  // The moment fields are compared as one struct, which covers the call time, the gate note, the
  // hit marks and the coaching marks that filled_state sets, as far as the struct's equality looks
  // at them.
  EXPECT_EQ(s.moment, MomentState{});
  EXPECT_EQ(s.lap_started_at, 0);
  EXPECT_EQ(s.lap_number_seen, 0);
  EXPECT_EQ(s.lap_follows, kLapFollowsNothingSeen);
  EXPECT_FALSE(s.last_off);
  EXPECT_TRUE(s.gap_samples.empty());
  EXPECT_TRUE(s.rival_clean_laps.empty());
  EXPECT_TRUE(s.fcy_pitters.empty());
  EXPECT_TRUE(s.rival_last_lap.empty());
  EXPECT_TRUE(s.rival_lap_dirty.empty());
  EXPECT_TRUE(s.driver_names.empty());
  EXPECT_TRUE(s.traffic_now.empty());
  EXPECT_TRUE(s.traffic_lap_cars.empty());
  EXPECT_TRUE(s.trails.empty());
  EXPECT_TRUE(s.pit_entry_gaps.empty());
  EXPECT_TRUE(s.rival_pit_laps.empty());
  EXPECT_TRUE(s.rival_offs.empty());
  EXPECT_TRUE(s.rival_offs_confirmed.empty());
  EXPECT_TRUE(s.gap_holds.empty());
  EXPECT_TRUE(s.edge_samples.empty());
  EXPECT_EQ(s.held_verdicts.value().repair, HeldVerdict{});
  // The verdicts are read through value(), which takes no borrow, so this line tests what the
  // reset left behind and not an effect of the check above.
  EXPECT_FALSE(s.held_verdicts.borrowed());
  EXPECT_FALSE(s.repair_mark);
  EXPECT_EQ(s.event_count, 0u);
  EXPECT_EQ(s.impact_burst, ImpactBurstMark{});
  EXPECT_EQ(s.impact_burst_at_hit, ImpactBurstMark{});
  EXPECT_EQ(s.last_tick_at, 0);
  EXPECT_EQ(s.damage_seen, fresh.damage_seen);
  EXPECT_EQ(s.damage_before_hit, fresh.damage_before_hit);
  EXPECT_FALSE(s.green_track_c);
  EXPECT_EQ(s.latest_temps, LatestTemps{});
  EXPECT_EQ(s.hit_impact_peak, 0);
  EXPECT_EQ(s.pressure_sums, PressureSums{});
  EXPECT_EQ(s.corner_tip_given, CornerTipGiven{});
  EXPECT_FALSE(s.fcy_lap);
  EXPECT_FALSE(s.out_lap);
  EXPECT_FALSE(s.cool_lap);
  EXPECT_FALSE(s.last_pit_lap);
  EXPECT_EQ(s.watched_state, WatchedState{});
  EXPECT_EQ(s.traffic_lap_count, 0u);
  EXPECT_FALSE(s.start_class_place);
  EXPECT_FALSE(s.first_tick_done);
  EXPECT_FALSE(s.fuel_lap_dirty);
  EXPECT_FALSE(s.energy_seen);
  EXPECT_FALSE(s.slowed_this_lap);
  EXPECT_FALSE(s.hit_or_off_this_lap);
  EXPECT_FALSE(s.was_in_pits);
  EXPECT_FALSE(s.leader_finished);
  EXPECT_FALSE(s.finished);
}

// The four carried parts are asserted here with their exact values, and the shared helper then
// covers the rest. Carrying a fifth part over means moving its check out of the helper and into
// the callers.
TEST(digest_session_reset, keeps_the_four_carried_parts_and_nothing_else) {
  DigestState s = filled_state();
  digest_session_reset(s);
  ASSERT_TRUE(s.fuel_memory);
  // The extra parentheses keep the commas inside the braces from being read as separators between
  // macro arguments.
  EXPECT_EQ(*s.fuel_memory, (FuelMemory{"Spa|Porsche 963", 2.85, 121.0}));
  EXPECT_EQ(s.dirty_drivers, std::vector<std::string>{"Ben Ode"});
  EXPECT_EQ(s.watched_car, "Ana Souza");
  EXPECT_EQ(s.fuel_margin_laps, 1.0);
  expect_fresh_but_kept(s);
}

// Resetting a state that has nothing to carry must not invent anything: the optional parts stay
// empty and the fuel margin stays at 0.0.
TEST(digest_session_reset, a_fresh_state_stays_fresh_and_is_a_new_run) {
  DigestState s;
  digest_session_reset(s);
  EXPECT_FALSE(s.fuel_memory);
  EXPECT_TRUE(s.dirty_drivers.empty());
  EXPECT_FALSE(s.watched_car);
  EXPECT_EQ(s.fuel_margin_laps, 0.0);
  expect_fresh_but_kept(s);
  EXPECT_EQ(digest_state_parts_new(), RestState{});
}

// A rewind takes the clock back within the same session. Samples and marks tied to the stretch
// being undone have to go, while results of completed laps remain usable.
TEST(digest_rewind, forgets_the_rewound_stretch_and_keeps_the_rest) {
  DigestState s = filled_state();
  digest_rewind(s);

  // Cleared.
  EXPECT_EQ(s.held_verdicts.value().repair, HeldVerdict{});
  EXPECT_FALSE(s.held_verdicts.borrowed());
  EXPECT_TRUE(s.moment_events.empty());
  EXPECT_FALSE(s.moment.novelty_baseline);
  EXPECT_TRUE(s.gap_samples.empty());
  EXPECT_TRUE(s.trails.empty());
  EXPECT_TRUE(s.delta_ring.empty());
  EXPECT_TRUE(s.race_place_ring.empty());
  EXPECT_TRUE(s.place_ring.empty());
  EXPECT_FALSE(s.last_hit_at);
  EXPECT_FALSE(s.last_off);
  EXPECT_FALSE(s.impact_watch);
  EXPECT_FALSE(s.impact_clock_prev);
  EXPECT_FALSE(s.last_pits_at);
  EXPECT_FALSE(s.last_incident_at);
  EXPECT_FALSE(s.incident);
  EXPECT_EQ(s.hit_impact_peak, 0);
  EXPECT_EQ(s.impact_burst, ImpactBurstMark{});
  EXPECT_EQ(s.impact_burst_at_hit, ImpactBurstMark{});
  EXPECT_FALSE(s.slowed_this_lap);
  // Only the reading taken at the start of the lap is dropped. With the filled values, LapMark{4,
  // 50.0} goes while the uses 2.8 and 2.9 and the figure 2.85 stay, as the checks further down
  // confirm.
  EXPECT_FALSE(s.fuel_lap_use.lap_mark);
  EXPECT_FALSE(s.energy_lap_use.lap_mark);
  EXPECT_FALSE(s.tread_mark);

  // Kept: completed laps, the use figures, the corner book, rival lap
  // bookkeeping and the session's other marks.
  const DigestState before = filled_state();
  // filled_state uses only constants, so a second call gives the same values the first state had
  // before the rewind.
  EXPECT_EQ(s.recent_laps, before.recent_laps);
  EXPECT_EQ(s.stint_laps, before.stint_laps);
  EXPECT_EQ(s.fuel_lap_use.recent, before.fuel_lap_use.recent);
  EXPECT_EQ(s.fuel_lap_use.use_per_lap, before.fuel_lap_use.use_per_lap);
  EXPECT_EQ(s.energy_lap_use.use_per_lap, before.energy_lap_use.use_per_lap);
  EXPECT_EQ(s.tread_per_lap, before.tread_per_lap);
  EXPECT_EQ(s.corners.track, "Spa");
  EXPECT_EQ(s.rival_clean_laps, before.rival_clean_laps);
  EXPECT_EQ(s.rival_last_lap, before.rival_last_lap);
  EXPECT_EQ(s.rival_pit_laps, before.rival_pit_laps);
  EXPECT_EQ(s.rival_offs, before.rival_offs);
  EXPECT_EQ(s.gap_holds, before.gap_holds);
  EXPECT_EQ(s.driver_names, before.driver_names);
  EXPECT_EQ(s.car_condition, before.car_condition);
  EXPECT_EQ(s.penalty_details, before.penalty_details);
  EXPECT_EQ(s.fuel_memory, before.fuel_memory);
  EXPECT_EQ(s.event_count, before.event_count);
  EXPECT_EQ(s.last_tick_at, before.last_tick_at);
  EXPECT_EQ(s.damage_seen, before.damage_seen);
  EXPECT_EQ(s.corner_tip_given, before.corner_tip_given);
  EXPECT_TRUE(s.finished);
  // The two flags about the current lap part ways here: this one survives the rewind,
  // slowed_this_lap does not.
  EXPECT_TRUE(s.hit_or_off_this_lap);
}

// Nothing has borrowed the cell of this state before the rewind, so this covers the path where
// there are no verdicts to forget. value() must still give default verdicts afterwards.
TEST(digest_rewind, before_any_held_verdict_changes_nothing_else) {
  DigestState s;
  s.recent_laps = {121.0};
  s.fuel_margin_laps = 1.0;
  digest_rewind(s);
  EXPECT_EQ(s.recent_laps, std::vector<double>{121.0});
  EXPECT_EQ(s.fuel_margin_laps, 1.0);
  EXPECT_EQ(s.held_verdicts.value().fuel_state, HeldVerdict{});
  EXPECT_FALSE(s.held_verdicts.borrowed());
}

TEST(held_verdicts_cell, a_second_borrow_while_one_is_live_is_an_engine_fault) {
  HeldVerdictsCell cell;
  {
    // The borrow has to be named to stay live across the next lines. The closing brace releases
    // it, and the text written through it is then found in the cell.
    auto held = cell.borrow();
    held->fuel_state.held = "tight";
    EXPECT_TRUE(cell.borrowed());
  }
  EXPECT_FALSE(cell.borrowed());
  EXPECT_EQ(cell.value().fuel_state.held, "tight");
  (void)base::last_panic_at_take();
  {
    auto first = cell.borrow();
    // The refused borrow must leave the first one untouched, which is why borrowed() is asked
    // again after the throw.
    EXPECT_THROW((void)cell.borrow(), base::EngineFault);
    // The fault names the check's own line, and the live borrow stays.
    const std::string where = base::last_panic_at_take();
    // The text must point into the cell's own header and not at this test. Only the file name and
    // the colon are matched, so moving the check to another line there does not break the test.
    EXPECT_NE(where.find("held_verdicts_cell.h:"), std::string::npos) << where;
    EXPECT_TRUE(cell.borrowed());
    HeldVerdictsCell other;
    // Assigning to a borrowed cell is refused as well, since it would replace the verdicts that
    // `first` still gives access to.
    EXPECT_THROW(cell = other, base::EngineFault);
  }
  EXPECT_FALSE(cell.borrowed());
}

TEST(held_verdicts_cell, a_copy_does_not_inherit_a_live_borrow) {
  HeldVerdictsCell cell;
  // Declared after the cell and so destroyed before it, which means the release reaches a cell
  // that still exists.
  auto held = cell.borrow();
  held->repair.held = "repair";
  // Copying from a borrowed cell is allowed, unlike assigning to one. The copy takes the verdict
  // already written through the live borrow but starts with no borrow of its own.
  const HeldVerdictsCell copy = cell;
  EXPECT_FALSE(copy.borrowed());
  EXPECT_EQ(copy.value().repair.held, "repair");
}

}  // namespace
}  // namespace wendivalo::engine
