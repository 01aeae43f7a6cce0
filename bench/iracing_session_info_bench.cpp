// Reading the session-info text of a full field (64 drivers, three sessions
// with results), as the adapter does whenever the game changes the text.
#include <benchmark/benchmark.h>

#include <string>

#include "base/testing/alloc_counter.h"
#include "iracing/session_info.h"
#include "iracing/testing/image_encoder.h"

namespace {

using namespace wendivalo;

// Times turning one encoded session-info text into an IracingSessionInfo and, in a second
// benchmark, yaml_parse alone on the same 64-driver text, so the two results can be set side by
// side. Both encode the text before the loop, and both drop their result at the end of each pass,
// which puts freeing it inside the timed part.
void BM_iracing_session_info_64_drivers(benchmark::State& state) {
  const std::string text = iracing::encode_session_info(iracing::session_info_field(64));
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    iracing::IracingSessionInfo info = iracing::iracing_session_info(text);
    benchmark::DoNotOptimize(info);
  }
  // Dividing by the iterations gives a per-parse figure; the starting count was read after the
  // text was encoded, so building it adds nothing.
  state.counters["allocs_per_parse"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
  state.counters["text_bytes"] = double(text.size());
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_iracing_session_info_64_drivers)->Unit(benchmark::kMicrosecond);

void BM_yaml_parse_64_drivers(benchmark::State& state) {
  const std::string text = iracing::encode_session_info(iracing::session_info_field(64));
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    iracing::YamlNode root = iracing::yaml_parse(text);
    benchmark::DoNotOptimize(root);
  }
  state.counters["allocs_per_parse"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_yaml_parse_64_drivers)->Unit(benchmark::kMicrosecond);

}  // namespace
