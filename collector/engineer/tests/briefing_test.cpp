/*
 * Steps history_briefing_start by hand against a loopback stub backend and checks what is asked,
 * said, noted and sent. The usual course is one step that sends the history request, await_history
 * for the answer from the other thread, then a new value of t and another step that may speak.
 * Clock, snapshot, side call and driver presence are all arguments, so a test changes one and
 * holds the rest. The last tests check the query pairs and the note objects by themselves.
 */
#include "collector/engineer/briefing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/engineer/tests/spa_laps.h"
#include "collector/records/notebook_json.h"
#include "collector/server/backend_client.h"
#include "collector/status/app_log.h"
#include "collector/testing/stub_server.h"
#include "engine/digest/digest_state.h"
#include "engine/features/tests/installed_switches.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

using namespace std::chrono_literals;
namespace json = base::json;
using engine::InstalledSwitches;
using snapshot::SessionKind;
using snapshot::SessionPhase;
using testing::StubReply;
using testing::StubServer;

constexpr const char* kLastVisit =
    R"({"last":{"lap_s":107.3,"car":"Porsche 911 GT3 R","class":"GT3","kind":"race"}})";
// The 107.3 s of kLastVisit are 60 + 47.3, hence 1:47.3.
constexpr const char* kSaid = "Last time here, best 1:47.3.";

// The history briefing of one engineer against the loopback stub, a new
// game session begun; `t` is the engineer's clock.
struct BriefingRun {
  // Declared first and so destroyed last, after the client and the briefing state that use it.
  StubServer server;
  std::shared_ptr<const BackendClient> client;
  BriefingState briefing;
  Notebook book = notebook_empty();
  engine::DigestState digest;
  double t = 100;

  // The replies are registered before any step can ask. A test that wants another history passes
  // it here, and one that wants a failure registers its own reply before the first step.
  explicit BriefingRun(std::string history = kLastVisit) {
    client = std::make_shared<const BackendClient>(
        backend_client_new(Backend{server.url(), "tok", "en", ""}));
    server.on("GET", "/v1/engineer/history", StubReply::json(std::move(history)));
    server.on("POST", "/v1/engineer/laps", StubReply::json("{}"));
    briefing_new_session(briefing);
  }

  // Reads t and client from the run at every call, so a test moves the clock or takes the client
  // away by setting the member between steps.
  std::optional<engine::RaceEvent> step(const snapshot::GameSnapshot& snap, bool side_call = false,
                                        bool in_car = true) {
    return history_briefing_start(briefing, t, snap, client, true, digest, book, side_call, in_car,
                                  false);
  }
  // Until the history request's thread has sent its answer. A quick answer
  // is already taken by the step that asked.
  void await_history() {
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run.
    ASSERT_FALSE(briefing.history_wanted);  // it was asked
    if (!briefing.history_reply) return;
    ASSERT_TRUE(briefing.history_reply->wait_for(20s));
  }
  std::size_t history_requests() const {
    std::size_t n = 0;
    // The path is compared without the query; target is the field that carries both.
    for (const testing::StubRequest& r : server.requests()) n += r.path == "/v1/engineer/history";
    return n;
  }
  std::vector<testing::StubRequest> laps_sent() const {
    std::vector<testing::StubRequest> out;
    for (const testing::StubRequest& r : server.requests())
      if (r.path == "/v1/engineer/laps") out.push_back(r);
    return out;
  }
  // Lap 2 of a practice at Spa from its line past La Source of lap 3, 20 m a
  // sample: one lap becomes final.
  void drive_a_lap(SpaMoment m = {}) {
    // The car covers 20 m in 0.36 s, which is 200 km/h. The run's clock and the session's elapsed
    // time advance together, and t stays advanced after the drive.
    m.distance_m = 20;
    for (; !(m.lap == 3 && m.distance_m > kLaSourceM + 20); t += 0.36, m.elapsed_s += 0.36) {
      step(spa_snapshot(m));
      m.distance_m += 20;
      if (m.distance_m >= kSpaLapM) {
        // The overshoot is carried into the next lap: on a 6982 m lap, 6980 + 20 becomes 18 m, so
        // the samples stay evenly spaced across the line.
        m.distance_m -= kSpaLapM;
        ++m.lap;
        ++m.car_laps;
      }
    }
  }
};

