// The server decisions: the voice warm-up once per game session, the reply
// of a decision in flight (error, decision, a sender gone) and the request.
#include "collector/engineer/decisions.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "bench/bench_race.h"
#include "collector/engineer/engineer_state.h"
#include "collector/engineer/tests/server_rig.h"
#include "collector/records/decision_reply.h"
#include "collector/server/one_shot_channel.h"
#include "engine/digest/digest_tick.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/verdicts/fix_kinds.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// The player's car is always at index 0 and counts towards `in_class`, so the loop below starts at
// 1: `field_of(7, 50)` gives 7 GT3 cars and 50 Hypercars. A test that needs a field without a
// player clears the flag on `cars[0]`.
snapshot::GameSnapshot field_of(std::size_t in_class, std::size_t others) {
  snapshot::GameSnapshot snap;
  snap.cars.push_back(field_car("Me", "GT3", true));
  for (std::size_t i = 1; i < in_class; ++i) {
    snap.cars.push_back(field_car("GT3 " + std::to_string(i), "GT3"));
  }
  for (std::size_t i = 0; i < others; ++i) {
    snap.cars.push_back(field_car("Hyper " + std::to_string(i), "Hypercar"));
  }
  return snap;
}

TEST(engineer_voice_warm_up, warms_each_place_of_the_players_class_up_to_99) {
  struct Row {
    std::size_t in_class;
    std::size_t others;
    std::size_t texts;
  };
  // Two texts per place, one for gaining it and one for losing it, with places capped at 99: 120
  // cars give 99 * 2 = 198, 7 give 14. The second number must not matter, as cars of another class
  // add no places.
  const Row rows[] = {{120, 0, 198}, {1, 30, 2}, {99, 5, 198}, {7, 50, 14}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in_class);
    ServerRig rig;
    engineer_voice_warm_up(rig.state, field_of(row.in_class, row.others));
    // An assertion that ends the test, because the lines below index `warms[0]`.
    ASSERT_EQ(rig.warms.size(), 1u);
    EXPECT_EQ(rig.warms[0].texts.size(), row.texts);
    EXPECT_EQ(rig.warms[0].session, "1700000000");
  }
  // Place 1 gained, then lost, in the radio language.
  const std::vector<std::string> one = voice_warm_texts(field_of(1, 0), false);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_NE(one[0], one[1]);
  // The flag has to reach the wording: the same one-car field must give a different list when it
  // is true.
  EXPECT_NE(voice_warm_texts(field_of(1, 0), true), one);
}

// Each refusal gets its own state, so that a flag set by an earlier warm-up cannot be the reason
// why nothing is sent.
TEST(engineer_voice_warm_up, once_per_game_session_and_only_when_it_may_ask) {
  ServerRig rig;
  engineer_voice_warm_up(rig.state, field_of(3, 0));
  engineer_voice_warm_up(rig.state, field_of(3, 0));
  EXPECT_EQ(rig.warms.size(), 1u);
  // A new game session clears the flag.
  rig.state.voice_warmed = false;
  engineer_voice_warm_up(rig.state, field_of(3, 0));
  EXPECT_EQ(rig.warms.size(), 2u);

  ServerRig off;
  off.state.engineer_on->store(false);
  engineer_voice_warm_up(off.state, field_of(3, 0));
  EXPECT_TRUE(off.warms.empty());
  // A refused warm-up must leave the flag unset. If it were set here, switching the engineer on
  // later in the same session would find the warm-up already marked as done.
  EXPECT_FALSE(off.state.voice_warmed);

  ServerRig no_player;
  snapshot::GameSnapshot snap = field_of(3, 0);
  // With no car marked as the player's there is no class whose places could be counted.
  snap.cars[0].is_player = false;
  engineer_voice_warm_up(no_player.state, snap);
  EXPECT_TRUE(no_player.warms.empty());

  // This state has no client but does get a working `voice_warm` hook, so an empty `calls` comes
  // from the missing client and not from a hook that was never set.
  EngineerState alone = engineer_state_new(std::nullopt, "1", "en");
  std::vector<VoiceWarmCall> calls;
  alone.threads.voice_warm = [&](VoiceWarmCall call) { calls.push_back(std::move(call)); };
  engineer_voice_warm_up(alone, field_of(3, 0));
  EXPECT_TRUE(calls.empty());
}

