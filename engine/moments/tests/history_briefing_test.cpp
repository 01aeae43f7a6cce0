/*
 * Checks the short spoken line that greets the driver at a track he has driven before. Each test
 * puts a History into a DigestState through digest_set_history, then reads it back through
 * digest_history_briefing, which joins an optional last-visit sentence and an optional reminder.
 * The line needs both a held history and the s7.history switch. The last test covers the two
 * setters alone.
 */
#include "engine/moments/history_briefing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// Makes a missing line comparable with plain text, so one column of the table covers both
// outcomes.
std::string shown(const std::optional<std::string>& line) { return line.value_or("<none>"); }

TEST(digest_history_briefing, last_visit_and_first_reminder) {
  InstalledSwitches s{{"s7.history", true}};
  struct Row {
    const char* what;
    std::optional<double> lap_s;
    const char* last_car;
    const char* current_car;
    bool portuguese;
    std::vector<std::string> mistakes;
    const char* want;
  };
  // The lap is rounded to a tenth before it is split into minutes: 119.96 s becomes 120.0 and
  // reads 2:00.0, not 1:60.0. The make is the first word of the car name, past leading blanks and
  // ended by a blank or a tab. It is spoken only when it is known and differs from the current
  // car's make.
  const Row rows[] = {
      {"same make",
       105.34,
       "Porsche 963",
       "Porsche 911 GT3 R",
       false,
       {},
       "Last time here, best 1:45.3."},
      {"another make",
       105.34,
       "Porsche 963",
       "Ferrari 296 GT3",
       false,
       {},
       "Last time here, best 1:45.3 in the Porsche."},
      {"seconds padded",
       65.0,
       "Porsche 963",
       "",
       false,
       {},
       "Last time here, best 1:05.0 in the Porsche."},
      {"rounds into the next minute",
       119.96,
       "",
       "Ferrari 296 GT3",
       false,
       {},
       "Last time here, best 2:00.0."},
      {"make after blanks",
       105.34,
       "  Ferrari\t296",
       "Ferrari 499P",
       false,
       {},
       "Last time here, best 1:45.3."},
      {"portuguese, with a reminder",
       105.34,
       "Porsche 963",
       "Ferrari 296 GT3",
       true,
       {"track_limits", "pit_limiter"},
       "Da última vez aqui, melhor volta 1:45.3 com a Porsche. Cuidado com os limites de pista "
       "aqui."},
      {"reminder alone",
       std::nullopt,
       "",
       "",
       false,
       {"off:Eau Rouge"},
       "You've gone off at Eau Rouge before."},
      {"first mistake has no reminder",
       std::nullopt,
       "",
       "",
       false,
       {"wrong_tyres", "track_limits"},
       "<none>"},
      {"lap, and a mistake without a reminder",
       90.0,
       "BMW M4",
       "BMW M4",
       false,
       {"wrong_tyres"},
       "Last time here, best 1:30.0."},
      {"nothing known", std::nullopt, "", "", false, {}, "<none>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DigestState digest;
    History history;
    // Without a lap there is no visit at all, so the last car of such a row plays no part.
    if (row.lap_s) history.last = Visit{*row.lap_s, row.last_car, "GT3", "race", std::nullopt};
    // The order matters: only the first mistake can give a reminder. With wrong_tyres first, the
    // track_limits behind it stays unspoken.
    for (const std::string& key : row.mistakes) history.mistakes.push_back(Mistake{key, 2, true});
    digest_set_history(digest, history);
    EXPECT_EQ(shown(digest_history_briefing(digest, row.portuguese, row.current_car)), row.want);
  }
}

TEST(digest_history_briefing, none_without_a_history_or_with_the_switch_off) {
  DigestState digest;
  History history;
  history.last = Visit{105.34, "Porsche 963", "GT3", "race", std::nullopt};
  {
    InstalledSwitches s{{"s7.history", true}};
    EXPECT_EQ(shown(digest_history_briefing(digest, false, "Ferrari")), "<none>");
    digest_set_history(digest, history);
    // Only the history was added since the call above, which shows that it was the missing part.
    EXPECT_NE(shown(digest_history_briefing(digest, false, "Ferrari")), "<none>");
  }
  InstalledSwitches s{{"s7.history", false}};
  EXPECT_EQ(shown(digest_history_briefing(digest, false, "Ferrari")), "<none>");
}

TEST(digest_history_briefing, setters_replace_what_was_held) {
  DigestState digest;
  History first;
  first.preferences = {"short radio"};
  digest_set_history(digest, first);
  digest_set_history(digest, History{});
  // An empty history is still a held one; only nullopt takes it away. The old preferences must be
  // gone, since the setter replaces and does not merge.
  EXPECT_EQ(digest.history, History{});
  digest_set_history(digest, std::nullopt);
  EXPECT_FALSE(digest.history);

  CornerPass pass;
  pass.corner = "La Source";
  digest_set_history_items(digest, {pass, pass});
  pass.corner = "Pouhon";
  digest_set_history_items(digest, {pass});
  // Two items went in before, so a setter that appended would leave three here.
  ASSERT_EQ(digest.history_items.size(), 1u);
  EXPECT_EQ(digest.history_items[0].corner, "Pouhon");
}

}  // namespace
}  // namespace wendivalo::engine
