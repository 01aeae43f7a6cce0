// The engineer's routine calls over the sample F1 race, from the grid to the
// flag: the digest ticked at the engineer's step rate and a routine moment
// asked whenever the call timing allows one. The race the generator scripts
// calls for the out-lap routine after the player's stop under the safety car
// (the pit lane runs over the line, so the stop counts at two laps done and
// the out lap is the one run with two laps done) and for the last-laps
// routine once the leader has the flag while the player runs his last lap.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/event_candidates.h"
#include "engine/digest/news_gate.h"
#include "engine/events/event_stream.h"
#include "engine/moments/routine_moment.h"
#include "engine/moments/routine_timing.h"
#include "f1/testing/sample_race_steps.h"

namespace wendivalo {
namespace {

struct Call {
  double t = 0;
  std::int16_t laps = 0;  // the player's laps done
  std::string routine;    // empty when none ran
};

TEST(moments_sample_race, routine_calls_from_grid_to_flag) {
  engine::digest_news_gate_forget_all();
  engine::DigestState digest;
  engine::EventDetector detector = engine::events_detector_new(false);
  std::vector<Call> calls;
  for (const f1::testing::F1SampleStep& step : f1::testing::f1_sample_race_steps(250'000)) {
    const double t = step.t;
    const snapshot::GameSnapshot* snap = &step.snapshot;
    // In the engineer's order: the race events, the tick, then the events
    // filed with the digest.
    const std::vector<engine::RaceEvent> events = engine::race_events_step(detector, t, *snap);
    engine::digest_tick(digest, t, *snap);
    engine::digest_event_candidates(digest, events);
    const auto* me = snapshot::player_car(*snap);
    ASSERT_NE(me, nullptr);
    if (!engine::digest_driver_in_car(digest, t, *snap)) continue;
    const engine::DigestMoment m = engine::digest_routine_moment(digest, t, *snap, {});
    calls.push_back({t, me->laps, m && m->routine ? *m->routine : std::string()});
  }
  std::map<std::string, std::set<std::int16_t>> laps_of;
  for (const Call& c : calls)
    if (!c.routine.empty()) laps_of[c.routine].insert(c.laps);
  ASSERT_GT(calls.size(), 5u);
  EXPECT_EQ(laps_of["out_lap"], std::set<std::int16_t>{2});
  EXPECT_EQ(laps_of["last_laps"], std::set<std::int16_t>{4});
  EXPECT_EQ(laps_of.size(), 2u);
}

}  // namespace
}  // namespace wendivalo
