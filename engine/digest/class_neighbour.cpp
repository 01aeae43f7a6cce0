#include "engine/digest/class_neighbour.h"

#include "engine/features/feature_registry.h"

namespace wendivalo::engine {

bool is_class_neighbour(const snapshot::CarSnapshot& player_car,
                        const snapshot::GameSnapshot& snapshot,
                        const snapshot::CarSnapshot& candidate) {
  // The places first: asked of the whole field, most cars fail there, before
  // their class's name is compared.
  const int apart = int{candidate.class_place} - int{player_car.class_place};
  if (apart != 1 && apart != -1) return false;
  if (candidate.class_ != player_car.class_ || candidate.car_id == player_car.car_id) {
    return false;
  }
  // A retired or disqualified car keeps its place in the order but races nobody.
  if (candidate.status == snapshot::CarStatus::dnf || candidate.status == snapshot::CarStatus::dq) {
    return false;
  }
  // Outside a race, F1 25 and iRacing keep idle cars in their garages.
  const bool parked = candidate.in_garage &&
                      snapshot.session.session_kind != snapshot::SessionKind::race &&
                      snapshot.sim != snapshot::Sim::lmu;
  return !parked || !feature_on("s3.garage_cars_out");
}

}  // namespace wendivalo::engine
