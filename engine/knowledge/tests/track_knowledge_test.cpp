/*
 * Checks the reader that turns JSON track documents into plain structs, together with the small
 * functions it is built around. Reading is tolerant: a document without a usable id is dropped,
 * while a malformed member is left empty and the rest is kept. The last tests cover what is done
 * with the result, namely matching a car's class text to a document class word and wording a text
 * for speech according to its confidence.
 */
#include "engine/knowledge/track_knowledge.h"

#include <gtest/gtest.h>

#include <string>

namespace wendivalo::engine {
namespace {

using snapshot::Sim;

// Bad JSON in a test is reported here, and a default value is returned instead of reading through
// an empty result, so the calling test still runs on.
base::json::Value parse(std::string_view text) {
  auto v = base::json::parse(text);
  EXPECT_TRUE(v) << v.error();
  return v ? *v : base::json::Value{};
}

std::optional<TrackKnowledge> read(std::string_view text) {
  return track_knowledge_read(parse(text));
}

// The chain runs one way: a missing radio name takes the name, and a missing name takes the id,
// but a radio name never fills in the name. Blank text and a value of the wrong type both count as
// missing.
TEST(track_knowledge_read, names_fall_back_to_the_name_then_the_id) {
  auto both = read(R"({"id": " monza ", "name": " Autodromo Nazionale Monza "})");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->id, "monza");
  EXPECT_EQ(both->name, "Autodromo Nazionale Monza");
  EXPECT_EQ(both->radio_name, "Autodromo Nazionale Monza");

  auto none = read(R"({"id": "monza", "name": "  ", "radio_name": 3})");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->name, "monza");
  EXPECT_EQ(none->radio_name, "monza");

  auto radio = read(R"({"id": "monza", "radio_name": "Monza"})");
  ASSERT_TRUE(radio);
  EXPECT_EQ(radio->name, "monza");
  EXPECT_EQ(radio->radio_name, "Monza");
}

// The document lists lmu first, yet f1 comes first in the result. An alias needs a name; a missing
// or non-text config or layout becomes an empty string and does not drop it. A game whose value is
// not an array adds nothing.
TEST(track_knowledge_read, aliases_come_in_byte_order_of_game_words) {
  auto track = read(R"({"id": "t", "sims": {
      "lmu": [{"name": "L1", "layout": "gp"}],
      "iracing": [{"name": " I1 ", "config": " Full ", "track_id": 9}, {"config": "no name"},
                  {"name": ""}, {"name": "I2", "layout": 5}],
      "f1": [{"name": "F1"}],
      "rf2": {"name": "not an array"}}})");
  ASSERT_TRUE(track);
  const std::vector<TrackAlias> want = {
      {"f1", "F1", "", ""},
      {"iracing", "I1", "Full", ""},
      {"iracing", "I2", "", ""},  // the nameless aliases before it are skipped
      {"lmu", "L1", "", "gp"},
  };
  EXPECT_EQ(track->aliases, want);

  auto object = read(R"({"id": "t", "sims": {"lmu": {"name": "Le Mans"}}})");
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->aliases.empty());
}

