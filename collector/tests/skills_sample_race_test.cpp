// The skills and the digest's topic notes on the facts of the sample F1 race,
// from the grid to the flag through the safety car and the player's stop: no
// fault, and every placeholder a note writes is filled from the facts of that
// moment.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/skills/tests/every_skill.h"
#include "f1/testing/sample_race_steps.h"

namespace wendivalo {
namespace {

TEST(skills_sample_race, fill_every_placeholder_from_grid_to_flag) {
  engine::digest_news_gate_forget_all();
  engine::DigestState digest;
  std::map<std::string, std::set<std::string>> unfilled;  // skill -> texts
  std::set<std::string> skills_heard;
  std::set<std::string> topics_heard;
  std::set<std::string> heard;  // "skill: text"
  int maps = 0;
  for (const f1::testing::F1SampleStep& step : f1::testing::f1_sample_race_steps(250'000)) {
    const double t = step.t;
    const snapshot::GameSnapshot* snap = &step.snapshot;
    engine::digest_tick(digest, t, *snap);
    const engine::Facts facts = engine::digest_build_facts(digest, *snap);
    ++maps;
    const auto check = [&](const engine::testing::SkillText& said) {
      heard.insert(said.skill + ": " + said.text);
      const auto filled = engine::fill_placeholders_from_facts(said.text, facts);
      if (!filled || filled->find('{') != std::string::npos) unfilled[said.skill].insert(said.text);
    };
    for (const auto& said : engine::testing::every_skill_text(*snap, facts, snap->session.time_s)) {
      skills_heard.insert(said.skill);
      check(said);
    }
    for (const auto& said : engine::testing::every_topic_note_text(digest, *snap, facts)) {
      topics_heard.insert(said.skill);
      check(said);
    }
  }
  EXPECT_GT(maps, 500);
  for (const auto& [skill, texts] : unfilled)
    for (const std::string& text : texts) ADD_FAILURE() << skill << ": " << text;
  for (const char* topic : {"topic fight", "topic incident", "topic strategy"})
    EXPECT_TRUE(topics_heard.contains(topic)) << topic;
  // The game's own pit window, and the stops under the safety car.
  EXPECT_TRUE(
      heard.contains("strategy: the game's pit window: ideal lap {f1_pit_ideal_lap}, the latest "
                     "{f1_pit_latest_lap}, rejoining P{f1_pit_rejoin}"));
  EXPECT_TRUE(heard.contains(
      "strategy: push now, these laps count: {pitting} is in the pit lane and their out-lap is "
      "slow"));
  EXPECT_TRUE(heard.contains("result: finished P{class_place} from P{start_class_place}"));
}

}  // namespace
}  // namespace wendivalo
