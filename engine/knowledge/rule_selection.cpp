/*
 * Chooses the rules that bear on the present moment and writes the figures they carry as facts.
 * select_game_rules gathers ids in a Picker from the snapshot, the digest and facts already
 * present, so those facts must be written before it runs. rules_knowledge_facts takes that
 * selection first and the core rules after it, which gives the selected rules' figures precedence.
 * Figures of the program's own table are worked out once and shared; those of another table are
 * worked out at each visit.
 */
#include "engine/knowledge/rule_selection.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "engine/digest/digest_state.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

using snapshot::GameSnapshot;
using snapshot::Sim;

// The order of the core ids matters: when two of these rules carry a figure for the same key, the
// earlier one sets it.
constexpr std::array<std::string_view, 9> kLmuCore = {
    "pen_drive_through", "pen_stop_go", "pen_time",          "pit_speeding", "flag_fcy",
    "flag_blue",         "tl_race_points", "flag_yellow_local", "dq_unserved"};
constexpr std::array<std::string_view, 8> kF1Core = {
    "pen_drive_through", "pen_stop_go", "pen_time",  "pit_speeding",
    "sc_delta",          "vsc_pace",    "flag_blue", "tl_warnings"};
constexpr std::array<std::string_view, 8> kIracingCore = {
    "pen_drive_through", "pen_stop_and_go", "pen_stop_and_hold", "flag_black_unfurled",
    "flag_meatball",     "flag_yellow_fcy", "blue_flag_rule",    "pen_slowdown"};

// The working state of one selection: the game's document, the session kind
// word and the ids chosen so far.
struct Picker {
  const GameKnowledge& rules;
  std::string_view session_kind;
  RuleSelection selection;

