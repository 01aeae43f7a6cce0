// The race moments the number lines are made over: steps of the replayed
// sample F1 race and of the three-class fixture race, each with the facts
// the digest builds there.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collector/testing/number_lines.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/news_gate.h"
#include "f1/testing/sample_race_steps.h"
#include "snapshot/game_snapshot.h"
#include "snapshot/words.h"

namespace wendivalo::collector::testing {
namespace {

struct SampleStep {
  std::string_view name;
  double t_s;  // the first step at or after it
};

// Lap 2 at P3, the safety car on laps 2 and 3, P12 after the stop, the last lap.
constexpr SampleStep kSampleSteps[] = {
    {"sample race, green, lap 2", 60},
    {"sample race, safety car", 90},
    {"sample race, after the stop", 130},
    {"sample race, last lap", 210},
};

// The fixture's cars give no tyre, brake, water or oil readings and its race
// has no clock, so the player's car is given those of a GT3 car at that point
// of a race and the session a 50-minute clock: the facts then hold them as a
// real race's would.
struct FixtureStep {
  std::string_view name;
  int step;            // each step is half a second
  double tyres_c[4];   // front left, front right, rear left, rear right
  double brakes_c[2];  // front, rear
  double tread;        // fraction left, the worst wheel
  bool qualifying = false;  // the same field and readings in a qualifying session
};

constexpr FixtureStep kFixtureSteps[] = {
    {"fixture race, green, lap 4", 800, {88, 90, 93, 94}, {560, 480}, 0.86},
    {"fixture race, green, lap 6", 1200, {91, 93, 95, 96}, {575, 495}, 0.81},
    {"fixture race, full-course yellow", 1330, {84, 85, 88, 89}, {420, 360}, 0.80},
    {"fixture field, qualifying", 1000, {90, 92, 94, 95}, {570, 490}, 0.84, true},
};
constexpr double kFixtureRaceS = 3000;

// The field of the fixture race, named as drivers are, so no name holds a digit.
constexpr std::string_view kFixtureNames[] = {
    "Emma Sutherland", "Caio Teixeira", "Kenji Mori",   "Lucas Ferreira", "Oliver Grant",
    "Sven Dahl",       "Marta Costa",   "Hugo Brandt",  "Tomas Novak",    "Rafael Lima",
    "Ines Duarte",     "Pieter Smit",   "Noah Keller",  "Yuki Sato",      "Leon Weber",
    "Bruno Alves",     "Arjun Mehta",   "Felix Moreau", "Diego Rossi",    "Luca Bianchi",
    "Owen Price",      "Erik Lund",     "Mateo Ruiz",   "Jonas Berg"};

void give_readings(const FixtureStep& at, snapshot::GameSnapshot& snapshot) {
  snapshot::PlayerSnapshot& player = *snapshot.player;
  for (std::size_t w = 0; w < 4; ++w) {
    player.wheels[w].carcass_temp_c = at.tyres_c[w];
    player.wheels[w].brake_temp_c = at.brakes_c[w / 2];
    player.wheels[w].wear = at.tread + 0.01 * static_cast<double>(w);
  }
  player.water_temp_c = 88;
  player.oil_temp_c = 104;
  player.aids.tc = 4;
  player.aids.tc_max = 11;
  player.aids.abs = 3;
  player.aids.abs_max = 11;
  snapshot.session.end_time_s = kFixtureRaceS;
  snapshot.session.time_left_s = static_cast<float>(kFixtureRaceS - snapshot.session.time_s);
}

std::vector<NumberMoment> sample_race_moments() {
  std::vector<NumberMoment> moments;
  engine::digest_news_gate_forget_all();
  const std::vector<f1::testing::F1SampleStep> steps = f1::testing::f1_sample_race_steps(250'000);
  engine::DigestState digest;
  std::size_t next = 0;
  for (const f1::testing::F1SampleStep& step : steps) {
    engine::digest_tick(digest, step.t, step.snapshot);
    if (next == std::size(kSampleSteps) || step.t < kSampleSteps[next].t_s) continue;
    moments.push_back({std::string(kSampleSteps[next].name),
                       engine::digest_build_facts(digest, step.snapshot), step.t,
                       std::string(snapshot::session_phase_word(step.snapshot.session.phase)),
                       step.snapshot.multi_class, std::nullopt});
    ++next;
  }
  return moments;
}

std::vector<NumberMoment> fixture_race_moments() {
  std::vector<NumberMoment> moments;
  engine::digest_news_gate_forget_all();
  int step = 0;
  engine::testing::run_race(
      [&](const engine::testing::Race& r) {
        ++step;
        for (const FixtureStep& at : kFixtureSteps) {
          if (at.step != step) continue;
          snapshot::GameSnapshot snapshot = r.snapshot;
          give_readings(at, snapshot);
          if (at.qualifying) snapshot.session.session_kind = snapshot::SessionKind::qualifying;
          moments.push_back({std::string(at.name), engine::digest_build_facts(r.digest, snapshot),
                             r.digest.last_tick_at,
                             std::string(snapshot::session_phase_word(snapshot.session.phase)),
                             snapshot.multi_class, std::nullopt});
        }
      },
      kFixtureNames, 25);
  return moments;
}

std::vector<NumberMoment> all_moments() {
  std::vector<NumberMoment> moments = sample_race_moments();
  for (NumberMoment& moment : fixture_race_moments()) moments.push_back(std::move(moment));
  // The same facts, the lap changed long before: the guard holds lap times
  // said then as old news.
  NumberMoment old_news = moments[std::size(kSampleSteps) - 1];
  old_news.name = "sample race, last lap, old news";
  old_news.lap_changed_at = old_news.now_s - 40;
  moments.push_back(std::move(old_news));
  engine::digest_news_gate_forget_all();
  return moments;
}

}  // namespace

const std::vector<NumberMoment>& number_moments() {
  static const std::vector<NumberMoment> moments = all_moments();
  return moments;
}

}  // namespace wendivalo::collector::testing
