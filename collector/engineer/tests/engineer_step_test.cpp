// The engineer's step with every stage wired, through the thread harness and
// the race-log channel, on the real digest and guard: the race log's order
// within one step, the alarm, the server stages and what the history
// briefing and the knowledge line see of a decision in flight, the queue
// output's race-log entries, and the race starts as the step makes them.
#include "collector/engineer/engineer_step.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "bench/bench_race.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/tests/server_rig.h"
#include "collector/engineer/tests/spa_laps.h"
#include "collector/records/ask_reply.h"
#include "collector/records/decision_reply.h"
#include "collector/server/feature_fetch.h"
#include "collector/server/one_shot_channel.h"
#include "engine/digest/rivals_around.h"
#include "engine/features/feature_registry.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/answers/answer_queue.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/session/session_identity.h"
#include "engine/words/words_conventions.h"
#include "platform/local_time.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using namespace std::chrono_literals;

// The kinds of `events` (whole race-log events), in order.
std::vector<std::string> wired_kinds(const std::vector<json::Value>& events) {
  std::vector<std::string> out;
  for (const json::Value& e : events) out.push_back(e.find("kind")->text);
  return out;
}

std::vector<json::Value> wired_of_kind(const std::vector<json::Value>& events,
                                       std::string_view kind) {
  std::vector<json::Value> out;
  for (const json::Value& e : events) {
    if (e.find("kind")->text == kind) out.push_back(e);
  }
  return out;
}

// The benchmark race's frames at 10 Hz through the whole step.
struct WiredRace {
  bench::BenchRace race = bench::bench_race(12);
  snapshot::testing::ScenarioFrame last;

  EngineerStep step(EngineerState& state) {
    last = bench::bench_race_step(race, 0.1);
    return engineer_step(state, last.t, last.snapshot);
  }
  snapshot::testing::ScenarioFrame next() {
    last = bench::bench_race_step(race, 0.1);
    return last;
  }
};

// A rival of the player's class on his lap and less than 1.5 s away.
std::optional<std::string> wired_close_rival(const EngineerState& state,
                                             const snapshot::GameSnapshot& snapshot) {
  for (const engine::RivalRow& row : engine::digest_rivals_around(state.digest, snapshot)) {
    if (row.rel != "you" && row.laps_apart == 0 && row.gap_s && std::abs(*row.gap_s) < 1.0)
      return row.driver;
  }
  return std::nullopt;
}

class engineer_step_wired : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("WENDIVALO_DRIVER", "me", 1); }
  void TearDown() override { ::unsetenv("WENDIVALO_DRIVER"); }
};

