/*
 * Drives the slow loop one pass at a time against a small HTTP server on the loopback address, and
 * checks what the loop polls, records and hands on. LmuServer answers from its own thread and
 * counts requests per path, while SlowLoopRig owns the loop's state, its session folder and a
 * clock that moves only in pass(). A typical test sets replies, presets the drive level or the API
 * flag, runs passes, then compares request counts, live status, events and waiting answers. JSON
 * is compared as compact text. The compressed API log is read back after slow_loop_finish, through
 * the lz4 tool.
 */
#include "collector/loop/slow_loop.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/testing/test_paths.h"
#include "collector/games/lmu_rest.h"
#include "collector/testing/temp_folder.h"
#include "collector/tests/lz4_tool.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempFolder;

// With the extra API on, these four are polled once the car has been at drive level 2 for 10 s.
// Standings need less: level 1 for 5 s is enough.
constexpr std::string_view kVehicleConditionPath = "/rest/garage/getVehicleCondition";
constexpr std::string_view kUsagePath = "/rest/strategy/usage";
constexpr std::string_view kPitstopPath = "/rest/strategy/pitstop-estimate";
constexpr std::string_view kWeatherPath = "/rest/sessions/weather";

// Game states as the game writes them, with the members the drive level reads.
constexpr std::string_view kMenus =
    R"({"playerVehicleLoaded":false,"MultiStintState":"","inMonitor":true,"isReplayActive":false})";
// Drive level 1: the car is loaded and the stint runs, but inMonitor is true. It differs from the
// driving state in that flag and in lacking the three restless members.
constexpr std::string_view kInMonitor =
    R"({"playerVehicleLoaded":true,"MultiStintState":"DRIVING","inMonitor":true,"isReplayActive":false})";
// Drive level 2. timeOfDay, PitEntryDist and closeestWeatherNode change from poll to poll in a
// session, so the tests expect them in the handed-over answer but not in the game_state event.
constexpr std::string_view kDriving =
    R"({"playerVehicleLoaded":true,"MultiStintState":"DRIVING","inMonitor":false,)"
    R"("timeOfDay":43200.5,"PitEntryDist":812.25,"closeestWeatherNode":3,"isReplayActive":false})";
constexpr std::string_view kSessionInfo =
    R"({"trackName":"Circuit de la Sarthe","session":"RACE1","numberOfVehicles":2,"maximumLaps":2147483647})";

