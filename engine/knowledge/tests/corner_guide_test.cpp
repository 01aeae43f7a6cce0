/*
 * Checks how the JSON of one corner is read and how a short spoken tip is made from it.
 * track_corner_read drops single values it cannot use and refuses the corner only when it has no
 * id. corner_tip_text then joins at most two pieces of the result in a fixed order of preference,
 * and corner_has_tip must say beforehand whether that text would be empty.
 */
#include "engine/knowledge/corner_guide.h"

#include <gtest/gtest.h>

#include <string>

namespace wendivalo::engine {
namespace {

// Parses and reads in one step for tests that expect success. It returns a value, so it cannot use
// ASSERT; on a failure it records the fault and returns an empty corner, and the caller's checks
// go on without dereferencing nothing.
TrackCorner corner(std::string_view json) {
  auto v = base::json::parse(json);
  EXPECT_TRUE(v) << v.error();
  auto c = v ? track_corner_read(*v) : std::nullopt;
  EXPECT_TRUE(c) << json;
  return c ? *c : TrackCorner{};
}

TEST(track_corner_read, reads_a_full_corner) {
  const TrackCorner c = corner(R"({"id": " c03 ", "turns": [2, 3.5, "4", 4, -1, 18446744073709551615],
      "label": " T2 ", "kind": "complex", "name": " Eau Rouge ", "famous": true,
      "alt_names": ["Raidillon"], "distance_m": {"v": 420, "conf": "S"},
      "line": {"tips": [{"text": "Commit.", "conf": "U"}, {"text": ""}],
               "exit": {"text": "Use all the road.", "conf": "V"},
               "entry": {"text": "Stay left.", "conf": "S"}, "apex": "late"},
      "braking": {"level": " light ", "note": " ", "conf": "S", "difficulty": 3},
      "lap_time": {"key": true, "note": "Sets up Kemmel.", "conf": "V"},
      "hazards": [{"text": "Wall."}],
      "class_notes": [{"class": "gt3", "text": "Lift."}, {"text": "no class"}],
      "by_class": {"gt3": {"gear": 4, "apex_kph": 210.5, "brake_from_kph": null, "conf": "S"},
                   "f1": {"gear": 7.0, "apex_kph": 290, "brake_from_kph": 300},
                   "all": {}}})");
  EXPECT_EQ(c.id, "c03");
  // Bad members are dropped one by one and the rest stay in order: 3.5 is no integer, "4" is a
  // text, and 18446744073709551615 does not fit a signed 64-bit number. This is milder than the
  // condition notes, where one bad turn fails the whole text.
  EXPECT_EQ(c.turns, (std::vector<std::int64_t>{2, 4, -1}));
  EXPECT_EQ(c.label, "T2");
  EXPECT_EQ(c.kind, "complex");
  EXPECT_EQ(c.name, "Eau Rouge");
  EXPECT_TRUE(c.famous);
  EXPECT_EQ(c.distance_m, (KnowledgeNumber{420.0, 'S'}));
  // The parts come out as entry, exit, tip although the JSON lists the tips first. The tip with an
  // empty text and the apex, a bare string and not an object, leave no part.
  const std::vector<LinePart> line = {
      {"Stay left.", 'S', "entry"}, {"Use all the road.", 'V', "exit"}, {"Commit.", 'U', "tip"}};
  EXPECT_EQ(c.line, line);
  EXPECT_EQ(c.braking, (BrakingNote{"light", std::nullopt, 'S'}));
  EXPECT_EQ(c.lap_time, (CornerLapTime{true, std::string("Sets up Kemmel."), 'V'}));
  EXPECT_EQ(c.hazards.size(), 1u);
  // A missing conf reads as 'U', and the note without a class is dropped.
  EXPECT_EQ(c.class_notes, (std::vector<ClassNote>{{"gt3", "Lift.", 'U', ""}}));
  // Member names in byte order; an entry with no figures stays.
  std::vector<std::string> classes;
  for (const auto& [word, numbers] : c.by_class) classes.push_back(word);
  EXPECT_EQ(classes, (std::vector<std::string>{"all", "f1", "gt3"}));
  EXPECT_EQ(c.by_class.at("gt3"), (CornerClassNumbers{4, 210.5, std::nullopt, 'S'}));
  // The gear is gone because 7.0 is written as a fraction and a gear must be an integer, while 290
  // without a fraction is fine as a speed.
  EXPECT_EQ(c.by_class.at("f1"), (CornerClassNumbers{std::nullopt, 290.0, 300.0, 'U'}));
  EXPECT_EQ(c.by_class.at("all"), (CornerClassNumbers{}));
}

// The two blocks differ in what makes them present. Braking without a usable level is dropped
// together with its note, while an empty lap_time object still counts, with key false and conf
// 'U'.
TEST(track_corner_read, braking_needs_a_level_and_lap_time_is_present_when_written) {
  const TrackCorner blank = corner(R"({"id": "c1", "braking": {"level": "  ", "note": "Brake early."},
                                       "lap_time": {}})");
  EXPECT_FALSE(blank.braking);
  EXPECT_EQ(blank.lap_time, (CornerLapTime{false, std::nullopt, 'U'}));
  // Goes round the helper above, which would count the refused corner as a failure. An id of
  // blanks is empty once trimmed.
  auto v = base::json::parse(R"({"id": " ", "turns": [1]})");
  ASSERT_TRUE(v);
  EXPECT_FALSE(track_corner_read(*v));
}

