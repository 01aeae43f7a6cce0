/*
 * Tests two levels of the same advice: the memo, which decides from a key, a figure and a level
 * whether something is said again, and the race lines built from the facts. Two kinds of
 * remembered state shape the results. The news gate holds back the save and life lines by time and
 * is cleared with digest_news_gate_forget_all, while the wear line follows the memo, which is kept
 * per thread. Tests therefore clear the gate, use keys of their own or run on a new thread,
 * depending on which state they touch.
 */
#include "engine/knowledge/tyre_management.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/news_gate.h"
#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The memo lives per thread for the whole test binary, so each test uses
// keys of its own.
struct Call {
  // A value that normally grows, such as the age of a tyre set. A smaller figure than the stored
  // one means a new start, after which the next call is answered with true.
  double figure;
  // The step of urgency. While the figure does not fall, a level above the recorded one is
  // answered with true once, and an equal or lower one with false.
  std::uint64_t level;
  bool want;
};

// The calls form a sequence and not separate cases: each answer depends on what the earlier calls
// left under the key. The call number in the trace shows where a sequence first went wrong.
void expect_answers(const char* key, std::initializer_list<Call> calls) {
  int i = 0;
  for (const Call& call : calls) {
    SCOPED_TRACE(::testing::Message() << key << " call " << i++ << ": figure " << call.figure
                                      << ", level " << call.level);
    EXPECT_EQ(tyre_management_memo(key, call.figure, call.level), call.want);
  }
}

TEST(tyre_management_memo, offers_each_level_once_until_the_figure_goes_down) {
  // Constant age: levels 0, 0, 1, 1, 0 answer true, false, true, false, false;
  // after the age drops the next call is true whatever its level.
  expect_answers("constant", {{12, 0, true},
                              {12, 0, false},
                              {12, 1, true},
                              {12, 1, false},
                              {12, 0, false},
                              {3, 0, true},
                              {3, 0, false},
                              {2, 1, true}});
  expect_answers("first_high", {{5, 1, true}, {5, 0, false}});  // a lower level never repeats
  // The figure rises from 1 to 31 without a drop, so after level 1 has been said neither the same
  // level nor the lower one is said again, however much time the figure covers.
  expect_answers("rising", {{1, 1, true}, {2, 1, false}, {30, 0, false}, {31, 1, false}});
  // A fresh set at level 1 records level 1, so level 0 stays quiet after it.
  expect_answers("reset_high", {{20, 0, true}, {1, 1, true}, {2, 0, false}});
}

TEST(tyre_management_memo, keys_are_apart) {
  expect_answers("key_a", {{10, 0, true}});
  expect_answers("key_b", {{10, 0, true}});
  // Asking key_a again after key_b shows that the second key got an entry of its own and did not
  // replace the first.
  expect_answers("key_a", {{10, 0, false}});
}

TEST(tyre_management_memo, a_nan_figure_never_resets) {
  // Ordered comparisons with NaN are false, so no drop is ever seen, neither from NaN to 5 nor
  // from NaN to 4. The level still works on its own: the step from 0 to 1 is answered with true.
  expect_answers("nan", {{NAN, 0, true},
                         {NAN, 0, false},
                         {5, 0, false},  // NaN is not greater than 5
                         {NAN, 1, true},
                         {4, 1, false}});  // the stored NaN is not greater than 4
}

TEST(tyre_management_memo, each_thread_has_its_own_table) {
  expect_answers("threaded", {{8, 1, true}, {8, 1, false}});
  bool other = false;
  // The other thread asks exactly what this one was just refused, and gets true. The join makes
  // the result readable and ends that thread before the next check.
  std::thread([&] { other = tyre_management_memo("threaded", 8, 1); }).join();
  EXPECT_TRUE(other);
  // Still false: the call on the other thread changed nothing in this thread's table.
  expect_answers("threaded", {{8, 1, false}});
}

