// The guard in the engineer's step: events admitted and urgent ones said at
// once, the driver's turn, the side call, the gap words, and every decision
// and line said written to the run's timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/engineer/engineer.h"
#include "collector/engineer/engineer_tick.h"
#include "collector/loop/collector_tick.h"
#include "collector/session/session_folder.h"
#include "collector/status/radio_line_record.h"
#include "collector/testing/offline_sign_in.h"
#include "collector/testing/temp_folder.h"
#include "collector/testing/timeline_entries.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/topic_severity.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"
#include "engine/guard/review/radio_commands.h"
#include "snapshot/f1_records.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// An engineer with a live status and a timeline file.
struct RadioRig {
  // Declared first, so it is destroyed last: folder and state, which hold the timeline writer, go
  // before the directory their file lies in.
  testing::TempFolder tmp;
  std::shared_ptr<SessionFolder> folder = std::make_shared<SessionFolder>();
  EngineerState state;
  explicit RadioRig(const char* language = "en") {
    folder->status = std::make_shared<SharedLiveStatus>();
    folder->start = std::chrono::steady_clock::now();
    auto timeline = TimelineWriter::create(tmp / "timeline.jsonl");
    // A writer that cannot be created leaves folder->timeline as the folder made it. The rig does
    // not fail by itself then; a test notices when the entries it expects do not turn up.
    if (timeline) folder->timeline = std::move(*timeline);
    // This assignment replaces the whole state, so the folder has to be put in after it. The state
    // and the rig then share one SessionFolder, which is how a test reads back what a step wrote.
    state = engineer_state_new(std::nullopt, "test", language);
    state.folder = folder;
  }
  // The data of every timeline entry of `event` so far, oldest first.
  std::vector<json::Value> entries(std::string_view event) {
    (void)timeline_flush(*folder);
    // The file is read again from the start on each call, after the flush, so the result also
    // holds the entries of earlier steps. Tests pick theirs out by text, outcome or time.
    return testing::timeline_entries(tmp / "timeline.jsonl", event);
  }
};

// A missing key reads as an empty string, so a comparison with a non-empty text fails instead of
// crashing. A test that cares whether the key is there at all has to use find.
std::string text_of(const json::Value& data, std::string_view key) {
  const json::Value* v = data.find(key);
  return v ? v->text : std::string();
}

// Another car in the player's frame: lateral > 0 is on the left.
struct Other {
  // Offsets from the player, who stands at {100, 0, 200} in race(): lateral is taken from x and
  // longitudinal is added to z.
  double lateral = 0;
  double longitudinal = 0;
};

// An F1 25 race in the green at `clock_s`, the player at speed heading +z.
snapshot::GameSnapshot race(double clock_s, std::vector<Other> others = {}) {
  // The position stays fixed whatever the clock says; what moves with clock_s is the session time
  // and the player's lap distance, 1010 at 10 s. Two snapshots a step apart are otherwise equal,
  // so an event in a test comes from what that test changed or from the start of the session.
  snapshot::GameSnapshot snap;
  snap.sim = snapshot::Sim::f1;
  snap.session.track_name = "Monaco";
  snap.session.track_length_m = 3337;
  snap.session.session_kind = snapshot::SessionKind::race;
  snap.session.session_number = 1;
  snap.session.phase = snapshot::SessionPhase::green;
  snap.session.in_realtime = true;
  snap.session.time_s = clock_s;
  snapshot::CarSnapshot me;
  me.car_id = 0;
  me.is_player = true;
  me.driver = "Me";
  me.laps = 2;
  me.class_place = 2;
  me.lap_distance_m = 1000 + clock_s;
  me.speed_kmh = 150;
  me.position = {100, 0, 200};
  me.heading = {0, 1};
  snap.cars.push_back(me);
  // The player holds id 0, so the others count from 1.
  std::int32_t id = 1;
  for (const Other& o : others) {
    snapshot::CarSnapshot car;
    car.car_id = id++;
    car.driver = "Ana Souza";
    car.laps = 2;
    // Each other car gets class place 1, ahead of the player's 2. With more than one car in
    // `others` they would share the place; the tests here pass one at most.
    car.class_place = 1;
    car.speed_kmh = 150;
    // With lateral 3 and longitudinal 1 the car stands at {97, 0, 201}: to the left of a player
    // heading +z and slightly in front.
    car.position = {100 - o.lateral, 0, 200 + o.longitudinal};
    car.heading = {0, 1};
    snap.cars.push_back(car);
  }
  // The player block is optional and starts out empty. It must exist before its wheels are filled
  // below, and scenario builders such as lap_deleted_at_60 write through it without a check.
  snap.player.emplace();
  snap.player->speed_kmh = 150;
  // A fresh set: a worn one is a call of its own.
  for (snapshot::WheelSnapshot& wheel : snap.player->wheels) wheel.wear = 1;
  return snap;
}

// Sets both the phase and the safety car field; the rest is the plain race, so switching from race
// to this at 10 s changes these two things alone.
snapshot::GameSnapshot safety_car(double clock_s) {
  snapshot::GameSnapshot snap = race(clock_s);
  snap.session.phase = snapshot::SessionPhase::full_course_yellow;
  snap.session.safety_car = snapshot::SafetyCar::full;
  return snap;
}

// One car, 3 to the left and 1 ahead. Stepping from race to this makes it appear beside the player
// from one snapshot to the next, which raises car_left.
snapshot::GameSnapshot alongside(double clock_s) { return race(clock_s, {{3, 1}}); }

