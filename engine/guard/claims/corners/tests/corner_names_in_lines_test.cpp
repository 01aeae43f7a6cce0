/*
 * Checks how corner names in spoken lines are found, swapped for turn numbers or given their
 * turns. Two small searches are tested first, by byte offsets; the rewrites are then run line by
 * line through a session, since what they return depends on what was said before. The rewrite
 * counts mentions of famous corners, and both rewrites record the names they have introduced. The
 * last test changes the facts between calls to show that nothing kept from earlier facts leaks
 * into a result.
 */
#include "engine/guard/claims/corners/corner_names_in_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/claims/tests/corner_facts_fixture.h"

namespace wendivalo::engine {
namespace {

using Names = std::vector<std::string>;

// One session's memories and the lines said in it, in order.
struct Session {
  // Each session has its own copy, so a test may edit the facts before its first line without
  // touching another session.
  Facts facts = testing::corner_facts_fixture();
  bool portuguese = false;
  // Mentions so far by corner name, which decide whether a famous corner's next mention goes by
  // name or by number. Plain corners are not entered.
  CornerNameIndex counts;
  // Corners already introduced, in order, by their full listed names. Both rewrites add to it, so
  // a corner introduced by one is known to the other.
  Names announced;

  std::string rewrite(std::string_view text) {
    return claims_corner_names_rewrite(text, facts, portuguese, counts, announced);
  }
  std::string first(std::string_view text) {
    return claims_corner_first_mentions(text, facts, portuguese, announced);
  }
  std::uint32_t count(const std::string& name) const {
    // A lookup that adds no entry, since tests compare the map with an empty one. A corner not yet
    // counted reads as 0.
    const auto it = counts.counts.find(name);
    return it == counts.counts.end() ? 0 : it->second;
  }
};

TEST(claims_find_corner_name, a_bounded_occurrence_written_as_a_name) {
  struct Row {
    std::string sentence;
    std::string name;
    std::optional<CornerNameSpot> want;
  };
  // Spots are a byte position and a byte length: "JUNÇÃO" is six letters but 8 bytes, as Ç and Ã
  // take two each. Case is ignored beyond the first character, which must be a capital or a digit.
  // The last word of a longer name is enough, so "Nord" finds Variante Nord, but a two-letter name
  // is not searched for.
  const Row rows[] = {
      {"Freia no Moinho.", "Moinho", CornerNameSpot{9, 6}},
      {"freia no moinho.", "Moinho", std::nullopt},
      {"moinho e Moinho.", "Moinho", CornerNameSpot{9, 6}},
      {"Os Moinhos.", "Moinho", std::nullopt},
      {"Watch the Variante Nord.", "Variante Nord", CornerNameSpot{10, 13}},
      {"Watch Nord.", "Variante Nord", CornerNameSpot{6, 4}},
      {"100R is flat.", "100R", CornerNameSpot{0, 4}},
      {"Bus stop.", "Bus", CornerNameSpot{0, 3}},
      {"Na JUNÇÃO.", "Junção", CornerNameSpot{3, 8}},
      {"İ no Moinho.", "Moinho", std::nullopt},  // lower case would be longer
      {"Ab is short.", "Ab", std::nullopt},
      {"Anything.", "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    EXPECT_EQ(claims_find_corner_name(row.sentence, row.name), row.want);
  }
}

TEST(claims_turns_after_name, a_mention_of_the_corners_own_turns) {
  struct Row {
    std::string after;
    std::string turns;
    std::optional<std::size_t> want;
  };
  // The result is how many bytes after the name to cut. In ", curvas 18 e 19, freia" the mention
  // ends at byte 16, before the second comma, which stays. A bracket must be closed to count and
  // is then cut too. With "18 e 20" against 18-19 only the part up to 18 matches, giving 11.
  const Row rows[] = {
      {", curvas 18 e 19, freia mais tarde.", "18-19", 16},
      {" (turn 18) is quick.", "18-19", 10},
      {" (turn 18 is quick.", "18-19", std::nullopt},
      {" - turn 8 next.", "8", 9},
      {", the turns 18 to 19.", "18-19", 20},
      {", a curva 8.", "8", 11},
      {", Turn 18-19.", "18-19", 12},
      {", curvas 18 e 20.", "18-19", 11},
      {", curva 9.", "8", std::nullopt},
      {",curva 8.", "8", std::nullopt},
      {", curva8.", "8", std::nullopt},
      {", curva 8.", "8-8A", std::nullopt},
      {", curva 8.", "", std::nullopt},
      {",", "8", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.after);
    EXPECT_EQ(claims_turns_after_name(row.after, row.turns), row.want);
  }
}

TEST(claims_corner_names_rewrite, a_plain_corner_always_goes_by_number) {
  InstalledSwitches off{{"nr.name_alone", false}};
  Session session;
  session.portuguese = true;
  // Said twice to show there is no alternation: a corner that is not famous becomes its number
  // each time and leaves both memories empty.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(session.rewrite("Freia mais tarde no Moinho."), "Freia mais tarde na curva 8.");
  EXPECT_EQ(session.rewrite("freia mais tarde no moinho."), "freia mais tarde no moinho.");
  EXPECT_TRUE(session.announced.empty());
  EXPECT_TRUE(session.counts.counts.empty());
}

TEST(claims_corner_names_rewrite, a_famous_corner_alternates_name_and_number) {
  InstalledSwitches off{{"nr.name_alone", false}};
  Session session;
  // Odd mentions keep the name and even ones take the number. The turns are added to the name on
  // the first mention only, which is what puts it in `announced`.
  EXPECT_EQ(session.rewrite("Brake later into Farol."), "Brake later into Farol, turns 18 and 19.");
  EXPECT_EQ(session.announced, Names{"Farol"});
  EXPECT_EQ(session.rewrite("Brake later into the Farol."), "Brake later into turns 18 and 19.");
  // A fight keeps the name and still counts.
  EXPECT_EQ(session.rewrite("Attack into Farol. Souza is close."),
            "Attack into Farol. Souza is close.");
  EXPECT_EQ(session.rewrite("Ng dives at Farol."), "Ng dives at Farol.");
  // The two fight lines came back unchanged but were counted as mentions three and four. The next
  // one is therefore the fifth and keeps the name, and the sixth goes by number.
  EXPECT_EQ(session.count("Farol"), 4u);
  EXPECT_EQ(session.rewrite("Farol was clean. Good lap."), "Farol was clean. Good lap.");
  EXPECT_EQ(session.rewrite("Farol again."), "Turns 18 and 19 again.");
  EXPECT_EQ(session.announced, Names{"Farol"});
}

TEST(claims_corner_names_rewrite, name_alone_drops_the_turns_after_a_famous_name) {
  // With this switch on, the name is said without its turns, even on first mention, and turns
  // already written after it are cut. Names and numbers still alternate.
  InstalledSwitches on{{"nr.name_alone", true}};
  Session session;
  session.portuguese = true;
  EXPECT_EQ(session.rewrite("Farol, curvas 18 e 19, freia mais tarde."),
            "Farol, freia mais tarde.");
  EXPECT_EQ(session.rewrite("Freia mais tarde no Farol."), "Freia mais tarde nas curvas 18 e 19.");
  EXPECT_EQ(session.rewrite("Farol (turn 18) ok."), "Farol ok.");
  EXPECT_EQ(session.rewrite("Cuidado no Farol (turn 18 ok."),
            "Cuidado nas curvas 18 e 19 (turn 18 ok.");
  // Moinho is turn 8, so "curva 9" is not its own turn and is left standing after the number.
  EXPECT_EQ(session.rewrite("No Moinho, curva 9, freia."), "Na curva 8, curva 9, freia.");
  // No turns were added to a name, so nothing counts as introduced.
  EXPECT_TRUE(session.announced.empty());
}

TEST(claims_corner_names_rewrite, without_famous_names) {
  InstalledSwitches off{{"nr.name_alone", false}};
  Session empty;
  // An empty value and a missing key differ: empty means no corner is famous, so Farol goes
  // straight to its number, while without the key Farol is treated as famous and is introduced by
  // name with its turns.
  empty.facts["corner_famous"] = "";
  EXPECT_EQ(empty.rewrite("Brake later into the Farol."), "Brake later into turns 18 and 19.");
  Session missing;
  missing.facts.erase("corner_famous");
  EXPECT_EQ(missing.rewrite("Brake later into the Farol."),
            "Brake later into the Farol, turns 18 and 19.");
  EXPECT_EQ(missing.announced, Names{"Farol"});
}

TEST(claims_corner_names_rewrite, three_turn_pieces_are_never_said) {
  InstalledSwitches off{{"nr.name_alone", false}};
  Session session;
  // Three pieces have no spoken form, so neither the number nor the added turns can be used and
  // both names stay. Farol, the famous one, is still recorded as introduced.
  session.facts["corner_turns"] = "Triplo\t1-2-3\tfast\nFarol\t18-19-20\tchicane";
  EXPECT_EQ(session.rewrite("Triplo is slow. Farol is slow."), "Triplo is slow. Farol is slow.");
  EXPECT_EQ(session.announced, Names{"Farol"});
}

TEST(claims_corner_first_mentions, adds_the_turns_once_per_session) {
  Session session;
  session.portuguese = true;
  // A name in lower case is accepted here, unlike in the other rewrite, which leaves "no moinho"
  // as it is.
  EXPECT_EQ(session.first("Freia mais tarde no moinho."), "Freia mais tarde no moinho, a curva 8.");
  EXPECT_EQ(session.first("Freia mais tarde no Moinho."), "Freia mais tarde no Moinho.");
  // "Nord" is recorded under its full name, so the long form would not be introduced again.
  // Rebuilding the text joins sentences with one space, which is why the double space is gone.
  EXPECT_EQ(session.first("Boa volta.  Nord e Farol!"),
            "Boa volta. Nord, curvas 4 a 6 e Farol, curvas 18 e 19!");
  EXPECT_EQ(session.announced, (Names{"Moinho", "Variante Nord", "Farol"}));
}

TEST(claims_corner_first_mentions, leaves_fights_and_turn_talk_alone) {
  Session session;
  const std::string kept[] = {
      "Brake later into Moinho, curva 8.", "Moinho turns left.",
      "Attack him into Moinho.",           "{driver_ahead} is slow at Moinho.",
      "Lima is slow at Moinho.",           "You outbrake him into Moinho.",
  };
  for (const std::string& line : kept) EXPECT_EQ(session.first(line), line);
  // A line left alone must not use up the introduction: Moinho's turns are still owed to a later
  // mention.
  EXPECT_TRUE(session.announced.empty());
  Session bare;
  bare.facts.erase("corner_turns");
  // Without turns there is nothing to add, and the text is returned as given, double space
  // included.
  EXPECT_EQ(bare.first("Brake later into  Moinho."), "Brake later into  Moinho.");
}

// Some guides have corners without a name: no rewrite ever says one.
TEST(corner_names_in_lines, an_unnamed_corner_is_never_said) {
  InstalledSwitches off{{"nr.name_alone", false}};
  for (const bool portuguese : {false, true}) {
    Session session;
    session.portuguese = portuguese;
    // The nameless corner goes first in both lists, ahead of the named ones. An empty string is
    // found at the start of any text, so a search that let it through would touch each of the
    // lines below.
    session.facts["corner_turns"] = "\t7\tmedium\n" + session.facts["corner_turns"];
    session.facts["corner_famous"] = "\n" + session.facts["corner_famous"];
    const std::string lines[] = {"Brake later.", "Turn 7 is slow.", "Curva 7 ok.", "Go (now)."};
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      EXPECT_EQ(session.rewrite(line), line);
      EXPECT_EQ(session.first(line), line);
    }
    const std::string named = session.first("Brake later into Moinho.");
    // Empty brackets or a doubled comma would betray an empty piece put into the sentence.
    EXPECT_EQ(named.find("()"), std::string::npos);
    EXPECT_EQ(named.find(", ,"), std::string::npos);
    // The named line went through `first`, which does not count mentions, so an entry here could
    // only come from the nameless corner.
    EXPECT_TRUE(session.counts.counts.empty());
    EXPECT_EQ(session.announced, Names{"Moinho"});
  }
}

// The corners and surnames are kept between calls: a rewrite must read the
// facts given, however often they change, just as a first call on a new
// thread (nothing kept) does.
TEST(claims_corner_names_rewrite, follows_changed_corner_facts_back_and_forth) {
  InstalledSwitches off{{"nr.name_alone", false}};
  const Facts plain = testing::corner_facts_fixture();
  // Each variant changes one thing the functions may have kept: turns and corner names, the famous
  // list, or the drivers, where Farol becomes a surname as well as a corner.
  Facts renamed = plain;
  renamed["corner_turns"] = "Moinho\t9\tslow\nFarol\t18-19\tchicane\nAna\t3\tfast";
  Facts not_famous = plain;
  not_famous["corner_famous"] = "Moinho";
  Facts new_driver = plain;
  new_driver["drivers"] = "Ana Souza\nTom Farol";
  const Facts* cases[] = {&plain, &renamed, &not_famous, &new_driver};
  const std::string lines[] = {"Brake later into Moinho. Farol is slow.",
                               "Farol again, then Ana.", "Watch Farol."};
  // Counts and introductions start empty on each run, so two runs on the same facts can differ
  // only through something kept inside the functions. The first mentions run second and see the
  // names that the rewrite introduced.
  const auto run = [&](const Facts& facts) {
    CornerNameIndex counts;
    Names announced;
    std::vector<std::string> out;
    for (const std::string& line : lines)
      out.push_back(claims_corner_names_rewrite(line, facts, false, counts, announced));
    for (const std::string& line : lines)
      out.push_back(claims_corner_first_mentions(line, facts, false, announced));
    return out;
  };
  std::vector<std::vector<std::string>> fresh;
  for (const Facts* facts : cases) {
    // Joined at once, so the threads run one after another: `fresh` needs no lock and its order
    // matches `cases`.
    std::thread([&] { fresh.push_back(run(*facts)); }).join();
  }
  // The variants must give different results, or the loop below would pass even with stale facts.
  EXPECT_NE(fresh[0], fresh[1]);
  EXPECT_NE(fresh[0], fresh[2]);
  EXPECT_NE(fresh[0], fresh[3]);
  for (int pass = 0; pass < 2; ++pass) {
    // Goes back to earlier facts as well as on to new ones. As a pass ends and begins with 0, the
    // second pass also covers a repeat with unchanged facts.
    for (std::size_t c : {0, 1, 0, 2, 3, 2, 0}) {
      SCOPED_TRACE(c);
      EXPECT_EQ(run(*cases[c]), fresh[c]);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
