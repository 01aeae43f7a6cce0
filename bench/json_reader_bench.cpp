// Strict JSON reading and writing of a saved-session-sized document (~100 KB).
#include <benchmark/benchmark.h>

#include <string>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/alloc_counter.h"

namespace {

using namespace wendivalo::base;

// Attempts of laps with the mix of keys, texts and numbers a session file holds.
std::string session_like_document() {
  std::vector<json::Value> attempts;
  for (std::uint64_t a = 0; a < 12; ++a) {
    std::vector<json::Value> laps;
    for (std::uint64_t l = 0; l < 30; ++l) {
      laps.push_back(json::make_object({
          {"number", json::make_unsigned(l + 1)},
          {"time_s", json::make_float(92.417 + 0.137 * static_cast<double>(l))},
          {"sectors", json::make_array({json::make_float(30.125), json::make_float(31.5),
                                        json::make_float(30.792 + static_cast<double>(l) / 7)})},
          {"valid", json::make_bool(l % 5 != 0)},
          {"fuel_l", json::make_float(48.0 - 1.83 * static_cast<double>(l))},
          {"first_sample", json::make_unsigned(a * 100000 + l * 2710)},
          {"note", json::make_text(l % 3 == 0 ? "tyres \"warm\" after T3\n" : "")},
      }));
    }
    attempts.push_back(json::make_object({
        {"started_unix", json::make_unsigned(1735000000 + a * 3600)},
        {"outcome", json::make_text("finished")},
        {"laps", json::make_array(std::move(laps))},
        {"events", json::make_array({json::make_object({{"kind", json::make_text("overtake")},
                                                        {"t_s", json::make_float(812.25)},
                                                        {"gap", json::make_signed(-3)}})})},
    }));
  }
  return json::write_indented(json::make_object({
      {"id", json::make_text("1735000000-lmu")},
      {"track", json::make_text("Circuit de la Sarthe")},
      {"attempts", json::make_array(std::move(attempts))},
  }));
}

void BM_json_parse(benchmark::State& state) {
  const std::string text = session_like_document();
  const std::int64_t before = alloc_count();
  for (auto _ : state) {
    Result<json::Value> v = json::parse(text);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["allocs_per_parse"] =
      benchmark::Counter(static_cast<double>(alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_json_parse);

void BM_json_write_compact(benchmark::State& state) {
  const Result<json::Value> v = json::parse(session_like_document());
  if (!v) {
    state.SkipWithError(v.error().c_str());
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = json::write_compact(*v);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_json_write_compact);

}  // namespace