// A practice at Spa with the car standing in the pit lane.
SpaMoment in_the_pits() {
  SpaMoment m;
  m.in_pit_lane = true;
  m.speed_kmh = 0;
  return m;
}

// The app log's lines that begin with `start`.
std::vector<std::string> log_lines_from(std::string_view start) {
  std::vector<std::string> out;
  for (const json::Value& line : applog_since(3600.0).items) {
    // Matched by prefix because the app log also holds lines that other code in the process wrote.
    const json::Value* text = line.find("line");
    if (text && text->text.starts_with(start)) out.push_back(text->text);
  }
  return out;
}

TEST(history_briefing_start, briefs_in_the_pit_lane_once_the_history_is_in) {
  BriefingRun run;
  const snapshot::GameSnapshot pits = spa_snapshot(in_the_pits());
  EXPECT_FALSE(run.step(pits));  // asks, and the clock starts
  run.await_history();
  EXPECT_EQ(run.history_requests(), 1u);
  // Exactly 20 s after the first step at 100, the earliest moment the briefing may be said.
  run.t = 120;
  const std::optional<engine::RaceEvent> said = run.step(pits);
  ASSERT_TRUE(said);
  EXPECT_EQ(*said, (engine::RaceEvent{120, "history_briefing", engine::Priority::engineer, kSaid,
                                      std::nullopt}));
  // Saying the line marks the notebook as briefed and as changed; the digest gets the visit
  // itself, not the sentence.
  EXPECT_TRUE(run.book.briefed);
  EXPECT_TRUE(run.book.dirty);
  ASSERT_TRUE(run.digest.history);
  ASSERT_TRUE(run.digest.history->last);
  EXPECT_EQ(run.digest.history->last->lap_s, 107.3);
  run.t = 200;
  EXPECT_FALSE(run.step(pits));  // said once
  EXPECT_EQ(run.history_requests(), 1u);
}

TEST(history_briefing_start, waits_20_s_after_the_clock_start) {
  BriefingRun run;
  const snapshot::GameSnapshot pits = spa_snapshot(in_the_pits());
  run.step(pits);
  run.await_history();
  // 19.9 s after the start at 100. The refused step must leave the briefing pending, or the step
  // at 120.0 would have nothing to say.
  run.t = 119.9;
  EXPECT_FALSE(run.step(pits));
  EXPECT_TRUE(run.briefing.pending_briefing);
  run.t = 120.0;
  EXPECT_TRUE(run.step(pits));
}

TEST(history_briefing_start, a_side_call_puts_it_off_to_the_next_step_without_one) {
  BriefingRun run;
  const snapshot::GameSnapshot pits = spa_snapshot(in_the_pits());
  run.step(pits);
  run.await_history();
  // Well past 120, so the side call is the one thing holding the briefing back. Two refusals in a
  // row show that it is put off and not used up.
  run.t = 130;
  EXPECT_FALSE(run.step(pits, /*side_call=*/true));
  run.t = 130.1;
  EXPECT_FALSE(run.step(pits, /*side_call=*/true));
  run.t = 130.2;
  EXPECT_TRUE(run.step(pits));
}

TEST(history_briefing_start, needs_the_driver_in_the_car) {
  BriefingRun run;
  const snapshot::GameSnapshot pits = spa_snapshot(in_the_pits());
  run.step(pits);
  run.await_history();
  run.t = 130;
  // Both steps run at the same t with the same snapshot; only in_car differs, so the refusal
  // cannot come from the clock.
  EXPECT_FALSE(run.step(pits, false, /*in_car=*/false));
  EXPECT_TRUE(run.step(pits));
}

