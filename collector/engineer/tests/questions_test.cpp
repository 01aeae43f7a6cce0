// The driver's questions: when one is asked and what it carries, and what
// the reply does (an error, a second ask's error, drops, a bare command).
#include "collector/engineer/questions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "bench/bench_race.h"
#include "collector/status/app_log.h"
#include "collector/engineer/engineer_state.h"
#include "collector/status/live_status.h"
#include "collector/session/session_folder.h"
#include "collector/engineer/tests/server_rig.h"
#include "collector/ptt/ptt_take.h"
#include "collector/records/ask_reply.h"
#include "collector/server/one_shot_channel.h"
#include "engine/digest/digest_tick.h"
#include "engine/features/tests/installed_switches.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// The benchmark race driven a minute, so the digest has a question moment.
struct AskRig {
  // Holds the engineer's state and records the requests made to the server, so a test can read
  // what would have been sent.
  ServerRig rig;
  bench::BenchRace race = bench::bench_race(12);
  // Keeps the last frame of the drive, so a question is asked with the time and snapshot that the
  // digest saw last.
  snapshot::testing::ScenarioFrame frame;

  AskRig() {
    // 600 steps of 0.1 s make the minute. Each frame goes into the digest as it is made, so the
    // digest sees the race in order.
    for (int i = 0; i < 600; ++i) {
      frame = bench::bench_race_step(race, 0.1);
      engine::digest_tick(rig.state.digest, frame.t, frame.snapshot);
    }
  }
  // Gives nullopt when the question went out, otherwise the reason it did not.
  std::optional<std::string> ask(PttQuestion question) {
    return engineer_ask_question(rig.state, frame.t, frame.snapshot, std::move(question));
  }
};

PttQuestion question_with_page_lines() {
  PttQuestion q;
  // The four letters that open a WAV file; the tests only check that the bytes arrive unchanged.
  q.clip = {std::byte{'R'}, std::byte{'I'}, std::byte{'F'}, std::byte{'F'}};
  q.heard = {HeardLine{"Box this lap.", -1.5, 0.5}};
  // The page's lines carry their own numbers, which come back as the ids r41 and r42.
  q.pending = {WaitingLine{41, "Gap is 1.2."}, WaitingLine{42, "Rain in 5."}};
  return q;
}

TEST(label_waiting_lines, numbers_from_the_start_without_restarting_or_leading_zeros) {
  EXPECT_TRUE(label_waiting_lines({}, 0).empty());
  std::vector<engine::PendingLine> lines(11);
  // Eleven lines, so that the labels pass from one digit to two.
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].text = "line " + std::to_string(i);
  const std::vector<LabeledLine> from_0 = label_waiting_lines(lines, 0);
  ASSERT_EQ(from_0.size(), 11u);
  EXPECT_EQ(from_0[0].label, "w1");
  EXPECT_EQ(from_0[8].label, "w9");
  EXPECT_EQ(from_0[9].label, "w10");
  EXPECT_EQ(from_0[10].line.text, "line 10");
  // The second argument is how many labels are already used: the line at index i gets 4 + i + 1,
  // so the first is w5 and the eleventh w15.
  const std::vector<LabeledLine> from_4 = label_waiting_lines(lines, 4);
  EXPECT_EQ(from_4[0].label, "w5");
  EXPECT_EQ(from_4[10].label, "w15");
}

TEST(engineer_ask_question, asks_the_first_of_two_and_carries_the_page_lines) {
  for (const bool reconsider : {true, false}) {
    SCOPED_TRACE(reconsider);
    // Declared before the rig, so the switches are in place while it is built and driven.
    engine::InstalledSwitches switches{{"s2.reconsider_waiting", reconsider},
                                       {"s2.notebook", true}};
    AskRig a;
    a.ask(question_with_page_lines());
    // The first question is still waiting, so this second one is refused and leaves just one
    // request.
    a.ask(question_with_page_lines());
    ASSERT_EQ(a.rig.asks.size(), 1u);
    const AskCall& call = a.rig.asks[0];
    EXPECT_EQ(call.clip, "RIFF");
    EXPECT_EQ(call.heard, (std::vector<HeardSpan>{{"Box this lap.", -1.5, 0.5}}));
    std::vector<std::string> ids;
    for (const PendingItem& item : call.pending) ids.push_back(item.id);
    if (reconsider) {
      // No line waits in the guard: only the page's, by their numbers.
      EXPECT_EQ(ids, (std::vector<std::string>{"r41", "r42"}));
    } else {
      // With the switch off the page's lines are not sent at all, though the question carried
      // them.
      EXPECT_TRUE(ids.empty());
    }
    // An empty notebook still goes, as an object without keys.
    ASSERT_TRUE(call.notebook);
    EXPECT_TRUE(call.notebook->members.empty());
    // The time of sending, the facts and the moment are kept in the state for when the reply
    // arrives.
    EXPECT_EQ(a.rig.state.question_sent_at, a.frame.t);
    EXPECT_TRUE(a.rig.state.pending_question);
    EXPECT_TRUE(a.rig.state.question_facts);
    EXPECT_TRUE(a.rig.state.question_moment);
  }
}