// An info line made at `t` that may wait a minute.
engine::QueuedLine info_line(double t, std::string text) {
  // The expiry is counted from the making: a line made at 9.75 lasts until 69.75, well past the
  // steps of the tests that queue one, so it does not drop out by age while they look at it.
  engine::QueuedLine line;
  line.text = std::move(text);
  line.kind = "fallback";
  line.made_at = t;
  line.expires_at = t + 60;
  return line;
}

// A quarter-second step at `t`, the session clock running with it; every
// step's guard log must be empty after it.
EngineerStep step_at(EngineerState& state, double t,
                     const std::function<snapshot::GameSnapshot(double)>& make) {
  // The same t is the step's own time and the clock of the snapshot, so times in the timeline can
  // be compared directly with session times.
  EngineerStep step = engineer_step(state, t, make(t));
  // The step is expected to move the guard's log into the timeline before it returns. Tests
  // therefore look for decisions in the "guard" entries of the file and not in state.guard.log.
  EXPECT_TRUE(state.guard.log.empty()) << "at " << t;
  return step;
}

// Plants leftovers by hand that a quiet step has to clear: a name for a car ahead when there is
// none, a side call with nobody alongside, and a driver's turn that has to be passed on to the
// guard.
TEST(engineer_step, a_step_without_events_still_runs_the_guard_stages) {
  RadioRig rig;
  // Twelve steps, from 0 to 2.75, so that the session's opening calls are over and the step at 3
  // has neither events nor lines of its own.
  for (double t = 0; t < 3; t += 0.25) step_at(rig.state, t, [](double c) { return race(c); });
  rig.state.gap_words.car_ahead = "stale";
  rig.state.guard.side_call_since = 1.0;
  rig.state.driver_talking = true;

  const EngineerStep step = step_at(rig.state, 3, [](double c) { return race(c); });
  EXPECT_TRUE(step.events.empty());
  EXPECT_TRUE(step.lines.empty());
  EXPECT_FALSE(rig.state.review_facts.facts.empty());  // built for the review
  EXPECT_EQ(rig.state.guard.last_review_at, 3.0);
  EXPECT_FALSE(rig.state.gap_words.car_ahead);
  EXPECT_FALSE(rig.state.guard.side_call_since);  // no side call stands
  EXPECT_TRUE(rig.state.guard.driver_talking);
  // The driver's turn was logged and taken out into the timeline.
  const std::vector<json::Value> guard = rig.entries("guard");
  ASSERT_FALSE(guard.empty());
  EXPECT_EQ(text_of(guard.back(), "outcome"), "lines wait: the driver is talking");
  EXPECT_EQ(text_of(guard.back(), "what"), "the driver's turn");
  // The entry carries the time of the step in which the guard learned of the driver's turn.
  EXPECT_EQ(guard.back().find("t_s")->floating, 3.0);
  ASSERT_TRUE(guard.back().find("moment"));
  EXPECT_EQ(guard.back().find("moment")->kind, json::Kind::object);
}

// driver_talking is set on the engineer's state in both passes; what differs is whether the step
// hands it on to the guard, and that hangs on the switch.
TEST(engineer_step, the_driver_counts_as_talking_only_with_the_switch_on) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    engine::InstalledSwitches switches{{"s2.reconsider_waiting", on}};
    RadioRig rig;
    rig.state.driver_talking = true;
    step_at(rig.state, 0, [](double c) { return race(c); });
    EXPECT_EQ(rig.state.guard.driver_talking, on);
  }
}

// The first row is the one that holds the lines: 104.9 - 100 = 4.9 s after the question. Each
// other row changes one thing: exactly 5 s have passed, so the limit itself no longer holds; no
// question is pending; or the switch is off.
TEST(engineer_step, a_question_in_flight_holds_the_lines_for_5_s) {
  struct Row {
    double t;
    bool pending;
    bool switch_on;
    bool talking;
  };
  const Row rows[] = {
      {104.9, true, true, true},
      {105.0, true, true, false},
      {104.9, false, true, false},
      {104.9, true, false, false},
  };
  // The rows share the sent time of 100.0, so in the third row an old sent time without a pending
  // question must not count as talking.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.t);
    engine::InstalledSwitches switches{{"s2.reconsider_waiting", row.switch_on}};
    RadioRig rig;
    rig.state.question_sent_at = 100.0;
    // The server has not answered yet: its end of the channel stays open.
    auto [server, reply] = one_shot_channel<AskReply>();
    // Only the reply end moves into the state. The server end stays a local of this loop body and
    // so outlives the step, which keeps the question unanswered and its channel open.
    if (row.pending) rig.state.pending_question = PendingQuestion{std::move(reply), {}};
    step_at(rig.state, row.t, [](double c) { return race(c); });
    EXPECT_EQ(rig.state.guard.driver_talking, row.talking);
  }
}

// Runs the same waiting candidate twice. Without a client the backup rules take its key in the
// step it is due; with one signed in, brain_answers is true and the candidate is left for the
// server.
TEST(engineer_step, without_a_server_candidates_go_to_the_backup_rules_at_once) {
  for (const bool client : {false, true}) {
    SCOPED_TRACE(client);
    RadioRig rig;
    if (client) engineer_sign_in_offline(rig.state);
    // After the first step: its new session would reset the guard. Without a
    // server its opening calls are said then, so the lap waits out the gap.
    step_at(rig.state, 9, [](double c) { return race(c); });
    // Made at 14, the time of the next step, so the backup rules must act on it with no waiting
    // time at all.
    rig.state.guard.waiting_candidates.push_back(engine::WaitingCandidate{
        engine::EventCandidate{
            .id = "c1", .kind = "lap", .say = "Lap done.", .clip = std::nullopt, .t_s = 14},
        14});
    const EngineerStep step = step_at(rig.state, 14, [](double c) { return race(c); });
    EXPECT_EQ(rig.state.guard.brain_answers, client);
    const std::vector<std::string>& taken = rig.state.guard.candidate_keys_taken;
    // A key in candidate_keys_taken means the candidate has been dealt with, so the expectation is
    // the reverse of client.
    EXPECT_EQ(std::find(taken.begin(), taken.end(), "c1") != taken.end(), !client);
    // The line said is the digest's last line too.
    EXPECT_EQ(rig.state.digest.last_said_at, rig.state.guard.last_said_at);
    // An equivalence, so it holds in both passes: a line in the step's result must have set the
    // last said time to 14, and a step without lines must have left it alone.
    EXPECT_EQ(rig.state.guard.last_said_at == std::optional<double>(14), !step.lines.empty());
  }
}