// Only a first character of exactly V or S lifts the result above U. "Verified" therefore reads as
// V, but "v" and " V" do not: the text is neither trimmed nor changed in case.
TEST(knowledge_conf_read, takes_the_first_character_of_a_string_and_else_u) {
  struct Row {
    std::string_view json;
    char want;
  };
  const Row rows[] = {
      {R"({"conf": "V"})", 'V'},       {R"({"conf": "S"})", 'S'},
      {R"({"conf": "U"})", 'U'},       {R"({"conf": "Verified"})", 'V'},
      {R"({"conf": "T"})", 'U'},       {R"({"conf": "v"})", 'U'},
      {R"({"conf": ""})", 'U'},        {R"({"conf": " V"})", 'U'},
      {R"({"conf": 1})", 'U'},         {R"({})", 'U'},
      {R"(["V"])", 'U'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    EXPECT_EQ(knowledge_conf_read(parse(row.json)), row.want);
  }
}

// The number must sit in an object under "v"; a bare 22.9 or the string "22.9" gives nothing. A
// missing confidence does not drop the number but marks it U.
TEST(knowledge_number_read, needs_a_json_number) {
  struct Row {
    std::string_view json;
    std::optional<KnowledgeNumber> want;
  };
  const Row rows[] = {
      {R"({"v": 22.9, "conf": "V"})", KnowledgeNumber{22.9, 'V'}},
      {R"({"v": 60})", KnowledgeNumber{60.0, 'U'}},
      {R"({"v": -3, "conf": "S"})", KnowledgeNumber{-3.0, 'S'}},
      {R"({"v": "22.9", "conf": "V"})", std::nullopt},
      {R"({"v": null})", std::nullopt},
      {R"({"conf": "V"})", std::nullopt},
      {R"(22.9)", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    EXPECT_EQ(knowledge_number_read(parse(row.json)), row.want);
  }
}

// Text that is blank after trimming counts as no text. A class note needs both its class and its
// text, while a tag of the wrong type is merely left empty.
TEST(knowledge_text_read, trims_and_needs_a_text) {
  EXPECT_EQ(knowledge_text_read(parse(R"({"text": " Wall on exit. ", "conf": "S", "tag": " wall "})")),
            (KnowledgeText{"Wall on exit.", 'S', "wall"}));
  EXPECT_EQ(knowledge_text_read(parse(R"({"text": "x", "tag": 4})")), (KnowledgeText{"x", 'U', ""}));
  EXPECT_EQ(knowledge_text_read(parse(R"({"text": "  "})")), std::nullopt);
  EXPECT_EQ(knowledge_text_read(parse(R"({"text": 1})")), std::nullopt);
  EXPECT_EQ(knowledge_text_read(parse(R"("text")")), std::nullopt);
  EXPECT_EQ(class_note_read(parse(R"({"class": " gt3 ", "text": "Short shift.", "conf": "V"})")),
            (ClassNote{"gt3", "Short shift.", 'V', ""}));
  EXPECT_EQ(class_note_read(parse(R"({"class": "", "text": "Short shift."})")), std::nullopt);
  EXPECT_EQ(class_note_read(parse(R"({"class": "gt3"})")), std::nullopt);
}

TEST(track_knowledge_read, reads_the_race_and_character_figures) {
  auto track = read(R"({"id": "t",
      "summary": {"text": "Fast and flowing.", "conf": "S"},
      "character": {"fuel_consumption": {"v": " high ", "conf": "V"}, "downforce": {"v": "high"}},
      "race": {"pit_loss_s": {"green": {"v": 23, "conf": "V"}, "vsc": {"v": 15, "conf": "V"},
                              "safety_car": {"v": 12.5, "conf": "U"}},
               "pit_lane": {"speed_limit_kph": {"v": 80, "conf": "S"}},
               "first_lap_danger": [{"corners": ["T1", 2, "T2 "], "note": " Tight. ", "conf": "V"},
                                     {"corners": ["T3"]}],
               "fuel_energy_heavy": [{"note": "Long straight.", "from": " T3 ", "to": ""}]},
      "layouts": [{"id": "gp", "length_m": {"v": 5793, "conf": "V"}, "primary": true},
                  {"id": "short", "primary": 1}, {"length_m": {"v": 1}}],
      "hazards": [{"text": "Kerbs."}, {"text": ""}, 3],
      "weather": [{"text": "Windy.", "conf": "U"}],
      "by_class": [{"class": "gt3", "text": "Use the kerbs."}]})");
  ASSERT_TRUE(track);
  EXPECT_EQ(track->summary, (KnowledgeText{"Fast and flowing.", 'S', ""}));
  EXPECT_EQ(track->fuel_consumption, "high");
  EXPECT_EQ(track->pit_loss_green, (KnowledgeNumber{23.0, 'V'}));
  EXPECT_EQ(track->pit_loss_safety_car, (KnowledgeNumber{12.5, 'U'}));
  EXPECT_EQ(track->pit_speed_limit, (KnowledgeNumber{80.0, 'S'}));
  ASSERT_EQ(track->first_lap_danger.size(), 1u);
  // The numeric corner 2 is skipped and "T2 " keeps its space, although the note is trimmed. The
  // second entry has no note and is dropped, hence the size of 1.
  EXPECT_EQ(track->first_lap_danger[0],
            (FirstLapDanger{{"T1", "T2 "}, "Tight.", 'V'}));
  ASSERT_EQ(track->fuel_energy_heavy.size(), 1u);
  EXPECT_EQ(track->fuel_energy_heavy[0],
            (FuelEnergyHeavy{"Long straight.", std::string("T3"), std::nullopt, 'U'}));
  // A layout needs an id but not a length. Only a JSON true makes it primary, so the 1 on "short"
  // reads as false.
  const std::vector<TrackLayout> layouts = {
      {"gp", KnowledgeNumber{5793.0, 'V'}, true}, {"short", std::nullopt, false}};
  EXPECT_EQ(track->layouts, layouts);
  EXPECT_EQ(track->hazards, (std::vector<KnowledgeText>{{"Kerbs.", 'U', ""}}));
  EXPECT_EQ(track->weather, (std::vector<KnowledgeText>{{"Windy.", 'U', ""}}));
  EXPECT_EQ(track->by_class, (std::vector<ClassNote>{{"gt3", "Use the kerbs.", 'U', ""}}));
}

TEST(track_knowledge_read, malformed_documents_never_fail_beyond_the_member) {
  // Each document is read without a crash; only a missing id drops it.
  struct Row {
    std::string_view json;
    bool present;
  };
  // Rows 9 and 10 are picked out by index after the loop, so a row added before them means
  // changing those numbers.
  const Row rows[] = {
      {R"(null)", false},
      {R"([{"id": "t"}])", false},
      {R"("t")", false},
      {R"({"id": null})", false},
      {R"({"id": ["t"]})", false},
      {R"({"id": "\t\n "})", false},
      {R"({"id": "t", "sims": null, "layouts": {}, "corners": "c", "hazards": 1, "weather": true,
           "by_class": {}, "race": [], "summary": [], "character": 1})",
       true},
      {R"({"id": "t", "race": {"pit_loss_s": [], "pit_lane": null, "first_lap_danger": {},
           "fuel_energy_heavy": "x"}, "character": {"fuel_consumption": "high"}})",
       true},
      {R"({"id": "t", "race": {"pit_loss_s": {"green": 23}, "pit_lane": {"speed_limit_kph": [80]}},
           "character": {"fuel_consumption": {"v": 3}}})",
       true},
      {R"({"id": "t", "corners": [null, 1, [], {"id": ""}, {"turns": [1]},
           {"id": "c1", "turns": "1", "line": [], "braking": "heavy", "lap_time": null,
            "by_class": [], "class_notes": {}, "distance_m": 5, "famous": "yes", "name": 5}]})",
       true},
      {R"({"id": "t", "id": "u"})", true},  // the later of two ids counts
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    auto track = read(row.json);
    ASSERT_EQ(track.has_value(), row.present);
    if (!track) continue;
    EXPECT_TRUE(track->aliases.empty());
    EXPECT_TRUE(track->layouts.empty());
    EXPECT_TRUE(track->hazards.empty());
    EXPECT_FALSE(track->summary);
    EXPECT_FALSE(track->pit_loss_green);
    EXPECT_FALSE(track->pit_speed_limit);
    EXPECT_FALSE(track->fuel_consumption);
    EXPECT_TRUE(track->first_lap_danger.empty());
  }
  // Of the six entries, the first five are not objects or have no usable id and are skipped. The
  // last keeps its id although its other members have the wrong type.
  auto corners = read(rows[9].json);
  ASSERT_TRUE(corners);
  ASSERT_EQ(corners->corners.size(), 1u);
  const TrackCorner& c = corners->corners[0];
  EXPECT_EQ(c.id, "c1");
  EXPECT_TRUE(c.turns.empty());
  EXPECT_TRUE(c.line.empty());
  EXPECT_FALSE(c.braking);
  EXPECT_TRUE(c.lap_time);  // present whatever its content
  EXPECT_FALSE(c.distance_m);
  EXPECT_FALSE(c.famous);
  EXPECT_FALSE(c.name);
  EXPECT_TRUE(c.by_class.empty());
  EXPECT_EQ(read(rows[10].json)->id, "u");
}

