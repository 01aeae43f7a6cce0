// The benchmark races (bench/bench_race.h: three classes, stops that lose
// time in the lane, a local and a full-course yellow), each through the
// collector's step as the engineer's benchmarks run it, must give the same
// outputs byte for byte as they did when these marks were taken: the facts of
// every step (key and value, in key order; built at the step's end when the
// step read only the queue review's few facts, which must be the full
// build's), every timeline line but its wall-clock time (the guard's
// decisions and every radio line said) and every saved file (output_marks.h). The long races run
// past their class's third measured stop, so the strategy facts' rejoin estimate is among the facts
// of their last minutes; the 10 Hz race takes the engineer's benchmark's step.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "app/tests/output_marks.h"
#include "bench/bench_race.h"
#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_step.h"
#include "collector/loop/collector_tick.h"
#include "collector/session/session_folder.h"
#include "collector/status/live_status.h"
#include "collector/status/timeline_writer.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo {
namespace {

constexpr double kBenchStartUnix = 1'700'000'000.0;

struct BenchOutputs {
  std::uint64_t facts = 0;
  std::uint64_t timeline = 0;
  std::uint64_t saved = 0;
  int rejoin_steps = 0;  // steps whose facts hold the rejoin estimate
  int radio_lines = 0;   // radio lines said in the timeline
};

// How a run read its facts: the steps that built them for their own needs,
// and those whose review facts differed from the full build's.
struct FactsReads {
  long steps = 0;
  long built = 0;
  long few_differ = 0;
  std::string first_differ;
};

struct BenchRaceCase {
  const char* name;
  int cars;
  std::string_view track;
  double step_s;
  double race_s;
  BenchOutputs expected;
};

BenchOutputs run_bench_race(const BenchRaceCase& c, FactsReads& reads) {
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
  // The facts of every step, built at the step's end when it needed none.
  engineer.step_watch = [&](collector::EngineerState& state, const snapshot::GameSnapshot& seen) {
    ++reads.steps;
    if (state.facts_built) ++reads.built;
    const engine::Facts& full = collector::engineer_step_facts(state, seen);
    const std::string differ = review_facts_differ(state.review_facts.facts, full);
    if (!differ.empty() && reads.few_differ++ == 0) reads.first_differ = differ;
    mark_facts(facts, full);
    if (full.contains("rejoin_class_place")) ++out.rejoin_steps;
  };
  bench::BenchRace race = bench::bench_race(c.cars, snapshot::SessionKind::race, c.track);
  const long steps = static_cast<long>(c.race_s / c.step_s + 0.5);
  for (long i = 0; i < steps; ++i) {
    snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, c.step_s);
    collector::collector_tick(engineer, std::move(f.snapshot), f.t, kBenchStartUnix + f.t);
  }
  collector::game_gone_close(engineer, kBenchStartUnix + c.race_s);
  collector::session_saves_finish(engineer);
  out.facts = facts.value;

  EXPECT_TRUE(collector::timeline_flush(*folder));
  OutputMark lines;
  out.radio_lines = mark_timeline(lines, tmp / "timeline.jsonl");
  out.timeline = lines.value;
  OutputMark saved;
  mark_saved_files(saved, tmp / "sessions");
  EXPECT_NE(saved.value, OutputMark{}.value) << "no session saved";
  out.saved = saved.value;
  return out;
}

void PrintTo(const BenchRaceCase& c, std::ostream* os) { *os << c.name; }

class bench_race_outputs : public testing::TestWithParam<BenchRaceCase> {};

TEST_P(bench_race_outputs, keep_their_bytes) {
  const BenchRaceCase& c = GetParam();
  FactsReads reads;
  const BenchOutputs out = run_bench_race(c, reads);
  // The review's few facts are the full build's on every step, and only a
  // step that reads past them builds its own: under 2 % of them.
  EXPECT_EQ(reads.few_differ, 0) << "first differing: " << reads.first_differ;
  EXPECT_EQ(reads.steps, static_cast<long>(c.race_s / c.step_s + 0.5));
  EXPECT_LT(reads.built * 50, reads.steps) << reads.built << " of " << reads.steps << " built";
  EXPECT_EQ(out.rejoin_steps, c.expected.rejoin_steps);
  EXPECT_EQ(out.radio_lines, c.expected.radio_lines);
  EXPECT_EQ(out.facts, c.expected.facts);
  EXPECT_EQ(out.timeline, c.expected.timeline);
  EXPECT_EQ(out.saved, c.expected.saved);
}

const BenchRaceCase kBenchRaces[] = {
    // 1 Hz for 34 minutes, past the player's class's third measured stop.
    {"spa_25",
     25,
     bench::kBenchTrack,
     1.0,
     34 * 60,
     {17640850749750991259u, 5787399759252247735u, 336517199883927424u, 185, 27}},
    // The full grid at 1 Hz, past the Hypercars' first stops.
    {"le_mans_104",
     104,
     bench::kBenchLeMans,
     1.0,
     50 * 60,
     {16963062707220821862u, 14867379849260405345u, 2655264065448896903u, 91, 55}},
    // The engineer's benchmark's field and step, through the local yellow.
    {"spa_40_10hz",
     40,
     bench::kBenchTrack,
     0.1,
     6 * 60,
     {10702913279460109816u, 11302468223700711495u, 11116393732632660440u, 0, 5}},
};

INSTANTIATE_TEST_SUITE_P(races, bench_race_outputs, testing::ValuesIn(kBenchRaces),
                         [](const testing::TestParamInfo<BenchRaceCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace wendivalo