TEST(history_briefing_start, in_a_race_waits_for_the_formation_lap) {
  for (bool formation : {true, false}) {
    SCOPED_TRACE(formation);
    BriefingRun run;
    SpaMoment m;
    m.kind = SessionKind::race;
    m.lap = 1;
    m.car_laps = 0;
    m.phase = SessionPhase::before_start;
    m.in_pit_lane = true;  // on the grid from the pits: not a moment in a race
    run.step(spa_snapshot(m));
    run.await_history();
    int said = 0;
    // The clock passes 120 while the phase is still before_start, so the phase alone holds the
    // line back until 150. With a formation lap it is said at 150 and not again in the steps up to
    // 299; going straight to green at 150, it is not said at all.
    for (; run.t < 300; run.t += 1) {
      if (run.t >= 150) m.phase = formation ? SessionPhase::formation : SessionPhase::green;
      if (run.t >= 200) m.phase = SessionPhase::green;
      if (const auto line = run.step(spa_snapshot(m))) {
        ++said;
        EXPECT_EQ(line->t_s, 150);
      }
    }
    EXPECT_EQ(said, formation ? 1 : 0);
  }
}

TEST(history_briefing_start, in_practice_waits_for_the_pit_lane_or_the_out_lap) {
  // Out on lap 3 when the answer comes: nothing until the car is in the pits.
  {
    BriefingRun run;
    SpaMoment on_track;
    on_track.lap = 3;
    on_track.car_laps = 2;
    run.step(spa_snapshot(on_track));
    run.await_history();
    // The 20 s wait ended at 120 and the answer is in, so these seventy steps are refused for the
    // place on track alone.
    for (run.t = 130; run.t < 200; run.t += 1) EXPECT_FALSE(run.step(spa_snapshot(on_track)));
    SpaMoment in_lane = on_track;
    in_lane.in_pit_lane = true;
    EXPECT_TRUE(run.step(spa_snapshot(in_lane)));
  }
  // Left the pits on lap 2 before the answer: said on that out lap, not on
  // the next one.
  for (std::int32_t lap_when_answered : {2, 3}) {
    SCOPED_TRACE(lap_when_answered);
    BriefingRun run(R"({})");
    // The car has to be seen in the pit lane first; the step at 130, with in_pit_lane off, is then
    // the one that sees it leave.
    SpaMoment m = in_the_pits();
    run.step(spa_snapshot(m));
    run.await_history();  // an empty history: no briefing from this answer
    m.in_pit_lane = false;
    m.speed_kmh = 200;
    m.lap = lap_when_answered;
    run.t = 130;
    EXPECT_FALSE(run.step(spa_snapshot(m)));
    // Set by hand because the empty history gave no text. This puts the arrival of the briefing
    // after the car has left the pits, without relying on the timing of the request thread.
    run.briefing.pending_briefing = kSaid;  // as if an answer had brought it now
    run.t = 131;
    // On lap 2 the car is still on the lap it left the pits on, so the line is said; on lap 3 that
    // lap is over and the line has to wait.
    EXPECT_EQ(run.step(spa_snapshot(m)).has_value(), lap_when_answered == 2);
  }
}

TEST(history_briefing_start, an_already_briefed_notebook_hears_nothing_but_the_digest_learns) {
  BriefingRun run;
  run.book.briefed = true;
  const snapshot::GameSnapshot pits = spa_snapshot(in_the_pits());
  run.step(pits);
  run.await_history();
  for (run.t = 101; run.t < 200; run.t += 1) EXPECT_FALSE(run.step(pits));
  EXPECT_FALSE(run.briefing.pending_briefing);
  ASSERT_TRUE(run.digest.history);
  EXPECT_TRUE(run.digest.history->last);
  // Taking in the history changes the digest only; a notebook that was not briefed anew has
  // nothing to save.
  EXPECT_FALSE(run.book.dirty);
}