// A decision request in flight whose sending end the test holds.
OneShotSender<DecideReply> decision_in_flight(EngineerState& state, double asked_t,
                                              engine::Facts facts = {}) {
  // Leaves the state as a sent request would: the receiving end and the facts in
  // `pending_decision`, the time of asking in `decision_record`. The caller must keep the returned
  // sender alive, since destroying it unsent ends the wait as a sender gone.
  auto [to, from] = one_shot_channel<DecideReply>();
  state.pending_decision = PendingDecision{std::move(from), std::move(facts)};
  state.decision_record = BrainContext{asked_t, {}, std::nullopt, std::nullopt};
  // The move is needed because `to` is a structured binding, which a return statement does not
  // move from by itself.
  return std::move(to);
}

// The rows depend on their order, because a repeat is judged against the error before it. The last
// row is reported again only because two other errors came between.
TEST(engineer_decision_reply, reports_a_server_error_once_in_a_row_and_never_the_network) {
  struct Row {
    const char* root;
    bool reported;
  };
  // One engineer throughout: the same text twice is reported once.
  const Row rows[] = {
      {"backend 500: down", true},
      {"backend 500: down", false},
      {"backend unreachable: connection refused", false},
      {"Failed to read JSON: expected value", false},
      {"backend 500: down", true},  // no longer the last error
  };
  ServerRig rig;
  std::uint64_t count = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.root);
    // Taken before the reply, so the check below sees growth of one or none whatever earlier rows
    // have reported.
    const std::size_t reports = rig.reports.size();
    OneShotSender<DecideReply> to = decision_in_flight(rig.state, 10.0);
    ASSERT_TRUE(to.send(server_error(row.root)));
    engineer_decision_reply(rig.state, 12.0);
    EXPECT_FALSE(rig.state.pending_decision);
    // Every failure counts, reported or not, so the count reaches 5 after the five rows.
    EXPECT_EQ(rig.state.error_count, ++count);
    const std::string text = std::string("http://127.0.0.1:1/v1/engineer/decide: ") + row.root;
    EXPECT_EQ(rig.state.last_error, text);
    ASSERT_EQ(rig.reports.size(), reports + (row.reported ? 1 : 0));
    if (row.reported) {
      EXPECT_EQ(rig.reports.back(), std::make_pair(std::string("brain"), text));
    }
    const std::vector<json::Value> logged = rig.event_values();
    // One event on each pass, although the rig is shared: an error kept from the reports is still
    // logged.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].find("kind")->text, "brain_error");
    EXPECT_EQ(json::write_compact(*logged[0].find("data")),
              json::write_compact(json::make_object({{"error", json::make_text(text)}})));
  }
}

TEST(engineer_decision_reply, waits_for_a_reply_and_forgets_a_sender_gone_without_a_word) {
  ServerRig rig;
  {
    // The inner scope is the point of the test: its closing brace destroys the sender without a
    // value, and the next call finds the channel closed.
    OneShotSender<DecideReply> to = decision_in_flight(rig.state, 10.0);
    engineer_decision_reply(rig.state, 11.0);
    EXPECT_TRUE(rig.state.pending_decision);  // nothing yet
  }
  engineer_decision_reply(rig.state, 12.0);
  EXPECT_FALSE(rig.state.pending_decision);
  // A sender gone is no error: the request is forgotten, but nothing is counted or logged and the
  // record keeps no latency.
  EXPECT_EQ(rig.state.error_count, 0u);
  EXPECT_TRUE(rig.events().empty());
  EXPECT_FALSE(rig.state.decision_record->ms);
}

// Carries one line to say and one note, so a test can follow both ways out of an answer: the line
// to the guard, the note to the notebook.
Answer decision_saying(std::string text) {
  Answer answer;
  engine::BrainLine line;
  line.text = std::move(text);
  answer.decision.say.push_back(std::move(line));
  answer.notes.push_back(Note{"car", "Understeer in the slow corners.", 30});
  return answer;
}