// Le Mans Ultimate's REST API on the loopback address: a canned answer per
// path, 404 for any other path, and an answer that never comes in time.
class LmuServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    bool hang = false;  // held until the server ends, far past the client's time-out
  };

  // Takes a free port, so tests running side by side do not collide, and returns once the server
  // is accepting requests. Without that wait, a first request or a stop() could come before the
  // listening thread has started.
  LmuServer() {
    server_.Get(R"(/rest/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Counted before the lookup, so a path that gets a 404 or a hanging reply still shows up in
      // hits().
      ++hits_[req.path];
      auto it = replies_.find(req.path);
      if (it == replies_.end()) {
        res.status = 404;
        return;
      }
      // A copy, because the wait below gives up the mutex and a test may replace the map entry in
      // the meantime.
      const Reply reply = it->second;
      // The wait releases the mutex, so hits(), set() and stop() still work while a request hangs.
      // stop() wakes it early; otherwise it ends by itself after 5 s.
      if (reply.hang) released_.wait_for(lock, 5s, [this] { return ending_; });
      res.status = reply.status;
      res.set_content(reply.body, "application/json");
    });
    // Gives a negative port when binding fails. The wait loop below is then skipped, and up()
    // tells the test to give in at once.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (port_ > 0 && !server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LmuServer() { stop(); }

  // May be called twice: a test can stop the server early and the destructor calls it again, when
  // the thread is no longer joinable.
  void stop() {
    {
      // Set under the mutex, so a handler that has just checked ending_ and is about to wait
      // cannot miss the notification.
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    // Hanging handlers are woken before the join, since the listening thread finishes only after
    // its workers do. In the other order a test with a hanging request would sit out the rest of
    // the 5 s.
    released_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // Replaces whatever the path answered before, a hang included. It takes effect from the next
  // request, so tests call it between passes to play a change in the game.
  void set(std::string_view path, std::string_view body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[std::string(path)] = Reply{status, std::string(body), false};
  }
  void hang(std::string_view path) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[std::string(path)] = Reply{200, "{}", true};
  }
  // The total since the server started. Tests that share one server over several rows compare with
  // a count taken before the pass.
  int hits(std::string_view path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(std::string(path));
    return it == hits_.end() ? 0 : it->second;
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  bool up() const { return port_ > 0; }

 private:
  // Its handler runs on the server's own threads and reads the members below, so replies_, hits_
  // and ending_ are touched only under mutex_.
  httplib::Server server_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool ending_ = false;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> hits_;
  int port_ = -1;
  std::thread thread_;
};

// Stands in for the scan of the machine's game libraries, so results do not depend on what is
// installed there.
std::vector<GameEntry> no_games(std::span<const platform::ProcessInfo>) { return {}; }

// A slow loop over a session folder in a temporary folder (or none), on a
// clock the test moves.
struct SlowLoopRig {
  // Declared first and so destroyed last: the timeline and the API log, held by folder and state,
  // are closed before their directory goes.
  TempFolder tmp;
  std::shared_ptr<SessionFolder> folder = std::make_shared<SessionFolder>();
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  // Read from the real clock once, then moved by pass() alone. Periods of seconds or minutes are
  // tested without sleeping, and a slow machine does not shift a due date.
  SlowClock::time_point now = SlowClock::now();
  SlowLoopState state;

  // With with_folder false the session has no path, no timeline and no API log. Events can still
  // be checked then, because events() reads them from the live status.
  explicit SlowLoopRig(const std::string& url, bool with_folder = true) {
    folder->start = now;
    folder->status = std::make_shared<SharedLiveStatus>();
    folder->started_unix =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    std::optional<Lz4FileWriter> api_log;
    if (with_folder) {
      folder->path = tmp / "1700000000-lmu";
      fs::create_directories(*folder->path);
      folder->timeline = std::move(*TimelineWriter::create(*folder->path / "timeline.jsonl"));
      api_log = std::move(*lz4_file_create(*folder->path / "api.jsonl.lz4"));
    }
    state = slow_loop_state_new(folder, stop, std::move(api_log), RestAgent{}, now);
    // The url and both listing callbacks are replaced before the first pass, so no test meets a
    // real game or the machine's own processes.
    state.api_url = url;
    state.list_processes = [](std::vector<platform::ProcessInfo>& list) { list.clear(); };
    state.list_games = no_games;
  }

  // One pass, `step` after the last.
  void pass(SlowClock::duration step = 100ms) {
    // The clock moves before the pass, so the first pass runs 100 ms after the state was made.
    // Tests that preset an age have to count this step in.
    now += step;
    auto r = slow_loop_pass(state, now);
    // A fatal assertion leaves pass() but not the test that called it, so the test's later checks
    // still run after a failed pass.
    ASSERT_TRUE(r) << r.error();
  }
  // Makes every endpoint due again at the next pass.
  void all_due() { state.due.clear(); }
  // The REST API counts as up from the start, as after a probe.
  void api_is_up() {
    folder->status->with([](LiveStatus& s) { s.api_up = true; });
  }

  // A copy taken at this moment. Tests call it again after a pass to see the new values.
  LiveStatus status() const { return live_status_snapshot(*folder->status); }
  std::vector<json::Value> events(std::string_view name) const {
    std::vector<json::Value> out;
    for (const TimelineLine& line : status().recent_events)
      if (line.event == name) out.push_back(line.data);
    return out;
  }
  std::vector<std::pair<std::string, json::Value>> take_answers() {
    // Empties the queue under its mutex, so each call returns just the answers handed over since
    // the last one, in order of arrival.
    std::lock_guard<std::mutex> lock(folder->rest_answers_mutex);
    std::vector<std::pair<std::string, json::Value>> out(folder->rest_answers.begin(),
                                                         folder->rest_answers.end());
    folder->rest_answers.clear();
    return out;
  }
};

json::Value parsed(std::string_view text) {
  // Invalid text is a non-fatal failure and gives a default value, so the comparison that follows
  // fails too instead of reading an empty result.
  auto v = json::parse(text);
  EXPECT_TRUE(v) << v.error();
  return v ? json::generic(std::move(*v)) : json::Value{};
}

// Members are expected in sorted order and 1.0 stays apart from 1, so a plain string comparison
// shows a lost decimal point but ignores the order in which the game wrote the members.
std::string compact(const json::Value& v) { return json::write_compact(v); }

// The decompressed API log, by the lz4 tool.
std::vector<std::string> api_log_lines(const fs::path& file) {
  std::vector<std::string> lines;
  // The quotes keep a path with spaces in one shell argument.
  const std::string command = "lz4 -dc '" + file.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  std::string text;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  ::pclose(pipe);
  // Each line is cut at its newline and from moves past it. For "a\nb\n" from goes 0, 2, 4 and
  // ends at the text's size; for "a\nb" it stops at 2 of 3, and the check below fails because the
  // last line is incomplete.
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  EXPECT_EQ(from, text.size()) << "the log ends with a whole line";
  return lines;
}

TEST(lmu_drive_level, follows_the_car_the_stint_and_the_monitor) {
  struct Row {
    std::string_view state;
    int want;
  };
  // Level 0 needs one of: no car loaded, or a stint state that is missing, not a string, empty or
  // LOADING. Any doubt about inMonitor counts as being in the monitor: missing or 0 gives 1, and
  // only a real false together with DRIVING gives 2. Values of the wrong type, such as "true" in
  // quotes, do not count as true.
  const Row rows[] = {
      {R"({"playerVehicleLoaded":true,"MultiStintState":"DRIVING","inMonitor":false})", 2},
      {R"({"playerVehicleLoaded":true,"MultiStintState":"DRIVING","inMonitor":true})", 1},
      {R"({"playerVehicleLoaded":true,"MultiStintState":"DRIVING"})", 1},  // inMonitor missing
      {R"({"playerVehicleLoaded":true,"MultiStintState":"DRIVING","inMonitor":0})", 1},
      {R"({"playerVehicleLoaded":true,"MultiStintState":"SPECTATING","inMonitor":false})", 1},
      {R"({"playerVehicleLoaded":true,"MultiStintState":"LOADING","inMonitor":false})", 0},
      {R"({"playerVehicleLoaded":true,"MultiStintState":"","inMonitor":false})", 0},
      {R"({"playerVehicleLoaded":true,"MultiStintState":3,"inMonitor":false})", 0},
      {R"({"playerVehicleLoaded":true,"inMonitor":false})", 0},
      {R"({"playerVehicleLoaded":false,"MultiStintState":"DRIVING","inMonitor":false})", 0},
      {R"({"playerVehicleLoaded":"true","MultiStintState":"DRIVING","inMonitor":false})", 0},
      {R"([true])", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    EXPECT_EQ(lmu_drive_level(parsed(row.state)), row.want);
  }
}

TEST(lmu_rest_get, reads_json_and_tells_statuses_from_no_answer) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kSessionInfoPath, R"({"b":1,"a":{"d":[1.0,2],"c":null}})");
  server.set(kUsagePath, "<html>busy</html>");
  // The body is valid JSON on purpose: an error status must make the reply a failure whatever the
  // body holds.
  server.set(kGameStatePath, R"({"error":"no session"})", 503);
  const RestAgent agent;

  RestReply ok = lmu_rest_get(agent, server.url(), kSessionInfoPath);
  ASSERT_TRUE(std::holds_alternative<json::Value>(ok));
  // The members come back sorted at every depth, and 1.0 keeps its decimal point beside the plain
  // 2.
  EXPECT_EQ(compact(std::get<json::Value>(ok)), R"({"a":{"c":null,"d":[1.0,2]},"b":1})");

  struct Row {
    std::string base;
    std::string_view path;
    std::optional<std::uint32_t> status;
  };
  // Three outcomes have to stay apart: a status from the server, 0 for a body that does not parse,
  // and no status at all when there was no answer. The loop takes the API down only for the last.
  const Row rows[] = {
      {server.url(), kUsagePath, 0u},  // not JSON
      {server.url(), kGameStatePath, 503u},
      {server.url(), kWeatherPath, 404u},  // the game's version does not offer it
      {"https://127.0.0.1:1", kGameStatePath, std::nullopt},  // only plain http
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path));
    RestReply r = lmu_rest_get(agent, row.base, row.path);
    ASSERT_TRUE(std::holds_alternative<RestFailure>(r));
    EXPECT_EQ(std::get<RestFailure>(r).status, row.status);
  }
  const std::string url = server.url();
  // Stopped for real, so the port refuses the connection. The url is the one that worked a moment
  // ago.
  server.stop();
  RestReply refused = lmu_rest_get(agent, url, kGameStatePath);
  ASSERT_TRUE(std::holds_alternative<RestFailure>(refused));
  EXPECT_EQ(std::get<RestFailure>(refused).status, std::nullopt);
}

