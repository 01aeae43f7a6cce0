/*
 * Checks the one word that sums up the player's moment, such as pit, fight or recovery. The word
 * comes from a chain of tests where the first match wins, so the order matters as much as the
 * limits. One test builds single moments by hand from snapshot, digest state and facts, many of
 * them chosen so that two words would fit. The other drives a scripted weekend through the
 * digest's own tick and facts code, where state carries over from one second to the next, and
 * compares the whole sequence of words.
 */
#include "engine/digest/situation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_reset.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/tests/scene_track.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;
using snapshot::SessionKind;
using snapshot::SessionPhase;

// One moment, described by what the tests read; the defaults are a clean
// race lap with no car near.
struct Moment {
  SessionPhase phase = SessionPhase::green;
  SessionKind kind = SessionKind::race;
  bool player_car = true;
  bool player_part = true;
  bool in_garage = false;
  bool in_pit_lane = false;
  std::int16_t laps = 5;
  std::uint8_t class_place = 4;
  std::optional<std::uint8_t> start_class_place;
  std::optional<std::uint8_t> place_held_before;  // 30 s ago, for places lost lately
  std::optional<double> hit_ago_s;
  double end_time_s = 0;
  float time_left_s = 0;
  bool leader_finished = false;
  bool finished = false;
  bool dented = false;
  std::optional<std::string> gap_ahead;
  std::optional<std::string> gap_behind;
};

// Turns a moment into the three inputs and returns the word. The class leader goes in first, so
// the player is not the car at index 0 and has to be found by its flag. The returned view outlives
// the locals here, so the word must not be stored in any of them.
std::string_view situation_of(const Moment& m) {
  GameSnapshot snap;
  snap.session.phase = m.phase;
  snap.session.session_kind = m.kind;
  snap.session.end_time_s = m.end_time_s;
  snap.session.time_left_s = m.time_left_s;
  snapshot::CarSnapshot other;
  other.class_place = 1;
  snap.cars.push_back(other);
  if (m.player_car) {
    snapshot::CarSnapshot me;
    me.is_player = true;
    me.in_garage = m.in_garage;
    me.laps = m.laps;
    me.class_place = m.class_place;
    snap.cars.push_back(me);
    // Only the first car marked as the player's counts.
    snapshot::CarSnapshot second = me;
    // Were this copy read in place of the first, the clean race lap would come out as garage
    // rather than clear.
    second.in_garage = true;
    snap.cars.push_back(second);
  }
  if (m.player_part) {
    snap.player.emplace();
    snap.player->in_pit_lane = m.in_pit_lane;
    if (m.dented) snap.player->dents[7] = 1;
  }
  DigestState digest;
  digest.last_tick_at = kNow;
  digest.start_class_place = m.start_class_place;
  digest.leader_finished = m.leader_finished;
  digest.finished = m.finished;
  if (m.hit_ago_s) digest.last_hit_at = kNow - *m.hit_ago_s;
  if (m.place_held_before) {
    // The entries lie 35, 20 and 5 s back. 30 s ago falls between the first two, which hold the
    // same place, so the result does not hang on which neighbour is taken.
    digest.race_place_ring.push_back({kNow - 35, *m.place_held_before});
    digest.race_place_ring.push_back({kNow - 20, *m.place_held_before});
    digest.race_place_ring.push_back({kNow - 5, m.class_place});
  }
  Facts facts;
  if (m.gap_ahead) facts["gap_ahead"] = *m.gap_ahead;
  if (m.gap_behind) facts["gap_behind"] = *m.gap_behind;
  return situation_word(digest_situation(digest, snap, facts));
}

