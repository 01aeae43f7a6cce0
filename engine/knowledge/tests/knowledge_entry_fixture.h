// A small track knowledge base and snapshot builder for the tests of the track
// briefing, the knowledge offer and the corner-conditions entry.
//
// Spa (7004 m; Le Mans Ultimate reports "Circuit de Spa-Francorchamps"):
//   c01 T1   La Source, famous, 400 m, heavy braking (V), tip "Late apex."
//   c02 T2-4 Eau Rouge, famous, 1200 m, key for lap time, tip, a rain hazard
//   c03 T5-6 Les Combes, 2200 m, very heavy braking (S), tip
//   c04 T8   no distance, not a key corner
//   c05 T9   unnamed, 4000 m, no tip (never ahead)
// Monza: one corner T11 at 5000 m of 5793 m.
#pragma once

#include <string>
#include <vector>

#include "engine/knowledge/track_library.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine::testing {

inline const std::string kSpaDocument = R"json({
  "id": "spa", "name": "Spa-Francorchamps", "radio_name": "Spa",
  "sims": {"lmu": [{"name": "Circuit de Spa-Francorchamps", "layout": "gp"}]},
  "layouts": [{"id": "gp", "length_m": {"v": 7004, "conf": "V"}, "primary": true}],
  "summary": {"text": "Fast and long, the weather changes by sector.", "conf": "V"},
  "by_class": [
    {"class": "gt3", "text": "Pace comes from the long straights.", "conf": "S"},
    {"class": "hypercar", "text": "Hybrid deploys up the hill.", "conf": "V"},
    {"class": "all", "text": "Kerbs are high.", "conf": "U"}
  ],
  "weather": [
    {"text": "Rain can fall on one side only.", "conf": "V", "tag": "rain"},
    {"text": "Wind turns on the Kemmel straight.", "conf": "S", "tag": "wind"},
    {"text": "Mornings are cold.", "conf": "V", "tag": "cold"},
    {"text": "The first drops bring out the spray.", "conf": "U", "tag": "wet"}
  ],
  "race": {
    "first_lap_danger": [
      {"corners": ["c01", "c99"], "note": "Pile-ups are common.", "conf": "V"}
    ],
    "fuel_energy_heavy": [
      {"note": "Full throttle up the hill.", "from": "c02", "to": "c03", "conf": "S"},
      {"note": "Long straights drain the tank.", "conf": "U"}
    ],
    "pit_loss_s": {"green": {"v": 22.9, "conf": "V"}},
    "pit_lane": {"speed_limit_kph": {"v": 60, "conf": "S"}}
  },
  "character": {"fuel_consumption": {"v": "high"}},
  "corners": [
    {"id": "c01", "turns": [1], "label": "T1", "name": "La Source", "famous": true,
     "distance_m": {"v": 400, "conf": "V"}, "braking": {"level": "heavy", "conf": "V"},
     "line": {"tips": [{"text": "Late apex.", "conf": "V"}]}},
    {"id": "c02", "turns": [2, 3, 4], "label": "T2-4", "name": "Eau Rouge", "famous": true,
     "distance_m": {"v": 1200, "conf": "V"}, "lap_time": {"key": true},
     "line": {"tips": [{"text": "Flat if the car is settled.", "conf": "S"}]},
     "hazards": [{"text": "Rivers cross the track.", "conf": "S", "tag": "rain"}]},
    {"id": "c03", "turns": [5, 6], "label": "T5-6", "name": "Les Combes",
     "distance_m": {"v": 2200, "conf": "S"}, "braking": {"level": "very_heavy", "conf": "S"},
     "line": {"tips": [{"text": "Use all the kerb on exit.", "conf": "S"}]}},
    {"id": "c04", "turns": [8], "label": "T8", "name": "Bruxelles"},
    {"id": "c05", "turns": [9], "label": "T9", "distance_m": {"v": 4000, "conf": "V"}}
  ]
})json";

inline const std::string kMonzaDocument = R"json({
  "id": "monza", "name": "Monza",
  "sims": {"lmu": [{"name": "Autodromo Nazionale Monza"}]},
  "layouts": [{"id": "gp", "length_m": {"v": 5793, "conf": "V"}}],
  "corners": [
    {"id": "c11", "turns": [11], "label": "T11", "name": "Parabolica", "famous": true,
     "distance_m": {"v": 5000, "conf": "V"}}
  ]
})json";

inline const TrackLibrary& fixture_library() {
  static const TrackLibrary library =
      track_library_from_documents(std::vector<std::string>{kSpaDocument, kMonzaDocument});
  return library;
}

// A Le Mans Ultimate moment at Spa: the player's GT3 car `lap_distance_m` into
// the lap, in a session of `kind`, `time_s` into it.
inline snapshot::GameSnapshot spa_moment(snapshot::SessionKind kind, double lap_distance_m,
                                         double time_s = 600) {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::lmu;
  snap.session.track_name = "Circuit de Spa-Francorchamps";
  snap.session.track_length_m = 7004;
  snap.session.session_kind = kind;
  snap.session.time_s = time_s;
  snap.player.emplace();
  snapshot::CarSnapshot other;
  other.lap_distance_m = 100;
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.class_ = "GT3";
  me.lap_distance_m = lap_distance_m;
  snap.cars = {other, me};
  return snap;
}

}  // namespace wendivalo::engine::testing
