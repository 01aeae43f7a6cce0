// Everything the digest remembers about the current game session. One lives
// in the engineer's state per run; digest_session_reset rebuilds it for a new
// session and digest_rewind clears what a rewind of the game's time makes
// wrong (engine/digest/digest_reset.h). A fresh value is the state of a new
// run: optionals none, containers empty, numbers 0, flags false, unless a
// member says otherwise. Maps are keyed by car id unless said otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/ring_queue.h"
#include "engine/digest/crash_watch.h"
#include "engine/digest/digest_parts.h"
#include "engine/digest/held_verdicts_cell.h"
#include "engine/digest/rest_state.h"
#include "engine/moments/moment_state.h"
#include "engine/records/corner_book.h"
#include "engine/records/history.h"
#include "engine/verdicts/damage_pace.h"
#include "engine/verdicts/gap_trend.h"
#include "engine/verdicts/lap_use.h"
#include "engine/verdicts/pit_loss.h"
#include "engine/verdicts/reference_laps.h"
#include "engine/verdicts/slip_episodes.h"
#include "engine/verdicts/tyre_verdict.h"

namespace wendivalo::engine {

inline constexpr std::size_t kRecentLapsKept = 5;

struct DigestState {
  std::optional<double>
      early_penalty_clock;  // session clock, penalty outstanding at the first tick
  SlipTracker slip_laps;
  // Fuel a lap: the tracker's `lap_mark` is the fuel at the start of the lap
  // in progress, `recent` the accepted lap uses and `use_per_lap` the fuel
  // used a lap (litres).
  LapUseTracker fuel_lap_use;
  std::array<std::optional<double>, 2> condition_at_hit;
  // Energy a lap, the same three parts, in the unit of the energy reading.
  LapUseTracker energy_lap_use;
  std::optional<double> fuel_last_lap;
  std::optional<double> energy_last_lap;
  std::optional<LapMark> tread_mark;  // worst tread at the start of the lap in progress
  std::optional<double> tread_per_lap;
  CornerBook corners;
  std::optional<double> last_lap_seen;
  // The lap count when `last_lap_seen` was taken, and when the count rose
  // without a new lap time: two laps of the same time are still two laps,
  // but some games give the new time a little after the count.
  std::optional<std::int16_t> laps_at_lap_seen;
  std::optional<double> lap_rise_at;
  // F1 25 keeps the count on the last lap when the car finishes: the finish
  // stands for the count's rise then.
  bool player_finished = false;  // the player's car read "finished" on the last tick
  bool finish_rise = false;
  std::optional<double> lap_done_at;
  TrafficLap traffic_lap;
  std::optional<double> stint_started_at;
  std::vector<StintLapEntry> stint_laps;
  std::uint32_t lap_incidents = 0;
  ControlLaps control_laps;
  std::optional<double> first_lap_s;
  std::optional<double> last_hit_at;
  DamagePace damage_pace;
  std::optional<ImpactWatch> impact_watch;
  std::optional<double> race_green_since;
  RestState car_condition;
  std::optional<double> previous_best_lap;
  std::optional<double> best_lap_seen;
  std::optional<double> pit_box_distance;  // handed in for one tick, which takes it
  std::optional<double> pit_box_lap_m;
  std::optional<double> run_start_tread;
  std::optional<RunPeakTyre> run_peak_tyre;
  std::optional<LapPressures> lap_pressures;
  CrashWatch crash;
  std::optional<double> impact_clock_prev;
  std::optional<double> last_pits_at;
  std::optional<double> last_incident_at;
  std::optional<IncidentCost> incident;
  base::RingQueue<PlaceSample> place_ring;  // the last 30 s
  std::optional<FuelMemory> fuel_memory;    // kept across sessions
  std::vector<std::string> dirty_drivers;   // kept across sessions
  // When each dirty driver was last warned, by driver name (exact).
  std::unordered_map<std::string, double> dirty_warned;
  base::RingQueue<DeltaSample> delta_ring;  // the last 30 s
  std::vector<MomentEvent> moment_events;
  TyreTracker tyre_verdict;
  ReferenceLaps reference_laps;
  std::vector<double> recent_laps;  // oldest first, at most kRecentLapsKept
  std::vector<RecentLapMark> recent_lap_marks;
  base::RingQueue<PlaceSample> race_place_ring;  // the last 90 s of the race
  RecentPlaces recent_places;                    // of race_place_ring, noted by the tick
  PitLossLearner running_cars;
  std::vector<double> run_laps;
  std::vector<CornerPass> history_items;
  std::optional<History> history;
  std::optional<Reference> reference_best;
  std::optional<PenaltyDetails> penalty_details;
  PenaltyLinesRead penalty_lines;
  std::optional<std::string> watched_car;  // kept across sessions
  std::optional<CornerTipHeld> corner_tip_held;
  double lap_started_at = 0;
  std::int16_t lap_number_seen = 0;
  std::uint8_t lap_follows = kLapFollowsNothingSeen;
  std::optional<LastOff> last_off;
  std::unordered_map<std::int32_t, GapSamples> gap_samples;
  std::unordered_map<std::int32_t, std::vector<double>> rival_clean_laps;
  std::unordered_set<std::int32_t> fcy_pitters;
  std::unordered_map<std::int32_t, double> rival_last_lap;
  std::unordered_map<std::int32_t, bool> rival_lap_dirty;
  std::unordered_map<std::string, std::int32_t> driver_names;  // driver name to car id
  // Sets of car ids kept as flat lists: refilled on every tick without allocating.
  std::vector<std::int32_t> traffic_now;
  std::vector<std::int32_t> traffic_lap_cars;
  std::unordered_map<std::int32_t, Trail> trails;  // the last 180 s
  std::unordered_map<std::int32_t, double> pit_entry_gaps;
  std::unordered_map<std::int32_t, std::int16_t> rival_pit_laps;
  std::unordered_map<std::int32_t, RivalOff> rival_offs;
  std::unordered_map<std::int32_t, RivalOff> rival_offs_confirmed;
  std::unordered_map<std::int32_t, GapHold> gap_holds;
  std::unordered_map<std::int32_t, EdgeSamples> edge_samples;
  HeldVerdictsCell held_verdicts;
  MomentState moment;
  std::optional<double> repair_mark;
  // Extra laps of fuel wanted at the flag; kept across sessions.
  double fuel_margin_laps = 0;
  std::uint64_t event_count = 0;
  ImpactBurstMark impact_burst;
  ImpactBurstMark impact_burst_at_hit;
  double last_tick_at = 0;
  std::array<std::uint8_t, 8> damage_seen{};
  std::array<std::uint8_t, 8> damage_before_hit{};
  std::optional<GreenTrackTemp> green_track_c;
  LatestTemps latest_temps;
  double hit_impact_peak = 0;
  PressureSums pressure_sums;
  CornerTipGiven corner_tip_given;
  std::optional<std::int16_t> fcy_lap;
  // The yellow's lap mark before `fcy_lap` moved on: a lap time that comes
  // after the count still finds its lap under the yellow.
  std::optional<std::int16_t> fcy_lap_before;
  std::optional<std::int16_t> out_lap;
  std::optional<std::int16_t> cool_lap;
  std::optional<std::int16_t> last_pit_lap;
  WatchedState watched_state;
  std::uint32_t traffic_lap_count = 0;
  std::optional<std::uint8_t> start_class_place;
  bool first_tick_done = false;
  bool fuel_lap_dirty = false;
  bool energy_seen = false;  // the energy reading was above 0 this session
  bool slowed_this_lap = false;
  bool hit_or_off_this_lap = false;
  bool was_in_pits = false;
  // The engineer sets it on every step: the driver's radio level is "more".
  bool radio_level_more = false;
  // The engineer copies it on every step: when the guard last said a line.
  std::optional<double> last_said_at;
  bool leader_finished = false;
  bool finished = false;
};

}  // namespace wendivalo::engine
