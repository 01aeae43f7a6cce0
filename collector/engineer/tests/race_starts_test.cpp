// Race starts, rewinds and restarts: the race log's races and their heads,
// a restart after a race, a rewind's forgetting, and a start that waits for
// the engineer to be switched on.
#include "collector/engineer/race_starts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/tests/server_rig.h"
#include "collector/server/one_shot_channel.h"
#include "collector/status/app_version.h"
#include "engine/events/race_event.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/queued_line.h"
#include "engine/session/session_identity.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using engine::SessionChange;
using engine::SessionChangeKind;

// The driver is in the car at Monza.
snapshot::GameSnapshot in_the_car(bool with_player = true) {
  // The session is number 1, a race at Monza with realtime on. Without the player only the Rival
  // car is left, so the start has no own car to take a class from.
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::f1;
  snap.session.track_name = "Monza";
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.session_number = 1;
  snap.session.in_realtime = true;
  if (with_player) snap.cars.push_back(field_car("Me", "F1", true));
  snap.cars.push_back(field_car("Rival", "F1"));
  return snap;
}

// Keeps the order the object holds its members in, so comparing the result with a list checks the
// order of the keys as well as their presence.
std::vector<std::string> keys_of(const json::Value& v) {
  std::vector<std::string> out;
  for (const json::Member& m : v.members) out.push_back(m.key);
  return out;
}

// Only the kind is set. It is passed as the events of a step, apart from the SessionChange,
// because a session's change and its opening call can arrive in different steps.
std::vector<engine::RaceEvent> session_start_event() {
  engine::RaceEvent start;
  start.kind = "session_start";
  return {start};
}

// The driver's name is the first part of each race id expected here: "me" gives "me-1700000000-1".
// The environment belongs to the whole process, so it is unset again after each test.
class race_starts : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("WENDIVALO_DRIVER", "me", 1); }
  void TearDown() override { ::unsetenv("WENDIVALO_DRIVER"); }
};

TEST_F(race_starts, the_first_snapshot_in_the_car_begins_race_1_at_time_0) {
  // With both settings on, the start's data carries class, radio and vehicle; with both off, those
  // three keys are absent rather than null or empty.
  struct Row {
    bool levels;
    bool player;
    std::vector<std::string> keys;
  };
  const Row rows[] = {
      {true,
       true,
       {"app_version", "class", "engineer_version", "features", "kind", "lang", "multiclass",
        "number", "radio", "session", "sim", "track", "vehicle"}},
      {false,
       false,
       {"app_version", "engineer_version", "features", "kind", "lang", "multiclass", "number",
        "session", "sim", "track"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.levels);
    // Declared before the rig, so the switch is still installed while the rig is destroyed at the
    // end of each pass.
    engine::InstalledSwitches switches{{"ra.levels", row.levels}};
    ServerRig rig(false);
    race_starts_step(rig.state, 42.0, in_the_car(row.player), SessionChange{}, {});
    EXPECT_EQ(rig.state.race_count, 1u);
    EXPECT_EQ(rig.state.briefing.race, "me-1700000000-1");
    const std::vector<json::Value> logged = rig.event_values();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].find("kind")->text, "race_started");
    EXPECT_EQ(logged[0].find("race")->text, "me-1700000000-1");
    EXPECT_EQ(logged[0].find("seq")->unsigned_integer, 1u);
    // The step ran at 42.0, but the start it logs is stamped 0: the race's clock begins with the
    // race.
    EXPECT_EQ(logged[0].find("t_s")->floating, 0.0);
    const json::Value& data = *logged[0].find("data");
    EXPECT_EQ(keys_of(data), row.keys);
    EXPECT_EQ(data.find("app_version")->text, app_version());
    EXPECT_EQ(data.find("engineer_version")->text, "latest");
    EXPECT_EQ(data.find("lang")->text, "en");
    EXPECT_EQ(data.find("sim")->text, "f1");
    EXPECT_EQ(data.find("track")->text, "Monza");
    EXPECT_EQ(data.find("features")->kind, json::Kind::object);
    if (row.player) {
      EXPECT_EQ(data.find("class")->text, "F1");
    }

    // The same race goes on: no second start.
    race_starts_step(rig.state, 43.0, in_the_car(row.player), SessionChange{}, {});
    // A step in the car with no change and no events leaves a running race alone; being in the car
    // begins a race only while there is none.
    EXPECT_EQ(rig.state.race_count, 1u);
  }
}

