// Server decisions as the server sends them (JSON bytes through the decision
// reader) at five moments of the three-class fixture race, admitted against
// the facts of that step and held to the final check a second later. Each
// outcome (what was queued, what admission and the check logged, what the
// driver hears) is written out to decisions_fixture_race.txt in the build
// folder; a few are asserted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/testing/test_paths.h"
#include "collector/records/typed_lines.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"
#include "engine/guard/review/tests/random_facts.h"
#include "snapshot/words.h"

namespace wendivalo::collector {
namespace {

using engine::Facts;
using engine::GuardLogEntry;
using engine::GuardState;
using engine::testing::EarOutcome;

// An event the engine had waiting when the server was asked. The reply refers to it by `id`: in
// the first entry of `decisions()`, "covers" takes e1 and "drop" takes e2.
struct Offered {
  std::string_view id;
  std::string_view kind;
  std::string_view say;
};

// One scripted exchange: when it happens, what was waiting, what had been admitted before, and the
// raw reply. The name is also a key: `run_decision` and the test's assertions look entries up by
// it, so a rename has to be made in all of them.
struct Decision {
  std::string_view name;
  // Counted from 1, because the race callback increments its counter before comparing.
  int step;
  bool portuguese;
  std::vector<Offered> offered;
  // Admitted first, unchecked, when not empty: the lines the decision replaces.
  std::string_view earlier;
  std::string_view reply;
};

// The order here is not the order of the race: "after the flag" is last but its step 1300 comes
// before 1340 of "yellow". The list is static, so the pointers that `Moment` keeps into it stay
// valid.
const std::vector<Decision>& decisions() {
  static const std::vector<Decision> all = {
      {"green",
       400,
       false,
       {{"e1", "lap", "Lap done."}, {"e2", "position_gained", "Up a place."}},
       "",
       R"({"say":[{"covers":["e1"],"text":"Lap done, {last_lap}, P{class_place} in class.",
                   "priority":"info"},
                  {"text":"GT3 car behind, {gap_behind} back.","topics":["near_cars"],"severity":2}],
           "drop":["e2"]})"},
      {"green, in Portuguese",
       600,
       true,
       {},
       "",
       R"({"say":[{"text":"Faltam onze voltas."},
                  {"text":"Faltam {laps_left} voltas, segue firme.","expires_s":15}]})"},
      {"attacked from behind",
       800,
       false,
       {},
       "",
       R"({"say":[{"text":"Defend, {driver_behind} is {gap_behind} behind.","priority":"urgent",
                   "expires_s":30,"why":"car close behind"},
                  {"text":"He's 3.9 behind, cover the inside."}]})"},
      {"yellow",
       1340,
       false,
       {{"e3", "flag", "Full course yellow."}},
       R"({"say":[{"text":"Pits are open, box now for fresh tyres. You ok?"}]})",
       R"({"say":[{"covers":["e3"],"text":"Full course yellow, stay out and keep the tyres warm.",
                   "why":"caution"}]})"},
      {"after the flag",
       1300,
       false,
       {{"e5", "checkered", "Chequered flag."}},
       "",
       R"({"say":[{"covers":["e5"],"text":"Chequered flag, great race, P{class_place} in class."}],
           "drop":["e5"]})"},
  };
  return all;
}

// Takes the same two stages as a real reply, JSON first and then the decision reader. A failure at
// either marks the test failed and gives an empty decision, so the remaining moments still run.
BrainDecision read_reply(std::string_view bytes) {
  auto doc = base::json::parse(bytes);
  EXPECT_TRUE(doc) << doc.error();
  if (!doc) return {};
  auto decision = brain_decision_read(*doc);
  EXPECT_TRUE(decision) << decision.error();
  return decision ? std::move(*decision) : BrainDecision{};
}

// Filled in two passes: everything but `out` while the race runs, then `out` once it has ended.
struct Moment {
  const Decision* decision;
  Facts facts;
  double now_s = 0;
  std::string phase;
  EarOutcome out;
};

constexpr std::string_view kNames[] = {"Emma Sutherland", "Caio Teixeira", "Kenji Mori",
                                       "Lucas Ferreira",  "Oliver Grant",  "Sven Dahl"};

// Replays one exchange on a fresh guard, so no moment sees another's queue. With `now_s` at 100,
// an earlier decision is admitted at 97 for a question of 96, the offered events date from 98, and
// the decision itself was asked for at 99 and is admitted at 100.
EarOutcome run_decision(const Decision& d, const Facts& facts, double now_s,
                        std::string_view phase) {
  GuardState state = engine::guard_state_new(d.portuguese);
  // Set by hand, since the new guard state has not followed the race up to this step.
  if (d.name == "after the flag") state.race_over = true;
  for (const Offered& o : d.offered)
    state.waiting_candidates.push_back(engine::testing::offered_candidate(
        std::string(o.id), std::string(o.kind), std::string(o.say), now_s - 2));
  if (!d.earlier.empty()) {
    const BrainDecision earlier = read_reply(d.earlier);
    // Must come before the tested decision, so that its line is already waiting when the newer one
    // arrives. Its log is then taken and thrown away, which keeps the outcome to what the tested
    // decision caused.
    engine::guard_admit_lines(state, now_s - 3, now_s - 4, earlier.say, earlier.drop, facts);
    (void)engine::guard_log_take(state);
  }
  const BrainDecision decision = read_reply(d.reply);
  engine::testing::EarMoment at;
  at.now_s = now_s;
  at.asked_t = now_s - 1;
  at.flag = phase;
  return engine::testing::admit_and_check(state, at, decision.say, decision.drop, facts);
}