TEST(slow_loop_pass, probes_once_a_second_until_the_api_answers_then_polls_from_the_next_pass) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kGameStatePath, "starting", 503);  // the game still loading its API
  server.set(kSessionInfoPath, kSessionInfo);
  SlowLoopRig rig(server.url());

  // This probe runs at 0.1 s on the rig's clock. The nine passes after it reach 1.0 s, still
  // inside its second, and the one after those, at 1.1 s, sends the second probe.
  rig.pass();
  for (int i = 0; i < 9; ++i) rig.pass();  // within the probe's second
  EXPECT_EQ(server.hits(kGameStatePath), 1);
  rig.pass();
  EXPECT_EQ(server.hits(kGameStatePath), 2);
  EXPECT_FALSE(rig.status().api_up);
  EXPECT_TRUE(rig.events("api_up").empty());
  EXPECT_TRUE(rig.events("api_endpoint_unavailable").empty());  // the probe reports nothing

  server.set(kGameStatePath, kMenus);
  // The third request for the game state. It is a probe, so its answer only marks the API as up:
  // nothing is handed over, and the fourth request is the first real poll.
  rig.pass(1s);
  EXPECT_TRUE(rig.status().api_up);
  ASSERT_EQ(rig.events("api_up").size(), 1u);
  EXPECT_EQ(compact(rig.events("api_up")[0]), R"({"url":")" + server.url() + R"("})");
  EXPECT_EQ(server.hits(kSessionInfoPath), 0);  // the endpoints wait for the next pass
  EXPECT_TRUE(rig.take_answers().empty());

  rig.pass();
  EXPECT_EQ(server.hits(kGameStatePath), 4);
  EXPECT_EQ(server.hits(kSessionInfoPath), 1);
  const LiveStatus s = rig.status();
  ASSERT_TRUE(s.game_state && s.session_info);
  EXPECT_EQ(compact(*s.session_info), compact(parsed(kSessionInfo)));
  EXPECT_EQ(compact(*s.game_state), compact(parsed(kMenus)));

  rig.pass();  // both wait for their periods
  EXPECT_EQ(server.hits(kGameStatePath), 4);
  EXPECT_EQ(server.hits(kSessionInfoPath), 1);
  // Two more seconds with the API up: polling goes on, but api_up marks a change and is not
  // written again.
  for (int i = 0; i < 20; ++i) rig.pass();
  EXPECT_EQ(rig.events("api_up").size(), 1u);
  EXPECT_EQ(server.hits(kStandingsPath), 0);  // no extra API
}

TEST(slow_loop_pause, sleeps_until_the_next_timed_work_unless_the_api_is_up) {
  SlowLoopRig rig("http://127.0.0.1:1");  // no API
  rig.pass();  // 100 ms in: the second's work and the probe are done, the flush is not
  struct Row {
    const char* name;
    bool api_up;
    SlowClock::duration later;
    SlowClock::duration pause;
  };
  // Measured from 0.1 s. The flush is due at 1.0 s, hence 900 ms; 850 ms later it is 0.95 s, hence
  // 50 ms; at 2.1 s the work is late, and the pause is 0 rather than negative. With the API up the
  // pause is 100 ms, though the flush is still 900 ms away.
  const Row rows[] = {
      {"the flush is due next", false, 0ms, 900ms},
      {"nearly there", false, 850ms, 50ms},
      {"overdue", false, 2s, 0ms},
      {"the endpoints count in tenths", true, 0ms, 100ms},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    rig.folder->status->with([&](LiveStatus& s) { s.api_up = row.api_up; });
    EXPECT_EQ(slow_loop_pause(rig.state, rig.now + row.later), row.pause);
  }
  rig.folder->status->with([](LiveStatus& s) { s.api_up = false; });
  // Now at 1.0 s, while the per-second work and the probe last ran at 0.1 s and are due at 1.1 s.
  rig.pass(900ms);  // flushed: the second's work and the probe are next
  EXPECT_EQ(slow_loop_pause(rig.state, rig.now), 100ms);
}

