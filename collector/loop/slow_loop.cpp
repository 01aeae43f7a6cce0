/*
 * Drives the collector's second thread with timers kept in SlowLoopState, all compared with the
 * one `now` a pass is given. A pass refreshes the process and games lists when due, then either
 * probes the REST API or polls its endpoints, then copies results and flushes the logs. The live
 * status connects the steps: `api_up` picks probe or poll, and `game_running` turns process
 * sightings into start and stop events. File and timeline errors travel up through base::Result
 * and end the thread, while REST failures only change state.
 */
#include "collector/loop/slow_loop.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>
#include <variant>

#include "base/json_writer.h"
#include "base/utf.h"
#include "collector/loop/collector_run.h"
#include "collector/status/file_errors.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using namespace std::chrono_literals;

// Row order matters twice: rows are asked from top to bottom, and in gentle mode a row's index
// sets its first delay. A row inserted in the middle moves the delays of all rows after it.
constexpr LmuEndpoint kEndpoints[] = {
    {kGameStatePath, 500ms, 0},
    {kSessionInfoPath, 1000ms, 0},
    {kStandingsPath, 1000ms, 1},
    {"/rest/garage/getVehicleCondition", 2000ms, 2},
    {"/rest/strategy/usage", 5000ms, 2},
    {"/rest/strategy/pitstop-estimate", 5000ms, 2},
    {"/rest/sessions/weather", 30000ms, 2},
};

// Shares the `due` map with the endpoint paths. Those start with a slash, so the key cannot
// collide with one.
constexpr std::string_view kProbeKey = "probe";
constexpr std::string_view kPluginHint = "Enable Plugins in LMU and restart the game";
// Members of the game state that change all the time and say nothing new.
constexpr std::string_view kRestlessMembers[] = {"timeOfDay", "PitEntryDist", "closeestWeatherNode"};
// Measured in session milliseconds, the `t_ms` of the log lines, not on the steady clock.
constexpr std::uint64_t kStandingsLogGapMs = 30'000;
// Long enough that the walk is a small part of the idle program's time on a
// busy desktop, short beside the time a game takes to load before its
// shared memory or API can be there.
constexpr int kProcessesWithoutGameS = 5;

// The elapsed time is cut to whole seconds before comparing: with `seconds` 5, 4,999 ms is not
// enough and 5,000 ms is.
bool whole_seconds_since(SlowClock::time_point then, SlowClock::time_point now, int seconds) {
  return std::chrono::duration_cast<std::chrono::seconds>(now - then).count() >= seconds;
}

// A missing file counts as 0 bytes. recorded_bytes_update needs that, since shm.ktf does not exist
// before the first recorded image.
std::uint64_t size_or_zero(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t n = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::uint64_t>(n);
}

json::Value url_data(const SlowLoopState& state) {
  return json::make_object({{"url", json::make_text(state.api_url)}});
}

// Serves the error messages only; without a session folder they still name the file.
std::filesystem::path api_log_path(const SessionFolder& folder) {
  return folder.path ? *folder.path / "api.jsonl.lz4" : std::filesystem::path("api.jsonl.lz4");
}

// --- Step A ---------------------------------------------------------------

base::Result<void> game_process_check(SlowLoopState& state, SlowClock::time_point now) {
  SessionFolder& folder = *state.folder;
  state.list_processes(state.processes);
  const platform::ProcessInfo* game = nullptr;
  for (const platform::ProcessInfo& p : state.processes) {
    // A matching process whose path could not be read is passed over, because the start branch
    // needs the path. With several matches the first in the list wins.
    if (p.exe_path && lmu_process_matches(p.name)) {
      game = &p;
      break;
    }
  }
  const bool was_running = folder.status->with([](const LiveStatus& s) { return s.game_running; });
  if (was_running && game == nullptr) {
    folder.status->with([](LiveStatus& s) {
      s.game_running = false;
      s.plugins_needed = false;
      s.driving = "closed";
    });
    // Without a start time plugin_check stays quiet. `results_dir` is kept, so the timed and final
    // copies still look in the folder of the game that has just closed.
    state.game_started_at.reset();
    if (auto a = timeline_append(folder, "game_stopped", json::make_object()); !a) return a;
    return results_copy(state.results_dir, folder, state.copied_results);
  }
  if (!was_running && game != nullptr) {
    const std::string exe = base::utf8_lossy(*game->exe_path);
    folder.status->with([&](LiveStatus& s) {
      s.game_running = true;
      s.game_exe = exe;
    });
    // Starts the 30 s that plugin_check waits before it misses the shared memory.
    state.game_started_at = now;
    if (auto a = timeline_append(folder, "game_started",
                                 json::make_object({{"exe", json::make_text(exe)}}));
        !a) {
      return a;
    }
    // Built from the path as the system gave it, not from `exe`, whose lossy conversion to UTF-8
    // may no longer name the file.
    const std::filesystem::path exe_path(*game->exe_path);
    const std::optional<std::filesystem::path> root = lmu_install_root(exe_path);
    if (auto h = lmu_header_copy(exe_path, root, folder); !h) return h;
    // An unknown install root also clears a folder remembered from an earlier start.
    state.results_dir = root ? std::optional(lmu_results_dir(*root)) : std::nullopt;
    return collector_write_meta(folder);
  }
  return base::ok();
}

