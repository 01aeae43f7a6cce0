// Every skill run on one facts map, each text with the skill that wrote it,
// for the tests that hold the skills to the facts a real run gives; and the
// digest's notes of every topic on the same map.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/situation.h"
#include "engine/digest/topic_notes.h"
#include "engine/knowledge/catalogue_entries.h"
#include "engine/knowledge/damage_skill.h"
#include "engine/records/facts.h"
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

// The digest's own topic words, then every topic the catalogue offers.
inline std::vector<std::string> every_topic_word() {
  std::vector<std::string> words = {"fight",    "track",    "result", "session", "traffic",
                                    "incident", "strategy", "pace",   "fuel"};
  for (const CatalogueEntry& row : catalogue_entries()) {
    if (std::find(words.begin(), words.end(), row.topic) == words.end()) {
      words.emplace_back(row.topic);
    }
  }
  return words;
}

// Every topic's notes, the full list and the news of the moment's situation,
// each text with "topic " and its topic word.
inline std::vector<SkillText> every_topic_note_text(const DigestState& digest,
                                                    const snapshot::GameSnapshot& snapshot,
                                                    const Facts& facts) {
  std::vector<SkillText> out;
  const std::string_view situation = situation_word(digest_situation(digest, snapshot, facts));
  for (const std::string& topic : every_topic_word()) {
    for (bool everything : {true, false}) {
      for (const Finding& note : digest_topic_notes(digest, topic, snapshot, facts, everything,
                                                      everything ? "" : situation)) {
        out.push_back({"topic " + topic, note.note});
      }
    }
  }
  return out;
}

}  // namespace wendivalo::engine::testing
