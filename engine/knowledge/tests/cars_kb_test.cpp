/*
 * Checks how car documents are read from text, how one is chosen by class, season or name, and how
 * the player's own document is found from a snapshot. The two loading tests read the shared
 * fixture library and a set of small hand-written texts, many of them broken on purpose. The
 * lookup tests then ask that same fixture library for a document, first with plain arguments and
 * then through a snapshot. Both lookups give a pointer that is null when nothing fits, which the
 * tests compare as an empty id.
 */
#include "engine/knowledge/cars_kb.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/knowledge/tests/car_knowledge_fixture.h"

namespace wendivalo::engine {
namespace {

using snapshot::Sim;

TEST(cars_kb_load, keeps_the_read_fields_in_document_order) {
  const std::vector<CarKnowledge> library = car_fixture::fixture_library();
  std::vector<std::string> ids;
  for (const CarKnowledge& car : library) ids.push_back(car.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"f1_2025", "f1_2026", "f1_f2", "iracing_gt3",
                                           "iracing_gt4", "iracing_porsche_cup", "lmu_gte",
                                           "lmu_hypercar", "lmu_lmgt3", "lmu_lmp2", "lmu_lmp3x"}));

  // The indexes used from here on rest on the id order just checked: 2 is f1_f2, 3 is iracing_gt3
  // and 7 is lmu_hypercar. A fixture document added ahead of them shifts all three.
  const CarKnowledge& gt3 = library[3];
  EXPECT_EQ(gt3.sim, "iracing");
  EXPECT_EQ(gt3.radio_name, "the GT3");
  // Model names that are no text or blank are skipped; sim names follow.
  EXPECT_EQ(gt3.names, (std::vector<std::string>{"Porsche 911 GT3 R (992)", "Mercedes-AMG GT3 2020",
                                                 "BMW M4 GT3 EVO", "Legacy GT3 cars (retired)"}));
  EXPECT_EQ(library[2].controls.size(), 0u);  // "controls" is no array

  const CarKnowledge& hypercar = library[7];
  EXPECT_EQ(hypercar.id, "lmu_hypercar");  // trimmed
  ASSERT_EQ(hypercar.controls.size(), 10u);
  const CarControl& tc = hypercar.controls[2];
  EXPECT_EQ(tc.id, "tc");
  EXPECT_EQ(tc.name, "Traction control (TC)");
  EXPECT_EQ(tc.kind, "tc");
  EXPECT_TRUE(tc.adjustable);
  // Both parts are optional, so they must hold a value before the lines below read through them.
  ASSERT_TRUE(tc.direction && tc.how);
  EXPECT_EQ(tc.direction->text, "Higher = more intervention.");
  EXPECT_EQ(tc.direction->conf, 'V');
  // Each part carries its own mark: this control is adjustable although its "how" is marked U.
  EXPECT_EQ(tc.how->conf, 'U');
  EXPECT_FALSE(hypercar.controls[7].adjustable);  // "v" false
  EXPECT_FALSE(hypercar.controls[8].adjustable);  // letter U
  EXPECT_FALSE(hypercar.controls[9].direction.has_value());
  EXPECT_FALSE(gt3.controls[3].adjustable);  // "v" is the text "true"
}

TEST(cars_kb_load, skips_what_cannot_be_read_and_keeps_the_rest_in_order) {
  // The brackets balance, so only the depth of 200 is unusual. The loader has to come back from it
  // and go on with the next text.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Six of the fifteen texts give a document: elements 1, 8, 9, 11, 13 and 14. Element 8 shows
  // that a field of the wrong type costs only that field, while element 10 shows that text after
  // the closing brace costs the whole document.
  const std::array<std::string_view, 15> texts = {
      "not json",
      R"({"id": "a"})",
      R"([{"id": "array"}])",
      R"({"sim": "lmu"})",
      R"({"id": 7})",
      R"({"id": "   "})",
      deep,
      "{\"id\": \"bad \xC3\"}",  // invalid UTF-8
      R"({"id": "b", "models": {"name": "x"}, "sim_names": "y", "radio_name": 3, "sim": null})",
      R"({"id": "c", "controls": [
          7, {"name": "no id"}, {"id": " "}, {"id": "keep", "name": 1, "kind": ["tc"],
           "adjustable": {"v": true}, "how": {"text": "  "}, "direction": "Higher = more"},
          {"id": "adj", "adjustable": {"v": true, "conf": "Sourced"},
           "how": {"text": " Press it ", "conf": "v"}}]})",
      R"({"id": "d"} trailing)",
      R"({"id": "e", "id": "f"})",  // the later member counts
      "",
      R"({"id": "g", "controls": [{"id": "x", "adjustable": true}]})",
      R"({"id": "h", "models": [null, {"name": ["n"]}, {"name": " Kept "}]})",
  };
  const std::vector<CarKnowledge> library = cars_kb_load(texts);
  std::vector<std::string> ids;
  for (const CarKnowledge& car : library) ids.push_back(car.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "f", "g", "h"}));

  // Document "b" has the wrong type in each of these fields, and they read as empty instead of
  // failing the document.
  EXPECT_TRUE(library[1].names.empty());
  EXPECT_EQ(library[1].radio_name, "");
  EXPECT_EQ(library[1].sim, "");
  // Document "c" lists five controls. The bare number, the one without an id and the one with a
  // blank id drop out, which leaves "keep" and "adj".
  ASSERT_EQ(library[2].controls.size(), 2u);
  const CarControl& keep = library[2].controls[0];
  // Every field but the id falls back: the name is a number, the kind an array, the "how" text
  // blank and the direction a plain string. "adjustable" says true but carries no mark, so it
  // counts as false.
  EXPECT_EQ(keep, (CarControl{"keep", "", "", std::nullopt, std::nullopt, false}));
  const CarControl& adj = library[2].controls[1];
  EXPECT_TRUE(adj.adjustable);  // only the first letter of the mark counts
  ASSERT_TRUE(adj.how.has_value());
  EXPECT_EQ(adj.how->text, "Press it");
  EXPECT_EQ(adj.how->conf, 'U');  // a small "v" is no mark
  // Document "g" gives a bare true where an object with "v" and "conf" is needed.
  EXPECT_FALSE(library[4].controls[0].adjustable);
  EXPECT_EQ(library[5].names, (std::vector<std::string>{"Kept"}));
}