// Asks for the games list on each call; the 60 s scan only decides whether earlier "installed"
// verdicts may be dropped. A game found at 0 s and missing from the list at 59 s still shows as
// installed, and at 60 s the fresh verdict replaces it.
void games_refresh(SlowLoopState& state, SlowClock::time_point now) {
  std::vector<GameEntry> fresh = state.list_games(state.processes);
  const bool full_scan = !state.games_scanned_at || whole_seconds_since(*state.games_scanned_at, now, 60);
  if (full_scan) state.games_scanned_at = now;
  state.folder->status->with([&](LiveStatus& s) {
    if (!full_scan) {
      // Between full scans a game once seen installed stays installed.
      for (GameEntry& e : fresh) {
        // `old` points into `s.games`, so the lookup has to come before the fresh list is moved
        // over it.
        const GameEntry* old = live_status_game(s, e.id);
        e.installed = e.installed || (old != nullptr && old->installed) || e.running;
      }
    }
    s.games = std::move(fresh);
  });
}

base::Result<void> plugin_check(SlowLoopState& state, SlowClock::time_point now) {
  if (!state.game_started_at || !whole_seconds_since(*state.game_started_at, now, 30)) {
    return base::ok();
  }
  // Test and set happen in one call, and `plugins_needed` doubles as the latch: while it is set no
  // second "shm_missing" is written. game_process_check clears it when the game closes.
  const bool raise = state.folder->status->with([](LiveStatus& s) {
    if (s.shm_connected || s.plugins_needed) return false;
    s.plugins_needed = true;
    return true;
  });
  if (!raise) return base::ok();
  return timeline_append(*state.folder, "shm_missing",
                         json::make_object({{"hint", json::make_text(std::string(kPluginHint))}}));
}

void recorded_bytes_update(SlowLoopState& state) {
  SessionFolder& folder = *state.folder;
  // Without a folder the published count keeps its last value.
  if (!folder.path) return;
  const std::uint64_t bytes = size_or_zero(*folder.path / "shm.ktf") +
                              size_or_zero(*folder.path / "api.jsonl.lz4") +
                              size_or_zero(*folder.path / "timeline.jsonl");
  folder.status->with([&](LiveStatus& s) { s.recorded_bytes = bytes; });
}

// Walking the process list costs a read of every process's command line; a
// game takes far longer than the slower look to load, and while one runs its
// exit is seen within the second.
bool processes_due(const SlowLoopState& state, SlowClock::time_point now) {
  if (!state.processes_at) return true;
  const auto runs = [](const GameEntry& g) { return g.running; };
  const bool running = state.folder->status->with([&](const LiveStatus& s) {
    return s.game_running || std::any_of(s.games.begin(), s.games.end(), runs);
  });
  return whole_seconds_since(*state.processes_at, now, running ? 1 : kProcessesWithoutGameS);
}

base::Result<void> once_a_second(SlowLoopState& state, SlowClock::time_point now) {
  if (!state.replay && processes_due(state, now)) {
    state.processes_at = now;
    if (auto c = game_process_check(state, now); !c) return c;
  }
  // Runs after the process check because it reads `state.processes`. Between process looks, and in
  // a replay, it works on the list as it stands.
  games_refresh(state, now);
  if (auto p = plugin_check(state, now); !p) return p;
  recorded_bytes_update(state);
  return base::ok();
}

// --- Step B ---------------------------------------------------------------

json::Value without_restless_members(const json::Value& body) {
  json::Value copy = body;
  if (copy.kind != json::Kind::object) return copy;
  std::erase_if(copy.members, [](const json::Member& m) {
    return std::find(std::begin(kRestlessMembers), std::end(kRestlessMembers), m.key) !=
           std::end(kRestlessMembers);
  });
  return copy;
}

