// The radio topics and severity of a 20-word two-sentence line, as the queue
// review works them out for every waiting line on each engineer tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "base/testing/alloc_counter.h"
#include "engine/guard/claims/line_topic_severity.h"

namespace {

using namespace wendivalo;

constexpr std::string_view kLine =
    "He is 0.8 behind and closing, defend into turn 4. "
    "Tyres are hot, keep the pace steady for two laps.";
constexpr std::string_view kLinePt =
    "Ele está 0,8 atrás e chegando, defende na curva 4. "
    "Pneus estão quentes, mantém o mesmo ritmo por mais duas voltas.";

template <bool Portuguese>
void BM_line_topic_severity(benchmark::State& state) {
  const std::string_view line = Portuguese ? kLinePt : kLine;
  const engine::TopicSeverity given{{engine::Topic::near_cars}, false, 2};
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    engine::TopicSeverity result =
        engine::line_topic_severity(line, Portuguese, std::span(&given, 1));
    benchmark::DoNotOptimize(result);
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_line_topic_severity<false>)->Name("BM_line_topic_severity_en");
BENCHMARK(BM_line_topic_severity<true>)->Name("BM_line_topic_severity_pt");

}  // namespace