TEST_F(race_starts, no_race_before_the_driver_is_in_the_car) {
  ServerRig rig(false);
  snapshot::GameSnapshot menus = in_the_car();
  // The player's car is still in the list. Realtime alone decides that he isn't in the car yet,
  // and until then neither the count nor the log moves.
  menus.session.in_realtime = false;
  race_starts_step(rig.state, 1.0, menus, SessionChange{}, {});
  EXPECT_EQ(rig.state.race_count, 0u);
  EXPECT_TRUE(rig.events().empty());
}

TEST_F(race_starts, a_restart_after_a_race_is_logged_resets_and_keeps_the_race) {
  ServerRig rig(false);
  race_starts_step(rig.state, 1.0, in_the_car(), SessionChange{}, {});
  (void)rig.events();
  // A queued line, a warmed voice and a waiting decision are put in place so that the reset has
  // something to clear. Without them the last three checks would hold on a fresh state too.
  rig.state.guard.queue.push_back(engine::QueuedLine{});
  rig.state.voice_warmed = true;
  // Only the receiving end moves into the state. The sending end lives until the test ends, so it
  // still exists when the step drops the decision.
  auto [to, from] = one_shot_channel<DecideReply>();
  rig.state.pending_decision = PendingDecision{std::move(from), {}};

  SessionChange restart;
  restart.change = SessionChangeKind::restarted;
  restart.attempt = 2;
  // The session start arrives in the same step as the restart. The restart decides the race, which
  // stays number 1, while the session start decides the reset.
  race_starts_step(rig.state, 90.0, in_the_car(), restart, session_start_event());
  EXPECT_EQ(rig.state.race_count, 1u);
  EXPECT_EQ(rig.state.briefing.race, "me-1700000000-1");
  const std::vector<json::Value> logged = rig.event_values();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].find("kind")->text, "session_restarted");
  EXPECT_EQ(logged[0].find("race")->text, "me-1700000000-1");
  // The attempt comes from the change; kind, number and track come from the snapshot.
  EXPECT_EQ(json::write_compact(*logged[0].find("data")),
            R"({"attempt":2,"kind":"race","number":1,"track":"Monza"})");
  // The session start that came with it reset the guard and the rest.
  EXPECT_TRUE(rig.state.guard.queue.empty());
  EXPECT_FALSE(rig.state.voice_warmed);
  EXPECT_FALSE(rig.state.pending_decision);
}

TEST_F(race_starts, a_restart_seen_from_the_menus_keeps_its_race_at_the_later_session_start) {
  ServerRig rig(false);
  race_starts_step(rig.state, 1.0, in_the_car(), SessionChange{}, {});
  (void)rig.events();
  snapshot::GameSnapshot menus = in_the_car();
  menus.session.in_realtime = false;
  SessionChange restart;
  restart.change = SessionChangeKind::restarted;
  restart.attempt = 1;
  // The restart is seen with realtime off and without a session start. It is logged from this step
  // on, but the reset has to wait for the opening call.
  race_starts_step(rig.state, 90.0, menus, restart, {});
  // A step with nothing to report lies between the two, so the restart must be remembered in the
  // state, not just read from the current change.
  race_starts_step(rig.state, 91.0, menus, SessionChange{}, {});
  rig.state.voice_warmed = true;

  // He sits in the car: the opening call of the restarted session comes now.
  race_starts_step(rig.state, 95.0, in_the_car(), SessionChange{}, session_start_event());
  EXPECT_EQ(rig.state.race_count, 1u);
  EXPECT_EQ(rig.state.briefing.race, "me-1700000000-1");
  // Read after all three steps: the restart is the race's second event, following race_started at
  // 1, and the late session start adds no head of its own.
  EXPECT_EQ(rig.events(), std::vector<std::string>{"me-1700000000-1/2 session_restarted"});
  EXPECT_FALSE(rig.state.voice_warmed);  // the session start's reset still ran

  // The next session start is a new session's again.
  race_starts_step(rig.state, 900.0, in_the_car(), SessionChange{}, session_start_event());
  // The first session start used up the remembered restart. This one, with no change beside it,
  // therefore counts as a new session and moves the race from 1 to 2.
  EXPECT_EQ(rig.state.race_count, 2u);
  // And a new session after a restart that never got its opening call.
  race_starts_step(rig.state, 990.0, menus, restart, {});
  SessionChange fresh;
  fresh.change = SessionChangeKind::new_;
  // A restart is remembered again from the step at 990, but the new session overrides it. If the
  // memory won, the count would stay at 2.
  race_starts_step(rig.state, 1000.0, in_the_car(), fresh, session_start_event());
  EXPECT_EQ(rig.state.race_count, 3u);
}

