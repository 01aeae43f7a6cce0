// Server lines grounded against the facts of the three-class fixture race at
// three moments: the first lap, the third lap with the fuel known, and the
// full-course yellow after the hit. The field's drivers are named "Driver 1"
// to "Driver 24", so every number from 1 to 24 standing alone is a name and
// stays as written, for the line rules to reject.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/grounding/line_grounding.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {
namespace {

struct Said {
  std::string_view line;
  std::string_view grounded;
  bool portuguese = false;
};

TEST(line_journey, server_lines_through_a_multiclass_race) {
  digest_news_gate_forget_all();
  std::vector<Facts> facts;
  int step = 0;
  testing::run_race([&](const testing::Race& r) {
    ++step;
    if (step == 300 || step == 800 || step == 1399)
      facts.push_back(digest_build_facts(r.digest, r.snapshot));
  });
  ASSERT_EQ(facts.size(), 3u);

  const std::vector<Said> moments[] = {
      {
          {"P7 in class, Driver 17 is 0.2 ahead.",
           "P{class_place} in class, Driver 17 is {gap_ahead} ahead."},
          {"You're P23 overall, P7 in GT3.", "You're P{place} overall, P{class_place} in GT3."},
          // "best" binds the best lap, though the last one reads the same.
          {"Last lap 1:40.04, best 1:40.0, class best is 1:39.1.",
           "Last lap {last_lap}, best {best_lap}, class best is {class_best_lap}."},
          {"Faltam 29 voltas, 56 litros no tanque.",
           "Faltam {laps_left} voltas, {fuel_l} litros no tanque.", true},
          {"Drivr 8 holds the podium, 0.8 up the road.",
           "Drivr 8 holds the podium, {podium_gap} up the road."},
      },
      {
          {"Fuel for 15 laps, 3.0 a lap, box by lap 18.",
           "Fuel for 15 laps, {fuel_lap_l} a lap, box by lap 18."},
          {"Você tá a 0,5 do Driver 20 atrás, segura.",
           "Você tá a {gap_behind} do Driver 20 atrás, segura.", true},
          {"One stop left, window opens on lap 11.",
           "{stops_left} stop left, window opens on lap 11."},
          {"Twenty seven laps to go and the leader is 3.1 up.",
           "{laps_left} laps to go and the leader is {leader_gap} up."},
          {"Last lap 99.9, you're P7.", "Last lap {last_lap}, you're P{class_place}."},
      },
      {
          {"Full course yellow, 24 laps left, fuel for 12.",
           "Full course yellow, 24 laps left, fuel for 12."},
          // Digits read from words come after the names are held out.
          {"Dois painéis amassados, dá pra ir até o fim.",
           "{dented_panels} painéis amassados, dá pra ir até o fim.", true},
          {"Gap ahead 0.3, behind 0.7, hold position under the yellow.",
           "Gap ahead {gap_ahead}, behind {gap_behind}, hold position under the yellow."},
          {"Box by lap 18, window opens lap 11.", "Box by lap 18, window opens lap 11."},
          {"Você tá P7, o Driver 20 tá a 0,7.",
           "Você tá P{class_place}, o Driver 20 tá a {gap_behind}.", true},
      },
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (const Said& said : moments[i]) {
      SCOPED_TRACE(said.line);
      EXPECT_EQ(ground_line_numbers(said.line, facts[i], phrase_book_for(said.portuguese)),
                said.grounded);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
