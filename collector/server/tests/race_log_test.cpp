/*
 * Checks how a race log numbers, stamps, keeps and hands on its events. A pushed event goes two
 * ways: into log.recent, a queue trimmed by time, and over a channel that the tests drain
 * themselves. Many checks compare the exact JSON text, so member order and number format are part
 * of what is fixed here. Marking a moment also logs an event, then posts the queue as a gzip
 * bundle, which the last group reads back from a stub server.
 */
#include "collector/server/race_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "collector/server/event_channel.h"
#include "collector/server/tests/gunzip.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
namespace json = base::json;

// A race log whose channel the test reads instead of a sender thread.
struct RaceLogAndChannel {
  RaceLog log;
  EventReceiver sent;
};

RaceLogAndChannel race_log_with_channel() {
  auto [to, from] = event_channel();
  RaceLogAndChannel out;
  // The log gets the sending half. The receiving half has to stay alive in the result, or pushes
  // would meet a channel whose reader is gone.
  out.log.sender = std::move(to);
  out.sent = std::move(from);
  return out;
}

// Stops at the first answer other than got, so an empty channel and a closed one both end the
// loop. A second call returns only what was pushed since the first.
std::vector<json::Value> drain_channel(EventReceiver& channel) {
  std::vector<json::Value> out;
  SharedEvent v;
  while (channel.try_receive(v) == EventWait::got) out.push_back(*v);
  return out;
}

json::Value racelog_note(std::string text) {
  return json::make_object({{"racelog_note", json::make_text(std::move(text))}});
}

TEST(racelog_push, before_any_race_logs_nothing) {
  RaceLogAndChannel lc = race_log_with_channel();
  // 0 stands for "not logged"; it cannot be taken for an event, as the seqs of a race start at 1.
  EXPECT_EQ(racelog_push(lc.log, 10.0, "guard", racelog_note("x")), 0u);
  EXPECT_EQ(lc.log.seq, 0u);
  EXPECT_TRUE(lc.log.recent.empty());
  EXPECT_TRUE(drain_channel(lc.sent).empty());
}

TEST(racelog_begin_race, numbers_every_race_from_one) {
  RaceLogAndChannel lc = race_log_with_channel();
  racelog_begin_race(lc.log, 5.0, "race-a", racelog_note("start"));
  EXPECT_EQ(racelog_push(lc.log, 6.0, "guard", racelog_note("g")), 2u);
  racelog_begin_race(lc.log, 7.0, "race-b", json::make_null());
  EXPECT_EQ(lc.log.recent.size(), 1u) << "the queue forgets the earlier race";
  EXPECT_EQ(racelog_push(lc.log, 8.0, "radio_line", racelog_note("r")), 2u);

  // The channel still holds the events of both races: the second begin empties the queue and
  // restarts seq, but takes back nothing already handed over.
  const std::vector<json::Value> sent = drain_channel(lc.sent);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(
      json::write_compact(sent[0]),
      R"({"data":{"racelog_note":"start"},"kind":"race_started","race":"race-a","seq":1,"t_s":5.0})");
  EXPECT_EQ(json::write_compact(sent[1]),
            R"({"data":{"racelog_note":"g"},"kind":"guard","race":"race-a","seq":2,"t_s":6.0})");
  EXPECT_EQ(json::write_compact(sent[2]),
            R"({"data":null,"kind":"race_started","race":"race-b","seq":1,"t_s":7.0})");
  EXPECT_EQ(
      json::write_compact(sent[3]),
      R"({"data":{"racelog_note":"r"},"kind":"radio_line","race":"race-b","seq":2,"t_s":8.0})");
  EXPECT_TRUE(json::equal(*lc.log.recent.back(), sent[3]));
}

TEST(racelog_push, rounds_t_to_a_tenth_halves_away_from_zero) {
  struct Row {
    double t;
    std::string t_s;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 0.25 and -0.25 are exact in binary, so they are true halves: times ten they are 2.5 and -2.5,
  // which go to 3 and -3. NaN and the infinities have no JSON number and become null.
  const Row rows[] = {{12.34, "12.3"}, {12.36, "12.4"},        {-0.25, "-0.3"}, {0.25, "0.3"},
                      {7.0, "7.0"},    {std::nan(""), "null"}, {inf, "null"},   {-inf, "null"}};
  RaceLogAndChannel lc = race_log_with_channel();
  racelog_begin_race(lc.log, 0.0, "r", json::make_null());
  // Takes race_started out of the channel, so that each row below finds exactly its own event.
  drain_channel(lc.sent);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.t);
    racelog_push(lc.log, row.t, "health", json::make_null());
    const std::vector<json::Value> sent = drain_channel(lc.sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::write_compact(*sent[0].find("t_s")), row.t_s);
  }
}