TEST(engineer_ask_question, with_the_notebook_off_sends_none) {
  engine::InstalledSwitches switches{{"s2.notebook", false}};
  AskRig a;
  a.ask(question_with_page_lines());
  ASSERT_EQ(a.rig.asks.size(), 1u);
  // No notebook at all, which differs from the object without keys that an empty notebook gives.
  EXPECT_FALSE(a.rig.asks[0].notebook);
}

TEST(engineer_ask_question, a_retry_in_flight_gives_way_even_switched_off) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    AskRig a;
    auto [to, from] = one_shot_channel<AskReply>();
    // The receiving end moves into the state, so replacing or clearing the pending question
    // destroys it.
    a.rig.state.pending_question = PendingQuestion{std::move(from), {}};
    // This flag is what lets the new question through; an ordinary question in flight would make
    // it be refused.
    a.rig.state.question_is_retry = true;
    a.rig.state.engineer_on->store(on);
    a.ask(question_with_page_lines());
    EXPECT_FALSE(a.rig.state.question_is_retry);
    EXPECT_EQ(a.rig.asks.size(), on ? 1u : 0u);
    // Switched on, the new question takes the place of the retry. Switched off, the retry is given
    // up and nothing replaces it.
    EXPECT_EQ(a.rig.state.pending_question.has_value(), on);
    // The abandoned ask's answer goes nowhere.
    EXPECT_FALSE(to.send(AskAnswer{}));
  }
}

TEST(engineer_ask_question, drops_the_question_without_a_client_or_switched_off_and_says_why) {
  AskRig off;
  off.rig.state.engineer_on->store(false);
  EXPECT_EQ(off.ask(question_with_page_lines()), "the engineer is off");
  EXPECT_TRUE(off.rig.asks.empty());
  // A refused question must not leave a sending time behind, as if one were on its way.
  EXPECT_FALSE(off.rig.state.question_sent_at);

  AskRig alone;
  alone.rig.state.client.reset();
  EXPECT_EQ(alone.ask(question_with_page_lines()), "no server to ask: not signed in");
  EXPECT_TRUE(alone.rig.asks.empty());

  AskRig busy;
  // The same rig is asked twice: the first call sends and gives no reason, the second finds the
  // first still waiting.
  EXPECT_EQ(busy.ask(question_with_page_lines()), std::nullopt);
  EXPECT_EQ(busy.ask(question_with_page_lines()),
            "the last question is still waiting for its answer");
}

TEST(engineer_question_not_asked, is_logged_and_kept_for_the_page) {
  ServerRig rig;
  // The page reads the error from the session folder's live status, so both have to exist before
  // the call.
  rig.state.folder = std::make_shared<SessionFolder>();
  rig.state.folder->status = std::make_shared<SharedLiveStatus>();
  const double logged_from = applog_clock_now();
  engineer_question_not_asked(rig.state, "the engineer is off");
  const PttState ptt = live_status_snapshot(*rig.state.folder->status).ptt;
  EXPECT_EQ(ptt.error, "question not asked: the engineer is off");
  EXPECT_EQ(ptt.changes, 1u);
  bool logged = false;
  // The log does not belong to the rig and may hold lines from elsewhere, so the test searches it
  // for the text. The argument reaches back over the time since logged_from, with 60 to spare.
  for (const json::Value& line : applog_since(applog_clock_now() - logged_from + 60).items) {
    logged = logged || line.find("line")->text == "[ptt] question not asked: the engineer is off";
  }
  EXPECT_TRUE(logged);
}

// A question in flight whose sending end the test holds.
OneShotSender<AskReply> question_in_flight(EngineerState& state, bool retry) {
  // The caller has to keep the returned sender until it has sent, because destroying it unused is
  // an outcome of its own, tested at the end.
  auto [to, from] = one_shot_channel<AskReply>();
  state.pending_question =
      PendingQuestion{std::move(from), {HeardSpan{"Box this lap.", -1.0, 0.5}}};
  state.question_is_retry = retry;
  // A structured binding is not moved implicitly on return, so the move is written out.
  return std::move(to);
}