TEST(engineer_decision_reply, logs_a_decision_with_its_latency_and_queues_its_lines) {
  ServerRig rig;
  // The line is held to the facts sent with the request.
  OneShotSender<DecideReply> to =
      decision_in_flight(rig.state, 100.0, engine::Facts{{"fuel_laps", "6.5"}});
  ASSERT_TRUE(to.send(decision_saying("Fuel for {fuel_laps} laps.")));
  engineer_decision_reply(rig.state, 102.5);
  EXPECT_FALSE(rig.state.pending_decision);

  const std::vector<json::Value> logged = rig.event_values();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].find("kind")->text, "brain_decision");
  const json::Value& data = *logged[0].find("data");
  // Asked at 100.0 s and taken at 102.5 s: 2.5 s, logged as 2500 ms.
  EXPECT_EQ(data.find("ms")->unsigned_integer, 2500u);
  // The time logged is that of the request, not that of the reply.
  EXPECT_DOUBLE_EQ(data.find("digest_t_s")->floating, 100.0);
  ASSERT_TRUE(data.find("answer"));
  EXPECT_EQ(data.members.front().key, "answer");  // sorted keys

  // Answered: the record has its latency and answer, and so does its page form.
  ASSERT_TRUE(rig.state.decision_record->ms);
  EXPECT_EQ(*rig.state.decision_record->ms, 2500u);
  ASSERT_TRUE(rig.state.decision_record->answer);
  ASSERT_TRUE(rig.state.decision_page);
  // The page form is the record written, and reads back strictly.
  EXPECT_EQ(*rig.state.decision_page, brain_context_to_text(*rig.state.decision_record));
  const auto page = json::parse(*rig.state.decision_page);
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->find("ms")->unsigned_integer, 2500u);

  // The line waits in the guard as the server's, the note is in the notebook.
  ASSERT_EQ(rig.state.guard.queue.size(), 1u);
  EXPECT_EQ(rig.state.guard.queue[0].kind, "brain");
  ASSERT_FALSE(rig.state.notebook.notes.empty());
  EXPECT_EQ(rig.state.notebook.notes.back().note.text, "Understeer in the slow corners.");
}

TEST(engineer_decision_reply, without_a_record_logs_null_latency_and_drops_the_answer) {
  ServerRig rig;
  OneShotSender<DecideReply> to = decision_in_flight(rig.state, 100.0);
  // Must come after the helper, which sets a record of its own.
  rig.state.decision_record.reset();
  ASSERT_TRUE(to.send(decision_saying("Good rhythm, keep it tidy.")));
  engineer_decision_reply(rig.state, 102.5);
  const std::vector<json::Value> logged = rig.event_values();
  ASSERT_EQ(logged.size(), 1u);
  // Both keys are still written, with a null value, so a reader of the log finds the same fields
  // with or without a record.
  EXPECT_EQ(logged[0].find("data")->find("ms")->kind, json::Kind::null);
  EXPECT_EQ(logged[0].find("data")->find("digest_t_s")->kind, json::Kind::null);
  EXPECT_FALSE(rig.state.decision_record);
}

// 90 - 100 is -10 s, which must end as 0. The latency is unsigned, and converting a negative
// floating value to an unsigned type is undefined.
TEST(engineer_decision_reply, a_clock_gone_back_gives_zero_latency) {
  ServerRig rig;
  OneShotSender<DecideReply> to = decision_in_flight(rig.state, 100.0);
  ASSERT_TRUE(to.send(Answer{}));
  engineer_decision_reply(rig.state, 90.0);
  EXPECT_EQ(*rig.state.decision_record->ms, 0u);
}

// Steps the benchmark race's digest until the engineer asks for a decision;
// the step's frame.
std::optional<snapshot::GameSnapshot> drive_until_asked(ServerRig& rig, bench::BenchRace& race,
                                                        int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    // Steps of 0.1 s, so a limit of 6000 frames is 600 s of race. The order within a frame
    // matters: the digest is brought up to date first, then a waiting reply is taken, so the
    // request can go out in that same frame.
    snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, 0.1);
    engine::digest_tick(rig.state.digest, f.t, f.snapshot);
    engineer_decision_reply(rig.state, f.t);
    // Compared with the count before the call, so that a rig which already holds earlier requests
    // is not taken for one that has just asked.
    const std::size_t before = rig.decides.size();
    engineer_decision_request(rig.state, f.t, f.snapshot);
    if (rig.decides.size() > before) return f.snapshot;
  }
  return std::nullopt;
}