TEST(tyre_management_memo, accepts_any_level) {
  // All 64 bits set, the largest level there is. Arithmetic such as level + 1 would wrap to 0 with
  // it, and the call with level 0 afterwards must still count as lower.
  constexpr std::uint64_t kHuge = ~std::uint64_t{0};
  expect_answers("huge", {{1, kHuge, true}, {1, 0, false}});
}

// The lines of one build: `news` as "!" (said unasked) or "?" (if asked),
// then the text.
std::vector<std::string> lines_of(snapshot::Sim sim, const Facts& facts,
                                  std::string_view occasion = "clear", double clock_s = 1000,
                                  snapshot::SessionKind kind = snapshot::SessionKind::race) {
  // Session kind and clock are set as well as the sim, because the lines depend on a race and the
  // gate measures its pauses with this clock.
  snapshot::GameSnapshot snap;
  snap.sim = sim;
  snap.session.session_kind = kind;
  snap.session.time_s = clock_s;
  const DigestState digest;
  const EntryContext context{snap, facts, digest, occasion};
  std::vector<std::string> out;
  for (const SkillNote& note : tyre_management_lines(context))
    out.push_back((note.news ? "! " : "? ") + note.text);
  return out;
}

// The marker is part of the constant, so the form kept for a question is made by cutting two
// characters with substr(2) and putting "? " in front.
const std::string kSave =
    "! tyres will not last at this wear ({tyre_laps} laps of tread, {laps_left} to go) and you "
    "are {slip_what} again: save them there, a gentler throttle";
const std::string kLife =
    "! the game gives these tyres about {f1_tyre_life} more laps and there are {laps_left} to "
    "go: box or manage them";
// Kept without a marker, unlike the two above, since the wear tests need both forms.
const std::string kWear =
    "{f1_worst_tyre} at {f1_worst_wear_pct} percent worn: gentle on the slow exits";

// 8 laps of tread against 10 to go is 2 laps short, just enough for the save call: with 9 laps of
// tread it stays silent. The map is returned by value, so a row can change its copy freely.
Facts lmu_facts() {
  return Facts{{"laps_left", "10"},   {"tyre_laps", "8"},
               {"tread_pct", "40"},   {"slip_kind", "spin"},
               {"slip_again", "yes"}, {"slip_what", "spinning the rears at Arnage"}};
}