TEST(slow_loop_pass, no_answer_takes_the_api_down_once_and_forgets_the_session) {
  auto server = std::make_unique<LmuServer>();
  ASSERT_TRUE(server->up());
  server->set(kGameStatePath, kDriving);
  server->set(kSessionInfoPath, kSessionInfo);
  const std::string url = server->url();
  SlowLoopRig rig(url);
  rig.api_is_up();
  rig.pass();
  EXPECT_EQ(rig.state.drive_level, 2);
  ASSERT_TRUE(rig.status().game_state && rig.status().session_info);

  // Destroying the server closes the port, so the next request is refused. url was copied earlier
  // because the server can no longer be asked for it.
  server.reset();  // the game quits
  rig.all_due();
  rig.pass();
  const LiveStatus s = rig.status();
  EXPECT_FALSE(s.api_up);
  EXPECT_FALSE(s.game_state);
  EXPECT_FALSE(s.session_info);
  EXPECT_EQ(rig.state.drive_level, 0);
  // Forgetting the session resets the level's age as well, so optional endpoints cannot start on
  // the age of an earlier drive.
  EXPECT_EQ(rig.state.level_since, rig.now);
  ASSERT_EQ(rig.events("api_down").size(), 1u);
  EXPECT_EQ(compact(rig.events("api_down")[0]), R"({"url":")" + url + R"("})");
  for (int i = 0; i < 3; ++i) rig.pass(1s);  // the probes fail quietly
  EXPECT_EQ(rig.events("api_down").size(), 1u);
  EXPECT_TRUE(rig.events("api_endpoint_unavailable").empty());
}

TEST(slow_loop_pass, a_request_that_hangs_counts_as_no_answer) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kGameStatePath, kMenus);
  // The game state is polled first and answers; the session info then runs into the client's
  // time-out. The live status loses the fresh game state again, but its event stays in the
  // timeline.
  server.hang(kSessionInfoPath);
  SlowLoopRig rig(server.url());
  rig.api_is_up();
  rig.pass();
  EXPECT_FALSE(rig.status().api_up);
  EXPECT_FALSE(rig.status().game_state);
  EXPECT_EQ(rig.events("api_down").size(), 1u);
  EXPECT_EQ(rig.events("game_state").size(), 1u);  // answered before the hang
}

TEST(slow_loop_pass, reports_an_unavailable_endpoint_once_and_never_one_that_answered) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kGameStatePath, kDriving);
  server.set(kSessionInfoPath, kSessionInfo);
  server.set(kStandingsPath, "[]");
  // getVehicleCondition and weather: 404, the game's version has none.
  server.set(kUsagePath, "<html>oops</html>");  // not JSON: status 0
  server.set(kPitstopPath, R"({"total":1.5})");
  SlowLoopRig rig(server.url());
  rig.state.extra_api = true;
  rig.state.drive_level = 2;
  // The pass adds 100 ms, so the level is 11.1 s old, past the 10 s the last four endpoints need.
  // The game state answers with level 2 as well, so the level does not change on the way.
  rig.state.level_since = rig.now - 11s;
  rig.api_is_up();
  rig.pass();
  for (std::string_view path : {kVehicleConditionPath, kUsagePath, kWeatherPath, kPitstopPath})
    EXPECT_EQ(server.hits(path), 1) << path;

  // This one has answered before, so a later 500 is taken as passing trouble and not reported.
  server.set(kPitstopPath, "later", 500);
  for (int i = 0; i < 3; ++i) {
    rig.all_due();
    rig.pass();
  }
  EXPECT_EQ(server.hits(kPitstopPath), 4);
  EXPECT_TRUE(rig.status().api_up);
  std::set<std::string> reported;
  // Four passes fail on three paths, twelve failures in all. The set shows which were reported,
  // and the count of 3 below shows that none was reported twice.
  for (const json::Value& e : rig.events("api_endpoint_unavailable")) reported.insert(compact(e));
  const std::set<std::string> want = {
      R"({"path":"/rest/garage/getVehicleCondition","status":404})",
      R"({"path":"/rest/sessions/weather","status":404})",
      R"({"path":"/rest/strategy/usage","status":0})",
  };
  EXPECT_EQ(reported, want);
  EXPECT_EQ(rig.events("api_endpoint_unavailable").size(), 3u);
}