  // The pointer leads into the vector, so it holds only until the next append.
  RuleChoice* find(std::string_view id) {
    for (RuleChoice& c : selection)
      if (c.id == id) return &c;
    return nullptr;
  }
  bool applies(std::string_view id) const {
    const GameRule* rule = find_game_rule(rules, id);
    return rule != nullptr && rule_in_session(*rule, session_kind);
  }
  // A chosen id keeps its place, and its offer can only rise: marked with true and later with
  // false, it stays true.
  void marked(std::string_view id, bool mark) {
    if (!applies(id)) return;
    if (RuleChoice* c = find(id)) {
      c->offer = c->offer || mark;
    } else {
      selection.push_back(RuleChoice{std::string(id), mark});
    }
  }
  // Leaves an id that is already chosen untouched, offer included, and adds a new one without an
  // offer.
  void plain(std::string_view id) {
    if (applies(id) && find(id) == nullptr) selection.push_back(RuleChoice{std::string(id), false});
  }
  // catalog_entry_covers lets a rule with an empty session list through by itself; the applies
  // test in front holds such a rule to rule_in_session as well.
  void offered(std::string_view id) {
    if (applies(id)) catalog_entry_covers(rules, session_kind, selection, id);
  }
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The pending penalty's kind and reason: the digest's record first, else the
// F1 25 unserved counts (which give a kind but no reason).
void penalty_kind_and_reason(const GameSnapshot& snapshot, const DigestState& digest,
                             std::optional<std::string>& kind, std::string& reason) {
  if (digest.penalty_details) {
    reason = base::to_lower(digest.penalty_details->reason);
    if (!digest.penalty_details->kind.empty()) kind = digest.penalty_details->kind;
  }
  // A digest record with a reason but an empty kind still goes on to the counts, and its reason is
  // kept.
  if (kind || !snapshot.player || !snapshot.player->f1_car) return;
  const snapshot::F1CarState& car = *snapshot.player->f1_car;
  // The order is a priority, since one kind is reported: with one unserved drive-through and 5
  // penalty seconds the kind is "Drive Thru".
  if (car.unserved_drive_throughs > 0) {
    kind = "Drive Thru";
  } else if (car.unserved_stop_gos > 0) {
    kind = "Stop/Go";
  } else if (car.penalty_s > 0) {
    kind = "Time Penalty";
  }
}

void select_penalties(Picker& p, const GameSnapshot& snapshot, const DigestState& digest,
                      bool m) {
  std::optional<std::string> kind;
  std::string reason;
  penalty_kind_and_reason(snapshot, digest, kind, reason);
  const Sim sim = snapshot.sim;
  // An empty optional equals none of these words, so with no kind known only the reason and the
  // closing rule below add anything.
  if (kind == "Stop/Go") {
    p.marked(sim == Sim::iracing ? "pen_stop_and_go" : "pen_stop_go", m);
  } else if (kind == "Time Penalty") {
    p.marked("pen_time", m);
    if (sim == Sim::f1) p.marked("pen_serve_in_pit", m);
  } else if (kind == "Drive Thru") {
    p.marked("pen_drive_through", m);
  }
  const std::string_view r = reason;
  // The narrower test comes first: "speeding in pit lane" holds both words and would be taken for
  // a start offence if the two tests were swapped.
  if (contains(r, "pit") && contains(r, "speed")) {
    p.plain("pit_speeding");
  } else if (contains(r, "speed")) {
    p.plain("start_speed");
  }
  // From here on the tests are independent, so one reason can add several rules. Ids are tried
  // without asking which game is running, because applies drops those its document lacks.
  if (contains(r, "track limits") || contains(r, "cut")) {
    p.plain("tl_race_points");
    p.plain("tl_warnings");
  }
  if (contains(r, "jump") || contains(r, "false start")) {
    p.plain("false_start_jump");
    p.plain("fs_jump_start");
  }
  if (contains(r, "illegal") || contains(r, "passing")) p.plain("pen_illegal_pass");
  if (contains(r, "collision")) p.plain("pen_collision");
  if (contains(r, "blocking")) p.plain("pen_blocking");
  if (contains(r, "blue")) {
    p.plain("bf_ignore");
    p.plain("blue_default_off");
  }
  if (contains(r, "safety car")) p.plain("sc_infractions");
  // Added even when neither kind nor reason is known, as select_game_rules comes here only with a
  // penalty count above zero.
  p.plain("dq_unserved");
}

void select_full_course_yellow(Picker& p, const GameSnapshot& snapshot,
                               std::string_view occasion) {
  using snapshot::SafetyCar;
  using snapshot::YellowState;
  switch (snapshot.sim) {
    case Sim::lmu: {
      p.offered("flag_fcy");
      p.offered("vsc_fcy_procedure");
      const YellowState y = snapshot.session.yellow_state;
      // The two groups of yellow states exclude each other; a state in neither adds nothing beyond
      // the two rules above.
      if (y == YellowState::resume || y == YellowState::last_lap) {
        p.offered("vsc_fcy_end");
      } else if (y == YellowState::lead_lap || y == YellowState::pits_open ||
                 y == YellowState::pits_closed) {
        p.offered("vsc_fcy_pits");
      }
      break;
    }
    case Sim::iracing:
      p.offered("flag_yellow_fcy");
      p.offered("sc_pace_car");
      break;
    case Sim::f1: {
      // An absent safety_car equals neither value tested and so takes the last branch, together
      // with the remaining kinds.
      const std::optional<SafetyCar>& car = snapshot.session.safety_car;
      if (car == SafetyCar::virtual_) {
        p.offered("vsc_pace");
      } else if (car == SafetyCar::formation) {
        p.offered("start_formation");
      } else {
        p.offered("sc_delta");
        p.offered("sc_infractions");
        if (occasion == "caution" || occasion == "garage" || occasion == "pit")
          p.offered("sc_pit_entry");
      }
      break;
    }
  }
}

// A figure a rule offers: its fact key and text, in the order the rule's
// numbers and the fact rows meet.
struct RuleFigure {
  std::string_view key;
  std::string text;
};

std::vector<RuleFigure> rule_figures(const GameRule& rule) {
  std::vector<RuleFigure> figures;
  for (const RuleNumber& number : rule.numbers) {
    if (number.conf == 'U') continue;
    // A label is a few ASCII words: lowered on the stack.
    std::array<char, 128> buffer;
    std::string spill;
    // The label is a view that may lie in `buffer` or `spill`, so both must stay alive through the
    // inner loop.
    const std::string_view label = lower_case_into(number.label, buffer, spill);
    // The search does not stop at a match: one number can feed several rows. Where two figures
    // share a key, as the two kb_serve_laps rows can, the earlier one is written.
    for (const RuleNumberFact& row : kRuleNumberFacts) {
      if (label.find(row.label) == std::string_view::npos) continue;
      // Negative zero also equals 0.0, so both zeros come out as "0".
      figures.push_back(
          {row.key, number.v == 0.0 ? std::string("0") : base::format_shortest(number.v)});
    }
  }
  return figures;
}

// The figures of a rule of the program's own table (which lives as long as
// the program) hang on the rule alone: worked out once for every rule (at
// warm-up), not on the first build to visit it.
const std::map<const GameRule*, std::vector<RuleFigure>>& table_rule_figures() {
  // The language runs this initialiser once, even with several threads calling. The keys are
  // addresses, so the rules must neither move nor be replaced afterwards.
  static const std::map<const GameRule*, std::vector<RuleFigure>> all = [] {
    std::map<const GameRule*, std::vector<RuleFigure>> out;
    for (const GameKnowledge& document : game_rules_table().documents)
      for (const GameRule& rule : document.rules) out.emplace(&rule, rule_figures(rule));
    return out;
  }();
  return all;
}

// at() throws for a rule that is not in the program's table, a copy of one included, so the caller
// has to settle which table it reads first.
const std::vector<RuleFigure>& kept_rule_figures(const GameRule& rule) {
  return table_rule_figures().at(&rule);
}

// The first write of a key wins.
void write_rule_figures(std::span<const RuleFigure> figures, const FactsOut& facts) {
  for (const RuleFigure& figure : figures) {
    if (!fact_present(facts, figure.key)) fact_put(facts, figure.key, figure.text);
  }
}

}  // namespace

