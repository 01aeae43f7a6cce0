/*
 * Tests the context that claim checks read, chiefly its rival list, and the lookups made over that
 * list. Most tests fill a small facts map, build a context from it and question the result. They
 * index the rival list directly, so they rest on its order: names from `drivers`, then new ones
 * from `rivals`, then the cars beside us. Finding a rival in a text also depends on the
 * pe.name_said switch, which is installed around the calls and not when the context is built.
 */
#include "engine/guard/claims/claim_context.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/guard/text/derived_facts.h"

namespace wendivalo::engine {
namespace {

TEST(claim_context_new, keys_sides_and_no_repeats) {
  const Facts facts{{"drivers", "Ivo Trask\n\nNils Orwen\nAnn Ox\n    "},
                    {"rivals", "Ivo Trask"},
                    {"driver_ahead", "Nils Orwen"},
                    {"driver_behind", "Lia \u00C9LAN"},
                    {"session_kind", "race"}};
  const ClaimContext context = claim_context_new(facts, false);
  ASSERT_EQ(context.rival_list.size(),
            3u);  // Ox is too short a key, a blank name has none; Orwen met twice
  EXPECT_EQ(context.rival_list[0].name, "Ivo Trask");
  EXPECT_EQ(context.rival_list[0].key, "trask");
  // Side 0 is the car ahead, 1 the car behind and 2 a rival in neither place.
  EXPECT_EQ(context.rival_list[0].side, 2);
  EXPECT_TRUE(context.rival_list[0].listed);
  EXPECT_EQ(context.rival_list[1].key, "orwen");
  EXPECT_EQ(context.rival_list[1].side, 0);
  // `rivals` does not hold Orwen; being the car ahead is enough to be listed.
  EXPECT_TRUE(context.rival_list[1].listed);
  EXPECT_EQ(context.rival_list[2].key, "\u00E9lan");  // full lower-casing, 4 characters
  EXPECT_EQ(context.rival_list[2].side, 1);
  EXPECT_TRUE(context.race);
  EXPECT_FALSE(context.portuguese);

  // "Race" with a capital is not the session kind "race", so the race flag below stays false.
  const Facts only_drivers{{"drivers", "Ivo Trask"}, {"session_kind", "Race"}};
  const ClaimContext other = claim_context_new(only_drivers, true);
  ASSERT_EQ(other.rival_list.size(), 1u);
  // A name found in `drivers` alone joins the list but is not marked as listed.
  EXPECT_FALSE(other.rival_list[0].listed);
  EXPECT_FALSE(other.race);
  // Comparing addresses shows that the context refers to the shared table of its language and
  // holds no copy.
  EXPECT_EQ(&other.phrases, &claim_phrase_tables(true));
  EXPECT_EQ(&context.phrases, &claim_phrase_tables(false));

  const Facts none;
  const ClaimContext empty = claim_context_new(none, false);
  EXPECT_TRUE(empty.rival_list.empty());
  EXPECT_FALSE(empty.race);
}

// A field of 150 cars: each name once, in the order first met, whichever list
// meets it again, and listed when `rivals` has its line.
TEST(claim_context_new, a_long_field_each_name_once_in_the_order_met) {
  std::string drivers;
  std::string rivals;
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) {
    names.push_back("Ana Surname" + std::to_string(i));
    drivers += names.back() + "\n";
    if (i % 7 == 0) drivers += names.back() + "\n";  // met twice in one list
    // Car 35 is a multiple of both 5 and 7: it comes twice in `drivers` and once in `rivals`, and
    // must still give one entry.
    if (i % 5 == 0) rivals += names.back() + "\n";
  }
  rivals += "Bo Newcomer\n";
  const Facts facts{{"drivers", drivers},
                    {"rivals", rivals},
                    {"driver_ahead", names[40]},
                    {"driver_behind", "Cy Latecomer"}};
  const ClaimContext context = claim_context_new(facts, false);
  // The 150 names plus two newcomers, one from `rivals` and one from `driver_behind`; the repeats
  // and the car ahead add nothing.
  ASSERT_EQ(context.rival_list.size(), names.size() + 2);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(context.rival_list[i].name, names[i]);
    EXPECT_EQ(context.rival_list[i].key, "surname" + std::to_string(i));
    // The entry was first met in `drivers`, so meeting the name again in `rivals` has to mark that
    // entry and not add another.
    EXPECT_EQ(context.rival_list[i].listed, i % 5 == 0 || i == 40);
    EXPECT_EQ(context.rival_list[i].side, i == 40 ? 0 : 2);
  }
  EXPECT_EQ(context.rival_list[names.size()].name, "Bo Newcomer");
  EXPECT_TRUE(context.rival_list[names.size()].listed);
  // Found in neither list, the car behind is added last, and is listed all the same.
  EXPECT_EQ(context.rival_list[names.size() + 1].name, "Cy Latecomer");
  EXPECT_EQ(context.rival_list[names.size() + 1].side, 1);
  EXPECT_TRUE(context.rival_list[names.size() + 1].listed);
}

