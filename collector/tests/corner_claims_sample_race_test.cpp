// The corner, aid and tyre checks over the facts of every step of the sample
// F1 race, with fifteen coaching lines a server might send. The race runs at
// a track without a guide; its passes are also laid over Spa's guide (lap
// distances scaled to Spa's lap), so the corner book fills and the corner
// facts come from the digest's own writer. No fault at any step, and the
// outcome at chosen moments.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/claims/corner_references.h"
#include "engine/guard/claims/tests/corner_claims_chain.h"
#include "engine/records/facts.h"
#include "engine/verdicts/corner_passes.h"
#include "f1/testing/sample_race_steps.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo {
namespace {

using engine::testing::CornerChainMemory;
using engine::testing::CornerChainOutcome;

struct CoachLine {
  std::string_view text;
  bool portuguese;
};

constexpr CoachLine kCoachLines[] = {
    {"Brake later into La Source, you lose {corner_loss} there.", false},
    {"Pouhon is costing you, carry more speed on the exit.", false},
    {"Turn 1: brake earlier, on your marker.", false},
    {"Freia mais tarde na curva 5.", true},
    {"Boa volta, limpo no Bruxelles.", true},
    {"ABS one click up, you're locking the fronts.", false},
    {"Bias up one click for the hairpin.", false},
    {"One click more TC, he's right behind you.", false},
    {"Sobe um clique de TC, ele tá colado atrás.", true},
    {"Left rear at {fl_tyre_c}, look after it.", false},
    {"Tyres are in the window, push now.", false},
    {"Pneu dianteiro esquerdo em {rr_tyre_c} graus, cuidado.", true},
    {"Eau Rouge is flat, keep it pinned.", false},
    {"Brake later into the Parabolica, it's free time.", false},
    {"Good job, keep it clean.", false},
};
constexpr std::size_t kCleanLine = 14;  // nothing in it for any check
// The lines only the corner checks read: without a guide they stay as sent.
constexpr std::size_t kCornerLines[] = {0, 1, 2, 3, 4, 12, 13};

constexpr double kSpaLapM = 6982;

struct RaceRun {
  // Per step time, the outcome of every line.
  std::map<double, std::vector<CornerChainOutcome>> steps;
  std::size_t steps_with_corners = 0;
};

bool said_in(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::vector<CornerChainOutcome> run_lines(const engine::Facts& facts, double t,
                                          bool track_has_guide) {
  std::vector<CornerChainOutcome> outcomes;
  for (const CoachLine& line : kCoachLines) {
    CornerChainMemory memory;
    CornerChainOutcome out =
        engine::testing::corner_claims_chain(line.text, facts, line.portuguese, memory);
    SCOPED_TRACE(::testing::Message() << "t " << t << ": " << line.text);
    EXPECT_TRUE(base::utf8_valid(out.text)) << out.text;
    // An empty corner name said leaves its marks: a bare "()", a doubled
    // space, a space before a comma or stop.
    for (const std::string_view mark : {"()", "  ", " ,", " .", "( ", " )"}) {
      if (!said_in(line.text, mark)) {
        EXPECT_FALSE(said_in(out.text, mark)) << out.text;
      }
    }
    for (const std::string& announced : memory.announced) EXPECT_FALSE(announced.empty());
    outcomes.push_back(std::move(out));
  }
  EXPECT_EQ(outcomes[kCleanLine].text, kCoachLines[kCleanLine].text) << "t " << t;
  if (!track_has_guide) {
    for (const std::size_t i : kCornerLines)
      EXPECT_EQ(outcomes[i].text, kCoachLines[i].text) << "t " << t;
  }
  return outcomes;
}

// The race as it ran, and the same race's passes in a Spa corner book. Also
// carries one chain memory per line through the whole race, as the guard
// keeps its corner memory for the session.
std::pair<RaceRun, RaceRun> run_race() {
  engine::digest_news_gate_forget_all();
  engine::DigestState digest;
  engine::CornerBook spa;
  engine::corner_book_set_track(spa, "Spa", kSpaLapM);
  std::vector<CornerChainMemory> session(std::size(kCoachLines));
  RaceRun own;
  RaceRun at_spa;
  for (const f1::testing::F1SampleStep& step : f1::testing::f1_sample_race_steps(250'000)) {
    engine::digest_tick(digest, step.t, step.snapshot);
    const engine::Facts facts = engine::digest_build_facts(digest, step.snapshot);
    own.steps[step.t] = run_lines(facts, step.t, false);

    snapshot::GameSnapshot moved = step.snapshot;
    const double scale = kSpaLapM / moved.session.track_length_m;
    moved.session.track_length_m = kSpaLapM;
    for (snapshot::CarSnapshot& car : moved.cars) car.lap_distance_m *= scale;
    if (const snapshot::CarSnapshot* me = snapshot::player_car(moved); me && moved.player) {
      const snapshot::PlayerSnapshot& p = *moved.player;
      engine::track_record_corner_passes(
          spa, step.t, "Spa", kSpaLapM, static_cast<std::uint16_t>(me->laps + 1),
          me->lap_distance_m, true, true,
          {p.speed_kmh, p.brake, p.throttle, p.tc_active, p.abs_active});
    }
    std::swap(digest.corners, spa);
    const engine::Facts spa_facts = engine::digest_build_facts(digest, moved);
    std::swap(digest.corners, spa);
    if (engine::fact_present(spa_facts, "corner_fixes")) ++at_spa.steps_with_corners;
    at_spa.steps[step.t] = run_lines(spa_facts, step.t, true);
    for (std::size_t i = 0; i < std::size(kCoachLines); ++i) {
      const CornerChainOutcome out = engine::testing::corner_claims_chain(
          kCoachLines[i].text, spa_facts, kCoachLines[i].portuguese, session[i]);
      EXPECT_TRUE(base::utf8_valid(out.text));
      EXPECT_FALSE(said_in(out.text, "()")) << out.text;
      EXPECT_FALSE(said_in(out.text, "  ")) << out.text;
    }
  }
  return {std::move(own), std::move(at_spa)};
}

struct Moment {
  std::string_view race;  // "own" or "spa"
  double t;
  std::size_t line;
  CornerChainOutcome expected;
};

const CornerChainOutcome& outcome_at(const RaceRun& run, double t, std::size_t line) {
  auto at = run.steps.lower_bound(t);
  if (at == run.steps.end()) at = std::prev(run.steps.end());
  return at->second[line];
}

TEST(corner_claims_sample_race, fifteen_lines_at_every_step) {
  const auto [own, at_spa] = run_race();
  ASSERT_GT(own.steps.size(), 500u);
  // The Spa book fills from the race's own passes.
  ASSERT_GT(at_spa.steps_with_corners, 100u);

  const Moment moments[] = {
      // A TC click while a rival is within a second and a half, then with the field spread.
      {"own", 10, 7, {"", 0, 0, 0, 1}},
      {"own", 120, 7, {"One click more TC, he's right behind you.", 0, 0, 0, 0}},
      // The words of the tyre whose number the sentence carries.
      {"own", 50, 9, {"Left front at {fl_tyre_c}, look after it.", 0, 0, 0, 0}},
      {"own", 50, 11, {"Pneu traseiro direito em {rr_tyre_c} graus, cuidado.", 0, 0, 0, 0}},
      // An ABS direction nothing backs.
      {"own", 50, 5, {"", 0, 0, 0, 1}},
      // At Spa: advice for a corner whose finding gives none goes; a corner
      // that is not famous goes by its number.
      {"spa", 160, 2, {"", 1, 1, 1, 1}},
      {"spa", 160, 4, {"Boa volta, limpo na curva 8.", 0, 0, 0, 0}},
      // A famous corner of another track is no corner of this one.
      {"spa", 160, 13, {"Brake later into the Parabolica, it's free time.", 0, 0, 0, 0}},
  };
  const std::string path = ::testing::TempDir() + "corner_claims_sample_race.txt";
  std::ofstream written(path);
  for (const Moment& m : moments) {
    const RaceRun& run = m.race == "own" ? own : at_spa;
    const CornerChainOutcome& out = outcome_at(run, m.t, m.line);
    written << m.race << " t " << m.t << "\n  in:  " << kCoachLines[m.line].text
            << "\n  out: " << out.text << "\n  cuts " << out.cuts << ", advice flags "
            << out.advice_flags << ", tips " << out.tips << ", refs " << out.refs << "\n";
    SCOPED_TRACE(::testing::Message()
                 << m.race << " t " << m.t << ": " << kCoachLines[m.line].text);
    EXPECT_EQ(out, m.expected) << out.text;
  }
  written.close();
  RecordProperty("outcomes", path);
}

}  // namespace
}  // namespace wendivalo
