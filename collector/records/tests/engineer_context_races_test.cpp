// The race context written in its two forms over real races: the keys of the
// server form in byte order, and the page form, read back and sorted, the same
// as the server form for every context made along both races.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/decision_reply.h"
#include "collector/records/engineer_context_json.h"
#include "collector/records/json_form.h"
#include "collector/records/tests/race_contexts.h"
#include "collector/records/typed_lines.h"
#include "collector/server/endpoints_engineer.h"
#include "engine/events/race_event.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/records/brain_line.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

std::vector<std::string> races_keys(const json::Value& object) {
  std::vector<std::string> keys;
  for (const json::Member& m : object.members) keys.push_back(m.key);
  return keys;
}

// The keys of `want` that `got` holds, in `want`'s order.
std::vector<std::string> races_present(const std::vector<std::string>& want,
                                       const json::Value& got) {
  std::vector<std::string> out;
  for (const std::string& key : want)
    if (got.find(key) != nullptr) out.push_back(key);
  return out;
}

const std::vector<std::string> kTopLevel = {
    "around", "candidates", "driver_asked", "field",          "findings", "look",
    "race",   "radio",      "routine",      "said_recently",  "session",  "situation",
    "skills", "t_s",        "traffic",      "traffic_called", "waiting",  "you"};

TEST(engineer_context_to_json, a_question_of_the_sample_race_comes_in_byte_order) {
  const std::vector<RaceContext> contexts = f1_sample_race_contexts(2.0);
  ASSERT_FALSE(contexts.empty());
  int questions = 0;
  for (const RaceContext& made : contexts) {
    SCOPED_TRACE(made.where);
    const json::Value v = engineer_context_to_json(made.context);
    const std::vector<std::string> keys = races_keys(v);
    // Every key the context has, in exactly the order of the full list.
    EXPECT_EQ(keys, races_present(kTopLevel, v));
    if (made.where.find("question") == std::string::npos) continue;
    ++questions;
    // A question with cars in the session: everything but the routine and
    // the look rows, which only a decision has.
    EXPECT_EQ(keys, (std::vector<std::string>{"around", "candidates", "driver_asked", "field",
                                              "findings", "race", "radio", "said_recently",
                                              "session", "situation", "skills", "t_s", "traffic",
                                              "traffic_called", "waiting", "you"}));
    // Nested records come sorted too.
    const std::vector<std::string> you = races_keys(*v.find("you"));
    std::vector<std::string> sorted = you;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(you, sorted);
  }
  EXPECT_GT(questions, 20);
}

// Equal as values, a 32-bit float at single precision (the page writes its
// shortest single-precision text).
void races_expect_same(const json::Value& page, const json::Value& server, const std::string& at) {
  SCOPED_TRACE(at);
  ASSERT_EQ(page.kind, server.kind);
  switch (page.kind) {
    case json::Kind::floating:
      if (at.size() >= 11 && at.compare(at.size() - 11, 11, "time_left_s") == 0) {
        EXPECT_EQ(static_cast<float>(page.floating), static_cast<float>(server.floating));
      } else {
        EXPECT_EQ(page.floating, server.floating);
      }
      return;
    case json::Kind::array:
      ASSERT_EQ(page.items.size(), server.items.size());
      for (std::size_t i = 0; i < page.items.size(); ++i)
        races_expect_same(page.items[i], server.items[i], at + "[" + std::to_string(i) + "]");
      return;
    case json::Kind::object:
      ASSERT_EQ(races_keys(page), races_keys(server));
      for (std::size_t i = 0; i < page.members.size(); ++i)
        races_expect_same(page.members[i].value, server.members[i].value,
                          at + "." + page.members[i].key);
      return;
    default:
      EXPECT_TRUE(json::equal(page, server));
  }
}

