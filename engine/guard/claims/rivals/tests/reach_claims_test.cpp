/*
 * Runs single clauses about catching a rival through the reach and trend checks, then tests the
 * line that gives the gap in place of a cut claim. Rows of facts become a claim context, a
 * remembered rival is looked up in it, and the outcome is compared as text. The follow-up tests
 * build the same kind of context but edit a list of kept clauses in place. Rivals are picked by
 * position there, so the order of names in the drivers fact matters.
 */
#include "engine/guard/claims/rivals/reach_claims.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/guard/claims/tests/claim_outcome_text.h"
#include "engine/guard/text/phrase_match.h"

namespace wendivalo::engine {
namespace {

// Orwen is the car ahead, Pereira the car behind, Trask elsewhere and unlisted.
Facts race_facts(std::initializer_list<std::pair<const std::string, std::string>> extra) {
  // The order of drivers fixes the order of rival_list: Trask is at index 0 and Orwen at 1, and
  // the follow-up tests index by those positions.
  Facts facts{{"session_kind", "race"},
              {"drivers", "Ivo Trask\nNils Orwen\nLia Pereira"},
              {"driver_ahead", "Nils Orwen"},
              {"driver_behind", "Lia Pereira"}};
  // insert_or_assign lets a row replace one of the four defaults, where a plain insert would leave
  // the default in place.
  for (const auto& [key, value] : extra) facts.insert_or_assign(key, value);
  return facts;
}

struct ReachRow {
  std::string_view clause;
  Facts facts;
  bool portuguese = false;
  std::string_view remembered;  // key of the remembered rival, or none
  // Outcome in text form: "keep", "hold" with the rival's full name, "cut" with a number, or
  // "rewrite" with a number and the text that is left, which may be empty.
  std::string_view want;
};

// Returns a pointer into the context's own list, so it must not outlive the context. A key that
// matches no rival gives nullptr, which is how an empty remembered field comes to mean nobody.
const ClaimRival* rival_by_key(const ClaimContext& context, std::string_view key) {
  for (const ClaimRival& rival : context.rival_list)
    if (rival.key == key) return &rival;
  return nullptr;
}

// Both checks take the same four arguments, so the check is a template parameter and one loop
// serves both tables.
template <class Check>
void run_rows(const std::vector<ReachRow>& rows, Check check) {
  for (const ReachRow& row : rows) {
    SCOPED_TRACE(row.clause);
    // The context is a named local because remembered points into it and has to stay valid through
    // the check below.
    const ClaimContext context = claim_context_new(row.facts, row.portuguese);
    const ClaimRival* remembered = rival_by_key(context, row.remembered);
    // The check receives the clause as written and in lower case. Expected text such as "He's
    // quick" keeps its capital, so what survives must come from the original clause.
    const std::string lower = lowercase_same_length(row.clause);
    EXPECT_EQ(claim_outcome_text(check(row.clause, lower, context, remembered)), row.want);
  }
}

TEST(check_reach_claim, verdicts_rivals_and_clauses_not_checked) {
  // In a race these facts would contradict "out of reach" and hold Orwen, so the expected "keep"
  // can come from the session kind alone.
  Facts practice = race_facts({{"reach_ahead", "reachable"}});
  practice["session_kind"] = "practice";
  // Trask leads and needs 0.5 a lap against a pace of 0.2, so he is out of reach. reach_ahead says
  // the opposite, but of Orwen, so the row fails if the wrong car's verdict is used.
  const Facts leader_out = race_facts({{"reach_ahead", "reachable"},
                                       {"leader_driver", "Ivo Trask"},
                                       {"leader_gain", "0.5"},
                                       {"leader_pace", "0.2"}});
  // A missing verdict is no proof: "out of reach" with no reach fact still holds Orwen, and with
  // no rival known at all it is cut. A verdict outranks the gap, so out_of_reach cuts "can catch"
  // even at 0.4. The bare "Dá pra pegar ele" is cut, which shows that "na relargada" is what
  // spares the longer clause.
  const std::vector<ReachRow> rows = {
      {"He's out of reach", practice, false, "", "keep"},
      {"He's out of reach", race_facts({{"reach_ahead", "out_of_reach"}}), false, "", "keep"},
      {"He's out of reach", race_facts({{"reach_ahead", "reachable"}}), false, "",
       "hold Nils Orwen"},
      {"He's out of reach", race_facts({}), false, "", "hold Nils Orwen"},
      // the remembered rival, then the side the clause names
      {"He's out of reach",
       race_facts({{"reach_ahead", "reachable"}, {"reach_behind", "out_of_reach"}}), false,
       "pereira", "keep"},
      {"The car behind is out of reach",
       race_facts({{"reach_ahead", "reachable"}, {"reach_behind", "out_of_reach"}}), false, "",
       "keep"},
      {"Trask is out of reach", race_facts({{"reach_ahead", "out_of_reach"}}), false, "",
       "hold Ivo Trask"},
      // the leader is Trask by his role, and out of reach at this pace
      {"The leader is out of reach", leader_out, false, "", "keep"},
      {"He's out of reach", Facts{{"session_kind", "race"}}, false, "", "cut 0"},
      {"Ele tá fora de alcance", race_facts({{"reach_ahead", "reachable"}}), true, "",
       "hold Nils Orwen"},
      // can catch: the verdict, else a gap of at most 1.5 s
      {"You can catch him", race_facts({{"reach_ahead", "reachable"}}), false, "", "keep"},
      {"You can catch him", race_facts({{"reach_ahead", "out_of_reach"}, {"gap_ahead", "0.4"}}),
       false, "", "cut 0"},
      {"You can catch him", race_facts({{"gap_ahead", "1.5"}}), false, "", "keep"},
      {"You can catch him", race_facts({{"gap_ahead", "1.6"}}), false, "", "cut 0"},
      {"You can catch him", race_facts({}), false, "", "cut 0"},
      // when or where, or only under a condition: not a claim
      {"You can catch him at the restart", race_facts({}), false, "", "keep"},
      {"You can catch at the restart", race_facts({}), false, "", "keep"},
      {"You can catch him before the flag", race_facts({}), false, "", "keep"},
      {"If he pits you can catch him", race_facts({}), false, "", "keep"},
      {"Dá pra pegar ele na relargada", race_facts({}), true, "", "keep"},
      {"Quando ele parar dá pra pegar", race_facts({}), true, "", "keep"},
      {"Dá pra pegar ele", race_facts({}), true, "", "cut 0"},
      {"Keep pushing", race_facts({}), false, "", "keep"},
  };
  run_rows(rows, check_reach_claim);
}

TEST(check_trend_claim, trend_facts_filler_and_gaps_not_spoken_of) {
  // The trend contradicts the clause on purpose. In a race the same clause and remembered rival
  // give a rewrite, so "keep" shows that practice is not checked.
  Facts practice = race_facts({{"trend_behind", "opening"}});
  practice["session_kind"] = "practice";
  // A missing trend counts like a contrary one once a side is known: "he's closing" with Pereira
  // remembered is removed with no trend fact, yet kept when nobody is remembered. Removing the
  // phrase also takes its joining "and", leaving "He's quick". With no side named, steady ahead
  // and opening behind disagree, so "Gap steady" goes.
  const std::vector<ReachRow> rows = {
      {"he's closing", practice, false, "pereira", "keep"},
      {"The car behind is closing", race_facts({{"trend_behind", "closing"}}), false, "", "keep"},
      {"Pereira's closing", race_facts({{"trend_behind", "closing"}}), false, "", "keep"},
      // only filler is left once the phrase goes: the whole clause goes
      {"he's closing", race_facts({{"trend_behind", "opening"}}), false, "pereira", "rewrite 1: "},
      {"he's closing", race_facts({}), false, "pereira", "rewrite 1: "},
      {"He's quick and he's closing", race_facts({{"trend_behind", "opening"}}), false, "pereira",
       "rewrite 1: He's quick"},
      // a rate, no gap spoken of, or a thing that is no gap
      {"The gap is closing 0.3 a lap", race_facts({}), false, "", "keep"},
      {"he's closing", race_facts({}), false, "", "keep"},
      {"The gap is closing on the straight", race_facts({}), false, "", "keep"},
      {"Trask is closing", race_facts({}), false, "", "keep"},  // not a listed car
      // catching a car out of reach is cut even while the gap closes
      {"You're catching him",
       race_facts({{"trend_ahead", "closing"}, {"reach_ahead", "out_of_reach"}}), false, "",
       "rewrite 1: "},
      {"You're catching him",
       race_facts({{"trend_ahead", "closing"}, {"reach_ahead", "reachable"}}), false, "", "keep"},
      // no side named: both trends must agree, or the one there is
      {"The gap is steady", race_facts({{"trend_ahead", "steady"}, {"trend_behind", "steady"}}),
       false, "", "keep"},
      {"The gap is steady", race_facts({{"trend_behind", "steady"}}), false, "", "keep"},
      {"Gap steady", race_facts({{"trend_ahead", "steady"}, {"trend_behind", "opening"}}), false,
       "", "rewrite 1: "},
      {"A diferença tá diminuindo", race_facts({{"trend_ahead", "opening"}}), true, "",
       "rewrite 1: "},
      {"Ele tá chegando", race_facts({{"trend_behind", "opening"}}), true, "pereira",
       "rewrite 1: "},
  };
  run_rows(rows, check_trend_claim);
}

struct FollowUpRow {
  std::string_view name;
  Facts facts;
  // Clauses that survived the checks, given as input; want is the whole list afterwards, not just
  // the added line.
  std::vector<std::string> kept;
  bool portuguese = false;
  // False means no line may be added, though the list can still shrink: "Yes" is dropped in the
  // "no room" row.
  bool may_add = true;
  std::vector<std::string> want;
};

TEST(reach_follow_up, says_the_gap_in_place_of_the_cut_claim) {
  const Facts ahead = race_facts({{"gap_ahead", "1.43"}, {"reach_ahead", "reachable"}});
  // A tab-separated row for a car that is neither directly ahead nor behind. Its last field, 3, is
  // compared with our class_place of 5, so Trask is ahead, and +4.24 is spoken as 4.2 without its
  // sign.
  const Facts placed = race_facts({{"field_gaps", "Ivo Trask\t+4.24\tx\t3"}, {"class_place", "5"}});
  // A clause that already holds a digit, such as "turn 3", blocks the addition, and a bare "Orwen"
  // is replaced, not repeated. A gap that is already moving or is unknown adds nothing. Below ten
  // the gap keeps one decimal, 9.94 giving 9.9; from ten it is whole seconds, 12.6 giving 13.
  // Portuguese uses a decimal comma.
  const std::vector<FollowUpRow> rows = {
      {"ahead", ahead, {"Keep pushing"}, false, true, {"Keep pushing", "Orwen 1.4 ahead"}},
      {"no room", ahead, {"Yes", "Keep pushing"}, false, false, {"Keep pushing"}},
      {"a number said", ahead, {"Push to turn 3"}, false, true, {"Push to turn 3"}},
      {"bare name", ahead, {"Orwen"}, false, true, {"Orwen 1.4 ahead"}},
      {"moving",
       race_facts({{"gap_ahead", "1.4"}, {"gap_moving_ahead", "closing"}}),
       {},
       false,
       true,
       {}},
      {"no gap", race_facts({{"reach_ahead", "reachable"}}), {}, false, true, {}},
      {"below ten", race_facts({{"gap_ahead", "9.94"}}), {}, false, true, {"Orwen 9.9 ahead"}},
      {"ten", race_facts({{"gap_ahead", "10.0"}}), {}, false, true, {"Orwen 10 seconds ahead"}},
      {"rate",
       race_facts({{"gap_ahead", "2.0"}, {"need_rate_ahead", "0.3"}}),
       {},
       false,
       true,
       {"Orwen 2.0 ahead, needs 0.3 a lap"}},
      {"pt", ahead, {}, true, true, {"Orwen a 1,4 à frente"}},
      {"pt seconds",
       race_facts({{"gap_ahead", "12.6"}}),
       {},
       true,
       true,
       {"Orwen a 13 segundos à frente"}},
      {"pt rate",
       race_facts({{"gap_ahead", "2.5"}, {"need_rate_ahead", "0,3"}}),
       {},
       true,
       true,
       {"Orwen a 2,5 à frente, precisa de 0,3 por volta"}},
  };
  for (const FollowUpRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ClaimContext context = claim_context_new(row.facts, row.portuguese);
    std::vector<std::string> kept = row.kept;
    // Index 1 is Orwen, the second name in drivers. The call edits kept in place, which is why the
    // row's const list is copied first.
    reach_follow_up(kept, context.rival_list[1], context, row.may_add);
    EXPECT_EQ(kept, row.want);
  }

  // A car elsewhere is ahead when his class place is above ours.
  const ClaimContext context = claim_context_new(placed, false);
  std::vector<std::string> kept;
  reach_follow_up(kept, context.rival_list[0], context, true);
  EXPECT_EQ(kept, std::vector<std::string>{"Trask 4.2 ahead"});
  // Just our own place changes, from 5 to 2. Trask's 3 is now below us, so the same +4.24 reads as
  // "behind": the side comes from the places, not from the sign.
  Facts behind = placed;
  behind["class_place"] = "2";
  const ClaimContext behind_context = claim_context_new(behind, false);
  // The first result must go, as a leftover line with a number in it would spoil the second
  // comparison.
  kept.clear();
  reach_follow_up(kept, behind_context.rival_list[0], behind_context, true);
  EXPECT_EQ(kept, std::vector<std::string>{"Trask 4.2 behind"});
}

TEST(reach_follow_up, the_surname_as_said) {
  // No drivers fact is given, so the list's first rival comes from driver_ahead alone. The first
  // letter is a multi-byte capital that must survive while the rest is lowered, and 0.96 rounds to
  // 1.0 with its decimal kept.
  const Facts facts = {
      {"session_kind", "race"}, {"driver_ahead", "Nils ÖRWEN"}, {"gap_ahead", "0.96"}};
  const ClaimContext context = claim_context_new(facts, false);
  std::vector<std::string> kept;
  reach_follow_up(kept, context.rival_list.front(), context, true);
  EXPECT_EQ(kept, std::vector<std::string>{"Örwen 1.0 ahead"});
}

}  // namespace
}  // namespace wendivalo::engine