TEST_F(engineer_step_wired, keeps_the_race_logs_order_within_one_step) {
  // Installs the empty set again afterwards, whatever the fetch put in.
  engine::InstalledSwitches restore{};
  ServerRig rig(false);
  rig.state.engineer_on->store(false);
  WiredRace race;
  // Switched off, the race waits; find a close rival and a car to watch.
  std::optional<std::string> close;
  std::string watched;
  for (int i = 0; i < 3000 && !close; ++i) {
    (void)race.step(rig.state);
    close = wired_close_rival(rig.state, race.last.snapshot);
  }
  ASSERT_TRUE(close);
  ASSERT_TRUE(rig.state.pending_race_start);
  for (const snapshot::CarSnapshot& car : race.last.snapshot.cars) {
    if (!car.is_player && car.driver != *close && !car.in_pits) watched = car.driver;
  }
  ASSERT_FALSE(watched.empty());
  rig.state.digest.watched_car = watched;
  rig.state.digest.watched_state = {};
  (void)race.step(rig.state);  // the watched car is seen on track

  snapshot::testing::ScenarioFrame f = race.next();
  for (snapshot::CarSnapshot& car : f.snapshot.cars) {
    if (car.driver == watched) car.in_pits = true;  // it dives into the lane
  }
  rig.state.dirty_drivers = {*close};
  rig.state.digest.dirty_drivers = {*close};
  // A switch set, a decision and an answer all came back at once.
  auto [set_to, set_from] = one_shot_channel<FeatureFetchResult>();
  engine::Set set;
  set.version = "v-wired";
  set.flags.emplace("s2.hush", !engine::feature_on("s2.hush"));
  ASSERT_TRUE(set_to.send(set));
  rig.state.features_fetch.reply = std::move(set_from);
  rig.state.features_fetch.race_time = f.t - 1;
  auto [decide_to, decide_from] = one_shot_channel<DecideReply>();
  ASSERT_TRUE(decide_to.send(Answer{}));
  rig.state.pending_decision = PendingDecision{std::move(decide_from), {}};
  auto [ask_to, ask_from] = one_shot_channel<AskReply>();
  AskAnswer answer;
  answer.question = "how is it";
  answer.say = {"All good, keep going."};
  ASSERT_TRUE(ask_to.send(answer));
  rig.state.pending_question = PendingQuestion{std::move(ask_from), {}};
  rig.state.engineer_on->store(true);
  // Switched off, the backup rules spoke a moment ago and left their lines
  // waiting: clear the way for the answer, so this step also says a line.
  rig.state.guard.queue.clear();
  rig.state.guard.last_said_at.reset();
  rig.state.guard.said_times.clear();

  const EngineerStep step = engineer_step(rig.state, f.t, f.snapshot);
  const std::vector<json::Value> logged = rig.event_values();
  const std::vector<std::string> kinds = wired_kinds(logged);
  SCOPED_TRACE(::testing::PrintToString(kinds));
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(kinds[0], "race_started");
  EXPECT_EQ(logged[0].find("seq")->unsigned_integer, 1u);
  EXPECT_NEAR(logged[0].find("t_s")->floating, f.t, 0.051);  // this step's t, rounded

  // Each kind's place among the stages; a kind may come more than once.
  const std::map<std::string, int> stage = {
      {"race_started", 0},    {"features", 1},       {"spotter_event", 2}, {"briefing", 3},
      {"knowledge", 4},       {"brain_decision", 5}, {"digest", 6},        {"brain_error", 5},
      {"driver_question", 7}, {"guard", 8},          {"radio_line", 9}};
  int at = -1;
  for (const std::string& kind : kinds) {
    ASSERT_TRUE(stage.contains(kind)) << kind;
    EXPECT_GE(stage.at(kind), at) << kind;
    at = std::max(at, stage.at(kind));
  }
  for (const char* kind :
       {"features", "spotter_event", "brain_decision", "driver_question", "guard", "radio_line"}) {
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
  }
  const std::vector<json::Value> features = wired_of_kind(logged, "features");
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features[0].find("data")->find("engineer_version")->text, "v-wired");
  EXPECT_TRUE(features[0].find("data")->find("features")->find("s2.hush"));

  // The spotter log holds the step's events in their order: the watched car
  // before the dirty driver.
  const std::vector<json::Value> spotted = wired_of_kind(logged, "spotter_event");
  ASSERT_EQ(spotted.size(), step.events.size());
  std::vector<std::string> spotted_kinds;
  for (std::size_t i = 0; i < spotted.size(); ++i) {
    spotted_kinds.push_back(spotted[i].find("data")->find("kind")->text);
    EXPECT_EQ(spotted_kinds.back(), step.events[i].kind);
  }
  const auto pit = std::find(spotted_kinds.begin(), spotted_kinds.end(), "watched_pit");
  const auto dirty = std::find(spotted_kinds.begin(), spotted_kinds.end(), "dirty_near");
  ASSERT_NE(pit, spotted_kinds.end());
  ASSERT_NE(dirty, spotted_kinds.end());
  EXPECT_LT(pit, dirty);
}

TEST_F(engineer_step_wired, an_empty_step_still_writes_a_waiting_race_start_and_nothing_else) {
  ServerRig rig(false);
  rig.state.engineer_on->store(false);
  WiredRace race;
  (void)race.step(rig.state);  // in the car: race 1 begins, switched off
  ASSERT_TRUE(rig.state.pending_race_start);
  for (int i = 0; i < 6000; ++i) (void)race.step(rig.state);  // ten minutes
  EXPECT_TRUE(rig.events().empty());

  rig.state.engineer_on->store(true);
  const EngineerStep step = race.step(rig.state);
  const std::vector<json::Value> logged = rig.event_values();
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged[0].find("kind")->text, "race_started");
  EXPECT_EQ(logged[0].find("race")->text, "me-1700000000-1");
  EXPECT_NEAR(logged[0].find("t_s")->floating, race.last.t, 0.051);
  EXPECT_FALSE(rig.state.pending_race_start);
}