TEST(slow_loop_pass, writes_a_game_state_event_only_for_a_change_beyond_the_restless_members) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kGameStatePath, kDriving);
  server.set(kSessionInfoPath, kSessionInfo);
  SlowLoopRig rig(server.url());
  rig.api_is_up();
  rig.pass();
  ASSERT_EQ(rig.events("game_state").size(), 1u);
  EXPECT_EQ(
      compact(rig.events("game_state")[0]),
      R"({"MultiStintState":"DRIVING","inMonitor":false,"isReplayActive":false,"playerVehicleLoaded":true})");
  EXPECT_EQ(rig.take_answers().size(), 2u);

  rig.all_due();
  rig.pass();  // the same answers: nothing handed over, nothing logged
  EXPECT_EQ(rig.events("game_state").size(), 1u);
  EXPECT_TRUE(rig.take_answers().empty());

  // Only the three restless members differ from kDriving. That is a changed answer, to be handed
  // over and logged, but not a new game_state event.
  const std::string_view moved =
      R"({"playerVehicleLoaded":true,"MultiStintState":"DRIVING","inMonitor":false,)"
      R"("timeOfDay":43260.5,"PitEntryDist":640.0,"closeestWeatherNode":4,"isReplayActive":false})";
  server.set(kGameStatePath, moved);
  rig.all_due();
  rig.pass();
  EXPECT_EQ(rig.events("game_state").size(), 1u);
  auto answers = rig.take_answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, kGameStatePath);
  EXPECT_EQ(compact(answers[0].second), compact(parsed(moved)));  // handed over whole
  EXPECT_EQ(compact(*rig.status().game_state), compact(parsed(moved)));

  server.set(kGameStatePath, kInMonitor);
  rig.all_due();
  rig.pass();
  ASSERT_EQ(rig.events("game_state").size(), 2u);
  EXPECT_EQ(rig.state.drive_level, 1);

  ASSERT_TRUE(slow_loop_finish(rig.state));
  if (!testing::lz4_tool_present()) GTEST_SKIP() << "the lz4 tool is not installed";
  const std::vector<std::string> lines = api_log_lines(*rig.folder->path / "api.jsonl.lz4");
  std::vector<std::string> endpoints;
  for (const std::string& line : lines)
    endpoints.push_back(compact(*parsed(line).find("endpoint")));
  // The API log follows changed answers, not events: two from the first pass, none from the
  // repeat, one for the restless members alone, one for the monitor.
  EXPECT_EQ(endpoints,
            (std::vector<std::string>{
                R"("/rest/sessions/GetGameState")", R"("/rest/watch/sessionInfo")",
                R"("/rest/sessions/GetGameState")", R"("/rest/sessions/GetGameState")"}));
}

TEST(slow_loop_pass, forgets_the_session_when_the_game_state_fails_after_one_was_logged) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kGameStatePath, kDriving);
  server.set(kSessionInfoPath, kSessionInfo);
  SlowLoopRig rig(server.url());
  rig.api_is_up();
  rig.pass();
  ASSERT_TRUE(rig.status().session_info);

  // An error status is still an answer, so the API stays up and only the session is dropped. The
  // second failing pass must not write session_unloaded again.
  server.set(kGameStatePath, "", 503);
  for (int i = 0; i < 2; ++i) {
    rig.all_due();
    rig.pass();
  }
  const LiveStatus s = rig.status();
  EXPECT_TRUE(s.api_up);
  EXPECT_FALSE(s.game_state);
  EXPECT_EQ(rig.events("session_unloaded").size(), 1u);
  EXPECT_TRUE(rig.events("api_endpoint_unavailable").empty());  // it answered before
  EXPECT_EQ(rig.state.drive_level, 0);

  server.set(kGameStatePath, kDriving);  // the next session: logged afresh
  rig.all_due();
  rig.pass();
  // The answer equals the one before the failure. It is logged because the remembered state was
  // dropped along with the session.
  EXPECT_EQ(rig.events("game_state").size(), 2u);
}

TEST(slow_loop_pass, polls_the_optional_endpoints_by_setting_level_and_its_age) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kSessionInfoPath, kSessionInfo);
  struct Row {
    const char* name;
    bool extra_api;
    std::string_view game_state;
    int level;
    std::chrono::seconds age;
    int polled;  // rows of the endpoint table, from the top
  };
  // The ages lie on both sides of the limits: standings join at level 1 from 5 s, the last four at
  // level 2 from 10 s. At 9 s of driving three rows are polled, since level 2 also meets the
  // condition for standings.
  const Row rows[] = {
      {"no extra API", false, kDriving, 2, 60s, 2},
      {"car in the monitor, 4 s", true, kInMonitor, 1, 4s, 2},
      {"car in the monitor, 5 s", true, kInMonitor, 1, 5s, 3},
      {"car in the monitor, long", true, kInMonitor, 1, 60s, 3},
      {"driving, 9 s", true, kDriving, 2, 9s, 3},
      {"driving, 10 s", true, kDriving, 2, 10s, 7},
      {"menus", true, kMenus, 0, 60s, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The reply matches the preset level, so the pass finds no level change that would reset the
    // age under test.
    server.set(kGameStatePath, row.game_state);
    SlowLoopRig rig(server.url(), false);
    rig.api_is_up();
    rig.state.extra_api = row.extra_api;
    rig.state.drive_level = row.level;
    // The 100 ms make up for the step in pass(), so the level has exactly this age when the pass
    // looks. For 10 s it is set 9.9 s back, and the pass adds the last tenth.
    rig.state.level_since = rig.now + 100ms - row.age;
    std::vector<int> before;
    for (const LmuEndpoint& e : lmu_endpoints()) before.push_back(server.hits(e.path));
    rig.pass();
    for (std::size_t i = 0; i < lmu_endpoints().size(); ++i) {
      const int want = static_cast<int>(i) < row.polled ? 1 : 0;
      EXPECT_EQ(server.hits(lmu_endpoints()[i].path) - before[i], want) << lmu_endpoints()[i].path;
    }
  }
}

TEST(slow_loop_pass, a_new_drive_level_holds_the_optional_endpoints_back_from_the_next_pass) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kSessionInfoPath, kSessionInfo);
  server.set(kGameStatePath, kInMonitor);  // the level drops from 2 to 1
  SlowLoopRig rig(server.url(), false);
  rig.api_is_up();
  rig.state.extra_api = true;
  rig.state.drive_level = 2;
  rig.state.level_since = rig.now - 20s;
  // The game state is read early in this pass and lowers the level, but the choice of endpoints
  // was made with the level at the start. Weather is therefore still polled once.
  rig.pass();
  EXPECT_EQ(server.hits(kStandingsPath), 1);  // this pass began at level 2
  EXPECT_EQ(server.hits(kWeatherPath), 1);
  EXPECT_EQ(rig.state.drive_level, 1);
  EXPECT_EQ(rig.state.level_since, rig.now);

  rig.all_due();
  // 4 s at level 1: standings are due by date but not yet by age. The next pass reaches 5 s and
  // polls them, while weather would need level 2.
  rig.pass(4s);
  EXPECT_EQ(server.hits(kStandingsPath), 1);
  rig.all_due();
  rig.pass(1s);
  EXPECT_EQ(server.hits(kStandingsPath), 2);
  EXPECT_EQ(server.hits(kWeatherPath), 1);
}