std::span<const std::string_view> core_rule_ids(Sim sim) {
  switch (sim) {
    case Sim::lmu:
      return kLmuCore;
    case Sim::f1:
      return kF1Core;
    case Sim::iracing:
      return kIracingCore;
  }
  return {};
}

void catalog_entry_covers(const GameKnowledge& rules, std::string_view session_kind,
                          RuleSelection& selection, std::string_view id) {
  const GameRule* rule = find_game_rule(rules, id);
  if (rule == nullptr) return;
  // An empty session list is tested first, so such a rule passes here whatever rule_in_session
  // would say of it.
  if (!rule->sessions.empty() && !rule_in_session(*rule, session_kind)) return;
  for (RuleChoice& c : selection) {
    if (c.id == id) {
      c.offer = true;
      return;
    }
  }
  selection.push_back(RuleChoice{std::string(id), true});
}

RuleSelection select_game_rules(const GameRulesTable& table, const GameSnapshot& snapshot,
                                const Facts& facts, const DigestState& digest,
                                std::string_view occasion) {
  const GameKnowledge* rules = game_rules_for(table, snapshot.sim);
  if (rules == nullptr) return {};
  Picker p{*rules, snapshot::session_kind_word(snapshot.session.session_kind), {}};
  // On these four occasions `marked` still selects its rules but leaves them unoffered.
  const bool m = !(occasion == "fight" || occasion == "start" || occasion == "incident" ||
                   occasion == "last_laps");

  // The fact is the gate: when it is missing or zero, a penalty record in the digest selects
  // nothing.
  if (auto penalties = facts_number(facts, "penalties"); penalties && *penalties > 0)
    select_penalties(p, snapshot, digest, m);

  if (snapshot.player && snapshot.player->race_state) {
    if (fact_present(facts, "ir_black_flag")) {
      p.marked("flag_black_unfurled", m);
      p.marked("pen_black_three_laps", m);
    }
    if (fact_present(facts, "ir_repair_flag")) p.marked("flag_meatball", m);
    // With 4 incidents left the rule is selected, with 5 it is not, and a missing count selects
    // nothing.
    if (auto left = facts_number(facts, "ir_incidents_left"); left && *left <= 4)
      p.marked("dq_incident_limit", m);
  }

  if (snapshot.session.phase == snapshot::SessionPhase::full_course_yellow)
    select_full_course_yellow(p, snapshot, occasion);

  const snapshot::CarSnapshot* me = snapshot::player_car(snapshot);
  if (me != nullptr && me->flag == snapshot::CarFlag::blue) {
    p.marked("flag_blue", m);
    p.marked("blue_flag_rule", m);
    if (snapshot.multi_class) p.plain("blue_advisory");
  }

  if (fact_present(facts, "local_yellow_sectors")) {
    // A yellow elsewhere selects the same two rules without an offer, and leaves out the one on
    // passing.
    if (fact_present(facts, "yellow_near")) {
      p.marked("flag_yellow_local", m);
      p.marked("flag_yellow", m);
      p.plain("flag_yellow_no_passing");
    } else {
      p.plain("flag_yellow_local");
      p.plain("flag_yellow");
    }
  }

  if (auto tl_left = facts_number(facts, "tl_left")) {
    // The limit of 2 governs the offer, not the selection: with 3 left both rules are chosen
    // unoffered, with 2 they are offered unless the occasion withholds it.
    const bool mark = *tl_left <= 2 && m;
    p.marked("tl_race_points", mark);
    p.marked("tl_nonrace", mark);
  }

  if (fact_present(facts, "f1_cut_warnings") || fact_present(facts, "f1_warnings"))
    p.marked("tl_warnings", m);

  if (me != nullptr && me->status == snapshot::CarStatus::dq) {
    p.offered("dsq_game");
    p.offered("dq_in_session");
  }
  // A member of a local object is not moved by a plain return, so without std::move the selection
  // would be copied.
  return std::move(p.selection);
}