// The rivals of contexts built from the facts alone, kept apart from the facts'
// own lifetime by the context, as a list of plain values to compare.
std::vector<std::string> rival_rows_of(const ClaimContext& context) {
  // One string per rival lets a single comparison cover the whole list and show what differs; a
  // field left out here goes uncompared. The place is written even when it is not known, so
  // unknown places must hold the same value in both lists.
  std::vector<std::string> rows;
  for (const ClaimRival& rival : context.rival_list)
    rows.push_back(rival.name + "|" + rival.key + "|" + std::to_string(rival.place_known) + "|" +
                   std::to_string(rival.place) + "|" + std::to_string(rival.listed) + "|" +
                   std::to_string(rival.side));
  return rows;
}

ClaimContext context_passed_on(const Facts& facts) {
  // Returning a named local lets the context be moved or built in place; its rival list must hold
  // good either way.
  ClaimContext made = claim_context_new(facts, true);
  return made;
}

TEST(claim_context_new, contexts_over_one_moment_share_its_rivals) {
  const Facts facts{{"drivers", "Ivo Trask\nNils Orwen\nAbe Crane"},
                    {"rivals", "Abe Crane"},
                    {"driver_ahead", "Nils Orwen"},
                    {"driver_behind", "Lia Newcomer"},
                    {"field_gaps", "Ivo Trask\t1\tx\t5\nNils Orwen\t2\tx\t4"},
                    {"session_kind", "race"}};
  // Both contexts below are built from this one object, which is what allows them to share a list.
  const DerivedFacts moment{facts};
  const ClaimContext english = claim_context_new(moment, false);
  const ClaimContext portuguese = claim_context_new(moment, true);
  // One list for every line of the moment, worked out once.
  EXPECT_EQ(&english.rival_list, &portuguese.rival_list);
  EXPECT_EQ(&english.rival_list, &derived_claim_rivals(moment));
  EXPECT_TRUE(english.race);
  EXPECT_TRUE(portuguese.portuguese);
  // The same rivals as a context of the facts alone, which keeps its own
  // list wherever it is passed.
  const ClaimContext alone = context_passed_on(facts);
  ASSERT_EQ(alone.rival_list.size(), 4u);
  // One context is Portuguese and the other English, so this also shows that the language does not
  // change the rivals.
  EXPECT_EQ(rival_rows_of(alone), rival_rows_of(english));
  EXPECT_EQ(alone.rival_list[3].name, "Lia Newcomer");
  // Index 1 is Nils Orwen, whose gap row ends in 4.
  EXPECT_EQ(alone.rival_list[1].place, 4);
}

