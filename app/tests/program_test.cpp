// The program run as a child process on the sample recording: a replay that
// ends by itself, a run stopped by a signal, and a run that fails. Each child
// gets its own Documents folder.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "app/tests/program_child.h"
#include "app/version.h"
#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/recording/ktf_reader.h"
#include "collector/records/notebook_json.h"
#include "collector/records/session_record_json.h"
#include "collector/server/backend_client.h"
#include "collector/testing/own_machine.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "collector/testing/thread_wakes.h"
#include "engine/session/session_records.h"
#include "f1/packet_decoder.h"
#include "f1/testing/sample_race.h"

namespace wendivalo {
namespace {

namespace json = base::json;
using collector::testing::TempFolder;
using Clock = std::chrono::steady_clock;

const std::string kSample = wendivalo::test_paths::f1_sample;

const TimelineEntry* find_event(const std::vector<TimelineEntry>& entries, std::string_view event) {
  for (const TimelineEntry& e : entries) {
    if (e.event == event) return &e;
  }
  return nullptr;
}

std::ptrdiff_t index_of(const std::vector<TimelineEntry>& entries, std::string_view event) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].event == event) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

TEST(wendivalo_program, replays_until_the_given_time_and_exits) {
  TempFolder home;
  const ChildRun r =
      run_program(home, {"WENDIVALO_REPLAY=" + kSample + "@40", "WENDIVALO_REPLAY_UNTIL=12",
                         "WENDIVALO_PRESSES=2-4, 6-7.5=" + (home / "missing.wav").string()});
  ASSERT_EQ(r.status, 0) << r.err;

  const auto folders = session_folders(home);
  ASSERT_EQ(folders.size(), 1u) << r.err;
  EXPECT_TRUE(folders[0].filename().string().ends_with("-lmu"));
  const auto timeline = read_timeline(folders[0]);
  const auto started = index_of(timeline, "collector_started");
  const auto replay = index_of(timeline, "replay_started");
  const auto finished = index_of(timeline, "replay_finished");
  EXPECT_EQ(started, 0);
  EXPECT_GT(replay, started);
  EXPECT_GT(finished, replay);
  const TimelineEntry* replay_started = find_event(timeline, "replay_started");
  ASSERT_NE(replay_started, nullptr);
  const json::Value* recording = replay_started->data.find("recording");
  const json::Value* speed = replay_started->data.find("speed");
  ASSERT_TRUE(recording && speed);
  EXPECT_EQ(recording->text, kSample);
  EXPECT_EQ(speed->floating, 40.0);

  EXPECT_NE(r.err.find("[ptt] 2.0s pressed\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[ptt] 4.0s released\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[ptt] 6.0s pressed\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[ptt] 7.5s released, asks " + (home / "missing.wav").string() + "\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[replay] done: the app ends\n"), std::string::npos) << r.err;

  // The tracker followed the replayed race: its session was saved at the end.
  const std::filesystem::path sessions = recordings_of(home).parent_path() / "sessions";
  std::vector<std::string> saved;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(sessions, ec))
    saved.push_back(entry.path().filename().string());
  ASSERT_EQ(saved.size(), 1u) << sessions;
  EXPECT_TRUE(saved[0].ends_with("-race1")) << saved[0];
  EXPECT_TRUE(std::filesystem::exists(sessions / saved[0] / "session.json"));
}

// The sample race's script, as the recording holds it.
struct SampleTimes {
  double first_s = 0;
  double last_s = 0;
  double green_running_s = 0;
};

