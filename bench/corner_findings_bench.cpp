// The corner findings per facts build (the latest lap's costliest corner, the
// worst corner and the loss and detail rows over a full corner book), and
// the fix finder per line the guard checks, in English and Portuguese.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "base/testing/alloc_counter.h"
#include "engine/verdicts/corner_losses.h"
#include "engine/verdicts/corner_passes.h"
#include "engine/verdicts/fix_kinds.h"

namespace {

using namespace wendivalo;
using engine::BookPass;

// Spa's seven corners, each with 12 stored times, three recent passes and
// the latest lap ending at the latest tick.
engine::CornerBook full_book() {
  engine::CornerBook book;
  engine::corner_book_set_track(book, "Spa-Francorchamps", 6982);
  book.last_tick_s = 5000;
  // Read after the track is set, since that call gives the book its corners; the loop uses the
  // same index for every per-corner array.
  const std::size_t n = book.corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double base = 8 + static_cast<double>(i);
    const BookPass best{100, 50, 80, 150, 0, 0};
    book.best_pass[i] = best;
    // The first value runs from 90 at the first corner to 120 at the seventh, on both sides of the
    // best pass's 100. This must come before the next line, which dereferences last_pass.
    book.last_pass[i] = BookPass{90 + static_cast<double>(i) * 5, 60, 76, 146, 0.5, 0};
    book.recent_passes[i] = {best, BookPass{120, 50, 80, 150, 0, 0}, *book.last_pass[i]};
    book.best_time[i] = base;
    // The offsets run 0 to 0.30 and then start over, 0 to 0.20, so the smallest stored time equals
    // best_time and the latest time, 0.4 above it, is slower than all twelve.
    for (int k = 0; k < 12; ++k) book.times[i].push_back(base + 0.05 * (k % 7));
    // End times lie 10 s apart and finish on last_tick_s: with seven corners, 4940 for the first
    // and 5000 for the last.
    book.last_time[i] = engine::SegmentTime{base + 0.4, 5000 - 10.0 * static_cast<double>(n - 1 - i)};
  }
  return book;
}

// Call it straight after the loop, because anything allocated since the first reading is charged
// to the calls. kAvgIterations divides the difference: 3000 allocations over 1000 iterations show
// as 3.
void count_allocs(benchmark::State& state, std::int64_t before) {
  state.counters["allocs_per_call"] = benchmark::Counter(
      double(base::alloc_count() - before), benchmark::Counter::kAvgIterations);
}

void BM_corner_losses(benchmark::State& state) {
  const engine::CornerBook book = full_book();
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto loss = engine::track_corner_losses(book);
    benchmark::DoNotOptimize(loss);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_corner_losses);

void BM_worst_corner(benchmark::State& state) {
  const engine::CornerBook book = full_book();
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto worst = engine::track_worst_corner(book);
    benchmark::DoNotOptimize(worst);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_worst_corner);

void BM_corner_rows(benchmark::State& state) {
  const engine::CornerBook book = full_book();
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    // The sum feeds the rows and the rows feed the details, so the time and allocations are those
    // of the whole chain.
    const double lap_s = engine::track_latest_segments_sum(book);
    auto rows = engine::collect_corner_rows_indexed(book, 0, book.corners.size(), lap_s, true);
    auto details = engine::collect_corner_rows(book, rows);
    benchmark::DoNotOptimize(details);
  }
  count_allocs(state, before);
}
BENCHMARK(BM_corner_rows);

void run_kinds(benchmark::State& state, std::string_view line) {
  const std::int64_t before = base::alloc_count();
  for (auto _ : state) {
    auto kinds = engine::digest_read_the_data_kinds(line);
    benchmark::DoNotOptimize(kinds);
  }
  count_allocs(state, before);
}

void BM_read_the_data_kinds_en(benchmark::State& state) {
  run_kinds(state, "You lost 0.4 there. Brake about 10 m later into the Bus Stop, then "
                   "squeeze the throttle on the way out, don't brake earlier.");
}
BENCHMARK(BM_read_the_data_kinds_en);

void BM_read_the_data_kinds_pt(benchmark::State& state) {
  // The same advice as the English line, but with a decimal comma and accented letters.
  run_kinds(state, "Você perdeu 0,4 ali. Freia uns 10 metros depois na Bus Stop e acelera "
                   "com calma na saída, não freia antes.");
}
BENCHMARK(BM_read_the_data_kinds_pt);

}  // namespace