// No value means the documents have no word for the class. Longer texts match by a part of them,
// as "LMP2 ELMS" does, but "p2 " with its space does not match the short form. For the F1 game the
// sim alone decides, so even "GT3" gives "f1".
TEST(knowledge_class_of_car, maps_class_texts_to_document_class_words) {
  struct Row {
    Sim sim;
    std::string_view car_class;
    std::optional<std::string_view> want;
  };
  const Row rows[] = {
      {Sim::lmu, "LMP2", "lmp2"},        {Sim::lmu, "P2", "lmp2"},
      {Sim::lmu, "p2 ", std::nullopt},   {Sim::lmu, "LMP2 ELMS", "lmp2"},
      {Sim::lmu, "GTE", "gte"},          {Sim::lmu, "LMGT3", "gt3"},
      {Sim::lmu, "Hypercar", "hypercar"}, {Sim::iracing, "LMDh", "hypercar"},
      {Sim::iracing, "GTP LMDH", "hypercar"}, {Sim::lmu, "LMH", "hypercar"},
      {Sim::lmu, "LMP3", "lmp3"},        {Sim::iracing, "GT4", std::nullopt},
      {Sim::iracing, "", std::nullopt},  {Sim::f1, "", "f1"},
      {Sim::f1, "GT3", "f1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.car_class);
    EXPECT_EQ(knowledge_class_of_car(row.sim, row.car_class), row.want);
  }
}

// All stops at the end go, but those inside stay, as in "T1 v. T2". Only U texts get "reportedly,
// " and a small first letter, which has to work for a multi-byte letter like É as well. A text
// that already opens with the word, in whatever case, is not marked twice, and an empty U text
// still gets the prefix.
TEST(knowledge_text_spoken, drops_trailing_stops_and_marks_hearsay) {
  struct Row {
    std::string_view text;
    char conf;
    std::string_view want;
  };
  const Row rows[] = {
      {"The kerb is high.", 'U', "reportedly, the kerb is high"},
      {"The kerb is high...", 'V', "The kerb is high"},
      {"The kerb is high.", 'S', "The kerb is high"},
      {"Reportedly the kerb bites.", 'U', "Reportedly the kerb bites"},
      {"REPORTEDLY, it bites", 'U', "REPORTEDLY, it bites"},
      {"Érase una curva.", 'U', "reportedly, érase una curva"},
      {"...", 'V', ""},
      {"", 'U', "reportedly, "},
      {"T1 v. T2.", 'V', "T1 v. T2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(knowledge_text_spoken(row.text, row.conf), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