// From the recording itself. In a driving phase: the game reads green until
// the first start light, then counts down to lights out, and the cars run
// (green, safety car, chequered) from there to the recording's end.
SampleTimes sample_times() {
  auto reader = collector::ktf_reader_open(std::filesystem::path(kSample) / "f1.ktf");
  EXPECT_TRUE(reader) << reader.error();
  if (!reader) return {};
  std::optional<double> first_s, first_light_s, lights_out_s;
  double last_s = 0;
  while (true) {
    auto frame = collector::ktf_next_frame(*reader);
    EXPECT_TRUE(frame) << frame.error();
    if (!frame || !*frame) break;
    const auto* image = std::get_if<collector::KtfImage>(&**frame);
    if (!image) continue;
    last_s = static_cast<double>(image->time_us) / 1e6;
    if (!first_s) first_s = last_s;
    auto packet = f1::f1_decode_packet(image->bytes);
    if (!packet) continue;
    if (const auto* e = std::get_if<f1::F1Event>(&packet->body)) {
      const std::string code(e->code.begin(), e->code.end());
      if (code == "STLG" && !first_light_s) first_light_s = last_s;
      if (code == "LGOT") lights_out_s = last_s;
    }
  }
  EXPECT_TRUE(first_s && first_light_s && lights_out_s);
  if (!first_s || !first_light_s || !lights_out_s) return {};
  return {*first_s, last_s, (*first_light_s - *first_s) + (last_s - *lights_out_s)};
}

// A replay steps on the recording's clock, so its speed changes nothing the
// engineer and the tracker see; and the last lap of the finished race keeps
// the game's time although the game never begins a lap after it.
TEST(wendivalo_program, a_replay_saves_the_same_session_and_says_the_same_lines_at_any_speed) {
  std::optional<engine::SessionRecord> runs[2];
  std::vector<std::pair<double, std::string>> heard[2];  // radio_line entries: time, text
  const char* speeds[] = {"@20", "@1000"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(speeds[i]);
    TempFolder home;
    const ChildRun r = run_program(
        home, {"WENDIVALO_REPLAY=" + kSample + speeds[i], "WENDIVALO_REPLAY_UNTIL=100000"});
    ASSERT_EQ(r.status, 0) << r.err;
    runs[i] = saved_session(home);
    ASSERT_TRUE(runs[i]);
    const auto folders = session_folders(home);
    ASSERT_EQ(folders.size(), 1u);
    for (const TimelineEntry& e : read_timeline(folders[0])) {
      if (e.event != "radio_line") continue;
      heard[i].emplace_back(e.data.find("t_s")->floating, e.data.find("text")->text);
    }
  }
  // The driver hears the race from its opening calls to the flag, in time
  // order, the same lines at the same moments whatever the replay's speed.
  EXPECT_EQ(heard[0], heard[1]);
  EXPECT_TRUE(std::is_sorted(heard[0].begin(), heard[0].end()));
  for (const char* call :
       {"Race at Monaco.", "Radio check.", "Green, green, green!", "Safety car, safety car.",
        "Pit lane.", "Out of the pits", "Last lap", "Checkered flag!"}) {
    EXPECT_TRUE(std::any_of(heard[0].begin(), heard[0].end(), [&](const auto& line) {
      return line.second.find(call) != std::string::npos;
    })) << call;
  }
  const engine::SessionRecord& slow = *runs[0];
  const engine::SessionRecord& fast = *runs[1];

  const SampleTimes script = sample_times();
  EXPECT_EQ(slow.status, engine::SessionStatus::finished);
  // Steps come every 0.1 s of the recording: the opening, the first light,
  // lights out and the end each fall between two of them.
  EXPECT_NEAR(slow.driving_s, script.green_running_s, 0.2);
  EXPECT_NEAR(fast.driving_s, slow.driving_s, 1e-3);
  // The session spans the recording: opened at its first step, closed at its last frame.
  for (const engine::SessionRecord* run : {&slow, &fast}) {
    ASSERT_TRUE(run->ended_unix);
    EXPECT_NEAR(*run->ended_unix - run->started_unix, script.last_s - script.first_s, 0.1);
  }

  ASSERT_EQ(slow.attempts.size(), 1u);
  ASSERT_EQ(fast.attempts.size(), 1u);
  const std::vector<engine::LapRecord>& laps = slow.attempts[0].laps;
  const std::vector<engine::LapRecord>& fast_laps = fast.attempts[0].laps;
  ASSERT_EQ(laps.size(), 5u);
  ASSERT_EQ(fast_laps.size(), laps.size());
  for (std::size_t i = 0; i < laps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(laps[i].lap, static_cast<std::int32_t>(i + 1));
    ASSERT_TRUE(laps[i].time_s);
    EXPECT_GT(*laps[i].time_s, 30.0);
    EXPECT_EQ(fast_laps[i].lap, laps[i].lap);
    EXPECT_EQ(fast_laps[i].time_s, laps[i].time_s);
    EXPECT_EQ(fast_laps[i].fuel_used_l, laps[i].fuel_used_l);
    EXPECT_EQ(fast_laps[i].class_place, laps[i].class_place);
    EXPECT_EQ(fast_laps[i].first_sample, laps[i].first_sample);
    EXPECT_EQ(fast_laps[i].last_sample, laps[i].last_sample);
  }
  EXPECT_EQ(fast.best_lap_s, slow.best_lap_s);
  EXPECT_EQ(fast.attempts[0].class_place, slow.attempts[0].class_place);
  EXPECT_EQ(fast.attempts[0].start_class_place, slow.attempts[0].start_class_place);
  EXPECT_EQ(fast.attempts[0].events.size(), slow.attempts[0].events.size());
}

