/*
 * Runs the sending of a bundle against a stub HTTP server and checks what was posted, how long it
 * waited between tries and what it logged. Except in the last test, moment_bundle_thread is called
 * directly and returns when it is done, so the results can be read at once. The waits go to a
 * vector instead of the real clock, so a run with 78 s of waits takes no such time. Log lines are
 * found by the race's name, which appears in the URL of a failed send, so each test uses names of
 * its own.
 */
#include "collector/server/moment_bundle_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "collector/server/event_channel.h"
#include "collector/server/tests/bundle_pieces.h"
#include "collector/server/tests/gunzip.h"
#include "collector/status/app_log.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
namespace json = base::json;
using testing::StubReply;
using testing::StubServer;

// The app log's lines that hold `marker`, oldest first.
std::vector<std::string> bundle_log_lines(std::string_view marker) {
  // Reads the last hour of the app log, which may hold lines of other tests, and keeps those that
  // start with "[bundle] " and contain the marker.
  std::vector<std::string> out;
  for (const json::Value& line : applog_since(3600.0).items) {
    const json::Value* text = line.find("line");
    if (text && text->text.starts_with("[bundle] ") &&
        text->text.find(marker) != std::string::npos) {
      out.push_back(text->text);
    }
  }
  return out;
}

SharedEvent shared(json::Value event) {
  return std::make_shared<const json::Value>(std::move(event));
}

// GoogleTest makes a new fixture for each test, so the server and the list of waits start empty.
class moment_bundle_thread_test : public ::testing::Test {
 protected:
  // A call for the race `race` (a name no other test logs) marked at t.
  MomentBundleCall call(std::string race, double t) {
    MomentBundleCall c;
    c.race = std::move(race);
    // This 9 is also the seq of the moment_mark event below and the number in path(), and the
    // three have to change together.
    c.moment = 9;
    c.t_s = t;
    c.events = {shared(bundle_event(8, t - 1.0, "guard", json::make_null())),
                shared(bundle_event(9, t, "moment_mark",
                                    json::make_object({{"bundle", json::make_bool(true)}})))};
    c.context.recording = "shm.ktf";
    c.context.live = json::make_object({{"gap_ahead", json::make_text("1.2")}});
    c.client = std::make_shared<const BackendClient>(
        backend_client_new(Backend{server.url(), "tok", "en", ""}));
    // Holds `this` and writes to waits without a lock, so it suits calls that run on the test's
    // own thread.
    c.sleep = [this](std::chrono::seconds wait) { waits.push_back(wait); };
    return c;
  }
  std::string path(const std::string& race) { return "/v1/races/" + race + "/moments/9/bundle"; }

  StubServer server;
  std::vector<std::chrono::seconds> waits;
};

TEST_F(moment_bundle_thread_test, sends_the_mark_rounded_to_a_tenth_after_its_first_wait) {
  server.on("POST", path("race-round"), StubReply::status_only(200));
  moment_bundle_thread(call("race-round", 123.456));
  // The wait comes before the first try, so even a send that succeeds at once has waited 3 s.
  EXPECT_EQ(waits, (std::vector<std::chrono::seconds>{3s}));
  ASSERT_EQ(server.request_count(), 1u);
  const testing::StubRequest sent = server.requests().at(0);
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.header("Content-Type"), "application/gzip");
  EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
  auto text = gunzip(sent.body);
  ASSERT_TRUE(text);
  auto doc = json::parse(*text);
  ASSERT_TRUE(doc) << doc.error();
  // 123.456 becomes 123.5, and the recording's second is the same rounded number, so the two
  // agree.
  EXPECT_EQ(json::write_compact(*doc->find("mark")), R"({"seq":9,"t_s":123.5})");
  EXPECT_EQ(json::write_compact(*doc->find("recording")), R"({"name":"shm.ktf","second":123.5})");
  EXPECT_EQ(doc->find("app_version")->text, "dev");
  EXPECT_EQ(doc->find("events")->items.size(), 2u);
  EXPECT_TRUE(bundle_log_lines("race-round").empty());
}

// A 503 is worth another try. The waits come before the tries, so three tries make three waits and
// nothing follows the last failure. Giving up this way leaves no line in the log.
TEST_F(moment_bundle_thread_test, tries_three_times_after_3_15_and_60_s_then_drops_it_silently) {
  server.on("POST", path("race-busy"),
            StubReply::text("<html>restarting</html>", 503, "text/html"));
  moment_bundle_thread(call("race-busy", 50.0));
  EXPECT_EQ(waits, (std::vector<std::chrono::seconds>{3s, 15s, 60s}));
  EXPECT_EQ(server.request_count(), 3u);
  EXPECT_TRUE(bundle_log_lines("race-busy").empty());
  EXPECT_TRUE(bundle_log_lines(std::to_string(server.port())).empty());
}