TEST_F(engineer_step_wired, the_first_step_in_the_car_begins_race_1_at_time_0) {
  ServerRig rig(false);
  WiredRace race;
  (void)race.step(rig.state);
  const std::vector<json::Value> logged = rig.event_values();
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged[0].find("kind")->text, "race_started");
  EXPECT_EQ(logged[0].find("seq")->unsigned_integer, 1u);
  EXPECT_EQ(logged[0].find("t_s")->floating, 0.0);
  EXPECT_EQ(rig.state.race_count, 1u);
  EXPECT_EQ(rig.state.briefing.race, "me-1700000000-1");
}

TEST_F(engineer_step_wired, without_a_client_or_switched_off_nothing_is_sent_or_logged) {
  for (const bool client : {false, true}) {
    SCOPED_TRACE(client);
    ServerRig rig(false);
    if (client) {
      rig.state.engineer_on->store(false);
    } else {
      // As a state made without one: no client and no race log.
      rig.state.client.reset();
      rig.state.racelog.reset();
    }
    WiredRace race;
    for (int i = 0; i < 3000; ++i) (void)race.step(rig.state);
    EXPECT_TRUE(rig.events().empty());
    EXPECT_TRUE(rig.decides.empty());
    EXPECT_TRUE(rig.warms.empty());
    EXPECT_TRUE(rig.reports.empty());
    EXPECT_TRUE(rig.asks.empty() && rig.ask_agains.empty());
  }
}

// A clock of a zone one hour east of UTC whose now the test moves.
struct WiredClock {
  std::shared_ptr<platform::Instant> now = std::make_shared<platform::Instant>();
  platform::LocalClock clock;

  explicit WiredClock(platform::Instant start) {
    *now = start;
    clock = platform::local_clock_fixed(start, std::chrono::hours(1));
    clock.now = [now = now] { return platform::LocalDateTime{*now, std::chrono::hours(1)}; };
  }
};

TEST_F(engineer_step_wired, an_alarm_goes_off_once_at_its_time_in_the_radio_language) {
  for (const char* language : {"en", "pt-BR"}) {
    SCOPED_TRACE(language);
    EngineerState state = engineer_state_new(std::nullopt, "1700000000", language);
    // 18:30:00 local on 2025-06-01, one hour east of UTC.
    const platform::Instant alarm_at{std::chrono::sys_days{std::chrono::June / 1 / 2025} + 17h +
                                     30min};
    WiredClock clock(alarm_at - 2s);
    state.local_clock = clock.clock;
    state.alarm = platform::LocalDateTime{alarm_at, std::chrono::hours(1)};
    const std::string words = engine::words_time_of_day(state.portuguese, "18:30");
    EXPECT_EQ(words, state.portuguese ? "Hora do seu alarme: 18:30." : "Your 6:30 p.m. alarm.");

    WiredRace race;
    int heard = 0;
    const auto count = [&](const EngineerStep& step) {
      for (const RadioLineRecord& line : step.lines) heard += line.text == words;
    };
    count(race.step(state));
    *clock.now = alarm_at - 1ns;
    count(race.step(state));
    EXPECT_TRUE(state.alarm);
    EXPECT_EQ(heard, 0);
    *clock.now = alarm_at;
    count(race.step(state));
    EXPECT_FALSE(state.alarm);
    for (int i = 0; i < 600; ++i) {
      *clock.now += 100ms;
      count(race.step(state));
    }
    for (const engine::QueuedLine& line : state.guard.queue) heard += line.text == words;
    EXPECT_EQ(heard, 1);
  }
}

// The history briefing of a practice in the pit lane, due at once.
snapshot::GameSnapshot wired_pit_lane(double elapsed_s) {
  SpaMoment m;
  m.in_pit_lane = true;
  m.speed_kmh = 60;
  m.elapsed_s = elapsed_s;
  return spa_snapshot(m);
}

