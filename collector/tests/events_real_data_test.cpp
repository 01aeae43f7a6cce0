// The race events of real F1 25 datagrams: the event datagrams of one race at
// Melbourne, each applied to the race's frame through the F1 state, give the
// calls the detector makes of them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "collector/testing/f1_captures.h"
#include "engine/events/event_stream.h"
#include "f1/state_to_snapshot.h"

namespace wendivalo {
namespace {

using collector::testing::f1_capture_apply;
using engine::Priority;
using engine::RaceEvent;

TEST(events_real_data, f1_event_datagrams_give_their_calls) {
  std::optional<f1::F1State> state = collector::testing::f1_melbourne_frame_state();
  if (!state) GTEST_SKIP() << "no F1 25 captures under " << collector::testing::kF1Captures;
  engine::EventDetector detector = engine::events_detector_new(false);
  double t = 0;
  // Eight updates after the datagram, half a second apart.
  auto after = [&](const char* name) {
    EXPECT_TRUE(f1_capture_apply(*state, name)) << name;
    std::vector<RaceEvent> events;
    for (int i = 0; i < 8; ++i) {
      t += 0.5;
      const std::optional<snapshot::GameSnapshot> snap = f1::f1_state_to_snapshot(*state);
      EXPECT_TRUE(snap) << name;
      if (!snap) break;
      for (RaceEvent& e : engine::race_events_step(detector, t, *snap)) events.push_back(e);
    }
    return events;
  };

  // The start lights count down on the grid: the session opens.
  EXPECT_EQ(after("03-event-STLG.bin"),
            (std::vector<RaceEvent>{
                {0.5, "session_start", Priority::info, "Race at Melbourne.", std::nullopt},
                {0.5, "in_car", Priority::info, "Radio check. Starting P15.", std::nullopt}}));
  EXPECT_EQ(after("03-event-LGOT.bin"),
            (std::vector<RaceEvent>{
                {4.5, "green_flag", Priority::urgent, "Green, green, green!", "green_flag"}}));
  // Car 9 runs into the player's car 19: a touch without a new dent is
  // judged 3 s after the hit, and naming him it is spoken.
  EXPECT_EQ(after("03-event-COLL.bin"),
            (std::vector<RaceEvent>{{11.5, "contact_felt", Priority::engineer,
                                     "Touch with HULKENBERG, no new damage.", std::nullopt}}));
  // The player's fastest lap, another car's overtake, retirement and
  // penalty, and the session's end away from the line: no call.
  for (const char* name : {"03-event-FTLP.bin", "03-event-OVTK.bin", "03-event-RTMT.bin",
                           "03-event-PENA.bin", "03-event-SEND.bin"}) {
    EXPECT_EQ(after(name), std::vector<RaceEvent>{}) << name;
  }
}

}  // namespace
}  // namespace wendivalo
