/*
 * Checks how a sentence is tied to the roles leader, podium, two_ahead and three_ahead, and when
 * their race numbers fit the talk around them. Facts are keyed by role and suffix, such as
 * leader_gain, and the tests vary one fact or phrase at a time to show which of them decides. The
 * first functions find the roles a text names and whether a single named one is within reach. The
 * later ones look at race-maths placeholders, at the car an answer is about, and at questions
 * asking what a role takes. Where a result hangs on a switch, an InstalledSwitches object sets it
 * while in scope.
 */
#include "engine/guard/claims/rivals/rival_roles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

using Roles = std::vector<std::string_view>;

// The driver runs sixth; every role's gain is known.
const Facts kRoleField{
    {"leader_gain", "0.9"},    {"leader_driver", "Nils Orwen"},  {"leader_place", "1"},
    {"podium_gain", "0.5"},    {"podium_driver", "Ana Kessick"}, {"podium_place", "3"},
    {"two_ahead_gain", "0.3"}, {"two_ahead_place", "4"},         {"three_ahead_gain", "0.4"},
    {"three_ahead_place", "2"}};

// Places reach a role through its place fact: two_ahead_place is 4 here, so "o quarto" and "P4"
// both give two_ahead, while "P44" must not match on its first digit. three_ahead_place is 2, so
// "o segundo" gives three_ahead unless a counted noun such as "setor" follows.
TEST(claims_rival_roles, names_a_role_by_word_driver_placeholder_or_place) {
  struct Row {
    std::string_view text;
    Roles want;
  };
  const Row rows[] = {
      {"You can catch the leader", {"leader"}},
      {"can we win?", {"leader"}},
      {"O PÓDIO está perto", {"podium"}},
      {"Kessick is quicker", {"podium"}},
      {"Orwen and the podium", {"leader", "podium"}},
      {"Orwens pace", {}},  // whole words only
      {"o quarto", {"two_ahead"}},
      {"P4 is close", {"two_ahead"}},
      {"P44 is close", {}},
      {"{two_ahead_gap} to go", {"two_ahead"}},
      {"{three_ahead_driver} is slower", {"three_ahead"}},
      {"chegou o segundo", {"three_ahead"}},
      {"o segundo setor foi bom", {}},  // a counted thing, not a place
      {"the fourth lap", {}},
      {"two places up", {}},  // no word names the cars two and three up
      {"nice lap", {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_rival_roles(row.text, kRoleField), row.want) << row.text;

  // Without its gain a lap a role is named by nothing.
  const Facts no_gains{{"leader_driver", "Nils Orwen"}, {"two_ahead_place", "4"}};
  // The texts try a role word, a surname, a P number, an ordinal and a placeholder. The driver and
  // place facts are present, so the absent gain alone empties the result.
  for (std::string_view text : {"the leader", "Orwen", "P4", "o quarto", "{leader_gap}"})
    EXPECT_EQ(claims_rival_roles(text, no_gains), Roles{}) << text;
}

TEST(claims_one_role_in_reach, one_role_caught_at_this_pace) {
  // Pace and gain are both 0.4 to sit exactly on the boundary. podium_gain is there so that
  // "podium" counts as a second role in the row naming two.
  const Facts caught{{"leader_gain", "0.4"},
                     {"leader_pace", "0.4"},
                     {"leader_quicker", "yes"},
                     {"leader_driver", "Marta Dorvane"},
                     {"podium_gain", "0.1"}};
  // Each copy changes a single fact, so a false result can be traced to that condition: no quicker
  // fact, a pace just under the gain, or a pace that does not read as a number.
  Facts slower = caught;
  slower.erase("leader_quicker");
  Facts short_pace = caught;
  short_pace["leader_pace"] = "0.39";
  Facts unreadable = caught;
  // With a decimal comma the value must not be taken as 0.5, which would clear the gain of 0.4 and
  // turn the row true.
  unreadable["leader_pace"] = "0,5";
  struct Row {
    std::string_view text;
    // A reference, so the Facts maps above have to stay alive and unchanged while the rows are in
    // use.
    const Facts& facts;
    bool want;
  };
  const Row rows[] = {
      {"Dorvane is quicker", caught, true},  // pace equal to the gain is enough
      {"Dorvane is quicker", slower, false},
      {"Dorvane is quicker", short_pace, false},
      {"Dorvane is quicker", unreadable, false},
      {"Dorvane and the podium", caught, false},
      {"Nobody here", caught, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_one_role_in_reach(row.text, row.facts), row.want) << row.text;
}

TEST(claims_race_math_roles, placeholders_of_the_race_maths_only) {
  // The result follows the fixed role order, not the text: three_ahead is written first here and
  // comes out last.
  EXPECT_EQ(claims_race_math_roles("{three_ahead_pace}, {podium_gap} and {leader_lap}"),
            (Roles{"leader", "podium", "three_ahead"}));
  EXPECT_EQ(claims_race_math_roles("{two_ahead_gain}"), Roles{"two_ahead"});
  // The whole suffix has to match. leader_gap_s starts like leader_gap but is a different
  // placeholder, and driver and place are not race-maths numbers.
  EXPECT_EQ(claims_race_math_roles("{leader_driver} at {leader_place}, {leader_gap_s}"), Roles{});
  // A placeholder is read at whichever brace it opens, never across one.
  EXPECT_EQ(claims_race_math_roles("{x} {{podium_pace} {leader_gap_} {leader{_gap}"),
            Roles{"podium"});
}

TEST(claims_race_math_asked, numbers_of_the_one_car_the_answer_is_about) {
  // Varnell and Lind hold no role here, so a mention of either turns the answer away from the
  // leader and the podium.
  const Facts facts{{"leader_gain", "0.9"},
                    {"leader_driver", "Nils Orwen"},
                    {"leader_place", "1"},
                    {"podium_gain", "0.5"},
                    {"podium_driver", "Ana Kessick"},
                    {"drivers", "Nils Orwen\nAna Kessick\nTeo Varnell\nBo Lind"},
                    {"driver_ahead", "Teo Varnell"},
                    {"driver_behind", "Bo Lind"}};
  // Only driver_ahead changes. "The leader is {driver_ahead}" then speaks of one car, Orwen,
  // instead of Orwen and Varnell, and the same sentence goes from false to true.
  Facts orwen_ahead = facts;
  orwen_ahead["driver_ahead"] = "Nils Orwen";
  struct Row {
    std::string_view sentence;
    std::string_view earlier;
    std::string_view question;
    const Facts& facts;
    bool want;
  };
  // The latest earlier sentence that names a car decides. With the leader first and
  // {driver_behind} after, the leader's gap is refused; in the reverse order it is accepted. Where
  // earlier is empty, the question supplies the role.
  const Row rows[] = {
      {"{leader_gap} a volta.", "O líder está longe.", "", facts, true},
      {"{leader_gap} a volta.", "O líder está longe. {driver_behind} vem forte.", "", facts, false},
      {"{leader_gap} a volta.", "{driver_behind} vem forte. O líder está longe.", "", facts, true},
      {"{leader_gain} a lap.", "", "What does the leader need?", facts, true},
      {"{podium_gain} por volta.", "", "e o pódio?", facts, true},
      {"{podium_gap} a volta.", "O líder está longe.", "", facts, false},  // another role's numbers
      {"{driver_ahead} needs {leader_gap}.", "O líder está longe.", "", facts, false},
      {"Orwen needs {leader_gap}.", "", "", facts, false},  // the sentence says whose they are
      {"P\uE001 needs {leader_gap}.", "O líder está longe.", "", facts, false},  // hidden digits
      {"{leader_gap} a lap.", "The leader and Varnell are close.", "", facts, false},
      {"{leader_gap} a lap.", "The leader is {driver_ahead}.", "", facts, false},
      {"{leader_gap} a lap.", "The leader is {driver_ahead}.", "", orwen_ahead, true},
      {"{leader_gap} a lap.", "Orwen and Kessick.", "", facts, false},  // two names asked
      {"A lap.", "O líder está longe.", "", facts, false},
      {"{leader_gap} a lap.", "", "", facts, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_race_math_asked(row.sentence, row.earlier, row.question, row.facts), row.want)
        << row.sentence << " | " << row.earlier << " | " << row.question;
}

TEST(claims_race_math_question, asks_what_one_role_takes) {
  // The object has to be named: a temporary would end with this statement, before the rows run.
  InstalledSwitches on{{"ptt.read_the_data", true}};
  const Facts leader{{"leader_gap", "8.1"},  {"leader_gain", "0.4"},
                     {"leader_lap", "91.2"}, {"leader_driver", "Nils Orwen"},
                     {"podium_gain", "0.2"}, {"podium_driver", "Ana Kessick"}};
  // The gap, the gain and the lap are needed together. Without leader_lap the same first question
  // gives nullopt, and the podium, which has only a gain, fails likewise.
  Facts no_lap = leader;
  no_lap.erase("leader_lap");
  // With Orwen in both roles, "the leader and the podium" means one car, so the question is no
  // longer ambiguous and gives leader instead of nullopt.
  Facts one_driver = leader;
  one_driver["podium_driver"] = "Nils Orwen";
  struct Row {
    std::string_view question;
    const Facts& facts;
    std::optional<std::string_view> want;
  };
  const Row rows[] = {
      {"quanto preciso virar pra chegar em primeiro?", leader, "leader"},
      {"quanto preciso virar pra chegar em primeiro?", no_lap, std::nullopt},
      {"dá pra ganhar do líder?", leader, "leader"},
      {"Can we WIN this?", leader, "leader"},
      {"What pace do I need to catch Orwen?", leader, "leader"},
      {"What lap time do I need for the leader and the podium?", leader, std::nullopt},
      {"What lap time do I need for the leader and the podium?", one_driver, "leader"},
      {"Where's the leader?", leader, std::nullopt},
      {"What pace does the podium need?", leader, std::nullopt},  // no podium gap or lap
  };
  for (const Row& row : rows)
    EXPECT_EQ(claims_race_math_question(row.question, row.facts), row.want) << row.question;

  // Built while the first switch object is still alive, so the later value has to win. With the
  // switch off, "dá pra ganhar" no longer counts, but a question that says "preciso virar quanto"
  // still does.
  InstalledSwitches off{{"ptt.read_the_data", false}};
  EXPECT_EQ(claims_race_math_question("dá pra ganhar do líder?", leader), std::nullopt);
  EXPECT_EQ(claims_race_math_question("preciso virar quanto pra ganhar do líder?", leader),
            "leader");
}

TEST(claims_rival_roles, words_drivers_placeholders_and_places) {
  // Trask drives three_ahead, but that role has no gain fact, so his name must lead nowhere. The
  // podium has a place and no driver, so it can be reached by "P3".
  const Facts facts{{"leader_gain", "0.4"},    {"leader_driver", "Nils Orwen"},
                    {"podium_gain", "0.2"},    {"podium_place", "3"},
                    {"two_ahead_gain", "0.1"}, {"three_ahead_driver", "Ivo Trask"}};
  using Roles = std::vector<std::string_view>;
  EXPECT_EQ(claims_rival_roles("You can catch the leader", facts), Roles{"leader"});
  EXPECT_EQ(claims_rival_roles("ORWEN is out of reach", facts), Roles{"leader"});
  // The podium's P3 stands first in the text, yet leader comes first in the result.
  EXPECT_EQ(claims_rival_roles("P3 is within reach of the líder", facts),
            Roles({"leader", "podium"}));
  EXPECT_EQ(claims_rival_roles("{two_ahead_gap} to find", facts), Roles{"two_ahead"});
  // no gain fact, no role
  EXPECT_EQ(claims_rival_roles("Trask is out of reach", facts), Roles{});
  // "P33" must not be cut down to P3, and "winner" is not a leader word even though "win" is one.
  EXPECT_EQ(claims_rival_roles("P33 and the winner", facts), Roles{});
}

TEST(claims_one_role_in_reach, one_role_named_and_caught_at_the_current_pace) {
  // The same map is changed step by step below, so the order of the expectations matters: the
  // first three need leader_pace at 0.5, above the gain of 0.4.
  Facts facts{{"leader_gain", "0.4"},    {"leader_driver", "Nils Orwen"}, {"leader_pace", "0.5"},
              {"leader_quicker", "yes"}, {"podium_gain", "0.2"},          {"podium_place", "3"}};
  EXPECT_TRUE(claims_one_role_in_reach("Orwen is quicker", facts));
  EXPECT_FALSE(claims_one_role_in_reach("Orwen and P3 are quicker", facts));  // two roles
  EXPECT_FALSE(claims_one_role_in_reach("P3 is quicker", facts));  // no quicker fact
  facts["leader_pace"] = "0.3";
  EXPECT_FALSE(claims_one_role_in_reach("Orwen is quicker", facts));  // pace below the gain
  // Infinity would pass a plain comparison with 0.4, so the false result shows that a pace must be
  // finite to count.
  facts["leader_pace"] = "inf";
  EXPECT_FALSE(claims_one_role_in_reach("Orwen is quicker", facts));
}

}  // namespace
}  // namespace wendivalo::engine