// The game deletes the lap being driven at 60 s.
snapshot::GameSnapshot lap_deleted_at_60(double clock_s) {
  // The flag stays up from 60 s on instead of showing for one snapshot, so a caller stepping to 90
  // s also checks that the call is not repeated while the lap remains invalid.
  snapshot::GameSnapshot snap = race(clock_s);
  snap.player->lap_invalid = clock_s >= 60;
  return snap;
}

// Four runs, two languages with and without a client. The signed-in client is offline and brings
// no line, so what tells the cases apart is whether the backup rules speak the call or drop it.
TEST(engineer_step, with_no_server_the_deleted_lap_is_said_and_a_server_keeps_its_choice) {
  struct Row {
    const char* language;
    const char* deleted;
  };
  const Row rows[] = {{"en", "That lap's been deleted."}, {"pt-BR", "Essa volta foi anulada."}};
  for (const Row& row : rows) {
    for (const bool client : {false, true}) {
      SCOPED_TRACE(std::string(row.language) + (client ? " with a server" : " with none"));
      RadioRig rig(row.language);
      if (client) engineer_sign_in_offline(rig.state);
      for (double t = 0; t <= 90; t += 0.25) step_at(rig.state, t, lap_deleted_at_60);

      std::vector<double> said_at;
      // The clip name is the same in both languages; only the text follows the language given to
      // the rig.
      for (const json::Value& line : rig.entries("radio_line")) {
        if (text_of(line, "text") != row.deleted) continue;
        said_at.push_back(line.find("t_s")->floating);
        EXPECT_EQ(text_of(line, "clip"), "lap_invalid");
      }
      // Looks for the guard's record of having passed the call over. That record must exist with a
      // client and must be missing without one, where the call was spoken instead.
      bool left_to_the_server = false;
      for (const json::Value& g : rig.entries("guard"))
        left_to_the_server |=
            text_of(g, "what") == row.deleted && text_of(g, "outcome") == "dropped by fallback";
      // A server that leaves the call unsaid chose to.
      EXPECT_EQ(left_to_the_server, client);
      if (client) {
        EXPECT_TRUE(said_at.empty());
        continue;
      }
      // Exactly one, although the lap stays invalid for the remaining 30 s of steps.
      ASSERT_EQ(said_at.size(), 1U);
      // The call may wait for the pacing but has to come within 8 s: 67.75 would pass, 68 would
      // not.
      EXPECT_GE(said_at[0], 60);
      EXPECT_LT(said_at[0] - 60, 8);
    }
  }
}

// Steps until the first step whose events hold `kind`; that step.
std::optional<EngineerStep> until_event(EngineerState& state, std::string_view kind, double from,
                                        double to,
                                        const std::function<snapshot::GameSnapshot(double)>& make) {
  // Both ends are included, and 0.25 adds up without rounding, so t hits values such as 10 or 20
  // exactly. The state is left just after the step returned; lines said in earlier steps of the
  // search are not in the result, only in the timeline.
  for (double t = from; t <= to; t += 0.25) {
    EngineerStep step = step_at(state, t, make);
    for (const engine::RaceEvent& e : step.events)
      if (e.kind == kind) return step;
  }
  return std::nullopt;
}

// Each scenario starts after 10 s of plain racing and must bring its event by 20 s. The line is
// then checked in two places, the step's result and the timeline, because the page and the file
// are fed separately from one another.
TEST(engineer_step, an_urgent_event_is_said_in_the_step_it_comes_before_any_other_line) {
  struct Row {
    const char* name;
    const char* kind;
    std::function<snapshot::GameSnapshot(double)> make;  // from 10 s on
  };
  const std::vector<Row> rows = {
      {"safety car", "safety_car", safety_car},
      {"car alongside", "car_left", alongside},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RadioRig rig;
    for (double t = 0; t < 10; t += 0.25) step_at(rig.state, t, [](double c) { return race(c); });
    // An info line waiting in the queue never goes first.
    rig.state.guard.queue.push_back(info_line(9.75, "Keep it clean, long race."));
    const std::optional<EngineerStep> step = until_event(rig.state, row.kind, 10, 20, row.make);
    ASSERT_TRUE(step);
    std::string say;
    for (const engine::RaceEvent& e : step->events)
      if (e.kind == row.kind) say = e.say;
    // Without a line, front() below would have nothing to refer to, so this stops the test here.
    ASSERT_FALSE(step->lines.empty());
    const RadioLineRecord& first = step->lines.front();
    EXPECT_EQ(first.text, say);
    EXPECT_EQ(first.priority, engine::Priority::urgent);
    EXPECT_EQ(first.source, "spotter");
    // The time of the line equals the time of the event: no step lies between noticing and saying.
    EXPECT_EQ(first.t_s, step->events.front().t_s);

    bool spoken = false;
    for (const json::Value& g : rig.entries("guard"))
      spoken |= text_of(g, "what") == say && text_of(g, "outcome") == "spoken: urgent";
    EXPECT_TRUE(spoken);
    // The first line of its moment in the timeline too.
    const std::vector<json::Value> said = rig.entries("radio_line");
    // Entries come oldest first, so the first one with this time is the first line said in that
    // step. Had the queued info line gone out before the urgent one, it would be found here and
    // the text check would fail.
    const auto at = std::find_if(said.begin(), said.end(), [&](const json::Value& line) {
      return line.find("t_s")->floating == first.t_s;
    });
    ASSERT_NE(at, said.end());
    EXPECT_EQ(text_of(*at, "text"), say);
    EXPECT_EQ(text_of(*at, "source"), "spotter");
    EXPECT_TRUE(at->find("moment"));
  }
}

