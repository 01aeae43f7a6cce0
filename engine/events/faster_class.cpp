#include "engine/events/faster_class.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/words/position_words.h"

namespace wendivalo::engine {
namespace {

constexpr double kNamedAgainAfterS = 30;
// A car's own faster-behind call waits 30 s after the last one; backdating it
// by 15 s lets it come no sooner than 15 s after this train call.
constexpr double kOwnCallBackdateS = 15;

}  // namespace

std::string faster_car_events(EventDetector& detector, double t,
                              std::span<const snapshot::CarSnapshot* const> train,
                              std::string_view nearest_class, const WordsContext& context) {
  auto& recent = detector.traffic.recent_calls;
  std::vector<std::string> to_announce;
  for (const snapshot::CarSnapshot* car : train) {
    auto [named, fresh] = recent.try_emplace({car->car_id, "faster_named"}, t);
    if (!fresh) {
      const double before = std::exchange(named->second, t);
      fresh = t - before >= kNamedAgainAfterS;
    }
    if (fresh) to_announce.push_back(car->class_);

    double& own =
        recent.try_emplace({car->car_id, "faster_behind"}, std::numeric_limits<double>::lowest())
            .first->second;
    own = std::max(own, t - kOwnCallBackdateS);
  }
  if (to_announce.size() < 2) return words_faster_class_behind(context.language_pt, nearest_class);
  return words_faster_group_behind(context.language_pt, to_announce);
}

}  // namespace wendivalo::engine