// `text` may be any part of the tag, but `reason` must match in full. An empty log gives false, so
// an EXPECT_FALSE on this also passes when nothing was logged.
bool logged(const std::vector<GuardLogEntry>& log, std::string_view text, std::string_view reason) {
  return std::any_of(log.begin(), log.end(), [&](const GuardLogEntry& e) {
    return e.tag.find(text) != std::string::npos && e.reason == reason;
  });
}

TEST(decisions_fixture_race, admitted_and_checked_at_five_moments) {
  // The gate is shared by the whole process, not held in the digest, so an earlier test could
  // otherwise change this race's facts.
  engine::digest_news_gate_forget_all();
  std::vector<Moment> moments;
  int step = 0;
  engine::testing::run_race(
      [&](const engine::testing::Race& r) {
        ++step;
        for (const Decision& d : decisions()) {
          if (d.step != step) continue;
          // The facts are built here, inside the callback, because the digest moves on with the
          // next step.
          moments.push_back({&d,
                             engine::digest_build_facts(r.digest, r.snapshot),
                             r.digest.last_tick_at,
                             std::string(snapshot::session_phase_word(r.snapshot.session.phase)),
                             {}});
        }
      },
      kNames, 25);
  // Comes up short if the race ends before one of the listed steps.
  ASSERT_EQ(moments.size(), decisions().size());

  const std::string path =
      std::string(wendivalo::test_paths::binary_dir) + "/decisions_fixture_race.txt";
  std::ofstream written(path);
  for (Moment& m : moments) {
    m.out = run_decision(*m.decision, m.facts, m.now_s, m.phase);
    written << "== " << m.decision->name << " (step " << m.decision->step << ", " << m.phase;
    // A fact missing at that moment is written as "-".
    for (const std::string_view key : {"class_place", "laps_left", "gap_ahead", "gap_behind",
                                       "driver_ahead", "driver_behind", "last_lap", "caution_pits"})
      written << ", " << key << " " << engine::fact_text(m.facts, key).value_or("-");
    written << ")\n" << m.decision->reply << "\n" << engine::testing::ear_outcome_text(m.out);
    for (const engine::CheckedLine& said : m.out.said) {
      // A brace left in a spoken line would be a placeholder such as {gap_behind} that was never
      // filled in.
      EXPECT_EQ(said.text.find('{'), std::string::npos) << said.text;
      EXPECT_FALSE(engine::testing::text_has_private_use(said.text)) << said.text;
    }
  }
  written.close();
  RecordProperty("outcomes", path);

  // Finds moments by name because they were stored in race order. The name must match an entry
  // exactly, as the result is dereferenced directly.
  const auto at = [&](std::string_view name) -> const Moment& {
    return *std::find_if(moments.begin(), moments.end(),
                         [&](const Moment& m) { return m.decision->name == name; });
  };
  // Nothing backs eleven laps: the line is rejected and never heard.
  const Moment& pt = at("green, in Portuguese");
  // Guards the premise: if the fixture really had eleven laps left here, the spoken number would
  // be true and the rejection below would prove nothing. An absent fact passes too.
  ASSERT_NE(engine::fact_text(pt.facts, "laps_left"), "11");
  EXPECT_TRUE(
      logged(pt.out.admit_log, "Faltam onze voltas", "rejected: number not from live data"));
  for (const engine::CheckedLine& said : pt.out.said)
    EXPECT_EQ(said.text.find("onze"), std::string::npos) << said.text;
  // A class label is no number.
  EXPECT_FALSE(
      logged(at("green").out.admit_log, "GT3 car behind", "rejected: number not from live data"));
  // What the server drops is settled as dropped, unless it must be said.
  EXPECT_TRUE(logged(at("green").out.admit_log, "Up a place.", "dropped by brain"));
  // The reply both covers and drops e5, and here the drop must not win.
  EXPECT_FALSE(logged(at("after the flag").out.admit_log, "Chequered flag.", "dropped by brain"));
  // A newer decision replaces the waiting box call; only its check on the driver stays.
  const Moment& yellow = at("yellow");
  // Looked for in the admission log, as the old line is cut when the new decision is admitted,
  // before the final check. The match below is on the whole text, so the question has to be heard
  // without the box call around it.
  EXPECT_TRUE(logged(yellow.out.admit_log, "Pits are open",
                     "cut: only the check on the driver, the rest went stale"));
  EXPECT_TRUE(std::any_of(yellow.out.said.begin(), yellow.out.said.end(),
                          [](const engine::CheckedLine& l) { return l.text == "You ok?"; }));
}

}  // namespace
}  // namespace wendivalo::collector
