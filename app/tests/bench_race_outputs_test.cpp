// The benchmark race (bench/bench_race.h: three classes at Spa, stops that
// lose time in the lane, a local and a full-course yellow), 25 cars through
// the collector's step as the engineer's benchmark runs it but at 1 Hz, must
// give the same outputs byte for byte as it did when these marks were taken:
// the facts of every step (key and value, in key order), every timeline line
// but its wall-clock time and every saved file (output_marks.h). The race runs
// past the player's class's third measured stop, so the strategy facts' rejoin
// estimate is among the facts for its last minutes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "app/tests/output_marks.h"
#include "bench/bench_race.h"
#include "collector/collector_tick.h"
#include "collector/engineer/engineer.h"
#include "collector/live_status.h"
#include "collector/session_folder.h"
#include "collector/testing/temp_folder.h"
#include "collector/timeline_writer.h"

namespace wendivalo {
namespace {

constexpr double kBenchStepS = 1.0;
constexpr double kBenchRaceS = 34 * 60;
constexpr double kBenchStartUnix = 1'700'000'000.0;

struct BenchOutputs {
  std::uint64_t facts = 0;
  std::uint64_t timeline = 0;
  std::uint64_t saved = 0;
  int rejoin_steps = 0;  // steps whose facts hold the rejoin estimate
};

BenchOutputs bench_race_outputs() {
  collector::testing::TempFolder tmp;
  auto folder = std::make_shared<collector::SessionFolder>();
  folder->start = std::chrono::steady_clock::now();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  auto timeline = collector::TimelineWriter::create(tmp / "timeline.jsonl");
  EXPECT_TRUE(timeline) << timeline.error();
  if (!timeline) return {};
  folder->timeline.emplace(std::move(*timeline));
  collector::EngineerState engineer = collector::engineer_state_new(std::nullopt, "bench", "en");
  engineer.folder = folder;
  engineer.sessions_root = tmp / "sessions";

  BenchOutputs out;
  OutputMark facts;
  bench::BenchRace race = bench::bench_race(25);
  for (double t = 0; t < kBenchRaceS; t += kBenchStepS) {
    snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, kBenchStepS);
    collector::collector_tick(engineer, std::move(f.snapshot), f.t, kBenchStartUnix + f.t);
    mark_facts(facts, engineer.facts.facts);
    if (engineer.facts.facts.contains("rejoin_class_place")) ++out.rejoin_steps;
  }
  collector::game_gone_close(engineer, kBenchStartUnix + kBenchRaceS);
  collector::session_saves_finish(engineer);
  out.facts = facts.value;

  EXPECT_TRUE(collector::timeline_flush(*folder));
  OutputMark lines;
  mark_timeline(lines, tmp / "timeline.jsonl");
  out.timeline = lines.value;
  OutputMark saved;
  mark_saved_files(saved, tmp / "sessions");
  EXPECT_NE(saved.value, OutputMark{}.value) << "no session saved";
  out.saved = saved.value;
  return out;
}

TEST(bench_race_outputs, keep_their_bytes) {
  const BenchOutputs out = bench_race_outputs();
  EXPECT_EQ(out.rejoin_steps, 185);
  EXPECT_EQ(out.facts, 17640850749750991259u);
  EXPECT_EQ(out.timeline, 1465879146561663963u);
  EXPECT_EQ(out.saved, 11295280571697226691u);
}

}  // namespace
}  // namespace wendivalo