TEST(claim_context_new, class_place_from_the_first_readable_gap_row) {
  // A gap row is split by tabs, with the driver's name first and the class place fourth. The place
  // must fit 8 bits, so 300 is refused. A leading "+" is read, but "-7", " 7" and "P7" are not.
  // The name must match whole, so "Ivo Traskk" gives Trask nothing.
  struct Row {
    std::string field_gaps;
    std::optional<std::uint8_t> place;
  };
  const Row rows[] = {
      {"Ivo Trask\t+1.2\tx\t7", 7},
      {"Ivo Trask\t+1.2\tx\t+7\tmore", 7},
      {"Ivo Trask\t+1.2\tx\t-7", std::nullopt},
      {"Ivo Trask\t+1.2\tx\t300", std::nullopt},
      {"Ivo Trask\t+1.2\tx", std::nullopt},
      {"Ivo Trask\t1\tx\t 7", std::nullopt},
      {"Ivo Trask\t1\tx\tP7\nIvo Trask\t1\tx\t8", 8},  // an unreadable row is passed over
      {"Ivo Trask\t1\tx\t3\nIvo Trask\t1\tx\t8", 3},   // the first readable row wins
      {"Ivo Trask\t1\tx\t8\nAbe Crane\t1\tx\t3\nIvo Trask\t1\tx\t2", 8},
      {"Ivo Trask\t1\tx\t9\r\nNils Orwen\t2\tx\t4\r\n", 9},
      {"Ivo Traskk\t1\tx\t9", std::nullopt},
  };
  for (const Row& row : rows) {
    const Facts facts{{"drivers", "Ivo Trask"}, {"field_gaps", row.field_gaps}};
    const ClaimContext context = claim_context_new(facts, false);
    ASSERT_EQ(context.rival_list.size(), 1u);
    const ClaimRival& rival = context.rival_list[0];
    // An unreadable place has to show as not known, which leaves the number itself unchecked in
    // those rows.
    EXPECT_EQ(rival.place_known, row.place.has_value()) << row.field_gaps;
    if (row.place) {
      EXPECT_EQ(rival.place, *row.place) << row.field_gaps;
    }
  }
  // Each driver gets the place of his own row, whatever the order of the rows.
  const Facts field{{"drivers", "Nils Orwen\nAbe Crane\nIvo Trask"},
                    {"field_gaps", "Ivo Trask\t1\tx\t5\nAbe Crane\t2\tx\t6\nNils Orwen\t3\tx\t4"}};
  // The gap rows run in the reverse order of the drivers. Orwen is the first driver but has the
  // last row, so matching by position would give him 5 instead of 4.
  const ClaimContext all = claim_context_new(field, false);
  ASSERT_EQ(all.rival_list.size(), 3u);
  EXPECT_EQ(all.rival_list[0].name, "Nils Orwen");
  EXPECT_EQ(all.rival_list[0].place, 4);
  EXPECT_EQ(all.rival_list[1].place, 6);
  EXPECT_EQ(all.rival_list[2].place, 5);
  const Facts crlf{{"drivers", "Nils Orwen"},
                   {"field_gaps", "Ivo Trask\t1\tx\t9\r\nNils Orwen\t2\tx\t4\r\n"}};
  // The "\r" ending the first row must not stick to the next name, nor the second one to the
  // place.
  EXPECT_EQ(claim_context_new(crlf, false).rival_list[0].place, 4);
}

TEST(claim_rival_named, finds_the_key_at_word_bounds) {
  const Facts facts{{"drivers", "Ivo Trask\nNils Orwen"}};
  const ClaimContext context = claim_context_new(facts, false);
  struct Row {
    std::string_view lowered;
    const char* name;  // nullptr: no rival
  };
  // An apostrophe bounds a word; a letter or a digit does not. In "trasky, then trask" the search
  // has to go on after the first failed hit. In "orwen and trask" the name that comes first in the
  // text wins, although Trask is first in the list.
  const Row rows[] = {
      {"trask is out of reach", "Ivo Trask"},
      {"o'trask", "Ivo Trask"},
      {"trasky is close", nullptr},
      {"trask2", nullptr},
      {"\u00E9trask", nullptr},  // an accented letter is no bound
      {"trasky, then trask", "Ivo Trask"},
      {"orwen and trask", "Nils Orwen"},
      {"box now", nullptr},
  };
  for (const Row& row : rows) {
    const ClaimRival* rival = claim_rival_named(context, row.lowered);
    if (row.name == nullptr) {
      EXPECT_EQ(rival, nullptr) << row.lowered;
    } else {
      ASSERT_NE(rival, nullptr) << row.lowered;
      EXPECT_EQ(rival->name, row.name) << row.lowered;
    }
  }
}