// Switching the spotter off does not stop the detection: car_left must still appear among the
// step's events. What changes is that the guard drops the line and logs the reason.
TEST(engineer_step, a_call_the_driver_switched_off_is_not_said_and_the_timeline_says_why) {
  RadioRig rig;
  // After the first step: its new session would reset the log, not the switch.
  step_at(rig.state, 0, [](double c) { return race(c); });
  // The command is given between two steps, at 0.1, so its log entry waits in the guard until the
  // step at 0.25 carries it to the timeline.
  ASSERT_TRUE(engine::guard_apply_radio_command(rig.state.guard, 0.1, "spotter_off"));
  for (double t = 0.25; t < 10; t += 0.25) step_at(rig.state, t, [](double c) { return race(c); });
  const std::optional<EngineerStep> step = until_event(rig.state, "car_left", 10, 20, alongside);
  ASSERT_TRUE(step);
  std::string say;
  for (const engine::RaceEvent& e : step->events)
    if (e.kind == "car_left") say = e.say;
  for (const RadioLineRecord& line : step->lines) EXPECT_NE(line.text, say);
  for (const json::Value& line : rig.entries("radio_line")) EXPECT_NE(text_of(line, "text"), say);

  const std::vector<json::Value> guard = rig.entries("guard");
  // One entry for the switch and one for the dropped call at the least; the loops below then look
  // for each by its outcome.
  ASSERT_GE(guard.size(), 2u);
  bool switched = false;
  for (const json::Value& g : guard)
    switched |= text_of(g, "outcome") == "the driver switched the radio";
  EXPECT_TRUE(switched);
  bool why = false;
  for (const json::Value& g : guard)
    why |=
        text_of(g, "what") == say && text_of(g, "outcome") == "dropped: the driver switched it off";
  EXPECT_TRUE(why);
}

// Every radio_line text of the timeline and every guard entry's outcome for
// `what`.
struct Heard {
  // The lines are not filtered by `what`, since a joined call stands in the timeline as a longer
  // text that holds it. The outcomes are filtered by the exact text.
  std::vector<std::string> lines;
  std::vector<std::string> outcomes;
};
Heard heard_of(RadioRig& rig, std::string_view what) {
  Heard heard;
  for (const json::Value& line : rig.entries("radio_line"))
    heard.lines.push_back(text_of(line, "text"));
  for (const json::Value& g : rig.entries("guard"))
    if (text_of(g, "what") == what) heard.outcomes.push_back(text_of(g, "outcome"));
  return heard;
}

// Searches for a part and not for equality, because a call may be joined to another. An empty part
// is found in any text, so a caller has to make sure first that its part is not empty.
bool any_holds(const std::vector<std::string>& texts, std::string_view part) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& text) { return text.find(part) != std::string::npos; });
}

// The two opening calls are read from the events of the first step and compared with what went out
// on the radio, so the test does not depend on the wording in either language.
TEST(engineer_step, the_sessions_opening_calls_are_said_in_its_first_step) {
  for (const char* language : {"en", "pt-BR"}) {
    SCOPED_TRACE(language);
    RadioRig rig(language);
    const EngineerStep first = step_at(rig.state, 0, [](double c) { return race(c); });
    std::string start;
    std::string radio_check;
    for (const engine::RaceEvent& e : first.events) {
      if (e.kind == "session_start") start = e.say;
      if (e.kind == "in_car") radio_check = e.say;
    }
    // Both must have a text: starts_with and any_holds would be true for an empty one and prove
    // nothing.
    ASSERT_FALSE(start.empty());
    ASSERT_FALSE(radio_check.empty());
    for (double t = 0.25; t <= 3; t += 0.25)
      step_at(rig.state, t, [](double c) { return race(c); });
    // One call at once: the radio check joins the session's start.
    const Heard heard = heard_of(rig, radio_check);
    ASSERT_FALSE(heard.lines.empty());
    EXPECT_TRUE(heard.lines[0].starts_with(start)) << heard.lines[0];
    EXPECT_TRUE(any_holds(heard.lines, radio_check));
    // One outcome and no more: the radio check is logged as joined and must not be spoken again on
    // its own in the steps up to 3 s.
    EXPECT_EQ(heard.outcomes, std::vector<std::string>{"joined with the line before"});
  }
}

// The flag is not an urgent spotter call. It goes through the backup rules, as "spoken: fallback"
// shows, and still has to be said in the very step that raises it, with no other line beside it.
TEST(engineer_step, the_leaders_flag_is_said_in_the_step_the_phase_turns_chequered) {
  RadioRig rig;
  for (double t = 0; t < 10; t += 0.25) step_at(rig.state, t, [](double c) { return race(c); });
  const auto chequered = [](double c) {
    snapshot::GameSnapshot snap = race(c);
    snap.session.phase = snapshot::SessionPhase::checkered;
    return snap;
  };
  const std::optional<EngineerStep> step = until_event(rig.state, "leader_flag", 10, 11, chequered);
  ASSERT_TRUE(step);
  std::string say;
  for (const engine::RaceEvent& e : step->events)
    if (e.kind == "leader_flag") say = e.say;
  ASSERT_EQ(step->lines.size(), 1u);
  EXPECT_EQ(step->lines[0].text, say);
  const Heard heard = heard_of(rig, say);
  EXPECT_EQ(heard.outcomes, std::vector<std::string>{"spoken: fallback"});
}

