/*
 * Exercises the backend calls, started on their own threads or run inline, against a stub HTTP
 * server, and checks the reply that comes back, the request the server saw and what was left in
 * the app log. A test scripts the stub, starts a call, then waits for the reply or for the end of
 * the thread before it looks at requests or log. Nothing is joined: a thread's end shows in the
 * death of the shared client, once the test has moved its own reference into the call.
 */
#include "collector/server/engineer_threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "collector/server/one_shot_channel.h"
#include "collector/status/app_log.h"
#include "collector/testing/stub_server.h"
#include "engine/moments/engineer_context.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
namespace json = base::json;
using testing::StubReply;
using testing::StubServer;

// The app log's lines that hold `marker`.
std::vector<std::string> thread_log_lines(std::string_view marker) {
  std::vector<std::string> out;
  // The log belongs to the whole process, so lines of earlier tests can turn up here too. A marker
  // has to be text that only the calling test could cause, such as its stub's port.
  for (const json::Value& line : applog_since(3600.0).items) {
    const json::Value* text = line.find("line");
    if (text && text->text.find(marker) != std::string::npos) out.push_back(text->text);
  }
  return out;
}

engine::EngineerContext le_mans_context() {
  engine::EngineerContext context;
  context.t_s = 12.5;
  context.session.track = "Spa";
  return context;
}

// The keys of a JSON object body, in the order sent.
std::vector<std::string> body_keys(const std::string& body) {
  std::vector<std::string> keys;
  // A body that does not parse is recorded as a failure and yields no keys, so the caller's
  // comparison fails as well instead of reading a bad document.
  auto doc = json::parse(body);
  EXPECT_TRUE(doc) << doc.error();
  if (doc) {
    for (const json::Member& m : doc->members) keys.push_back(m.key);
  }
  return keys;
}

// GoogleTest builds a new fixture for each test, so the stub, its recorded requests and the client
// start fresh. The stub has to exist before SetUp, which puts its URL into the client.
class engineer_threads : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_shared<const BackendClient>(
        backend_client_new(Backend{server.url(), "tok", "en", ""}));
    // A weak reference does not keep the client alive, so it expires exactly when the last shared
    // owner lets go.
    watch = client;
  }

  // Gives up the test's own reference: the thread holds the last one, so
  // the client goes once the thread has ended.
  std::shared_ptr<const BackendClient> hand_over() { return std::move(client); }

  // Polls for at most 2000 x 5 ms, about 10 s. It can only succeed after hand_over(): while the
  // fixture still holds `client`, the weak pointer never expires and the full wait ends in false.
  bool thread_ended() {
    for (int i = 0; i < 2000 && !watch.expired(); ++i) std::this_thread::sleep_for(5ms);
    return watch.expired();
  }

  // Declared first and so destroyed last, after the fixture's own client reference.
  StubServer server;
  std::shared_ptr<const BackendClient> client;
  std::weak_ptr<const BackendClient> watch;
};

// Waits up to 20 s, then moves the value out. If the channel holds no value by then, the failed
// checks are recorded and std::get throws, which ends the test rather than handing back a made-up
// reply.
template <class T>
T taken(OneShotReceiver<T>& from) {
  EXPECT_TRUE(from.wait_for(20s));
  auto got = from.try_take();
  EXPECT_TRUE(std::holds_alternative<T>(got));
  return std::get<T>(std::move(got));
}

TEST_F(engineer_threads, decide_sends_back_the_answer_and_ends) {
  server.on("POST", "/v1/engineer/decide",
            StubReply::json(R"({"decision":{"drop":["k1"]},"usage":{"input":3,"output":4}})"));
  auto [to, from] = one_shot_channel<DecideReply>();
  engineer_decide_thread_start(
      DecideCall{le_mans_context(), "s-1", std::nullopt, hand_over(), std::move(to)});
  DecideReply reply = taken(from);
  ASSERT_TRUE(reply) << backend_error_text(reply.error());
  EXPECT_EQ(reply->decision.drop, (std::vector<std::string>{"k1"}));
  EXPECT_EQ(reply->usage.output, 4u);
  // The reply can arrive while the thread is still finishing, so its end is waited for separately.
  EXPECT_TRUE(thread_ended());
  ASSERT_EQ(server.request_count(), 1u);
  // The empty optional in the call adds no key to the body, not even a null one.
  EXPECT_EQ(body_keys(server.requests()[0].body),
            (std::vector<std::string>{"digest", "language", "session"}));
}

