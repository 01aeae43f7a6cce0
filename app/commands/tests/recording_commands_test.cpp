// The local recordings and saved-session commands through the dispatcher:
// recording folders written with the project's own frame writer, session
// folders written by the session writers, the folder chooser as a fake.
#include "app/commands/recording_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/commands/local_services.h"
#include "app/commands/tests/server_rig.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "collector/status/app_log.h"
#include "collector/testing/saved_session_fixtures.h"
#include "collector/testing/shm_frames.h"
#include "collector/testing/unopenable_shm.h"
#include "platform/folder_picker_fake.h"

namespace wendivalo::app {
namespace {

namespace fs = std::filesystem;
using collector::testing::saved_folder_put;
using collector::testing::saved_record;

// Missing parent folders are made first, because an ofstream creates a file but no folder. An
// existing file is replaced whole. Binary mode keeps the file exactly as long as `text`, which the
// tests rely on where a size decides the result: 4095 against 4096 bytes, or garbage as long as
// the frames it replaces.
void recording_put_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A recording folder: meta.json with `started` (none: without it) and a
// timeline whose last line is at `last_ms` (none: no timeline.jsonl).
void recording_put(const fs::path& folder, std::optional<long> started,
                   std::optional<long> last_ms = 2500) {
  recording_put_text(
      folder / "meta.json",
      started ? R"({"collector_version":"0.13.8","started_unix":)" + std::to_string(*started) + "}"
              : std::string(R"({"collector_version":"0.13.8"})"));
  if (last_ms) {
    // The first line stands at 0, so `last_ms` alone sets the length: 12500 is expected back as a
    // `duration_s` of 12.5.
    recording_put_text(folder / "timeline.jsonl", R"({"t_ms":0,"event":"start","data":{}})"
                                                  "\n"
                                                  R"({"t_ms":)" +
                                                      std::to_string(*last_ms) +
                                                      R"(,"event":"stop","data":{}})" + "\n");
  }
}

// The paths of the list reply, in order, relative to `root`.
std::vector<std::string> recording_paths(const std::string& outcome, const fs::path& root) {
  std::vector<std::string> out;
  // EXPECT and not ASSERT, since ASSERT returns without a value and so fits only void functions.
  // After a failed reply the function goes on, and a text that does not parse yields an empty
  // list.
  EXPECT_TRUE(outcome.starts_with("ok:")) << outcome;
  auto list = base::json::parse(outcome.substr(3));
  if (!list) return out;
  for (const base::json::Value& entry : list->items) {
    out.push_back(fs::path(entry.find("path")->text).lexically_relative(root).string());
  }
  return out;
}

// The entry whose path is exactly `path`, or nullptr. The pointer leads into `list`, so the parsed
// list must outlive it.
const base::json::Value* recording_entry(const base::json::Value& list, const fs::path& path) {
  for (const base::json::Value& entry : list.items) {
    if (entry.find("path")->text == path.string()) return &entry;
  }
  return nullptr;
}

// The last app log line that begins with `head`.
std::string recording_last_log(const std::string& head) {
  // Each match overwrites the one before, so lines left by earlier calls with the same head do not
  // matter. A test must read the log before it makes the next call of that command. With no match
  // the text is empty.
  std::string found;
  for (const base::json::Value& line : collector::applog_since(100000).items) {
    const base::json::Value* t = line.find("line");
    if (t && t->text.starts_with(head)) found = t->text;
  }
  return found;
}

// Calls a command whose one argument is a path, under the name that command expects: "root" for
// list_recordings, "path" for analyze_recording. The JSON writer builds the arguments, so
// characters in the path that need escaping are escaped.
std::string recording_invoke(ServerRig& rig, const std::string& name, const fs::path& at,
                             const char* key) {
  return rig.invoke(name, base::json::write_compact(base::json::make_object(
                              {{key, base::json::make_text(at.string())}})));
}

// A missing root is an ok reply with an empty list, not an error. The time differs from run to
// run, so the pattern fixes only the count 0 and the form of the time: digits, an optional
// fraction and a unit.
TEST(recording_commands, a_root_that_does_not_exist_lists_nothing_and_logs_the_count_and_time) {
  ServerRig rig(std::nullopt);
  EXPECT_EQ(recording_invoke(rig, "list_recordings", rig.home / "nowhere", "root"), "ok:[]");
  const std::string line = recording_last_log("[cmd] list_recordings: ");
  EXPECT_TRUE(std::regex_match(
      line, std::regex(R"(\[cmd\] list_recordings: 0 in [0-9]+(\.[0-9]+)?(s|ms|µs|ns))")))
      << line;
}

// The expected order is newest start first: c at 500, a at 300, x/y/z at 100, then b and d, which
// have no start. The folders that must stay out have starts of 900, 800 and 700, so one wrongly
// listed would come at the very front.
TEST(recording_commands, lists_folders_at_most_three_down_not_into_a_recording_nor_a_link) {
  ServerRig rig(std::nullopt);
  const fs::path root = rig.home / "rec";
  recording_put(root / "a", 300);
  recording_put(root / "b", std::nullopt);
  recording_put(root / "c", 500);
  recording_put(root / "d", std::nullopt);
  recording_put(root / "x" / "y" / "z", 100);        // three levels: listed
  recording_put(root / "x" / "y" / "z" / "w", 900);  // inside a recording: not
  recording_put(root / "p" / "q" / "r" / "s", 800);  // four levels: not
  recording_put(rig.home / "elsewhere", 700);
  // The target lies outside `root`, so following the link is the only way its recording could get
  // into the list.
  fs::create_directory_symlink(rig.home / "elsewhere", root / "link");
  EXPECT_EQ(recording_paths(recording_invoke(rig, "list_recordings", root, "root"), root),
            (std::vector<std::string>{"c", "a", "x/y/z", "b", "d"}));
  // The 27 characters end right after "in", before the time that varies. The count is thereby held
  // to exactly 5, the same number as the entries listed above.
  EXPECT_EQ(recording_last_log("[cmd] list_recordings: ").substr(0, 27),
            "[cmd] list_recordings: 5 in");

  // A root that is itself a recording is the one entry.
  EXPECT_EQ(recording_paths(
                recording_invoke(rig, "list_recordings", root / "x" / "y" / "z", "root"), root),
            (std::vector<std::string>{"x/y/z"}));
}

// Covers the fields of one entry, each folder differing in what the field depends on: the last
// timeline line for the duration, the size of shm.ktf for the game data flag.
TEST(recording_commands, an_entry_reads_its_duration_size_version_and_game_data) {
  ServerRig rig(std::nullopt);
  const fs::path root = rig.home / "rec";
  recording_put(root / "timed", 100, 12500);
  recording_put(root / "untimed", 200, std::nullopt);
  recording_put(root / "small", 300);
  // The two sizes sit on either side of the limit: 4095 bytes do not count as game data, 4096 do.
  // The content is only the letter k, so the flag has to follow from the size and not from
  // readable frames.
  recording_put_text(root / "small" / "shm.ktf", std::string(4095, 'k'));
  recording_put(root / "enough", 400);
  recording_put_text(root / "enough" / "shm.ktf", std::string(4096, 'k'));
  const std::string got = recording_invoke(rig, "list_recordings", root, "root");
  ASSERT_TRUE(got.starts_with("ok:")) << got;
  auto list = base::json::parse(got.substr(3));
  ASSERT_TRUE(list);
  const base::json::Value* timed = recording_entry(*list, root / "timed");
  ASSERT_NE(timed, nullptr);
  // Comparing the compact text also fixes the order of the keys and the form of the numbers.
  // `bytes` is the sum of the files in the folder, here meta.json and timeline.jsonl.
  EXPECT_EQ(base::json::write_compact(*timed),
            R"({"path":")" + (root / "timed").string() +
                R"(","started_unix":100,"duration_s":12.5,"bytes":)" +
                std::to_string(fs::file_size(root / "timed" / "meta.json") +
                               fs::file_size(root / "timed" / "timeline.jsonl")) +
                R"(,"collector_version":"0.13.8","has_game_data":false})");
  // Without a timeline the duration is 0, and the recording is still listed.
  EXPECT_EQ(recording_entry(*list, root / "untimed")->find("duration_s")->floating, 0.0);
  EXPECT_FALSE(recording_entry(*list, root / "small")->find("has_game_data")->boolean);
  EXPECT_TRUE(recording_entry(*list, root / "enough")->find("has_game_data")->boolean);
}

