/*
 * Replays short sequences of hand-built moments through the pit and penalty calls and compares the
 * resulting kinds, priorities and sentences. In the main pattern a test edits a Moment,
 * snapshot_of turns it into a full GameSnapshot, and Family::step passes that to
 * pit_penalty_events with a watch that lives from step to step. Results therefore depend on the
 * order and times of earlier steps, including those whose calls are discarded. The remaining tests
 * call the notice collectors or the rewind directly, or go through a whole EventDetector, where a
 * filter first removes other kinds of event.
 */
#include "engine/events/pit_penalty_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/events/event_stream.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {

// Readable failures for the family's calls.
void PrintTo(const PitPenaltyCall& call, std::ostream* os) {
  *os << "{" << call.kind << ", " << static_cast<int>(call.priority) << ", \"" << call.say << "\"}";
}

namespace {

using snapshot::CarStatus;
using snapshot::F1PenaltyEvent;
using snapshot::GameSnapshot;
using snapshot::PitState;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using Calls = std::vector<PitPenaltyCall>;

// Game notices are matched to the player by this id, while the results stream's lines carry the
// driver's name, so snapshot_of has to set both on the car.
constexpr std::int32_t kPlayerId = 7;

// Penalty lines about the player, as the results stream writes them.
const std::string kDriveThru =
    R"(<Penalty et="301.2" Driver="Ana Souza" Penalty="Drive Thru" Reason="Blocking">Blocking</Penalty>)";
const std::string kTimePenalty =
    R"(<Penalty et="120.0" Driver="Ana Souza" Penalty="Time" Time="5" Reason="Track Limits">x</Penalty>)";
// This form has no Driver or Penalty attribute: the name, the penalty and the reason sit in the
// sentence itself, with the reason between escaped quotes.
const std::string kReceived =
    R"(<Penalty et="118.5">Ana Souza received Drive Thru penalty, 0s, 0laps for &quot;Speeding&quot;. Result: penalties=1, 1st=Drive Thru,0s</Penalty>)";
// Here too the driver and the 10 seconds exist only in the sentence, and the added time is
// separate from the et attribute.
const std::string kTimeAdded =
    R"(<Penalty et="3600.5">Ana Souza finished before serving penalty, added 10 seconds</Penalty>)";
const std::string kDisqualify =
    R"(<Penalty et="900.0" Driver="Ana Souza" Penalty="Disqualify">x</Penalty>)";

// One moment of the player's car and session.
struct Moment {
  snapshot::Sim sim = snapshot::Sim::lmu;
  SessionPhase phase = SessionPhase::green;
  SessionKind kind = SessionKind::race;
  // Independent of the time handed to Family::step. It stays at 500 unless a test moves it, so a
  // wait measured on this clock never ends by stepping alone.
  double clock = 500;  // session clock
  // The game's own number of penalties. Tests change it separately from lines and notices, because
  // the count and the details can arrive at different steps.
  std::int16_t count = 0;
  std::int16_t lap = 3;
  PitState pit_state = PitState::none;
  CarStatus status = CarStatus::running;
  bool in_lane = false;
  double kmh = 200;
  double lap_distance = 1000;
  // Lines stay here from step to step, so a later step presents the same text again. A call that
  // is not repeated shows that the watch remembered the line.
  std::vector<std::string> lines;
  std::vector<F1PenaltyEvent> notices;
  std::string compound = "Medium";
  // Goes into the wheels' wear field, where a higher value means a fresher tyre: the exit test
  // goes from 0.40 to 0.98 for a new set.
  double tread = 0.40;
  std::array<std::uint8_t, 8> dents{};
};

// Builds the snapshot from nothing each time, so no state leaks between steps except through the
// watch. The player is the one car in the list, which lets Family::step use cars[0]. Speed is
// written to both the player and the car entry, and the two must agree.
GameSnapshot snapshot_of(const Moment& m) {
  GameSnapshot snap;
  snap.sim = m.sim;
  snap.session.session_kind = m.kind;
  snap.session.session_number = 1;
  snap.session.phase = m.phase;
  snap.session.time_s = m.clock;
  // Needed where a distance runs across the start line: from 4900 m to a pit entry at 100 m is 200
  // m on this track.
  snap.session.track_length_m = 5000;
  snap.session.in_realtime = true;
  snap.player.emplace();
  snap.player->speed_kmh = m.kmh;
  snap.player->in_pit_lane = m.in_lane;
  snap.player->dents = m.dents;
  for (snapshot::WheelSnapshot& wheel : snap.player->wheels) {
    wheel.compound = m.compound;
    wheel.wear = m.tread;
  }
  snapshot::CarSnapshot me;
  me.car_id = kPlayerId;
  me.is_player = true;
  me.driver = "Ana Souza";
  me.penalty_count = m.count;
  me.laps = m.lap;
  me.pit_state = m.pit_state;
  me.status = m.status;
  me.lap_distance_m = m.lap_distance;
  me.speed_kmh = m.kmh;
  // The overall and class places differ on purpose, so a sentence with P4 or P2 shows which of the
  // two was used.
  me.place = 4;
  me.class_place = 2;
  me.best_lap_s = 95.0;
  snap.cars.push_back(me);
  snap.penalties = m.lines;
  snap.penalty_events = m.notices;
  return snap;
}

// The family on its own, with a limiter reading the test sets.
struct Family {
  // The memory between steps. Tests also write to it directly, for instance to give it a pit entry
  // distance without driving a lap to learn one.
  PitPenaltyWatch watch;
  WordsContext words;
  // On by default, so tests about other calls get no limiter shouts. An empty value would stand
  // for a game that gives no reading.
  std::optional<bool> limiter = true;
  bool finished = false;

