// Random races through the whole detector, in both languages: cars alongside,
// slow cars, yellows, hits and dents, penalties, pit visits, rewinds and the
// phases of a race. Whatever happens, every call has a finished sentence, and
// no side is called clear that was not first called.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/events/event_stream.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;
using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using snapshot::Sim;
using snapshot::testing::ScenarioBuilder;
using snapshot::testing::ScenarioFrame;

constexpr double kScenarioDt = 0.2;

// A word of the sentence that a number turned into when it was not one.
bool has_non_number_word(const std::string& say) {
  // Digits and punctuation are stripped before the whole word is compared: "-inf%" becomes "inf"
  // and is found, while "info" passes.
  std::string word;
  std::istringstream in(say);
  while (in >> word) {
    std::string lower;
    // The casts keep isalpha and tolower defined: Portuguese sentences hold bytes above 127, which
    // are negative where char is signed.
    for (char c : word)
      if (std::isalpha(static_cast<unsigned char>(c)))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "nan" || lower == "inf") return true;
  }
  return false;
}

// Something scripted on top of the builder's race for a while.
struct Window {
  double from = 0;
  double to = 0;
  int car = 0;       // the car it concerns
  double value = 0;  // lateral offset, speed, sector ...
  double longitudinal = 0;
  // Half-open: a window from 10 to 12 covers a clock of 10 but not of 12.
  bool active(double clock) const { return clock >= from && clock < to; }
};

struct Script {
  std::vector<Window> alongside;  // value: lateral offset, metres
  std::vector<Window> slow;       // value: speed km/h
  std::vector<Window> yellow;     // car: sector index 0 to 2
  std::vector<Window> blue;
  std::vector<Window> penalty;  // value: penalty count
  std::vector<Window> requested;
};

// The window starts within length_s and lasts 1 to 13 s. Its car runs from 1 to cars - 1, which
// leaves out index 0, the player's; with two cars it is car 1. The value stays 0 unless the caller
// sets it.
Window random_window(std::mt19937& rng, double length_s, int cars) {
  std::uniform_real_distribution<double> unit(0, 1);
  Window w;
  w.from = unit(rng) * length_s;
  w.to = w.from + 1 + unit(rng) * 12;
  w.car = 1 + static_cast<int>(unit(rng) * (cars - 1));
  w.longitudinal = -6 + 12 * unit(rng);
  return w;
}

// Lays the active windows over one frame. Later loops win: a car both alongside and slow keeps its
// place beside the player but gets the slow speed. The hits draw from the generator that also
// shapes the races, so one more draw here changes everything after it.
void apply(const Script& s, double clock, std::mt19937& rng, GameSnapshot& snap) {
  std::uniform_real_distribution<double> unit(0, 1);
  CarSnapshot* me = nullptr;
  for (CarSnapshot& c : snap.cars)
    if (c.is_player) me = &c;
  if (!me || !snap.player) return;
  const double hx = me->heading[0];
  const double hz = me->heading[1];
  for (const Window& w : s.alongside) {
    if (!w.active(clock) || w.car >= static_cast<int>(snap.cars.size())) continue;
    CarSnapshot& c = snap.cars[static_cast<std::size_t>(w.car)];
    const double lat = w.value;
    // The car creeps forward 0.8 m each second: from -6 m, a window of 10 s takes it past the
    // player to +2 m.
    const double lon = w.longitudinal + (clock - w.from) * 0.8;
    // lat moves along (-hz, hx), at right angles to the heading, and lon along the heading. With
    // heading (0, 1), lat 2 and lon 3 the car ends 2 m lower in x and 3 m higher in z than the
    // player.
    c.position = {me->position[0] - lat * hz + lon * hx, 0, me->position[2] + lat * hx + lon * hz};
    c.heading = me->heading;
    c.lap_distance_m = me->lap_distance_m + lon;
    c.speed_kmh = me->speed_kmh;
  }
  for (const Window& w : s.slow) {
    if (!w.active(clock) || w.car >= static_cast<int>(snap.cars.size())) continue;
    snap.cars[static_cast<std::size_t>(w.car)].speed_kmh = w.value;
  }
  // random_window gives a car index, so the remainder folds it onto three sectors: car 7 marks
  // index 1.
  for (const Window& w : s.yellow)
    if (w.active(clock)) snap.session.sector_flags[static_cast<std::size_t>(w.car % 3)] = 1;
  for (const Window& w : s.blue)
    if (w.active(clock)) me->flag = snapshot::CarFlag::blue;
  for (const Window& w : s.penalty)
    if (w.active(clock)) me->penalty_count = static_cast<std::int16_t>(w.value);
  for (const Window& w : s.requested)
    if (w.active(clock)) me->pit_state = snapshot::PitState::requested;
  // Hits now and then, some denting the car.
  if (unit(rng) < 0.004) {
    // A chance of 0.004 a frame, at five frames a second, is a hit about every 50 s. It goes into
    // this frame's copy, so the next frame does not carry it.
    snap.player->last_impact_time_s = clock;
    snap.player->last_impact_magnitude = 200 + unit(rng) * 6000;
  }
  if (unit(rng) < 0.002) {
    auto& dent = snap.player->dents[static_cast<std::size_t>(unit(rng) * 8)];
    dent = static_cast<std::uint8_t>(std::min(2, dent + 1));
  }
}

struct Checked {
  int events = 0;
  int clears = 0;
};