TEST(digest_situation, the_first_test_that_decides_gives_the_word) {
  struct Row {
    const char* name;
    Moment m;
    std::string_view want;
  };
  Moment no_car_fcy;
  no_car_fcy.player_car = false;
  no_car_fcy.phase = SessionPhase::full_course_yellow;
  Moment no_part_checkered;
  no_part_checkered.player_part = false;
  no_part_checkered.phase = SessionPhase::checkered;
  Moment fcy_garage;
  fcy_garage.phase = SessionPhase::full_course_yellow;
  fcy_garage.in_garage = true;
  Moment flag_finished;
  flag_finished.phase = SessionPhase::checkered;
  flag_finished.finished = true;
  flag_finished.in_garage = true;
  Moment flag_running;
  flag_running.phase = SessionPhase::checkered;
  flag_running.in_pit_lane = true;
  Moment garage_in_pit_lane;
  garage_in_pit_lane.in_garage = true;
  garage_in_pit_lane.in_pit_lane = true;
  Moment pit_after_hit;
  pit_after_hit.in_pit_lane = true;
  pit_after_hit.hit_ago_s = 1;
  Moment lost_2;
  lost_2.place_held_before = 3;
  lost_2.class_place = 5;
  Moment lost_3 = lost_2;
  lost_3.class_place = 6;
  Moment hit_practice;
  hit_practice.kind = SessionKind::practice;
  hit_practice.hit_ago_s = 29.9;
  Moment hit_qualifying = hit_practice;
  hit_qualifying.kind = SessionKind::qualifying;
  Moment hit_30_ago;
  hit_30_ago.hit_ago_s = 30;
  Moment hit_in_last_minutes;
  hit_in_last_minutes.hit_ago_s = 10;
  hit_in_last_minutes.end_time_s = 3600;
  hit_in_last_minutes.time_left_s = 60;
  Moment timed_119_left;
  timed_119_left.end_time_s = 3600;
  timed_119_left.time_left_s = 119;
  // The close car behind shows what comes next in the chain: at 119 s the time left wins, at 120 s
  // it no longer counts and the gap gives fight.
  timed_119_left.gap_behind = "0.3";
  Moment timed_120_left = timed_119_left;
  timed_120_left.time_left_s = 120;
  Moment untimed_no_time_left;  // the time left counts only in a timed race
  untimed_no_time_left.time_left_s = 0;
  Moment leader_flag_first_lap;
  leader_flag_first_lap.leader_finished = true;
  leader_flag_first_lap.laps = 0;
  Moment first_lap_close;
  first_lap_close.laps = 0;
  first_lap_close.gap_ahead = "0.5";
  Moment gap_ahead_1;
  gap_ahead_1.gap_ahead = "1.0";
  Moment gap_ahead_099;
  gap_ahead_099.gap_ahead = "0.99";
  Moment gap_behind_099;
  // A gap ahead that cannot be read must not stop the gap behind from being tried.
  gap_behind_099.gap_ahead = "x";
  gap_behind_099.gap_behind = "0.99";
  Moment gap_padded;  // read whole: blanks make it no number
  gap_padded.gap_ahead = " 0.8 ";
  Moment gap_nan;
  // Some number parsers accept nan. It is then not below 1.0, as ordered comparisons with it are
  // false; a test written as "not 1.0 or more" would turn it into a fight.
  gap_nan.gap_ahead = "nan";
  Moment p3_to_p8;
  // Five class places lost since the start make a recovery, four do not; with four, the damage in
  // the dented case decides.
  p3_to_p8.start_class_place = 3;
  p3_to_p8.class_place = 8;
  Moment p3_to_p7 = p3_to_p8;
  p3_to_p7.class_place = 7;
  Moment p3_to_p7_dented = p3_to_p7;
  p3_to_p7_dented.dented = true;
  Moment p8_fighting = p3_to_p8;
  p8_fighting.gap_behind = "0.5";
  Moment unknown_place = p3_to_p8;
  unknown_place.class_place = 0;
  Moment dented;
  dented.dented = true;

  // Taken together the rows fix the order in a race: no player data, waiting phases, caution,
  // flag, garage, pit lane, incident, last laps, first lap, fight, recovery, clear. Moving a test
  // within the chain changes the word for moments that fit two of them.
  std::vector<Row> rows = {
      {"no player car, any phase", no_car_fcy, "pre_race"},
      {"no player part", no_part_checkered, "pre_race"},
      {"caution before the garage", fcy_garage, "caution"},
      {"flag, finished", flag_finished, "finish"},
      {"flag, still running", flag_running, "last_laps"},
      {"garage before the pit lane", garage_in_pit_lane, "garage"},
      {"pit lane before the hit", pit_after_hit, "pit"},
      {"2 class places lost", lost_2, "clear"},
      {"3 class places lost", lost_3, "incident"},
      {"hit 29.9 s ago in practice", hit_practice, "incident"},
      {"hit 29.9 s ago in qualifying", hit_qualifying, "incident"},
      {"hit 30 s ago", hit_30_ago, "clear"},
      {"incident before the last laps", hit_in_last_minutes, "incident"},
      {"timed race, 119 s left, car behind", timed_119_left, "last_laps"},
      {"timed race, 120 s left, car behind", timed_120_left, "fight"},
      {"untimed race", untimed_no_time_left, "clear"},
      {"leader's flag before the start", leader_flag_first_lap, "last_laps"},
      {"first lap with a car close", first_lap_close, "start"},
      {"gap ahead 1.0", gap_ahead_1, "clear"},
      {"gap ahead 0.99", gap_ahead_099, "fight"},
      {"gap behind 0.99", gap_behind_099, "fight"},
      {"gap with blanks", gap_padded, "clear"},
      {"gap nan", gap_nan, "clear"},
      {"P3 to P8", p3_to_p8, "recovery"},
      {"P3 to P7", p3_to_p7, "clear"},
      {"P3 to P7 with damage", p3_to_p7_dented, "recovery"},
      {"fight before recovery", p8_fighting, "fight"},
      {"class place unknown", unknown_place, "clear"},
      {"damage", dented, "recovery"},
  };
  for (SessionKind kind : {SessionKind::practice, SessionKind::warmup, SessionKind::testday,
                           SessionKind::time_trial, SessionKind::unknown}) {
    Moment m;
    m.kind = kind;
    // In a race this gap would be a fight; in these kinds the session decides first, as it does
    // for the damaged car in qualifying below.
    m.gap_ahead = "0.2";
    rows.push_back({"practice-like kind", m, "practice"});
  }
  Moment qualifying;
  qualifying.kind = SessionKind::qualifying;
  qualifying.dented = true;
  rows.push_back({"qualifying", qualifying, "qualifying"});
  for (SessionPhase phase :
       {SessionPhase::before_start, SessionPhase::reconnaissance, SessionPhase::grid_walk,
        SessionPhase::formation, SessionPhase::countdown, SessionPhase::stopped,
        SessionPhase::paused, SessionPhase::unknown}) {
    Moment m;
    m.phase = phase;
    // The garage flag shows that these phases are decided before the garage.
    m.in_garage = true;
    rows.push_back({"a phase before or between the racing", m, "pre_race"});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(situation_of(row.m), row.want);
  }
}

