/*
 * Drives a FeatureFetch by hand, with a scripted fetcher in place of the server and a clock the
 * test can set, and checks when a fetched set comes into force. A typical test starts a fetch,
 * calls answered() so that the reply is there but not yet taken, and then lets a wait, a poll or a
 * race start take it. That order makes the outcome depend on the times passed in and not on thread
 * timing. The installed set and the save path are shared by the whole process, so the fixture
 * resets them around a test. The later tests check the saved file and a fetch over HTTP from a
 * stub server.
 */
#include "collector/server/feature_fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "collector/server/backend_client.h"
#include "collector/status/app_log.h"
#include "collector/testing/stub_server.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/feature_json.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Title and values keep their defaults, so two calls with the same arguments give sets with the
// same content, which the test of an unchanged set relies on.
engine::Set fetched_set(std::string version, bool hush) {
  engine::Set set;
  set.version = std::move(version);
  set.flags = {{"s2.hush", hush}};
  return set;
}

// A fetcher that answers the sets it is given in turn, each call waiting for
// its gate when it has one. Its fetch threads share it, since an abandoned
// one may still run when the test ends.
struct ScriptedServer : std::enable_shared_from_this<ScriptedServer> {
  // Guards open while a gated call waits. The tests fill the vectors without it, before they start
  // a fetch.
  std::mutex mutex;
  std::condition_variable opened;
  std::vector<FeatureFetchResult> answers;
  std::vector<bool> gated;  // by call
  // Needs an element for every gated call, since answer() and open_gate() index it unchecked.
  std::vector<bool> open;
  // Atomic because the test thread reads it without the mutex while fetch threads count up.
  std::atomic<int> calls{0};

  // shared_from_this works only on an object a shared_ptr already owns, so the fixture makes the
  // server with make_shared.
  std::shared_ptr<const FeatureFetcher> fetcher() {
    return std::make_shared<const FeatureFetcher>(
        [self = shared_from_this()] { return self->answer(); });
  }
  FeatureFetchResult answer() {
    {
      // Counted before the gate, so a test can see that a call is under way while it is still held
      // there. The first call gets number 0.
      const std::size_t call = static_cast<std::size_t>(calls++);
      std::unique_lock lock(mutex);
      if (call < gated.size() && gated[call]) {
        // The wait releases the mutex, so a later call can answer and open_gate() can get in.
        // After 10 s the call goes on even with its gate closed, so a thread cannot hang for good.
        opened.wait_for(lock, 10s, [&] { return open[call]; });
      }
      if (call < answers.size()) return answers[call];
      return base::fail("backend unreachable: no answer scripted");
    }
  }
  // The flag stays set, so a gate opened before its call arrives lets that call straight through.
  void open_gate(std::size_t call) {
    std::lock_guard lock(mutex);
    open[call] = true;
    opened.notify_all();
  }
};

class features_fetch : public ::testing::Test {
 protected:
  // With an empty set installed, the tests read the version back as "latest".
  void SetUp() override { engine::feature_overrides_install(engine::Set{}); }
  void TearDown() override {
    engine::feature_overrides_install(engine::Set{});
    // Without this, sets fetched by a later test would be saved to the path this test chose.
    features_save_path_set(std::nullopt);
  }

  // Waits until the fetch in flight has answered.
  static void answered(FeatureFetch& fetch) {
    // The answer is not taken here: fetch.reply stays set until a wait, poll or start handles it.
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(fetch.reply);
    ASSERT_TRUE(fetch.reply->wait_for(10s));
  }

  static std::string installed_version() { return engine::feature_overrides_current().version; }

  std::shared_ptr<ScriptedServer> shared = std::make_shared<ScriptedServer>();
  // Bound to *shared, so it must be declared after it.
  ScriptedServer& server = *shared;
  // Starting at 1000 s, the idle test can step back 500 s and still be past the clock's epoch.
  Clock::time_point now = Clock::time_point{} + 1000s;
  FeatureFetch with_server() {
    FeatureFetch fetch;
    fetch.fetcher = server.fetcher();
    // Reads the fixture's now at each call, so a test that moves now also moves the clock of a
    // fetch it has already built.
    fetch.clock = [this] { return now; };
    return fetch;
  }
};