TEST(tyre_management_lines, lmu_save_call_needs_short_tread_and_the_same_wheelspin) {
  struct Row {
    const char* what;
    // Edits the base facts before the build. An empty body keeps them as they are, for rows that
    // differ just in the occasion.
    std::function<void(Facts&)> change;
    std::string_view occasion;
    bool line;
  };
  const Row rows[] = {
      {"2 laps short, spinning again", [](Facts&) {}, "clear", true},
      {"1 lap short", [](Facts& f) { f["tyre_laps"] = "9"; }, "clear", false},
      {"3 laps to go",
       [](Facts& f) {
         // 1 lap of tread against 3 to go is 2 laps short as well, so the shortage alone would
         // call for the line. The few laps left stop it, and the next row shows that 4 laps to go
         // are enough.
         f["laps_left"] = "3";
         f["tyre_laps"] = "1";
       },
       "clear", false},
      {"4 laps to go",
       [](Facts& f) {
         f["laps_left"] = "4";
         f["tyre_laps"] = "2";
       },
       "clear", true},
      {"tread at 5", [](Facts& f) { f["tread_pct"] = "5"; }, "clear", false},
      {"tread unknown", [](Facts& f) { f.erase("tread_pct"); }, "clear", false},
      {"laps left not a number", [](Facts& f) { f["laps_left"] = "ten"; }, "clear", false},
      {"tyre laps absent", [](Facts& f) { f.erase("tyre_laps"); }, "clear", false},
      {"a lock-up, not wheelspin", [](Facts& f) { f["slip_kind"] = "lock"; }, "clear", false},
      {"not the same corner again", [](Facts& f) { f.erase("slip_again"); }, "clear", false},
      {"in a fight", [](Facts&) {}, "fight", false},
      {"at the start", [](Facts&) {}, "start", false},
      {"in the last laps", [](Facts&) {}, "last_laps", false},
      {"after an incident", [](Facts&) {}, "incident", false},
      {"recovering", [](Facts&) {}, "recovery", true},
      {"no situation given", [](Facts&) {}, "", true},
      {"a car 1.2 s behind", [](Facts& f) { f["gap_behind"] = "1.2"; }, "clear", false},
      {"a car 1.5 s ahead", [](Facts& f) { f["gap_ahead"] = "1.5"; }, "clear", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Without this, the save call of an earlier row would be remembered and come back as "?"
    // instead of "!", since the rows share one thread and one clock time.
    digest_news_gate_forget_all();
    Facts facts = lmu_facts();
    row.change(facts);
    EXPECT_EQ(lines_of(snapshot::Sim::lmu, facts, row.occasion),
              row.line ? std::vector<std::string>{kSave} : std::vector<std::string>{});
  }
}

TEST(tyre_management_lines, only_in_races_and_never_for_iracing) {
  // The union of the facts behind the save, life and wear lines. With it, silence comes from the
  // session kind or the sim and not from a missing fact.
  Facts every = lmu_facts();
  for (const auto& [key, value] : Facts{{"f1_tyre_age", "5"},
                                        {"f1_tyre_life", "3"},
                                        {"f1_worst_wear_pct", "60"},
                                        {"f1_worst_tyre", "rear left"}})
    every[key] = value;
  for (const auto kind : {snapshot::SessionKind::practice, snapshot::SessionKind::qualifying,
                          snapshot::SessionKind::warmup}) {
    for (const auto sim : {snapshot::Sim::lmu, snapshot::Sim::f1, snapshot::Sim::iracing}) {
      digest_news_gate_forget_all();
      EXPECT_EQ(lines_of(sim, every, "clear", 1000, kind), std::vector<std::string>{});
    }
  }
  digest_news_gate_forget_all();
  EXPECT_EQ(lines_of(snapshot::Sim::iracing, every), std::vector<std::string>{});
}

TEST(tyre_management_lines, the_save_call_repeats_only_after_300_seconds) {
  // Cleared once before the sequence and not inside the loop, because the steps test what the gate
  // remembers from one to the next.
  digest_news_gate_forget_all();
  const Facts facts = lmu_facts();
  const std::string asked = "? " + kSave.substr(2);
  struct Step {
    double clock_s;
    std::string want;
  };
  // The same news within 20 s is still the same saying.
  const Step steps[] = {{1000, kSave}, {1010, kSave}, {1100, asked},
                        {1300, kSave}, {1310, kSave}, {1350, asked}};
  // 1010 is within 20 s of the first saying, 1100 is 100 s after it and turns into a hint, and
  // 1300 completes the 300 s and is said again. From there the pattern restarts: 1310 repeats the
  // saying and 1350 is quiet. The 300 s count from 1000 and not from the repeat at 1010.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.clock_s);
    EXPECT_EQ(lines_of(snapshot::Sim::lmu, facts, "clear", step.clock_s),
              std::vector<std::string>{step.want});
  }
}