TEST_F(moment_bundle_thread_test, stops_at_a_success_after_a_failure) {
  // The stub gives the replies in order: 502 to the first try, 200 to the second. The 60 s wait
  // must then not happen.
  server.on("POST", path("race-later"),
            std::vector<StubReply>{StubReply::status_only(502), StubReply::status_only(200)});
  moment_bundle_thread(call("race-later", 50.0));
  EXPECT_EQ(waits, (std::vector<std::chrono::seconds>{3s, 15s}));
  EXPECT_EQ(server.request_count(), 2u);
  EXPECT_TRUE(bundle_log_lines("race-later").empty());
}

// These statuses end the attempt after one request, unlike 502 and 503, and leave one line with
// the URL, the status and the server's text.
TEST_F(moment_bundle_thread_test, gives_up_at_once_when_the_server_refuses_it) {
  for (int status : {401, 413, 422}) {
    SCOPED_TRACE(status);
    const std::string race = "race-refused-" + std::to_string(status);
    // One server and one list serve all three statuses, so both are emptied before each round or
    // the counts would add up.
    server.forget_requests();
    waits.clear();
    server.on("POST", path(race), StubReply::text("no thanks", status));
    moment_bundle_thread(call(race, 50.0));
    EXPECT_EQ(server.request_count(), 1u);
    EXPECT_EQ(waits, (std::vector<std::chrono::seconds>{3s}));
    const std::vector<std::string> lines = bundle_log_lines(race);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[bundle] not sent: " + server.url() + path(race) + ": backend " +
                            std::to_string(status) + ": no thanks");
  }
}

// The text of a refusal goes into the log line, as the test above shows, so a reply that repeats
// the Authorization header would carry the token there.
TEST_F(moment_bundle_thread_test, a_token_the_server_echoes_reaches_no_line) {
  server.on("POST", path("race-echo"), [](const testing::StubRequest& r) {
    return StubReply::text("too big for " + r.header("Authorization").value_or(""), 413);
  });
  MomentBundleCall c = call("race-echo", 50.0);
  // The client is replaced by one with a longer, distinctive token, so that finding it in a line
  // can't be chance.
  c.client = std::make_shared<const BackendClient>(
      backend_client_new(Backend{server.url(), "tok-SECRET-1", "en", ""}));
  moment_bundle_thread(std::move(c));
  const std::vector<std::string> lines = bundle_log_lines("race-echo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("[bundle] not sent: ")) << lines[0];
  EXPECT_EQ(lines[0].find("tok-SECRET-1"), std::string::npos) << lines[0];
}

TEST_F(moment_bundle_thread_test, a_bundle_that_cannot_be_built_is_logged_and_never_sent) {
  server.on("POST", path("race-huge"), StubReply::status_only(200));
  MomentBundleCall c = call("race-huge", 50.0);
  // Nested values of the live facts are never cut, and 3 MB of random
  // letters do not gzip under 2 MiB.
  c.context.live = json::make_object(
      {{"race", json::make_text("race-huge")},
       {"blob", json::make_object({{"x", json::make_text(random_text(3'000'000, 11))}})}});
  // The mark is the one event, so there is nothing useful to drop and the build fails.
  c.events = {shared(bundle_event(9, 50.0, "moment_mark", json::make_null()))};
  // The line about a failed build names no race, so it is found by the cap, and the lines already
  // there are counted first.
  const std::size_t before = bundle_log_lines("2097152").size();
  moment_bundle_thread(std::move(c));
  // No wait was asked for, which shows that the bundle is built before the first 3 s wait.
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(server.request_count(), 0u);
  const std::vector<std::string> lines = bundle_log_lines("2097152");
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_EQ(lines.back(), "[bundle] a bundle doesn't fit in 2097152 bytes even with one event");
}

TEST_F(moment_bundle_thread_test, runs_on_a_thread_of_its_own) {
  server.on("POST", path("race-thread"), StubReply::status_only(200));
  MomentBundleCall c = call("race-thread", 50.0);
  // Replaces the recording function, because the new thread may still be running when the test
  // reads or destroys the fixture's list. This one captures nothing and returns at once.
  c.sleep = [](std::chrono::seconds) {};
  moment_bundle_thread_start(std::move(c));
  // The start does not report when the send is done, so the test waits up to 10 s for the request
  // to arrive.
  EXPECT_TRUE(server.wait_for_requests(1, 10s));
}

}  // namespace
}  // namespace wendivalo::collector