// The polls come at 0, 200 and 400 s, further apart than the 120 s between idle fetches, so it is
// the lack of a fetcher that stops them. A race start still returns the set in force.
TEST_F(features_fetch, without_a_server_client_nothing_is_ever_fetched) {
  FeatureFetch fetch;
  features_fetch_spawn(fetch, std::nullopt);
  EXPECT_FALSE(fetch.reply);
  for (int i = 0; i < 3; ++i) {
    features_fetch_poll(fetch, now + i * 200s);
    EXPECT_FALSE(fetch.reply);
    EXPECT_FALSE(features_fetch_pending(fetch));
  }
  EXPECT_EQ(features_fetch_start(fetch, 100.0).version, "latest");
  EXPECT_FALSE(fetch.reply);
  EXPECT_FALSE(features_fetch_wait(fetch, 101.0));
  EXPECT_FALSE(fetch.received);
}

// The limit is inclusive: asked at 100.0 and taken at 115.0, the set is exactly 15 s late and
// still goes in.
TEST_F(features_fetch, a_set_taken_within_15_s_of_its_race_start_is_installed_at_once) {
  server.answers = {fetched_set("v1", true)};
  FeatureFetch fetch = with_server();
  features_fetch_start(fetch, 100.0);
  EXPECT_TRUE(features_fetch_pending(fetch));
  answered(fetch);
  auto changed = features_fetch_wait(fetch, 115.0);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->version, "v1");
  EXPECT_EQ(installed_version(), "v1");
  EXPECT_TRUE(engine::feature_on("s2.hush"));
  EXPECT_TRUE(fetch.received);
  EXPECT_FALSE(fetch.reply);
  EXPECT_FALSE(features_fetch_pending(fetch));
}

// Both ways out of held_back are tried, a poll and the next race start.
TEST_F(features_fetch, a_set_taken_later_waits_for_the_next_poll_or_race_start) {
  for (bool by_poll : {true, false}) {
    SCOPED_TRACE(by_poll ? "poll" : "race start");
    // The pass before left v1 installed and calls counted up; both are reset so that the script
    // begins at v1 again.
    engine::feature_overrides_install(engine::Set{});
    server.calls = 0;
    server.answers = {fetched_set("v1", true), fetched_set("v2", false)};
    FeatureFetch fetch = with_server();
    features_fetch_start(fetch, 100.0);
    answered(fetch);
    // 115.5 - 100.0 is 15.5 s, past the limit, so the set is kept in held_back. received still
    // turns true, since it records that a set came and not that it is in force.
    EXPECT_FALSE(features_fetch_wait(fetch, 115.5));
    EXPECT_EQ(installed_version(), "latest") << "held back";
    EXPECT_TRUE(fetch.received);
    ASSERT_TRUE(fetch.held_back);
    if (by_poll) {
      features_fetch_poll(fetch, now);
      EXPECT_EQ(installed_version(), "v1");
    } else {
      // The held set goes in before the start returns, so the new race already runs with v1.
      EXPECT_EQ(features_fetch_start(fetch, 300.0).version, "v1");
    }
    EXPECT_FALSE(fetch.held_back);
  }
}

// The empty result here means that nothing changed. The cleared reply tells it apart from a fetch
// that has not answered yet.
TEST_F(features_fetch, a_set_like_the_installed_one_is_installed_and_not_reported) {
  engine::feature_overrides_install(fetched_set("v1", true));
  server.answers = {fetched_set("v1", true)};
  FeatureFetch fetch = with_server();
  features_fetch_start(fetch, 100.0);
  answered(fetch);
  EXPECT_FALSE(features_fetch_wait(fetch, 101.0));
  EXPECT_FALSE(fetch.reply) << "the answer was taken";
  EXPECT_EQ(installed_version(), "v1");
}

// With no race time there is no age to measure, so even 5000.0 does not hold the set back, and
// there is no race to report a change to.
TEST_F(features_fetch, a_fetch_not_asked_by_a_race_start_is_installed_and_not_reported) {
  server.answers = {fetched_set("v1", true)};
  FeatureFetch fetch = with_server();
  features_fetch_spawn(fetch, std::nullopt);
  answered(fetch);
  EXPECT_FALSE(features_fetch_wait(fetch, 5000.0));
  EXPECT_EQ(installed_version(), "v1");
}

