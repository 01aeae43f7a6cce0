/*
 * Drives the background sender of a race log against a stub HTTP server, with a clock moved by
 * hand in all but one test. Logged events reach the sender, which posts them in batches to the
 * events path, and the tests read each batch back as a list of seqs. The usual step is wait_idle,
 * advance, wait_idle, so that the sender is at rest before the clock moves and before results are
 * read. The count of unsent events is shared by the senders of the process, so tests compare it
 * with its value in SetUp.
 */
#include "collector/server/race_log_sender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "collector/server/race_log.h"
#include "collector/server/tests/manual_clock.h"
#include "collector/status/request_health.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
namespace json = base::json;
using testing::StubReply;
using testing::StubServer;

constexpr std::string_view kEventsPath = "/v1/races/events";

std::shared_ptr<const BackendClient> sender_client(const std::string& url) {
  return std::make_shared<const BackendClient>(backend_client_new(Backend{url, "tok", "en", ""}));
}

std::uint64_t unsent_now() { return race_log_unsent_events().load(); }

// The seqs of the events one request posted.
std::vector<std::uint64_t> posted_batch(const testing::StubRequest& request) {
  std::vector<std::uint64_t> seqs;
  auto body = json::parse(request.body);
  EXPECT_TRUE(body) << body.error();
  // A body that is not JSON has already failed the test above; the empty list only keeps the
  // helper from reading a value that is not there.
  if (!body) return seqs;
  if (const json::Value* events = body->find("events")) {
    for (const json::Value& e : events->items) seqs.push_back(e.find("seq")->unsigned_integer);
  }
  return seqs;
}

// The seqs of the events of each request to the events path.
std::vector<std::vector<std::uint64_t>> posted_batches(const StubServer& server) {
  std::vector<std::vector<std::uint64_t>> out;
  for (const testing::StubRequest& r : server.requests()) {
    if (r.path == kEventsPath) out.push_back(posted_batch(r));
  }
  return out;
}

std::vector<std::uint64_t> seqs_from_to(std::uint64_t from, std::uint64_t to) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// A race log whose first `n` events (race_started included) are logged.
void log_race_events(RaceLog& log, std::size_t n, double t = 10.0) {
  // Beginning the race logs race_started as seq 1, so the loop adds n - 1 events: n = 450 gives
  // seqs 1 to 450, and n = 1 gives the start alone.
  racelog_begin_race(log, t, "race-1", json::make_null());
  for (std::size_t i = 1; i < n; ++i) racelog_push(log, t, "guard", json::make_null());
}

class racelog_sender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the test starts a sender, so that the difference counts only what the test
    // itself leaves unsent.
    baseline = unsent_now();
    // The default answer; a test that wants refusals calls on() again for the same path.
    server.on("POST", std::string(kEventsPath), StubReply::json("{}"));
  }

  // Drops the race log and lets the clock run until the sender has ended.
  void end_sender(std::optional<RaceLog>& log, ManualClock& clock) {
    // Resetting the log closes it, but a sender with events left may live on for 60 s of clock
    // time. The loop allows 100 steps of 2 s, or 200 s. A failed ASSERT returns from this helper
    // only, not from the calling test.
    log.reset();
    for (int i = 0; i < 100 && !clock.wait_ended(0ms); ++i) {
      ASSERT_TRUE(clock.wait_idle());
      clock.advance(2s);
    }
    ASSERT_TRUE(clock.wait_ended());
  }

  StubServer server;
  std::uint64_t baseline = 0;
};

