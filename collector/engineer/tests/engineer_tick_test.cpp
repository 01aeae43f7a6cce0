// The engineer tick: the pages' reports, the moment marks and the driver's
// questions before the step, the output it gathers, and the guard around
// all of it that turns any fault into one report and an empty output.
#include "collector/engineer/engineer_tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/engine_fault.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "bench/bench_race.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/tests/server_rig.h"
#include "collector/ptt/ptt_take.h"
#include "collector/records/ask_reply.h"
#include "collector/server/backend_client.h"
#include "collector/server/engineer_threads.h"
#include "collector/testing/stub_server.h"
#include "engine/digest/digest_tick.h"
#include "engine/guard/review/queued_line.h"
#include "snapshot/car_snapshot.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

const std::optional<std::string> kTickRecording = "shm.ktf";

// The benchmark race a minute in, so the digest has a moment to ask from.
struct TickRig {
  ServerRig rig;
  bench::BenchRace race = bench::bench_race(12);
  snapshot::testing::ScenarioFrame frame;

  // Runs 600 steps of 0.1 s, the whole minute, and hands each snapshot to the digest in time
  // order; frame keeps the last one for the ticks. With race_begun false a test can leave the
  // start of the race to the tick.
  explicit TickRig(bool race_begun = true) : rig(race_begun) {
    for (int i = 0; i < 600; ++i) {
      frame = bench::bench_race_step(race, 0.1);
      engine::digest_tick(rig.state.digest, frame.t, frame.snapshot);
    }
  }
  // Built from the same last frame each time, so no game time passes between two calls of tick()
  // unless a test changes t itself.
  EngineerTickInput input() {
    return EngineerTickInput{.t = frame.t, .snapshot = frame.snapshot, .recording = kTickRecording};
  }
  EngineerTickOutput tick(EngineerTickInput in) {
    return engineer_tick(rig.state, in.t, std::move(in));
  }
  EngineerTickOutput tick() { return tick(input()); }
  // Reading the events also uses them up: in the fault test the second read no longer holds the
  // first round's panic. Read once after a tick and keep the result.
  std::vector<std::string> kinds() {
    std::vector<std::string> out;
    for (const json::Value& e : rig.event_values()) out.push_back(e.find("kind")->text);
    return out;
  }
};

json::Value tick_mark_data() { return json::parse(R"({"lines":[{"say":"Box now."}]})").value(); }

PttQuestion tick_question() {
  PttQuestion q;
  q.clip = {std::byte{'R'}, std::byte{'I'}, std::byte{'F'}, std::byte{'F'}};
  q.heard = {HeardLine{"Box this lap.", -1.5, 0.5}};
  return q;
}

engine::QueuedLine tick_waiting_line(double t) {
  engine::QueuedLine line;
  line.text = "Rain in five minutes.";
  line.kind = "brain";
  line.made_at = t;
  line.expires_at = t + 60;
  return line;
}

// A client whose moment bundles reach `stub`, sent at once.
void tick_bundles_to(ServerRig& rig, const testing::StubServer& stub) {
  rig.state.racelog->client =
      std::make_shared<const BackendClient>(backend_client_new(Backend{stub.url(), "t", "en", ""}));
  rig.state.racelog->bundle_sleep = [](std::chrono::seconds) {};
}