TEST(engineer_question_reply, a_failed_ask_says_the_fallback_at_once_and_leaves_its_traces) {
  struct Row {
    const char* root;
    bool reported;  // only the server's own errors go to the error report
  };
  const Row rows[] = {
      {"backend 500: internal error", true},
      {"Failed to read JSON: expected value at line 1 column 1", false},
      {"backend unreachable: Operation timed out after 15000 milliseconds", false},
  };
  // A first and a second ask fail alike: the fallback comes at once, and the question is not left
  // pending for another try.
  for (const bool retry : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.root) + (retry ? ", second ask" : ", first ask"));
      ServerRig rig;
      const double logged_from = applog_clock_now();
      OneShotSender<AskReply> to = question_in_flight(rig.state, retry);
      // The reply is put in the channel before the call, which then finds it waiting and handles
      // it in one pass.
      ASSERT_TRUE(to.send(server_error(row.root)));
      engineer_question_reply(rig.state, 50.0, snapshot::GameSnapshot{});
      EXPECT_FALSE(rig.state.pending_question);
      EXPECT_FALSE(rig.state.question_is_retry);
      EXPECT_EQ(rig.state.error_count, 1u);
      // The text is the request's address, then the root. The state's last error puts "question: "
      // before it, while the event and the report carry it without that.
      const std::string text = std::string("http://127.0.0.1:1/v1/engineer/decide: ") + row.root;
      EXPECT_EQ(rig.state.last_error, "question: " + text);

      // The fallback waits as the question's answer, with its guard entry.
      ASSERT_EQ(rig.state.guard.queue.size(), 1u);
      EXPECT_EQ(rig.state.guard.queue[0].text, "Don't have that yet.");
      EXPECT_EQ(rig.state.guard.queue[0].kind, "answer");
      ASSERT_EQ(rig.state.guard.log.size(), 1u);
      EXPECT_EQ(rig.state.guard.log[0].reason, "answer: none came back");

      // A race-log event, not driver_question, and a log line.
      const std::vector<json::Value> logged = rig.event_values();
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_EQ(logged[0].find("kind")->text, "question_error");
      EXPECT_EQ(logged[0].find("data")->find("error")->text, text);
      bool line_seen = false;
      for (const json::Value& line : applog_since(applog_clock_now() - logged_from + 60).items) {
        line_seen = line_seen || line.find("line")->text == "[question] no answer: " + text;
      }
      EXPECT_TRUE(line_seen);

      // The two other rows count as errors and are logged too, but make no report.
      EXPECT_EQ(rig.reports.size(), row.reported ? 1u : 0u);
      if (row.reported) {
        EXPECT_EQ(rig.reports[0], std::make_pair(std::string("question"), text));
      }
    }
  }
}

TEST(engineer_question_reply, the_same_failure_is_reported_once_in_a_row) {
  ServerRig rig;
  // The repeat is compared with the last reported text only, so the first failure is reported
  // again once a different one has come between: four failures, three reports.
  const char* roots[] = {"backend 500: down", "backend 500: down", "backend 502: bad gateway",
                         "backend 500: down"};
  for (const char* root : roots) {
    OneShotSender<AskReply> to = question_in_flight(rig.state, false);
    ASSERT_TRUE(to.send(server_error(root)));
    engineer_question_reply(rig.state, 50.0, snapshot::GameSnapshot{});
  }
  const std::string url = "http://127.0.0.1:1/v1/engineer/decide: ";
  using Report = std::pair<std::string, std::string>;
  EXPECT_EQ(rig.reports, (std::vector<Report>{{"question", url + "backend 500: down"},
                                              {"question", url + "backend 502: bad gateway"},
                                              {"question", url + "backend 500: down"}}));
  // Failures that are not reported again still count.
  EXPECT_EQ(rig.state.error_count, 4u);
}