// Callers reset `last_game_state` themselves; otherwise a next session that begins with an equal
// state would not be logged.
void clear_session(SlowLoopState& state) {
  state.folder->status->with([](LiveStatus& s) {
    s.game_state.reset();
    s.session_info.reset();
  });
}

base::Result<void> api_probe(SlowLoopState& state, SlowClock::time_point now) {
  if (auto it = state.due.find(kProbeKey); it != state.due.end() && it->second > now) {
    return base::ok();
  }
  // Set before the request, so a failed probe also waits its second.
  state.due.insert_or_assign(std::string(kProbeKey), now + 1s);
  const RestReply reply = lmu_rest_get(state.agent, state.api_url, kGameStatePath);
  // An answer with an error status is a RestFailure too and does not count as up. After a success
  // the polling starts with the next pass, and this reply's body is not used.
  if (std::holds_alternative<RestFailure>(reply)) return base::ok();
  state.folder->status->with([](LiveStatus& s) { s.api_up = true; });
  return timeline_append(*state.folder, "api_up", url_data(state));
}

base::Result<void> game_state_answered(SlowLoopState& state, const json::Value& body,
                                       SlowClock::time_point now) {
  // Each answer gets its own immutable copy, so a reader still holding the previous pointer keeps
  // a consistent state.
  auto shared = std::make_shared<const json::Value>(body);
  state.folder->status->with([&](LiveStatus& s) { s.game_state = std::move(shared); });
  const int level = lmu_drive_level(body);
  if (level != state.drive_level) {
    state.drive_level = level;
    // Moves only when the level changes, since the waits of the higher tiers count from here.
    state.level_since = now;
    if (state.gentle) {
      // The optional endpoints are staggered afresh for the new level.
      std::erase_if(state.due, [](const auto& entry) {
        return entry.first != kGameStatePath && entry.first != kSessionInfoPath;
      });
    }
  }
  json::Value logged = without_restless_members(body);
  // The comparison uses the reduced body. If only `timeOfDay` moved, nothing is written, though
  // the full body was already published above.
  if (state.last_game_state && json::equal(logged, *state.last_game_state)) return base::ok();
  if (auto a = timeline_append(*state.folder, "game_state", logged); !a) return a;
  state.last_game_state = std::move(logged);
  return base::ok();
}

// Needs `state.api_log` to be set; answer_taken checks that first.
base::Result<void> api_log_write(SlowLoopState& state, std::string_view path, const json::Value& body,
                                 std::uint64_t t_ms) {
  std::string line = json::write_compact(json::make_object({
      {"body", body},
      {"endpoint", json::make_text(std::string(path))},
      {"t_ms", json::make_unsigned(t_ms)},
  }));
  line.push_back('\n');
  if (auto w = state.api_log->write(line); !w) {
    return base::fail(file_error_writing(api_log_path(*state.folder), w.error()));
  }
  return base::ok();
}

// Passes on a body only when it differs from the last one for the same path. A changed body goes
// to `rest_answers` even if the log skips it, and becomes the new value to compare with.
base::Result<void> answer_taken(SlowLoopState& state, std::string_view path, json::Value body) {
  SessionFolder& folder = *state.folder;
  auto last = state.last_answer.find(path);
  if (last != state.last_answer.end() && json::equal(last->second, body)) return base::ok();
  {
    // The lock covers only the push, so whoever shares `rest_answers` does not wait for the log
    // write.
    std::lock_guard<std::mutex> lock(folder.rest_answers_mutex);
    push_bounded(folder.rest_answers, std::pair<std::string, json::Value>(std::string(path), body),
                 kRestAnswersKept);
  }
  const std::uint64_t t_ms = session_t_ms(folder);
  bool log = true;
  if (path == kStandingsPath) {
    // The standings change with nearly every poll; the log keeps a sample.
    auto logged = state.last_logged_ms.find(path);
    // With standings logged at 10,000 ms, a change at 39,999 ms is left out and one at 40,000 ms
    // is written. The first is always taken.
    log = logged == state.last_logged_ms.end() || t_ms >= logged->second + kStandingsLogGapMs;
  }
  if (log && state.api_log) {
    if (auto w = api_log_write(state, path, body, t_ms); !w) return w;
    state.last_logged_ms.insert_or_assign(std::string(path), t_ms);
  }
  if (last != state.last_answer.end()) {
    last->second = std::move(body);
  } else {
    state.last_answer.emplace(std::string(path), std::move(body));
  }
  return base::ok();
}