TEST_F(racelog_sender, sends_a_burst_as_batches_of_200_in_order) {
  ManualClock clock;
  std::optional<RaceLog> log =
      racelog_start_sender(sender_client(server.url()), clock.sender_clock());
  log_race_events(*log, 450);
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(server.request_count(), 0u) << "nothing before the window ends";
  // One window end flushes the whole backlog: 450 events go as 200, 200 and 50, with no clock
  // movement between the posts.
  clock.advance(2s);
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(posted_batches(server),
            (std::vector<std::vector<std::uint64_t>>{seqs_from_to(1, 200), seqs_from_to(201, 400),
                                                     seqs_from_to(401, 450)}));
  EXPECT_EQ(unsent_now(), baseline);
  const testing::StubRequest first = server.requests().at(0);
  EXPECT_EQ(first.header("Authorization"), "Bearer tok");
  end_sender(log, clock);
}

TEST_F(racelog_sender, an_event_after_a_quiet_window_goes_at_once) {
  ManualClock clock;
  std::optional<RaceLog> log =
      racelog_start_sender(sender_client(server.url()), clock.sender_clock());
  ASSERT_TRUE(clock.wait_idle());
  // The 2 s window runs out with nothing to send, so the sender owes no further wait when the
  // events arrive.
  clock.advance(3s);
  ASSERT_TRUE(clock.wait_idle());
  log_race_events(*log, 2);
  ASSERT_TRUE(server.wait_for_requests(1, 20s)) << "sent without the clock moving";
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(posted_batches(server), (std::vector<std::vector<std::uint64_t>>{{1, 2}}));
  // This begins a second race instead of adding to the first, so it logs one race_started event.
  log_race_events(*log, 1, 20.0);  // within the window of that send: waits for its end
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(server.request_count(), 1u);
  clock.advance(2s);
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(server.request_count(), 2u);
  end_sender(log, clock);
}

TEST_F(racelog_sender, keeps_the_newest_50000_events_while_the_server_is_away) {
  // The replies are used in turn and the last one repeats: the first post gets 503 and the 250
  // after it succeed.
  server.on("POST", std::string(kEventsPath),
            std::vector<StubReply>{StubReply::status_only(503), StubReply::json("{}")});
  ManualClock clock;
  std::optional<RaceLog> log =
      racelog_start_sender(sender_client(server.url()), clock.sender_clock());
  // With a limit of 50,000, seqs 1 to 10,000 are dropped and 10,001 to 60,000 stay.
  log_race_events(*log, 60000);
  ASSERT_TRUE(clock.wait_idle());
  clock.advance(2s);  // refused: all kept
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(server.request_count(), 1u);
  EXPECT_EQ(unsent_now() - baseline, 50000u);
  clock.advance(1s);  // within the window of the failed flush
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(server.request_count(), 1u);
  clock.advance(1s);
  ASSERT_TRUE(clock.wait_idle());
  const std::vector<testing::StubRequest> sent = server.requests();
  // One refused post and 50,000 / 200 = 250 accepted ones. The refused batch goes again whole, so
  // sent[0] and sent[1] match, and sent[250] starts at 10,001 + 249 * 200 = 59,801.
  ASSERT_EQ(sent.size(), 251u);
  EXPECT_EQ(posted_batch(sent[0]), seqs_from_to(10001, 10200)) << "the first 10,000 were dropped";
  EXPECT_EQ(posted_batch(sent[1]), seqs_from_to(10001, 10200));
  EXPECT_EQ(posted_batch(sent[250]), seqs_from_to(59801, 60000));
  EXPECT_EQ(unsent_now(), baseline);
  end_sender(log, clock);
}

TEST_F(racelog_sender, keeps_the_backlog_while_the_server_cannot_be_reached) {
  ManualClock clock;
  // Nothing listens on this port, so the post fails without any HTTP status; this covers the case
  // apart from a server that answers with a refusal.
  std::optional<RaceLog> log = racelog_start_sender(
      sender_client("http://127.0.0.1:" + std::to_string(testing::closed_loopback_port())),
      clock.sender_clock());
  log_race_events(*log, 12);
  for (int window = 0; window < 3; ++window) {
    ASSERT_TRUE(clock.wait_idle());
    clock.advance(2s);
  }
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(unsent_now() - baseline, 12u);
  // Three failed windows neither end the sender nor cost it an event while the log is open.
  EXPECT_FALSE(clock.wait_ended(0ms));
  log.reset();
  // The drain after the close gives up after 60 s.
  for (int i = 0; i < 40 && !clock.wait_ended(0ms); ++i) {
    ASSERT_TRUE(clock.wait_idle());
    clock.advance(2s);
  }
  EXPECT_TRUE(clock.wait_ended());
  EXPECT_EQ(unsent_now(), baseline);
}

