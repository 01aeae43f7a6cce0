// Strict JSON reading and writing.
//
// - A saved-session-sized document (~100 KB): bytes per second and
//   allocations per parse.
// - The texts the reader meets most, each through json::parse and through the
//   lexer's reader it falls back to for errors (the reader of before): a
//   session.json of about 8 KB as the session records write it, the payload
//   of radio_played and that of radio_dropped with 50 pairs. Times per parse
//   on the steady clock, p50 and p99, and the values in the tree, so that a
//   callgrind count of the parse functions reads as instructions per value.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/json_lexer_reader.h"
#include "base/json_writer.h"
#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "collector/records/session_record_json.h"
#include "engine/session/session_records.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::base;

// Attempts of laps with the mix of keys, texts and numbers a session file holds.
std::string session_like_document() {
  std::vector<json::Value> attempts;
  for (std::uint64_t a = 0; a < 12; ++a) {
    std::vector<json::Value> laps;
    for (std::uint64_t l = 0; l < 30; ++l) {
      // Laps 0, 3, 6 and so on hold a note with quotes and a newline, which the writer must escape
      // and the parser must undo; the others hold an empty text. first_sample stays distinct
      // across attempts, as 29 * 2710 = 78590 is below the step of 100000.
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
  // Indented output makes the parser skip white space too, and those bytes count in its bytes per
  // second.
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
    // The tree is destroyed at the end of each pass, so its release is part of the time.
    Result<json::Value> v = json::parse(text);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["allocs_per_parse"] = benchmark::Counter(
      static_cast<double>(alloc_count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_json_parse);

void BM_json_write_compact(benchmark::State& state) {
  // Parsed ahead of the loop, so only writing is timed; a failed parse ends the run before *v is
  // read.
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
  // Bytes of the compact output, not of the indented text it was parsed from; v doesn't change, so
  // the last size stands for every pass.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_json_write_compact);

// A finished race of one attempt as the session records write it: 8 KB.
std::string session_json_8k() {
  engine::SessionRecord r;
  r.id = "1735000000-lmu";
  r.sim = "lmu";
  r.kind = "race";
  r.number = 1;
  r.track = "Circuit de Spa-Francorchamps";
  r.vehicle = "#7 Toyota Gazoo Racing";
  r.model = "GR010 HYBRID";
  r.class_ = "Hypercar";
  r.driver = "Ana Lima";
  r.started_unix = 1735000000;
  r.ended_unix = 1735003600;
  r.status = engine::SessionStatus::finished;
  r.driving_s = 3003;
  r.best_lap_s = 124.5;
  engine::Attempt attempt;
  attempt.started_unix = r.started_unix;
  attempt.ended_unix = r.started_unix + 1700;
  attempt.outcome = engine::SessionStatus::finished;
  attempt.cars = 40;
  attempt.cars_in_class = 12;
  attempt.place = 9;
  for (int l = 0; l < 25; ++l) {
    // Sample ranges join without gap or overlap: lap 1 gets 0 to 1244, lap 2 gets 1245 to 2489.
    attempt.laps.push_back({l + 1, 124.5 + l * 0.1, 3, 2.75, static_cast<std::uint64_t>(l) * 1245,
                            static_cast<std::uint64_t>(l + 1) * 1245 - 1});
  }
  for (int e = 0; e < 60; ++e) {
    attempt.events.push_back(
        {e * 100.0, "overtake", engine::Priority::engineer, "P4 now, gap 1.2 behind", {}});
  }
  r.attempts.push_back(std::move(attempt));
  return collector::session_record_to_json(r);
}

std::string radio_played_payload() {
  return R"({"text":"Box this lap, box box","waitedMs":120,"voiceMs":2400,"seconds":812.5,"lost":null})";
}

std::string radio_dropped_payload() {
  std::string text = R"({"lines":[)";
  // No comma goes before the first pair, as strict JSON allows none there. std::to_string prints
  // six decimals, so the second pair reads [1001,815.750000].
  for (int i = 0; i < 50; ++i) {
    if (i) text += ",";
    text += "[" + std::to_string(1000 + i) + "," + std::to_string(812.25 + i * 3.5) + "]";
  }
  return text + "]}";
}

// Counts a node plus everything below it, containers included and member names left out: the
// radio_played payload gives 6, its object and five members, and the 50 dropped pairs give 1 + 1 +
// 50 * 3 = 152.
std::size_t values_in(const json::Value& v) {
  std::size_t n = 1;
  for (const json::Value& item : v.items) n += values_in(item);
  for (const json::Member& m : v.members) n += values_in(m.value);
  return n;
}

using Reader = Result<json::Value> (*)(std::string_view);

// Reads the text once untimed, to learn whether the reader accepts it and to have a tree to count,
// then times each further read by itself. Results inside the loop aren't checked, which relies on
// the reader giving the same answer for the same text.
void run_parses(benchmark::State& state, Reader read, const std::string& text) {
  const Result<json::Value> once = read(text);
  if (!once) {
    state.SkipWithError(once.error().c_str());
    return;
  }
  std::vector<double> us;
  // Reserved before the allocation count starts: room for 1048576 times, above the largest
  // iteration count registered below (200000), so push_back doesn't grow the vector and add to the
  // reader's allocations.
  us.reserve(1 << 20);
  const std::int64_t before = alloc_count_this_thread();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Result<json::Value> v = read(text);
    // Stopping here leaves the tree's destruction out of the recorded time, though the benchmark's
    // own loop time includes it.
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(v);
    us.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
  bench::report_call_times(state, us, alloc_count_this_thread() - before, "allocs_per_parse");
  state.counters["p50_us"] = bench::percentile(us, 0.5);
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["values"] = static_cast<double>(values_in(*once));
}

// Gives the lexer's reader the exact type of Reader, so run_parses can take either one as a plain
// function pointer.
Result<json::Value> parse_by_lexer(std::string_view text) {
  return json::detail::parse_by_lexer(text);
}

// The temporary text lives until run_parses returns, so the reference it takes stays valid for
// every parse.
void BM_json_read_session_8k(benchmark::State& state) {
  run_parses(state, &json::parse, session_json_8k());
}
void BM_json_read_session_8k_by_lexer(benchmark::State& state) {
  run_parses(state, &parse_by_lexer, session_json_8k());
}
void BM_json_read_radio_played(benchmark::State& state) {
  run_parses(state, &json::parse, radio_played_payload());
}
void BM_json_read_radio_played_by_lexer(benchmark::State& state) {
  run_parses(state, &parse_by_lexer, radio_played_payload());
}
void BM_json_read_radio_dropped_50(benchmark::State& state) {
  run_parses(state, &json::parse, radio_dropped_payload());
}
void BM_json_read_radio_dropped_50_by_lexer(benchmark::State& state) {
  run_parses(state, &parse_by_lexer, radio_dropped_payload());
}
// Fixed counts give both readers of a pair the same number of samples; 20000 reads leave about 200
// above p99. A count past 1 << 20 would make the vector in run_parses grow while allocations are
// counted.
BENCHMARK(BM_json_read_session_8k)->Iterations(20000);
BENCHMARK(BM_json_read_session_8k_by_lexer)->Iterations(20000);
BENCHMARK(BM_json_read_radio_played)->Iterations(200000);
BENCHMARK(BM_json_read_radio_played_by_lexer)->Iterations(200000);
BENCHMARK(BM_json_read_radio_dropped_50)->Iterations(50000);
BENCHMARK(BM_json_read_radio_dropped_50_by_lexer)->Iterations(50000);

}  // namespace
