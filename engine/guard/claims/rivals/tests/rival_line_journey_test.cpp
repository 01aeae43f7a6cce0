// Server lines about rivals through the name, grounding and pass rules in the
// order the line rules run them (grounding, the class-order pass check, then
// the names mended and put in their radio form), against the facts of chosen
// moments of the three-class fixture race on a field of 40 cars with ordinary
// names.
// Every outcome is written out to rival_line_journey.txt in the test's
// temporary folder; chosen ones are asserted.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/claims/rivals/driver_name_mending.h"
#include "engine/guard/claims/rivals/driver_name_said.h"
#include "engine/guard/claims/rivals/line_car_grounding.h"
#include "engine/guard/claims/rivals/pass_order.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {
namespace {

// Car 1 to car 39; the player, Ana Reis, runs seventh of fourteen in GT3
// between Sutherland (ahead) and Teixeira (behind), with Azevedo five places
// further back.
constexpr std::string_view kFieldDrivers[] = {
    "Marco Bellini",    "Tom Whitfield",      "Kenji Mori",      "Lucas Ferreira",
    "Rafael Moura",     "Oliver Grant",       "Sven Dahl",       "Bruno Cardoso",
    "Paul Becker",      "Diego Prado",        "Hugo Lind",       "Felipe Nunes",
    "Ian Marsh",        "Mateus Albuquerque", "Jonas Weber",     "Theo Castro",
    "Emma Sutherland",  "Leo Vidal",          "Nina Rocha",      "Caio Teixeira",
    "Max Holt",         "Gabriel Souza",      "Sam Oakley",      "André Lopes",
    "Peter Hargreaves", "Rodrigo Barbosa",    "Chris Pemberton", "Thiago Mendes",
    "Daniel Ashworth",  "Vinícius Carvalho",  "James Kirkby",    "Pedro Azevedo",
    "Owen Radcliffe",   "Gustavo Ribeiro",    "Luke Bramley",    "Henrique Pacheco",
    "Adam Thornton",    "Eduardo Monteiro",   "Ryan Kendall"};
constexpr int kCars = 40;

// The steps whose facts the lines are held to: early green with no car close
// behind; the gaps ahead and behind equal; a settled fight with the best-lap
// deltas known; the full-course yellow after the hit.
constexpr int kSteps[] = {300, 600, 800, 1399};
enum Moment : std::size_t { early, equal_gaps, fight, yellow };

struct Line {
  Moment moment;
  bool portuguese;
  std::optional<double> gain_age_s;  // a place gain called this long ago
  std::string_view text;
  // What the line must come out as ("(dropped)" when rejected) and why, the
  // reasons joined by "; "; nothing for a line only written out.
  std::optional<std::string_view> out = std::nullopt;
  std::string_view why = "";
};

constexpr std::string_view kGrounded = "grounded";
constexpr std::string_view kPassCut = "pass said the way the class order shows";
constexpr std::string_view kMended = "names mended";

constexpr Line kLines[] = {
    {fight, false, {}, "Sutherland is {gap_ahead} ahead, attack into turn 1."},
    {fight,
     false,
     {},
     "Sutherlend is 0.1 up the road, you can catch her.",
     "Sutherland is 0.1 up the road, you can catch her.",
     kMended},
    {fight,
     false,
     {},
     "Suhterland is 0.1 up the road, you can catch her.",
     "Sutherland is 0.1 up the road, you can catch her.",
     kMended},
    {fight,
     false,
     {},
     "Teixeira's {gap_ahead} behind, defend the inside.",
     "(dropped)",
     "rejected: gap next to the wrong car"},
    {fight,
     false,
     {},
     "Passed Azevedo, great move!",
     "Great move!",
     "grounded; pass said the way the class order shows"},
    {fight, false, 12.0, "Passed Azevedo, great move!", "Passed {driver_behind}, great move!",
     kGrounded},
    {fight,
     false,
     {},
     "Whitfield leads GT3 by 3.1, his best is 1:39.1.",
     "Whitfield leads GT3 by 3.1, his best is 1:39.1."},
    {early, false, {}, "Emma is 0.2 ahead, she's quicker through sector 2."},
    {fight,
     false,
     {},
     "Lindy is 1.3 up the road, you can reach him in five laps.",
     "Lind is 1.3 up the road, you can reach him in five laps.",
     "names mended; names in their radio form"},
    {fight, false, {}, "Sutherland is {best_delta_ahead} up on you."},
    {yellow, false, {}, "Watch the Hypercar behind, Albuquerqe is 0.7 ahead in GT3."},
    {fight, true, {}, "O Sutherland tá a {gap_ahead} na frente, ataca na curva 1."},
    {fight, true, {}, "Passou o Teixeira, boa!", "Boa!", kPassCut},
    {fight, true, 5.0, "Ultrapassou o Teixera, boa!", "Ultrapassou o Teixeira, boa!", kMended},
    {fight, true, {}, "Defende do Teixeira, ele tá a 0,5 atrás."},
    {fight,
     true,
     {},
     "Ataca o Teixeira, ele tá logo atrás.",
     "(dropped)",
     "rejected: gap next to the wrong car"},
    {fight, true, {}, "O Teixeira te passou, recupera.", "Recupera.", kPassCut},
    {fight, true, {}, "A melhor do Sutherland é 1:39.8, a sua é 1:39.9."},
    {fight, true, {}, "O Whitfield lidera a GT3, o Mateus tá em quinto."},
    {equal_gaps,
     true,
     {},
     "O {driver_behind} tá a {gap_ahead}, segura ele.",
     "O {driver_behind} tá a {gap_behind}, segura ele.",
     kGrounded},
    {yellow, true, {}, "Bandeira amarela, o Caio tá a 0,7 atrás, segura a posição."},
};

struct JourneyOutcome {
  std::optional<std::string> text;  // nothing when the line was rejected
  std::vector<std::string> reasons;
};

JourneyOutcome run_line(const Line& line, const Facts& facts, double now_s) {
  JourneyOutcome out;
  const PhraseBook& book = phrase_book_for(line.portuguese);
  std::optional<std::string> grounded = claims_ground_line(line.text, facts, book);
  if (!grounded) {
    out.reasons.push_back("rejected: gap next to the wrong car");
    return out;
  }
  if (*grounded != line.text) out.reasons.push_back("grounded");
  std::optional<MoveCall> last_move;
  if (line.gain_age_s) last_move = MoveCall{now_s - *line.gain_age_s, true};
  std::optional<std::string> passed = claims_class_pass_check(
      *grounded, facts, line.portuguese, claims_place_gain_called(last_move, now_s));
  if (!passed) {
    out.reasons.push_back("rejected: pass said against the class order");
    return out;
  }
  if (*passed != *grounded) out.reasons.push_back("pass said the way the class order shows");
  const std::string mended = claims_mend_driver_names(
      *passed, fact_text(facts, "drivers").value_or(""), fact_text(facts, "classes").value_or(""));
  if (mended != *passed) out.reasons.push_back("names mended");
  std::string said = claims_driver_name_said(mended, fact_text(facts, "drivers").value_or(""));
  if (said != mended) out.reasons.push_back("names in their radio form");
  out.text = std::move(said);
  return out;
}

TEST(rival_line_journey, server_lines_about_rivals_through_a_multiclass_race) {
  digest_news_gate_forget_all();
  std::vector<Facts> facts;
  std::vector<double> times;
  int step = 0;
  testing::run_race(
      [&](const testing::Race& r) {
        ++step;
        for (const int s : kSteps) {
          if (step != s) continue;
          facts.push_back(digest_build_facts(r.digest, r.snapshot));
          times.push_back(r.digest.last_tick_at);
        }
      },
      kFieldDrivers, kCars);
  ASSERT_EQ(facts.size(), std::size(kSteps));
  ASSERT_EQ(fact_text(facts[fight], "driver_ahead"), "Emma Sutherland");
  ASSERT_EQ(fact_text(facts[fight], "driver_behind"), "Caio Teixeira");
  ASSERT_EQ(fact_text(facts[fight], "cars_total"), "40");
  ASSERT_EQ(fact_text(facts[fight], "cars_class"), "14");

  const std::string path = ::testing::TempDir() + "rival_line_journey.txt";
  std::ofstream written(path);
  for (const Line& line : kLines) {
    JourneyOutcome out = run_line(line, facts[line.moment], times[line.moment]);
    written << "step " << kSteps[line.moment] << (line.portuguese ? " pt" : " en")
            << (line.gain_age_s ? " gain " + std::to_string(*line.gain_age_s) + " s ago" : "")
            << "\n  in:  " << line.text << "\n  out: " << out.text.value_or("(dropped)") << "\n";
    std::string why;
    for (const std::string& reason : out.reasons) {
      written << "  why: " << reason << "\n";
      why += (why.empty() ? "" : "; ") + reason;
    }
    SCOPED_TRACE(line.text);
    // A line no rule touched comes back byte for byte.
    if (why.empty()) {
      EXPECT_EQ(out.text, line.text);
    }
    if (line.out) {
      EXPECT_EQ(out.text.value_or("(dropped)"), *line.out);
      EXPECT_EQ(why, line.why);
    }
  }
  written.close();
  RecordProperty("outcomes", path);
}

}  // namespace
}  // namespace wendivalo::engine