TEST(racelog_push, keeps_a_sorted_copy_of_the_data) {
  RaceLogAndChannel lc = race_log_with_channel();
  racelog_begin_race(lc.log, 0.0, "r", json::make_null());
  json::Value data = json::make_object(
      {{"b", json::make_unsigned(1)},
       {"a", json::make_object({{"z", json::make_null()}, {"y", json::make_null()}})}});
  racelog_push(lc.log, 1.0, "guard", data);
  // Emptying the caller's value after the push must leave the logged event as it was. The expected
  // text also shows that sorting reaches nested objects: y comes before z.
  data.members.clear();
  EXPECT_EQ(json::write_compact(*lc.log.recent.back()->find("data")),
            R"({"a":{"y":null,"z":null},"b":1})");
}

std::vector<double> recent_times(const RaceLog& log) {
  std::vector<double> out;
  for (const SharedEvent& e : log.recent) {
    const json::Value* t = e->find("t_s");
    out.push_back(t->is_number() ? t->floating : -1.0);  // -1: null
  }
  return out;
}

TEST(racelog_push, keeps_the_last_180_s_of_events) {
  struct Row {
    double push_at;
    std::vector<double> kept;
  };
  // Events at 10.0 and 20.0 are in the queue before each push. An event goes when its t is less
  // than the push time minus 180, so 190.1 gives a limit of 10.1 and drops the first only. With t
  // rounded to 200.0, the last row's limit would be 20.0 and the second event would stay.
  const Row rows[] = {
      {190.0, {10.0, 20.0, 190.0}},  // 10.0 is not less than 190 - 180
      {190.1, {20.0, 190.1}},
      {200.04, {200.0}},  // t unrounded: 20.0 < 20.04
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.push_at);
    RaceLogAndChannel lc = race_log_with_channel();
    racelog_begin_race(lc.log, 10.0, "r", json::make_null());
    racelog_push(lc.log, 20.0, "guard", json::make_null());
    racelog_push(lc.log, row.push_at, "guard", json::make_null());
    EXPECT_EQ(recent_times(lc.log), row.kept);
  }
}

TEST(racelog_push, stops_trimming_at_the_first_event_kept) {
  RaceLogAndChannel lc = race_log_with_channel();
  racelog_begin_race(lc.log, 100.0, "r", json::make_null());
  racelog_push(lc.log, 5.0, "guard", json::make_null());  // a clock that went back
  racelog_push(lc.log, 200.0, "guard", json::make_null());
  // The limit is 200 - 180 = 20, and 5.0 lies below it, yet it stays: trimming works from the
  // front and 100.0 stops it.
  EXPECT_EQ(recent_times(lc.log), (std::vector<double>{100.0, 5.0, 200.0}));
}

TEST(racelog_push, counts_a_t_that_is_not_finite_as_time_zero_in_the_queue) {
  // The two NaN events count as time 0. A push at 180.0 gives the limit 0, which 0 is not less
  // than, so three remain; at 180.5 the limit is 0.5 and both go, leaving the new event alone.
  for (double push_at : {180.0, 180.5}) {
    SCOPED_TRACE(push_at);
    RaceLogAndChannel lc = race_log_with_channel();
    racelog_begin_race(lc.log, std::nan(""), "r", json::make_null());
    racelog_push(lc.log, std::nan(""), "guard", json::make_null());
    EXPECT_EQ(lc.log.recent.size(), 2u) << "a push at no time trims nothing";
    racelog_push(lc.log, push_at, "guard", json::make_null());
    EXPECT_EQ(lc.log.recent.size(), push_at == 180.0 ? 3u : 1u);
  }
}

