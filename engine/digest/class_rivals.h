// The class rivals of the race context: the car one class place ahead of the
// player and the car one behind, each with its gap, where the gap came from,
// whether it can still be caught, how it trends and its lap times. A figure
// that would mislead (a gap of 10 s or more, an implausible last lap) is left
// out, because the claims about these rivals are held to exactly these figures.
//
//   for (const ClassRival& r : digest_class_rivals(snap.cars, *me, snap, digest, facts, laps))
//     if (r.gap_s) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/features/knowledge_sources.h"
#include "engine/records/facts.h"
#include "engine/verdicts/reach_verdict.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine {

struct DigestState;

// Fields in the order the server call writes them.
struct ClassRival {
  std::string relation = "class rival";
  std::optional<std::int32_t> id;   // the game's car id, only for the claims shadow
  std::optional<std::string> car;   // "#7"
  std::optional<std::string> team;  // the vehicle name before its "#"
  std::string rel;                  // "ahead" (smaller class place) or "behind"
  std::string driver;
  std::optional<double> gap_s;            // 0.1 s, below 10 s only
  std::optional<std::string> gap_source;  // "trail", "game" or "distance"
  std::optional<ReachVerdict> reach;
  bool out_of_reach = false;    // the gap is known and 10 s or more
  std::int32_t laps_apart = 0;  // whole laps on the road
  std::optional<double> gap_trend_s_per_min;
  std::optional<std::string> gap_trend;  // "closing", "opening" or "steady"
  std::optional<double> best_lap_s;      // as the snapshot gives it
  std::optional<double> last_lap_s;      // 0.1 s; none when implausible

  bool operator==(const ClassRival&) const = default;
};

// Reads an environment variable; nothing when unset.
using EnvironmentReader = std::optional<std::string> (*)(const char* name);

// The variable that must be exactly "1" for the rivals to carry their game id.
inline constexpr const char* kClaimsShadowVariable = "WENDIVALO_CLAIMS_SHADOW";

// One row per class neighbour of `me` (see is_class_neighbour), in the order
// of `cars`. The reach uses the fact `laps_left_frac` when it reads as a
// number, else `laps_left`. The claims-shadow variable is read again for every
// rival, through `read_env` (tests pass their own). Reads the switches
// `pe.gap_source`, `pe.reach`, `s3.facts_plausible` and `s3.garage_cars_out`.
std::vector<ClassRival> digest_class_rivals(std::span<const snapshot::CarSnapshot> cars,
                                            const snapshot::CarSnapshot& me,
                                            const snapshot::GameSnapshot& snapshot,
                                            const DigestState& state, const Facts& facts,
                                            std::optional<double> laps_left,
                                            EnvironmentReader read_env = environment_text);

}  // namespace wendivalo::engine