// The replayed race leaves the engineer's notebook beside the sessions
// folder, one whole book of the race at Monaco; a second replay soon after
// starts from it, so a line the first book carried as an earlier session
// is still there.
TEST(wendivalo_program, a_replay_keeps_the_notebook_beside_the_sessions_folder) {
  TempFolder home;
  const std::filesystem::path book = recordings_of(home).parent_path() / "notebook.json";
  const std::vector<std::string> replay = {"WENDIVALO_REPLAY=" + kSample + "@1000",
                                           "WENDIVALO_REPLAY_UNTIL=100000"};
  const ChildRun first = run_program(home, replay);
  ASSERT_EQ(first.status, 0) << first.err;
  auto saved = collector::notebook_on_disk_from_json(read_file(book));
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_TRUE(saved->book.track);
  EXPECT_EQ(saved->book.track->first, "Monaco");
  ASSERT_TRUE(saved->book.driving);
  EXPECT_EQ(saved->book.driving->kind, "race");
  EXPECT_TRUE(std::filesystem::exists(recordings_of(home).parent_path() / "sessions"));

  // An earlier session of this track, as if noted during the first run.
  saved->book.earlier = {"practice: Off at Sainte Devote."};
  {
    std::ofstream out(book, std::ios::binary | std::ios::trunc);
    out << collector::notebook_on_disk_to_json(*saved);
  }
  const ChildRun second = run_program(home, replay);
  ASSERT_EQ(second.status, 0) << second.err;
  auto again = collector::notebook_on_disk_from_json(read_file(book));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->book.earlier, (std::vector<std::string>{"practice: Off at Sainte Devote."}));
  EXPECT_GT(again->saved_unix, saved->saved_unix);
}

