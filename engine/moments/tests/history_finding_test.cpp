/*
 * Checks the finding that sums up a driver's earlier sessions: his visit, his best lap, where he
 * loses time, repeated mistakes and preferences. history_finding reads the History in the digest
 * and the Facts beside it. It gives two texts: the note keeps placeholders in braces, and now has
 * them filled from the facts. Parts with nothing to say drop out, and with no part left there is
 * no finding. s7.history gates the whole, s7.profile the preferences.
 */
#include "engine/moments/history_finding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

constexpr const char* kHead = "history (his earlier sessions; not mid-fight): ";

// Fills every part, with values that tell the choices apart. The last and best visits differ in
// car, kind and date, so the text shows which one was used. The first loss is smaller than the
// second, 0.44 s against 0.9 s, so naming Pouhon shows that list order decides and not size.
History full_history() {
  History h;
  h.last = Visit{105.34, "Ferrari 296 GT3", "GT3", "practice", std::nullopt};
  h.best = Visit{104.9, "Porsche 911 GT3 R (992)", "GT3", "race", "2024-05-02"};
  h.loses = {{"Pouhon", 0.44, "slow_exit", 3.0}, {"La Source", 0.9, "brake_earlier", 5.0}};
  h.mistakes = {{"off:Eau Rouge", 3, true}, {"track_limits", 2, false}};
  h.preferences = {"short radio", "gaps every lap"};
  return h;
}

// Returns the note with its placeholders, so most tests can pass no facts and still compare whole
// texts.
std::string note_of(const DigestState& digest, const Facts& facts) {
  const std::optional<Finding> f = history_finding(digest, facts);
  return f ? f->note : "<none>";
}

TEST(history_finding, every_line_in_order_filled_from_the_facts) {
  InstalledSwitches s{{"s7.history", true}, {"s7.profile", true}};
  DigestState digest;
  digest.history = full_history();
  // The texts for now come from here, not from the visits: the best visit holds 104.9 s, yet now
  // reads 1:45.3 because that is what history_best_lap says.
  const Facts facts{
      {"history_best_lap", "1:45.3"}, {"history_pb_lap", "1:44.9"}, {"history_loss_s", "0.4"}};
  const std::optional<Finding> f = history_finding(digest, facts);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->skill, "history");
  EXPECT_FALSE(f->id || f->kind || f->subject || f->verdict);
  // The blanks after the make are not carried over: "Porsche 911 GT3 R (992)" gives only
  // "Porsche". The "(here)" mark follows the flag of each mistake, so Eau Rouge has it and the
  // track limits do not.
  EXPECT_EQ(f->note, std::string(kHead) +
                         "last time here (race, 2024-05-02) best {history_best_lap} in the Porsche "
                         "(GT3); best here in this class {history_pb_lap}; usually loses most at "
                         "Pouhon ({history_loss_s} s on his best pass there, slower onto the "
                         "straight); repeats: an off or a spin at Eau Rouge (here); track-limit "
                         "warnings; prefers: short radio; gaps every lap");
  EXPECT_EQ(f->now, std::string(kHead) +
                        "last time here (race, 2024-05-02) best 1:45.3 in the Porsche (GT3); best "
                        "here in this class 1:44.9; usually loses most at Pouhon (0.4 s on his "
                        "best pass there, slower onto the straight); repeats: an off or a spin at "
                        "Eau Rouge (here); track-limit warnings; prefers: short radio; gaps every "
                        "lap");
}

TEST(history_finding, best_visit_label) {
  InstalledSwitches s{{"s7.history", true}};
  struct Row {
    const char* kind;
    std::optional<std::string> date;
    const char* want;
  };
  const Row rows[] = {
      {"race", "2024-05-02", "last time here (race, 2024-05-02) best"},
      {"", "2024-05-02", "last time here (2024-05-02) best"},
      {"race", std::nullopt, "last time here (race) best"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    DigestState digest;
    // Only the best visit is set, and the line still appears, so it does not depend on the last
    // visit. An empty kind or a missing date also drops its comma.
    digest.history.emplace().best = Visit{104.9, "Porsche 963", "HY", row.kind, row.date};
    EXPECT_EQ(note_of(digest, {}),
              std::string(kHead) + row.want + " {history_best_lap} in the Porsche (HY)");
  }
}

TEST(history_finding, loss_manner_only_with_its_seconds) {
  InstalledSwitches s{{"s7.history", true}};
  struct Row {
    std::optional<std::string> how;
    std::optional<double> by;
    const char* manner;
  };
  // The manner needs both a known word and its figure. "traffic" has no wording here, and
  // slow_exit without a figure stays silent too. The 4.0 itself is never printed.
  const Row rows[] = {
      {"brake_earlier", 4.0, ", braking earlier"},
      {"late_throttle", 4.0, ", later on full throttle"},
      {"slow_middle", 4.0, ", slower at the slowest point"},
      {"slow_exit", 4.0, ", slower onto the straight"},
      {"traffic", 4.0, ""},
      {"slow_exit", std::nullopt, ""},
      {std::nullopt, 4.0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how.value_or("-") + (row.by ? " with by" : " without by"));
    DigestState digest;
    digest.history.emplace().loses = {{"Fagnes", 0.3, row.how, row.by}};
    EXPECT_EQ(note_of(digest, {}), std::string(kHead) +
                                       "usually loses most at Fagnes ({history_loss_s} s on his "
                                       "best pass there" +
                                       row.manner + ")");
  }
}

TEST(history_finding, switches_and_empty_history) {
  DigestState digest;
  {
    InstalledSwitches s{{"s7.history", true}, {"s7.profile", true}};
    EXPECT_EQ(note_of(digest, {}), "<none>") << "no history";
    // A held but empty history gives the same result as none.
    digest.history.emplace();
    EXPECT_EQ(note_of(digest, {}), "<none>") << "nothing in it";
    // The personal best is the facts' to tell, with or without a visit.
    EXPECT_EQ(note_of(digest, {{"history_pb_lap", "1:44.9"}}),
              std::string(kHead) + "best here in this class {history_pb_lap}");
    digest.history->preferences = {"short radio"};
    EXPECT_EQ(note_of(digest, {}), std::string(kHead) + "prefers: short radio");
  }
  {
    InstalledSwitches s{{"s7.history", true}, {"s7.profile", false}};
    // The history still holds the preference from the block above; with the profile switch off
    // nothing else is left to tell.
    EXPECT_EQ(note_of(digest, {}), "<none>") << "only a preference";
  }
  InstalledSwitches s{{"s7.history", false}, {"s7.profile", true}};
  digest.history = full_history();
  // Neither a full history nor a personal best in the facts gets past the s7.history switch.
  EXPECT_EQ(note_of(digest, {{"history_pb_lap", "1:44.9"}}), "<none>");
}

TEST(repeat_mistake_texts, name_with_here_mark) {
  // A key without a wording, such as "lunch", passes through as it is.
  EXPECT_EQ(repeat_mistake_texts({{"pit_limiter", 1, true}, {"lunch", 4, false}}),
            (std::vector<std::string>{"the pit limiter off in the pit lane (here)", "lunch"}));
}

}  // namespace
}  // namespace wendivalo::engine
