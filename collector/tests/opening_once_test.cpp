// The sample F1 race with the engineer started again mid-race on the same
// live status, as a collector restarted for a new setting does: the race's
// opening call goes out once, and the drop is logged with its reason.
#include "collector/engineer/opening_once.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "collector/engineer/engineer.h"
#include "collector/loop/collector_tick.h"
#include "collector/session/session_folder.h"
#include "collector/testing/live_session_folder.h"
#include "collector/testing/temp_folder.h"
#include "collector/testing/timeline_entries.h"
#include "engine/digest/news_gate.h"
#include "f1/testing/sample_race_steps.h"

namespace wendivalo::collector {
namespace {

constexpr std::string_view kReason =
    "dropped: the session's opening went out before the engineer started again";

TEST(opening_once, an_engineer_started_again_mid_race_says_no_second_opening) {
  engine::digest_news_gate_forget_all();
  testing::TempFolder tmp;
  auto folder = testing::live_session_folder(tmp.path());
  const std::vector<f1::testing::F1SampleStep> steps = f1::testing::f1_sample_race_steps(100'000);
  // The first engineer to lap 2, a second from there on the same live status.
  for (int engineer = 0; engineer < 2; ++engineer) {
    EngineerState state = engineer_state_new(std::nullopt, "sample", "en");
    state.folder = folder;
    for (const f1::testing::F1SampleStep& step : steps) {
      if ((engineer == 0) != (step.t <= 60)) continue;
      if (step.t > 100) break;
      collector_tick(state, step.snapshot, step.t, 1.7e9 + step.t);
    }
  }
  const LiveStatus s = live_status_snapshot(*folder->status);
  int openings = 0;
  for (const RadioLine& line : s.radio) {
    if (line.say.find("Radio check.") != std::string::npos) ++openings;
  }
  EXPECT_EQ(openings, 1);
  (void)timeline_flush(*folder);
  int logged = 0;
  for (const base::json::Value& data : testing::timeline_entries(tmp / "timeline.jsonl", "guard")) {
    if (data.find("outcome")->text == kReason) ++logged;
  }
  EXPECT_GE(logged, 1);
}

TEST(opening_once, a_session_begun_anew_or_another_session_gets_its_opening) {
  SharedLiveStatus status;
  snapshot::GameSnapshot snapshot;
  snapshot.session.track_name = "Monza";
  snapshot.session.session_kind = snapshot::SessionKind::race;
  snapshot.session.session_number = 1;
  snapshot.session.time_s = 30;
  const auto openings = [&] {
    std::vector<engine::RaceEvent> events(2);
    events[0].kind = "session_start";
    events[1].kind = "lap";
    const std::vector<engine::RaceEvent> gone = opening_once(status, snapshot, events);
    EXPECT_EQ(events.size() + gone.size(), 2u);
    return events.size() - 1;
  };
  EXPECT_EQ(openings(), 1u);
  snapshot.session.time_s = 90;  // the same session, later
  EXPECT_EQ(openings(), 0u);
  snapshot.session.time_s = 2;  // its clock went back: begun anew
  EXPECT_EQ(openings(), 1u);
  snapshot.session.session_kind = snapshot::SessionKind::qualifying;
  snapshot.session.time_s = 50;
  EXPECT_EQ(openings(), 1u);
}

}  // namespace
}  // namespace wendivalo::collector
