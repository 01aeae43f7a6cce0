// The heads-up for a train of faster-class cars closing from behind: the cars
// not announced in the last 30 s are counted, and two or more of them are
// said as one group ("Two Hypercars behind. Hold your line."); otherwise the
// nearest car's class alone is said.
//
//   std::string say = faster_car_events(detector, t, train, nearest->class_, context);
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/events/event_detector.h"
#include "engine/words/words_context.h"
#include "snapshot/car_snapshot.h"

namespace wendivalo::engine {

// Marks every car of the train as named at t and holds back its own
// faster-behind call until t + 15 at the earliest (both in the traffic
// watch's recent calls), and returns the sentence of the call.
std::string faster_car_events(EventDetector& detector, double t,
                              std::span<const snapshot::CarSnapshot* const> train,
                              std::string_view nearest_class, const WordsContext& context);

}  // namespace wendivalo::engine