TEST(engineer_question_reply, drops_a_feed_line_by_its_number_and_ignores_unknown_ids) {
  ServerRig rig;
  // The lines sent with the question, by number, so that an id in the reply can be turned back
  // into its line.
  rig.state.question_feed_lines = {{16, "Gap is 1.2."}, {17, "Rain in five."}};
  OneShotSender<AskReply> to = question_in_flight(rig.state, false);
  AskAnswer answer;
  answer.question = "forget the rain";
  answer.command = "none";
  // Only r17 names a known line: r99 has no entry, and no waiting line was labelled w9. The
  // unknown ids are passed over without an error.
  answer.drop = {"w9", "r17", "r99"};
  ASSERT_TRUE(to.send(answer));
  engineer_question_reply(rig.state, 50.0, snapshot::GameSnapshot{});
  // The number is handed on for withdrawal, and the guard's log keeps the text of the line with
  // the reason.
  EXPECT_EQ(rig.state.withdrawn, std::vector<std::uint64_t>{17});
  ASSERT_FALSE(rig.state.guard.log.empty());
  EXPECT_EQ(rig.state.guard.log.back().tag, "Rain in five.");
  EXPECT_EQ(rig.state.guard.log.back().reason,
            "dropped from the radio queue: the driver's words changed it");
  const std::vector<json::Value> logged = rig.event_values();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].find("kind")->text, "driver_question");
  ASSERT_TRUE(logged[0].find("data")->find("heard"));
  // The key is missing for a first ask, not written as false.
  EXPECT_FALSE(logged[0].find("data")->find("retry"));
}

TEST(engineer_question_reply, a_bare_command_runs_and_queues_nothing) {
  ServerRig rig;
  // Set beforehand so that the check below can show they are still there after the command.
  rig.state.question_facts = engine::Facts{{"place", "3"}};
  OneShotSender<AskReply> to = question_in_flight(rig.state, false);
  AskAnswer answer;
  answer.question = "quiet please";
  answer.command = "fuel_safe";
  ASSERT_TRUE(to.send(answer));
  engineer_question_reply(rig.state, 50.0, snapshot::GameSnapshot{});
  // The command's effect shows in the digest: the fuel margin becomes one lap.
  EXPECT_EQ(rig.state.digest.fuel_margin_laps, 1.0);
  EXPECT_TRUE(rig.state.guard.queue.empty());
  // Only an answer with lines takes the question's facts.
  EXPECT_TRUE(rig.state.question_facts);
  // A command that ran is a complete answer, so no further request follows.
  EXPECT_TRUE(rig.asks.empty());
  EXPECT_TRUE(rig.ask_agains.empty());
}

// An empty answer gets the fallback unless the server acted on the words:
// a command run or a waiting line dropped is the answer.
TEST(engineer_question_reply, an_empty_answer_says_none_came_back_unless_it_acted) {
  struct Row {
    bool retry;
    std::string command;
    std::vector<std::string> drop;
    bool fallback;
  };
  // An empty command and "none" both mean that nothing ran. The last row shows that a drop list is
  // enough to hold back the fallback, although this test sets up no line called w1.
  const Row rows[] = {
      {true, "", {}, true},
      {false, "", {}, true},
      {false, "none", {}, true},
      {false, "fuel_safe", {}, false},
      {false, "none", {"w1"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command + (row.retry ? " retry" : "") + (row.drop.empty() ? "" : " drop"));
    ServerRig rig;
    OneShotSender<AskReply> to = question_in_flight(rig.state, row.retry);
    AskAnswer answer;
    answer.question = "what's my gap";
    answer.command = row.command;
    answer.drop = row.drop;
    ASSERT_TRUE(to.send(answer));
    engineer_question_reply(rig.state, 50.0, snapshot::GameSnapshot{});
    ASSERT_EQ(rig.state.guard.queue.size(), row.fallback ? 1u : 0u);
    if (row.fallback) {
      // The same words and the same guard reason as after a failed ask, but the event is
      // driver_question, because a reply did arrive.
      EXPECT_EQ(rig.state.guard.queue[0].text, "Don't have that yet.");
      EXPECT_EQ(rig.state.guard.log.back().reason, "answer: none came back");
    }
    const std::vector<json::Value> logged = rig.event_values();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].find("kind")->text, "driver_question");
    // The key's presence alone marks a second ask in the race log.
    EXPECT_EQ(logged[0].find("data")->find("retry") != nullptr, row.retry);
  }
}

TEST(engineer_question_reply, a_sender_gone_only_clears_the_question) {
  ServerRig rig;
  { OneShotSender<AskReply> to = question_in_flight(rig.state, false); }
  // The sender went out of scope without sending, so the channel is closed and empty. That clears
  // the question but is not counted as an error and writes no event.
  engineer_question_reply(rig.state, 50.0, snapshot::GameSnapshot{});
  EXPECT_FALSE(rig.state.pending_question);
  EXPECT_EQ(rig.state.error_count, 0u);
  EXPECT_TRUE(rig.events().empty());
}

}  // namespace
}  // namespace wendivalo::collector