TEST_F(features_fetch, a_second_race_start_abandons_the_first_fetch) {
  server.answers = {fetched_set("first", true), fetched_set("second", false)};
  server.gated = {true, false};
  server.open = {false, false};
  FeatureFetch fetch = with_server();
  features_fetch_start(fetch, 100.0);
  // Waits until the first fetch has taken call 0. Otherwise the second fetch could get that
  // number, and with it the closed gate and the answer "first".
  for (int i = 0; i < 1000 && server.calls < 1; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(server.calls, 1) << "the first fetch is under way";
  now += 2s;
  features_fetch_start(fetch, 102.0);
  // fetch.reply now belongs to the second fetch, whose call has no gate.
  answered(fetch);
  server.open_gate(0);  // the first fetch would answer now
  auto changed = features_fetch_wait(fetch, 103.0);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->version, "second");
  for (int i = 0; i < 100 && server.calls < 2; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server.calls, 2);
  EXPECT_FALSE(features_fetch_wait(fetch, 104.0));
  EXPECT_EQ(installed_version(), "second");
}

// The answer of the earlier fetch is installed before the new one starts, so the race gets v1 and
// not "latest". race_time is then that of the new race.
TEST_F(features_fetch, a_race_start_takes_an_answer_already_there_before_it_starts_again) {
  server.answers = {fetched_set("v1", true), fetched_set("v2", true)};
  FeatureFetch fetch = with_server();
  features_fetch_spawn(fetch, std::nullopt);
  answered(fetch);
  EXPECT_EQ(features_fetch_start(fetch, 100.0).version, "v1");
  EXPECT_TRUE(fetch.received);
  EXPECT_EQ(fetch.race_time, 100.0);
}

TEST_F(features_fetch, idle_polls_start_a_fetch_120_whole_seconds_after_the_last_start) {
  server.answers = {fetched_set("v1", true), fetched_set("v2", true)};
  FeatureFetch fetch = with_server();
  features_fetch_poll(fetch, now);  // no fetch yet: starts one
  ASSERT_TRUE(fetch.reply);
  EXPECT_TRUE(features_fetch_pending(fetch));
  answered(fetch);
  features_fetch_poll(fetch, now + 1s);
  EXPECT_EQ(installed_version(), "v1");
  EXPECT_FALSE(fetch.reply);
  // 119.9 s counts as 119 whole seconds, so neither poll is due.
  for (std::chrono::milliseconds after : {119000ms, 119900ms}) {
    features_fetch_poll(fetch, now + after);
    EXPECT_FALSE(fetch.reply);
  }
  // An elapsed time of -500 s must not count as a long one, nor move the last start: the poll at
  // +120 s below is still due.
  features_fetch_poll(fetch, now - 500s);  // a clock that went back
  EXPECT_FALSE(fetch.reply);
  EXPECT_EQ(server.calls, 1);
  features_fetch_poll(fetch, now + 120s);
  ASSERT_TRUE(fetch.reply);
  answered(fetch);
  EXPECT_EQ(server.calls, 2);
  EXPECT_FALSE(features_fetch_pending(fetch)) << "a set came before";
}

TEST_F(features_fetch, drops_errors_and_fetches_that_end_without_an_answer) {
  server.answers = {base::fail("backend 500: boom")};
  FeatureFetch fetch = with_server();
  features_fetch_start(fetch, 100.0);
  answered(fetch);
  EXPECT_FALSE(features_fetch_wait(fetch, 101.0));
  EXPECT_FALSE(fetch.reply);
  EXPECT_FALSE(fetch.received);
  EXPECT_EQ(installed_version(), "latest");

  // Builds the reply by hand and destroys its sending end unused, which leaves the channel as a
  // fetch that ended without an answer would.
  auto [to, from] = one_shot_channel<FeatureFetchResult>();
  fetch.reply.emplace(std::move(from));
  { auto gone = std::move(to); }
  // Polls at the time of the last start, so no new fetch is due that would fill reply again.
  features_fetch_poll(fetch, now);
  EXPECT_FALSE(fetch.reply);
  EXPECT_FALSE(fetch.received);
}

// The log may hold lines of other tests too, so the caller passes a marker found only in its own.
// Entries without a "line" member are skipped.
std::vector<std::string> features_log_lines(std::string_view marker) {
  std::vector<std::string> out;
  for (const base::json::Value& line : applog_since(3600.0).items) {
    const base::json::Value* text = line.find("line");
    if (text && text->text.find(marker) != std::string::npos) out.push_back(text->text);
  }
  return out;
}

