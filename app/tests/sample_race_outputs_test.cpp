// The sample race replayed in-process, as the program runs it, must give the
// same outputs byte for byte as it did when these marks were taken: the facts
// of every engineer step (key and value, in key order; built at the step's
// end when the step read only the queue review's few facts, which must be
// the full build's), every timeline line
// but its wall-clock time (the guard's decisions with their fact values, the
// radio lines said) and every saved file but the replay's wall-clock start
// (the session's id and its start and end times). Each is kept as a 64-bit
// FNV-1a mark of its bytes (output_marks.h); a change to how the facts are
// built or stored that changes any byte of them shows here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/output_marks.h"
#include "base/files.h"
#include "base/testing/test_paths.h"
#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_step.h"
#include "collector/loop/collector_tick.h"
#include "collector/loop/loop_state.h"
#include "collector/session/session_folder.h"
#include "collector/sources/replay_source.h"
#include "collector/status/timeline_writer.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo {
namespace {

struct SampleOutputs {
  std::uint64_t facts = 0;
  std::uint64_t timeline = 0;
  std::uint64_t saved = 0;
  std::size_t steps = 0;
  int radio_lines = 0;
  std::size_t watched = 0;     // engineer steps
  std::size_t built = 0;       // steps that built their facts for their own needs
  std::size_t few_differ = 0;  // steps whose review facts were not the full build's
  std::string first_differ;
};

SampleOutputs replay_outputs() {
  collector::testing::TempFolder tmp;
  auto folder = std::make_shared<collector::SessionFolder>();
  folder->start = std::chrono::steady_clock::now();
  folder->status = std::make_shared<collector::SharedLiveStatus>();
  auto timeline = collector::TimelineWriter::create(tmp / "timeline.jsonl");
  EXPECT_TRUE(timeline) << timeline.error();
  if (!timeline) return {};
  folder->timeline.emplace(std::move(*timeline));
  collector::LoopState state;
  state.engine = collector::engineer_state_new(std::nullopt, "", "en");
  state.engine.folder = folder;
  state.engine.sessions_root = tmp / "sessions";
  collector::CollectorConfig config;
  config.replay = collector::ReplayConfig{wendivalo::test_paths::f1_sample, 1e6};
  auto setup = collector::replay_setup_with(state, *folder, config, std::nullopt, {});
  EXPECT_TRUE(setup) << setup.error();
  if (!setup) return {};

  SampleOutputs out;
  OutputMark facts;
  // The facts of every step, built at the step's end when it needed none,
  // and the check of the review's few facts against them.
  engine::Facts step_facts;
  state.engine.step_watch = [&](collector::EngineerState& engineer,
                                const snapshot::GameSnapshot& seen) {
    ++out.watched;
    if (engineer.facts_built) ++out.built;
    step_facts = collector::engineer_step_facts(engineer, seen);
    const std::string differ = review_facts_differ(engineer.review_facts.facts, step_facts);
    if (!differ.empty() && out.few_differ++ == 0) out.first_differ = differ;
  };
  double stepped_at = state.engine.digest.last_tick_at;
  while (!state.replay->finished) {
    auto pass = collector::replay_pass(state, *folder, config);
    EXPECT_TRUE(pass) << pass.error();
    if (!pass) break;
    if (state.engine.digest.last_tick_at == stepped_at) continue;
    stepped_at = state.engine.digest.last_tick_at;
    mark_facts(facts, step_facts);
    ++out.steps;
  }
  out.facts = facts.value;

  collector::session_saves_finish(state.engine);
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

TEST(sample_race_outputs, keep_their_bytes) {
  const SampleOutputs out = replay_outputs();
  EXPECT_EQ(out.steps, 2347u);
  EXPECT_EQ(out.watched, out.steps);
  EXPECT_EQ(out.few_differ, 0u) << "first differing: " << out.first_differ;
  // Only a step that reads past the few builds: under 2 % of them.
  EXPECT_LT(out.built * 50, out.watched) << out.built << " of " << out.watched << " built";
  EXPECT_EQ(out.radio_lines, 15);
  EXPECT_EQ(out.facts, 10059847255720704080u);
  EXPECT_EQ(out.timeline, 6369325694028335863u);
  EXPECT_EQ(out.saved, 1062868499291147447u);
}

}  // namespace
}  // namespace wendivalo