TEST(engineer_context_forms, agree_over_both_real_races) {
  std::vector<RaceContext> contexts = f1_sample_race_contexts(2.0);
  const std::size_t from_f1 = contexts.size();
  // Through the local yellow and the full-course yellow of the Spa race's
  // script.
  std::vector<RaceContext> spa = spa_race_contexts(40, 840, 4.0);
  for (RaceContext& c : spa) contexts.push_back(std::move(c));
  ASSERT_GE(from_f1, 100u);
  ASSERT_GE(contexts.size() - from_f1, 200u);
  std::size_t with_field = 0, with_look = 0, with_routine = 0;
  for (const RaceContext& made : contexts) {
    const json::Value server = engineer_context_to_json(made.context);
    // The writer gives every object of the server form sorted already: the
    // sort where the body is built has nothing left to move.
    const json::Value unsorted = engineer_context_to_value(made.context, JsonForm::server);
    EXPECT_EQ(json::write_compact(unsorted), json::write_compact(server)) << made.where;
    const std::string page_text =
        json::write_compact(engineer_context_to_value(made.context, JsonForm::page));
    auto page = json::parse(page_text);
    ASSERT_TRUE(page) << made.where << ": " << page.error();
    races_expect_same(json::generic(std::move(*page)), server, made.where);
    // The server's own text reads back as the same value.
    auto server_back = json::parse(json::write_compact(server));
    ASSERT_TRUE(server_back) << made.where << ": " << server_back.error();
    EXPECT_TRUE(json::equal(*server_back, server)) << made.where;
    with_field += server.find("field") != nullptr;
    with_look += server.find("look") != nullptr;
    with_routine += server.find("routine") != nullptr;
  }
  // Both kinds of moment and their optional members were seen.
  EXPECT_GT(with_field, 100u);
  EXPECT_GT(with_routine, 0u);
  RecordProperty("contexts", static_cast<int>(contexts.size()));
  RecordProperty("with_look", static_cast<int>(with_look));
}

// A reply with every kind of member the pages show.
Answer races_answer() {
  Answer a;
  engine::BrainLine line;
  line.covers = {"gap_ahead"};
  line.text = "Gap {gap_ahead}, \"push\" now.";
  line.priority = engine::Priority::engineer;
  line.expires_s = 20.0;
  line.why = "closing";
  line.label = engine::Label{{engine::Topic::near_cars, engine::Topic::pace}, 2};
  a.decision.say = {line, engine::BrainLine{}};
  a.decision.drop = {"r12"};
  TypedLine typed;
  typed.covers = {"gap_ahead"};
  typed.claims = {{Kind::gap, "car ahead", "gap_ahead", Call::attack, "closing 0.3 s a lap"}};
  a.decision.claims = {typed, TypedLine{}};
  a.notes = {{"car", "Rear tyres go off after ten laps.", 30.0}};
  a.look = {"La Source"};
  a.usage = {5200, 310};
  a.ms = 1840;
  return a;
}

// What is written straight as text is, byte for byte, the tree printed: at
// every step of both races where the engineer could call, in both forms, and
// as the pages' brain context with and without the reply, and inside the
// decision request's body.
TEST(engineer_context_text, is_the_printed_tree_at_every_step_of_both_races) {
  const Answer answer = races_answer();
  std::size_t checked = 0, with_field = 0;
  auto check = [&](RaceContext&& made) {
    SCOPED_TRACE(made.where);
    const engine::EngineerContext& c = made.context;
    const std::string server = engineer_context_to_text(c, JsonForm::server);
    ASSERT_EQ(server, json::write_compact(engineer_context_to_json(c)));
    ASSERT_EQ(engineer_context_to_text(c, JsonForm::page),
              json::write_compact(engineer_context_to_value(c, JsonForm::page)));
    // The brain context adds only its own members and the reply around the
    // page form: every tenth context is enough for those.
    if (checked % 10 == 0) {
      // The decision body as the tree of its members, sorted and printed;
      // "sim" comes from the context's session as the server form has it.
      const json::Value tree = engineer_context_to_json(c);
      const json::Value notebook = json::make_object({{"talk", json::make_array()}});
      std::vector<json::Member> body = {{"digest", tree},
                                        {"language", json::make_text("pt-BR")},
                                        {"notebook", notebook},
                                        {"session", json::make_text("s-1")}};
      if (const json::Value* sim = tree.find("session")->find("sim")) body.push_back({"sim", *sim});
      ASSERT_EQ(engineer_decide_body(c, "pt-BR", "s-1", notebook),
                json::write_compact(json::generic(json::make_object(std::move(body)))));
      BrainContext brain{c.t_s, c, std::nullopt, std::nullopt};
      ASSERT_EQ(brain_context_to_text(brain), json::write_compact(brain_context_to_value(brain)));
      brain_context_take_answer(brain, answer, c.t_s + 1.5);
      ASSERT_EQ(brain_context_to_text(brain), json::write_compact(brain_context_to_value(brain)));
    }
    ++checked;
    with_field += !c.field.empty();
  };
  f1_sample_race_each_context(0.0, check);
  const std::size_t from_f1 = checked;
  spa_race_each_context(40, 840, 0.0, check);
  EXPECT_GE(from_f1, 1000u);
  EXPECT_GE(checked - from_f1, 8000u);
  EXPECT_GT(with_field, 1000u);
}

}  // namespace
}  // namespace wendivalo::collector
