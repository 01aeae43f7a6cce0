// Race contexts as the engineer sends them, made by the real digest and
// moment builders along two races: the sample F1 race that the build writes
// (its recording read through the F1 adapter) and the 40-car Spa race of the
// benchmarks (three classes, stops, yellows). At every `every_s` of race time:
// the question moment a push-to-talk press would make, and the routine moment
// with the novelty gate off, so that each call gives a whole context. The
// engineer's own members (said lines, waiting lines, radio requests, levels)
// are filled as the engineer fills them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/testing/test_paths.h"
#include "bench/bench_race.h"
#include "collector/recording/ktf_reader.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/event_candidates.h"
#include "engine/digest/news_gate.h"
#include "engine/events/event_stream.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/radio_switches.h"
#include "engine/moments/question_moment.h"
#include "engine/moments/routine_moment.h"
#include "f1/packet_decoder.h"
#include "f1/state.h"
#include "f1/state_to_snapshot.h"

namespace wendivalo::collector {
// Each test file gets a copy of its own: no two test helpers of one name can
// merge across the files of a binary.
namespace {

struct RaceContext {
  std::string where;  // "f1 question at 42.0 s", for the failure message
  engine::EngineerContext context;
};

// What the engineer adds before it sends a context: the lines said in the
// last 120 s, the brain's lines still waiting (decisions only), the driver's
// standing requests and his levels.
inline void race_contexts_as_the_engineer_sends(engine::EngineerContext& c, bool decision) {
  c.said_recently = {"[98 s ago] Box this lap, box.", "[12 s ago] Gap to Kim is 1.4."};
  if (decision) c.waiting = {"Push now, he is on old tyres."};
  engine::RadioSwitches switches;
  switches.gaps = false;
  for (std::string_view word : engine::radio_switch_words(switches))
    c.driver_asked.emplace_back(word);
  engine::RadioLevels levels = engine::kRadioLevelsDefault;
  levels.topics[static_cast<std::size_t>(engine::Topic::tyres)] =
      static_cast<std::uint8_t>(engine::Level::more);
  c.radio = engine::radio_levels_default_as_unset(levels);
}

// Steps one race: the race events, the digest, the events filed with it, and
// the two moments every `every_s`.
class RaceContextMaker {
 public:
  RaceContextMaker(std::string race, double every_s) : race_(std::move(race)), every_s_(every_s) {
    engine::digest_news_gate_forget_all();
  }

  // Gives each context made to `take(RaceContext&&)`.
  template <class Take>
  void step(double t, const snapshot::GameSnapshot& snap, Take&& take) {
    const std::vector<engine::RaceEvent> events = engine::race_events_step(detector_, t, snap);
    engine::digest_tick(digest_, t, snap);
    engine::digest_event_candidates(digest_, events);
    if (t < next_at_) return;
    next_at_ = t + every_s_;
    if (engine::DigestMoment q = engine::digest_question_moment(digest_, t, snap, {})) {
      race_contexts_as_the_engineer_sends(*q, false);
      take(RaceContext{race_ + " question at " + std::to_string(t) + " s", std::move(*q)});
    }
    if (engine::DigestMoment d = engine::digest_routine_moment(digest_, t, snap, {})) {
      race_contexts_as_the_engineer_sends(*d, true);
      take(RaceContext{race_ + " decision at " + std::to_string(t) + " s", std::move(*d)});
    }
  }

 private:
  std::string race_;
  double every_s_;
  double next_at_ = 0;
  engine::DigestState digest_;
  engine::EventDetector detector_ = engine::events_detector_new(false);
};

// The sample F1 race from its recording: a snapshot at the first datagram of
// every 0.25 s, as the engineer's step would see one; each context made goes
// to `take(RaceContext&&)` as it is made. None (with a test failure) when the
// recording does not read.
template <class Take>
void f1_sample_race_each_context(double every_s, Take&& take) {
  engine::InstalledSwitches gate_off{{"sk.novelty_gate", false}};
  const std::filesystem::path file = std::filesystem::path(test_paths::f1_sample) / "f1.ktf";
  auto reader = ktf_reader_open(file);
  EXPECT_TRUE(reader) << file << ": " << (reader ? "" : reader.error());
  if (!reader) return;
  f1::F1State state = f1::f1_state_new();
  RaceContextMaker maker("f1", every_s);
  std::uint64_t next_us = 0;
  while (true) {
    auto frame = ktf_next_frame(*reader);
    EXPECT_TRUE(frame) << (frame ? "" : frame.error());
    if (!frame || !*frame) break;
    const auto* image = std::get_if<KtfImage>(&**frame);
    if (image == nullptr) continue;
    auto packet = f1::f1_decode_packet(image->bytes);
    if (!packet) continue;
    f1::f1_state_apply_packet(state, *packet);
    if (image->time_us < next_us) continue;
    next_us = image->time_us + 250'000;
    if (std::optional<snapshot::GameSnapshot> snap = f1::f1_state_to_snapshot(state))
      maker.step(static_cast<double>(image->time_us) / 1e6, *snap, take);
  }
}

inline std::vector<RaceContext> f1_sample_race_contexts(double every_s) {
  std::vector<RaceContext> out;
  f1_sample_race_each_context(every_s, [&](RaceContext&& c) { out.push_back(std::move(c)); });
  return out;
}

// The Spa race of `cars` cars for `seconds` of race time at 0.2 s a step.
template <class Take>
void spa_race_each_context(int cars, double seconds, double every_s, Take&& take) {
  engine::InstalledSwitches gate_off{{"sk.novelty_gate", false}};
  bench::BenchRace race = bench::bench_race(cars);
  race.builder.flashback_reach(0);
  RaceContextMaker maker("spa", every_s);
  for (double t = 0; t < seconds; t += 0.2) {
    const snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, 0.2);
    maker.step(f.t, f.snapshot, take);
  }
}

inline std::vector<RaceContext> spa_race_contexts(int cars, double seconds, double every_s) {
  std::vector<RaceContext> out;
  spa_race_each_context(cars, seconds, every_s,
                        [&](RaceContext&& c) { out.push_back(std::move(c)); });
  return out;
}

}  // namespace
}  // namespace wendivalo::collector