// The limit works on the average over the lap length: 59.9 s is about 300.5 km/h and is dropped,
// 60.0 s is exactly 300 and stays. The two visits are judged separately, so a dropped best does
// not take the last one with it.
TEST(history_briefing_start, drops_visits_faster_than_300_kmh_on_average) {
  // 5000 m at 300 km/h is 60 s.
  BriefingRun run(R"({"best":{"lap_s":59.9,"car":"A","class":"GT3","kind":"race"},)"
                  R"("last":{"lap_s":60.0,"car":"A","class":"GT3","kind":"race"}})");
  SpaMoment m = in_the_pits();
  // The length comes from the snapshot of the step, not from the reply, so the test shortens the
  // lap to get round numbers.
  m.lap_m = 5000;
  run.step(spa_snapshot(m));
  run.await_history();
  run.step(spa_snapshot(m));
  ASSERT_TRUE(run.digest.history);
  EXPECT_FALSE(run.digest.history->best);
  ASSERT_TRUE(run.digest.history->last);
  EXPECT_EQ(run.digest.history->last->lap_s, 60.0);
}

TEST(history_briefing_start, two_preferences_become_two_known_notes_for_240_minutes) {
  BriefingRun run(R"({"preferences":["brakes late into La Source","likes a loose rear"]})");
  const snapshot::GameSnapshot pits = spa_snapshot(in_the_pits());
  run.step(pits);
  run.await_history();
  run.t = 101;
  run.step(pits);
  ASSERT_EQ(run.book.notes.size(), 2u);
  const std::vector<std::string> texts = {"brakes late into La Source", "likes a loose rear"};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(run.book.notes[i].note.about, "knows");
    EXPECT_EQ(run.book.notes[i].note.text, texts[i]);
    EXPECT_EQ(run.book.notes[i].note.keep_min, 240);
    // The clock is in seconds and keep_min in minutes: 240 minutes are 14400 s, so the notes run
    // until 14501.
    EXPECT_EQ(run.book.notes[i].until, 101 + 240 * 60);
  }
  EXPECT_EQ(run.briefing.preferences, texts);
}

TEST(history_briefing_start, preferences_wait_for_the_profile_switch) {
  // Installed before the first step, so the answer is taken in with the switch already off. The
  // history still reaches the digest; only the preferences are held back.
  InstalledSwitches switches{{"s7.profile", false}};
  BriefingRun run(R"({"preferences":["likes a loose rear"]})");
  const snapshot::GameSnapshot pits = spa_snapshot(in_the_pits());
  run.step(pits);
  run.await_history();
  run.step(pits);
  EXPECT_TRUE(run.book.notes.empty());
  EXPECT_TRUE(run.briefing.preferences.empty());
  EXPECT_TRUE(run.digest.history);
}

TEST(history_briefing_start, a_failed_history_call_is_logged_once_and_not_repeated) {
  BriefingRun run;
  // Takes the place of the constructor's reply, and must come before the first step sends the
  // request.
  run.server.on("GET", "/v1/engineer/history", StubReply::text("no history here", 503));
  // The stub's own url is part of the marker, which keeps the failed calls of other tests' servers
  // out of the count below.
  const std::string marker = "[history] not asked: " + run.server.url();
  const snapshot::GameSnapshot pits = spa_snapshot(in_the_pits());
  run.step(pits);
  run.await_history();
  for (run.t = 101; run.t < 150; run.t += 1) EXPECT_FALSE(run.step(pits));
  EXPECT_EQ(run.history_requests(), 1u);
  EXPECT_EQ(log_lines_from(marker),
            (std::vector<std::string>{marker + run.server.requests().at(0).target +
                                      ": backend 503: no history here"}));
  EXPECT_FALSE(run.briefing.history_reply);
  // The next game session asks again.
  briefing_new_session(run.briefing);
  run.step(pits);
  // Two counts all requests this stub has received: the failed one and the one of the new session.
  EXPECT_TRUE(run.server.wait_for_requests(2, 20s));
}

TEST(history_briefing_start, asks_nothing_without_a_client_or_while_not_driving) {
  BriefingRun run;
  SpaMoment m = in_the_pits();
  snapshot::GameSnapshot menu = spa_snapshot(m);
  menu.session.in_realtime = false;
  run.step(menu);
  EXPECT_EQ(run.history_requests(), 0u);
  // The flag is checked besides the count, because a request is sent from another thread and might
  // not have arrived yet when the count is read. Still wanted means that a later step can ask.
  EXPECT_TRUE(run.briefing.history_wanted);
  // Called directly to pass a null client while the run's own client stays in place.
  EXPECT_FALSE(history_briefing_start(run.briefing, run.t, spa_snapshot(m), nullptr, true,
                                      run.digest, run.book, false, true, false));
  EXPECT_EQ(run.history_requests(), 0u);
  EXPECT_TRUE(run.briefing.history_wanted);
}