TEST(slow_loop_pass, gentle_polling_slows_the_menus_and_staggers_the_optional_endpoints) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kSessionInfoPath, kSessionInfo);
  server.set(kGameStatePath, kMenus);
  SlowLoopRig rig(server.url(), false);
  rig.api_is_up();
  rig.state.gentle = true;
  rig.state.extra_api = true;
  rig.pass();
  EXPECT_EQ(rig.state.due.at(std::string(kGameStatePath)), rig.now + 2s);
  EXPECT_EQ(rig.state.due.at(std::string(kSessionInfoPath)), rig.now + 3s);

  // The car is out: the new level drops the dates of everything but the two
  // tier 0 rows, and 10 s later the others start one after the other.
  server.set(kGameStatePath, kDriving);
  rig.pass(2s);
  EXPECT_EQ(rig.state.drive_level, 2);
  EXPECT_EQ(rig.state.due.size(), 2u);
  // Drops the two remaining dates as well, so the next pass finds no date for any row. Gentle
  // polling then gives the optional rows a start date instead of polling them at once.
  rig.state.due.clear();
  rig.pass(10s);
  const SlowClock::time_point t0 = rig.now;
  EXPECT_EQ(server.hits(kStandingsPath), 0);
  // The first comes 800 ms after the pass and each later one 400 ms after the one before, so no
  // two optional endpoints start in the same pass.
  const std::pair<std::string_view, std::chrono::milliseconds> stagger[] = {
      {kStandingsPath, 800ms}, {kVehicleConditionPath, 1200ms}, {kUsagePath, 1600ms},
      {kPitstopPath, 2000ms},  {kWeatherPath, 2400ms},
  };
  for (const auto& [path, after] : stagger)
    EXPECT_EQ(rig.state.due.at(std::string(path)), t0 + after) << path;
  std::map<std::string_view, std::chrono::milliseconds> first_poll;
  // Thirty passes of 100 ms cover 3 s, enough for the last start at 2.4 s and the second standings
  // poll at 2.8 s. The endpoints were not requested before t0, so a count above 0 marks the first
  // poll.
  for (int i = 0; i < 30; ++i) {
    rig.pass();
    for (const auto& [path, after] : stagger)
      if (server.hits(path) > 0 && !first_poll.contains(path))
        first_poll[path] = std::chrono::duration_cast<std::chrono::milliseconds>(rig.now - t0);
  }
  // A path that was never polled gives 0 ms from the map and fails here.
  for (const auto& [path, after] : stagger) EXPECT_EQ(first_poll[path], after) << path;
  EXPECT_EQ(server.hits(kStandingsPath), 2);  // standings every 2 s: at 0.8 s and 2.8 s
}

TEST(slow_loop_pass, logs_changed_answers_with_sorted_keys_and_standings_twice_a_minute) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kGameStatePath, kInMonitor);
  server.set(kSessionInfoPath, R"({"zeta":1,"alpha":{"y":[{"b":2,"a":1}],"x":-0.5}})");
  server.set(kStandingsPath, R"([{"position":1,"driverName":"A. Driver"}])");
  SlowLoopRig rig(server.url());
  rig.api_is_up();
  rig.state.extra_api = true;
  rig.state.drive_level = 1;
  // 6.1 s at level 1 when the pass runs: long enough for standings, and the lower level keeps the
  // last four endpoints out of the answers and the log.
  rig.state.level_since = rig.now - 6s;
  rig.pass();

  server.set(kStandingsPath, R"([{"position":1,"driverName":"B. Driver"}])");
  rig.all_due();
  rig.pass();
  auto answers = rig.take_answers();
  ASSERT_EQ(answers.size(), 4u);  // every change reaches the engineer
  EXPECT_EQ(answers[3].first, kStandingsPath);
  EXPECT_EQ(compact(answers[3].second), R"([{"driverName":"B. Driver","position":1}])");

  // The log's spacing of standings follows the time since folder->start, not the rig's clock, so
  // moving the start back ages the last entry by 30 s without 30 s of passes.
  rig.folder->start -= 30s;  // 30 s later on the run clock
  server.set(kStandingsPath, R"([{"position":1,"driverName":"C. Driver"}])");
  rig.all_due();
  rig.pass();
  ASSERT_TRUE(slow_loop_finish(rig.state));

  if (!testing::lz4_tool_present()) GTEST_SKIP() << "the lz4 tool is not installed";
  const std::vector<std::string> lines = api_log_lines(*rig.folder->path / "api.jsonl.lz4");
  // Game state, session info and standings from the first pass, then standings once more from the
  // third. The second pass changed standings too, but within the 30 s.
  ASSERT_EQ(lines.size(), 4u);
  std::vector<std::uint64_t> t_ms;
  for (const std::string& line : lines) t_ms.push_back(parsed(line).find("t_ms")->unsigned_integer);
  // The time is taken from the line itself because it is not known beforehand. The rest is
  // compared exactly, including the sorted members inside the body.
  EXPECT_EQ(
      lines[1],
      R"({"body":{"alpha":{"x":-0.5,"y":[{"a":1,"b":2}]},"zeta":1},"endpoint":"/rest/watch/sessionInfo","t_ms":)" +
          std::to_string(t_ms[1]) + "}");
  EXPECT_EQ(
      lines[2],
      R"({"body":[{"driverName":"A. Driver","position":1}],"endpoint":"/rest/watch/standings","t_ms":)" +
          std::to_string(t_ms[2]) + "}");
  EXPECT_NE(lines[3].find("C. Driver"), std::string::npos);  // B. Driver came too soon
  EXPECT_GE(t_ms[3], t_ms[2] + 30'000);
  EXPECT_TRUE(testing::lz4_tool_accepts(*rig.folder->path / "api.jsonl.lz4"));
}