TEST(racelog_push, keeps_counts_and_numbers_events_when_the_sender_is_gone) {
  RaceLogAndChannel lc = race_log_with_channel();
  { auto gone = std::move(lc.sent); }
  racelog_begin_race(lc.log, 1.0, "r", json::make_null());
  // The push cannot be delivered, yet it returns its seq and fills the queue just as with a live
  // receiver.
  EXPECT_EQ(racelog_push(lc.log, 2.0, "guard", json::make_null()), 2u);
  EXPECT_EQ(lc.log.seq, 2u);
  EXPECT_EQ(lc.log.recent.size(), 2u);
}

class racelog_mark_moment_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path names the race and the seq of the mark. The tests that get as far as a post log the
    // mark as the third event of r7, hence 3.
    server.on("POST", "/v1/races/r7/moments/3/bundle", StubReply::status_only(200));
    client = std::make_shared<const BackendClient>(
        backend_client_new(Backend{server.url(), "tok", "en", ""}));
  }

  testing::StubServer server;
  using StubReply = testing::StubReply;
  std::shared_ptr<const BackendClient> client;
};

TEST_F(racelog_mark_moment_test, logs_the_mark_and_ships_the_queue_that_ends_with_it) {
  RaceLogAndChannel lc = race_log_with_channel();
  lc.log.client = client;
  // Returns at once, so a wait that the bundle code asks for costs the test no time.
  lc.log.bundle_sleep = [](std::chrono::seconds) {};
  racelog_begin_race(lc.log, 10.0, "r7", json::make_null());
  racelog_push(lc.log, 11.0, "guard", racelog_note("held"));
  racelog_mark_moment(lc.log, 12.0, racelog_note("look here"),
                      MomentContext{{}, "shm.ktf", json::make_object()});

  const std::vector<json::Value> sent = drain_channel(lc.sent);
  ASSERT_EQ(sent.size(), 3u);
  // The mark's data gains "bundle":true beside the member the caller passed.
  EXPECT_EQ(
      json::write_compact(sent[2]),
      R"({"data":{"bundle":true,"racelog_note":"look here"},"kind":"moment_mark","race":"r7",)"
      R"("seq":3,"t_s":12.0})");

  // The bundle need not have arrived when racelog_mark_moment returns, so the test waits for it.
  ASSERT_TRUE(server.wait_for_requests(1, 10s));
  const testing::StubRequest posted = server.requests().at(0);
  EXPECT_EQ(posted.path, "/v1/races/r7/moments/3/bundle");
  auto text = gunzip(posted.body);
  ASSERT_TRUE(text);
  auto doc = json::parse(*text);
  ASSERT_TRUE(doc) << doc.error();
  const json::Value* events = doc->find("events");
  ASSERT_NE(events, nullptr);
  ASSERT_EQ(events->items.size(), 3u);
  // The bundle holds the same events as the channel with the mark last, so the mark must be in the
  // queue before the queue is bundled.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(json::equal(events->items[i], sent[i])) << i;
}

TEST_F(racelog_mark_moment_test, a_null_data_becomes_an_object_with_bundle) {
  RaceLogAndChannel lc = race_log_with_channel();
  lc.log.client = client;
  lc.log.bundle_sleep = [](std::chrono::seconds) {};
  racelog_begin_race(lc.log, 10.0, "r7", json::make_null());
  racelog_push(lc.log, 11.0, "guard", json::make_null());
  racelog_mark_moment(lc.log, 12.0, json::make_null(), MomentContext{});
  const std::vector<json::Value> sent = drain_channel(lc.sent);
  ASSERT_EQ(sent.size(), 3u);
  // Null data has no members to add to, so the flag gets an object of its own.
  EXPECT_EQ(json::write_compact(*sent[2].find("data")), R"({"bundle":true})");
  EXPECT_TRUE(server.wait_for_requests(1, 10s));
}

TEST_F(racelog_mark_moment_test, without_a_race_makes_no_event_and_no_bundle) {
  RaceLogAndChannel lc = race_log_with_channel();
  lc.log.client = client;
  lc.log.bundle_sleep = [](std::chrono::seconds) {};
  racelog_mark_moment(lc.log, 12.0, racelog_note("x"), MomentContext{});
  EXPECT_TRUE(drain_channel(lc.sent).empty());
  EXPECT_TRUE(lc.log.recent.empty());
  // Absence can only be shown by waiting, so this check spends its full 300 ms each time it
  // passes.
  EXPECT_FALSE(server.wait_for_requests(1, 300ms));
}

}  // namespace
}  // namespace wendivalo::collector