RuleSelection select_game_rules(const GameSnapshot& snapshot, const Facts& facts,
                                const DigestState& digest, std::string_view occasion) {
  return select_game_rules(game_rules_table(), snapshot, facts, digest, occasion);
}

void rules_knowledge_facts(const GameRulesTable& table, const DigestState& digest,
                           const GameSnapshot& snapshot, const FactsOut& facts) {
  if (!feature_on("sk.rules")) return;
  const GameKnowledge* rules = game_rules_for(table, snapshot.sim);
  if (rules == nullptr) return;
  const std::string_view session_kind = snapshot::session_kind_word(snapshot.session.session_kind);
  // Compares addresses, not contents: the kept figures are looked up by a rule's address, so an
  // equal copy of the table has to take the other path.
  const bool own_table = &table == &game_rules_table();
  const auto visit = [&](std::string_view id) {
    const GameRule* rule = find_game_rule(*rules, id);
    if (rule == nullptr || !rule_in_session(*rule, session_kind)) return;
    if (own_table)
      write_rule_figures(kept_rule_figures(*rule), facts);
    else
      write_rule_figures(rule_figures(*rule), facts);
  };
  // The selected rules, then the core rules not among them. A second visit of
  // an id could change nothing: the first write of a key wins.
  const RuleSelection selected = select_game_rules(table, snapshot, facts, digest, "");
  for (const RuleChoice& c : selected) visit(c.id);
  for (std::string_view id : core_rule_ids(snapshot.sim)) {
    if (std::none_of(selected.begin(), selected.end(),
                     [&](const RuleChoice& c) { return c.id == id; }))
      visit(id);
  }
}

// Called for its effect alone: it builds the static map ahead of the first facts build.
void rules_knowledge_facts_warm_up() { (void)table_rule_figures(); }

void rules_knowledge_facts(const DigestState& digest, const GameSnapshot& snapshot,
                           const FactsOut& facts) {
  rules_knowledge_facts(game_rules_table(), digest, snapshot, facts);
}

}  // namespace wendivalo::engine
