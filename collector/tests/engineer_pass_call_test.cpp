// A pass from the race to the driver's ear: the detector calls the place
// gained and names the car passed, the call waits in the guard's queue while
// the gap to that car grows, and the final check lets it through whole: the
// race's own gain backs the pass it words, and the car right behind is the
// car just passed, not an attacker to keep the praise from.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "collector/engineer/engineer.h"
#include "collector/session/session_folder.h"
#include "collector/testing/offline_sign_in.h"
#include "collector/testing/live_session_folder.h"
#include "collector/testing/temp_folder.h"
#include "collector/testing/timeline_entries.h"

namespace wendivalo::collector {
namespace {

constexpr double kPassKmh = 150;
constexpr double kPassLapM = 5000;

// Metres Lima runs ahead of us (behind when negative): 15 m ahead until 30 s,
// by us at 8 m/s, 0.4 s behind from 34 s, then falling back to 0.6 s by 40 s.
double lima_ahead_m(double t) {
  if (t < 30) return 15;
  if (t < 34) return 15 - 8 * (t - 30);
  if (t < 36) return -17;
  if (t < 40) return -17 - 2 * (t - 36);
  return -25;
}

// An F1 race in the green: we run sixth behind Lima until we pass him on his
// right; the rest of the field stays well clear.
snapshot::GameSnapshot pass_on_lima(double t) {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::f1;
  snap.session.track_name = "Testring";
  snap.session.track_length_m = kPassLapM;
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.session_number = 1;
  snap.session.phase = snapshot::SessionPhase::green;
  snap.session.in_realtime = true;
  snap.session.time_s = t;
  const double our_m = 500 + kPassKmh / 3.6 * t;
  const double lima_m = lima_ahead_m(t);
  const bool passed = lima_m < 0;
  const auto add = [&](std::int32_t id, const char* driver, double at_m, std::uint8_t place,
                       double left_m) {
    snapshot::CarSnapshot car;
    car.car_id = id;
    car.driver = driver;
    car.laps = static_cast<std::int16_t>(at_m / kPassLapM);
    car.lap_distance_m = at_m - kPassLapM * car.laps;
    car.speed_kmh = kPassKmh;
    car.place = place;
    car.class_place = place;
    car.position = {100 - left_m, 0, at_m};
    car.heading = {0, 1};
    snap.cars.push_back(car);
  };
  add(0, "Sam Driver", our_m, passed ? 5 : 6, 0);
  snap.cars[0].is_player = true;
  add(1, "Rui Lima", our_m + lima_m, passed ? 6 : 5, 4);
  add(2, "Sven Dahl", our_m + 300, 4, 0);
  add(3, "Ana Reis", our_m + 600, 3, 0);
  add(4, "Kai Halden", our_m + 900, 2, 0);
  add(5, "Lucas Moraes", our_m + 1200, 1, 0);
  add(6, "Ivo Trask", our_m - 400, 7, 0);
  snap.player.emplace();
  snap.player->speed_kmh = kPassKmh;
  for (snapshot::WheelSnapshot& wheel : snap.player->wheels) wheel.wear = 1;
  return snap;
}

std::string fact_or_none(const engine::Facts& facts, const char* key) {
  const auto it = facts.find(key);
  return it == facts.end() ? std::string("-") : it->second;
}

TEST(engineer_pass_call, the_event_pass_call_is_said_whole_after_its_wait) {
  struct Row {
    const char* language;
    bool server;  // set, and never answering: the call waits its 4 s
    std::string_view said;
  };
  const Row rows[] = {
      {"en", false, "Passed Lima. Nice move, P5."},
      {"en", true, "Passed Lima. Nice move, P5."},
      {"pt-BR", false, "Você passou o Lima. Boa, P5."},
      {"pt-BR", true, "Você passou o Lima. Boa, P5."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.language) + (row.server ? " with a server" : " with none"));
    testing::TempFolder tmp;
    auto folder = testing::live_session_folder(tmp.path());
    EngineerState state = engineer_state_new(std::nullopt, "pass", row.language);
    state.folder = folder;
    if (row.server) engineer_sign_in_offline(state);

    std::optional<double> event_at;
    std::string gap_at_event;
    std::optional<double> said_at;
    std::string gap_when_said;
    for (double t = 0; t <= 50; t += 0.25) {
      // With no server the driver is on the radio as the pass is called
      // (at 36 s), so the call waits all the same.
      state.driver_talking = !row.server && t >= 35 && t < 39.5;
      const EngineerStep step = engineer_step(state, t, pass_on_lima(t));
      for (const engine::RaceEvent& event : step.events) {
        if (event.kind != "position_gained") continue;
        EXPECT_EQ(event.say, row.said);
        event_at = t;
        gap_at_event = fact_or_none(engineer_step_facts(state, pass_on_lima(t)), "gap_behind");
      }
      for (const RadioLineRecord& line : step.lines) {
        if (!event_at || line.priority == engine::Priority::urgent) continue;
        EXPECT_FALSE(said_at) << "said again: " << line.text;
        EXPECT_EQ(line.text, row.said);
        said_at = t;
        gap_when_said = fact_or_none(engineer_step_facts(state, pass_on_lima(t)), "gap_behind");
      }
    }
    ASSERT_TRUE(event_at);
    ASSERT_TRUE(said_at);
    EXPECT_GE(*said_at - *event_at, 3.5);
    EXPECT_LE(*said_at - *event_at, 5);
    // The gap behind moved on while the call waited.
    EXPECT_NE(gap_when_said, gap_at_event);

    (void)timeline_flush(*folder);
    bool in_timeline = false;
    for (const base::json::Value& line :
         testing::timeline_entries(tmp / "timeline.jsonl", "radio_line"))
      in_timeline |= line.find("text")->text == row.said;
    EXPECT_TRUE(in_timeline);
    // Nothing was cut on the way.
    for (const base::json::Value& g : testing::timeline_entries(tmp / "timeline.jsonl", "guard")) {
      if (g.find("what")->text.starts_with(row.said.substr(0, 12))) {
        EXPECT_EQ(g.find("outcome")->text, "spoken: fallback");
      }
    }
  }
}

}  // namespace
}  // namespace wendivalo::collector