TEST(slow_loop_pass, passes_the_games_real_answers_on_unchanged) {
  const fs::path data = fs::path(wendivalo::test_paths::shared_data) / "lmu";
  auto vehicle = base::read_file(data / "rest-garage-getVehicleCondition.json");
  auto pitstop = base::read_file(data / "rest-strategy-pitstop-estimate.json");
  if (!vehicle || !pitstop) GTEST_SKIP() << "the shared LMU REST bodies are not here: " << data;
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kGameStatePath, kDriving);
  server.set(kSessionInfoPath, kSessionInfo);
  server.set(kVehicleConditionPath, *vehicle);
  server.set(kPitstopPath, *pitstop);
  SlowLoopRig rig(server.url());
  rig.api_is_up();
  rig.state.extra_api = true;
  rig.state.drive_level = 2;
  rig.state.level_since = rig.now - 10s;
  rig.pass();
  std::map<std::string, std::string> handed;
  // A path that was not handed over reads as an empty string below and fails the comparison.
  for (auto& [path, body] : rig.take_answers()) handed[path] = compact(body);
  EXPECT_EQ(handed[std::string(kVehicleConditionPath)], compact(parsed(*vehicle)));
  EXPECT_EQ(handed[std::string(kPitstopPath)], compact(parsed(*pitstop)));
  // Whole-number floats keep their decimal point on the way through.
  EXPECT_NE(handed[std::string(kVehicleConditionPath)].find(R"("fuelCapacity":110.0)"),
            std::string::npos);

  ASSERT_TRUE(slow_loop_finish(rig.state));
  if (!testing::lz4_tool_present()) GTEST_SKIP() << "the lz4 tool is not installed";
  bool logged = false;
  for (const std::string& line : api_log_lines(*rig.folder->path / "api.jsonl.lz4")) {
    const json::Value v = parsed(line);
    if (v.find("endpoint")->text != kVehicleConditionPath) continue;
    logged = true;
    EXPECT_EQ(compact(*v.find("body")), compact(parsed(*vehicle)));
  }
  EXPECT_TRUE(logged);
}

TEST(slow_loop_pass, keeps_at_most_64_answers_waiting) {
  LmuServer server;
  ASSERT_TRUE(server.up());
  server.set(kGameStatePath, kMenus);
  server.set(kSessionInfoPath, kSessionInfo);
  SlowLoopRig rig(server.url(), false);
  rig.api_is_up();
  {
    std::lock_guard<std::mutex> lock(rig.folder->rest_answers_mutex);
    // 63 old answers and two new ones make 65, one more than is kept. The answer with value 0
    // goes, 1 becomes the front, and the new ones take places 62 and 63 in polling order.
    for (std::uint64_t i = 0; i < 63; ++i)
      rig.folder->rest_answers.emplace_back("old", json::make_unsigned(i));
  }
  rig.pass();
  auto answers = rig.take_answers();
  ASSERT_EQ(answers.size(), kRestAnswersKept);
  EXPECT_EQ(answers.front().second.unsigned_integer, 1u);  // the oldest went
  EXPECT_EQ(answers[62].first, kGameStatePath);
  EXPECT_EQ(answers[63].first, kSessionInfoPath);
}

// The game installed in a temporary folder, its process in a fake process list.
struct InstalledGame {
  // Has to stay before exe, because members are initialised in the order they are declared and exe
  // is built from root.
  fs::path root;
  fs::path exe;
  explicit InstalledGame(const fs::path& under)
      : root(under / "Le Mans Ultimate"), exe(root / "Le Mans Ultimate.exe") {
    fs::create_directories(root / "UserData" / "Log" / "Results");
    // The subfolder checks that the copy takes files only: it must not show up in the session
    // folder.
    fs::create_directories(root / "Support" / "SharedMemoryInterface" / "old");
    std::FILE* f = std::fopen(
        (root / "Support" / "SharedMemoryInterface" / "SharedMemoryMap.hpp").c_str(), "w");
    if (f != nullptr) {
      std::fputs("// map\n", f);
      std::fclose(f);
    }
  }
  // The game's name appears twice, first without a path. The loop has to pass over that entry and
  // settle on the one whose path leads to the installation.
  std::vector<platform::ProcessInfo> processes() const {
    return {{10, "bash", "/usr/bin/bash"},
            {11, "Le Mans Ultimate.exe", std::nullopt},  // another user's: no path
            {12, "Le Mans Ultimate.exe", exe.string()}};
  }
};

