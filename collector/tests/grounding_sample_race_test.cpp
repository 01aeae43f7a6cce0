// Server lines grounded against the facts of the sample F1 race at three
// moments: on the first lap, after the stop and on the last lap. Every number
// a fact of the same meaning backs becomes that fact's placeholder; a place
// said of another car binds only to that car's place; what nothing backs
// stays as written, for the line rules to reject.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/grounding/line_grounding.h"
#include "engine/guard/text/phrase_book.h"
#include "f1/testing/sample_race_steps.h"

namespace wendivalo {
namespace {

struct Said {
  std::string_view line;
  std::string_view grounded;
  bool portuguese = false;
};

struct SaidMoment {
  std::string_view when;
  std::vector<Said> lines;
};

void expect_grounded(const SaidMoment& moment, const engine::Facts& facts) {
  SCOPED_TRACE(moment.when);
  for (const Said& said : moment.lines) {
    SCOPED_TRACE(said.line);
    EXPECT_EQ(
        engine::ground_line_numbers(said.line, facts, engine::phrase_book_for(said.portuguese)),
        said.grounded);
  }
}

TEST(grounding_sample_race, server_lines_at_three_moments) {
  engine::digest_news_gate_forget_all();
  const std::vector<f1::testing::F1SampleStep> steps = f1::testing::f1_sample_race_steps(250'000);
  ASSERT_GT(steps.size(), 100u);
  const std::size_t n = steps.size();
  const std::size_t at[] = {n / 5, n / 2, n * 9 / 10};
  std::vector<engine::Facts> facts;
  engine::DigestState digest;
  for (std::size_t i = 0; i < n; ++i) {
    engine::digest_tick(digest, steps[i].t, steps[i].snapshot);
    for (std::size_t m : at)
      if (m == i) facts.push_back(engine::digest_build_facts(digest, steps[i].snapshot));
  }
  ASSERT_EQ(facts.size(), 3u);

  const SaidMoment moments[] = {
      {"first lap, P4",
       {
           {"You're P4, Tanaka is 0.1 behind.",
            "You're P{class_place}, Tanaka is {gap_behind} behind."},
           {"Moraes is P3 and holding the last podium spot.",
            "Moraes is P{podium_place} and holding the last podium spot."},
           {"Your last lap was 0:38.4, best is the same.",
            "Your last lap was {last_lap}, best is the same."},
           {"Faltam quatro voltas, pneus dianteiros a 100 graus.",
            "Faltam {laps_left} voltas, pneus dianteiros a {front_tyre_c} graus.", true},
           // The leader's gap, though the sector gap reads 0.3 as well.
           {"Lindqvist leads from P1, 0.3 up the road.",
            "Lindqvist leads from P{leader_place}, {leader_gap} up the road."},
           // A misspelt rival is not known, so his place is no fact; no pit
           // window is known, and the TC range reading 2 is no lap.
           {"Okafr is P2, the pit window opens on lap 2.",
            "Okafr is P2, the pit window opens on lap 2."},
           // The rears' own temperature, not the hottest tyre's.
           {"Rears at 102 degrees, fronts at 99, tread 97%.",
            "Rears at {rear_tyre_c} degrees, fronts at {fl_tyre_c}, tread {tread_pct}%."},
       }},
      {"after the stop, P12",
       {
           {"Down to P12 after the stop, Vargas is 5.6 ahead.",
            "Down to P{class_place} after the stop, Vargas is {gap_ahead} ahead."},
           {"Você largou em P4, agora tá P12.",
            "Você largou em P{start_class_place}, agora tá P{class_place}.", true},
           {"Three laps to go, the podium is 8.2 seconds up.",
            "{laps_left} laps to go, the podium is {podium_gap} seconds up."},
           {"Esposito em P9, Nakamura em P10.",
            "Esposito em P{three_ahead_place}, Nakamura em P{two_ahead_place}.", true},
           // A field gap backs the words, no fact of a lap under a minute does.
           {"That lap was fifty one point nine with the stop.", "That lap was 51.9 with the stop."},
           {"Faltam 3 voltas, o líder está a 8,5.",
            "Faltam {laps_left} voltas, o líder está a {leader_gap}.", true},
           {"Vargass is 5.6 up, you're P12.", "Vargass is {gap_ahead} up, you're P{class_place}."},
       }},
      {"last lap, P11",
       {
           {"Last lap, P11, Vargas 3.7 ahead and Esposito 7.9 behind.",
            "Last lap, P{class_place}, Vargas {gap_ahead} ahead and Esposito {gap_behind} behind."},
           {"Última volta! Você tá P11, Vargas a 3,7.",
            "Última volta! Você tá P{class_place}, Vargas a {gap_ahead}.", true},
           // Seconds under a minute are not read as a lap time; the sentence
           // speaks of the best lap.
           {"Best lap 38.1, that was your best, 0:38.1.",
            "Best lap 38.1, that was your best, {best_lap}."},
           {"One lap to go, tread at 91 percent.",
            "{laps_left} lap to go, tread at {tread_pct} percent."},
           {"Tanaka leads, P1, and Okafor holds P3.",
            "Tanaka leads, P{leader_place}, and Okafor holds P{podium_place}."},
           // "ponto" is no decimal word: the digits stay apart and bind nothing.
           {"Esposito tá sete ponto nove atrás.", "Esposito tá 7 ponto 9 atrás.", true},
           {"Push, you're P10 if Vargas makes a mistake.",
            "Push, you're P10 if Vargas makes a mistake."},
       }},
  };
  for (std::size_t i = 0; i < 3; ++i) expect_grounded(moments[i], facts[i]);
}

}  // namespace
}  // namespace wendivalo
