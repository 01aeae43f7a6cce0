// Every skill run on one facts map, each text with the skill that wrote it,
// for the tests that hold the skills to the facts a real run gives.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/digest/facts.h"
#include "engine/knowledge/damage_skill.h"
#include "engine/skills/fuel_skill.h"
#include "engine/skills/pace_skill.h"
#include "engine/skills/result_skill.h"
#include "engine/skills/session_skill.h"
#include "engine/skills/strategy_skill.h"
#include "snapshot/game_snapshot.h"

namespace wendivalo::engine::testing {

struct SkillText {
  std::string skill;
  std::string text;
};

// Each skill with every value of its flags, so no branch that a flag opens is
// left out.
inline std::vector<SkillText> every_skill_text(const snapshot::GameSnapshot& snapshot,
                                               const Facts& facts, double now_s) {
  std::vector<SkillText> out;
  auto notes = [&](const char* skill, const std::vector<SkillNote>& list) {
    for (const SkillNote& note : list) out.push_back({skill, note.text});
  };
  auto texts = [&](const char* skill, const std::vector<std::string>& list) {
    for (const std::string& text : list) out.push_back({skill, text});
  };
  notes("fuel", skill_fuel(facts, now_s));
  for (bool lap_event : {false, true}) notes("pace", skill_pace(facts, lap_event));
  for (bool leader_flag : {false, true}) notes("session", skill_session(facts, leader_flag));
  for (bool finished : {false, true}) texts("result", skill_result(facts, finished));
  texts("targets", skill_targets(facts));
  notes("strategy", skill_strategy(facts));
  notes("damage", skill_damage(snapshot, facts));
  return out;
}

}  // namespace wendivalo::engine::testing
