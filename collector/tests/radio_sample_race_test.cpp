// The sample F1 race replayed through the collector's step at the F1 step
// rate, from the grid to the flag: the calls the driver hears go to the
// timeline as radio_line entries and onto the radio feed, each soon after
// the event it tells of.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_tick.h"
#include "collector/loop/collector_tick.h"
#include "collector/session/session_folder.h"
#include "collector/testing/plain_tick.h"
#include "collector/testing/live_session_folder.h"
#include "collector/testing/temp_folder.h"
#include "collector/testing/timeline_entries.h"
#include "engine/digest/news_gate.h"
#include "f1/testing/sample_race_steps.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

struct Said {
  double t_s = 0;
  std::string text;
};

struct Replayed {
  std::vector<engine::RaceEvent> events;
  std::vector<Said> timeline;  // radio_line entries, in file order
  LiveStatus status;
};

Replayed replay_sample_race(const char* language) {
  engine::digest_news_gate_forget_all();
  testing::TempFolder tmp;
  auto folder = testing::live_session_folder(tmp.path());
  EngineerState state = engineer_state_new(std::nullopt, "sample", language);
  state.folder = folder;
  Replayed out;
  for (f1::testing::F1SampleStep& step : f1::testing::f1_sample_race_steps(100'000)) {
    const double t = step.t;
    EngineerTickOutput outputs = testing::plain_tick(state, t, step.snapshot);
    out.events.insert(out.events.end(), outputs.events.begin(), outputs.events.end());
    collector_publish(state, *folder->status, t, engine::snapshot_driving_state(step.snapshot),
                      std::move(outputs));
  }
  (void)timeline_flush(*folder);
  for (const json::Value& data : testing::timeline_entries(tmp / "timeline.jsonl", "radio_line")) {
    out.timeline.push_back({data.find("t_s")->floating, data.find("text")->text});
  }
  out.status = live_status_snapshot(*folder->status);
  return out;
}

// The `nth` event of `kind` (0 for the first), or none.
const engine::RaceEvent* nth_event(const Replayed& race, std::string_view kind, int nth) {
  for (const engine::RaceEvent& e : race.events)
    if (e.kind == kind && nth-- == 0) return &e;
  return nullptr;
}

struct Call {
  const char* name;
  const char* kind;
  int nth;
};

// Each call is in the timeline with the event's words, at most 3 s after it.
void expect_heard(const Replayed& race, std::span<const Call> calls) {
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    const engine::RaceEvent* event = nth_event(race, call.kind, call.nth);
    ASSERT_NE(event, nullptr);
    bool heard = false;
    for (const Said& said : race.timeline) {
      heard |= said.text.find(event->say) != std::string::npos && said.t_s >= event->t_s &&
               said.t_s <= event->t_s + 3;
    }
    EXPECT_TRUE(heard) << event->say << " at " << event->t_s;
  }
}

TEST(radio_sample_race, the_driver_hears_the_race_from_the_start_to_the_flag) {
  const Call calls[] = {
      {"the start", "green_flag", 0}, {"the safety car", "safety_car", 0},
      {"its end", "green_flag", 1},   {"pit entry", "pit_entry", 0},
      {"pit exit", "pit_exit", 0},    {"the last lap", "last_lap", 0},
      {"the flag", "checkered", 0},
  };
  for (const char* language : {"en", "pt-BR"}) {
    SCOPED_TRACE(language);
    const Replayed race = replay_sample_race(language);
    expect_heard(race, calls);
    // In time order, and the radio feed holds the same lines.
    for (std::size_t i = 1; i < race.timeline.size(); ++i) {
      EXPECT_LE(race.timeline[i - 1].t_s, race.timeline[i].t_s);
    }
    ASSERT_EQ(race.status.radio.size(), race.timeline.size());
    for (std::size_t i = 0; i < race.timeline.size(); ++i) {
      EXPECT_EQ(race.status.radio[i].say, race.timeline[i].text);
      EXPECT_EQ(race.status.radio[i].seq, i + 1);
    }
    const engine::RaceEvent* start = nth_event(race, "green_flag", 0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->say == "Green, green, green!", std::string_view(language) == "en");
  }
}

}  // namespace
}  // namespace wendivalo::collector