TEST_F(engineer_threads, decide_sends_back_the_error_value) {
  server.on("POST", "/v1/engineer/decide", StubReply::text("slow down", 429));
  auto [to, from] = one_shot_channel<DecideReply>();
  // Runs the call on the test's own thread, so the answer is already in the channel on return and
  // the fixture can keep its client.
  engineer_decide_thread(DecideCall{le_mans_context(), "s-1", std::nullopt, client, std::move(to)});
  DecideReply reply = taken(from);
  ASSERT_FALSE(reply);
  // `root` holds only the status and the server's text; backend_error_text puts the URL and path
  // in front of it.
  EXPECT_EQ(reply.error().root, "backend 429: slow down");
  EXPECT_EQ(backend_error_text(reply.error()),
            server.url() + "/v1/engineer/decide: backend 429: slow down");
}

TEST_F(engineer_threads, a_decide_whose_receiver_is_gone_ends_without_a_trace) {
  server.on("POST", "/v1/engineer/decide",
            StubReply::json(R"({"decision":{},"usage":{"input":1,"output":1}})"));
  // The port ties the session name to this test's stub, so a log line naming it could not come
  // from another test's session.
  const std::string session = "s-gone-" + std::to_string(server.port());
  {
    // `from` dies at the end of this block without being read, so the thread's answer has nobody
    // to take it, whether it is sent before or after that moment.
    auto [to, from] = one_shot_channel<DecideReply>();
    engineer_decide_thread_start(
        DecideCall{le_mans_context(), session, std::nullopt, hand_over(), std::move(to)});
  }  // the engineer moved on
  // Seeing the request first proves that the call went out; without it, an empty log would say
  // little.
  EXPECT_TRUE(server.wait_for_requests(1, 20s));
  EXPECT_TRUE(thread_ended());
  EXPECT_TRUE(thread_log_lines(session).empty());
  // The port is part of the server's URL, so this also catches a line that quotes a backend error
  // without the session.
  EXPECT_TRUE(thread_log_lines(std::to_string(server.port())).empty());
}

TEST_F(engineer_threads, ask_sends_the_clip_and_only_the_extras_it_has) {
  server.on("POST", "/v1/engineer/ask",
            StubReply::json(R"({"question":"fuel?","command":"none","say":["Two laps."]})"));
  auto [to, from] = one_shot_channel<AskReply>();
  engineer_ask_thread_start(AskCall{le_mans_context(),
                                    std::string("RIFF\x01\x02", 6),
                                    "s-2",
                                    {},
                                    {},
                                    std::nullopt,
                                    hand_over(),
                                    std::move(to)});
  AskReply reply = taken(from);
  ASSERT_TRUE(reply) << backend_error_text(reply.error());
  EXPECT_EQ(reply->say, (std::vector<std::string>{"Two laps."}));
  EXPECT_TRUE(thread_ended());
  ASSERT_EQ(server.request_count(), 1u);
  const std::string body = server.requests()[0].body;
  // Empty heard and pending lists and an absent notebook leave their keys out altogether.
  EXPECT_EQ(body_keys(body), (std::vector<std::string>{"audio", "digest", "language", "session"}));
  // The clip travels as base64. Its 6 bytes form two groups of three, giving 8 characters and no
  // padding: "RIF" becomes UklG, and "F" with bytes 1 and 2 becomes RgEC.
  EXPECT_NE(body.find(R"("audio":"UklGRgEC")"), std::string::npos) << body;
}

TEST_F(engineer_threads, ask_sends_heard_pending_and_the_notebook_when_given) {
  server.on("POST", "/v1/engineer/ask",
            StubReply::json(R"({"question":"q","command":"none","say":[]})"));
  auto [to, from] = one_shot_channel<AskReply>();
  // The notebook is an empty object, yet it counts as given: its key is sent because the optional
  // is set, not because it has content.
  engineer_ask_thread(AskCall{le_mans_context(),
                              "wav",
                              "s-2",
                              {HeardSpan{"Box now.", -1.0, 0.5}},
                              {PendingItem{"p1", "Gap 1.2."}},
                              json::make_object(),
                              client,
                              std::move(to)});
  ASSERT_TRUE(taken(from));
  EXPECT_EQ(body_keys(server.requests().at(0).body),
            (std::vector<std::string>{"audio", "digest", "heard", "language", "notebook", "pending",
                                      "session"}));
}

