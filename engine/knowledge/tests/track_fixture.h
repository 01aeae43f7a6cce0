// Small track libraries and snapshots for the track knowledge tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/knowledge/track_library.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine::testing {

// A library of the given documents, with no index.
inline TrackLibrary library_of(std::vector<std::string> documents) {
  return track_library_from_documents(documents);
}

// One document for the Le Mans Ultimate track "Test Ring" (layout "gp"), with
// the given members added after its id and aliases.
inline std::string ring_document(std::string_view members) {
  return std::string(R"({"id": "ring", "radio_name": "the Ring", "sims": {"lmu": [{"name": "Test Ring", "layout": "gp"}],
      "iracing": [{"name": "Test Ring Short", "layout": "short"}, {"name": "Test Ring GP", "layout": "gp"}]})") +
         (members.empty() ? "" : ", ") + std::string(members) + "}";
}

// The player's car at `lap_distance_m` on "Test Ring" in Le Mans Ultimate.
inline snapshot::GameSnapshot ring_snapshot(double track_length_m, double lap_distance_m,
                                            std::string car_class = "LMGT3") {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::lmu;
  snap.session.track_name = "Test Ring";
  snap.session.track_length_m = track_length_m;
  snapshot::CarSnapshot other;
  other.lap_distance_m = 10;
  other.class_ = "Hypercar";
  snapshot::CarSnapshot me;
  me.is_player = true;
  me.lap_distance_m = lap_distance_m;
  me.class_ = std::move(car_class);
  snap.cars = {other, me};
  return snap;
}

}  // namespace wendivalo::engine::testing