TEST(history_briefing_start, with_the_three_history_switches_off_only_laps_go) {
  InstalledSwitches switches{
      {"s7.history", false}, {"s7.profile", false}, {"s7.reference", false}, {"s7.lap_book", true}};
  BriefingRun run;
  run.drive_a_lap();
  // The single request to wait for is the lap; a history request would show up in the count that
  // follows.
  ASSERT_TRUE(run.server.wait_for_requests(1, 20s));
  EXPECT_EQ(run.history_requests(), 0u);
  EXPECT_EQ(run.laps_sent().size(), 1u);
  EXPECT_TRUE(run.briefing.history_wanted);
}

TEST(history_briefing_start, sends_each_lap_with_the_known_notes_taken_out) {
  BriefingRun run(R"({})");
  run.briefing.race = "driver-1718000000-1";
  run.briefing.known_notes = {{"brakes late", true}, {"", false}};
  SpaMoment m;
  run.drive_a_lap(m);
  ASSERT_TRUE(run.server.wait_for_requests(2, 20s));  // the history and the lap
  // The notes leave the state once they are in a lap's request, so the next lap does not send them
  // again.
  EXPECT_TRUE(run.briefing.known_notes.empty());
  const std::vector<testing::StubRequest> laps = run.laps_sent();
  ASSERT_EQ(laps.size(), 1u);
  auto body = json::parse(laps[0].body);
  ASSERT_TRUE(body) << body.error();
  std::vector<std::string> keys;
  for (const json::Member& member : body->members) keys.push_back(member.key);
  // The keys are expected in byte order. The notes below keep their own order, and one with an
  // empty text is sent like the others.
  EXPECT_EQ(keys, (std::vector<std::string>{"car", "class", "game_version", "kind", "laps",
                                            "layout_m", "notes", "race", "track"}));
  EXPECT_EQ(json::write_compact(*body->find("notes")),
            R"([{"lasting":true,"text":"brakes late"},{"lasting":false,"text":""}])");
  EXPECT_EQ(body->find("car")->text, "Porsche 911 GT3 R");
  EXPECT_EQ(body->find("class")->text, "GT3");
  EXPECT_EQ(body->find("kind")->text, "practice");
  EXPECT_EQ(body->find("race")->text, "driver-1718000000-1");
  EXPECT_EQ(body->find("track")->text, kSpaTrack);
  // The body keeps the length as a number with its decimal, while the query of history_query
  // rounds it to a whole 6982.
  EXPECT_EQ(json::write_compact(*body->find("layout_m")), "6982.0");
  EXPECT_EQ(json::write_compact(*body->find("game_version")), "0");
  const json::Value& lap = body->find("laps")->items.at(0);
  // The lap sent is the finished lap 2, although the car is already on lap 3 when it goes out.
  EXPECT_EQ(lap.find("lap")->unsigned_integer, 2u);
  EXPECT_EQ(lap.find("corners")->items.size(), kSpaCorners);
  EXPECT_TRUE(lap.find("valid")->boolean);
  // The digest holds the latest pass of every corner.
  EXPECT_EQ(run.digest.history_items, run.briefing.items);
  EXPECT_EQ(run.digest.history_items.size(), kSpaCorners);
}

// Tries each obstacle alone: first the switch off with a client present, then the switch on
// without a client. In both cases the notes must survive for a later lap that can carry them.
TEST(history_briefing_start, keeps_the_known_notes_while_no_lap_can_go) {
  for (bool switch_on : {false, true}) {
    SCOPED_TRACE(switch_on);
    InstalledSwitches switches{{"s7.lap_book", switch_on}};
    BriefingRun run(R"({})");
    if (switch_on) run.client = nullptr;  // no client: nothing goes either
    run.briefing.known_notes = {{"brakes late", true}};
    run.drive_a_lap();
    EXPECT_EQ(run.briefing.known_notes, (std::vector<KnownNote>{{"brakes late", true}}));
    EXPECT_TRUE(run.laps_sent().empty());
  }
}

