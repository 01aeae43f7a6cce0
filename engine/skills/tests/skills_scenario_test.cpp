// The skills and the digest's topic notes on every facts map of a whole
// multiclass race: no fault, and every placeholder a note writes is filled
// from the facts of that moment.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/digest/facts/build_facts.h"
#include "engine/digest/facts/tests/strategy_scenario.h"
#include "engine/digest/news_gate.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/skills/tests/every_skill.h"

namespace wendivalo::engine {
namespace {

TEST(skills_scenario, fill_every_placeholder_through_a_multiclass_race) {
  digest_news_gate_forget_all();
  std::map<std::string, std::set<std::string>> unfilled;  // skill -> texts
  std::set<std::string> skills_heard;
  std::set<std::string> topics_heard;
  std::set<std::string> heard;  // "skill: text"
  int maps = 0;
  double next_s = 0;
  testing::run_race([&](const testing::Race& r) {
    const double now = r.snapshot.session.time_s;
    if (now < next_s) return;
    next_s = now + 2;  // every other second is plenty to pass each lap's events
    const Facts facts = digest_build_facts(r.digest, r.snapshot);
    ++maps;
    const auto check = [&](const testing::SkillText& said) {
      heard.insert(said.skill + ": " + said.text);
      const auto filled = fill_placeholders_from_facts(said.text, facts);
      if (!filled || filled->find('{') != std::string::npos) unfilled[said.skill].insert(said.text);
    };
    for (const testing::SkillText& said : testing::every_skill_text(r.snapshot, facts, now)) {
      skills_heard.insert(said.skill);
      check(said);
    }
    for (const testing::SkillText& said :
         testing::every_topic_note_text(r.digest, r.snapshot, facts)) {
      topics_heard.insert(said.skill);
      check(said);
    }
  });
  EXPECT_GT(maps, 300);
  for (const auto& [skill, texts] : unfilled)
    for (const std::string& text : texts) ADD_FAILURE() << skill << ": " << text;
  // The race gives every skill something to say at some point.
  EXPECT_EQ(skills_heard, (std::set<std::string>{"damage", "fuel", "pace", "result", "session",
                                                 "strategy", "targets"}));
  // The fight and its hit, and the other classes in the way.
  for (const char* topic : {"topic fight", "topic incident", "topic traffic"})
    EXPECT_TRUE(topics_heard.contains(topic)) << topic;
  // The script's window, and its yellow where a stop now costs one more.
  EXPECT_TRUE(heard.contains(
      "strategy: a stop needed: window opens lap {window_lap}, box by lap {box_by_lap}"));
  EXPECT_TRUE(heard.contains(
      "strategy: pits open under the yellow, but boxing now means one more stop: stay out"));
}

}  // namespace
}  // namespace wendivalo::engine