TEST(engineer_tick, without_reports_marks_or_questions_only_steps_and_gathers) {
  TickRig t;
  // The detector's first snapshot is a new session, which resets the guard.
  (void)t.tick();
  (void)t.rig.event_values();
  t.rig.state.withdrawn = {17};
  t.rig.state.guard.changed_keys = {"order"};
  // The driver asked for quiet: the line waits.
  t.rig.state.guard.quiet_until = t.frame.t + 300;
  t.rig.state.guard.queue.push_back(tick_waiting_line(t.frame.t));
  // Read only after the first tick with its reset, so the line carries the flag of the session
  // that the next tick runs in.
  t.rig.state.guard.queue.back().made_flag = t.rig.state.guard.session_flag;
  const EngineerTickOutput out = t.tick();
  for (const std::string& kind : t.kinds()) {
    EXPECT_TRUE(kind != "radio_played" && kind != "radio_lost" && kind != "radio_dropped" &&
                kind != "moment_mark")
        << kind;
  }
  EXPECT_TRUE(t.rig.asks.empty());
  // Taken out of the engineer; the next tick has none of them.
  EXPECT_EQ(out.withdrawn, std::vector<std::uint64_t>{17});
  EXPECT_NE(std::find(out.changed.begin(), out.changed.end(), "order"), out.changed.end());
  EXPECT_TRUE(t.rig.state.withdrawn.empty());
  EXPECT_TRUE(t.rig.state.guard.changed_keys.empty());
  // The waiting line, filled from the tick's facts.
  // What still waits after the step, filled from the tick's facts.
  ASSERT_FALSE(out.upcoming.empty());
  // The step may queue lines itself, so the output is held against the queue as it stands
  // afterwards, in the same order, and not against a single line.
  ASSERT_EQ(out.upcoming.size(), t.rig.state.guard.queue.size());
  for (std::size_t i = 0; i < out.upcoming.size(); ++i) {
    EXPECT_EQ(out.upcoming[i].text, t.rig.state.guard.queue[i].text);
  }
  // The lines published this tick carry the player's class place.
  for (const snapshot::CarSnapshot& car : t.frame.snapshot.cars) {
    if (car.is_player) {
      EXPECT_EQ(out.place, std::optional<std::uint8_t>(car.class_place));
    }
  }
  const EngineerTickOutput next = t.tick();
  EXPECT_TRUE(next.withdrawn.empty());
}

TEST(engineer_tick, three_marks_log_one_bundle_and_two_plain_marks_with_the_same_data) {
  testing::StubServer stub;
  stub.otherwise(testing::StubReply::status_only(204));
  TickRig t;
  tick_bundles_to(t.rig, stub);
  EngineerTickInput in = t.input();
  in.marks = 3;
  in.mark_data = tick_mark_data();
  (void)t.tick(std::move(in));
  std::vector<json::Value> marks;
  for (json::Value& e : t.rig.event_values()) {
    if (e.find("kind")->text == "moment_mark") marks.push_back(std::move(e));
  }
  ASSERT_EQ(marks.size(), 3u);
  // Only the first mark's data gets the flag; had the tick changed the shared mark_data in place,
  // the two later marks would show it too.
  EXPECT_EQ(json::write_compact(*marks[0].find("data")),
            R"({"bundle":true,"lines":[{"say":"Box now."}]})");
  EXPECT_EQ(json::write_compact(*marks[1].find("data")), R"({"lines":[{"say":"Box now."}]})");
  EXPECT_EQ(json::write_compact(*marks[2].find("data")), R"({"lines":[{"say":"Box now."}]})");
  // One bundle, for the first mark.
  ASSERT_TRUE(stub.wait_for_requests(1, std::chrono::seconds(10)));
  // One request has come, but a wrongly sent second one could still be on its way, so the count is
  // read only after a further 200 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(stub.request_count(), 1u);
  EXPECT_EQ(stub.requests()[0].path, "/v1/races/me-1-1/moments/" +
                                         std::to_string(marks[0].find("seq")->unsigned_integer) +
                                         "/bundle");
}

TEST(engineer_tick, marks_while_switched_off_log_nothing_and_start_no_bundle) {
  testing::StubServer stub;
  stub.otherwise(testing::StubReply::status_only(204));
  TickRig t;
  tick_bundles_to(t.rig, stub);
  // Client and stub are set up as for a working bundle, so the silence comes from this switch and
  // not from a server out of reach.
  t.rig.state.engineer_on->store(false);
  EngineerTickInput in = t.input();
  in.marks = 2;
  in.mark_data = tick_mark_data();
  (void)t.tick(std::move(in));
  EXPECT_TRUE(t.kinds().empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(stub.request_count(), 0u);
}

TEST(engineer_tick, a_waiting_race_is_begun_before_the_first_mark) {
  TickRig t(false);
  // The race is only pending: its id and start data wait in the state until the tick logs them,
  // which has to happen ahead of the mark that belongs to that race.
  t.rig.state.pending_race_start = PendingRaceStart{"me-1-1", json::make_object({})};
  t.rig.state.racelog->client = t.rig.state.client;
  t.rig.state.racelog->bundle_sleep = [](std::chrono::seconds) {};
  EngineerTickInput in = t.input();
  in.marks = 1;
  in.mark_data = tick_mark_data();
  (void)t.tick(std::move(in));
  const std::vector<std::string> kinds = t.kinds();
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], "race_started");
  EXPECT_EQ(kinds[1], "moment_mark");
}

