// The page assets as the scheme serves them: look the path up and decompress.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "ui/assets.h"

namespace {

void serve(benchmark::State& state, const wendivalo::ui::Asset* asset) {
  if (!asset) {
    state.SkipWithError("no such asset");
    return;
  }
  const std::string path(asset->path);
  for (auto _ : state) {
    const auto* found = wendivalo::ui::asset_find(path);
    auto bytes = wendivalo::ui::asset_bytes(*found);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * asset->size));
  state.SetLabel(path);
}

void BM_asset_app_js(benchmark::State& state) {
  serve(state, wendivalo::ui::asset_find("/app.js"));
}
BENCHMARK(BM_asset_app_js);

// The largest asset in the table: until the radio's clips join it, a font of
// about a clip's size.
void BM_asset_largest(benchmark::State& state) {
  const auto table = wendivalo::ui::assets();
  const auto it = std::max_element(table.begin(), table.end(),
                                   [](const auto& a, const auto& b) { return a.size < b.size; });
  serve(state, it == table.end() ? nullptr : &*it);
}
BENCHMARK(BM_asset_largest);

}  // namespace