TEST_F(engineer_step_wired, a_decision_in_flight_or_switched_off_holds_the_briefing_and_knowledge) {
  struct Row {
    bool on;
    bool deciding;
    bool spoken;  // the briefing said and logged, the knowledge line tried
  };
  const Row rows[] = {
      {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.on << row.deciding);
    ServerRig rig;
    rig.state.engineer_on->store(row.on);
    (void)engineer_step(rig.state, 1.0, wired_pit_lane(1.0));
    (void)rig.events();
    rig.state.briefing.pending_briefing = "Last time here, best 2:17.3.";
    rig.state.briefing.clock_start = 0.0;
    rig.state.briefing.last_knowledge_try.reset();
    rig.state.briefing.last_knowledge_at.reset();
    // Whatever the first step asked, only the row's request is in flight.
    rig.state.pending_decision.reset();
    auto [to, from] = one_shot_channel<DecideReply>();
    if (row.deciding) rig.state.pending_decision = PendingDecision{std::move(from), {}};

    (void)engineer_step(rig.state, 60.0, wired_pit_lane(60.0));
    EXPECT_EQ(!rig.state.briefing.pending_briefing.has_value(), row.spoken);
    EXPECT_EQ(rig.state.briefing.last_knowledge_try == 60.0, row.spoken);
    const std::vector<json::Value> logged = rig.event_values();
    const std::vector<json::Value> briefings = wired_of_kind(logged, "briefing");
    ASSERT_EQ(briefings.size(), row.spoken ? 1u : 0u);
    if (row.spoken) {
      EXPECT_EQ(briefings[0].find("data")->find("say")->text, "Last time here, best 2:17.3.");
    }
    if (row.deciding) {
      EXPECT_TRUE(rig.state.pending_decision);  // no answer yet
    }
  }
}

// Steps the race, answering each decision request at once, until `asks`
// requests were made or `until` steps ran; the steps run.
int wired_drive_answering(ServerRig& rig, WiredRace& race, std::size_t asks, int until) {
  int i = 0;
  for (; i < until && rig.decides.size() < asks; ++i) {
    const std::size_t before = rig.decides.size();
    (void)race.step(rig.state);
    if (rig.decides.size() > before) {
      EXPECT_TRUE(rig.decides.back().reply.send(Answer{}));
    }
  }
  return i;
}

TEST_F(engineer_step_wired, a_reply_taken_makes_way_for_a_new_request_in_the_same_step) {
  // The same race twice: the first run finds the step of the second request.
  ServerRig first;
  WiredRace race1;
  const int second_at = wired_drive_answering(first, race1, 2, 20000);
  ASSERT_EQ(first.decides.size(), 2u);

  // The second run has a reply waiting when that step comes.
  ServerRig second;
  WiredRace race2;
  ASSERT_EQ(wired_drive_answering(second, race2, 2, second_at - 1), second_at - 1);
  ASSERT_EQ(second.decides.size(), 1u);
  ASSERT_FALSE(second.state.pending_decision);
  auto [to, from] = one_shot_channel<DecideReply>();
  ASSERT_TRUE(to.send(Answer{}));
  second.state.pending_decision = PendingDecision{std::move(from), {}};
  second.state.briefing.last_knowledge_try.reset();
  second.state.briefing.last_knowledge_at.reset();
  (void)second.events();

  (void)race2.step(second.state);
  EXPECT_EQ(second.decides.size(), 2u);
  EXPECT_TRUE(second.state.pending_decision);
  const std::vector<std::string> kinds = wired_kinds(second.event_values());
  const auto decided = std::find(kinds.begin(), kinds.end(), "brain_decision");
  const auto asked = std::find(kinds.begin(), kinds.end(), "digest");
  ASSERT_NE(decided, kinds.end());
  ASSERT_NE(asked, kinds.end());
  EXPECT_LT(decided, asked);
  // The knowledge line of that step still saw the request in flight.
  EXPECT_FALSE(second.state.briefing.last_knowledge_try);
}

