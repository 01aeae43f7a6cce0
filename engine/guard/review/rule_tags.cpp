/*
 * Looks each rule's tag up in the off list, by its own name or through the two groups, and leaves
 * the rule on when no entry matches.
 */
#include "engine/guard/review/rule_tags.h"

#include <algorithm>

#include "engine/features/knowledge_sources.h"

namespace wendivalo::engine {
namespace {

template <class Tags>
bool holds(const Tags& tags, GuardRuleTag tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

bool guard_rule_on(GuardRuleTag tag) { return guard_rule_on_with(guard_off_list(), tag); }

bool guard_rule_on_with(std::span<const std::string> off_list, GuardRuleTag tag) {
  for (const std::string& entry : off_list) {
    if (entry == tag) return false;
    // With the entry "recent", "far_car" goes off and "join" stays on.
    if (entry == "recent" && holds(kRecentGroupTags, tag)) return false;
    if (entry == "taste" && holds(kTasteGroupTags, tag)) return false;
  }
  return true;
}

}  // namespace wendivalo::engine