// `before` is the spotter as it stood ahead of the step, because the step may drop a called flag
// while it says the clear.
void check_step(const std::vector<RaceEvent>& events, const SpotterState& before,
                const char* language, double t, Checked& checked) {
  for (const RaceEvent& e : events) {
    SCOPED_TRACE(::testing::Message() << language << " t " << t << " " << e.kind << ": " << e.say);
    ++checked.events;
    EXPECT_FALSE(e.kind.empty());
    EXPECT_FALSE(e.say.empty());
    EXPECT_EQ(e.say.find_first_of("{}"), std::string::npos) << "an unfilled placeholder";
    EXPECT_FALSE(has_non_number_word(e.say));
    // Read as an implication: if the kind is clear_left, the left must have been called.
    EXPECT_TRUE(e.kind != "clear_left" || before.left.called);
    EXPECT_TRUE(e.kind != "clear_right" || before.right.called);
    EXPECT_TRUE(e.kind != "clear_all" || before.left.called || before.right.called);
    if (e.kind.starts_with("clear_")) ++checked.clears;
  }
}

TEST(race_events_property, random_races_say_finished_sentences_and_clear_only_called_sides) {
  // With one standard library the fixed seed repeats the same races on each run, so a failing
  // scenario can be run again.
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> unit(0, 1);
  Checked checked;
  for (int scenario = 0; scenario < 12; ++scenario) {
    SCOPED_TRACE(::testing::Message() << "scenario " << scenario);
    const Sim sim = scenario % 3 == 0 ? Sim::f1 : Sim::lmu;
    ScenarioBuilder race(sim);
    const double length = 2500 + unit(rng) * 4000;
    race.track(scenario % 2 ? "Monza" : "Testring", length);
    race.session(SessionKind::race, 1).phase(SessionPhase::grid_walk);
    race.fuel(20 + unit(rng) * 40, 2 + unit(rng) * 3);
    const int cars = 2 + static_cast<int>(unit(rng) * 10);
    race.add_player("Ana Lima", {length / 60 + unit(rng) * 4}, "GT3");
    // The ranges overlap: at 4200 m the player gets 70 to 74 and the others about 68 to 74, so
    // either may be the faster.
    for (int i = 1; i < cars; ++i) {
      const char* cls = sim == Sim::f1 ? "F1" : (i % 3 == 0 ? "Hypercar" : "GT3");
      race.add_car("Driver " + std::to_string(i), {length / 62 + unit(rng) * 6}, cls);
    }
    if (unit(rng) < 0.5) race.pit(0, 1 + static_cast<int>(unit(rng) * 2), 3 + unit(rng) * 20);

    const double green_s = 150 + unit(rng) * 150;
    Script script;
    for (int i = 0; i < 6; ++i) {
      Window w = random_window(rng, green_s, cars);
      w.value = (unit(rng) < 0.5 ? -1 : 1) * (1.5 + unit(rng) * 3.5);
      script.alongside.push_back(w);
    }
    for (int i = 0; i < 3; ++i) {
      Window w = random_window(rng, green_s, cars);
      w.value = unit(rng) * 60;
      script.slow.push_back(w);
      script.yellow.push_back(random_window(rng, green_s, cars));
    }
    script.blue.push_back(random_window(rng, green_s, cars));
    Window pen = random_window(rng, green_s, cars);
    pen.value = 1 + static_cast<int>(unit(rng) * 2);
    pen.to = pen.from + 60;
    script.penalty.push_back(pen);
    script.requested.push_back(random_window(rng, green_s, cars));

    // apply runs once per frame for both detectors, so the two languages are fed the same hits and
    // windows.
    EventDetector en = events_detector_new(false);
    EventDetector pt = events_detector_new(true);
    auto feed = [&](const ScenarioFrame& f0) {
      ScenarioFrame f = f0;
      apply(script, race.session_clock(), rng, f.snapshot);
      const SpotterState en_before = en.spotter;
      const SpotterState pt_before = pt.spotter;
      check_step(race_events_step(en, f.t, f.snapshot), en_before, "en", f.t, checked);
      check_step(race_events_step(pt, f.t, f.snapshot), pt_before, "pt", f.t, checked);
    };
    for (const ScenarioFrame& f : race.run(5, kScenarioDt)) feed(f);
    race.phase(SessionPhase::formation);
    for (const ScenarioFrame& f : race.run(15, kScenarioDt)) feed(f);
    race.phase(SessionPhase::green);
    const double fcy_at = green_s * unit(rng);
    double run = 0;
    bool fcy_done = false;
    bool rewound = false;
    while (run < green_s) {
      // `run` counts the green steps alone, so the 15 s of caution do not shorten the green part.
      if (!fcy_done && run >= fcy_at) {
        race.phase(SessionPhase::full_course_yellow);
        for (const ScenarioFrame& f : race.run(15, kScenarioDt)) feed(f);
        race.phase(SessionPhase::green);
        fcy_done = true;
      }
      // At most one rewind a race; over 750 steps the chance of 0.003 brings one in about nine
      // races out of ten.
      if (!rewound && unit(rng) < 0.003) {
        race.flashback(3 + unit(rng) * 8);
        rewound = true;
      }
      feed(race.step(kScenarioDt));
      run += kScenarioDt;
    }
    race.phase(SessionPhase::checkered);
    for (const ScenarioFrame& f : race.run(length / 40, kScenarioDt)) feed(f);
  }
  // Without these floors the test would also pass on races in which nothing was said.
  EXPECT_GT(checked.events, 100);
  EXPECT_GT(checked.clears, 0) << "the scenarios do reach the clears";
}

}  // namespace
}  // namespace wendivalo::engine