TEST_F(engineer_step_wired, a_picked_answer_is_noted_said_and_logged_once) {
  ServerRig rig;
  WiredRace race;
  for (int i = 0; i < 100; ++i) (void)race.step(rig.state);
  rig.state.notebook.talk.push_back(Asked{race.last.t, "how are the tyres", std::nullopt});
  engine::answer_enqueue_local(rig.state.guard, race.last.t, "Tyres look fine.");
  (void)rig.events();
  int said = 0;
  for (int i = 0; i < 50; ++i) {
    for (const RadioLineRecord& line : race.step(rig.state).lines) {
      if (line.text == "Tyres look fine.") {
        ++said;
        EXPECT_EQ(line.source, "answer");
      }
    }
  }
  EXPECT_EQ(said, 1);
  int logged = 0;
  for (const json::Value& e : wired_of_kind(rig.event_values(), "radio_line")) {
    logged += e.find("data")->find("text")->text == "Tyres look fine.";
  }
  EXPECT_EQ(logged, 1);
  ASSERT_TRUE(rig.state.notebook.talk.back().heard);
  EXPECT_EQ(*rig.state.notebook.talk.back().heard, "Tyres look fine.");
}

TEST_F(engineer_step_wired, a_guard_entry_keeps_its_own_time_and_names_the_values_it_holds) {
  ServerRig rig;
  WiredRace race;
  for (int i = 0; i < 600; ++i) (void)race.step(rig.state);
  const double before = race.last.t;
  engine::guard_log_push(rig.state.guard, before - 2.0, "Gap to the car ahead {gap_ahead}.",
                         "dropped: a test line");
  engine::guard_log_push(rig.state.guard, before - 1.0, "No placeholder here.",
                         "dropped: a test line");
  engine::guard_log_push(rig.state.guard, before - 0.5, "Unknown {no_such_fact}.",
                         "dropped: a test line");
  (void)rig.events();
  (void)race.step(rig.state);
  const engine::Facts& facts = engineer_step_facts(rig.state, race.last.snapshot);
  ASSERT_TRUE(facts.contains("gap_ahead"));

  std::vector<json::Value> ours;
  for (const json::Value& e : wired_of_kind(rig.event_values(), "guard")) {
    if (e.find("data")->find("outcome")->text == "dropped: a test line") ours.push_back(e);
  }
  ASSERT_EQ(ours.size(), 3u);
  EXPECT_NEAR(ours[0].find("t_s")->floating, before - 2.0, 0.051);
  EXPECT_NEAR(ours[1].find("t_s")->floating, before - 1.0, 0.051);
  const json::Value* values = ours[0].find("data")->find("values");
  ASSERT_TRUE(values);
  ASSERT_TRUE(values->find("gap_ahead"));
  EXPECT_EQ(values->find("gap_ahead")->text, facts.at("gap_ahead"));
  EXPECT_FALSE(ours[1].find("data")->find("values"));
  EXPECT_FALSE(ours[2].find("data")->find("values"));
  for (const json::Value& e : ours) {
    ASSERT_TRUE(e.find("data")->find("moment"));
    EXPECT_EQ(e.find("data")->find("moment")->kind, json::Kind::object);
  }
}

// An F1 25 race at `clock_s` of the session with game id `id`, the driver
// in the car.
snapshot::GameSnapshot wired_f1(double clock_s, std::uint64_t id = 7) {
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::f1;
  snap.session.track_name = "Monza";
  snap.session.track_length_m = 5793;
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.session_number = 1;
  snap.session.session_id = id;
  snap.session.phase = snapshot::SessionPhase::green;
  snap.session.in_realtime = true;
  snap.session.time_s = clock_s;
  snapshot::CarSnapshot me = field_car("Me", "F1", true);
  me.laps = 2;
  me.lap_distance_m = 1000;
  snap.cars.push_back(me);
  snap.player.emplace();
  snap.player->speed_kmh = 200;
  return snap;
}