base::Result<void> endpoints_poll(SlowLoopState& state, SlowClock::time_point now) {
  SessionFolder& folder = *state.folder;
  // A level change made by this pass counts from the next one.
  const int level = state.drive_level;
  // Kept together with `level`, so that the later rows of this pass use one matching pair even if
  // the game state answer changes both.
  const SlowClock::time_point level_since = state.level_since;
  std::size_t index = 0;
  for (const LmuEndpoint& row : kEndpoints) {
    const std::size_t i = index++;
    std::chrono::milliseconds period = row.period;
    int tier = row.tier;
    if (state.gentle) {
      // With no car loaded, gentle mode asks for the game state every 2 s instead of 500 ms, and
      // for the session info every 3 s instead of 1 s.
      if (level == 0 && row.path == kGameStatePath) period = 2s;
      if (level == 0 && row.path == kSessionInfoPath) period = 3s;
      if (row.path == kStandingsPath) {
        tier = 2;
        period = 2s;
      }
    }
    if (tier > 0) {
      // The wait counts from the last level change in either direction. Outside gentle mode, going
      // from level 1 to 2 therefore pauses the standings for another 5 s.
      const int wait_s = tier == 1 ? 5 : 10;
      if (level < tier || !state.extra_api || !whole_seconds_since(level_since, now, wait_s)) continue;
    }
    const std::string path(row.path);
    if (auto it = state.due.find(path); it != state.due.end() && it->second > now) continue;
    if (state.gentle && tier > 0 && !state.due.contains(path)) {
      // In gentle mode the first sighting only books a time, which keeps the optional endpoints
      // from starting together: standings (index 2) come after 800 ms, weather (index 6) after
      // 2,400 ms.
      state.due.emplace(path, now + std::chrono::milliseconds(400) * static_cast<int>(i));
      continue;
    }
    // Counted from the start of the pass and set before the request, so missed polls are not made
    // up and a failing endpoint keeps its period.
    state.due.insert_or_assign(path, now + period);

    RestReply reply = lmu_rest_get(state.agent, state.api_url, path);
    if (auto* failure = std::get_if<RestFailure>(&reply)) {
      // No status means no HTTP answer at all. The API is then marked down and the pass ends
      // without asking the other rows; rest_step returns to probing.
      if (!failure->status) {
        folder.status->with([](LiveStatus& s) {
          s.api_up = false;
          s.game_state.reset();
          s.session_info.reset();
        });
        state.last_game_state.reset();
        state.drive_level = 0;
        state.level_since = now;
        return timeline_append(folder, "api_down", url_data(state));
      }
      // An error status here is taken as "no session". `last_game_state` makes the event single:
      // it is reset with the first such answer, so repeats write nothing.
      if (row.path == kGameStatePath) {
        state.drive_level = 0;
        state.level_since = now;
        if (state.last_game_state) {
          state.last_game_state.reset();
          clear_session(state);
          if (auto a = timeline_append(folder, "session_unloaded", json::make_object()); !a) return a;
        }
      }
      // An endpoint is reported at most once, and not at all if it has ever answered, so one that
      // fails only between sessions stays quiet.
      if (state.answered.contains(path) || state.reported_unavailable.contains(path)) continue;
      state.reported_unavailable.insert(path);
      if (auto a = timeline_append(folder, "api_endpoint_unavailable",
                                   json::make_object({{"path", json::make_text(path)},
                                                      {"status", json::make_unsigned(*failure->status)}}));
          !a) {
        return a;
      }
      continue;
    }

    json::Value& body = std::get<json::Value>(reply);
    state.answered.insert(path);
    state.reported_unavailable.erase(path);
    // Published before answer_taken compares bodies. After a cleared session an unchanged answer
    // must still return to the status, though it is not logged again.
    if (row.path == kSessionInfoPath) {
      auto shared = std::make_shared<const json::Value>(body);
      folder.status->with([&](LiveStatus& s) { s.session_info = std::move(shared); });
    } else if (row.path == kGameStatePath) {
      if (auto g = game_state_answered(state, body, now); !g) return g;
    }
    // Moves the body away, so it has to stay the last use.
    if (auto t = answer_taken(state, path, std::move(body)); !t) return t;
  }
  return base::ok();
}

base::Result<void> rest_step(SlowLoopState& state, SlowClock::time_point now) {
  const bool up = state.folder->status->with([](const LiveStatus& s) { return s.api_up; });
  if (!up) return api_probe(state, now);
  return endpoints_poll(state, now);
}

// --- Step C ---------------------------------------------------------------