TEST(claim_rival_named, a_full_name_wins_when_names_are_said_whole) {
  const Facts facts{{"drivers", "Ivo Trask\nNils Orwen"}};
  const ClaimContext context = claim_context_new(facts, false);
  {
    // The block ends this object's life before the off case installs its own switch.
    const InstalledSwitches on{{"pe.name_said", true}};
    ASSERT_NE(claim_rival_named(context, "orwen and ivo trask"), nullptr);
    EXPECT_EQ(claim_rival_named(context, "orwen and ivo trask")->name, "Ivo Trask");
    // Two spaces between the names still count as the full name.
    EXPECT_EQ(claim_rival_named(context, "orwen and ivo  trask")->name, "Ivo Trask");
    // With no full name in the text, the earliest surname decides again.
    EXPECT_EQ(claim_rival_named(context, "orwen and trask")->name, "Nils Orwen");
  }
  const InstalledSwitches off{{"pe.name_said", false}};
  // The same text as in the first case: with the switch off, the earlier surname beats the later
  // full name.
  EXPECT_EQ(claim_rival_named(context, "orwen and ivo trask")->name, "Nils Orwen");
}

TEST(claim_rival_named, a_shared_key_names_the_first_listed) {
  const Facts facts{{"drivers", "A. Orwen\nB. Orwen"}};
  const ClaimContext context = claim_context_new(facts, false);
  ASSERT_EQ(context.rival_list.size(), 2u);
  // Both drivers have the key "orwen", so the surname cannot tell them apart and list order
  // decides.
  EXPECT_EQ(claim_rival_named(context, "orwen is close")->name, "A. Orwen");
  const InstalledSwitches on{{"pe.name_said", true}};
  // The initial makes this a full name, which picks the second driver despite the shared key.
  EXPECT_EQ(claim_rival_named(context, "b. orwen is close")->name, "B. Orwen");
}

TEST(claim_rival_gap, beside_us_from_the_gap_facts_else_from_the_gap_rows) {
  const Facts facts{{"drivers", "Ivo Trask\nNils Orwen\nLia Elan\nRui Vaz"},
                    {"driver_ahead", "Nils Orwen"},
                    {"gap_ahead", "0,8"},
                    {"field_gaps", "Ivo Trask\t+1.2\tx\t7\nLia Elan\t1,2\tx\t5\nRui Vaz"}};
  const ClaimContext context = claim_context_new(facts, false);
  // Trask is not beside us, so his gap comes from his row, where "+1.2" reads as 1.2.
  EXPECT_EQ(claim_rival_gap(facts, context.rival_list[0]), 1.2);
  // Orwen has no gap row; his 0.8 comes from `gap_ahead`, where a decimal comma is read.
  EXPECT_EQ(claim_rival_gap(facts, context.rival_list[1]), 0.8);
  EXPECT_EQ(claim_rival_gap(facts, context.rival_list[2]), std::nullopt);  // no comma here
  // This row holds a name and no gap column, which gives no value and not zero.
  EXPECT_EQ(claim_rival_gap(facts, context.rival_list[3]), std::nullopt);
}