// Three analyses of one folder: the first scans real frames and writes rate-cache.json, the second
// finds a file of the same size and answers from the cache, the third finds a size one byte larger
// and scans again.
TEST(recording_commands, an_analysis_logs_keeps_its_rates_while_the_frames_keep_their_size) {
  ServerRig rig(std::nullopt);
  const fs::path folder = rig.home / "rec" / "one";
  recording_put(folder, 100);
  std::vector<collector::testing::ShmStep> steps;
  for (std::uint64_t i = 0; i < 120; ++i) steps.push_back({i * 1'000'000});
  collector::testing::put_shm(folder, steps);

  const std::string first = recording_invoke(rig, "analyze_recording", folder, "path");
  ASSERT_TRUE(first.starts_with("ok:")) << first;
  EXPECT_TRUE(
      std::regex_match(recording_last_log("[cmd] analyze_recording: "),
                       std::regex(R"(\[cmd\] analyze_recording: ok=true in [0-9.]+(s|ms|µs|ns))")));
  ASSERT_TRUE(fs::exists(folder / "rate-cache.json"));
  auto analysis = base::json::parse(first.substr(3));
  ASSERT_TRUE(analysis);
  const std::string rates = base::json::write_compact(*analysis->find("rate"));
  // The rates must not be empty here. Garbage scans to "[]" as well, so with empty rates the
  // second analysis could not show whether the cache or a new scan had answered.
  EXPECT_NE(rates, "[]");

  // Garbage of the same size: the cache answers, the frames are not read.
  const auto size = fs::file_size(folder / "shm.ktf");
  recording_put_text(folder / "shm.ktf", std::string(size, 'g'));
  const std::string second = recording_invoke(rig, "analyze_recording", folder, "path");
  ASSERT_TRUE(second.starts_with("ok:")) << second;
  // Only the rates are compared, as they are what the cache has to preserve.
  EXPECT_EQ(base::json::write_compact(*base::json::parse(second.substr(3))->find("rate")), rates);

  // Another size: scanned again, and garbage is no frame recording.
  recording_put_text(folder / "shm.ktf", std::string(size + 1, 'g'));
  const std::string third = recording_invoke(rig, "analyze_recording", folder, "path");
  ASSERT_TRUE(third.starts_with("ok:")) << third;
  // Frames that open but cannot be understood give an ok reply with no rates. Only a file that
  // cannot be opened rejects the call, as the next test shows.
  EXPECT_EQ(base::json::write_compact(*base::json::parse(third.substr(3))->find("rate")), "[]");
}

