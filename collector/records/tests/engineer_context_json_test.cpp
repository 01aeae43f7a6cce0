/*
 * Checks the JSON written for an engineer context and for the records inside it, the brain context
 * included, by comparing keys and compact text with literal expectations. Contexts come either
 * from a short scripted race, whose frames are ticked into a digest that is then asked for a
 * decision or a question, or from records filled in by hand. Two forms are held apart throughout:
 * the page form keeps a fixed table order, while the server form is compared with its keys in byte
 * order. Much of what is pinned down is the difference between a key that is missing, one that is
 * null and one that holds an empty list.
 */
#include "collector/records/engineer_context_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/decision_reply.h"
#include "collector/records/json_form.h"
#include "collector/records/tests/non_finite.h"
#include "collector/status/live_status.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/digest_tick.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/radio_levels.h"
#include "engine/guard/review/radio_switches.h"
#include "engine/guard/review/said_lines.h"
#include "engine/moments/context_records.h"
#include "engine/moments/question_moment.h"
#include "engine/moments/routine_moment.h"
#include "snapshot/testing/scenario_builder.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using snapshot::testing::ScenarioBuilder;

// Keeps the keys in the order the object holds them, so comparing the result with a list checks
// order as well as presence.
std::vector<std::string> context_keys(const json::Value& object) {
  std::vector<std::string> keys;
  for (const json::Member& m : object.members) keys.push_back(m.key);
  return keys;
}

// json::generic brings the keys into byte order before printing, so the expected strings have
// their keys sorted whatever order the writer used.
std::string server_text(const json::Value& v) { return json::write_compact(json::generic(v)); }

// A race at Monza after two laps: the player alone, or with three GT3 cars.
struct ContextRace {
  ScenarioBuilder race{snapshot::Sim::lmu};
  engine::DigestState digest;
  snapshot::testing::ScenarioFrame frame;

  explicit ContextRace(int rivals) {
    race.session(snapshot::SessionKind::race, 1).phase(snapshot::SessionPhase::green);
    race.add_player("Me", {90.5, 90.9});
    for (int i = 0; i < rivals; ++i) race.add_car("Rival " + std::to_string(i), {90.0 + i, 91.0});
    // The digest has to see the frames in time order, and the last one is kept so that a moment is
    // asked for at the very time and snapshot the digest was last ticked with.
    for (const snapshot::testing::ScenarioFrame& f : race.run(200, 0.1)) {
      engine::digest_tick(digest, f.t, f.snapshot);
      frame = f;
    }
  }
  engine::EngineerContext decision() {
    // A named local, so it lives until the function returns and covers the call below; a bare
    // temporary would be gone before the moment is made.
    engine::InstalledSwitches gate_off{{"sk.novelty_gate", false}};
    engine::DigestMoment m = engine::digest_routine_moment(digest, frame.t, frame.snapshot, {});
    EXPECT_TRUE(m);
    // EXPECT_TRUE only records a failure and goes on, so a missing moment has to be turned into an
    // empty context here instead of being dereferenced.
    return m ? std::move(*m) : engine::EngineerContext{};
  }
  engine::EngineerContext question() {
    engine::DigestMoment m = engine::digest_question_moment(digest, frame.t, frame.snapshot, {});
    EXPECT_TRUE(m);
    return m ? std::move(*m) : engine::EngineerContext{};
  }
};