TEST_F(engineer_threads, ask_again_sends_each_unsaid_line_as_line_and_why) {
  server.on("POST", "/v1/engineer/ask_again",
            StubReply::json(R"({"question":"q","command":"none","say":["ok"]})"));
  for (bool with_lines : {true, false}) {
    SCOPED_TRACE(with_lines);
    // Drops the previous round's request, so that at(0) below is the one this round sent.
    server.forget_requests();
    std::vector<UnsaidLine> unsaid;
    if (with_lines) unsaid = {{"P3 now.", "not backed"}, {"Box.", "too late"}};
    auto [to, from] = one_shot_channel<AskReply>();
    engineer_ask_again_thread_start(AskAgainCall{le_mans_context(), "where am I?", "s-3", unsaid,
                                                 std::nullopt, client, std::move(to)});
    ASSERT_TRUE(taken(from));
    auto body = json::parse(server.requests().at(0).body);
    ASSERT_TRUE(body) << body.error();
    // Unlike the empty lists of an ask, an empty unsaid list is still sent, as []. The key must be
    // there in both rounds, since the result of find is dereferenced.
    EXPECT_EQ(json::write_compact(*body->find("unsaid")),
              with_lines
                  ? R"([{"line":"P3 now.","why":"not backed"},{"line":"Box.","why":"too late"}])"
                  : "[]");
    EXPECT_EQ(body->find("question")->text, "where am I?");
  }
}

TEST_F(engineer_threads, history_sends_back_the_history_or_the_error) {
  // The stub gives these replies in turn, so the loop has to expect success first and the 403
  // second.
  server.on("GET", "/v1/engineer/history",
            std::vector<StubReply>{StubReply::json(R"({"preferences":["late braking"]})"),
                                   StubReply::text("no", 403)});
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    auto [to, from] = one_shot_channel<HistoryReply>();
    engineer_history_thread_start(
        HistoryCall{{{"track", "Spa"}, {"car", "GT3 #7"}}, client, std::move(to)});
    HistoryReply reply = taken(from);
    ASSERT_EQ(reply.has_value(), ok);
    if (ok) {
      EXPECT_EQ(reply->preferences, (std::vector<std::string>{"late braking"}));
    } else {
      EXPECT_EQ(reply.error().root, "backend 403: no");
    }
  }
  // Parameters keep the order of the call, and their values are form-encoded: in "GT3 #7" the
  // space becomes + and the # becomes %23. A bare # would start a URL fragment and cut the value
  // short.
  EXPECT_EQ(server.requests().at(0).target, "/v1/engineer/history?track=Spa&car=GT3+%237");
}

TEST_F(engineer_threads, a_refused_lap_leaves_one_line_with_the_whole_error) {
  server.on("POST", "/v1/engineer/laps", StubReply::text("lap book full", 500));
  const std::string marker = server.url() + "/v1/engineer/laps";
  engineer_laps_thread_start(
      LapsCall{json::make_object({{"race", json::make_text("r1")}}), hand_over()});
  EXPECT_TRUE(server.wait_for_requests(1, 20s));
  // The server sees the request before the thread has handled the refusal, so the log is read only
  // after the thread has ended.
  EXPECT_TRUE(thread_ended());
  // A laps call has no reply channel, so this line is where its failure shows. Comparing the whole
  // list also rules out a second line.
  EXPECT_EQ(thread_log_lines(marker), (std::vector<std::string>{"[laps] not sent: " + marker +
                                                                ": backend 500: lap book full"}));
  EXPECT_EQ(server.requests().at(0).body, R"({"race":"r1"})");
}

TEST_F(engineer_threads, a_lap_taken_leaves_no_line) {
  server.on("POST", "/v1/engineer/laps", StubReply::json("{}"));
  engineer_laps_thread_start(LapsCall{json::make_object(), hand_over()});
  EXPECT_TRUE(server.wait_for_requests(1, 20s));
  EXPECT_TRUE(thread_ended());
  EXPECT_TRUE(thread_log_lines(std::to_string(server.port())).empty());
}