// A practice, a qualifying and a race of the scenario builder, ticked as the
// engineer ticks the digest: the words in the order they come.
class SituationScript {
 public:
  explicit SituationScript(snapshot::testing::ScenarioBuilder& builder) : builder_(builder) {}

  // Runs `seconds`; `edit` may change each snapshot before the digest sees it.
  void run(double seconds, const std::function<void(GameSnapshot&)>& edit = {}) {
    for (double t = 0; t < seconds; t += kStepS) {
      snapshot::testing::ScenarioFrame f = builder_.step(kStepS);
      // The order matters: the edit has to come before the tick or the digest would not see it,
      // and the tick updates the state that the facts and the word are built from.
      if (edit) edit(f.snapshot);
      digest_tick(digest, f.t, f.snapshot);
      // The engineer's "checkered" event marks the player's finish.
      const snapshot::CarSnapshot* me = snapshot::player_car(f.snapshot);
      // Set after the tick and before the word, so finish shows in the same second as the car's
      // new status.
      if (me && me->status == snapshot::CarStatus::finished) digest.finished = true;
      const Facts facts = digest_build_facts(digest, f.snapshot);
      const std::string_view word = situation_word(digest_situation(digest, f.snapshot, facts));
      // Stores changes of word, not every second, so a word that flickers for a single second
      // shows up as extra entries.
      if (words.empty() || words.back() != word) words.emplace_back(word);
    }
  }

  // As the engineer does when the session changes.
  void new_session() { digest_session_reset(digest); }

  DigestState digest;
  std::vector<std::string> words;

 private:
  static constexpr double kStepS = 1.0;
  snapshot::testing::ScenarioBuilder& builder_;
};

TEST(digest_situation, a_weekend_of_the_scenario_builder_reaches_every_word) {
  snapshot::testing::ScenarioBuilder weekend(snapshot::Sim::lmu);
  weekend.track("Testring", 5000);
  const int me = weekend.add_player("Ana Reis", {100.0}, "GT3");
  // 0.4 s a lap slower than the player: from side by side the gap reaches 1.0 s after about 2.5
  // laps, where fight turns into clear, before the stop.
  weekend.add_car("Kim Berg", {100.4}, "GT3");
  weekend.add_car("Leo Dias", {90.0}, "Hypercar");
  SituationScript script(weekend);

  // Practice: out of the garage, then running.
  weekend.session(SessionKind::practice, 1).phase(SessionPhase::green);
  script.new_session();
  const auto in_garage = [me](GameSnapshot& s) {
    for (auto& car : s.cars) car.in_garage = car.car_id == me;
  };
  script.run(10, in_garage);
  // An edit touches the frame at hand, so without it the player's car is out of the garage. For
  // the same reason dents is passed again to each later run.
  script.run(20);
  weekend.session(SessionKind::qualifying, 1).phase(SessionPhase::green);
  script.new_session();
  script.run(20);

  // The race: the grid, the first lap side by side with Kim, who drops back
  // 0.4 s a lap, a stop, a hit, a caution, and the flag.
  weekend.session(SessionKind::race, 1);
  script.new_session();
  weekend.pit(me, 5, 30.0);
  script.run(10);
  weekend.phase(SessionPhase::green);
  script.run(560);
  // The dents first appear at the start of the 120 s run and make a hit; once that is 30 s old,
  // the damage that remains gives recovery.
  const auto dents = [](GameSnapshot& s) { s.player->dents[2] = 3; };
  script.run(120, dents);
  weekend.phase(SessionPhase::full_course_yellow);
  script.run(30, dents);
  weekend.phase(SessionPhase::green);
  script.run(20, [&](GameSnapshot& s) {
    dents(s);
    // 100 s left of a timed race is below the 120 s limit, so last_laps wins over the recovery
    // that the dents would give.
    s.session.end_time_s = 3600;
    s.session.time_left_s = 100;
  });
  weekend.phase(SessionPhase::checkered);
  // The flag with the car still running repeats last_laps, which adds no entry. 110 s is longer
  // than the player's 100 s lap, so the car reaches the line and finish follows.
  script.run(110, dents);

  const std::vector<std::string> want = {
      "garage", "practice", "qualifying", "pre_race", "start",   "fight",     "clear",
      "pit",    "clear",    "incident",   "recovery", "caution", "last_laps", "finish"};
  EXPECT_EQ(script.words, want);
}

}  // namespace
}  // namespace wendivalo::engine