// The tick ends in a fault and an empty output, yet the flag has to arrive: lost with the rest, it
// would leave the state with what an earlier tick said about the driver's talking.
TEST(engineer_tick, the_talking_flag_is_copied_before_the_guard) {
  TickRig t;
  t.rig.state.tick_fault = [](EngineerState&) { throw std::runtime_error("down"); };
  EngineerTickInput in = t.input();
  in.talking = true;
  (void)t.tick(std::move(in));
  EXPECT_TRUE(t.rig.state.driver_talking);
}

TEST(engineer_panic_hook_install, puts_one_report_line_in_force_however_often_it_is_called) {
  engineer_panic_hook_install();
  engineer_panic_hook_install();
  ::testing::internal::CaptureStderr();
  // Making the fault is enough to run the hook; it is never thrown. The hook prints the line and
  // notes the place, which the take below reads and clears.
  const base::EngineFault fault("index 9 of 3");
  const std::string printed = ::testing::internal::GetCapturedStderr();
  const std::string where = base::last_panic_at_take();
  EXPECT_EQ(printed, "[engine] fault at " + where + ": index 9 of 3\n");
}

TEST(engineer_panic_text, is_message_at_place_cut_to_500_characters) {
  struct Row {
    const char* name;
    std::string message;
    std::string where;
    std::string want;
  };
  std::string two_byte;
  // 496 characters but 992 bytes: a limit counted in bytes would stop after 250 of them.
  for (int i = 0; i < 496; ++i) two_byte += "\u00e9";
  // The " at " is written even when the text or the place is empty, and the limit covers the whole
  // result. 596 + 4 is 600 characters, so the cut takes the " at " and 96 of the x's; in the last
  // row 497 + 4 is 501, so just the final space goes.
  const std::vector<Row> rows = {
      {"text", "bad index", "engine/a.h:12", "bad index at engine/a.h:12"},
      {"no text", "", "engine/a.h:12", " at engine/a.h:12"},
      {"nothing", "", "", " at "},
      {"600 characters", std::string(596, 'x'), "", std::string(500, 'x')},
      // 496 + " at " is 500 characters in 996 bytes: kept whole.
      {"500 two-byte characters", two_byte, "", two_byte + " at "},
      {"501 two-byte characters", two_byte + "\u00e9", "", two_byte + "\u00e9 at"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(engineer_panic_text(row.message, row.where), row.want);
  }
}

TEST(engineer_tick, the_first_fault_is_reported_and_logged_and_every_fault_resets_the_guard) {
  TickRig t;
  t.rig.state.guard.switches.gaps = false;
  // The engine's own check: a second borrow of the held verdicts.
  t.rig.state.tick_fault = [](EngineerState& s) {
    // A named local, so it is still held when the second borrow asks; dropped at once, it would
    // leave nothing to clash with.
    auto first = s.digest.held_verdicts.borrow();
    auto second = s.digest.held_verdicts.borrow();
  };
  // The state lives through both rounds. The first sets panic_reported, which silences the report
  // and the event of the second; the guard's reset and the empty output must come both times.
  for (int fault = 1; fault <= 2; ++fault) {
    SCOPED_TRACE(fault);
    t.rig.state.guard.queue.push_back(tick_waiting_line(t.frame.t));
    t.rig.state.withdrawn = {5};
    const EngineerTickOutput out = t.tick();
    const std::vector<json::Value> logged = t.rig.event_values();
    std::vector<const json::Value*> panics;
    for (const json::Value& e : logged) {
      if (e.find("kind")->text == "engine_panic") panics.push_back(&e);
    }
    if (fault == 1) {
      ASSERT_EQ(t.rig.reports.size(), 1u);
      EXPECT_EQ(t.rig.reports[0].first, "engine");
      const std::string& text = t.rig.reports[0].second;
      // rfind from position 0 can match only at the beginning, so this tests the prefix. The place
      // is checked by file name, without its line number.
      EXPECT_EQ(text.rfind("panic: held verdicts borrowed twice at ", 0), 0u) << text;
      EXPECT_NE(text.find("held_verdicts_cell.h:"), std::string::npos) << text;
      ASSERT_EQ(panics.size(), 1u);
      EXPECT_EQ("panic: " + panics[0]->find("data")->find("error")->text, text);
    } else {
      EXPECT_EQ(t.rig.reports.size(), 1u);
      EXPECT_TRUE(panics.empty());
    }
    EXPECT_TRUE(t.rig.state.panic_reported);
    // Waiting lines gone, the driver's switches kept.
    EXPECT_TRUE(t.rig.state.guard.queue.empty());
    EXPECT_FALSE(t.rig.state.guard.switches.gaps);
    // The empty output; what the fault left in the engineer stays there.
    EXPECT_TRUE(out.events.empty() && out.lines.empty() && out.upcoming.empty() &&
                out.withdrawn.empty() && out.changed.empty());
    EXPECT_FALSE(out.road.busy || out.road.hard || out.road.side || out.road.brake_in_s ||
                 out.road.place);
    EXPECT_FALSE(out.live.car_ahead || out.live.gap_ahead || out.live.car_behind ||
                 out.live.gap_behind || out.live.hold_ahead || out.live.hold_behind);
    // Even the empty output has an identity, equal to a default SessionChange, while place stays
    // unset. Its presence alone is therefore no sign of a changed session.
    ASSERT_TRUE(out.identity);
    EXPECT_EQ(*out.identity, engine::SessionChange{});
    EXPECT_FALSE(out.place);
  }
  // The slot was taken by the report.
  EXPECT_EQ(base::last_panic_at_take(), "");
}

TEST(engineer_tick, a_fault_that_is_not_text_reports_only_where_it_was) {
  TickRig t;
  t.rig.state.tick_fault = [](EngineerState&) {
    // A thrown int notes no place by itself, so one is set by hand for the report to pick up.
    base::last_panic_at_set(base::SourceLocation::current());
    throw 42;
  };
  (void)t.tick();
  ASSERT_EQ(t.rig.reports.size(), 1u);
  const std::string& text = t.rig.reports[0].second;
  // Two spaces: one ends "panic: ", the other begins " at ", with the empty message between them.
  EXPECT_EQ(text.rfind("panic:  at ", 0), 0u) << text;
  EXPECT_NE(text.find("engineer_tick_test.cpp:"), std::string::npos) << text;
}

TEST(engineer_tick, a_thread_that_cannot_start_is_a_fault_and_the_question_stays_asked) {
  TickRig t;
  int starts = 0;
  // Takes the place of the thread starter: the first call fails as a system out of threads would,
  // later ones only record the AskCall, so the test can answer it itself.
  t.rig.state.threads.ask = [&](AskCall call) {
    if (++starts == 1)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    t.rig.asks.push_back(std::move(call));
  };
  EngineerTickInput in = t.input();
  in.questions = {tick_question()};
  (void)t.tick(std::move(in));
  ASSERT_EQ(t.rig.reports.size(), 1u);
  // The wording of what() differs between standard libraries, so the expected text comes from an
  // exception made the same way. Nothing follows " at " in the report because this exception notes
  // no place.
  const std::string what =
      std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)).what();
  EXPECT_EQ(t.rig.reports[0].second, "panic: " + what + " at ");

  // A question asked before a fault in the same tick stays in flight.
  t.rig.state.tick_fault = [](EngineerState&) { throw std::runtime_error("later"); };
  // The failed start has not blocked asking: this question reaches asks. The fault set above
  // strikes only after that, so the question is already in flight.
  EngineerTickInput again = t.input();
  again.questions = {tick_question()};
  (void)t.tick(std::move(again));
  ASSERT_EQ(t.rig.asks.size(), 1u);
  EXPECT_TRUE(t.rig.state.pending_question);
  EXPECT_EQ(t.rig.state.question_sent_at, t.frame.t);

  // A later tick takes its answer.
  t.rig.state.tick_fault = nullptr;
  (void)t.rig.event_values();
  AskAnswer answer;
  answer.question = "how are the tyres";
  answer.say = {"Copy that, keep going."};
  // Answers through the reply end held in the recorded call, as an ask thread would; the next tick
  // must find it although a fault came in between.
  ASSERT_TRUE(t.rig.asks[0].reply.send(AskReply(std::move(answer))));
  (void)t.tick();
  EXPECT_FALSE(t.rig.state.pending_question);
  // The events were read off before the answering tick, so a driver_question found here was logged
  // by that tick.
  const std::vector<std::string> kinds = t.kinds();
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "driver_question"), kinds.end());
}

}  // namespace
}  // namespace wendivalo::collector
