/*
 * Checks how a new radio line is held against lines already said. One-line tests come first, then
 * the searches that run over a whole queue of said lines. Phrase claims look back 60 s and
 * same-news checks 120 s, both measured from a time passed in by the caller, so no real clock is
 * involved. The drivers fact supplies the names, and the pe.name_news switch decides whether a
 * different driver makes a line new.
 */
#include "engine/guard/claims/guard_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/said_line_checks.h"

namespace wendivalo::engine {
namespace {

// Rows give an age, and the line's time is this value less the age: 59.9 s old means said at
// 940.1.
constexpr double kNow = 1000;

TEST(said_line_60s_phrase_not_other, wants_one_phrase_and_none_of_the_others_within_60_s) {
  const std::vector<std::string_view> box = {"box", "pit"};
  const std::vector<std::string_view> not_now = {"don't box", "stay out"};
  // An empty list works differently on each side: as the wanted list it matches nothing, as the
  // excluded list it bars nothing.
  const std::vector<std::string_view> none = {};
  // The said line has a capital Ú, so lower-casing must go beyond ASCII for this phrase to be
  // found.
  const std::vector<std::string_view> last = {"última"};
  struct Row {
    const char* name;
    double age_s;
    std::string text;
    const std::vector<std::string_view>& wanted;
    const std::vector<std::string_view>& excluded;
    bool want;
  };
  const Row rows[] = {
      {"wanted", 59.9, "Box this lap", box, not_now, true},
      {"60 s is too old", 60, "Box this lap", box, not_now, false},
      {"excluded too", 10, "Don't box, stay out", box, not_now, false},
      {"no excluded list", 10, "Don't box", box, none, true},
      {"no wanted list", 10, "Box this lap", none, not_now, false},
      {"nothing wanted said", 10, "Gap 1.2", box, not_now, false},
      {"lower-cased fully", 10, "ÚLTIMA VOLTA", last, none, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SaidLine line{kNow - row.age_s, row.text};
    EXPECT_EQ(said_line_60s_phrase_not_other(kNow, row.wanted, row.excluded, line), row.want);
  }
}

TEST(said_line_120s_same_news, is_the_same_words_and_numbers_within_120_s) {
  const Facts facts{{"drivers", "Ana Souza\nBo Lima"}};
  struct Row {
    const char* name;
    double age_s;
    std::string said;
    std::string candidate;
    bool name_news;
    bool want;
  };
  // Numbers are compared with some slack: 1.2 against 1.4 is the same news, 3 laps against 2 is
  // not.
  const Row rows[] = {
      {"same news", 119.9, "Souza is 1.2 behind", "Souza is 1.4 behind", true, true},
      {"120 s is too old", 120, "Souza is 1.2 behind", "Souza is 1.2 behind", true, false},
      {"other words", 10, "Souza is 1.2 behind", "Fuel for 9 laps", true, false},
      {"another number", 10, "Box this lap, 3 laps of fuel", "Box this lap, 2 laps of fuel", false,
       false},
      {"another driver is news", 10, "Souza is 1.2 behind, closing", "Lima is 1.2 behind, closing",
       true, false},
      {"names not compared", 10, "Souza is 1.2 behind, closing", "Lima is 1.2 behind, closing",
       false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Installed inside the loop, so each row runs under its own setting.
    InstalledSwitches switches{{"pe.name_news", row.name_news}};
    const SaidLine line{kNow - row.age_s, row.said};
    EXPECT_EQ(said_line_120s_same_news(kNow, row.candidate, facts, line), row.want);
  }
}

// The candidate is split once for all heard lines: a heard line that fails
// (too old, other words, another number, another driver) leaves no trace on
// the next one's test.
TEST(guard_memory_any_claim_other, holds_each_heard_line_to_the_candidate_in_turn) {
  const Facts facts{{"drivers", "Ana Souza\nBo Lima"}};
  const std::deque<SaidLine> said = {
      {kNow - 200, "Lima is 1.2 behind, closing"},
      {kNow - 50, "Fuel for 9 laps, Lima is behind"},
      {kNow - 40, "Lima is 3.5 behind, closing"},
      {kNow - 30, "Souza is 1.2 behind, closing"},
  };
  // Take "Lima is 1.2 behind, closing" with names compared: the identical line is 200 s old, the
  // 40 s one says 3.5 and the 30 s one names Souza, so nothing matches. With names ignored, the
  // Souza line matches.
  const struct {
    const char* candidate;
    bool name_news;
    bool want;
  } rows[] = {
      {"Souza is 1.4 behind, closing", true, true},   // the last heard line
      {"Lima is 1.2 behind, closing", true, false},   // the one naming Lima is too old
      {"Lima is 1.2 behind, closing", false, true},   // names not compared: Souza's line
      {"Lima is 3.4 behind, closing", true, true},    // the third heard line
      {"Lima is 9.9 behind, closing", false, false},  // a number no heard line says
      {"Box this lap for tyres", true, false},        // no heard line shares its words
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.candidate);
    InstalledSwitches switches{{"pe.name_news", row.name_news}};
    EXPECT_EQ(guard_memory_any_claim_other(said, kNow, row.candidate, facts), row.want);
    // Repeats the search with the one-line test, so the queue search and the single-line rule
    // cannot drift apart unnoticed.
    const bool any_line = std::any_of(said.begin(), said.end(), [&](const SaidLine& line) {
      return said_line_120s_same_news(kNow, row.candidate, facts, line);
    });
    EXPECT_EQ(any_line, row.want);
  }
}

TEST(guard_memory, searches_find_any_heard_line_that_passes) {
  // With names counted, "Lima is 1.2 behind" is new to guard_memory_any_claim_other, yet
  // guard_recent_line_matches accepts it at the end of this test under the same switch.
  InstalledSwitches switches{{"pe.name_news", true}};
  // The line at 880.5 is 119.5 s old at kNow: outside the 60 s claim window but inside the 120 s
  // one.
  const std::deque<SaidLine> said = {
      {kNow - 300, "Fuel is fine"},
      {880.5, "Box this lap, 3 laps of fuel"},
      {kNow - 30, "Souza is 1.2 behind"},
  };
  const std::vector<std::string_view> box = {"box"};
  const std::vector<std::string_view> fuel = {"fuel"};
  const std::vector<std::string_view> behind = {"behind"};
  const std::vector<std::string_view> none = {};
  // Only lines of the last 60 s count for a claim.
  EXPECT_FALSE(guard_memory_any_claim(said, kNow, box, none));
  EXPECT_TRUE(guard_memory_any_claim(said, kNow, behind, none));
  // The one recent line with "behind" also says Souza, so the excluded phrase rules it out.
  EXPECT_FALSE(guard_memory_any_claim(said, kNow, behind, std::vector<std::string_view>{"souza"}));
  EXPECT_FALSE(guard_memory_any_claim(said, kNow, fuel, none));

  const Facts facts{{"drivers", "Ana Souza\nBo Lima"}};
  EXPECT_TRUE(guard_memory_any_claim_other(said, kNow, "Souza is 1.3 behind", facts));
  EXPECT_FALSE(guard_memory_any_claim_other(said, kNow, "Lima is 1.2 behind", facts));
  EXPECT_FALSE(guard_memory_any_claim_other({}, kNow, "Souza is 1.2 behind", facts));

  EXPECT_TRUE(guard_memory_has_name(said, "Fuel is fine"));
  EXPECT_FALSE(guard_memory_has_name(said, "Fuel is fine "));
  EXPECT_FALSE(guard_memory_has_name(said, "fuel is fine"));

  // Heard at 880.5: recent up to, not at, 120 s later.
  EXPECT_TRUE(guard_recent_line_matches(said, 1000.4, "box this lap, 3 laps of fuel"));
  EXPECT_FALSE(guard_recent_line_matches(said, 1000.5, "box this lap, 3 laps of fuel"));
  // Case is ignored here but numbers are not: 3 laps heard does not answer for 2 laps.
  EXPECT_FALSE(guard_recent_line_matches(said, kNow, "box this lap, 2 laps of fuel"));
  // The line 300 s old would match but is not recent.
  EXPECT_FALSE(guard_recent_line_matches(said, kNow, "Fuel is fine now"));
  // Names are not this search's business.
  EXPECT_TRUE(guard_recent_line_matches(said, kNow, "Lima is 1.2 behind"));
}

}  // namespace
}  // namespace wendivalo::engine