TEST(wendivalo_program, reads_a_speed_of_zero_as_real_time) {
  TempFolder home;
  const ChildRun r =
      run_program(home, {"WENDIVALO_REPLAY=" + kSample + "@0", "WENDIVALO_REPLAY_UNTIL=0.3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto folders = session_folders(home);
  ASSERT_EQ(folders.size(), 1u) << r.err;
  const auto timeline = read_timeline(folders[0]);
  const TimelineEntry* replay_started = find_event(timeline, "replay_started");
  ASSERT_NE(replay_started, nullptr);
  const json::Value* speed = replay_started->data.find("speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->floating, 1.0);
  EXPECT_NE(find_event(timeline, "replay_finished"), nullptr);
}

// A replay records no frame, so its folder goes when the run stops: what
// remains to see is the exit status and the log.
TEST(wendivalo_program, stops_cleanly_on_a_signal) {
  struct Row {
    int signal;
    std::string_view line;
  };
  const Row rows[] = {
      {SIGTERM, "[app] SIGTERM received: stopping\n"},
      {SIGINT, "[app] SIGINT received: stopping\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    TempFolder home;
    const ChildRun r = run_program(home, {"WENDIVALO_REPLAY=" + kSample + "@1"},
                                   std::chrono::milliseconds(800), row.signal);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(row.line), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("[app] stopped\n")) << r.err;
    EXPECT_TRUE(session_folders(home).empty()) << "a run without frames leaves no folder";
    EXPECT_TRUE(std::filesystem::is_directory(recordings_of(home)));
  }
}

TEST(wendivalo_program, a_second_start_ends_at_once_and_leaves_the_first_running) {
  TempFolder home;
  bool first_running_after = false;
  std::optional<ChildRun> second;
  std::chrono::steady_clock::duration took{};
  const ChildRun first =
      run_program(home, {"WENDIVALO_REPLAY=" + kSample + "@1"}, std::chrono::milliseconds(500),
                  SIGTERM, [&](pid_t pid) {
                    const auto started = std::chrono::steady_clock::now();
                    second = run_program(home, {"WENDIVALO_REPLAY=" + kSample + "@1"});
                    took = std::chrono::steady_clock::now() - started;
                    first_running_after = ::kill(pid, 0) == 0;
                  });
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->status, 0) << second->err;
  // The first runs until it is signalled after this, so a second start that
  // waited for it would never end; the bound only catches that on a loaded
  // machine, where a start alone can take seconds.
  EXPECT_LT(took, std::chrono::seconds(30));
  EXPECT_EQ(second->err.find("[app] starting"), std::string::npos) << second->err;
  EXPECT_TRUE(first_running_after);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(first.err.ends_with("[app] stopped\n")) << first.err;
}

// How often the child's main thread gave up the processor of its own accord.
long main_thread_wakes(pid_t pid) { return collector::testing::voluntary_switches(pid, pid); }

TEST(wendivalo_program, its_main_thread_sleeps_until_a_signal_or_the_collectors_end) {
  TempFolder home;
  long wakes = -1;
  const ChildRun r = run_program(home, {}, std::chrono::milliseconds(500), SIGTERM, [&](pid_t pid) {
    // The set-up runs on the main thread first: on a loaded machine it may
    // still be going at 500 ms, so wait until the thread has gone quiet.
    long quiet_from = main_thread_wakes(pid);
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const long now = main_thread_wakes(pid);
      if (now == quiet_from) break;
      quiet_from = now;
    }
    const long before = main_thread_wakes(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long after = main_thread_wakes(pid);
    if (before >= 0 && after >= 0) wakes = after - before;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_GE(wakes, 0);
  // Polling every 100 ms would wake it about ten times.
  EXPECT_LE(wakes, 1);
}

// The shared libraries a running process has mapped, by file name.
std::vector<std::string> mapped_libraries(pid_t pid) {
  std::vector<std::string> out;
  std::istringstream maps(read_file("/proc/" + std::to_string(pid) + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.rfind('/');
    if (slash == std::string::npos || line.find(".so", slash) == std::string::npos) continue;
    std::string name = line.substr(slash + 1);
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
  }
  return out;
}

TEST(wendivalo_program, without_a_display_it_maps_no_desktop_library) {
  TempFolder home;
  std::vector<std::string> libraries;
  const ChildRun r = run_program(home, {}, std::chrono::milliseconds(500), SIGTERM,
                                 [&](pid_t pid) { libraries = mapped_libraries(pid); });
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(libraries.empty());
  for (const std::string& library : libraries) {
    for (std::string_view desktop :
         {"wendivalo_desktop.so", "libgtk-3.so", "libgdk-3.so", "libwebkit2gtk-4.1.so",
          "libjavascriptcoregtk-4.1.so", "libnotify.so", "libSDL2-2.0.so"}) {
      EXPECT_FALSE(library.starts_with(desktop)) << library;
    }
  }
}

TEST(wendivalo_program, with_a_display_but_no_desktop_module_it_runs_without_windows_and_says_why) {
  TempFolder home;
  // The program alone in a folder of its own, nothing beside it.
  const std::filesystem::path alone = home / "bin" / "wendivalo";
  std::filesystem::create_directories(alone.parent_path());
  std::error_code linked;
  std::filesystem::create_hard_link(wendivalo::test_paths::program, alone, linked);
  if (linked) std::filesystem::copy_file(wendivalo::test_paths::program, alone);
  const ChildRun r = run_program(home, {"DISPLAY=:59999"}, std::chrono::milliseconds(500), SIGTERM,
                                 {}, std::chrono::seconds(30), alone.string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("[app] windows: no desktop module (looked for " +
                       (home / "bin" / "wendivalo_desktop.so").string() + ", " +
                       (home / "lib" / "wendivalo" / "wendivalo_desktop.so").string() + ")\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[app] in-game box: no display\n"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.ends_with("[app] stopped\n")) << r.err;
}

TEST(wendivalo_program, ends_with_status_1_when_the_collector_fails) {
  TempFolder home;
  const ChildRun r = run_program(home, {"WENDIVALO_REPLAY=" + (home / "nothing-here").string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("[app] the collector stopped on an error: replay: no shm.ktf"),
            std::string::npos)
      << r.err;
}

// Every file under the folder whose bytes hold `needle`.
std::vector<std::filesystem::path> files_holding(const std::filesystem::path& folder,
                                                 const std::string& needle) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && read_file(entry.path()).find(needle) != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

TEST(wendivalo_program, starts_with_the_defaults_and_stamps_its_version) {
  TempFolder home;
  const ChildRun r =
      run_program(home, {"XDG_CONFIG_HOME=" + (home / "cfg").string(),
                         "WENDIVALO_REPLAY=" + kSample + "@1000", "WENDIVALO_REPLAY_UNTIL=1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.starts_with("[app] starting\n")) << r.err;
  EXPECT_NE(r.err.find("[app] test run: our production server is signed out (a dev_server, or "
                       "WENDIVALO_ALLOW_PROD=1)"),
            std::string::npos);
  const std::string text = read_file(config_of(home) / "settings.json");
  auto doc = json::parse(text);
  ASSERT_TRUE(doc) << text;
  ASSERT_NE(doc->find("last_version"), nullptr);
  EXPECT_EQ(doc->find("last_version")->text, "0.13.8");
  EXPECT_FALSE(doc->find("engineer_on")->boolean);
  EXPECT_EQ(doc->find("f1_port")->unsigned_integer, 20777u);
  // Nothing the program needs no key for: no token, no key file.
  EXPECT_FALSE(std::filesystem::exists(config_of(home) / "token.key"));
  // Its recording names the program's version, and holds no Le Mans Ultimate
  // recording of a run that replayed F1 25.
  const auto folders = session_folders(home);
  ASSERT_EQ(folders.size(), 1u) << r.err;
  auto meta = json::parse(read_file(folders[0] / "meta.json"));
  ASSERT_TRUE(meta);
  ASSERT_NE(meta->find("collector_version"), nullptr);
  EXPECT_EQ(meta->find("collector_version")->text, app::kAppVersion);
  const auto timeline = read_timeline(folders[0]);
  const TimelineEntry* started = find_event(timeline, "collector_started");
  ASSERT_NE(started, nullptr);
  ASSERT_NE(started->data.find("version"), nullptr);
  EXPECT_EQ(started->data.find("version")->text, app::kAppVersion);
  EXPECT_FALSE(std::filesystem::exists(folders[0] / "shm.ktf"));
}

TEST(wendivalo_program, a_signed_in_replay_talks_to_its_dev_server_in_portuguese) {
  collector::testing::StubServer server;
  ASSERT_TRUE(server.up());
  server.on("POST", "/v1/races/events", collector::testing::StubReply::json(R"({"ok": true})"));
  TempFolder home;
  const std::string token = "tok-Z9q8-marked";
  std::filesystem::create_directories(config_of(home));
  {
    std::ofstream(config_of(home) / "settings.json")
        << R"({"engineer_on": true, "backend": {"url": "https://old.example", "token": "acct-tok-marked", "language": "pt-BR"},
              "dev_server": {"url": ")"
        << server.url() << R"(", "token": ")" << token << R"("}})";
  }
  const ChildRun r =
      run_program(home, {"XDG_CONFIG_HOME=" + (home / "cfg").string(),
                         "WENDIVALO_REPLAY=" + kSample + "@1000", "WENDIVALO_REPLAY_UNTIL=100000"});
  ASSERT_EQ(r.status, 0) << r.err;

  // Every call reached the dev server with its token; the race log's
  // events carry it too and start the race in the account's language.
  const std::vector<collector::testing::StubRequest> requests = server.requests();
  ASSERT_FALSE(requests.empty()) << r.err;
  bool features_asked = false;
  int races_started = 0;
  for (const collector::testing::StubRequest& req : requests) {
    SCOPED_TRACE(req.method + " " + req.path);
    EXPECT_EQ(req.header("Authorization"), "Bearer " + token);
    if (req.path == "/v1/engineer/features") features_asked = true;
    if (req.path != "/v1/races/events") continue;
    auto body = json::parse(req.body);
    ASSERT_TRUE(body) << req.body;
    for (const json::Value& e : body->find("events")->items) {
      const json::Value* kind = e.find("kind");
      if (kind == nullptr || kind->text != "race_started") continue;
      ++races_started;
      const json::Value* data = e.find("data");
      ASSERT_NE(data, nullptr);
      ASSERT_NE(data->find("lang"), nullptr);
      EXPECT_EQ(data->find("lang")->text, "pt-BR");
    }
  }
  EXPECT_TRUE(features_asked);
  EXPECT_GE(races_started, 1);

  // The radio spoke Portuguese.
  const auto folders = session_folders(home);
  ASSERT_EQ(folders.size(), 1u);
  std::string heard;
  for (const TimelineEntry& e : read_timeline(folders[0])) {
    if (e.event == "radio_line") heard += e.data.find("text")->text + "\n";
  }
  EXPECT_NE(heard.find("Última volta"), std::string::npos) << heard;
  EXPECT_EQ(heard.find("Last lap"), std::string::npos) << heard;

  // The tokens never stand in the clear: not under the home folder, not in
  // the program's output. The account of another address was signed out.
  EXPECT_EQ(files_holding(home.path(), token), std::vector<std::filesystem::path>{});
  EXPECT_EQ(files_holding(home.path(), "acct-tok-marked"), std::vector<std::filesystem::path>{});
  EXPECT_EQ(r.err.find(token), std::string::npos);
  const std::string settings = read_file(config_of(home) / "settings.json");
  EXPECT_NE(settings.find("\"token\": \"wv1:"), std::string::npos) << settings;
}

TEST(wendivalo_program, a_replay_without_a_dev_server_signs_the_account_out) {
  TempFolder home;
  std::filesystem::create_directories(config_of(home));
  {
    std::ofstream(config_of(home) / "settings.json")
        << R"({"engineer_on": true, "last_version": "0.13.8", "backend": {"url": ")"
        << collector::backend_default().url
        << R"(", "token": "prod-tok-marked", "language": "en", "email": "a@b"}})";
  }
  const ChildRun r =
      run_program(home, {"XDG_CONFIG_HOME=" + (home / "cfg").string(),
                         "WENDIVALO_REPLAY=" + kSample + "@1000", "WENDIVALO_REPLAY_UNTIL=3"});
  ASSERT_EQ(r.status, 0) << r.err;
  // No client: the engineer sent nothing, so nothing failed to reach the
  // default address either.
  EXPECT_EQ(r.err.find("backend unreachable"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("[racelog]"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("prod-tok-marked"), std::string::npos);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(wendivalo_program, logs_its_start_and_the_test_run_first) {
  const std::string test_run =
      "[app] test run: our production server is signed out (a dev_server, or "
      "WENDIVALO_ALLOW_PROD=1)";
  struct Row {
    const char* name;
    std::optional<std::string> replay;  // a folder that does not exist, so the run ends at once
    std::optional<std::string> allow;
    bool test_run;
  };
  const Row rows[] = {
      {"replay", "missing", std::nullopt, true},   {"empty replay", "", std::nullopt, true},
      {"replay, 0", "missing", "0", true},         {"replay, true", "missing", "true", true},
      {"replay, blank 1", "missing", " 1", true},  {"replay, 1", "missing", "1", false},
      {"live", std::nullopt, std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder home;
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (home / "cfg").string()};
    if (row.replay) {
      env.push_back("WENDIVALO_REPLAY=" +
                    (row.replay->empty() ? "" : (home / *row.replay).string()));
    }
    if (row.allow) env.push_back("WENDIVALO_ALLOW_PROD=" + *row.allow);
    // Live, it runs until the signal.
    const ChildRun r = row.replay ? run_program(home, env)
                                  : run_program(home, env, std::chrono::milliseconds(300));
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_GE(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], "[app] starting");
    if (row.test_run) {
      EXPECT_EQ(lines[1], test_run);
    } else {
      EXPECT_EQ(r.err.find(test_run), std::string::npos) << r.err;
    }
    EXPECT_NE(r.err.find("[app] in-game box: no display\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.status, row.replay ? 1 : 0) << r.err;
  }
}

// The sample race's first `seconds` to the port, ten times its pace.
void f1_race_send(std::uint16_t port, double seconds) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  const Clock::time_point start = Clock::now();
  for (const auto& datagram : f1::testing::f1_sample_race()) {
    const double at_s = static_cast<double>(datagram.time_us) / 1e6;
    if (at_s >= seconds) break;
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(at_s / 10)));
    (void)::sendto(fd, datagram.bytes.data(), datagram.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  ::close(fd);
}

TEST(wendivalo_program, ends_on_sigterm_after_the_collector_wrote_its_stop) {
  TempFolder home;
  const std::uint16_t port = collector::testing::free_udp_port();
  ASSERT_NE(port, 0);
  // The game's own settings file with telemetry on for the port: the program
  // listens there and leaves the file alone.
  const std::filesystem::path game = home / "Documents" / "My Games" / "F1 25" / "hardwaresettings";
  std::filesystem::create_directories(game);
  std::ofstream(game / "hardware_settings_config.xml")
      << R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<hardware_settings_config version="50">
  <motion>
    <udp enabled="true" broadcast="false" ip="127.0.0.1" port=")"
      << port << R"(" sendRate="60" format="2025" yourTelemetry="restricted" onlineNames="off" />
  </motion>
</hardware_settings_config>
)";
  // Live: the game's packets arrive until the signal, which comes mid-race.
  const ChildRun r =
      run_program(home, {"WENDIVALO_FEATURES=s14.f1=on"}, std::chrono::milliseconds(500), SIGTERM,
                  [&](pid_t) { f1_race_send(port, 10); });
  EXPECT_EQ(r.status, 0) << r.err;
  const auto folders = session_folders(home);
  ASSERT_EQ(folders.size(), 1u) << r.err;
  const auto timeline = read_timeline(folders[0]);
  ASSERT_FALSE(timeline.empty());
  EXPECT_EQ(timeline.front().event, "collector_started");
  EXPECT_EQ(timeline.back().event, "collector_stopped");
  EXPECT_TRUE(r.err.ends_with("[app] SIGTERM received: stopping\n[app] stopped\n")) << r.err;
}

TEST(wendivalo_program, ends_with_status_1_when_it_cannot_set_up) {
  struct Row {
    const char* name;
    std::vector<std::string> env;
    std::string line;
  };
  const Row rows[] = {
      {"no home", {"HOME"}, "failed to set up Wendivalo: no configuration folder: HOME is not set"},
      {"no Documents",
       {"HOME", "XDG_CONFIG_HOME=/tmp/wendivalo-no-such-config"},
       "failed to set up Wendivalo: no Documents folder: HOME is not set"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder home;
    const ChildRun r = run_program(home, row.env);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(row.line + "\n"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace wendivalo