base::Result<void> end_of_pass(SlowLoopState& state, SlowClock::time_point now) {
  SessionFolder& folder = *state.folder;
  if (whole_seconds_since(state.results_clock, now, 30)) {
    state.results_clock = now;
    if (auto r = results_copy(state.results_dir, folder, state.copied_results); !r) return r;
  }
  if (whole_seconds_since(state.flush_clock, now, 1)) {
    state.flush_clock = now;
    if (state.api_log) {
      if (auto f = state.api_log->flush(); !f) {
        return base::fail(file_error_writing(api_log_path(folder), f.error()));
      }
    }
    if (auto f = timeline_flush(folder); !f) return f;
  }
  return base::ok();
}

}  // namespace

std::span<const LmuEndpoint> lmu_endpoints() { return kEndpoints; }

// Missing members and members of the wrong type lower the level instead of failing. A loaded car
// with "DRIVING" and `inMonitor` false gives 2; the same body without `inMonitor` gives 1.
int lmu_drive_level(const json::Value& game_state) {
  const json::Value* loaded = game_state.find("playerVehicleLoaded");
  if (loaded == nullptr || loaded->kind != json::Kind::boolean || !loaded->boolean) return 0;
  const json::Value* stint = game_state.find("MultiStintState");
  if (stint == nullptr || stint->kind != json::Kind::string || stint->text.empty() ||
      stint->text == "LOADING") {
    return 0;
  }
  const json::Value* monitor = game_state.find("inMonitor");
  const bool out_of_monitor = monitor != nullptr && monitor->kind == json::Kind::boolean && !monitor->boolean;
  return stint->text == "DRIVING" && out_of_monitor ? 2 : 1;
}

// `due` starts empty, so the first pass probes the API at once. The caller sets `replay`,
// `extra_api` and `gentle` afterwards if they are to differ from their defaults.
SlowLoopState slow_loop_state_new(std::shared_ptr<SessionFolder> folder,
                                  std::shared_ptr<const std::atomic<bool>> stop,
                                  std::optional<Lz4FileWriter> api_log, RestAgent agent,
                                  SlowClock::time_point now) {
  SlowLoopState s;
  s.folder = std::move(folder);
  s.stop = std::move(stop);
  s.api_log = std::move(api_log);
  s.agent = agent;
  s.tick = now - 1s;
  s.results_clock = now;
  s.flush_clock = now;
  s.level_since = now;
  return s;
}

base::Result<void> slow_loop_pass(SlowLoopState& state, SlowClock::time_point now) {
  if (whole_seconds_since(state.tick, now, 1)) {
    state.tick = now;
    if (auto a = once_a_second(state, now); !a) return a;
  }
  if (auto b = rest_step(state, now); !b) return b;
  return end_of_pass(state, now);
}

base::Result<void> slow_loop_pass(SlowLoopState& state) { return slow_loop_pass(state, SlowClock::now()); }

// A failed copy takes precedence over a failed log end, so only the first error is returned. The
// log is dropped afterwards, and a second call would not end it twice.
base::Result<void> slow_loop_finish(SlowLoopState& state) {
  base::Result<void> copied = results_copy(state.results_dir, *state.folder, state.copied_results);
  if (state.api_log) {
    // The log gets its end mark even when the last copy failed.
    auto done = state.api_log->finish();
    state.api_log.reset();
    if (copied && !done) return base::fail(file_error_writing(api_log_path(*state.folder), done.error()));
  }
  return copied;
}

// Picks the earliest pending timer. With the tick at 10.0 s, the flush at 10.2 s, the probe due at
// 10.9 s and `now` 10.3 s, the wait is 0.6 s. Overdue work gives zero, not a negative wait.
SlowClock::duration slow_loop_pause(const SlowLoopState& state, SlowClock::time_point now) {
  const bool up = state.folder->status->with([](const LiveStatus& s) { return s.api_up; });
  if (up) return 100ms;
  SlowClock::time_point next =
      std::min({state.tick + 1s, state.flush_clock + 1s, state.results_clock + 30s, now + 1s});
  if (auto it = state.due.find(kProbeKey); it != state.due.end()) next = std::min(next, it->second);
  return std::max(next - now, SlowClock::duration::zero());
}

// The stop flag is read only between passes, so a pass under way, with its REST requests, is
// completed first.
base::Result<void> collector_slow_loop(SlowLoopState& state) {
  while (!state.stop->load()) {
    if (auto p = slow_loop_pass(state); !p) return p;  // the answer log keeps no end mark
    state.wake->wait_for(slow_loop_pause(state, SlowClock::now()));
  }
  return slow_loop_finish(state);
}

}  // namespace wendivalo::collector