TEST(engineer_decision_request, asks_with_the_moment_logs_its_digest_and_holds_one_in_flight) {
  for (const bool levels : {true, false}) {
    SCOPED_TRACE(levels);
    // Installed before the rig is built and gone at the end of the pass, so each pass runs under
    // its own switches.
    engine::InstalledSwitches switches{{"ra.levels", levels}, {"s2.notebook", true}};
    ServerRig rig;
    // The default levels count as none: "more" is sent.
    rig.state.guard.radio_levels = engine::RadioLevels{3, engine::kRadioLevelsUnset.topics};
    bench::BenchRace race = bench::bench_race(12);
    ASSERT_TRUE(drive_until_asked(rig, race, 6000));
    ASSERT_EQ(rig.decides.size(), 1u);
    const DecideCall& call = rig.decides[0];
    EXPECT_EQ(call.session, "1700000000");
    EXPECT_EQ(call.client, rig.state.client);
    // The radio levels travel with the request only while their switch is on, even though the
    // guard holds them in both passes.
    EXPECT_EQ(call.context.radio.has_value(), levels);
    ASSERT_TRUE(rig.state.pending_decision);
    ASSERT_TRUE(rig.state.decision_record);
    EXPECT_FALSE(rig.state.decision_record->ms);
    ASSERT_TRUE(rig.state.decision_page);

    std::vector<json::Value> logged = rig.event_values();
    ASSERT_FALSE(logged.empty());
    // Other events may have been logged on the way, so the digest is looked for at the end.
    const json::Value& digest = logged.back();
    EXPECT_EQ(digest.find("kind")->text, "digest");
    const json::Value& data = *digest.find("data");
    // The logged digest has a notebook exactly when the request carried one, so the log shows what
    // the server was given.
    EXPECT_EQ(data.find("notebook") != nullptr, call.notebook.has_value());
    EXPECT_EQ(data.find("gate") != nullptr, rig.state.digest.moment.gate_note.has_value());
    EXPECT_TRUE(data.find("gate"));  // the routine gate compared

    // Nothing more while the request is in flight.
    for (int i = 0; i < 600; ++i) {
      // The reply step is left out and nothing is sent, so `pending_decision` stays set for these
      // 60 s and must hold back every further request.
      snapshot::testing::ScenarioFrame f = bench::bench_race_step(race, 0.1);
      engine::digest_tick(rig.state.digest, f.t, f.snapshot);
      engineer_decision_request(rig.state, f.t, f.snapshot);
    }
    EXPECT_EQ(rig.decides.size(), 1u);
  }
}

TEST(engineer_decision_request, a_reply_taken_frees_the_way_for_the_next_request) {
  ServerRig rig;
  bench::BenchRace race = bench::bench_race(12);
  ASSERT_TRUE(drive_until_asked(rig, race, 6000));
  // The recorded call owns the sending end. This answer is only taken inside the next drive, whose
  // reply step clears the pending request before it tries a new one.
  ASSERT_TRUE(rig.decides[0].reply.send(Answer{}));
  // The reply and, once the digest offers one, the next request.
  ASSERT_TRUE(drive_until_asked(rig, race, 20000));
  EXPECT_EQ(rig.decides.size(), 2u);
}

TEST(engineer_decision_request, asks_nothing_switched_off_or_without_a_client) {
  ServerRig off;
  off.state.engineer_on->store(false);
  bench::BenchRace race = bench::bench_race(12);
  EXPECT_FALSE(drive_until_asked(off, race, 3000));
  EXPECT_FALSE(off.state.decision_record);
  EXPECT_TRUE(off.events().empty());

  ServerRig alone;
  // Everything else in the rig stays in place, so the missing client alone must stop the request.
  alone.state.client.reset();
  // A new race, since the first has already been driven through 3000 frames.
  bench::BenchRace race2 = bench::bench_race(12);
  EXPECT_FALSE(drive_until_asked(alone, race2, 3000));
}

// The first case has a scope of its own, so its switch is gone before the opposite one is
// installed.
TEST(engineer_decision_notebook_view, none_with_the_notebook_off_and_an_empty_view_is_none) {
  {
    engine::InstalledSwitches switches{{"s2.notebook", false}};
    Notebook book;
    EXPECT_FALSE(engineer_decision_notebook_view(book, 10, {}, engine::GuardState{}, {}));
  }
  engine::InstalledSwitches switches{{"s2.notebook", true}};
  Notebook book;
  EXPECT_FALSE(engineer_decision_notebook_view(book, 10, {}, engine::GuardState{}, {}));
  // A single kept note is enough to turn the same call from none into a view.
  book.notes.push_back(Kept{0, 100, Note{"car", "Loose rear.", 60}});
  EXPECT_TRUE(engineer_decision_notebook_view(book, 10, {}, engine::GuardState{}, {}));
}

TEST(corner_fix_line_text, names_the_corner_and_its_fixes) {
  engine::CornerFixLine line;
  line.name = "La Source";
  // With no spin and no fixes the name stands alone, without a colon.
  EXPECT_EQ(corner_fix_line_text(line), "La Source");
  line.kinds = {engine::FixKind::brake_later, engine::FixKind::exit};
  EXPECT_EQ(corner_fix_line_text(line), "La Source: brake later, work on the exit");
  // The spin goes ahead of the fixes, which keep the order of `kinds`.
  line.spin = true;
  EXPECT_EQ(corner_fix_line_text(line), "La Source: spun, brake later, work on the exit");
}

}  // namespace
}  // namespace wendivalo::collector