// One snapshot brings two related calls, a track limits point and a penalty warning. They have to
// go out as one line, and not again later.
TEST(engineer_step, the_track_limits_warning_is_said_with_the_track_limits_call) {
  RadioRig rig;
  const auto limits = [](double c) {
    snapshot::GameSnapshot snap = race(c);
    // The point count and the penalty event are repeated in each snapshot from 20 s on, with the
    // same id, as a state that stays in view. Saying them once therefore means recognising them as
    // already known.
    snap.player->track_limit_points = 1;
    snap.penalty_events.push_back(snapshot::F1PenaltyEvent{
        .id = "f1:20.00:0:warning:track_limits",
        .kind = snapshot::F1PenaltyWarning{.reason = "Track limits", .count = 1},
        .car_id = 0});
    return snap;
  };
  for (double t = 0; t < 20; t += 0.25) step_at(rig.state, t, [](double c) { return race(c); });
  const std::optional<EngineerStep> step = until_event(rig.state, "warning", 20, 21, limits);
  ASSERT_TRUE(step);
  std::string call;
  std::string warning;
  for (const engine::RaceEvent& e : step->events) {
    if (e.kind == "track_limits") call = e.say;
    if (e.kind == "warning") warning = e.say;
  }
  ASSERT_FALSE(call.empty());
  // Goes on for another minute with the unchanged snapshot, long enough to catch a second warning
  // said after the pacing gap has passed.
  for (double t = 20.25; t <= 80; t += 0.25) step_at(rig.state, t, limits);

  std::vector<std::pair<double, std::string>> said;
  for (const json::Value& line : rig.entries("radio_line"))
    if (line.find("t_s")->floating >= 20)
      said.emplace_back(line.find("t_s")->floating, text_of(line, "text"));
  // The warning of the same moment goes with the call.
  ASSERT_EQ(said.size(), 1u);
  // The call comes first, then a space, then the warning, all at 20, the time of the step in which
  // both came up.
  EXPECT_EQ(said[0], (std::pair<double, std::string>{20, call + " " + warning}));
  EXPECT_EQ(heard_of(rig, warning).outcomes,
            std::vector<std::string>{"joined with the line before"});
}

// Tells apart the few facts made in each step, kept in review_facts, and the whole set, which is
// built when something asks for it. facts_built says whether the whole set exists for the latest
// step.
TEST(engineer_step, builds_its_facts_only_in_a_step_with_a_line_to_review) {
  RadioRig rig;
  // A car straight ahead, 30 further along +z, gives the facts a name to report: "Ana Souza" in
  // full and "Souza" in the gap words.
  const auto ahead = [](double c) { return race(c, {{0, 30}}); };
  for (double t = 0; t < 3; t += 0.25) step_at(rig.state, t, ahead);
  // Leftovers of the opening steps would be lines to review and would cause the whole facts to be
  // built, so both lists are emptied.
  rig.state.guard.queue.clear();
  rig.state.guard.waiting_candidates.clear();
  rig.state.guard.last_said_at = 3.0;  // no routine report is due

  (void)step_at(rig.state, 3, ahead);
  EXPECT_FALSE(rig.state.facts_built);
  EXPECT_EQ(engine::fact_text(rig.state.review_facts.facts, "driver_ahead"), "Ana Souza");
  EXPECT_EQ(rig.state.gap_words.car_ahead, "Souza");  // from the few facts
  EXPECT_EQ(engine::fact_text(engineer_step_facts(rig.state, ahead(3)), "driver_ahead"),
            "Ana Souza");  // built at the first read after the step
  EXPECT_TRUE(rig.state.facts_built);

  // A line picked after a long quiet goes to the final check: the whole facts.
  engine::QueuedLine line = info_line(3.25, "Ahead, {driver_ahead}.");
  // Matches the green phase that race() sets, so a change of flag is no reason to treat the line
  // differently.
  line.made_flag = "green";
  rig.state.guard.queue.push_back(std::move(line));
  // The last line now lies 103.25 s back and no unasked line is remembered, so pacing does not
  // hold the line and it reaches the final check in this step.
  rig.state.guard.last_said_at = -100.0;
  rig.state.guard.unasked_said_at.reset();
  const EngineerStep step = step_at(rig.state, 3.25, ahead);
  ASSERT_EQ(step.lines.size(), 1u);
  EXPECT_TRUE(rig.state.facts_built);
}

