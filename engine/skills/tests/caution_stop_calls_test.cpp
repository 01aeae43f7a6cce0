/*
 * Pins the notes caution_stop_notes writes from the facts of a full-course yellow: the call on
 * stopping, the class cars already boxed, then the restart reminder. Table rows pair facts with
 * the exact notes they must give. The boxed note depends on the switch sk.caution_boxed and, with
 * that on, on the news gate, which remembers between calls what it let through. Tests with the
 * switch on therefore empty the gate first.
 */
#include "engine/skills/caution_stop_calls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/digest/news_gate.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/skills/tests/skill_note_print.h"

namespace wendivalo::engine {

namespace {

using Notes = std::vector<SkillNote>;

// The bool before each text is the note's news flag. Closed pits give this one text both for a
// stop that is free and for one that costs extra.
const SkillNote kWaitClosed{
    false, "don't box yet: the pits are closed under the yellow, wait until they open"};
const SkillNote kOpenExtra{
    false, "pits open under the yellow, but boxing now means one more stop: stay out"};
const SkillNote kOpenFree{true,
                          "pits open under the yellow and a stop now adds none: box this lap, it "
                          "costs less with the field slowed"};
const SkillNote kOpenLate{
    false, "the yellow ends this lap: a stop now costs what a green one does, stay out"};
const SkillNote kReachFlag{
    true, "fuel and energy reach the flag: no stop needed, stay out under the yellow"};
const SkillNote kRestart{
    true, "green at the end of this lap: get tyres and brakes up to temperature for the restart"};

// Takes the counts as text so that a row states the rounded figure it expects. The "if asked: "
// prefix is left to the callers, because the note carries it only with the switch off.
std::string boxed_text(const std::string& total, const std::string& ahead) {
  return "cars of your class boxed under this yellow: " + total + ", " + ahead +
         " of them ahead of you; what they gain or lose is the stop's cost against the places";
}

// A stop of "none" gives the flag call under every pit state in the table, even an empty one. The
// other calls need both words matched exactly, so "Open" or "Free" gives nothing, and "late" gives
// a call with open pits but not with closed ones.
TEST(caution_stop_notes, call_by_pit_state_and_stop) {
  InstalledSwitches off{{"sk.caution_boxed", false}};
  struct Row {
    const char* pits;
    const char* stop;  // nullptr: absent
    Notes want;
  };
  const std::vector<Row> rows{
      {"closed", "extra", {kWaitClosed}},
      {"closed", "free", {kWaitClosed}},
      {"closed", "late", {}},
      {"closed", "none", {kReachFlag}},
      {"open", "extra", {kOpenExtra}},
      {"open", "free", {kOpenFree}},
      {"open", "late", {kOpenLate}},
      {"open", "none", {kReachFlag}},
      {"open", "soon", {}},
      {"open", "Free", {}},
      {"open", nullptr, {}},
      {"unknown", "free", {}},
      {"unknown", "late", {}},
      {"unknown", "none", {kReachFlag}},
      {"", "none", {kReachFlag}},
      {"Open", "free", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pits) + " / " + (row.stop ? row.stop : "(absent)"));
    Facts facts{{"caution_pits", row.pits}};
    if (row.stop) facts.emplace("caution_stop", row.stop);
    EXPECT_EQ(caution_stop_notes(facts), row.want);
  }
}

// The pit state is a precondition for the whole list: the boxed count and the last lap would each
// give a note beside it, yet without it both stay silent.
TEST(caution_stop_notes, nothing_without_a_pit_state) {
  InstalledSwitches on{{"sk.caution_boxed", true}};
  digest_news_gate_forget_all();
  EXPECT_EQ(caution_stop_notes(Facts{}), Notes{});
  EXPECT_EQ(caution_stop_notes(Facts{
                {"caution_stop", "none"}, {"caution_boxed_total", "3"}, {"caution", "last_lap"}}),
            Notes{});
}

// Each count is rounded on its own, so 2.5 and 1.5 both read 2. A missing count ahead reads 0, a
// total of 0 still gives the note, and closed pits drop it.
TEST(caution_stop_notes, cars_boxed_as_a_hint_with_whole_counts) {
  InstalledSwitches off{{"sk.caution_boxed", false}};
  struct Row {
    const char* pits;
    const char* total;
    const char* ahead;  // nullptr: absent
    Notes want;
  };
  const std::vector<Row> rows{
      {"open", "3", nullptr, {{false, "if asked: " + boxed_text("3", "0")}}},
      {"open", "0", "0", {{false, "if asked: " + boxed_text("0", "0")}}},
      {"unknown", "4", "2", {{false, "if asked: " + boxed_text("4", "2")}}},
      {"closed", "3", "1", {}},
      // Halves go to the even count.
      {"open", "2.5", "1.5", {{false, "if asked: " + boxed_text("2", "2")}}},
      {"open", "3.5", "0.5", {{false, "if asked: " + boxed_text("4", "0")}}},
      {"open", "2.6", "1.2", {{false, "if asked: " + boxed_text("3", "1")}}},
      // Counts that are no finite number are 0; a count never reads "-0".
      {"open", "many", "some", {{false, "if asked: " + boxed_text("0", "0")}}},
      {"open", "", "nan", {{false, "if asked: " + boxed_text("0", "0")}}},
      {"open", "inf", "-0.2", {{false, "if asked: " + boxed_text("0", "0")}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pits) + " " + row.total + " " + (row.ahead ? row.ahead : "-"));
    Facts facts{{"caution_pits", row.pits}, {"caution_boxed_total", row.total}};
    if (row.ahead) facts.emplace("caution_boxed_ahead", row.ahead);
    EXPECT_EQ(caution_stop_notes(facts), row.want);
  }
}

TEST(caution_stop_notes, cars_boxed_news_through_the_gate_when_switched_on) {
  InstalledSwitches on{{"sk.caution_boxed", true}};
  digest_news_gate_forget_all();
  const std::string text = boxed_text("2", "1");
  // One map is kept and only its clock changes, so the text stays the same throughout. A note held
  // back is still returned, with the flag false and no "if asked: " prefix.
  Facts facts{{"caution_pits", "open"}, {"caution_boxed_total", "2"}, {"caution_boxed_ahead", "1"}};
  // Without `elapsed_s` the gate is asked at time 0 ...
  EXPECT_EQ(caution_stop_notes(facts), (Notes{{true, text}}));
  // ... so 30 s later it holds the note back, and 90 s after 0 lets it through.
  facts["elapsed_s"] = "30";
  EXPECT_EQ(caution_stop_notes(facts), (Notes{{false, text}}));
  facts["elapsed_s"] = "90";
  EXPECT_EQ(caution_stop_notes(facts), (Notes{{true, text}}));
  facts["elapsed_s"] = "not a time";
  EXPECT_EQ(caution_stop_notes(facts), (Notes{{true, text}}));  // 0: the clock went back
}

TEST(caution_stop_notes, call_then_cars_boxed_then_restart) {
  InstalledSwitches off{{"sk.caution_boxed", false}};
  EXPECT_EQ(caution_stop_notes(Facts{{"caution_pits", "open"},
                                     {"caution_stop", "free"},
                                     {"caution_boxed_total", "5"},
                                     {"caution_boxed_ahead", "3"},
                                     {"caution", "last_lap"}}),
            (Notes{kOpenFree, {false, "if asked: " + boxed_text("5", "3")}, kRestart}));
  // A missing stop silences only the call.
  EXPECT_EQ(caution_stop_notes(Facts{{"caution_pits", "closed"}, {"caution", "last_lap"}}),
            Notes{kRestart});
  // The stop is absent, so there is no call, and "Last_lap" is not the exact word the restart note
  // needs.
  EXPECT_EQ(caution_stop_notes(Facts{{"caution_pits", "open"}, {"caution", "Last_lap"}}), Notes{});
}

}  // namespace
}  // namespace wendivalo::engine