TEST_F(racelog_sender, a_401_drops_the_backlog_and_later_events_go_normally) {
  server.on("POST", std::string(kEventsPath),
            std::vector<StubReply>{StubReply::text("signed out", 401), StubReply::json("{}")});
  ManualClock clock;
  std::optional<RaceLog> log =
      racelog_start_sender(sender_client(server.url()), clock.sender_clock());
  // 250 events make two batches. The 401 to the first drops both, so the last 50 leave the count
  // without ever having been posted.
  log_race_events(*log, 250);
  ASSERT_TRUE(clock.wait_idle());
  clock.advance(2s);
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(server.request_count(), 1u) << "the failed batch ends the flush";
  EXPECT_EQ(unsent_now(), baseline);
  racelog_push(*log, 11.0, "guard", json::make_null());
  ASSERT_TRUE(clock.wait_idle());
  clock.advance(2s);
  ASSERT_TRUE(clock.wait_idle());
  const auto sent = posted_batches(server);
  ASSERT_EQ(sent.size(), 2u);
  // Numbering goes on after 250: dropping the backlog does not touch the log's seq.
  EXPECT_EQ(sent[1], (std::vector<std::uint64_t>{251}));
  end_sender(log, clock);
}

TEST_F(racelog_sender, other_refusals_keep_the_backlog_for_the_next_window) {
  server.on("POST", std::string(kEventsPath),
            std::vector<StubReply>{StubReply::status_only(500), StubReply::json("{}")});
  ManualClock clock;
  std::optional<RaceLog> log =
      racelog_start_sender(sender_client(server.url()), clock.sender_clock());
  log_race_events(*log, 3);
  ASSERT_TRUE(clock.wait_idle());
  clock.advance(2s);
  ASSERT_TRUE(clock.wait_idle());
  racelog_push(*log, 11.0, "guard", json::make_null());
  ASSERT_TRUE(clock.wait_idle());
  clock.advance(2s);
  ASSERT_TRUE(clock.wait_idle());
  // Unlike a 401, a 500 keeps the batch: seqs 1 to 3 go again, with the new 4 behind them in one
  // post.
  EXPECT_EQ(posted_batches(server),
            (std::vector<std::vector<std::uint64_t>>{{1, 2, 3}, {1, 2, 3, 4}}));
  end_sender(log, clock);
}

TEST_F(racelog_sender, a_closed_log_sends_what_is_left_within_2_s_and_ends) {
  ManualClock clock;
  std::optional<RaceLog> log =
      racelog_start_sender(sender_client(server.url()), clock.sender_clock());
  log_race_events(*log, 30);
  log.reset();
  ASSERT_TRUE(clock.wait_idle());
  // Closing the log does not cut the window short; the 30 events still wait for its end at 2 s,
  // and the sender ends after that post.
  EXPECT_EQ(server.request_count(), 0u);
  clock.advance(2s);
  ASSERT_TRUE(clock.wait_ended());
  EXPECT_EQ(posted_batches(server), (std::vector<std::vector<std::uint64_t>>{seqs_from_to(1, 30)}));
  EXPECT_EQ(unsent_now(), baseline);
}

