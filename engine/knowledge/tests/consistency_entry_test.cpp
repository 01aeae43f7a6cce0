/*
 * Checks the line that tells a driver, late in a stint, that consistency is slipping.
 * consistency_entry picks one of two wordings from the stint facts, stays silent when the moment
 * is busy or a car is close, and marks the line as news or not. The news mark depends on earlier
 * calls, a memory that does not come in through the arguments, so the tests run on fresh threads
 * and move the session clock by hand.
 */
#include "engine/knowledge/consistency_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "engine/digest/digest_state.h"
#include "engine/knowledge/tests/fresh_thread.h"

namespace wendivalo::engine {
namespace {

// The expected lines keep their braces: the entry returns the template with its placeholders
// unfilled, and the numbers in the facts only decide which template is chosen.
constexpr const char* kMistakes =
    "{stint_mistakes} offs or spins in the last five laps, {stint_min} minutes into this stint: "
    "consistency is slipping, reset, a little off the limit, bring it home";
constexpr const char* kSpread =
    "your last five laps are {stint_spread} s apart, early in the stint {stint_spread0} s, "
    "{stint_min} minutes in: consistency is slipping, reset, the same marks every lap";

// Builds a new snapshot and digest for each call, so whatever the entry still knows at the next
// call does not come from these objects. Only the session time is set; the rest of the snapshot
// keeps its defaults.
std::vector<SkillNote> ask(const Facts& facts, std::string_view occasion, double time_s) {
  snapshot::GameSnapshot snap;
  snap.session.time_s = time_s;
  DigestState digest;
  return consistency_entry(EntryContext{snap, facts, digest, occasion});
}

TEST(consistency_entry, words_the_stint_facts_unless_the_moment_is_busy) {
  const Facts mistakes{{"stint_mistakes", "3"}, {"stint_min", "47"}};
  const Facts spread{{"stint_spread", "2.4"}, {"stint_spread0", "0.9"}, {"stint_min", "52"}};
  const Facts both{{"stint_mistakes", "2"}, {"stint_spread", "2.4"}, {"stint_min", "50"}};
  // Takes the facts by value, so the shared sets stay unchanged for the other rows.
  auto with = [](Facts f, const char* key, const char* value) {
    f[key] = value;
    return f;
  };
  struct Row {
    const char* name;
    Facts facts;
    std::string_view occasion;
    std::optional<std::string> want;
  };
  // The gap rows fix the edge of a fight: 1.4 s ahead or behind silences the line, 1.5 s does not.
  // A gap that is not a number counts as no car nearby. An empty occasion is not busy, so the line
  // is still given.
  const Row rows[] = {
      {"mistakes", mistakes, "clear", kMistakes},
      {"spread", spread, "recovery", kSpread},
      {"mistakes win over the spread", both, "clear", kMistakes},
      {"no occasion given", spread, "", kSpread},
      {"no stint fact", {{"stint_min", "45"}, {"gap_ahead", "4.0"}}, "clear", std::nullopt},
      {"no facts at all", {}, "clear", std::nullopt},
      {"fight", mistakes, "fight", std::nullopt},
      {"start", mistakes, "start", std::nullopt},
      {"last laps", mistakes, "last_laps", std::nullopt},
      {"incident", mistakes, "incident", std::nullopt},
      {"a car 1.4 s ahead", with(mistakes, "gap_ahead", "1.4"), "clear", std::nullopt},
      {"a car 1.4 s behind", with(spread, "gap_behind", "1.4"), "clear", std::nullopt},
      {"1.5 s is no fight", with(mistakes, "gap_ahead", "1.5"), "clear", kMistakes},
      {"an unreadable gap is no fight", with(mistakes, "gap_ahead", "close"), "clear", kMistakes},
  };
  for (const Row& row : rows) {
    // A new thread for each row keeps news remembered in one row from changing the mark expected
    // in another.
    on_fresh_thread([&] {
      SCOPED_TRACE(row.name);  // traces belong to the thread that sets them
      auto lines = ask(row.facts, row.occasion, 3000);
      if (!row.want) {
        EXPECT_TRUE(lines.empty());
      } else {
        EXPECT_EQ(lines, (std::vector<SkillNote>{{true, *row.want}}));
      }
    });
  }
}

TEST(consistency_entry, is_news_again_only_ten_minutes_after_it_was_news) {
  on_fresh_thread([] {
    const Facts facts{{"stint_mistakes", "3"}, {"stint_min", "47"}};
    struct Ask {
      double time_s;
      bool offer;
    };
    // The ten minutes run from the call that opened the news, not from the latest one. 3015 is
    // still news as a quick repeat, yet 3601 is news again: it lies 601 s after 3000 but only 586
    // s after 3015. 3700 is 99 s after the new start, so it is not news. At 100 the clock has gone
    // back, as in a new session, and the news starts afresh.
    for (const Ask& a : {Ask{3000, true}, Ask{3015, true}, Ask{3100, false}, Ask{3601, true},
                         Ask{3700, false}, Ask{100, true}}) {
      SCOPED_TRACE(a.time_s);
      auto lines = ask(facts, "clear", a.time_s);
      // The line itself is still returned when it is no longer news; only the mark changes.
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].news, a.offer);
    }
  });
}

TEST(consistency_entry, a_silent_moment_does_not_use_up_the_news) {
  on_fresh_thread([] {
    const Facts facts{{"stint_spread", "2.4"}, {"stint_spread0", "0.9"}, {"stint_min", "52"}};
    // Had this silent call counted as the first news, the call 100 s later would be marked false,
    // as 3100 is in the test above.
    EXPECT_TRUE(ask(facts, "fight", 3000).empty());
    auto lines = ask(facts, "clear", 3100);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].news);
  });
}

}  // namespace
}  // namespace wendivalo::engine
