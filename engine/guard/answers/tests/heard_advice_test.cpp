/*
 * Checks which lines already said to the driver come back as advice he has heard. A said line is
 * first filtered by age, then split into sentences, and only those that advise something are kept.
 * Sentences that give the same advice are matched by a key that leaves out numbers and known
 * driver names, and the newest stands for the group. Facts supply the driver and corner names, so
 * the same lines can give different results without them.
 */
#include "engine/guard/answers/heard_advice.h"

#include <gtest/gtest.h>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The state with the lines said at `now` minus each age, oldest first.
GuardState said_ago(double now, std::vector<std::pair<double, std::string>> lines,
                    bool portuguese = false) {
  GuardState state = guard_state_new(portuguese);
  for (auto& [ago, text] : lines) state.said.push_back(SaidLine{now - ago, std::move(text)});
  return state;
}

// Asks at 1000 for ages from 120 to 600 seconds, so states passed in must be built with that same
// now for their ages to hold.
std::vector<HeardAdvice> heard(const GuardState& state, const Facts& facts = {}) {
  return answer_heard_advice(state, 1000, 120, 600, facts);
}

// The lines at 601 and 119 fall one second outside the range, and those at exactly 600 and 120 are
// kept. The returned text loses its closing full stop.
TEST(answer_heard_advice, keeps_lines_said_within_the_ages_both_ends_included) {
  const GuardState state = said_ago(1000, {{601, "Box this lap."},
                                           {600, "Attack now."},
                                           {300, "Stay out."},
                                           {120, "Defend the inside."},
                                           {119, "Box now."}});
  EXPECT_EQ(heard(state), (std::vector<HeardAdvice>{
                              {600, "Attack now"}, {300, "Stay out"}, {120, "Defend the inside"}}));
  EXPECT_TRUE(heard(said_ago(1000, {{60, "Box this lap."}})).empty());
}

TEST(answer_heard_advice, keeps_only_the_advice_sentences) {
  struct Case {
    const char* line;
    bool portuguese;
    std::vector<std::string> texts;
  };
  // Praise and questions are left out, even a question with "stay out" in it. "Hold your line,
  // defend later." and its Portuguese counterpart name a defence and still give nothing.
  const Case cases[] = {
      {"Box this lap. You're doing great!", false, {"Box this lap"}},
      {"You ok? Stay out.", false, {"Stay out"}},
      {"How's the car, stay out?", false, {}},
      {"Hold your line, defend later.", false, {}},
      {"Tudo bem? Fica na pista!", true, {"Fica na pista"}},
      {"Deixa passar, defende depois.", true, {}},
      {"Freia mais tarde na curva 3.", true, {"Freia mais tarde na curva 3"}},
      {"Box, box!", false, {"Box, box"}},
      {"Nice work, keep it up.", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    for (const HeardAdvice& item : heard(said_ago(1000, {{200, c.line}}, c.portuguese))) {
      EXPECT_EQ(item.ago_s, 200);
      texts.push_back(item.text);
    }
    EXPECT_EQ(texts, c.texts) << c.line;
  }
}

TEST(answer_heard_advice, the_newest_sentence_of_an_advice_stands_for_it) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, std::string>> lines;
    std::vector<HeardAdvice> heard;
  };
  // Results stay in the order said: when the Rossi attack at 400 gives way to the Vidal one at
  // 200, the box call at 300 comes first. Attacking and defending against the same driver are
  // different advice, so both stay.
  const Case cases[] = {
      {"numbers never tell two tips apart",
       {{500, "Brake later into turn 3."}, {150, "Brake later into turn 7."}},
       {{150, "Brake later into turn 7"}}},
      {"the same sentence twice", {{400, "Stay out."}, {200, "Stay out!"}}, {{200, "Stay out"}}},
      {"two drivers, one attack",
       {{400, "Attack Rossi now."}, {300, "Box this lap."}, {200, "Attack Vidal now."}},
       {{300, "Box this lap"}, {200, "Attack Vidal now"}}},
      {"a comma-split box call has the empty key",
       {{400, "Box, box."}, {200, "Box, box!"}},
       {{200, "Box, box"}}},
      {"different advice stays",
       {{400, "Attack Rossi now."}, {200, "Defend from Rossi."}},
       {{400, "Attack Rossi now"}, {200, "Defend from Rossi"}}},
  };
  // The full names are listed here while the lines use surnames, so a surname by itself is enough
  // to be taken out of the key.
  const Facts facts{{"drivers", "Luca Rossi\r\nAna Vidal"}};
  for (const Case& c : cases) {
    EXPECT_EQ(heard(said_ago(1000, c.lines), facts), c.heard) << c.name;
  }
}

TEST(answer_heard_advice, a_contact_report_keeps_its_driver_while_hit_names_are_kept) {
  const GuardState state = said_ago(
      1000, {{400, "Touch with Rossi, attack back."}, {200, "Touch with Vidal, attack back."}});
  const Facts facts{{"drivers", "Luca Rossi\nAna Vidal"}};
  // The report and the call are apart, so only the call makes the key.
  EXPECT_EQ(heard(state, facts).size(), 1u);

  // With no comma the contact and the attack share one clause, so the driver's name can reach the
  // key. The switch then decides: names kept gives two pieces of advice, names removed gives one.
  const GuardState one_clause = said_ago(
      1000, {{400, "Touch with Rossi as you attack."}, {200, "Touch with Vidal as you attack."}});
  {
    const InstalledSwitches kept{{"s1.hit_names_kept", true}};
    EXPECT_EQ(heard(one_clause, facts).size(), 2u);
  }
  const InstalledSwitches not_kept{{"s1.hit_names_kept", false}};
  EXPECT_EQ(heard(one_clause, facts).size(), 1u);
}

// None of these lines has an advice word of its own, so only the corner name can make one count.
// "Eau Rouge" does, while "T1" and "Bus" are too short, and without the fact nothing is left.
TEST(answer_heard_advice, corner_names_of_four_characters_or_more_make_advice) {
  const Facts facts{{"corners", "Eau Rouge\r\nT1\nBus"}};
  const GuardState state = said_ago(1000, {{300, "Careful through Eau Rouge."},
                                           {250, "Watch the bus stop."},
                                           {200, "Careful out of T1."}});
  EXPECT_EQ(heard(state, facts), (std::vector<HeardAdvice>{{300, "Careful through Eau Rouge"}}));
  EXPECT_TRUE(heard(state).empty()) << "no corners fact: no corner counts";
}

// With no drivers fact, Rossi and Vidal are ordinary words, so the two attacks get different keys
// and neither replaces the other.
TEST(answer_heard_advice, without_driver_facts_names_stay_in_the_key) {
  const GuardState state = said_ago(1000, {{400, "Attack Rossi now."}, {200, "Attack Vidal now."}});
  EXPECT_EQ(heard(state).size(), 2u);
}

}  // namespace
}  // namespace wendivalo::engine
