#include "engine/guard/claims/guard_repair_after_cut.h"

#include <algorithm>
#include <optional>

#include "engine/guard/claims/claim_words.h"

namespace wendivalo::engine {

RepairedText guard_repair_after_cut(const GuardState& state, double now_s, std::string_view before,
                                    std::string_view after, const Facts& facts) {
  const std::optional<double> damage_at = facts_number(facts, "damage_t");
  const auto heard = [&](std::string_view topic) {
    return std::any_of(state.said.begin(), state.said.end(), [&](const SaidLine& line) {
      const bool recent = now_s - line.t_s < 120;
      const bool since_damage = topic == "damage" && damage_at && line.t_s >= *damage_at;
      return (recent || since_damage) &&
             claim_text_mentions_subject(line.text, topic, state.portuguese);
    });
  };
  return repair_after_cut(before, after, facts, state.portuguese, heard);
}

}  // namespace wendivalo::engine
