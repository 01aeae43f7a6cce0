// What a decision reply holds at most in a busy moment: the server answer
// the context and status benchmarks write.
#pragma once

#include <string>
#include <utility>

#include "collector/records/decision_reply.h"

namespace wendivalo::bench {

// Builds a decision reply by hand, with the same content on each call: say lines, drops, typed
// claims, notes, a look, usage and a time. It reads no input, so benchmarks that use it work on
// equal data.
inline collector::Answer full_answer() {
  using engine::Topic;
  collector::Answer a;
  for (int i = 0; i < 3; ++i) {
    engine::BrainLine line;
    line.covers = {"gap_ahead", "pace"};
    // {gap_ahead} stays in the text as a placeholder, matching the key in covers; only the sector
    // number changes, from 1 to 3.
    line.text = "Gap to the car ahead is {gap_ahead} seconds, you are quicker in sector " +
                std::to_string(i + 1) + ".";
    line.priority = engine::Priority::engineer;
    line.expires_s = 20.0;
    line.why = "closing on the car ahead";
    line.label = engine::Label{{Topic::near_cars, Topic::pace}, 2};
    a.decision.say.push_back(std::move(line));
  }
  a.decision.drop = {"pit-7", "r12"};
  collector::TypedLine typed;
  typed.covers = {"gap_ahead"};
  typed.claims = {{collector::Kind::gap, "car ahead", "gap_ahead", collector::Call::attack,
                   "closing 0.3 s a lap"},
                  {collector::Kind::trend, "car ahead", "gap_trend_ahead", collector::Call::push,
                   "tyres older"}};
  typed.why = "fight for the place";
  // The list copies typed twice, so the reply carries two equal entries of two claims each, four
  // claims in all.
  a.decision.claims = {typed, typed};
  a.notes = {{"car", "Rear tyres go off after ten laps.", 30.0},
             {"knows", "Likes short calls.", 240.0}};
  a.look = {"La Source", "fight"};
  a.usage = {5200, 310};
  a.ms = 1840;
  return a;
}

}  // namespace wendivalo::bench