TEST(cars_kb_find, finds_the_document_by_class_season_or_model_name) {
  const std::vector<CarKnowledge> library = car_fixture::fixture_library();
  struct Case {
    Sim sim;
    std::string_view car_class;
    std::string_view car_name;
    bool season_2026;
    std::string_view want;  // empty: nothing
  };
  // In the F1 rows the season flag alone decides. Most iRacing rows leave the class empty so that
  // the name has to find the document, and a name that fits several documents gives nothing rather
  // than the first of them.
  const Case cases[] = {
      {Sim::lmu, "LMP2 Elms", "Oreca 07", false, "lmu_lmp2"},
      {Sim::lmu, "P2", "", false, "lmu_lmp2"},
      {Sim::lmu, "GT3", "Porsche 911 GT3 R", false, "lmu_lmgt3"},
      {Sim::lmu, "Hyper", "", false, "lmu_hypercar"},
      {Sim::lmu, "LMGTE Pro", "", false, "lmu_gte"},
      {Sim::lmu, "GT4", "", false, ""},
      {Sim::lmu, "LMP3", "Ligier JS P325", false, ""},  // no such document
      {Sim::f1, "", "", false, "f1_2025"},
      {Sim::f1, "", "", true, "f1_2026"},
      {Sim::f1, "F2", "F2 2025", false, "f1_2025"},  // "f1_f2" is never chosen
      {Sim::iracing, "GT3", "Porsche 911 GT3 R (992)", false, "iracing_gt3"},
      {Sim::iracing, "", "Mercedes-AMG GT3 2020 #12", false, "iracing_gt3"},
      {Sim::iracing, "", "Mercedes-AMG GT4", false, "iracing_gt4"},
      {Sim::iracing, "", "mercedes amg gt3", false, "iracing_gt3"},  // inside a model name
      {Sim::iracing, "", "Legacy GT3 cars", false, "iracing_gt3"},   // a sim name
      {Sim::iracing, "", "Ferrari", false, ""},                      // one word
      {Sim::iracing, "", "Mercedes-AMG", false, ""},                 // ambiguous
      {Sim::iracing, "", "BMW M4", false, ""},                       // ambiguous
      {Sim::iracing, "", "Porsche 911 GT3R", false, ""},             // not whole words
      {Sim::iracing, "", "Ligier JS P325", false, ""},               // an LMU document
      {Sim::iracing, "", "legacy", false, ""},
      {Sim::iracing, "", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.car_class) + " / " + std::string(c.car_name));
    const CarKnowledge* found =
        cars_kb_find(library, c.sim, c.car_class, c.car_name, c.season_2026);
    EXPECT_EQ(found ? found->id : "", c.want);
  }
}

TEST(cars_kb_player_document, takes_the_player_car_of_the_snapshot) {
  const std::vector<CarKnowledge> library = car_fixture::fixture_library();
  using car_fixture::player_in;
  struct Case {
    std::string_view what;
    snapshot::GameSnapshot snap;
    std::string_view want;
  };
  snapshot::GameSnapshot no_player_detail = player_in(Sim::iracing, "", "", "Mercedes-AMG GT4");
  // Only the player detail goes; the list of cars stays, and the vehicle name must still be found
  // without the detail.
  no_player_detail.player.reset();
  snapshot::GameSnapshot nobody = player_in(Sim::lmu, "Hypercar", "");
  // The fixture puts the player's car last, so this removes it and leaves the other cars in place.
  nobody.cars.pop_back();
  // The first row gives a model and a vehicle that lead to different documents, so iracing_gt3
  // shows that the model wins. The second row empties the model to reach the vehicle name.
  const Case cases[] = {
      {"model name first", player_in(Sim::iracing, "", "Mercedes-AMG GT3 2020", "Mercedes-AMG GT4"),
       "iracing_gt3"},
      {"vehicle when the model is empty", player_in(Sim::iracing, "", "", "Mercedes-AMG GT4"),
       "iracing_gt4"},
      {"vehicle without player detail", no_player_detail, "iracing_gt4"},
      {"the player's class, not the first car's", player_in(Sim::lmu, "Hypercar", ""),
       "lmu_hypercar"},
      {"no player car", nobody, ""},
      {"F1 2025 format", player_in(Sim::f1, "", ""), "f1_2025"},
      {"F1 2026 format", player_in(Sim::f1, "", "", "", true), "f1_2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CarKnowledge* found = cars_kb_player_document(library, c.snap);
    EXPECT_EQ(found ? found->id : "", c.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