// Being alone gives two different results: around and traffic stay as empty lists, while field and
// race have no key at all. A question likewise keeps candidates and waiting as empty lists but has
// no routine or look.
TEST(engineer_context_to_json, which_lists_a_decision_and_a_question_carry) {
  {
    SCOPED_TRACE("a decision with no cars near");
    ContextRace alone(0);
    const json::Value v = engineer_context_to_json(alone.decision());
    EXPECT_EQ(json::write_compact(*v.find("around")), "[]");
    EXPECT_EQ(json::write_compact(*v.find("traffic")), "[]");
    EXPECT_EQ(v.find("field"), nullptr);
    EXPECT_EQ(v.find("race"), nullptr);
    EXPECT_EQ(v.find("traffic_called")->boolean, true);
  }
  {
    SCOPED_TRACE("a question with cars in the session");
    ContextRace field(3);
    const json::Value v = engineer_context_to_json(field.question());
    EXPECT_EQ(json::write_compact(*v.find("candidates")), "[]");
    EXPECT_EQ(json::write_compact(*v.find("waiting")), "[]");
    EXPECT_EQ(v.find("routine"), nullptr);
    EXPECT_EQ(v.find("look"), nullptr);
    // The ASSERT ends the test when the key is missing, before the next line dereferences the
    // pointer.
    ASSERT_NE(v.find("field"), nullptr);
    EXPECT_EQ(v.find("field")->items.size(), 4u);  // the player's own row too
    EXPECT_EQ(v.find("traffic_called")->boolean, true);
  }
}

