// The saved sessions the pages list: `local_sessions_list` over 1,000 saved
// session folders (a season of races, each with 2 attempts, 25 laps and 15
// race events; one game session in ten saved twice, as a live save and an
// import), read from the files each time as the command does, and the list
// reply written from its result.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/records/session_replies.h"
#include "collector/records/saved_sessions.h"
#include "collector/testing/temp_folder.h"
#include "engine/session/session_records.h"

namespace {

using namespace wendivalo;

constexpr std::size_t kSessions = 1000;

engine::SessionRecord season_session(std::size_t i, double started_unix, std::string id) {
  engine::SessionRecord r;
  r.id = std::move(id);
  r.sim = "lmu";
  r.kind = i % 3 == 0 ? "race" : (i % 3 == 1 ? "qualify" : "practice");
  r.number = 1;
  r.track = "Circuit de Spa-Francorchamps";
  r.vehicle = "#7 Toyota Gazoo Racing";
  r.model = "GR010 HYBRID";
  r.class_ = "Hypercar";
  r.driver = "Ana Lima";
  r.started_unix = started_unix;
  r.ended_unix = started_unix + 3600;
  r.status = engine::SessionStatus::finished;
  r.driving_s = 3000.0 + static_cast<double>(i % 7);
  r.best_lap_s = 124.5;
  for (int a = 0; a < 2; ++a) {
    engine::Attempt attempt;
    attempt.started_unix = started_unix + a * 1800;
    attempt.ended_unix = attempt.started_unix + 1700;
    attempt.outcome = engine::SessionStatus::finished;
    attempt.cars = 40;
    attempt.cars_in_class = 12;
    attempt.place = 9;
    for (int l = 0; l < 25; ++l) {
      attempt.laps.push_back({l + 1, 124.5 + l * 0.1, 3, 2.75, static_cast<std::uint64_t>(l) * 1245,
                              static_cast<std::uint64_t>(l + 1) * 1245 - 1});
    }
    for (int e = 0; e < 15; ++e) {
      attempt.events.push_back(
          {e * 100.0, "overtake", engine::Priority::engineer, "P4 now, gap 1.2 behind", {}});
    }
    r.attempts.push_back(std::move(attempt));
  }
  return r;
}

struct SavedSeason {
  collector::testing::TempFolder folder;

  SavedSeason() {
    for (std::size_t i = 0; i < kSessions; ++i) {
      // Every tenth folder is a second copy, 2 s later, of the game session before it.
      const bool copy = i % 10 == 1;
      const std::size_t game = copy ? i - 1 : i;
      const double start = 1'700'000'000.0 + static_cast<double>(game) * 86'400.0 / 3;
      const std::string id =
          std::to_string(static_cast<std::uint64_t>(start)) + "-s" + std::to_string(game);
      (void)collector::session_folder_write_record(
          folder.path(), season_session(game, copy ? start + 2 : start, copy ? id + "b" : id));
    }
  }
};

SavedSeason& season() {
  static SavedSeason saved;
  return saved;
}

void BM_local_sessions_list(benchmark::State& state) {
  const auto& root = season().folder.path();
  std::size_t listed = 0;
  for (auto _ : state) {
    auto list = collector::local_sessions_list(root);
    listed = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["folders"] = static_cast<double>(kSessions);
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_local_sessions_list)->Unit(benchmark::kMillisecond);

void BM_session_list_reply(benchmark::State& state) {
  const auto list = collector::local_sessions_list(season().folder.path());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string reply = app::sessions_list_to_json(list);
    bytes = reply.size();
    benchmark::DoNotOptimize(reply);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_session_list_reply)->Unit(benchmark::kMillisecond);

}  // namespace