TEST(slow_loop_pass, announces_the_game_copies_its_files_and_hints_at_the_plugin_once) {
  SlowLoopRig rig("http://127.0.0.1:1");  // no API
  InstalledGame game(rig.tmp.path());
  // Shared with the callback below, so the test can change the list between passes and so stop and
  // restart the game.
  auto processes = std::make_shared<std::vector<platform::ProcessInfo>>(game.processes());
  rig.state.list_processes = [processes](std::vector<platform::ProcessInfo>& list) {
    list = *processes;
  };

  rig.pass();
  LiveStatus s = rig.status();
  EXPECT_TRUE(s.game_running);
  EXPECT_EQ(s.game_exe, game.exe.string());
  EXPECT_EQ(s.header_found, true);
  ASSERT_EQ(rig.events("game_started").size(), 1u);
  EXPECT_EQ(compact(rig.events("game_started")[0]), R"({"exe":")" + game.exe.string() + R"("})");
  ASSERT_EQ(rig.events("header_copied").size(), 1u);
  EXPECT_EQ(compact(*rig.events("header_copied")[0].find("files")), R"(["SharedMemoryMap.hpp"])");
  EXPECT_TRUE(
      fs::is_regular_file(*rig.folder->path / "SharedMemoryInterface" / "SharedMemoryMap.hpp"));
  EXPECT_EQ(rig.state.results_dir, game.root / "UserData" / "Log" / "Results");
  auto meta = base::read_file(*rig.folder->path / "meta.json");
  ASSERT_TRUE(meta);
  EXPECT_EQ(parsed(*meta).find("game_exe")->text, game.exe.string());
  EXPECT_FALSE(fs::exists(*rig.folder->path / "SharedMemoryInterface" / "old"));

  // The game was first seen at 0.1 s. This pass comes 29 s after that, the next one 30 s after,
  // which is when the missing shared memory is reported.
  rig.pass(29s);
  EXPECT_FALSE(rig.status().plugins_needed);
  rig.pass(1s);
  EXPECT_TRUE(rig.status().plugins_needed);
  EXPECT_GT(rig.status().recorded_bytes, 0u);  // the timeline flushed a second ago
  ASSERT_EQ(rig.events("shm_missing").size(), 1u);
  EXPECT_EQ(compact(rig.events("shm_missing")[0]),
            R"({"hint":"Enable Plugins in LMU and restart the game"})");
  rig.pass(1s);
  EXPECT_EQ(rig.events("shm_missing").size(), 1u);

  // A result the game writes during the run is copied when the game is gone.
  std::FILE* f = std::fopen((game.root / "UserData" / "Log" / "Results" / "race.xml").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("<rFactorXML/>\n", f);
  std::fclose(f);
  // While the game runs the process list is walked every second, so the very next pass notices
  // that it is gone.
  processes->clear();
  rig.pass(1s);
  s = rig.status();
  EXPECT_FALSE(s.game_running);
  EXPECT_FALSE(s.plugins_needed);
  EXPECT_EQ(s.driving, "closed");
  EXPECT_EQ(rig.events("game_stopped").size(), 1u);
  EXPECT_EQ(rig.events("result_file_copied").size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(*rig.folder->path / "results" / "race.xml"));

  // A restart copies the headers again. With no game running the list is
  // walked every 5 s, so the start shows on the fifth second.
  *processes = game.processes();
  // Four seconds after the pass that found the game gone, still inside the 5 s between walks, so
  // the count stays at 1 although the process is back.
  rig.pass(4s);
  EXPECT_EQ(rig.events("game_started").size(), 1u);
  rig.pass(1s);
  EXPECT_EQ(rig.events("game_started").size(), 2u);
  EXPECT_EQ(rig.events("header_copied").size(), 2u);
}

TEST(slow_loop_pass, makes_no_process_check_in_a_replay_and_no_copies_without_a_folder) {
  TempFolder tmp;
  InstalledGame game(tmp.path());
  struct Row {
    const char* name;
    bool replay;
    bool with_folder;
    bool started;
  };
  // In a replay the process list is not even asked for. Without a folder the game is still
  // announced and its header still found, but there is nowhere to copy it.
  const Row rows[] = {{"replay", true, true, false}, {"no session folder", false, false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SlowLoopRig rig("http://127.0.0.1:1", row.with_folder);
    rig.state.replay = row.replay;
    bool listed = false;
    rig.state.list_processes = [&game, &listed](std::vector<platform::ProcessInfo>& list) {
      listed = true;
      list = game.processes();
    };
    rig.pass();
    const LiveStatus s = rig.status();
    EXPECT_EQ(listed, !row.replay);
    EXPECT_EQ(s.game_running, row.started);
    EXPECT_EQ(rig.events("game_started").size(), row.started ? 1u : 0u);
    EXPECT_EQ(s.header_found, row.started ? std::optional<bool>(true) : std::nullopt);
    EXPECT_TRUE(rig.events("header_copied").empty());
    if (!row.with_folder) {
      EXPECT_EQ(s.recorded_bytes, 0u);
    }
  }
}

TEST(slow_loop_pass, keeps_a_game_installed_between_full_scans_of_the_libraries) {
  SlowLoopRig rig("http://127.0.0.1:1", false);
  auto listed = std::make_shared<std::vector<GameEntry>>();
  *listed = {{"lmu", "Le Mans Ultimate", true, true, false},
             {"iracing", "iRacing", false, false, false}};
  rig.state.list_games = [listed](std::span<const platform::ProcessInfo>) { return *listed; };
  const auto installed = [&rig] {
    std::vector<bool> out;
    for (const GameEntry& g : rig.status().games) out.push_back(g.installed);
    return out;
  };
  rig.pass();
  EXPECT_EQ(installed(), (std::vector<bool>{true, false}));

  // A scan that misses the game's manifest, and a game that runs from
  // elsewhere: within a minute both count as installed.
  *listed = {{"lmu", "Le Mans Ultimate", true, false, false},
             {"iracing", "iRacing", false, false, true}};
  // One second after the full scan at 0.1 s. A game once found stays installed, and one seen
  // running is added, even though neither is marked installed in this list.
  rig.pass(1s);
  EXPECT_EQ(installed(), (std::vector<bool>{true, true}));
  EXPECT_TRUE(rig.status().games[1].running);
  // At 60.1 s the minute is over, and the list replaces what was remembered. iRacing drops out as
  // well, though the list still shows it running.
  rig.pass(59s);  // a minute after the last full scan: taken as it comes
  EXPECT_EQ(installed(), (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace wendivalo::collector