TEST_F(race_starts, joining_a_running_race_late_starts_its_session_with_back_in_car) {
  ServerRig rig(false);
  // No race is running, and both being in the car and the session start ask for one. Together they
  // must make a single race, not two.
  race_starts_step(rig.state, 1.0, in_the_car(), SessionChange{}, session_start_event());
  ASSERT_EQ(rig.state.race_count, 1u);
  // The one event says back_in_car. By itself it is a hop and changes nothing; it opens a session
  // only when a new one was seen and has had no opening yet.
  std::vector<engine::RaceEvent> back(1);
  back[0].kind = "back_in_car";
  // A hop out of the car and back in the same session is no session start.
  rig.state.voice_warmed = true;
  race_starts_step(rig.state, 50.0, in_the_car(), SessionChange{}, back);
  EXPECT_EQ(rig.state.race_count, 1u);
  EXPECT_TRUE(rig.state.voice_warmed);

  snapshot::GameSnapshot menus = in_the_car();
  menus.session.in_realtime = false;
  SessionChange fresh;
  fresh.change = SessionChangeKind::new_;
  // The new session is reported once, from the menus, with no opening event. The step at 620
  // carries no change, so the state has to remember that an opening is still due.
  race_starts_step(rig.state, 600.0, menus, fresh, {});
  rig.state.guard.queue.push_back(engine::QueuedLine{});
  race_starts_step(rig.state, 620.0, in_the_car(), SessionChange{}, back);
  EXPECT_EQ(rig.state.race_count, 2u);
  EXPECT_EQ(rig.state.briefing.race, "me-1700000000-2");
  // The line was queued after the new session was first seen, so it is the step back into the car
  // that empties the queue, just as a session start would.
  EXPECT_TRUE(rig.state.guard.queue.empty());
  EXPECT_FALSE(rig.state.voice_warmed);
  // Its opening came: a later hop is a hop again.
  rig.state.voice_warmed = true;
  race_starts_step(rig.state, 700.0, in_the_car(), SessionChange{}, back);
  // The opening was used up at 620, so the same event at 700 neither adds a race nor cools the
  // voice.
  EXPECT_EQ(rig.state.race_count, 2u);
  EXPECT_TRUE(rig.state.voice_warmed);
}

TEST_F(race_starts, a_session_start_begins_a_new_race) {
  ServerRig rig(false);
  race_starts_step(rig.state, 1.0, in_the_car(), SessionChange{}, {});
  SessionChange fresh;
  fresh.change = SessionChangeKind::new_;
  race_starts_step(rig.state, 900.0, in_the_car(), fresh, session_start_event());
  EXPECT_EQ(rig.state.race_count, 2u);
  // The sequence number starts over with each race: the second race's head is 1 again, not 2, and
  // only the last part of the id tells the races apart.
  EXPECT_EQ(rig.events(), (std::vector<std::string>{"me-1700000000-1/1 race_started",
                                                    "me-1700000000-2/1 race_started"}));
  // A restart before any race is a new race of its own.
  ServerRig first(false);
  SessionChange restart;
  restart.change = SessionChangeKind::restarted;
  // With no earlier race to keep, the restart is not logged as one. The log gets a plain
  // race_started for race 1.
  race_starts_step(first.state, 1.0, in_the_car(), restart, session_start_event());
  EXPECT_EQ(first.state.race_count, 1u);
  EXPECT_EQ(first.events(), std::vector<std::string>{"me-1700000000-1/1 race_started"});
}