TEST_F(racelog_sender, a_closed_log_drains_on_the_steady_clock_too) {
  // Without a clock argument the sender runs on real time, so the limits are wide: 5 s for a
  // window of 2 s.
  std::optional<RaceLog> log = racelog_start_sender(sender_client(server.url()));
  log_race_events(*log, 5);
  const auto closed = std::chrono::steady_clock::now();
  log.reset();
  ASSERT_TRUE(server.wait_for_requests(1, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - closed, 5s);
  EXPECT_EQ(posted_batches(server), (std::vector<std::vector<std::uint64_t>>{seqs_from_to(1, 5)}));
  // The server sees the request before the sender has its answer and lowers the count, so the
  // count is polled for up to 1000 * 5 ms = 5 s.
  for (int i = 0; i < 1000 && unsent_now() != baseline; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(unsent_now(), baseline);
}

TEST_F(racelog_sender, after_the_close_a_failing_server_keeps_it_at_most_60_s) {
  server.on("POST", std::string(kEventsPath), StubReply::status_only(500));
  ManualClock clock;
  std::optional<RaceLog> log =
      racelog_start_sender(sender_client(server.url()), clock.sender_clock());
  log_race_events(*log, 10);
  ASSERT_TRUE(clock.wait_idle());
  clock.advance(2s);
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(unsent_now() - baseline, 10u);
  log.reset();
  const auto closed = clock.now();
  while (!clock.wait_ended(0ms)) {
    ASSERT_TRUE(clock.wait_idle());
    // Keeps the loop finite if the sender never ends.
    ASSERT_LT(clock.now() - closed, 120s) << "the sender never gave up";
    clock.advance(2s);
  }
  const auto lived = clock.now() - closed;
  EXPECT_GE(lived, 60s);
  // The clock moves in steps of 2 s, so the end may be seen a step or two after the 60 s mark.
  EXPECT_LE(lived, 64s);
  EXPECT_EQ(unsent_now(), baseline) << "what was left is no longer counted";
  // One failed post before the close and about one for each 2 s of the 60 s after it make roughly
  // 31; the range leaves room for the steps at either end.
  EXPECT_GE(server.request_count(), 29u);
  EXPECT_LE(server.request_count(), 32u);
}

TEST_F(racelog_sender, the_unsent_counter_sums_every_live_sender) {
  const std::string away = "http://127.0.0.1:" + std::to_string(testing::closed_loopback_port());
  // Each sender has its own clock, so one can be run to its end while the other stands still.
  ManualClock clock_a;
  ManualClock clock_b;
  std::optional<RaceLog> a = racelog_start_sender(sender_client(away), clock_a.sender_clock());
  std::optional<RaceLog> b = racelog_start_sender(sender_client(away), clock_b.sender_clock());
  log_race_events(*a, 7);
  log_race_events(*b, 11);
  for (ManualClock* clock : {&clock_a, &clock_b}) {
    ASSERT_TRUE(clock->wait_idle());
    clock->advance(2s);  // each takes its events and cannot send them
    ASSERT_TRUE(clock->wait_idle());
  }
  EXPECT_EQ(unsent_now() - baseline, 18u);
  end_sender(a, clock_a);
  // Ending one sender takes only its own events off the shared count: 18 - 7 = 11.
  EXPECT_EQ(unsent_now() - baseline, 11u);
  end_sender(b, clock_b);
  EXPECT_EQ(unsent_now(), baseline);
}

TEST_F(racelog_sender, without_events_it_sends_nothing) {
  ManualClock clock;
  std::optional<RaceLog> log =
      racelog_start_sender(sender_client(server.url()), clock.sender_clock());
  for (int window = 0; window < 5; ++window) {
    ASSERT_TRUE(clock.wait_idle());
    clock.advance(2s);
  }
  ASSERT_TRUE(clock.wait_idle());
  EXPECT_EQ(server.request_count(), 0u);
  log.reset();
  // The clock does not move after the close: with nothing left to send, the sender ends without
  // waiting for another window.
  EXPECT_TRUE(clock.wait_ended());
}

}  // namespace
}  // namespace wendivalo::collector
