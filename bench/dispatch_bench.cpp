// The dispatcher's own cost for the calls the pages make most: the name
// lookup and the decoding of the payload, through to a body that does nothing
// but settle the reply with null.
//
// - radio_since {"after":1234} (the radio poll, every 100 ms): target p99
//   under 3 µs.
// - radio_played with its five arguments: target p99 under 3 µs.
// - radio_dropped with 50 [seq, seconds] pairs (the most a page reports at
//   once): target p99 under 20 µs.
// Times per call on the thread's CPU clock, p50 and p99, also net of the
// clock's own cost, and allocations per call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/call.h"
#include "app/commands/command_table.h"
#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"

namespace {

using namespace wendivalo;

void empty_body(app::CommandCall& call) { call.reply.resolve_null(); }

std::string dropped_payload() {
  std::string text = R"({"lines":[)";
  for (int i = 0; i < 50; ++i) {
    if (i) text += ",";
    text += "[" + std::to_string(1000 + i) + "," + std::to_string(812.25 + i * 3.5) + "]";
  }
  return text + "]}";
}

// The median of an empty interval on the clock the calls are timed with.
double clock_cost_us() {
  std::vector<double> empty;
  for (int i = 0; i < 20000; ++i) {
    const double start = bench::thread_cpu_us();
    empty.push_back(bench::thread_cpu_us() - start);
  }
  return bench::percentile(empty, 0.5);
}

void run_calls(benchmark::State& state, const std::string& name, const std::string& payload) {
  int engine_stand_in = 0;
  app::Commands commands = app::commands_make(
      {reinterpret_cast<app::Engine*>(&engine_stand_in), nullptr, false}, nullptr, nullptr);
  for (const app::CommandSpec& spec : app::command_table()) {
    commands.bodies[spec.id] = &empty_body;
  }
  int settled = 0;
  std::vector<double> us;
  std::int64_t allocs = 0;
  for (auto _ : state) {
    // What the transport hands over, made outside the time: a reply settles
    // once, so each call has its own.
    app::Call call{name, payload, "main", app::Reply([&settled](app::ReplyOutcome o) {
                     if (std::holds_alternative<app::ReplyJson>(o)) ++settled;
                   })};
    const std::int64_t before = base::alloc_count_this_thread();
    const double start = bench::thread_cpu_us();
    const bool handled = app::app_invoke_handler(commands, call);
    us.push_back(bench::thread_cpu_us() - start);
    allocs += base::alloc_count_this_thread() - before;
    benchmark::DoNotOptimize(handled);
  }
  if (settled != static_cast<int>(state.iterations())) state.SkipWithError("a call was rejected");
  bench::report_call_times(state, us, allocs);
  state.counters["p50_us"] = bench::percentile(us, 0.5);
  // Reading the thread's CPU clock is a system call here (about 1 µs in a
  // virtual machine), inside every interval above: the net figures take its
  // median off.
  const double clock = clock_cost_us();
  state.counters["clock_us"] = clock;
  state.counters["net_p50_us"] = bench::percentile(us, 0.5) - clock;
  state.counters["net_p99_us"] = bench::percentile(us, 0.99) - clock;
}

void BM_dispatch_radio_since(benchmark::State& state) {
  run_calls(state, "radio_since", R"({"after":1234})");
}
BENCHMARK(BM_dispatch_radio_since)->Iterations(200000);

void BM_dispatch_radio_played(benchmark::State& state) {
  run_calls(state, "radio_played",
            R"({"text":"Box this lap, box box","waitedMs":120,"voiceMs":2400,)"
            R"("seconds":812.5,"lost":null})");
}
BENCHMARK(BM_dispatch_radio_played)->Iterations(200000);

void BM_dispatch_radio_dropped_50(benchmark::State& state) {
  run_calls(state, "radio_dropped", dropped_payload());
}
BENCHMARK(BM_dispatch_radio_dropped_50)->Iterations(50000);

}  // namespace