TEST(tyre_management_lines, f1_life_line_when_the_set_ends_two_laps_short) {
  struct Row {
    const char* age;
    const char* laps_left;
    bool line;
  };
  // The life is 10 laps throughout. With 11 to go the set is 1 lap short and nothing is said, with
  // 12 it is 2 short and the line comes. An age of 2 laps is too young even when the set is 20
  // laps short, and 3 is enough. An age or a lap count that is not a number gives no line.
  const Row rows[] = {
      {"5", "11", false}, {"5", "12", true},  {"2", "30", false},
      {"3", "30", true},  {"x", "30", false}, {"5", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.age << " " << row.laps_left);
    digest_news_gate_forget_all();
    const Facts facts{
        {"f1_tyre_age", row.age}, {"f1_tyre_life", "10"}, {"laps_left", row.laps_left}};
    EXPECT_EQ(lines_of(snapshot::Sim::f1, facts),
              row.line ? std::vector<std::string>{kLife} : std::vector<std::string>{});
  }
  // The life line is gated apart from the save call.
  digest_news_gate_forget_all();
  const Facts facts{{"f1_tyre_age", "5"}, {"f1_tyre_life", "10"}, {"laps_left", "12"}};
  EXPECT_EQ(lines_of(snapshot::Sim::f1, facts, "clear", 1000), std::vector<std::string>{kLife});
  EXPECT_EQ(lines_of(snapshot::Sim::f1, facts, "clear", 1100),
            std::vector<std::string>{"? " + kLife.substr(2)});
  // At 1100 the life line is already held back, but the save call is still said, so one line's
  // pause does not silence the other.
  EXPECT_EQ(lines_of(snapshot::Sim::lmu, lmu_facts(), "clear", 1100),
            std::vector<std::string>{kSave});
}

// The wear memo is per thread and the program's own key: each sequence runs
// on a thread of its own so no other test's builds count.
TEST(tyre_management_lines, f1_wear_is_said_once_per_level_and_set) {
  struct Build {
    const char* age;
    const char* wear;
    std::vector<std::string> want;
  };
  const std::string said = "! " + kWear;
  const std::string asked = "? " + kWear;
  // The wear line begins at 30 percent, as 29.9 gives nothing, and 45 already counts as the next
  // level. The builds run in order: 35 is said, 40 is the same level and waits for a question, 46
  // is said again. The age then falls from 9 to 0 and on to 3, which marks a new set, so 31 and 45
  // are both said anew.
  const Build builds[] = {
      {"2", "60", {}},  // too young a set for anything
      {"5", "29.9", {}},    {"5", "35", {said}},  {"6", "40", {asked}}, {"7", "46", {said}},
      {"8", "50", {asked}}, {"9", "30", {asked}},  // level 0 after level 1 stays quiet
      {"0", "0", {}},                              // a fresh set
      {"3", "31", {said}},  {"4", "45", {said}},  {"4", "wear", {}},
  };
  // All builds use the same clock time of 1000, so a "?" cannot come from a pause running out or
  // not: it comes from the memo. The sequence must therefore stay on one thread.
  std::thread([&] {
    for (const Build& build : builds) {
      SCOPED_TRACE(::testing::Message() << "age " << build.age << ", wear " << build.wear);
      const Facts facts{{"f1_tyre_age", build.age},
                        {"f1_worst_wear_pct", build.wear},
                        {"f1_worst_tyre", "rear left"}};
      EXPECT_EQ(lines_of(snapshot::Sim::f1, facts), build.want);
    }
  }).join();
}

TEST(tyre_management_lines, f1_lines_come_life_first) {
  std::thread([] {
    digest_news_gate_forget_all();
    // 4 laps of life against 8 to go and 47 percent wear at age 5 meet the conditions of both
    // lines at once, which is needed to see their order.
    const Facts facts{{"f1_tyre_age", "5"},
                      {"f1_tyre_life", "4"},
                      {"laps_left", "8"},
                      {"f1_worst_wear_pct", "47"},
                      {"f1_worst_tyre", "front right"}};
    // In a fight neither is made, and the memo is not asked: the wear word
    // is still to come afterwards.
    Facts fight = facts;
    fight["gap_ahead"] = "0.9";
    EXPECT_EQ(lines_of(snapshot::Sim::f1, fight), std::vector<std::string>{});
    // The vector comparison fixes the order, life before wear, and both must still carry "!" after
    // the silent build in the fight.
    EXPECT_EQ(lines_of(snapshot::Sim::f1, facts), (std::vector<std::string>{kLife, "! " + kWear}));
  }).join();
}

}  // namespace
}  // namespace wendivalo::engine