TEST(history_briefing_start, without_the_players_car_nothing_is_sent) {
  BriefingRun run(R"({})");
  snapshot::GameSnapshot s = spa_snapshot(in_the_pits());
  s.cars[0].is_player = false;
  EXPECT_FALSE(run.step(s));
  EXPECT_EQ(run.history_requests(), 0u);
  // The 20 s wait does not begin until the player's car is found, so steps without it do not use
  // up any of the wait.
  EXPECT_FALSE(run.briefing.clock_start);
}

TEST(history_query, pairs_in_the_servers_order_with_rounded_numbers) {
  struct Row {
    const char* name;
    double layout_m, track_c, rain, wetness;
    std::int32_t game_version;
    const char *layout, *temperature, *wet, *version;
  };
  // Ties go to the even digit: 4500.5 gives 4500, 4501.5 gives 4502, and 31.25 gives 31.2. The
  // track is wet as soon as rain or wetness reaches 0.05, either one being enough; 0.049 for both
  // is still dry. The temperature keeps one decimal even when whole, and a negative game version
  // passes through unchanged.
  const Row rows[] = {
      {"4500.5 to even", 4500.5, 31.25, 0, 0, 0, "4500", "31.2", "false", "0"},
      {"4501.5 to even", 4501.5, 31.35, 0, 0, 7, "4502", "31.4", "false", "7"},
      {"rain 0.04, wetness 0.05", 6982, 18, 0.04, 0.05, -3, "6982", "18.0", "true", "-3"},
      {"rain 0.05", 6982, 18, 0.05, 0, 1, "6982", "18.0", "true", "1"},
      {"both just below", 6982, 18, 0.049, 0.049, 1, "6982", "18.0", "false", "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SpaMoment m;
    m.lap_m = row.layout_m;
    m.track_c = row.track_c;
    snapshot::GameSnapshot s = spa_snapshot(m);
    s.session.raining = row.rain;
    s.session.wetness_avg = row.wetness;
    s.game_version = row.game_version;
    const std::vector<std::pair<std::string, std::string>> want = {
        {"track", std::string(kSpaTrack)}, {"layout_m", row.layout},
        {"car", "Porsche 911 GT3 R"},      {"class", "GT3"},
        {"game_version", row.version},     {"wet", row.wet},
        {"track_c", row.temperature}};
    EXPECT_EQ(history_query(s, *s.player, s.cars[0]), want);
  }
}

TEST(history_query, reaches_the_server_as_its_query) {
  BriefingRun run(R"({})");
  SpaMoment m = in_the_pits();
  m.lap_m = 4501.5;
  snapshot::GameSnapshot s = spa_snapshot(m);
  s.session.raining = 0.04;
  s.session.wetness_avg = 0.05;
  run.step(s);
  run.await_history();
  // Spaces arrive as plus signs and the pairs keep the order of history_query. The row is wet
  // through wetness alone, as rain is only 0.04.
  EXPECT_EQ(run.server.requests().at(0).target,
            "/v1/engineer/history?track=Circuit+de+Spa-Francorchamps&layout_m=4502"
            "&car=Porsche+911+GT3+R&class=GT3&game_version=0&wet=true&track_c=30.0");
}

TEST(collect_text_lasting_objects, writes_each_entry_as_lasting_and_text) {
  const std::vector<json::Value> out =
      collect_text_lasting_objects({{"", false}, {"late braking", true}});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(json::write_compact(out[0]), R"({"lasting":false,"text":""})");
  EXPECT_EQ(json::write_compact(out[1]), R"({"lasting":true,"text":"late braking"})");
  EXPECT_TRUE(collect_text_lasting_objects({}).empty());
}

}  // namespace
}  // namespace wendivalo::collector
