/*
 * Chooses one of two reset lines from the stint facts, or none, and lets the news gate decide only
 * whether that line is offered unasked or kept as a hint.
 */
#include "engine/knowledge/consistency_entry.h"

#include <string_view>

#include "engine/digest/news_gate.h"

namespace wendivalo::engine {
namespace {

// One reset word at most every ten minutes.
constexpr double kNewsIntervalS = 600.0;

bool silent_occasion(std::string_view occasion) {
  return occasion == "last_laps" || occasion == "incident" || occasion == "fight" ||
         occasion == "start";
}

}  // namespace

std::vector<SkillNote> consistency_entry(const EntryContext& context) {
  if (silent_occasion(context.occasion)) return {};
  const Facts& facts = context.facts;
  if (facts_in_fight(facts) || facts.empty()) return {};
  std::string_view text;
  // Mistakes outrank scatter: with both facts present only the mistakes line is given.
  if (fact_present(facts, "stint_mistakes")) {
    text =
        "{stint_mistakes} offs or spins in the last five laps, {stint_min} minutes into this "
        "stint: consistency is slipping, reset, a little off the limit, bring it home";
  } else if (fact_present(facts, "stint_spread")) {
    text =
        "your last five laps are {stint_spread} s apart, early in the stint {stint_spread0} s, "
        "{stint_min} minutes in: consistency is slipping, reset, the same marks every lap";
  } else {
    return {};
  }
  // Asked last, so a call that ends without a line never reaches the gate. A refusal still returns
  // the line, with offer false.
  const bool offer =
      digest_news_gate("consistency", context.snapshot.session.time_s, kNewsIntervalS);
  return {SkillNote{offer, std::string(text)}};
}

}  // namespace wendivalo::engine