TEST(engineer_context_to_json, writes_the_engineers_members_by_their_rules) {
  using engine::Level;
  using engine::Topic;
  const auto level = [](Level l) { return static_cast<std::uint8_t>(l); };
  // Both variants start from the defaults and change one thing, so the expected text shows what a
  // single change writes: a changed topic still brings the overall level along, and a changed
  // overall level still brings an empty topics object.
  engine::RadioLevels one_topic = engine::kRadioLevelsDefault;
  one_topic.topics[static_cast<std::size_t>(Topic::tyres)] = level(Level::more);
  engine::RadioLevels overall_only = engine::kRadioLevelsDefault;
  overall_only.overall = level(Level::less);
  // Only switches that differ from the defaults give words: the untouched switches of the first
  // row leave driver_asked without a key, these two give one phrase each.
  engine::RadioSwitches quiet;
  quiet.gaps = false;
  quiet.anywhere = true;

  struct Row {
    const char* what;
    engine::RadioSwitches switches;
    std::optional<engine::RadioLevels> radio;  // as the engineer sets it
    std::optional<std::string> driver_asked;   // the written value, none: no key
    std::optional<std::string> radio_json;
  };
  // The default levels end up without a radio key because radio_levels_default_as_unset turns them
  // into nullopt before they reach the context. The writer itself does not drop them: a context
  // whose radio is set to the defaults directly does get the key.
  const Row rows[] = {
      {"every switch on, ra.levels off", {}, std::nullopt, std::nullopt, std::nullopt},
      {"the default levels",
       {},
       engine::radio_levels_default_as_unset(engine::kRadioLevelsDefault),
       std::nullopt,
       std::nullopt},
      {"one topic changed",
       {},
       engine::radio_levels_default_as_unset(one_topic),
       std::nullopt,
       R"({"overall":"normal","topics":{"tyres":"more"}})"},
      {"only the overall level changed",
       {},
       engine::radio_levels_default_as_unset(overall_only),
       std::nullopt,
       R"({"overall":"less","topics":{}})"},
      {"gap reports off, talk anywhere", quiet, std::nullopt,
       R"(["no gap reports","talk any time, braking and corners too"])", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    engine::EngineerContext c;
    for (std::string_view word : engine::radio_switch_words(row.switches))
      c.driver_asked.emplace_back(word);
    c.radio = row.radio;
    for (JsonForm form : {JsonForm::server, JsonForm::page}) {
      const json::Value v = engineer_context_to_value(c, form);
      const json::Value* asked = v.find("driver_asked");
      // A missing key becomes nullopt, so one comparison covers both whether the key is there and
      // what it says. The list of words can be printed as it is, but radio is an object and goes
      // through server_text, which lets one expected string serve both forms.
      EXPECT_EQ(asked ? std::optional(json::write_compact(*asked)) : std::nullopt,
                row.driver_asked);
      const json::Value* radio = v.find("radio");
      EXPECT_EQ(radio ? std::optional(server_text(*radio)) : std::nullopt, row.radio_json);
      EXPECT_TRUE(v.find("traffic_called")->boolean);
    }
  }
}

// The session record as the digest makes it from a snapshot, written.
json::Value written_session(const snapshot::GameSnapshot& snap, JsonForm form) {
  // A new digest that has had no tick, so nothing from an earlier frame can reach the record.
  const engine::DigestState digest;
  return session_info_to_value(engine::digest_session_info(digest, snap), form);
}

TEST(session_info_to_value, the_clock_the_rain_and_the_game) {
  ScenarioBuilder race(snapshot::Sim::lmu);
  race.session(snapshot::SessionKind::race, 1).phase(snapshot::SessionPhase::green);
  race.add_player("Me", {90.0});
  const snapshot::GameSnapshot base = race.step(0.1).snapshot;
  struct Row {
    const char* what;
    float time_left_s;
    double raining;
    snapshot::Sim sim;
    std::string want;  // the server form
  };
  const float kNaNf = std::numeric_limits<float>::quiet_NaN();
  const float kInff = std::numeric_limits<float>::infinity();
  // Ends after phase because the keys that vary, raining_pct and sim, sort between phase and
  // time_left_s; each row supplies the rest from there.
  const std::string head = R"({"corners":[],"kind":"race","multiclass":false,"phase":"green",)";
  // Rain is a share written as a whole percent: 0.004 is 0.4 % and rounds to 0, which drops the
  // key, 0.006 is 0.6 % and gives 1, and 1.2 would be 120 but is held at 100. An endless clock
  // becomes null since JSON has no infinity, while NaN and negative clocks become 0.0. The float
  // 0.1 widened to a double prints as 0.10000000149011612.
  const Row rows[] = {
      {"a clock of NaN", kNaNf, 0, snapshot::Sim::lmu,
       head + R"("time_left_s":0.0,"track":"Monza"})"},
      {"an endless clock", kInff, 0, snapshot::Sim::lmu,
       head + R"("time_left_s":null,"track":"Monza"})"},
      {"a clock gone below 0", -3.0f, 0, snapshot::Sim::lmu,
       head + R"("time_left_s":0.0,"track":"Monza"})"},
      {"0.1 s left", 0.1f, 0, snapshot::Sim::lmu,
       head + R"("time_left_s":0.10000000149011612,"track":"Monza"})"},
      {"a drizzle that rounds to nothing", 60.0f, 0.004, snapshot::Sim::lmu,
       head + R"("time_left_s":60.0,"track":"Monza"})"},
      {"a drizzle", 60.0f, 0.006, snapshot::Sim::lmu,
       head + R"("raining_pct":1,"time_left_s":60.0,"track":"Monza"})"},
      {"more than all rain", 60.0f, 1.2, snapshot::Sim::lmu,
       head + R"("raining_pct":100,"time_left_s":60.0,"track":"Monza"})"},
      {"F1 25", 60.0f, 0, snapshot::Sim::f1,
       head + R"("sim":"f1","time_left_s":60.0,"track":"Monza"})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh copy for each row, so that the rain or sim of one row cannot show up in the next.
    snapshot::GameSnapshot snap = base;
    snap.session.time_left_s = row.time_left_s;
    snap.session.raining = row.raining;
    snap.sim = row.sim;
    EXPECT_EQ(server_text(written_session(snap, JsonForm::server)), row.want);
  }
  // The pages take the float's own shortest text.
  snapshot::GameSnapshot snap = base;
  snap.session.time_left_s = 0.1f;
  // The written value is a temporary that lives to the end of this statement, so the pointer from
  // find may be used here but must not be stored for later.
  EXPECT_EQ(json::write_compact(*written_session(snap, JsonForm::page).find("time_left_s")), "0.1");
  // Page order, and the keys left out when empty or absent.
  snap.session.time_left_s = kInff;
  EXPECT_EQ(json::write_compact(written_session(snap, JsonForm::page)),
            R"({"kind":"race","multiclass":false,"track":"Monza","phase":"green",)"
            R"("time_left_s":null,"corners":[]})");
}

// The record is filled in by hand, which also shows what untouched members write: empty strings
// for kind and track, false for multiclass and 0.0 for the clock.
TEST(session_info_to_value, a_safety_car_only_under_a_full_course_yellow) {
  engine::SessionInfo s;
  s.phase = "full_course_yellow";
  s.safety_car = "deployed";
  s.famous_corners = {"Parabolica"};
  s.corners = {"Parabolica (turn 11)"};
  s.sim = "iracing";
  // The middle piece needs the delimiter x because its text contains a closing bracket followed by
  // a quote, in "(turn 11)", which would end a plain raw string early.
  EXPECT_EQ(json::write_compact(session_info_to_value(s, JsonForm::page)),
            R"({"kind":"","multiclass":false,"track":"","phase":"full_course_yellow",)"
            R"x("time_left_s":0.0,"corners":["Parabolica (turn 11)"],)x"
            R"("famous_corners":["Parabolica"],"sim":"iracing","safety_car":"deployed"})");
}

TEST(engineer_context_to_value, said_recently_as_the_guard_gives_it) {
  engine::GuardState guard = engine::guard_state_new(false);
  const double now = 1000;
  // 43.5 and 42.5 are exact in binary, and so are their distances from 1000, so both are true
  // ties: 43.5 goes up to 44 and 42.5 down to 42. The number in the text is the age times ten,
  // which tells the lines apart when ages round.
  for (double ago : {120.4, 119.0, 43.5, 42.5})
    guard.said.push_back({now - ago, "Said " + std::to_string(static_cast<int>(ago * 10)) + "."});
  engine::EngineerContext c;
  c.said_recently = engine::guard_recent_said_lines(guard, now, 120);
  // Past 120 s a line is gone; the age rounds a half to the even second.
  EXPECT_EQ(json::write_compact(*engineer_context_to_json(c).find("said_recently")),
            R"(["[119 s ago] Said 1190.","[44 s ago] Said 435.","[42 s ago] Said 425."])");
}

TEST(engineer_context_to_value, page_form_keeps_the_table_and_leaves_out_the_empty) {
  engine::EngineerContext c;
  c.t_s = 12.5;
  c.situation = "clear";
  c.you.class_ = "GT3";
  const json::Value page = engineer_context_to_value(c, JsonForm::page);
  // These twelve keys are written even for a nearly empty context. The six missing ones, field,
  // race, driver_asked, radio, routine and look, appear only once they are filled or set.
  EXPECT_EQ(context_keys(page),
            (std::vector<std::string>{"t_s", "session", "you", "around", "traffic", "situation",
                                      "findings", "skills", "candidates", "said_recently",
                                      "waiting", "traffic_called"}));
  for (const char* empty :
       {"around", "traffic", "findings", "candidates", "said_recently", "waiting"})
    EXPECT_EQ(json::write_compact(*page.find(empty)), "[]") << empty;
  // Skills are keyed by name, so with none the value is an empty object and not an empty list.
  EXPECT_EQ(json::write_compact(*page.find("skills")), "{}");

  // Every member present: table order for the pages, byte order for the server.
  c.field.push_back({});
  // Setting the optional is enough to bring the key in: an empty list of entries is still written,
  // as an object with empty classes. For field an entry is added instead.
  c.race = std::vector<engine::FieldEntry>{};
  c.driver_asked = {"no gap reports"};
  c.radio = engine::kRadioLevelsDefault;
  c.routine = "out_lap";
  c.look = {engine::Finding{"corner", "Late apex at {corner}.", "Late apex at Lesmo 1.",
                            std::nullopt, std::nullopt, std::nullopt, std::nullopt}};
  c.skills["pace"] = {};
  // The initialiser gives the text before the time, but the page form writes t_s before text, so
  // the written order does not follow the order of the struct's members.
  c.candidates = {{"pit-7", "pit", "Pit window open.", 11.0}};
  const std::vector<std::string> table = {
      "t_s",     "session",      "you",      "around",         "traffic",    "field",
      "race",    "situation",    "findings", "skills",         "candidates", "said_recently",
      "waiting", "driver_asked", "radio",    "traffic_called", "routine",    "look"};
  EXPECT_EQ(context_keys(engineer_context_to_value(c, JsonForm::page)), table);
  std::vector<std::string> sorted = table;
  // std::string compares byte by byte, as the server order does: "race" comes before "radio"
  // because c is below d, and "traffic" before "traffic_called" because a prefix sorts first.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(context_keys(engineer_context_to_json(c)), sorted);
  const json::Value full = engineer_context_to_value(c, JsonForm::page);
  EXPECT_EQ(json::write_compact(*full.find("race")), R"({"classes":[]})");
  EXPECT_EQ(json::write_compact(*full.find("skills")), R"({"pace":[]})");
  EXPECT_EQ(json::write_compact(*full.find("candidates")),
            R"([{"id":"pit-7","kind":"pit","t_s":11.0,"text":"Pit window open."}])");
  EXPECT_EQ(
      json::write_compact(*full.find("look")),
      R"([{"skill":"corner","note":"Late apex at {corner}.","now":"Late apex at Lesmo 1."}])");
  EXPECT_EQ(full.find("routine")->text, "out_lap");
}

TEST(finding_to_value, writes_the_optional_members_only_when_present) {
  const engine::Finding bare{"braking",    "late",       "now",       std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt};
  // Different short values for the seven members, so that two swapped ones would show in the text.
  const engine::Finding full{"s", "n", "w", "i", "k", "sub", "v"};
  EXPECT_EQ(server_text(finding_to_value(bare, JsonForm::server)),
            R"({"note":"late","now":"now","skill":"braking"})");
  EXPECT_EQ(
      server_text(finding_to_value(full, JsonForm::server)),
      R"({"id":"i","kind":"k","note":"n","now":"w","skill":"s","subject":"sub","verdict":"v"})");
  EXPECT_EQ(
      json::write_compact(finding_to_value(full, JsonForm::page)),
      R"({"skill":"s","note":"n","now":"w","id":"i","kind":"k","subject":"sub","verdict":"v"})");
}

// Every mix of the four optional members: each present one is written after
// the three that are always there, in both forms (a debug build also checks
// that the room made for a finding's members holds them).
TEST(finding_to_value, writes_every_mix_of_the_optional_members) {
  // The four low bits of mix choose the optional members: mix 5 is 1 + 4, so id and subject are
  // set and the page text ends in "id":"i","subject":"sub". Counting to 15 covers all sixteen
  // combinations.
  for (unsigned mix = 0; mix < 16; ++mix) {
    engine::Finding f{"s", "n", "w", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    std::string page = R"({"skill":"s","note":"n","now":"w")";
    // Assignment binds tighter than the comma, so both the member and its expected text are set
    // under the one condition. The appends run in page order, which the comparison below relies
    // on.
    if (mix & 1) f.id = "i", page += R"(,"id":"i")";
    if (mix & 2) f.kind = "k", page += R"(,"kind":"k")";
    if (mix & 4) f.subject = "sub", page += R"(,"subject":"sub")";
    if (mix & 8) f.verdict = "v", page += R"(,"verdict":"v")";
    page += "}";
    const json::Value v = finding_to_value(f, JsonForm::page);
    EXPECT_EQ(json::write_compact(v), page) << "mix " << mix;
    // Sorting both sides takes key order out of it, so this compares only the members and values
    // of the two forms.
    EXPECT_EQ(json::write_compact(json::generic(finding_to_value(f, JsonForm::server))),
              json::write_compact(json::generic(v)))
        << "mix " << mix;
  }
}

TEST(engineer_context_to_value, texts_from_outside_are_escaped_and_made_valid) {
  engine::EngineerContext c;
  engine::ClassRival rival;
  rival.rel = "ahead";
  rival.driver = "Jo\"\xC3\xA3o\nSilva";  // a quote, "ã" and a line feed
  c.around.push_back(rival);
  // E9 opens a three-byte UTF-8 sequence but a space follows, and FF is never valid. Each becomes
  // one U+FFFD, the bytes EF BF BD looked for below, and the space between them survives.
  rival.driver = "Ren\xE9 \xFF";  // Windows-1252 bytes, not UTF-8
  c.around.push_back(rival);
  c.session.track = "Interlagos \xC3";  // cut inside a character
  for (JsonForm form : {JsonForm::server, JsonForm::page}) {
    const std::string text = json::write_compact(engineer_context_to_value(c, form));
    EXPECT_NE(text.find(R"("driver":"Jo\"ão\nSilva")"), std::string::npos) << text;
    EXPECT_NE(text.find("\"driver\":\"Ren\xEF\xBF\xBD \xEF\xBF\xBD\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"track\":\"Interlagos \xEF\xBF\xBD\""), std::string::npos) << text;
    auto back = json::parse(text);  // the strict reader refuses invalid UTF-8
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->find("around")->items[0].find("driver")->text, "Jo\"\xC3\xA3o\nSilva");
  }
}

TEST(brain_context_ms, whole_milliseconds_never_below_0) {
  struct Row {
    double call, taken;
    std::uint64_t want;
  };
  // The fraction is cut off, not rounded: 0.0019 s is 1.9 ms and gives 1. NaN and infinity need
  // results of their own because converting them to an integer is undefined in C++; they give 0
  // and the largest value.
  const Row rows[] = {
      {100.0, 102.5, 2500},
      {100.0, 100.0, 0},
      {100.0, 99.0, 0},  // the clock went back
      {0.0, 0.0019, 1},
      {kNaN, 5.0, 0},
      {0.0, kInf, std::numeric_limits<std::uint64_t>::max()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.call << " -> " << row.taken);
    EXPECT_EQ(brain_context_ms(row.call, row.taken), row.want);
  }
}

TEST(brain_context_to_value, answer_and_ms_are_null_until_the_reply_is_taken_in) {
  BrainContext brain;
  brain.t_s = 100.0;
  brain.digest.situation = "clear";
  json::Value v = brain_context_to_value(brain);
  EXPECT_EQ(context_keys(v), (std::vector<std::string>{"t_s", "digest", "answer", "ms"}));
  EXPECT_EQ(json::write_compact(*v.find("answer")), "null");
  EXPECT_EQ(json::write_compact(*v.find("ms")), "null");
  EXPECT_TRUE(
      json::equal(*v.find("digest"), engineer_context_to_value(brain.digest, JsonForm::page)));

  Answer answer;
  answer.usage = {1200, 80};
  // The reply's own time, written inside answer. It is separate from the outer ms, which comes
  // from the two clock readings: 102.5 - 100.0 s gives 2500.
  answer.ms = 900;
  brain_context_take_answer(brain, answer, 102.5);
  // The tree has to be built again, as the earlier one was written before the reply came in.
  v = brain_context_to_value(brain);
  EXPECT_EQ(json::write_compact(*v.find("ms")), "2500");
  EXPECT_EQ(json::write_compact(*v.find("answer")),
            R"({"decision":{"say":[],"drop":[]},"usage":{"input":1200,"output":80},)"
            R"("cached":false,"ms":900})");
  // A clock that went back takes it in at 0.
  brain_context_take_answer(brain, answer, 99.0);
  EXPECT_EQ(brain.ms, 0u);
}

TEST(brain_context_to_value, is_what_the_live_status_shows) {
  LiveStatus status;
  EXPECT_NE(live_status_to_json(status).find(R"("brain_context":null,)"), std::string::npos);
  BrainContext brain;
  brain.t_s = 4.5;
  brain.digest.t_s = 4.5;
  // The status holds finished text, not a tree, so the text must be complete JSON that can stand
  // as a member's value.
  status.brain_context = std::make_shared<const std::string>(brain_context_to_text(brain));
  const std::string text = live_status_to_json(status);
  // The status carries the written text as the printed tree would stand there.
  EXPECT_NE(text.find(R"("brain_context":)" + json::write_compact(brain_context_to_value(brain)) +
                      R"(,"ptt":)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("brain_context":{"t_s":4.5,"digest":{"t_s":4.5,"session":{)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("traffic_called":true},"answer":null,"ms":null},)"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace wendivalo::collector
