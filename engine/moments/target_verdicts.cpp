/*
 * Wraps each target text of the result skill in a finding of the group "fight".
 */
#include "engine/moments/target_verdicts.h"

#include <string>
#include <utility>

#include "engine/skills/result_skill.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {

std::vector<Finding> target_verdicts(const Facts& facts) {
  std::vector<Finding> out;
  for (std::string& text : skill_targets(facts)) {
    Finding f;
    f.skill = "fight";
    // Has to come before the move below, which empties `text`.
    f.now = facts_placeholder_map(facts, text);
    f.note = std::move(text);
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace wendivalo::engine
