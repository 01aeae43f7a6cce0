/*
 * Checks how digest_topic_offers turns catalogue rows into the lines of one topic, and that the
 * built-in catalogue holds the expected rows. The early tests pass small tables built from fake
 * entry functions; the later ones call the form without a table argument and so run the real
 * entries. Each call gets a context made from a Moment, which owns the snapshot, facts and digest.
 * Three results are kept apart: nullopt when no row is kept, an empty list when the kept rows say
 * nothing, and lines otherwise.
 */
#include "engine/knowledge/catalogue_entries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/digest/digest_state.h"
#include "engine/digest/news_gate.h"
#include "engine/features/tests/installed_switches.h"
#include "engine/knowledge/car_state.h"
#include "engine/knowledge/damage_skill.h"
#include "engine/knowledge/tyre_management.h"
#include "engine/knowledge/tyres_entry.h"

namespace wendivalo::engine {
namespace {

using Lines = std::vector<SkillNote>;

// Entry functions that say who they are, so the order of the calls shows.
Lines first_entry(const EntryContext&) { return {{true, "first"}}; }
// Two lines from one call show that the lines of a row stay together and in order when the rows
// are joined.
Lines second_entry(const EntryContext&) { return {{false, "second a"}, {true, "second b"}}; }
Lines third_entry(const EntryContext&) { return {{true, "third"}}; }
// Stands for a row that is kept but has nothing to say, which must not look the same as having no
// row.
Lines silent_entry(const EntryContext&) { return {}; }

// Sets only the fields that decide whether and when a row is called; the others keep their
// defaults. Without a switch name the row does not depend on any switch.
CatalogueEntry row(EntryFunction function, std::string_view topic, std::uint8_t order,
                   std::string_view switch_name = "") {
  CatalogueEntry entry;
  entry.function = function;
  entry.topic = topic;
  entry.order = order;
  entry.switch_name = switch_name;
  return entry;
}

// Owns what a context is made from, so a test can change the snapshot or facts first and then call
// context() for a fresh one. The last argument is the same word, "clear", for every test.
struct Moment {
  snapshot::GameSnapshot snapshot;
  Facts facts;
  DigestState digest;
  EntryContext context() const { return EntryContext{snapshot, facts, digest, "clear"}; }
};

// The baseline for a car with nothing wrong. Tests that expect the healthy line rely on these
// values causing no line from the car entries, so change them with care.
Moment with_player() {
  Moment moment;
  // The player detail is optional and starts empty; it has to exist before its fields can be set.
  moment.snapshot.player.emplace();
  moment.snapshot.player->water_temp_c = 85;
  for (auto& wheel : moment.snapshot.player->wheels) {
    wheel.carcass_temp_c = 90;
    wheel.wear = 0.9;
  }
  return moment;
}

// Turns nullopt and an empty list into the same empty vector, so it suits only checks that expect
// some lines. Tests that need to tell the two apart compare the optional itself.
std::vector<std::string> texts(const std::optional<Lines>& lines) {
  std::vector<std::string> out;
  if (lines) {
    for (const SkillNote& line : *lines) out.push_back(line.text);
  }
  return out;
}

TEST(digest_topic_offers, calls_a_topics_rows_by_order_keeping_table_order_among_equals) {
  // For "pace" the fuel row and the row without a function drop out. The rows of order 0 come
  // first, first_entry before second_entry as in the table, and third_entry with order 2 comes
  // last although it is listed first.
  const CatalogueEntry table[] = {
      row(third_entry, "pace", 2),  row(first_entry, "pace", 0), row(first_entry, "fuel", 0),
      row(second_entry, "pace", 0), row(nullptr, "pace", 0),  // names the topic only
  };
  const Moment moment = with_player();
  const auto lines = digest_topic_offers(table, "pace", moment.context());
  ASSERT_TRUE(lines);
  const Lines want{{true, "first"}, {false, "second a"}, {true, "second b"}, {true, "third"}};
  EXPECT_EQ(*lines, want);
}

TEST(digest_topic_offers, keeps_only_rows_whose_switch_is_empty_or_on) {
  // Both switches are given a value here so that the result does not hang on their defaults.
  const InstalledSwitches switches{{"sk.rules", false}, {"sk.consistency", true}};
  const CatalogueEntry table[] = {
      row(first_entry, "pace", 0, "sk.rules"), row(second_entry, "pace", 1, "sk.consistency"),
      row(third_entry, "pace", 2, "no.such_switch"),  // an unknown name is off
  };
  const Moment moment = with_player();
  EXPECT_EQ(texts(digest_topic_offers(table, "pace", moment.context())),
            (std::vector<std::string>{"second a", "second b"}));
}

TEST(digest_topic_offers, gives_nothing_when_no_row_is_kept) {
  const InstalledSwitches switches{{"sk.rules", false}};
  // Each row fails for a different reason: no function, a switch that is off, and a capital letter
  // in the topic. The empty topic asked for below matches no row at all.
  const CatalogueEntry table[] = {
      row(nullptr, "fuel", 0), row(first_entry, "car", 0, "sk.rules"),
      row(first_entry, "Pace", 0),  // topics compare exactly
  };
  const Moment moment = with_player();
  for (std::string_view topic : {"fuel", "car", "pace", ""}) {
    SCOPED_TRACE(topic);
    EXPECT_EQ(digest_topic_offers(table, topic, moment.context()), std::nullopt);
  }
}

TEST(digest_topic_offers, says_the_car_is_healthy_when_its_rows_give_no_line) {
  // Two equally silent rows show that the healthy line belongs to the "car" topic alone; "tyres"
  // stays an empty list.
  const CatalogueEntry table[] = {
      row(silent_entry, "car", 0),
      row(silent_entry, "tyres", 0),
  };
  const Lines healthy{{false, "car healthy: no damage, temperatures normal"}};
  const Moment player = with_player();
  EXPECT_EQ(digest_topic_offers(table, "car", player.context()), healthy);
  EXPECT_EQ(digest_topic_offers(table, "tyres", player.context()), Lines{});

  const Moment no_player;  // kept rows but no player detail: an empty list, not nothing
  EXPECT_EQ(digest_topic_offers(table, "car", no_player.context()), Lines{});

  // One line from a car row is enough to keep the healthy line out.
  const CatalogueEntry speaking[] = {row(first_entry, "car", 0)};
  EXPECT_EQ(digest_topic_offers(speaking, "car", player.context()), (Lines{{true, "first"}}));
}

TEST(catalogue_entries, holds_the_nineteen_entries_in_catalogue_order) {
  // The function is held only as present or absent, so this table does not notice two entry
  // functions being swapped. Tests further down compare the lines of some entries with direct
  // calls.
  struct Want {
    std::string_view name, topic, switch_name;
    bool function;
    std::uint8_t order, first_flag, second_flag;
  };
  const Want want[] = {
      {"pace", "pace", "", false, 0, 0, 0},
      {"fight", "fight", "", false, 0, 0, 0},
      {"incident", "incident", "", false, 0, 0, 0},
      {"session", "session", "", false, 0, 0, 0},
      {"result", "result", "", false, 0, 0, 0},
      {"track", "track", "", false, 0, 0, 0},
      {"fuel", "fuel", "", false, 0, 0, 0},
      {"traffic", "traffic", "", false, 0, 0, 0},
      {"strategy", "strategy", "", false, 0, 0, 0},
      {"tyres", "tyres", "", true, 0, 0, 0},
      {"tyre_management", "tyres", "sk.tyre_management", true, 1, 1, 0},
      {"car_state", "car", "", true, 0, 0, 0},
      {"damage", "car", "", true, 1, 0, 0},
      {"traction_help", "car", "sk.traction_help", true, 2, 0, 0},
      {"track_knowledge", "track_knowledge", "sk.track_knowledge", true, 0, 0, 0},
      {"rules", "rules", "sk.rules", true, 0, 0, 0},
      {"car_controls", "car_controls", "sk.car_controls", true, 0, 0, 0},
      {"corner_conditions", "track_knowledge", "sk.corner_conditions", true, 1, 1, 0},
      {"consistency", "stint", "sk.consistency", true, 0, 1, 0},
  };
  const auto table = catalogue_entries();
  // Must stop the test on a mismatch, because the loop indexes both tables and the checks after it
  // use fixed positions up to 18. A row inserted in the middle shifts those positions too.
  ASSERT_EQ(table.size(), std::size(want));
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    const CatalogueEntry& entry = table[i];
    EXPECT_EQ(entry.name, want[i].name);
    EXPECT_EQ(entry.topic, want[i].topic);
    EXPECT_EQ(entry.switch_name, want[i].switch_name);
    EXPECT_EQ(entry.function != nullptr, want[i].function);
    EXPECT_EQ(entry.order, want[i].order);
    EXPECT_EQ(entry.first_flag, want[i].first_flag);
    EXPECT_EQ(entry.second_flag, want[i].second_flag);
    // Rows without a function only name their topic, so nothing is asked of their question,
    // sessions or sims.
    if (want[i].function) {
      EXPECT_FALSE(entry.question.empty());
      EXPECT_FALSE(entry.sessions.empty());
      EXPECT_FALSE(entry.sims.empty());
    }
  }
  // Changes the situations into their words, so a failure prints readable names and the order of
  // the occasions is compared as well.
  const auto occasions = [&](std::size_t i) {
    std::vector<std::string_view> words;
    for (Situation s : table[i].occasions) words.push_back(situation_word(s));
    return words;
  };
  using Words = std::vector<std::string_view>;
  EXPECT_EQ(occasions(0), (Words{"recovery", "clear", "finish", "qualifying", "practice"}));
  EXPECT_EQ(occasions(3), (Words{"pre_race", "last_laps", "pit", "garage", "recovery", "clear",
                                 "caution", "qualifying", "practice"}));
  EXPECT_EQ(occasions(4), (Words{"finish"}));
  EXPECT_EQ(occasions(10), (Words{"pit", "garage", "recovery", "clear"}));
  EXPECT_TRUE(table[16].occasions.empty());  // car controls: asked for only
  // Tyre management and consistency: races only.
  for (std::size_t i : {10u, 18u}) {
    // The size has to be settled before the first element is read.
    ASSERT_EQ(table[i].sessions.size(), 1u);
    EXPECT_EQ(table[i].sessions[0], snapshot::SessionKind::race);
  }
  EXPECT_EQ(table[10].game_notes.size(), 4u);
  EXPECT_EQ(table[10].game_notes[2].note,
            "\"the game gives\", never a promise; never cliff or grip (none measured)");
  EXPECT_EQ(table[9].game_notes.size(), 5u);
  EXPECT_EQ(table[15].game_notes.size(), 6u);
  EXPECT_EQ(table[11].second_numbers.size(), 5u);
}

TEST(catalogue_entries, serve_the_programs_topics) {
  // A topic whose rows have no function falls back to the digest's own notes.
  const Moment healthy = with_player();
  for (std::string_view topic :
       {"pace", "fight", "incident", "session", "result", "track", "fuel", "traffic", "strategy"}) {
    SCOPED_TRACE(topic);
    EXPECT_EQ(digest_topic_offers(topic, healthy.context()), std::nullopt);
  }
  EXPECT_EQ(digest_topic_offers("car_state", healthy.context()),
            std::nullopt);  // a name, not a topic

  // Tyres: the tyres entry's own lines.
  const auto tyres = digest_topic_offers("tyres", healthy.context());
  ASSERT_TRUE(tyres);
  EXPECT_EQ(*tyres, tyres_entry(healthy.context()));
  EXPECT_FALSE(tyres->empty());

  // Car: nothing wrong and no facts gives the healthy line; without the
  // player's car an empty list.
  EXPECT_EQ(digest_topic_offers("car", healthy.context()),
            (Lines{{false, "car healthy: no damage, temperatures normal"}}));
  const Moment no_player;
  EXPECT_EQ(digest_topic_offers("car", no_player.context()), Lines{});

  // A flat tyre: the car state's line, first of the topic.
  Moment flat = with_player();
  flat.snapshot.player->wheels[3].flat = true;
  const auto car = digest_topic_offers("car", flat.context());
  ASSERT_TRUE(car);
  ASSERT_FALSE(car->empty());
  // car_state has order 0 and damage order 1 within the topic, so the first line must be the car
  // state's.
  EXPECT_EQ(car->front(), car_state_entry(flat.context()).front());

  // A dented car on track: the damage skill's notes follow the car state's.
  Moment dented = with_player();
  dented.snapshot.player->dents[2] = 1;
  const auto hurt = digest_topic_offers("car", dented.context());
  const auto damage = skill_damage(dented.snapshot, dented.facts);
  ASSERT_TRUE(hurt);
  ASSERT_FALSE(damage.empty());
  // traction_help has order 2 and would follow the damage notes, so this also needs it to give no
  // line for this moment.
  EXPECT_EQ(hurt->back(), damage.back());
}

TEST(catalogue_entries, tyre_management_follows_the_tyres_entry_while_its_switch_is_on) {
  // Empties the news gate first, so nothing remembered from an earlier test in the same process
  // can change the lines compared here.
  digest_news_gate_forget_all();
  // A race where the tread will not last and the rears spin again.
  Moment race = with_player();
  race.snapshot.session.session_kind = snapshot::SessionKind::race;
  race.snapshot.session.time_s = 1200;
  race.facts = {{"laps_left", "10"},   {"tyre_laps", "8"},    {"tread_pct", "40"},
                {"slip_kind", "spin"}, {"slip_again", "yes"}, {"slip_what", "spinning at Turn 4"}};
  // The expected lines come from direct calls made before the topic is asked for, so the entries
  // have to give the same lines again when the catalogue calls them.
  const Lines tyres = tyres_entry(race.context());
  const Lines save = tyre_management_lines(race.context());
  ASSERT_FALSE(save.empty());
  {
    const InstalledSwitches on{{"sk.tyre_management", true}};
    // tyres has order 0 and tyre_management order 1 in the same topic, so the second list is
    // appended whole after the first. The block around this ends the life of "on" before "off" is
    // built.
    Lines want = tyres;
    want.insert(want.end(), save.begin(), save.end());
    EXPECT_EQ(digest_topic_offers("tyres", race.context()), want);
  }
  const InstalledSwitches off{{"sk.tyre_management", false}};
  EXPECT_EQ(digest_topic_offers("tyres", race.context()), tyres);
}

TEST(catalogue_entries, switched_off_entries_leave_their_topic_unserved) {
  // track_knowledge is served by two rows, its own and corner_conditions, so both switches must be
  // off before the topic gives nothing. "stint" hangs on sk.consistency alone.
  const InstalledSwitches off{
      {"sk.rules", false},           {"sk.car_controls", false},      {"sk.consistency", false},
      {"sk.track_knowledge", false}, {"sk.corner_conditions", false}, {"sk.traction_help", false}};
  const Moment moment = with_player();
  for (std::string_view topic : {"rules", "car_controls", "stint", "track_knowledge"}) {
    SCOPED_TRACE(topic);
    EXPECT_EQ(digest_topic_offers(topic, moment.context()), std::nullopt);
  }
  // The car state has no switch: the car topic stays served.
  EXPECT_TRUE(digest_topic_offers("car", moment.context()));
}

}  // namespace
}  // namespace wendivalo::engine