TEST(corner_tip_text, keeps_the_first_two_pieces) {
  struct Row {
    std::string_view name;
    std::string_view json;
    std::optional<std::string_view> class_word;
    std::string_view want;
  };
  // The order of preference is class notes, the lap-time note, the braking note, then one part of
  // the line: a tip, else the compromise, else the exit. The compromise row gives one piece
  // although there is room for two, so the exit is not added behind it. Trailing full stops are
  // cut before joining with "; ". Only line parts marked 'U' get "reportedly, " and a small first
  // letter, unless they begin with that word already; a braking note marked 'U' goes without.
  const Row rows[] = {
      {"lap-time note and braking note; the tip is a third piece",
       R"({"id": "c", "lap_time": {"note": "Decides the lap..."},
           "braking": {"level": "heavy", "note": "Brake at the bridge.", "conf": "U"},
           "line": {"tips": [{"text": "Late apex.", "conf": "V"}]}})",
       std::nullopt, "Decides the lap; Brake at the bridge"},
      {"entry and apex are never picked", R"({"id": "c", "line": {"entry": {"text": "Left."},
           "apex": {"text": "Late."}}})",
       std::nullopt, ""},
      {"class notes for the class and for all come first, in list order",
       R"({"id": "c", "lap_time": {"note": "Key."},
           "class_notes": [{"class": "all", "text": "Kerb bites.", "conf": "V"},
                           {"class": "lmp2", "text": "Not this."},
                           {"class": "gt3", "text": "Short shift.", "conf": "S"}]})",
       "gt3", "Kerb bites; Short shift"},
      {"without a class word the class notes are skipped",
       R"({"id": "c", "lap_time": {"note": "Key."},
           "class_notes": [{"class": "all", "text": "Kerb bites.", "conf": "V"}]})",
       std::nullopt, "Key"},
      {"a U tip is hearsay", R"({"id": "c", "line": {"tips": [{"text": "The kerb is high.", "conf": "U"}]}})",
       std::nullopt, "reportedly, the kerb is high"},
      {"a U tip that says so already",
       R"({"id": "c", "line": {"tips": [{"text": "REPORTEDLY the kerb is high.", "conf": "U"}]}})",
       std::nullopt, "REPORTEDLY the kerb is high"},
      {"a V tip", R"({"id": "c", "line": {"tips": [{"text": "Kerb high..", "conf": "V"}]}})",
       std::nullopt, "Kerb high"},
      {"compromise before exit when there is no tip",
       R"({"id": "c", "line": {"exit": {"text": "Wide.", "conf": "S"},
                                 "compromise": {"text": "Sacrifice it.", "conf": "S"}}})",
       std::nullopt, "Sacrifice it"},
      {"the notes carry no hearsay mark", R"({"id": "c", "braking": {"level": "light", "note": "Dab.", "conf": "U"},
           "line": {"exit": {"text": "Wide.", "conf": "U"}}})",
       std::nullopt, "Dab; reportedly, wide"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TrackCorner c = corner(row.json);
    EXPECT_EQ(corner_tip_text(c, row.class_word), row.want);
    // corner_has_tip takes no class word, so it is compared with the text made without one, even
    // in the row that asks for "gt3".
    EXPECT_EQ(corner_has_tip(c), !corner_tip_text(c, std::nullopt).empty());
  }
}

TEST(corner_has_tip, agrees_with_the_text_when_pieces_are_only_full_stops) {
  // A piece of full stops has nothing left once they are cut, though the field itself is not
  // empty. A check that only asked whether a note exists would promise a tip and then give an
  // empty text. The braking case carries a level because the note would otherwise be dropped on
  // reading.
  const std::string_view cases[] = {
      R"({"id": "c", "lap_time": {"note": "..."}})",
      R"({"id": "c", "lap_time": {"note": "..."}, "braking": {"level": "heavy", "note": "."}})",
      R"({"id": "c", "line": {"tips": [{"text": "...", "conf": "S"}]}})",
      R"({"id": "c", "line": {"tips": [{"text": "...", "conf": "U"}]}})",
      R"({"id": "c"})",
  };
  for (std::string_view json : cases) {
    SCOPED_TRACE(json);
    const TrackCorner c = corner(json);
    EXPECT_EQ(corner_has_tip(c), !corner_tip_text(c, std::nullopt).empty());
  }
}

}  // namespace
}  // namespace wendivalo::engine