  // Here t is the step clock, not the session clock in the moment. The limiter is laid over the
  // snapshot because Moment has no field for it, and the car and player arguments refer into this
  // local snapshot, which lives until the call returns.
  Calls step(double t, const Moment& m) {
    GameSnapshot snap = snapshot_of(m);
    snap.player->pit_limiter = limiter;
    return pit_penalty_events(watch, t, snap, snap.cars[0], *snap.player, words, finished);
  }
};

// Settles the watch on an ordinary moment, so the count is known.
Family family_at(const Moment& m, bool language_pt = false) {
  // Whatever the step at time 0 says is thrown away. A count that rises later is then a new
  // penalty; a test about a count already present at first sight must build a Family directly
  // instead.
  Family f;
  f.words.language_pt = language_pt;
  f.step(0, m);
  return f;
}

const PitPenaltyCall kOwedDriveThru{"penalty_owed", Priority::engineer,
                                    "You still owe the drive-through for blocking."};

TEST(pit_penalty_events, a_count_without_details_is_said_after_a_second_unless_details_come) {
  struct Row {
    bool language_pt;
    std::string generic;
  };
  const Row rows[] = {
      {false, "We have a penalty. Check the screen for what to serve."},
      {true, "Temos uma punição. Confere na tela o que cumprir."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language_pt);
    Moment m;
    Family f = family_at(m, row.language_pt);
    m.count = 1;
    // The count rises at 10 and starts a one-second wait for details: 10.9 is still silent, while
    // exactly 11 speaks, so the limit itself is included.
    EXPECT_EQ(f.step(10, m), Calls{});
    EXPECT_EQ(f.step(10.9, m), Calls{});
    EXPECT_EQ(f.step(11, m), (Calls{{"penalty", Priority::urgent, row.generic}}));
    EXPECT_EQ(f.step(12, m), Calls{});
  }

  // Details within the second replace the generic call.
  Moment m;
  Family f = family_at(m);
  m.count = 1;
  EXPECT_EQ(f.step(10, m), Calls{});
  m.lines = {kDriveThru};
  EXPECT_EQ(f.step(10.5, m),
            (Calls{{"penalty", Priority::urgent, "Penalty, drive-through for blocking."}}));
  // This is when the generic sentence would have been due. Silence shows that the detailed call
  // cancelled the wait and did not merely come first.
  EXPECT_EQ(f.step(11, m), Calls{});
  EXPECT_EQ(f.step(20, m), Calls{}) << "a line is read once";
}

TEST(pit_penalty_events, a_received_line_says_what_to_serve_and_why) {
  Moment m;
  Family f = family_at(m);
  m.count = 1;
  EXPECT_EQ(f.step(10, m), Calls{});
  m.lines = {kReceived};
  EXPECT_EQ(f.step(10.5, m),
            (Calls{{"penalty", Priority::urgent, "Penalty, drive-through for speeding."}}));
  EXPECT_EQ(f.step(11, m), Calls{});
  // The penalty came on lap 3, so lap 4 is the first on which a reminder is due. It repeats the
  // reason taken from the sentence.
  m.lap = 4;
  EXPECT_EQ(f.step(100, m), (Calls{{"penalty_owed", Priority::engineer,
                                    "You still owe the drive-through for speeding."}}));
}

TEST(pit_penalty_events, a_time_penalty_needs_no_serving) {
  struct Row {
    const char* source;
    std::vector<std::string> lines;
    std::vector<F1PenaltyEvent> notices;
    std::string say;
  };
  const Row rows[] = {
      {"results stream", {kTimePenalty}, {}, "5-second time penalty for track limits."},
      {"game notice",
       {},
       {{"f1:120.00:7:time", snapshot::F1PenaltyIssued{"Time Penalty", "Track Limits", 5},
         kPlayerId}},
       "5-second time penalty for track limits."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    Moment m;
    m.lap = 5;
    Family f = family_at(m);
    f.limiter = false;
    // The entry lies 200 m ahead of a car at 1000 m doing 200 km/h, under four seconds away. With
    // the limiter off a warning would be due here if anything were owed, so the silence below
    // carries meaning.
    f.watch.pit_entry_distance = 1200;
    m.count = 1;
    m.lines = row.lines;
    m.notices = row.notices;
    EXPECT_EQ(f.step(10, m), (Calls{{"penalty", Priority::urgent, row.say}}));
    // A time penalty raises the game's count like any other, so the watch tallies them apart to
    // know how much of the count needs no serving.
    EXPECT_EQ(f.watch.time_penalties, 1);
    // On the next lap, close to the pit entry with the limiter off: no reminder,
    // no warning; through the lane and out: no not-served call.
    m.lap = 6;
    EXPECT_EQ(f.step(20, m), Calls{});
    m.in_lane = true;
    m.kmh = 55;
    f.limiter = true;
    EXPECT_EQ(f.step(30, m), (Calls{{"pit_entry", Priority::urgent, "Pit lane. Limiter is on."}}));
    m.in_lane = false;
    m.kmh = 70;
    EXPECT_EQ(
        f.step(60, m),
        (Calls{{"pit_exit", Priority::urgent, "Out of the pits, P4. Don't cross the exit line."}}));
    m.count = 0;
    EXPECT_EQ(f.step(70, m), (Calls{{"penalty_served", Priority::engineer, "Penalty served."}}));
    EXPECT_EQ(f.watch.time_penalties, 0) << "reset when the count falls to 0";
  }
}

TEST(pit_penalty_events, a_drive_through_after_two_f1_time_penalties_is_owed) {
  auto issued = [](std::string id, std::string label, double seconds) {
    return F1PenaltyEvent{
        std::move(id), snapshot::F1PenaltyIssued{std::move(label), "Blocking", seconds}, kPlayerId};
  };
  const PitPenaltyCall warn{"pit_entry_limiter", Priority::urgent,
                            "Limiter on before the pit line."};
  Moment m;
  m.sim = snapshot::Sim::f1;
  m.lap = 5;
  Family f = family_at(m);
  f.limiter = false;
  // F1 25 counts one for any number of time penalties.
  m.count = 1;
  // The expected call at 20 comes from the second notice alone, as the count does not move with
  // it.
  m.notices = {issued("t1", "Time Penalty", 5)};
  EXPECT_EQ(f.step(10, m).size(), 1u);
  m.notices.push_back(issued("t2", "Time Penalty", 5));
  EXPECT_EQ(f.step(20, m).size(), 1u);
  // Taking two time penalties from a count of 2 would leave nothing owed. The reminder on lap 6
  // holds only if the two together take up one of the count, which leaves one drive-through.
  m.count = 2;
  m.notices.push_back(issued("dt", "Drive Thru", 0));
  EXPECT_EQ(f.step(30, m),
            (Calls{{"penalty", Priority::urgent, "Penalty, drive-through for blocking."}}));

  m.lap = 6;
  EXPECT_EQ(f.step(100, m), Calls{kOwedDriveThru});
  // Set only after the reminder has been checked, so that step cannot also give the limiter
  // warning. The entry is now 300 m ahead, inside six seconds at 200 km/h.
  f.watch.pit_entry_distance = 1300;
  EXPECT_EQ(f.step(110, m), Calls{warn});
  m.in_lane = true;
  m.kmh = 60;
  f.limiter = true;
  EXPECT_EQ(f.step(120, m), (Calls{{"pit_entry", Priority::urgent, "Pit lane. Limiter is on."}}));
  m.in_lane = false;
  m.kmh = 80;
  EXPECT_EQ(
      f.step(140, m),
      (Calls{{"penalty_not_served", Priority::urgent,
              "Penalty not served, you still owe the drive-through for blocking."},
             {"pit_exit", Priority::urgent, "Out of the pits, P4. Don't cross the exit line."}}));

  // Served: the count keeps the time penalties' one, and nothing is owed.
  m.in_lane = true;
  m.kmh = 60;
  f.step(200, m);
  // The fall from 2 to 1 while the car is in the lane is the serving of the drive-through. The 1
  // that remains belongs to the time penalties and must not bring a not-served call at the exit.
  m.count = 1;
  m.kmh = 0;
  f.step(210, m);
  m.in_lane = false;
  m.kmh = 80;
  m.lap = 7;
  EXPECT_EQ(
      f.step(240, m),
      (Calls{{"pit_exit", Priority::urgent, "Out of the pits, P4. Don't cross the exit line."}}));
  // Lap 7 is still within the two reminder laps and the pit entry is still 300 m ahead, so both a
  // reminder and a limiter warning would be possible if the drive-through still counted as owed.
  f.limiter = false;
  EXPECT_EQ(f.step(300, m), Calls{});
}

TEST(pit_penalty_events, a_drive_through_is_recalled_on_the_two_laps_after_it) {
  struct Row {
    SessionPhase phase_on_lap_6;
    bool call_on_lap_6;
  };
  // A lap under a full-course yellow is used up without a call.
  const Row rows[] = {{SessionPhase::green, true}, {SessionPhase::full_course_yellow, false}};
  for (const Row& row : rows) {
    Moment m;
    m.lap = 5;
    Family f = family_at(m);
    m.count = 1;
    m.lines = {kDriveThru};
    EXPECT_EQ(f.step(10, m).size(), 1u);
    m.lap = 6;
    m.phase = row.phase_on_lap_6;
    EXPECT_EQ(f.step(100, m), row.call_on_lap_6 ? Calls{kOwedDriveThru} : Calls{});
    EXPECT_EQ(f.step(101, m), Calls{}) << "once a lap";
    m.phase = SessionPhase::green;
    m.lap = 7;
    // Penalised on lap 5, so laps 6 and 7 are the reminder laps. In the yellow row lap 6 gave no
    // call, yet lap 8 gets none in its place.
    EXPECT_EQ(f.step(200, m), Calls{kOwedDriveThru});
    m.lap = 8;
    EXPECT_EQ(f.step(300, m), Calls{});
  }

  Family f = family_at(Moment{}, true);
  Moment m;
  m.count = 1;
  m.lines = {kDriveThru};
  f.step(10, m);
  m.lap = 4;
  EXPECT_EQ(f.step(100, m), (Calls{{"penalty_owed", Priority::engineer,
                                    "Você ainda tem drive-through por bloqueio pra cumprir."}}));
}

TEST(pit_penalty_events, the_exit_says_whether_the_penalty_was_served) {
  const PitPenaltyCall exit{"pit_exit", Priority::urgent,
                            "Out of the pits, P4. Don't cross the exit line."};
  Moment m;
  Family f = family_at(m);
  m.count = 1;
  m.lines = {kDriveThru};
  f.step(10, m);
  m.in_lane = true;
  m.kmh = 60;
  EXPECT_EQ(f.step(20, m), (Calls{{"pit_entry", Priority::urgent, "Pit lane. Limiter is on."}}));
  m.in_lane = false;
  m.kmh = 80;
  // Order matters in the expected list: the unserved penalty is said before the general exit
  // sentence of the same step.
  EXPECT_EQ(f.step(40, m),
            (Calls{{"penalty_not_served", Priority::urgent,
                    "Penalty not served, you still owe the drive-through for blocking."},
                   exit}));

  // Served this time: the count falls in the box, then the car moves off.
  m.in_lane = true;
  m.kmh = 60;
  f.step(100, m);
  m.kmh = 0;
  f.step(110, m);
  // The count falls before the car leaves, so the serving is announced in the box, and the later
  // exit must not claim that the penalty is still owed.
  m.count = 0;
  EXPECT_EQ(f.step(120, m), (Calls{{"penalty_served", Priority::engineer, "Penalty served."}}));
  // At 5 km/h the car does not yet count as driving off; by 20 it does. The call to keep the
  // limiter on then comes once, so 60 km/h in the same visit adds nothing.
  m.kmh = 5;
  EXPECT_EQ(f.step(121, m), Calls{});
  m.kmh = 20;
  EXPECT_EQ(
      f.step(122, m),
      (Calls{{"pit_limiter_to_line", Priority::urgent, "Keep the limiter on to the exit line."}}));
  m.kmh = 60;
  EXPECT_EQ(f.step(130, m), Calls{});
  m.in_lane = false;
  EXPECT_EQ(f.step(140, m), Calls{exit});
}

TEST(pit_penalty_events, the_limiter_is_called_once_a_visit) {
  const PitPenaltyCall shout{"pit_lane_no_limiter", Priority::urgent,
                             "Pit lane! Limiter, limiter!"};
  Moment m;
  Family f = family_at(m);
  f.limiter = false;
  m.in_lane = true;
  m.kmh = 80;
  EXPECT_EQ(f.step(10, m),
            (Calls{{"pit_entry_no_limiter", Priority::urgent, "Pit lane! Limiter, limiter!"}}));
  EXPECT_EQ(f.step(11, m), Calls{}) << "the entry call stands for the lane until a stop";
  // The stop ends the hold of the entry call, so pulling away without the limiter can bring one
  // more shout, of a different kind.
  m.kmh = 0;
  EXPECT_EQ(f.step(30, m), Calls{});
  m.kmh = 61;
  EXPECT_EQ(f.step(40, m), Calls{shout});
  m.kmh = 0;
  f.step(41, m);
  // Same stop and restart as before, but this visit has used its shout, so a second stop does not
  // allow another.
  m.kmh = 65;
  EXPECT_EQ(f.step(42, m), Calls{});

  // The next visit may call again; finished drivers and the switch off get nothing.
  m.in_lane = false;
  m.kmh = 200;
  f.step(100, m);
  m.in_lane = true;
  f.limiter = true;
  m.kmh = 55;
  f.step(200, m);
  // This visit began with the limiter on, so no entry shout was used. Losing the limiter while
  // still rolling is enough, without a stop first.
  f.limiter = false;
  m.kmh = 62;
  EXPECT_EQ(f.step(201, m), Calls{shout});
  {
    Family quiet = family_at(Moment{});
    quiet.limiter = false;
    Moment lane = m;
    // Standing still at the first step in the lane uses up no entry shout, so the silence at 62
    // km/h comes from the switch. The surrounding block ends the override's lifetime before the
    // finished driver is tried.
    lane.kmh = 0;
    quiet.step(10, lane);
    lane.kmh = 62;
    InstalledSwitches off{{"s1.limiter_anywhere", false}};
    EXPECT_EQ(quiet.step(11, lane), Calls{});
  }
  Family done = family_at(Moment{});
  done.limiter = false;
  done.finished = true;
  Moment lane = m;
  lane.kmh = 0;
  done.step(10, lane);
  lane.kmh = 62;
  EXPECT_EQ(done.step(11, lane), Calls{});
}

TEST(pit_penalty_events, the_exit_says_what_the_stop_changed) {
  struct Row {
    const char* what;
    // Starts from 0.40 in each row: 0.44 must pass as the same tyres and 0.98 as new ones, while
    // another compound counts as new even with the tread unchanged.
    double tread_at_exit;
    std::string compound_at_exit;
    std::array<std::uint8_t, 8> dents_at_entry;
    bool language_pt;
    std::string say;
  };
  const std::array<std::uint8_t, 8> dented{0, 1, 0, 2, 0, 0, 0, 0};
  const Row rows[] = {
      {"new tyres, same compound",
       0.98,
       "Medium",
       {},
       false,
       "Out of the pits, P4. Don't cross the exit line. New mediums."},
      {"within the margin",
       0.44,
       "Medium",
       {},
       false,
       "Out of the pits, P4. Don't cross the exit line."},
      {"other compound",
       0.40,
       "Soft",
       {},
       false,
       "Out of the pits, P4. Don't cross the exit line. New softs."},
      {"repaired", 0.40, "Medium", dented, false,
       "Out of the pits, P4. Don't cross the exit line. Car repaired."},
      {"tyres and repair", 0.98, "Medium", dented, true,
       "Saindo dos boxes, P4. Não cruza a linha de saída. Pneus médios novos, carro reparado."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Moment m;
    // Set before the first step so the damage is already there when the car enters; a repair is
    // dents present at entry and gone at exit.
    m.dents = row.dents_at_entry;
    Family f = family_at(m, row.language_pt);
    m.in_lane = true;
    m.kmh = 60;
    f.step(10, m);
    m.kmh = 0;
    m.tread = row.tread_at_exit;
    m.compound = row.compound_at_exit;
    // Cleared in each row, but rows that entered without dents see no change here and so must not
    // mention a repair.
    m.dents = {};
    f.step(30, m);
    m.in_lane = false;
    m.kmh = 70;
    EXPECT_EQ(f.step(40, m), (Calls{{"pit_exit", Priority::urgent, row.say}}));
  }

  // Out of the garage (entered slowly), or with the switch off: the plain exit.
  const Calls plain{
      {"pit_exit", Priority::urgent, "Out of the pits, P4. Don't cross the exit line."}};
  {
    Moment m;
    Family f = family_at(m);
    m.in_lane = true;
    m.kmh = 20;
    // Entering at 20 km/h brings no entry call, and the tyres of such a visit are not compared
    // either, so the switch to softs goes unsaid.
    EXPECT_EQ(f.step(10, m), Calls{});
    m.compound = "Soft";
    m.in_lane = false;
    EXPECT_EQ(f.step(40, m), plain);
  }
  {
    Moment m;
    Family f = family_at(m);
    m.in_lane = true;
    m.kmh = 60;
    f.step(10, m);
    m.compound = "Soft";
    m.in_lane = false;
    // Installed after the entry step, so only the exit runs with the switch off; the change from
    // mediums to softs is there but stays unmentioned.
    InstalledSwitches off{{"s1.pit_exit_service", false}};
    EXPECT_EQ(f.step(40, m), plain);
  }
}

TEST(pit_penalty_events, the_exit_place_follows_the_session) {
  struct Row {
    SessionKind kind;
    bool multiclass;
    std::string say;
  };
  const Row rows[] = {
      {SessionKind::race, true, "Out of the pits, P2 in class. Don't cross the exit line."},
      {SessionKind::qualifying, false, "Out of the pits, P4. Don't cross the exit line."},
      {SessionKind::practice, false, "Out of the pits. Don't cross the exit line."},
  };
  for (const Row& row : rows) {
    Moment m;
    m.kind = row.kind;
    Family f = family_at(m);
    // Class wording is a matter of the words context rather than the snapshot: a race with it set
    // uses the class place, here 2.
    f.words.multiclass = row.multiclass;
    m.in_lane = true;
    m.kmh = 20;
    f.step(10, m);
    m.in_lane = false;
    EXPECT_EQ(f.step(40, m), (Calls{{"pit_exit", Priority::urgent, row.say}}));
  }
}

TEST(pit_penalty_events, time_added_is_said_two_seconds_later_unless_disqualified) {
  Moment m;
  m.status = CarStatus::finished;
  Family f = family_at(m);
  m.lines = {kTimeAdded};
  // The line starts a two-second wait, silent at 11.9 and spoken at exactly 12, which leaves room
  // for a disqualification to arrive.
  EXPECT_EQ(f.step(10, m), Calls{});
  EXPECT_EQ(f.step(11.9, m), Calls{});
  EXPECT_EQ(f.step(12, m), (Calls{{"penalty_time", Priority::engineer,
                                   "Penalty not served. 10 seconds added to our time."}}));
  EXPECT_EQ(f.step(20, m), Calls{});

  // A new family has its own watch, so the time-added line that m still holds counts as unread
  // here.
  Family g = family_at(Moment{}, true);
  g.step(10, m);
  m.lines.push_back(kDisqualify);
  EXPECT_EQ(g.step(11, m), (Calls{{"disqualified", Priority::urgent, "Fomos desclassificados."}}));
  // The wait begun at 10 would have ended at 12. The disqualification replaces the added time for
  // good instead of only postponing it.
  EXPECT_EQ(g.step(13, m), Calls{});
}

TEST(pit_penalty_events, a_penalty_owed_at_first_sight_waits_on_the_session_clock) {
  const PitPenaltyCall owed{"penalty_owed", Priority::engineer, "Penalty still to serve."};
  // The step clock barely moves while the session clock runs on: the wait
  // is on the session clock.
  Family f;
  // The first step already has a count of 1 with nothing earlier to compare against, so no new
  // penalty is announced. Session time 50 starts the wait, 51.5 is too early and 52 is due, though
  // the step clock has moved by only 0.2.
  Moment m;
  m.phase = SessionPhase::grid_walk;
  m.count = 1;
  m.clock = 50;
  EXPECT_EQ(f.step(0, m), Calls{});
  m.clock = 51.5;
  EXPECT_EQ(f.step(0.1, m), Calls{});
  m.clock = 52;
  EXPECT_EQ(f.step(0.2, m), Calls{owed});
  m.clock = 60;
  EXPECT_EQ(f.step(0.3, m), Calls{});

  // Not running at a step in between drops the wait.
  Family g;
  m.clock = 50;
  g.step(0, m);
  m.clock = 51;
  m.status = CarStatus::dnf;
  g.step(1, m);
  m.status = CarStatus::running;
  // Without the break, 52 would be the moment to speak. Running again does not start a new wait,
  // as 60 is silent too.
  for (const double clock : {52.0, 60.0}) {
    m.clock = clock;
    EXPECT_EQ(g.step(clock - 50, m), Calls{});
  }

  // Without s1.before_green a count already there is left alone.
  InstalledSwitches off{{"s1.before_green", false}};
  Family h;
  m.clock = 50;
  h.step(0, m);
  m.clock = 60;
  // Ten session seconds have passed, well beyond the two that were enough with the switch on.
  EXPECT_EQ(h.step(10, m), Calls{});
}

TEST(pit_penalty_events, a_pit_request_is_acknowledged_once) {
  struct Row {
    bool language_pt;
    CarStatus status;
    bool finished;
    Calls want;
  };
  const Row rows[] = {
      {false,
       CarStatus::running,
       false,
       {{"pit_request", Priority::engineer, "Copy. Box this lap."}}},
      {true,
       CarStatus::running,
       false,
       {{"pit_request", Priority::engineer, "Copiado. Box nessa volta."}}},
      {false, CarStatus::running, true, {}},
      {false, CarStatus::dnf, false, {}},
  };
  for (const Row& row : rows) {
    Moment m;
    m.status = row.status;
    Family f = family_at(m, row.language_pt);
    f.finished = row.finished;
    // The acknowledgement follows the change from none to requested. The state stays requested at
    // the next step, which must not be taken for a second request.
    m.pit_state = PitState::requested;
    EXPECT_EQ(f.step(10, m), row.want);
    EXPECT_EQ(f.step(11, m), Calls{});
  }
}

TEST(pit_penalty_events, a_red_pit_exit_is_called_before_the_start_once_moving) {
  const PitPenaltyCall red{"pit_exit_closed", Priority::urgent,
                           "Pit exit is red. Wait for the green."};
  struct Row {
    // Both cars stand in the lane before the start at the first step; only the one at 15 km/h
    // counts as moving, while 5 stays quiet.
    double kmh;
    Calls want;
  };
  const Row rows[] = {{15, {red}}, {5, {}}};
  for (const Row& row : rows) {
    Family f;
    Moment m;
    m.phase = SessionPhase::grid_walk;
    m.in_lane = true;
    m.kmh = row.kmh;
    EXPECT_EQ(f.step(0, m), row.want);
    EXPECT_EQ(f.step(1, m), Calls{});
  }

  // Right after the limiter shout the car is left alone for 2 s.
  Family f;
  f.limiter = false;
  Moment m;
  m.phase = SessionPhase::countdown;
  m.in_lane = true;
  m.kmh = 40;
  EXPECT_EQ(f.step(0, m),
            (Calls{{"pit_entry_no_limiter", Priority::urgent, "Pit lane! Limiter, limiter!"}}));
  // The red exit is held back and not lost: 1.9 is still inside the gap after the shout, and
  // exactly 2 is enough for the call.
  EXPECT_EQ(f.step(1.9, m), Calls{});
  EXPECT_EQ(f.step(2, m), Calls{red});
}

TEST(pit_penalty_events, the_limiter_is_asked_for_before_the_pit_entry_with_a_penalty_owed) {
  const PitPenaltyCall warn{"pit_entry_limiter", Priority::urgent,
                            "Limiter on before the pit line."};
  struct Row {
    // The distance is entry_m minus car_m, plus the 5000 m track length when that is negative. The
    // rows give 300, 200, 400 and 40 m; the first two are inside the 333 m limit and the last is
    // below the lower one.
    double entry_m;
    double car_m;
    Calls want;
  };
  // At 200 km/h six seconds are 333 m.
  const Row rows[] = {
      {1300, 1000, {warn}},
      {100, 4900, {warn}},  // across the line
      {1400, 1000, {}},     // too far yet
      {1040, 1000, {}},     // too close to brake for it
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry_m);
    Moment m;
    m.lap_distance = row.car_m;
    Family f = family_at(m);
    f.limiter = false;
    m.count = 1;
    m.lines = {kDriveThru};
    f.step(1, m);
    // Set after the step that brings the penalty. With an entry distance known at that step the
    // warning could come at 1 already, and its repeat gap would then keep the step at 10 silent.
    f.watch.pit_entry_distance = row.entry_m;
    EXPECT_EQ(f.step(10, m), row.want);
  }

  Moment m;
  m.lap_distance = 1000;
  Family f = family_at(m);
  f.limiter = false;
  f.watch.pit_entry_distance = 1300;
  EXPECT_EQ(f.step(5, m), Calls{}) << "nothing owed";
  m.count = 1;
  m.lines = {kDriveThru};
  // The penalty becomes owed within this step and the warning follows in the same one, after the
  // penalty call.
  EXPECT_EQ(f.step(6, m),
            (Calls{{"penalty", Priority::urgent, "Penalty, drive-through for blocking."}, warn}));
  // The warning at 6 blocks the next for 45 seconds: 50.9 is 44.9 seconds later and silent, 51 is
  // exactly 45 and speaks again. The car's position does not change in between.
  EXPECT_EQ(f.step(50.9, m), Calls{});
  EXPECT_EQ(f.step(51, m), Calls{warn});
  f.limiter = true;
  EXPECT_EQ(f.step(200, m), Calls{}) << "limiter already on";
}

TEST(penalty_notices, each_line_and_notice_is_taken_once_for_the_player) {
  snapshot::CarSnapshot me;
  me.car_id = kPlayerId;
  me.driver = "Ana Souza";
  // Passed to both collectors, so that repeated input is recognised across calls; the caller must
  // keep it as long as the session's lines keep coming.
  SeenLines seen;
  std::vector<std::string> lines = {kDriveThru,
                                    R"(<Penalty Driver="Rui Lima" Penalty="Stop/Go">x</Penalty>)"};
  // The other driver's line yields no item, and a line without a Time attribute gives 0 seconds.
  EXPECT_EQ(penalty_notices_collect(lines, seen, me),
            (std::vector<PenaltyItem>{Penalty{"Drive Thru", "Blocking", 0}}));
  lines.push_back(kTimeAdded);
  EXPECT_EQ(penalty_notices_collect(lines, seen, me), (std::vector<PenaltyItem>{TimeAdded{10}}));
  EXPECT_EQ(seen.lines.size(), 3u) << "every line met is handled, ours or not";

  const std::vector<F1PenaltyEvent> notices = {
      {"a", snapshot::F1PenaltyWarning{"Corner cutting", 2}, kPlayerId},
      {"b", snapshot::F1PenaltyServed{}, 3},
      {"c", snapshot::F1PenaltyDisqualified{}, kPlayerId},
  };
  std::vector<PenaltyItem> items;
  // Appends to the items already there and records the notice ids in the same set as the stream's
  // lines. Notice b belongs to car 3 and is left out.
  penalty_notices_extend(items, notices, me, seen.lines);
  EXPECT_EQ(items, (std::vector<PenaltyItem>{Warning{"Corner cutting", 2}, Disqualified{}}));
  // Emptied first because the collector only appends; otherwise the items of the first pass would
  // hide whether the second added anything.
  items.clear();
  penalty_notices_extend(items, notices, me, seen.lines);
  EXPECT_TRUE(items.empty());
}

TEST(pit_penalty_events, a_warning_is_said_with_its_count) {
  Moment m;
  Family f = family_at(m);
  // The number is the running total of warnings, spoken as a word, and corner cutting is worded as
  // track limits.
  m.notices = {{"w1", snapshot::F1PenaltyWarning{"Corner cutting", 3}, kPlayerId}};
  EXPECT_EQ(f.step(10, m),
            (Calls{{"warning", Priority::engineer, "Warning for track limits, that's three."}}));
}

// Through the detector: the calls go out as race events with their clips.
std::vector<RaceEvent> kinds_of_family(std::vector<RaceEvent> events) {
  // The detector also reports kinds that these tests do not cover. A kind missing from this list
  // is dropped without notice, so a detector test that expects a new one must add it here or it
  // can never match.
  static const std::vector<std::string> kMine = {
      "pit_request",          "penalty",      "penalty_owed",
      "penalty_served",       "pit_exit",     "pit_entry",
      "pit_entry_no_limiter", "disqualified", "pit_lane_no_limiter",
      "pit_exit_closed"};
  std::erase_if(events, [](const RaceEvent& e) {
    return std::find(kMine.begin(), kMine.end(), e.kind) == kMine.end();
  });
  return events;
}

TEST(pit_penalty_race_events, calls_leave_as_race_events_with_their_clips) {
  EventDetector detector = events_detector_new(false);
  Moment m;
  EXPECT_EQ(kinds_of_family(race_event_detector(detector, 0, snapshot_of(m))),
            std::vector<RaceEvent>{});
  // Two changes in one step: the request is reported before the penalty. The request carries a
  // clip name, while the penalty sentence has none.
  m.pit_state = PitState::requested;
  m.count = 1;
  m.lines = {kDriveThru};
  EXPECT_EQ(
      kinds_of_family(race_event_detector(detector, 1, snapshot_of(m))),
      (std::vector<RaceEvent>{
          {1, "pit_request", Priority::engineer, "Copy. Box this lap.", "pit_request"},
          {1, "penalty", Priority::urgent, "Penalty, drive-through for blocking.", std::nullopt}}));
  // The game gives no limiter reading, so the lane is entered without a call.
  m.in_lane = true;
  m.kmh = 80;
  EXPECT_EQ(kinds_of_family(race_event_detector(detector, 2, snapshot_of(m))),
            std::vector<RaceEvent>{});
  // The count falls in the same step as the car leaves. The serving has to be handled before the
  // exit, or the exit would still find a penalty owed.
  m.count = 0;
  m.in_lane = false;
  EXPECT_EQ(kinds_of_family(race_event_detector(detector, 3, snapshot_of(m))),
            (std::vector<RaceEvent>{
                {3, "penalty_served", Priority::engineer, "Penalty served.", std::nullopt},
                {3, "pit_exit", Priority::urgent, "Out of the pits, P4. Don't cross the exit line.",
                 std::nullopt}}));
}

TEST(disqualified_calls, a_disqualification_outside_the_racing_phases_is_said_once) {
  InstalledSwitches switches{{"s1.before_green", false}};
  Moment m;
  m.phase = SessionPhase::grid_walk;
  m.lines = {kDisqualify};
  // The same disqualification arrives by two routes with different keys, so neither hides the
  // other and two equal events come out.
  m.notices = {{"f1:dq", snapshot::F1PenaltyDisqualified{}, kPlayerId}};
  const RaceEvent dq{4, "disqualified", Priority::urgent, "We've been disqualified.", std::nullopt};

  EventDetector detector = events_detector_new(false);
  const GameSnapshot snap = snapshot_of(m);
  EXPECT_EQ(kinds_of_family(race_event_detector(detector, 4, snap)),
            (std::vector<RaceEvent>{dq, dq}))
      << "the stream's line and the game's notice";
  EXPECT_EQ(kinds_of_family(race_event_detector(detector, 5, snap)), std::vector<RaceEvent>{});
  // The line and the notice are still in the snapshot. Entering the racing phase must find them
  // already handled by the earlier steps, or the disqualification would be said again.
  m.phase = SessionPhase::green;
  EXPECT_EQ(kinds_of_family(race_event_detector(detector, 6, snapshot_of(m))),
            std::vector<RaceEvent>{})
      << "handled lines are not read again in the race";

  InstalledSwitches off{{"s1.before_green", false}, {"nr.dq_anywhere", false}};
  // A fresh detector has handled nothing yet, so its silence on the same snapshot comes from
  // nr.dq_anywhere being off and not from memory.
  EventDetector quiet = events_detector_new(false);
  EXPECT_EQ(kinds_of_family(race_event_detector(quiet, 4, snap)), std::vector<RaceEvent>{});
}

TEST(pit_penalty_watch_rewind, forgets_the_count_and_its_timers_only) {
  PitPenaltyWatch watch;
  watch.penalty_count = 2;
  watch.penalty_notice_at = 10;
  watch.owed_at_sight_since = 20;
  // This field and the two after it get values other than their defaults, so a rewind that cleared
  // too much would show up in the comparison.
  watch.time_penalties = 1;
  watch.entry_warning_at = 30;
  watch.seen_notices.lines.insert("x");
  // Copied before the rewind, then only the three fields that should be forgotten are emptied, so
  // comparing the whole watch checks both what is cleared and what is kept.
  PitPenaltyWatch want = watch;
  want.penalty_count.reset();
  want.penalty_notice_at.reset();
  want.owed_at_sight_since.reset();
  pit_penalty_watch_rewind(watch);
  EXPECT_EQ(watch, want);
}

}  // namespace
}  // namespace wendivalo::engine