// A line held by the pacing or by the driver's talking is judged for the
// levels and shown on the page from the few facts, unless its text names a
// fact outside them; either way its text is the one the whole facts fill.
TEST(engineer_step, a_held_line_builds_the_whole_facts_only_for_a_fact_outside_the_few) {
  // The texts in the rows use either facts among the few (driver_ahead, class_place, gap_ahead) or
  // one outside them (laps_done). `built` must follow the text alone, whichever way the line is
  // held.
  struct Row {
    const char* text;
    bool talking;  // held by the driver's talking, else by the gap after the last line
    bool built;
    std::vector<std::string> upcoming;
  };
  const Row rows[] = {
      {"{driver_ahead} ahead, you are P{class_place}.", false, false, {"Souza ahead, you are P2."}},
      {"{driver_ahead} ahead, you are P{class_place}.", true, false, {"Souza ahead, you are P2."}},
      // The routine gap report: no page text, and the levels read the few.
      {"{driver_ahead}, {gap_ahead} ahead.", false, false, {}},
      {"Lap {laps_done} done, P{class_place}.", false, true, {"Lap 2 done, P2."}},
      {"Lap {laps_done} done, P{class_place}.", true, true, {"Lap 2 done, P2."}},
  };
  const auto ahead = [](double c) { return race(c, {{0, 30}}); };
  for (const Row& row : rows) {
    RadioRig rig;
    for (double t = 0; t < 3; t += 0.25) step_at(rig.state, t, ahead);
    rig.state.guard.queue.clear();
    rig.state.guard.waiting_candidates.clear();
    // Leaves one reason for the hold. With the driver talking, the last line is 103 s old, so
    // pacing cannot be the cause; otherwise it is half a second old at the step at 3.
    rig.state.guard.last_said_at = row.talking ? -100.0 : 2.5;
    engine::QueuedLine line = info_line(3, row.text);
    line.made_flag = "green";
    line.topic_severity = engine::topic_severity_single(engine::Topic::near_cars, 1);
    rig.state.guard.queue.push_back(std::move(line));

    const snapshot::GameSnapshot snap = ahead(3);
    const std::optional<std::string> recording;
    const EngineerTickOutput out = engineer_tick(
        rig.state, 3,
        EngineerTickInput{
            .talking = row.talking, .t = 3, .snapshot = snap, .recording = recording});
    // Has to be checked before engineer_step_facts is called further down, since that call builds
    // the whole facts and would make this true in every row.
    EXPECT_EQ(rig.state.facts_built, row.built) << row.text;
    EXPECT_EQ(rig.state.guard.queue.size(), 1u) << row.text;  // still waiting
    std::vector<std::string> upcoming;
    for (const UpcomingLine& waiting : out.upcoming) upcoming.push_back(waiting.text);
    EXPECT_EQ(upcoming, row.upcoming) << row.text;
    // Fills the same waiting line from the whole facts and compares it with what the page got, so
    // the shortcut through the few facts cannot change a word. For the gap report both lists are
    // empty.
    std::vector<std::string> whole;
    for (const engine::PlainQueuedText& waiting :
         engine::guard_queue_plain_texts(rig.state.guard, engineer_step_facts(rig.state, snap)))
      whole.push_back(waiting.text);
    EXPECT_EQ(upcoming, whole) << row.text;
  }
}

// Two entries are put in the guard's log by hand between steps, one with placeholders and one
// without, and the next step must write both with the values of the facts they name.
TEST(engineer_step, a_guard_entry_naming_facts_carries_their_values) {
  RadioRig rig;
  (void)step_at(rig.state, 0, [](double c) { return race(c); });
  const engine::Facts first = engineer_step_facts(rig.state, race(0));
  ASSERT_FALSE(first.empty());
  // Takes whichever fact comes first instead of naming one, so the test does not depend on the set
  // of facts. Both names refer into `first`, which has to stay alive until the end of the test.
  const auto& [key, value] = *first.begin();
  engine::guard_log_push(rig.state.guard, 0.1, "Now {" + key + "} and {no_such_fact}",
                         "dropped: test");
  engine::guard_log_push(rig.state.guard, 0.2, "No placeholder", "dropped: test");
  step_at(rig.state, 0.25, [](double c) { return race(c); });

  std::vector<json::Value> tests;
  for (const json::Value& g : rig.entries("guard"))
    if (text_of(g, "outcome") == "dropped: test") tests.push_back(g);
  ASSERT_EQ(tests.size(), 2u);
  // Each keeps its own time, not the step's.
  EXPECT_EQ(tests[0].find("t_s")->floating, 0.1);
  const json::Value* values = tests[0].find("values");
  ASSERT_TRUE(values);
  // Two placeholders but one value: a name that is no fact is left out and does not appear with an
  // empty value.
  ASSERT_EQ(values->members.size(), 1u);
  EXPECT_EQ(values->members[0].key, key);
  EXPECT_EQ(values->members[0].value.text, value);
  EXPECT_FALSE(tests[1].find("values"));
}

// The moment describes the player's car. With no car and no player block it has to be written as
// null, not left out, so a reader finds the key in either case.
TEST(engineer_step, without_a_player_car_a_guard_entry_has_a_null_moment) {
  RadioRig rig;
  step_at(rig.state, 0, [](double c) { return race(c); });
  snapshot::GameSnapshot empty = race(0.25);
  empty.cars.clear();
  empty.player.reset();
  engine::guard_log_push(rig.state.guard, 0.1, "Nobody here.", "dropped: test");
  // Called directly, as the snapshot is already made; step_at would build one from a function of
  // the time.
  engineer_step(rig.state, 0.25, empty);
  bool found = false;
  for (const json::Value& g : rig.entries("guard")) {
    if (text_of(g, "what") != "Nobody here.") continue;
    found = true;
    ASSERT_TRUE(g.find("moment"));
    EXPECT_EQ(g.find("moment")->kind, json::Kind::null);
  }
  EXPECT_TRUE(found);
}