TEST_F(engineer_threads, warm_up_and_error_reports_fail_without_a_line) {
  // Words no other test of the process logs: the app log is the process's.
  server.on("POST", "/v1/voice/warm", StubReply::text("warm-up refused here", 500));
  server.on("POST", "/v1/app/errors", StubReply::text("reports refused here", 500));
  engineer_voice_warm_thread_start(VoiceWarmCall{{"P1.", "Lost P1."}, "s-4", client});
  // Both threads share one client. The warm-up took a copy and this call takes the fixture's last
  // reference, so hand_over() must come second, and thread_ended() then covers both threads.
  app_error_report_thread_start(AppErrorReportCall{"engine", "boom", "s-4", hand_over()});
  EXPECT_TRUE(server.wait_for_requests(2, 20s));
  EXPECT_TRUE(thread_ended());
  EXPECT_TRUE(thread_log_lines(std::to_string(server.port())).empty());
  EXPECT_TRUE(thread_log_lines("warm-up refused here").empty());
  EXPECT_TRUE(thread_log_lines("reports refused here").empty());
  // The two threads race, so the requests may arrive in either order and are told apart by path.
  for (const testing::StubRequest& r : server.requests()) {
    auto body = json::parse(r.body);
    ASSERT_TRUE(body) << body.error();
    if (r.path == "/v1/voice/warm") {
      // The call names no language; "en" is what SetUp gave the Backend.
      EXPECT_EQ(
          json::write_compact(*body),
          R"({"language":"en","priority":"engineer","session":"s-4","texts":["P1.","Lost P1."]})");
    } else {
      EXPECT_EQ(body->find("source")->text, "engine");
      EXPECT_EQ(body->find("message")->text, "boom");
    }
  }
}

TEST_F(engineer_threads, an_unreachable_server_leaves_no_line_either) {
  // Needs a client of its own, because the fixture's points at a stub that does answer. Nothing
  // listens on the closed port, so the connection itself fails.
  auto away = std::make_shared<const BackendClient>(backend_client_new(Backend{
      "http://127.0.0.1:" + std::to_string(testing::closed_loopback_port()), "tok", "en", ""}));
  std::weak_ptr<const BackendClient> gone = away;
  const std::string session = "s-away-" + std::to_string(server.port());
  app_error_report_thread_start(AppErrorReportCall{"brain", "refused", session, std::move(away)});
  // The same wait as thread_ended(), on this client's weak pointer.
  for (int i = 0; i < 2000 && !gone.expired(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(thread_log_lines(session).empty());
  EXPECT_TRUE(thread_log_lines("refused").empty());
}

TEST_F(engineer_threads, a_token_the_server_echoes_reaches_no_reply_and_no_line) {
  const std::string token = "tok-SECRET-1";
  // Repeats the request's Authorization header in the error body, so the token would land in the
  // error text if nothing took it out.
  const auto echo = [](const testing::StubRequest& r) {
    return StubReply::text("you sent " + r.header("Authorization").value_or(""), 500);
  };
  server.on("POST", "/v1/engineer/decide", echo);
  server.on("POST", "/v1/engineer/laps", echo);
  server.on("POST", "/v1/app/errors", echo);
  auto secret = std::make_shared<const BackendClient>(
      backend_client_new(Backend{server.url(), token, "en", ""}));
  auto [to, from] = one_shot_channel<DecideReply>();
  engineer_decide_thread(DecideCall{le_mans_context(), "s-5", std::nullopt, secret, std::move(to)});
  DecideReply reply = taken(from);
  ASSERT_FALSE(reply);
  EXPECT_EQ(backend_error_text(reply.error()).find(token), std::string::npos)
      << backend_error_text(reply.error());
  // These calls run inline one after the other, so the count of three and the log are final
  // without any waiting.
  engineer_laps_thread(LapsCall{json::make_object(), secret});
  app_error_report_thread(AppErrorReportCall{"engine", "boom", "s-5", secret});
  EXPECT_EQ(server.request_count(), 3u);
  const std::vector<std::string> lines = thread_log_lines(server.url() + "/v1/engineer/laps");
  // Shows that the laps failure was logged at all; otherwise the search for the token below could
  // pass on an empty log.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("[laps] not sent: ")) << lines[0];
  EXPECT_TRUE(thread_log_lines(token).empty());
}

}  // namespace
}  // namespace wendivalo::collector