// The page gets the reason as an error that names the file, and the log still gets its line with a
// time, now with ok=false.
TEST(recording_commands, frames_that_cannot_be_opened_reject_and_log_the_failure) {
  ServerRig rig(std::nullopt);
  const fs::path folder = rig.home / "rec" / "one";
  recording_put(folder, 100);
  if (!collector::testing::make_unopenable_shm(folder))
    GTEST_SKIP() << "no file here that cannot be opened";
  const std::string got = recording_invoke(rig, "analyze_recording", folder, "path");
  EXPECT_TRUE(got.starts_with("err:opening shm.ktf")) << got;
  EXPECT_TRUE(recording_last_log("[cmd] analyze_recording: ")
                  .starts_with("[cmd] analyze_recording: ok=false in "));
}

TEST(recording_commands, sessions_of_one_game_session_within_five_seconds_list_once) {
  struct Case {
    double apart_s;
    std::vector<std::string> listed;
  };
  // Both records belong to the same game session and differ in start and length, 900 against 30.
  // Up to and including 5 s apart they count as one and the longer is kept. At 6 s both are
  // listed, "short" first because it started later.
  const Case cases[] = {
      {3, {"long"}},
      {5, {"long"}},
      {6, {"short", "long"}},
  };
  for (const Case& c : cases) {
    // A new rig for each case, so that the records of the case before are not in the list.
    ServerRig rig(std::nullopt);
    ASSERT_TRUE(saved_folder_put(rig.engine.sessions_root,
                                 saved_record("long", "race", 1, 1'700'000'000.0, 900)));
    ASSERT_TRUE(
        saved_folder_put(rig.engine.sessions_root,
                         saved_record("short", "race", 1, 1'700'000'000.0 + c.apart_s, 30)));
    const std::string got = rig.invoke("list_sessions");
    ASSERT_TRUE(got.starts_with("ok:")) << got;
    std::vector<std::string> ids;
    auto list = base::json::parse(got.substr(3));
    ASSERT_TRUE(list);
    for (const base::json::Value& s : list->items) {
      ids.push_back(s.find("id")->text);
    }
    EXPECT_EQ(ids, c.listed) << c.apart_s;
  }
  ServerRig empty(std::nullopt);
  EXPECT_EQ(empty.invoke("list_sessions"), "ok:[]");
}

// Each id is a JSON literal with its own quotes, so the one with two backslashes reaches the
// command as a\b. The refusal differs from the "reading samples" text of a missing file, which
// tells a rejected id from one that was looked up and not found.
TEST(recording_commands, session_samples_refuses_ids_outside_the_sessions_folder) {
  ServerRig rig(std::nullopt);
  ASSERT_TRUE(saved_folder_put(rig.engine.sessions_root,
                               saved_record("a", "race", 1, 1'700'000'000.0, 900)));
  for (const char* id : {R"("..")", R"("")", R"("a/b")", R"("a\\b")", R"("../a")"}) {
    EXPECT_EQ(rig.invoke("session_samples", std::string(R"({"id":)") + id + "}"),
              "err:bad session id")
        << id;
  }
  const std::string read = rig.invoke("session_samples", R"({"id":"a"})");
  EXPECT_TRUE(read.starts_with("ok:[")) << read;
  // A number no 32-bit float holds: the reader's own text, never an infinity.
  recording_put_text(rig.engine.sessions_root / "a" / "samples.json",
                     "[[[1e39,0,0,0,0,0,0,0,0,0,0]]]");
  // The largest finite 32-bit float is about 3.4e38, so 1e39 fits a double but would become
  // infinity when narrowed.
  const std::string huge = rig.invoke("session_samples", R"({"id":"a"})");
  EXPECT_TRUE(huge.starts_with("err:invalid value: `1e39`, expected a 32-bit float")) << huge;
  fs::remove(rig.engine.sessions_root / "a" / "samples.json");
  // The session folder is still there, only its samples are gone. That is an error and not an
  // empty list.
  const std::string missing = rig.invoke("session_samples", R"({"id":"a"})");
  EXPECT_TRUE(missing.starts_with("err:reading samples: ")) << missing;
}

// Puts a fake folder chooser into the shared local services for one scope. `saved` is initialized
// before the constructor body runs, so it holds the services as they were, and the destructor
// restores them even when a test leaves early. `state` is shared with the fake: the test sets the
// answer there and reads the counts.
struct RecordingPickerSwap {
  LocalServices saved = local_services();
  std::shared_ptr<platform::FakeFolderPickerState> state =
      std::make_shared<platform::FakeFolderPickerState>();
  explicit RecordingPickerSwap(const platform::WebViewHost& host) {
    local_services().picker = platform::folder_picker_fake(state, host);
  }
  ~RecordingPickerSwap() { local_services() = saved; }
};

TEST(recording_commands, pick_folder_opens_the_chooser_on_the_event_loop_and_answers_its_choice) {
  ServerRig rig(std::nullopt);
  // Declared after the rig and so destroyed before it: the fake made for `rig.host` leaves the
  // services while the host still exists.
  RecordingPickerSwap swap(rig.host);
  // The fake host runs posted work only when asked: run it as the loop would.
  std::atomic<bool> done{false};
  // The calls below come from the test's thread while this one plays the event loop. Only EXPECT
  // is used until the join, because an early return would destroy a thread that is still joinable,
  // and that ends the whole program.
  std::thread loop([&] {
    rig.host.run([](const platform::WindowEvent&) {});
    done = true;
  });
  EXPECT_EQ(rig.invoke("pick_folder"), "ok:null");  // closed without a choice
  // Changed between two calls, while no chooser is open. The accented letter also shows that the
  // path comes back as plain UTF-8 and not escaped.
  swap.state->answer = "/home/me/rec ó";
  EXPECT_EQ(rig.invoke("pick_folder"), "ok:\"/home/me/rec ó\"");
  // Closing the chooser without a choice counts as an opening too, so two calls make two. The
  // second count must stay 0: no opening happened on another thread than the loop's.
  EXPECT_EQ(swap.state->opened.load(), 2);
  EXPECT_EQ(swap.state->opened_off_loop.load(), 0);
  // The loop has to be told to quit before the join, which would otherwise wait for good.
  rig.host.quit(0);
  loop.join();
  EXPECT_TRUE(done);
}

// No thread runs the host's loop here, so the null has to come without any work posted to it. The
// services are put back by hand, which is sure to happen because EXPECT does not leave the test.
TEST(recording_commands, pick_folder_without_a_chooser_answers_null) {
  ServerRig rig(std::nullopt);
  LocalServices saved = local_services();
  local_services().picker = {};
  EXPECT_EQ(rig.invoke("pick_folder"), "ok:null");
  local_services() = saved;
}

}  // namespace
}  // namespace wendivalo::app