// The review can make events of its own, which the next step picks up. They become candidates for
// a later choice, and even the one marked urgent must not take the direct way to the radio that a
// detected urgent event takes.
TEST(engineer_step, the_reviews_own_events_are_admitted_but_never_said) {
  RadioRig rig;
  step_at(rig.state, 0, [](double c) { return race(c); });
  const std::size_t waiting = rig.state.guard.waiting_candidates.size();
  // Set after the first step, whose new session would reset the guard and lose them. The next step
  // must empty the list, or the same events would be admitted again in the step after.
  rig.state.guard.made_events = {
      {0.25, "position_lost", engine::Priority::engineer, "P3 now.", std::nullopt},
      {0.25, "slow_car_ahead", engine::Priority::urgent, "Slow car ahead!", std::nullopt},
  };
  const EngineerStep step = step_at(rig.state, 0.25, [](double c) { return race(c); });
  EXPECT_TRUE(rig.state.guard.made_events.empty());
  EXPECT_GT(rig.state.guard.waiting_candidates.size(), waiting);
  EXPECT_TRUE(step.lines.empty());
  for (const json::Value& g : rig.entries("guard"))
    EXPECT_NE(text_of(g, "what"), "Slow car ahead!");
  // Only the session's opening calls of the first step are on the radio.
  for (const json::Value& line : rig.entries("radio_line")) {
    EXPECT_EQ(line.find("t_s")->floating, 0);
    EXPECT_NE(text_of(line, "text"), "Slow car ahead!");
    EXPECT_NE(text_of(line, "text"), "P3 now.");
  }
}

// The switch is set before the first step, so it has to survive two new sessions: the first one at
// time 0 and the change of track at 1.
TEST(engineer_step, a_new_session_resets_the_guard_and_keeps_the_drivers_switches) {
  RadioRig rig;
  ASSERT_TRUE(engine::guard_apply_radio_command(rig.state.guard, 0, "gaps_off"));
  step_at(rig.state, 0, [](double c) { return race(c); });
  // This line would last until 60.1, so at the step at 1 its absence can only come from the reset
  // and not from its age.
  rig.state.guard.queue.push_back(info_line(0.1, "Old session line."));
  ASSERT_FALSE(rig.state.guard.queue.empty());
  snapshot::GameSnapshot other = race(5);
  other.session.track_name = "Monza";
  engineer_step(rig.state, 1, other);
  EXPECT_TRUE(rig.state.guard.queue.empty());
  EXPECT_FALSE(rig.state.guard.switches.gaps);
}

// Goes through the whole collector tick and reads the shared live status, the way the page sees
// the lines, instead of looking at the step's own result.
TEST(collector_tick, puts_the_lines_said_on_the_radio_feed_with_their_numbers) {
  RadioRig rig;
  for (double t = 0; t < 10; t += 0.25) collector_tick(rig.state, race(t), t);
  // Puts the counter forward in mid-session, so the next line gets 42. A feed that numbered its
  // lines by position would stay far below that and fail.
  rig.state.radio_seq = 41;
  for (double t = 10; t < 14; t += 0.25) collector_tick(rig.state, safety_car(t), t);
  const LiveStatus status = live_status_snapshot(*rig.folder->status);
  const auto sc = std::find_if(status.radio.begin(), status.radio.end(), [](const RadioLine& l) {
    return l.source == "spotter" && l.say.starts_with("Safety car");
  });
  ASSERT_NE(sc, status.radio.end());
  // At least 42 and not exactly, because another line may go out before the safety car call once
  // the counter is set.
  EXPECT_GE(sc->seq, 42u);
  EXPECT_EQ(sc->priority, engine::Priority::urgent);
  // The class place race() gives the player, carried along with the line.
  EXPECT_EQ(sc->place, 2);
  // Numbers after the call must rise by one without a gap. Lines before it are not compared, as
  // setting the counter by hand makes a jump there.
  for (auto line = std::next(sc); line != status.radio.end(); ++line) {
    EXPECT_EQ(line->seq, std::prev(line)->seq + 1);
  }
  // Each line on the feed has its timeline entry and the other way round, counted over the whole
  // run with the opening calls.
  EXPECT_EQ(status.radio.size(), rig.entries("radio_line").size());
}

// The event is made at 40 and said at 41, so the checks show that the record, the mark and the log
// take the time of saying. A side call sets fight_hold_mark_at and stays out of `said`; the safety
// car does the opposite.
TEST(guard_say_urgent_event, marks_a_side_call_or_remembers_the_line_and_logs_it_spoken) {
  struct Row {
    const char* kind;
    bool side_call;
  };
  for (const Row row : {Row{"car_left", true}, Row{"three_wide", true}, Row{"safety_car", false}}) {
    SCOPED_TRACE(row.kind);
    engine::GuardState guard = engine::guard_state_new(false);
    const engine::RaceEvent event{40, row.kind, engine::Priority::urgent, "Call.", "call.ogg"};
    const RadioLineRecord said = guard_say_urgent_event(guard, 41, event);
    EXPECT_EQ(said.t_s, 41);
    EXPECT_EQ(said.text, "Call.");
    EXPECT_EQ(said.clip, "call.ogg");
    EXPECT_EQ(said.source, "spotter");
    EXPECT_EQ(said.priority, engine::Priority::urgent);
    EXPECT_EQ(guard.fight_hold_mark_at, row.side_call ? std::optional<double>(41) : std::nullopt);
    EXPECT_EQ(guard.said.size(), row.side_call ? 0u : 1u);
    EXPECT_EQ(guard.log, (std::vector<engine::GuardLogEntry>{{"Call.", "spoken: urgent", 41}}));
  }
}