TEST_F(race_starts, a_rewind_is_logged_once_and_abandons_the_decision_each_time) {
  ServerRig rig;
  // A count of 1 stands for a race already under way. At 0, being in the car would begin one, and
  // its head would join the rewind in the log.
  rig.state.race_count = 1;
  SessionChange back;
  back.change = SessionChangeKind::rewound;
  back.from_s = 312.5;
  back.to_s = 300.0;
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again);
    back.again = again;
    auto [to, from] = one_shot_channel<DecideReply>();
    // Set anew in each pass, since the first rewind has already dropped the one before. A repeated
    // rewind logs nothing but must still abandon what was asked meanwhile.
    rig.state.pending_decision = PendingDecision{std::move(from), {}};
    race_starts_step(rig.state, 1000.0, in_the_car(), back, {});
    EXPECT_FALSE(rig.state.pending_decision);
    // The guard gets the step's own clock, 1000.0, not the session times 312.5 and 300.0, which go
    // only into the event.
    EXPECT_EQ(rig.state.guard.rewind_at, 1000.0);
    const std::vector<json::Value> logged = rig.event_values();
    if (again) {
      EXPECT_TRUE(logged.empty());
      continue;
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].find("kind")->text, "session_rewound");
    EXPECT_EQ(json::write_compact(*logged[0].find("data")), R"({"from_s":312.5,"to_s":300.0})");
  }
}

TEST_F(race_starts, a_start_while_switched_off_waits_and_heads_the_race_when_back_on) {
  ServerRig rig(false);
  rig.state.engineer_on->store(false);
  race_starts_step(rig.state, 10.0, in_the_car(), SessionChange{}, {});
  ASSERT_TRUE(rig.state.pending_race_start);
  // The race has its id already while the engineer is off; only its head is held back.
  EXPECT_EQ(rig.state.briefing.race, "me-1700000000-1");
  EXPECT_TRUE(rig.events().empty());

  // Ten minutes later the engineer is on: the first write begins the race,
  // at that time, and makes the machine description due again.
  rig.state.machine_logged = true;
  rig.state.engineer_on->store(true);
  race_starts_step(rig.state, 610.0, in_the_car(), SessionChange{}, {});
  EXPECT_TRUE(rig.state.pending_race_start);  // nothing was logged yet
  // Asking for the log has a side effect: it sends the held head first, stamped with the time
  // passed in, and clears the wait. Code with nothing to write should therefore not ask for it.
  ASSERT_TRUE(engineer_race_log(rig.state, 610.0));
  const std::vector<json::Value> logged = rig.event_values();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].find("kind")->text, "race_started");
  // The head bears 610, the time of the first write, not the 10 at which the race was noticed.
  EXPECT_EQ(logged[0].find("t_s")->floating, 610.0);
  EXPECT_FALSE(rig.state.machine_logged);
  EXPECT_FALSE(rig.state.pending_race_start);
}

TEST_F(race_starts, without_a_server_client_a_race_begins_with_nothing_held_to_send) {
  // Switched off or on, no client means no race log to head.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    // The second argument becomes the middle part of the race ids, and the missing client is what
    // leaves the state without a race log.
    EngineerState state = engineer_state_new(std::nullopt, "1700000000", "en");
    state.engineer_on->store(on);
    race_starts_step(state, 10.0, in_the_car(), SessionChange{}, {});
    EXPECT_EQ(state.race_count, 1u);
    EXPECT_EQ(state.briefing.race, "me-1700000000-1");
    // Unlike a race with a client that is switched off, no head is held here, as there is no log
    // it could ever go to.
    EXPECT_FALSE(state.pending_race_start);
    EXPECT_EQ(engineer_race_log(state, 10.0), nullptr);
  }
}

}  // namespace
}  // namespace wendivalo::collector