TEST(claim_rival_reach, the_side_fact_decides_before_the_targets) {
  Facts facts{{"drivers", "Ivo Trask\nNils Orwen"},
              {"driver_ahead", "Nils Orwen"},
              {"reach_ahead", "maybe"},
              {"leader_driver", "Nils Orwen"},
              {"leader_gain", "2.0"},
              {"leader_pace", "3.0"},
              {"leader_quicker", "yes"},
              {"podium_driver", "Ivo Trask"},
              {"podium_gain", "4.0"},
              {"podium_pace", "3.0"},
              {"podium_quicker", "yes"}};
  // The steps below edit the facts without building the context again. That works because the
  // reach is worked out from the facts passed in, and no edit touches the names or `driver_ahead`.
  ClaimContext context = claim_context_new(facts, false);
  // The unknown word "maybe" gives "none", even though the leader facts alone would make Orwen
  // reachable.
  EXPECT_EQ(claim_rival_reach(facts, context.rival_list[1]), "none");
  // Trask is not beside us, so the podium facts decide: a gain of 4.0 is above the pace of 3.0,
  // and being quicker does not help.
  EXPECT_EQ(claim_rival_reach(facts, context.rival_list[0]), "out_of_reach");
  facts.erase("reach_ahead");
  // Without the side fact the leader facts take over: 2.0 is within 3.0 and he is marked as
  // quicker.
  EXPECT_EQ(claim_rival_reach(facts, context.rival_list[1]), "reachable");
  facts.erase("leader_quicker");
  // Numbers that fit are not enough once `leader_quicker` is gone.
  EXPECT_EQ(claim_rival_reach(facts, context.rival_list[1]), "out_of_reach");
  facts["leader_quicker"] = "yes";
  facts["leader_pace"] = "3,0";  // no comma reading in the race maths
  EXPECT_EQ(claim_rival_reach(facts, context.rival_list[1]), "out_of_reach");
  facts.erase("leader_gain");
  // Without the gain there is nothing to judge, so the answer is empty and not "out_of_reach".
  EXPECT_EQ(claim_rival_reach(facts, context.rival_list[1]), std::nullopt);
}

TEST(claim_clause_only_names_rival, a_name_and_at_most_one_more_word_without_digits) {
  const Facts facts{{"drivers", "Ivo Trask"}};
  const ClaimContext context = claim_context_new(facts, false);
  EXPECT_TRUE(claim_clause_only_names_rival(context, "Trask"));
  // The first name is the one extra word allowed beside the key.
  EXPECT_TRUE(claim_clause_only_names_rival(context, "Ivo Trask"));
  EXPECT_FALSE(claim_clause_only_names_rival(context, "Trask 1.2"));
  EXPECT_FALSE(claim_clause_only_names_rival(context, "Trask is close"));
  EXPECT_FALSE(claim_clause_only_names_rival(context, "box now"));

  // "Trask P2" is dropped with the bare name: one short word beside it does not keep a clause,
  // even with a digit in it.
  std::vector<std::string> clauses{"Trask", "Trask P2", "Trask is close", "box now"};
  drop_bare_rival_name_clauses(clauses, context);
  EXPECT_EQ(clauses, (std::vector<std::string>{"Trask is close", "box now"}));
}

TEST(trend_facts_for_sides, the_existing_trends_in_the_order_asked) {
  const Facts facts{{"trend_behind", "closing"}};
  const ClaimContext context = claim_context_new(facts, false);
  // Both sides are asked for but one trend exists; the missing one is left out, with no empty
  // entry in its place.
  const std::uint8_t both[] = {0, 1};
  EXPECT_EQ(trend_facts_for_sides(context, both), (std::vector<std::string_view>{"closing"}));
  const Facts two{{"trend_ahead", "opening"}, {"trend_behind", "closing"}};
  const ClaimContext context_two = claim_context_new(two, false);
  // Asking for behind first turns the result round, so the order comes from the request and not
  // from the facts.
  const std::uint8_t behind_first[] = {1, 0};
  EXPECT_EQ(trend_facts_for_sides(context_two, behind_first),
            (std::vector<std::string_view>{"closing", "opening"}));
}

}  // namespace
}  // namespace wendivalo::engine