// Some empty fields are written as null (clip, valid_s), while others leave their key out (life,
// tag, why, values and the rest). The texts are compared whole, so a change in order, in a key or
// in the form of a number shows up.
TEST(radio_line_record_to_json, writes_the_keys_of_each_field_in_byte_order) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  RadioLineRecord bare;
  bare.t_s = 12.5;
  bare.text = "Box this lap.";
  bare.source = "brain";
  bare.waited_s = 1.25;

  RadioLineRecord full = bare;
  full.priority = engine::Priority::engineer;
  full.clip = "box.ogg";
  full.valid_s = 30;
  full.planned_t_s = 11;
  full.why = "tyres";
  // The one field whose key differs from its name: it is written as "template".
  full.template_text = "Box this lap, {gap_ahead} ahead.";
  full.values = {{"gap_ahead", "1.2"}};
  // The fields stand in another order here than in the output, where the keys are sorted: bare,
  // claims, ends, gaps, and within a gap car, figure, side.
  full.life = LineLife{{GapClaim{"ahead", "Souza", "1.2"}},
                       "Box this lap.",
                       {"gap", "box"},
                       {"damage", "flag", "pit"}};
  full.tag = engine::TopicSeverity{{engine::Topic::strategy}, false, 3};
  full.withdrawn_at = 13;

  RadioLineRecord odd = bare;
  // JSON has no form for NaN or infinity, so both are expected as null, with the key kept.
  odd.t_s = nan;
  odd.waited_s = std::numeric_limits<double>::infinity();

  struct Row {
    const char* name;
    // A reference, so the records above must outlive the table; they are locals declared before
    // it.
    const RadioLineRecord& record;
    const char* want;
  };
  const Row rows[] = {
      {"every option absent", bare,
       R"({"clip":null,"priority":"info","source":"brain","t_s":12.5,"text":"Box this lap.",)"
       R"("valid_s":null,"waited_s":1.25})"},
      {"every field", full,
       R"({"clip":"box.ogg","life":{"bare":"Box this lap.","claims":["gap","box"],)"
       R"("ends":["damage","flag","pit"],"gaps":[{"car":"Souza","figure":"1.2","side":"ahead"}]},)"
       R"("planned_t_s":11.0,"priority":"engineer","source":"brain","t_s":12.5,)"
       R"("tag":{"outside":false,"severity":3,"topics":["strategy"]},"template":"Box this lap, {gap_ahead} ahead.","text":"Box this lap.",)"
       R"("valid_s":30.0,"values":{"gap_ahead":"1.2"},"waited_s":1.25,"why":"tyres",)"
       R"("withdrawn_at":13.0})"},
      {"times not finite", odd,
       R"({"clip":null,"priority":"info","source":"brain","t_s":null,"text":"Box this lap.",)"
       R"("valid_s":null,"waited_s":null})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(json::write_compact(radio_line_record_to_json(row.record)), row.want);
  }
  EXPECT_EQ(json::write_compact(radio_line_record_to_json(RadioLineRecord{})).find("\"life\""),
            std::string::npos);
}

// The line is written with its placeholders unfilled, as the guard logged it. The key rewritten_to
// appears when the entry has a fourth field and is left out otherwise.
TEST(radio_outcome_to_json, writes_the_reason_time_and_line) {
  EXPECT_EQ(
      json::write_compact(radio_outcome_to_json({"Gap {gap_ahead}.", "dropped: stale", 101.5})),
      R"({"outcome":"dropped: stale","t_s":101.5,"what":"Gap {gap_ahead}."})");
  // A rewrite also tells what it made of the line.
  EXPECT_EQ(json::write_compact(radio_outcome_to_json({"Lima got by. P{class_place}.",
                                                       "rewritten: the move worded afresh", 101.5,
                                                       "Down to P{class_place}."})),
            R"({"outcome":"rewritten: the move worded afresh",)"
            R"("rewritten_to":"Down to P{class_place}.","t_s":101.5,)"
            R"("what":"Lima got by. P{class_place}."})");
}

TEST(radio_played_to_json, writes_lost_only_when_the_page_could_not_play_the_line) {
  struct Row {
    RadioPlayed played;
    const char* want;
  };
  // The two counts are easily swapped: in the first row 1200 is the wait and 300 the voice time.
  // The second row uses the largest unsigned 64-bit number, which must come out digit for digit
  // and so cannot pass through a double or a signed type.
  const Row rows[] = {
      {{"Box this lap.", std::nullopt, 1200, 300, 1.5},
       R"({"seconds":1.5,"text":"Box this lap.","voice_ms":300,"waited_ms":1200})"},
      {{"Box this lap.", "no voice", 0, 18446744073709551615u, 0.0},
       R"({"lost":"no voice","seconds":0.0,"text":"Box this lap.",)"
       R"("voice_ms":18446744073709551615,"waited_ms":0})"},
      {{"x", std::nullopt, 1, 2, std::numeric_limits<double>::quiet_NaN()},
       R"({"seconds":null,"text":"x","voice_ms":2,"waited_ms":1})"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(json::write_compact(radio_played_to_json(row.played)), row.want);
  }
}

// Turns a claim report into the record's form. A gap claim changes its order on the way, from car,
// figure, side to side, car, figure, and the claim kinds are taken over as they are.
TEST(line_life_from_report, lists_what_ends_each_claim_once_and_in_order) {
  engine::LineClaimReport report;
  report.gap_claims = {{"Souza", "1.2", "ahead"}};
  report.kinds = {"gap", "trend", "box", "car_fine"};
  report.car_fine_events = {"damage", "pit"};
  report.without_gaps = "Keep pushing.";
  const LineLife life = line_life_from_report(report);
  EXPECT_EQ(life.gaps, (std::vector<GapClaim>{{"ahead", "Souza", "1.2"}}));
  EXPECT_EQ(life.bare, "Keep pushing.");
  EXPECT_EQ(life.claims, report.kinds);
  // Sorted and without repeats. The events given for car_fine account for damage and pit; flag,
  // lap and order are not among them and so come from the kinds of claim themselves.
  EXPECT_EQ(life.ends, (std::vector<std::string>{"damage", "flag", "lap", "order", "pit"}));
  // A line that claims nothing has nothing that could end it.
  EXPECT_TRUE(line_life_from_report(engine::LineClaimReport{}).ends.empty());
}

}  // namespace
}  // namespace wendivalo::collector
