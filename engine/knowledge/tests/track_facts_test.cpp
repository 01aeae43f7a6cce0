/*
 * Checks how a track document becomes named text facts: pit figures, turn labels and the class
 * figures of the next coaching corner. Nearly all tests go through one helper that builds a
 * library, runs the writer over a set of earlier facts and returns the result for comparison as a
 * whole, so an unexpected extra fact fails too. Feature switches decide whether anything is
 * written and whether turn labels are added.
 */
#include "engine/knowledge/track_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/tests/installed_switches.h"
#include "engine/knowledge/tests/track_fixture.h"

namespace wendivalo::engine {
namespace {

using testing::library_of;
using testing::ring_document;
using testing::ring_snapshot;

TEST(knowledge_number_text, whole_within_a_twentieth_else_one_decimal) {
  struct Row {
    double value;
    std::string_view want;
  };
  const Row rows[] = {{23.0, "23"},    {22.96, "23"},   {22.9, "22.9"}, {60, "60"},
                      {24.97, "25"},   {24.94, "24.9"}, {0.04, "0"},    {-0.04, "0"},
                      {-7.26, "-7.3"}, {4, "4"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(knowledge_number_text(row.value), row.want);
  }
}

const char* kGpLayout = R"("layouts": [{"id": "gp", "length_m": {"v": 5000}, "primary": true}])";

// `facts` is a copy, so the caller's earlier facts stay as they were. The library ends with the
// call, so the facts returned must not refer into it.
Facts facts_for(const std::string& document, Facts facts = {},
                const snapshot::GameSnapshot& snap = ring_snapshot(5000, 0)) {
  const TrackLibrary library = library_of({document});
  track_knowledge_facts(library, DigestState{}, snap, facts);
  return facts;
}

// Figures marked V or S are written and those marked U are left out. These documents have no
// layouts or corners, so pit figures depend on neither.
TEST(track_knowledge_facts, writes_trusted_pit_figures) {
  struct Row {
    std::string name;
    std::string race;
    Facts want;
  };
  const Row rows[] = {
      {"green loss, V",
       R"("race": {"pit_loss_s": {"green": {"v": 22.9, "conf": "V"}}})",
       {{"kb_pit_loss_s", "22.9"}}},
      {"green loss, U", R"("race": {"pit_loss_s": {"green": {"v": 22.9, "conf": "U"}}})", {}},
      {"rounds up to whole",
       R"("race": {"pit_loss_s": {"green": {"v": 24.97, "conf": "S"}}})",
       {{"kb_pit_loss_s", "25"}}},
      {"one decimal",
       R"("race": {"pit_loss_s": {"green": {"v": 24.94, "conf": "S"}}})",
       {{"kb_pit_loss_s", "24.9"}}},
      {"all three",
       R"("race": {"pit_loss_s": {"green": {"v": 23, "conf": "V"}, "safety_car": {"v": 12.04, "conf": "S"}},
                                "pit_lane": {"speed_limit_kph": {"v": 60, "conf": "S"}}})",
       {{"kb_pit_loss_s", "23"}, {"kb_pit_loss_sc_s", "12"}, {"kb_pit_limit_kph", "60"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(facts_for(ring_document(row.race)), row.want);
  }
  // Writing replaces an earlier value.
  EXPECT_EQ(facts_for(ring_document(rows[0].race), {{"kb_pit_loss_s", "99"}}), rows[0].want);
}

const std::string kTurns =
    R"("corners": [{"id": "c1", "turns": [1]}, {"id": "c2", "turns": [2, 3]}, {"id": "c3", "turns": []},
                   {"id": "c4", "turns": [2, 3, 4]}])";

// A corner of several turns gives its range and then each turn, with labels already listed
// skipped: [2, 3, 4] adds only T2-4 and T4 after [2, 3]. The trailing line break in the earlier
// fact must not leave a blank line.
TEST(track_knowledge_facts, adds_turn_labels_to_corners_with_kn_offer_on) {
  const InstalledSwitches on{{"kn.offer", true}};
  EXPECT_EQ(facts_for(ring_document(kTurns)).at("corners"), "T1\nT2-3\nT2\nT3\nT2-4\nT4");
  const Facts earlier = {{"corners", "T1\nLa Source\n"}};
  EXPECT_EQ(facts_for(ring_document(kTurns), earlier).at("corners"),
            "T1\nLa Source\nT2-3\nT2\nT3\nT2-4\nT4");
  // No turns anywhere: an absent fact stays absent, a present one is kept.
  const std::string no_turns = ring_document(R"("corners": [{"id": "c1"}])");
  EXPECT_EQ(facts_for(no_turns), Facts{});
  EXPECT_EQ(facts_for(no_turns, {{"corners", "Eau Rouge"}}).at("corners"), "Eau Rouge");
}

TEST(track_knowledge_facts, leaves_corners_alone_with_kn_offer_off) {
  EXPECT_EQ(facts_for(ring_document(kTurns), {{"corners", "T9"}}), (Facts{{"corners", "T9"}}));
}

// The document has both turns and a V pit loss, so either would show up if the main switch or the
// track lookup failed to stop the writer.
TEST(track_knowledge_facts, writes_nothing_when_switched_off_or_on_an_unknown_track) {
  const std::string document =
      ring_document(kTurns + R"(, "race": {"pit_loss_s": {"green": {"v": 22.9, "conf": "V"}}})");
  const Facts earlier = {{"corners", "T9"}};
  {
    const InstalledSwitches off{{"sk.track_knowledge", false}, {"kn.offer", true}};
    EXPECT_EQ(facts_for(document, earlier), earlier);
  }
  const InstalledSwitches on{{"kn.offer", true}};
  snapshot::GameSnapshot elsewhere = ring_snapshot(5000, 0);
  elsewhere.session.track_name = "Elsewhere";
  EXPECT_EQ(facts_for(document, earlier, elsewhere), earlier);
}

// The one coaching corner, 1,000 m ahead of a car at the start line.
std::string coaching_corner(std::string_view by_class) {
  // `by_class` is pasted in as a JSON object keyed by class word. Heavy braking with a note is
  // what makes this a coaching corner.
  return ring_document(std::string(kGpLayout) +
                       R"(, "corners": [{"id": "c1", "turns": [1], "distance_m": {"v": 1000},
                          "braking": {"level": "heavy", "note": "Brake hard."}, "by_class": )" +
                       std::string(by_class) + "}]");
}

// The default car is an LMGT3, which maps to "gt3". Only that entry is read: "all" neither fills
// gaps nor stands in for a missing class, and an entry marked U gives nothing. Figures use the
// same rounding, so 92.96 becomes "93" and 254.94 "254.9".
TEST(track_knowledge_facts, writes_the_class_figures_of_the_next_coaching_corner) {
  struct Row {
    std::string name;
    std::string by_class;
    Facts want;
  };
  const Row rows[] = {
      {"the class entry, not all",
       R"({"all": {"gear": 2, "conf": "V"},
           "gt3": {"gear": 3, "apex_kph": 92.96, "brake_from_kph": 254.94, "conf": "S"}})",
       {{"kb_gear", "3"}, {"kb_apex_kph", "93"}, {"kb_brake_kph", "254.9"}}},
      {"only all", R"({"all": {"gear": 2, "conf": "V"}})", {}},
      {"the class entry is hearsay", R"({"gt3": {"gear": 3, "apex_kph": 90, "conf": "U"}})", {}},
      {"only the figures present", R"({"gt3": {"gear": 4, "conf": "V"}})", {{"kb_gear", "4"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(facts_for(coaching_corner(row.by_class)), row.want);
  }
  const std::string gt3 = coaching_corner(R"({"gt3": {"gear": 3, "conf": "V"}})");
  // A class the documents have no word for, and a corner out of range.
  EXPECT_EQ(facts_for(gt3, {}, ring_snapshot(5000, 0, "GT4")), Facts{});
  // From 2,000 m the corner at 1,000 m is 4,000 m ahead round the lap, beyond the 1,500 m range.
  EXPECT_EQ(facts_for(gt3, {}, ring_snapshot(5000, 2000)), Facts{});
}

TEST(track_knowledge_facts, uses_the_library_in_use_by_default) {
  // The embedded library has no "Test Ring": nothing is written.
  Facts facts = {{"corners", "T1"}};
  track_knowledge_facts(DigestState{}, ring_snapshot(5000, 0), facts);
  EXPECT_EQ(facts, (Facts{{"corners", "T1"}}));
}

}  // namespace
}  // namespace wendivalo::engine