TEST_F(features_fetch, saves_every_set_that_comes_and_keeps_it_in_force_when_it_cannot) {
  testing::TempFolder tmp;
  // A plain file stands where the folder should be, so a save below it fails whatever rights the
  // user has.
  ASSERT_TRUE(base::write_file_atomic(tmp / "not-a-folder", "x"));
  const std::string marker = (tmp / "not-a-folder").string();
  features_save_path_set(tmp / "not-a-folder" / "engineer-version.json");
  server.answers = {fetched_set("v1", true), fetched_set("v2", false)};
  FeatureFetch fetch = with_server();
  features_fetch_start(fetch, 100.0);
  answered(fetch);
  // The set is installed and reported although its save failed.
  EXPECT_TRUE(features_fetch_wait(fetch, 101.0));
  EXPECT_EQ(installed_version(), "v1");
  features_fetch_start(fetch, 200.0);
  answered(fetch);
  EXPECT_TRUE(features_fetch_wait(fetch, 201.0));
  EXPECT_EQ(installed_version(), "v2");
  const auto lines = features_log_lines(marker);
  ASSERT_EQ(lines.size(), 2u) << "one line per set";
  EXPECT_EQ(lines[0].rfind("[features] not saved: ", 0), 0u) << lines[0];
}

TEST_F(features_fetch, writes_the_set_file_in_its_indented_form) {
  testing::TempFolder tmp;
  // The test does not create config, so the save has to.
  const auto path = tmp / "config" / "engineer-version.json";
  features_save_path_set(path);
  engine::Set set;
  set.version = "2024-06-01";
  set.title = "June";
  // Flags and values are given out of key order, to show that the file sorts them.
  set.flags = {{"s3.ground_by_meaning", false}, {"pe.fuel_verdict", true}};
  set.values = {{"ab.parts", engine::Value{std::vector<std::string>{"a", "b"}}},
                {"ab.mode", engine::Value{std::string("word")}},
                {"ab.on", engine::Value{true}}};
  features_save_set(set);
  auto text = base::read_file(path);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text,
            "{\n"
            "  \"version\": \"2024-06-01\",\n"
            "  \"title\": \"June\",\n"
            "  \"flags\": {\n"
            "    \"pe.fuel_verdict\": true,\n"
            "    \"s3.ground_by_meaning\": false\n"
            "  },\n"
            "  \"values\": {\n"
            "    \"ab.mode\": \"word\",\n"
            "    \"ab.on\": true,\n"
            "    \"ab.parts\": [\n"
            "      \"a\",\n"
            "      \"b\"\n"
            "    ]\n"
            "  }\n"
            "}");
  auto back = engine::feature_set_from_json(*text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->flags, set.flags);
  EXPECT_EQ(back->values, set.values);

  // Empty maps are written as {} on one line, and an empty title is kept. The shorter text must
  // replace the longer file completely.
  features_save_set(engine::Set{"e", "", {}, {}});
  text = base::read_file(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\n  \"version\": \"e\",\n  \"title\": \"\",\n  \"flags\": {},\n  \"values\": {}\n}");

  features_save_path_set(std::nullopt);
  features_save_set(set);  // no place to save yet: nothing written
  // The set passed last differs from the one in the file, so an unwanted write would show.
  EXPECT_EQ(*base::read_file(path), *text);
}

TEST_F(features_fetch, fetches_the_set_from_the_server) {
  testing::StubServer stub;
  // The replies are used in turn: a good set first, then a 503 with an HTML body.
  stub.on("GET", "/v1/engineer/features",
          std::vector<testing::StubReply>{
              testing::StubReply::json(R"({"version": "srv-3", "flags": {"s2.hush": true}})"),
              testing::StubReply::text("<html>down</html>", 503, "text/html")});
  FeatureFetch fetch;
  fetch.fetcher = feature_fetcher_for(backend_client_new(Backend{stub.url(), "tok", "en", ""}));
  features_fetch_poll(fetch, now);
  answered(fetch);
  features_fetch_poll(fetch, now + 1s);
  EXPECT_EQ(installed_version(), "srv-3");
  EXPECT_TRUE(engine::feature_on("s2.hush"));
  ASSERT_EQ(stub.request_count(), 1u);
  EXPECT_EQ(stub.requests()[0].header("Authorization"), "Bearer tok");

  features_fetch_poll(fetch, now + 121s);  // the server is down: the set stays
  answered(fetch);
  // Takes the failed answer. One second after the last start no third fetch is due, so the count
  // stays at 2.
  features_fetch_poll(fetch, now + 122s);
  EXPECT_EQ(stub.request_count(), 2u);
  EXPECT_EQ(installed_version(), "srv-3");
  EXPECT_FALSE(fetch.reply);
}

}  // namespace
}  // namespace wendivalo::collector
