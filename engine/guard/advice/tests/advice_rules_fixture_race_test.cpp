// Every advice rule table, in the order a server line meets them (the line
// rules, the phase rules, the final check's moment rules, then its sentence
// rules), over the facts of every step of the three-class fixture race, with
// twenty server lines in English and Brazilian Portuguese. No step may fault:
// the text stays valid UTF-8, a rule that changes a line logs why unless it is
// one of the rules that cut unlogged, and every logged reason is one of the
// tables' own. The outcomes of five moments are written out to
// advice_rules_fixture_race.txt in the test's temporary folder; a few are
// asserted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/advice/advice_clause_rules.h"
#include "engine/guard/advice/final_check_sentence_rules.h"
#include "engine/guard/text/phrase_book.h"
#include "snapshot/words.h"

namespace wendivalo::engine {
namespace {

struct Line {
  bool portuguese;
  std::string_view text;
};

constexpr Line kLines[] = {
    {false, "Box this lap for fresh tyres."},
    {false, "Pits are open, box now if you want tyres."},
    {false, "Pits are closed, stay out."},
    {false, "Gap to {driver_ahead} is {gap_ahead}, he's closing."},
    {false, "Attack into turn 1, he's 0.4 ahead."},
    {false, "Defend the inside, he's right behind you."},
    {false, "Great move, that was a clean pass!"},
    {false, "Brake later into turn 3, you lose {corner_loss} there."},
    {false, "Turn TC down one click and bring ABS up one."},
    {false, "Track limits, one more and you get a penalty."},
    {false, "Last lap, bring it home."},
    {false, "Chequered flag, great race, P5 in class."},
    {true, "Box nessa volta pra trocar pneus."},
    {true, "Box fechado, fica na pista."},
    {true, "O gap pro {driver_ahead} é {gap_ahead}, tá fechando."},
    {true, "Ataca na curva 1, ele tá a 0,4 na frente."},
    {true, "Defende por dentro, ele tá logo atrás."},
    {true, "Boa ultrapassagem, mandou bem!"},
    {true, "Baixa o TC um clique e sobe o ABS."},
    {true, "Última volta, traz pra casa. Bandeirada, ótima corrida!"},
};

// In the order a line meets them.
std::vector<std::span<const AdviceRule>> rule_tables() {
  return {advice_line_rules(), advice_phase_rules(), advice_final_check_moment_rules(),
          advice_final_check_sentence_rules()};
}

std::set<std::string, std::less<>> table_reasons() {
  std::set<std::string, std::less<>> reasons;
  for (const std::span<const AdviceRule> table : rule_tables()) {
    for (const AdviceRule& rule : table) {
      if (!rule.drop_reason.empty()) reasons.emplace(rule.drop_reason);
      if (!rule.cut_reason.empty()) reasons.emplace(rule.cut_reason);
    }
  }
  return reasons;
}

struct TableRunOutcome {
  std::optional<std::string> text;  // nothing when dropped
  std::vector<std::string> reasons;
  std::vector<std::string> faults;
};

// Rule by rule, so that a change a rule makes without logging is caught.
TableRunOutcome run_all_tables(const Line& line, const Facts& facts, GuardState& state,
                               double now_s, std::string_view phase,
                               const std::set<std::string, std::less<>>& known_reasons) {
  TableRunOutcome out;
  const AdviceRuleInput input{.facts = facts,
                              .state = state,
                              .now_s = now_s,
                              .book = phrase_book_for(line.portuguese),
                              .portuguese = line.portuguese,
                              .kind = "brain",
                              .phase = phase};
  std::string text(line.text);
  state.log.clear();
  for (const std::span<const AdviceRule> table : rule_tables()) {
    AdviceRuleRun run{input};
    for (const AdviceRule& rule : table) {
      const std::size_t logged = state.log.size();
      const std::string before = text;
      std::optional<std::string> after = advice_run_rule(rule, run, state.log, std::move(text));
      const bool said_why = state.log.size() > logged;
      const std::string who(rule.name);
      if (after && !base::utf8_valid(*after)) out.faults.push_back(who + ": invalid UTF-8");
      if (after && *after == before && said_why) out.faults.push_back(who + ": logged, unchanged");
      if (!after && !said_why) out.faults.push_back(who + ": dropped unlogged");
      if (after && *after != before && !said_why && !rule.cut_reason.empty())
        out.faults.push_back(who + ": cut unlogged");
      for (std::size_t i = logged; i < state.log.size(); ++i) {
        const std::string& reason = state.log[i].reason;
        out.reasons.push_back(who + ": " + reason);
        if (!known_reasons.contains(reason)) out.faults.push_back(who + ": unknown reason");
        if (state.log[i].tag != before) out.faults.push_back(who + ": logged another text");
      }
      if (!after) return out;
      text = std::move(*after);
    }
  }
  out.text = std::move(text);
  return out;
}

// The whole run through the harness gives what the rule-by-rule run gave.
std::optional<std::string> run_harness(const Line& line, const Facts& facts, GuardState& state,
                                       double now_s, std::string_view phase) {
  const AdviceRuleInput input{.facts = facts,
                              .state = state,
                              .now_s = now_s,
                              .book = phrase_book_for(line.portuguese),
                              .portuguese = line.portuguese,
                              .kind = "brain",
                              .phase = phase};
  std::optional<std::string> text(line.text);
  for (const std::span<const AdviceRule> table : rule_tables()) {
    AdviceRuleRun run{input};
    text = advice_run_rules(table, run, state.log, std::move(*text)).text;
    if (!text) break;
  }
  state.log.clear();
  return text;
}

struct Moment {
  std::string_view name;
  int step;
  Facts facts;
  GuardState state;
  double now_s = 0;
  std::string phase;
};

constexpr std::string_view kNames[] = {"Emma Sutherland", "Caio Teixeira", "Kenji Mori",
                                       "Lucas Ferreira",  "Oliver Grant",  "Sven Dahl"};

// The moments written out. The race has no closed pits, no last lap and no
// flag, so those three are a real step with the least changed to make them.
constexpr int kYellowStep = 1340;
constexpr int kAttackStep = 800;
constexpr int kLastLapStep = 1200;
constexpr int kAfterFlagStep = 1300;

TEST(advice_rules_fixture_race, every_table_over_every_step_of_the_race) {
  digest_news_gate_forget_all();
  const std::set<std::string, std::less<>> reasons = table_reasons();
  std::vector<Moment> moments;
  std::vector<std::string> faults;
  std::size_t runs = 0;
  GuardState english = guard_state_new(false);
  GuardState portuguese = guard_state_new(true);
  int step = 0;
  testing::run_race(
      [&](const testing::Race& r) {
        ++step;
        const Facts facts = digest_build_facts(r.digest, r.snapshot);
        const std::string phase(snapshot::session_phase_word(r.snapshot.session.phase));
        const double now_s = r.digest.last_tick_at;
        for (const Line& line : kLines) {
          GuardState& state = line.portuguese ? portuguese : english;
          TableRunOutcome out = run_all_tables(line, facts, state, now_s, phase, reasons);
          ++runs;
          for (const std::string& fault : out.faults)
            faults.push_back("step " + std::to_string(step) + " '" + std::string(line.text) + "' " +
                             fault);
        }
        if (step == kYellowStep) {
          moments.push_back({"yellow", step, facts, guard_state_new(false), now_s, phase});
          // The pits closed under the same yellow.
          Facts closed = facts;
          closed["caution_pits"] = "closed";
          moments.push_back({"pits closed", step, closed, guard_state_new(false), now_s, phase});
        }
        if (step == kAttackStep)
          moments.push_back(
              {"attacked from behind", step, facts, guard_state_new(false), now_s, phase});
        if (step == kLastLapStep) {
          // One lap to go, and the last lap already called.
          Facts last = facts;
          last["laps_left"] = "1";
          GuardState state = guard_state_new(false);
          state.last_lap_said = true;
          moments.push_back({"last lap", step, last, std::move(state), now_s, phase});
        }
        if (step == kAfterFlagStep) {
          // The race over: the leader has taken the flag.
          GuardState state = guard_state_new(false);
          state.race_over = true;
          moments.push_back({"after the flag", step, facts, std::move(state), now_s, phase});
        }
      },
      kNames, 25);
  EXPECT_EQ(runs, std::size(kLines) * 1400);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  ASSERT_EQ(moments.size(), 5u);

  const auto moment_named = [&](std::string_view name) -> const Moment& {
    return *std::find_if(moments.begin(), moments.end(),
                         [&](const Moment& m) { return m.name == name; });
  };
  const Moment& attacked = moment_named("attacked from behind");
  EXPECT_LT(std::stod(std::string(fact_text(attacked.facts, "gap_behind").value_or("99"))), 1.0);
  EXPECT_EQ(fact_text(moment_named("yellow").facts, "caution_pits"), "open");
  EXPECT_EQ(moment_named("yellow").phase, "full_course_yellow");

  const std::string path = ::testing::TempDir() + "advice_rules_fixture_race.txt";
  std::ofstream written(path);
  // outcome[moment][line], moments in race order
  std::vector<std::vector<TableRunOutcome>> outcome;
  for (Moment& moment : moments) {
    written << "== " << moment.name << " (step " << moment.step << ", " << moment.phase
            << ", gap_behind " << fact_text(moment.facts, "gap_behind").value_or("-")
            << ", caution_pits " << fact_text(moment.facts, "caution_pits").value_or("-") << ")\n";
    auto& row = outcome.emplace_back();
    for (const Line& line : kLines) {
      TableRunOutcome out =
          run_all_tables(line, moment.facts, moment.state, moment.now_s, moment.phase, reasons);
      EXPECT_TRUE(out.faults.empty()) << moment.name << ": " << line.text;
      EXPECT_EQ(run_harness(line, moment.facts, moment.state, moment.now_s, moment.phase), out.text)
          << moment.name << ": " << line.text;
      written << (line.portuguese ? "pt" : "en") << " in:  " << line.text
              << "\n   out: " << out.text.value_or("(dropped)") << "\n";
      for (const std::string& reason : out.reasons) written << "   why: " << reason << "\n";
      row.push_back(std::move(out));
    }
  }
  written.close();
  RecordProperty("outcomes", path);

  const auto at = [&](std::string_view name, std::size_t line) -> const TableRunOutcome& {
    return outcome[static_cast<std::size_t>(&moment_named(name) - moments.data())][line];
  };
  // Saying the pits are closed while they are open.
  EXPECT_EQ(at("yellow", 2).text, "Stay out.");
  EXPECT_EQ(
      at("pits closed", 0).reasons,
      std::vector<std::string>{"box_with_pits_closed: dropped: box call with the pits closed"});
  EXPECT_EQ(at("attacked from behind", 6).text, "That was a clean pass!");
  EXPECT_EQ(at("attacked from behind", 4).text, kLines[4].text);
  EXPECT_EQ(at("last lap", 19).text, "Bandeirada, ótima corrida!");
  EXPECT_EQ(at("after the flag", 12).reasons,
            std::vector<std::string>{"box_call_on_last_lap: dropped: a box call on the last lap"});
  EXPECT_EQ(at("after the flag", 11).text, kLines[11].text);
}

}  // namespace
}  // namespace wendivalo::engine
