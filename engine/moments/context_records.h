// The two records that open every race context the engineer sends: the
// session (`SessionInfo`) and the driver's own car and run (`You`). Figures
// the facts and the guard would not stand behind are rounded or left out, so
// the server cannot quote them. Fields are declared in the order the server
// call writes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/digest/car_view.h"
#include "engine/records/facts.h"
#include "engine/records/field_readings.h"
#include "engine/verdicts/fuel_verdict.h"
#include "engine/verdicts/tyre_verdict.h"

namespace wendivalo::snapshot {
struct CarSnapshot;
struct GameSnapshot;
}  // namespace wendivalo::snapshot

namespace wendivalo::engine {

struct DigestState;

struct SessionInfo {
  std::string kind;  // the session kind word
  bool multiclass = false;
  std::string track;
  std::string phase;      // the session phase word
  float time_left_s = 0;  // never below 0
  // The guide's corners in lap order: "Eau Rouge (turn 3)", or the name alone.
  std::vector<std::string> corners;
  std::vector<std::string> famous_corners;
  std::optional<std::uint8_t> raining_pct;  // absent when it rounds to 0
  std::optional<std::string> sim;           // "f1" or "iracing"; absent for Le Mans Ultimate
  std::optional<std::string> safety_car;    // only under a full-course yellow

  bool operator==(const SessionInfo&) const = default;
};

// F1 25's drag-reduction flap.
struct DrsState {
  bool open = false;
  bool allowed = false;

  bool operator==(const DrsState&) const = default;
};

// F1 25's hybrid store, megajoules.
struct ErsState {
  double store_mj = 0;
  double capacity_mj = 0;
  std::string deploy_mode;
  double harvested_mj = 0;
  double deployed_mj = 0;

  bool operator==(const ErsState&) const = default;
};

// iRacing's incident, flag, repair and tyre-set state.
struct IracingRaceState {
  std::int32_t incidents = 0;
  std::optional<std::int32_t> incident_limit;
  bool black_flag = false;
  bool repair_flag = false;
  double repair_s = 0;
  double optional_repair_s = 0;
  std::optional<std::int32_t> fast_repairs_left;
  std::optional<std::int32_t> tyre_sets_left;

  bool operator==(const IracingRaceState&) const = default;
};

// The last hit.
struct Impact {
  std::uint32_t n = 0;  // contacts in the burst
  double max = 0;       // largest force, whole
  double sum = 0;       // summed force, whole
  bool heavy_damage = false;
  std::uint8_t severity = 0;  // 0 a touch to 3 heavy; not sent

  bool operator==(const Impact&) const = default;
};

// The repair verdict as the damage facts hold it.
struct RepairRecord {
  std::string state;  // "box", "stay" or "unknown"
  std::string why;
  std::optional<std::uint32_t> payback_laps;
  std::optional<double> break_even_s;

  bool operator==(const RepairRecord&) const = default;
};

struct You {
  std::string class_;  // JSON key "class"
  std::uint8_t class_place = 0;
  std::optional<std::uint8_t> start_class_place;
  std::uint64_t cars_in_class = 0;  // the player included
  std::int16_t laps_done = 0;
  std::vector<double> last_laps_s;  // oldest first, to 0.001 s
  std::optional<double> best_lap_s;
  std::optional<double> fuel_laps_left;   // to 0.1 lap
  std::optional<std::string> tank_limit;  // "energy" when the energy runs out first
  std::optional<std::uint8_t> stops_left;
  std::optional<std::uint16_t> laps_left;
  double worst_tyre_tread = 1.0;
  std::optional<double> hottest_tyre_core_c;
  std::optional<std::array<double, 4>> tyre_cores_c;  // FL, FR, RL, RR
  std::optional<double> track_c;
  std::optional<double> air_c;
  std::string damage = "none";  // "none", "new" or "old"
  std::optional<double> time_lost_s;
  bool in_pit_lane = false;
  std::optional<CarView> car;               // filled by the moments
  std::optional<ClassBestSectors> sectors;  // filled by the question moment
  std::optional<std::string> fuel_unit;
  std::optional<DrsState> drs;
  std::optional<ErsState> ers;
  std::optional<IracingRaceState> iracing;
  bool tyres_from_stop = false;
  std::optional<TyreVerdict> tyre_state;
  std::optional<FuelVerdict> fuel;
  std::optional<Impact> impact;
  std::optional<RepairRecord> repair;

  bool operator==(const You&) const = default;
};

// The session record of a context: the snapshot's session with the track
// guide's corners (famous ones too with `nr.corner_names`).
SessionInfo digest_session_info(const DigestState& digest, const snapshot::GameSnapshot& snapshot);

// The driver's record of a context. `player_car` is the player's car of the
// snapshot; `laps_to_go` counts only when `laps_known`; `now_s` is the time
// the context is built for, on the digest's clock (a hit under 60 s before it
// is "new" damage).
// `car` and `sectors` stay absent: the moments fill them.
You digest_you(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
               const snapshot::CarSnapshot& player_car, const Facts& facts, bool laps_known,
               double laps_to_go, double now_s);

}  // namespace wendivalo::engine