TEST_F(engineer_step_wired, a_rewind_takes_back_the_stretch_and_is_logged_once) {
  ServerRig rig(false);
  (void)engineer_step(rig.state, 990.0, wired_f1(302.5));
  (void)engineer_step(rig.state, 999.0, wired_f1(312.5));
  (void)rig.events();
  rig.state.notebook.now.marks = {"early", "late", "later"};
  rig.state.notebook.now.marks_at = {980.0, 990.0, 995.0};
  auto [to, from] = one_shot_channel<DecideReply>();
  rig.state.pending_decision = PendingDecision{std::move(from), {}};

  (void)engineer_step(rig.state, 1000.0, wired_f1(300.0));
  ASSERT_TRUE(rig.state.identity_outcome);
  EXPECT_EQ(rig.state.identity_outcome->change, engine::SessionChangeKind::rewound);
  EXPECT_EQ(rig.state.notebook.now.marks, std::vector<std::string>{"early"});
  EXPECT_FALSE(rig.state.pending_decision);
  EXPECT_EQ(rig.state.guard.rewind_at, 1000.0);
  const std::vector<json::Value> rewound = wired_of_kind(rig.event_values(), "session_rewound");
  ASSERT_EQ(rewound.size(), 1u);
  EXPECT_EQ(json::write_compact(*rewound[0].find("data")), R"({"from_s":312.5,"to_s":300.0})");
  EXPECT_EQ(rig.state.race_count, 1u);

  // The game's clock runs on, then settles back near where the rewind went:
  // the same rewind, not logged again, but it still forgets and abandons.
  (void)engineer_step(rig.state, 1001.0, wired_f1(305.0));
  auto [to2, from2] = one_shot_channel<DecideReply>();
  rig.state.pending_decision = PendingDecision{std::move(from2), {}};
  (void)engineer_step(rig.state, 1002.0, wired_f1(301.0));
  ASSERT_TRUE(rig.state.identity_outcome);
  EXPECT_EQ(rig.state.identity_outcome->change, engine::SessionChangeKind::rewound);
  EXPECT_TRUE(rig.state.identity_outcome->again);
  EXPECT_FALSE(rig.state.pending_decision);
  EXPECT_EQ(rig.state.guard.rewind_at, 1002.0);
  EXPECT_TRUE(wired_of_kind(rig.event_values(), "session_rewound").empty());
}

TEST_F(engineer_step_wired, a_restart_after_a_race_is_logged_resets_and_keeps_race_1) {
  ServerRig rig(false);
  (void)engineer_step(rig.state, 1.0, wired_f1(100.0, 7));
  ASSERT_EQ(rig.state.race_count, 1u);
  rig.state.digest.first_lap_s = 88.5;
  rig.state.guard.queue.push_back(engine::QueuedLine{});
  (void)rig.events();

  // The game's session id changes a minute later, the clock back at 5 s.
  const EngineerStep step = engineer_step(rig.state, 60.0, wired_f1(5.0, 8));
  ASSERT_TRUE(rig.state.identity_outcome);
  EXPECT_EQ(rig.state.identity_outcome->change, engine::SessionChangeKind::restarted);
  EXPECT_TRUE(std::any_of(step.events.begin(), step.events.end(),
                          [](const engine::RaceEvent& e) { return e.kind == "session_start"; }));
  EXPECT_EQ(rig.state.race_count, 1u);
  EXPECT_EQ(rig.state.briefing.race, "me-1700000000-1");
  EXPECT_EQ(rig.state.digest.first_lap_s, std::nullopt);
  const std::vector<json::Value> logged = rig.event_values();
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged[0].find("kind")->text, "session_restarted");
  EXPECT_EQ(logged[0].find("race")->text, "me-1700000000-1");
  EXPECT_EQ(json::write_compact(*logged[0].find("data")),
            R"({"attempt":1,"kind":"race","number":1,"track":"Monza"})");
  EXPECT_TRUE(wired_of_kind(logged, "race_started").empty());
}

}  // namespace
}  // namespace wendivalo::collector

namespace wendivalo::collector {
namespace {

// The benchmark race's field at Spa: a car sits within 0.1 s behind the
// player in the first laps. The step that makes the defend call builds its
// whole facts for it, as the call is checked and said at once.
TEST(engineer_step_facts, are_built_in_the_step_of_a_defend_call) {
  EngineerState state = engineer_state_new(std::nullopt, "defend", "en");
  bench::BenchRace race = bench::bench_race(40);
  std::optional<double> called_at;
  bool built = false;
  std::vector<std::string> said;
  for (int i = 0; i < 1200 && !called_at; ++i) {
    const snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, 0.1);
    const EngineerStep step = engineer_step(state, f.t, f.snapshot);
    // The call is remembered for its driver in the step that makes it.
    if (state.guard.alongside_behind) {
      called_at = f.t;
      built = state.facts_built;
      for (const RadioLineRecord& line : step.lines) said.push_back(line.text);
    }
  }
  ASSERT_TRUE(called_at) << "no defend call";
  EXPECT_TRUE(built);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(said[0].ends_with("behind. Defend.")) << said[0];
}

}  // namespace
}  // namespace wendivalo::collector
