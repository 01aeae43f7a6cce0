/*
 * Exercises the track library on small handwritten documents, so each expected value can be traced
 * by eye. Names are folded to keys, documents and an index are turned into a library, and lookups
 * then go through the alias map, the index map and whole-word matching in that order. Further
 * cases feed broken documents and index entries, which have to be skipped without losing their
 * good neighbours. The last part checks the embedded library and libraries read from a temporary
 * folder. The documents and their indexed library are shared between tests and stay unchanged, so
 * tests can run in any order.
 */
#include "engine/knowledge/track_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/features/knowledge_sources.h"

namespace wendivalo::engine {
namespace {

using snapshot::Sim;

// Separators at either end vanish and a run between words becomes one blank: in "EchoPark Speedway
// (Atlanta)" the blank and the bracket together give one blank, and the closing bracket gives
// none. Accents such as á, ó and ü fold to the plain letter, but å stays, so "Lånkebanen" and
// "Lankebanen" have different keys.
TEST(track_name_key, folds_accents_lowers_and_makes_one_blank_per_separator_run) {
  struct Row {
    std::string_view name, want;
  };
  const Row rows[] = {
      {"Circuit de Barcelona-Catalunya", "circuit de barcelona catalunya"},
      {"EchoPark Speedway (Atlanta)", "echopark speedway atlanta"},
      {"MotorLand Aragón", "motorland aragon"},
      {"Lånkebanen (Hell RX)", "lånkebanen hell rx"},
      {"  --Spa--  ", "spa"},
      {" - ( ) ", ""},
      {"", ""},
      {"Nürburgring 24h", "nurburgring 24h"},
      {"ΟΔΟΣ Track", "οδοσ track"},  // each letter lowered on its own
      {"Autódromo\tJosé  Carlos Pace", "autodromo jose carlos pace"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(track_name_key(row.name), row.want);
  }
}

// Three tracks named the way the games report them, in the document form.
const std::vector<std::string> kDocuments = {
    R"({"id": "bahrain", "name": "Bahrain International Circuit",
        "sims": {"lmu": [{"name": "Bahrain International Circuit", "layout": "gp"}],
                 "f1": [{"name": "Sakhir", "layout": "gp"}]},
        "layouts": [{"id": "gp", "primary": true}]})",
    R"({"id": "barcelona",
        "sims": {"iracing": [
          {"name": "Circuit de Barcelona Catalunya", "config": "Grand Prix Chicane", "layout": "gp_chicane"},
          {"name": "Circuit de Barcelona Catalunya", "config": "Grand Prix", "layout": "gp"},
          {"name": "Circuit de Barcelona Catalunya", "config": "National", "layout": "national"}]}})",
    R"({"id": "brands_hatch",
        "sims": {"iracing": [{"name": "Brands Hatch Circuit", "layout": "gp"},
                             {"name": "Brands Hatch Circuit Indy", "layout": "indy"}]}})",
    R"({"id": "spa",
        "sims": {"lmu": [{"name": "Circuit de Spa-Francorchamps", "layout": "gp"}]}})",
    R"({"id": "silverstone",
        "sims": {"iracing": [{"name": "Silverstone Circuit", "layout": "gp"},
                             {"name": "Silverstone Circuit 2008", "layout": "gp2008"}]}})",
    R"({"id": "lemans", "sims": {"lmu": [{"name": "Circuit de la Sarthe"}]}})",
};

// Each entry serves a lookup row further down. "lankebanen" has no document in kDocuments,
// "montmelo" is claimed by both barcelona and brands_hatch, and "circuit de spa francorchamps"
// repeats a key that the spa document already has, with a different layout so that the winner
// shows. Only bahrain carries the extra fields, which must not disturb the reading.
const char* kIndex = R"([
  {"id": "bahrain", "name": "Bahrain", "aliases": [
    {"sim": "f1", "key": "bahrain", "config_key": "", "name": "Bahrain", "config": null,
     "layout": "gp", "track_id": 3, "conf": "V"}]},
  {"id": "lankebanen", "aliases": [{"sim": "iracing", "key": "lankebanen hell rx", "layout": "rx"}]},
  {"id": "spa", "aliases": [{"sim": "lmu", "key": "spa 24h", "layout": "endurance"},
                            {"sim": "lmu", "key": "circuit de spa francorchamps", "layout": "ignored"}]},
  {"id": "barcelona", "aliases": [{"sim": "iracing", "key": "montmelo", "layout": "gp"}]},
  {"id": "brands_hatch", "aliases": [{"sim": "iracing", "key": "montmelo"}]}
])";

// Built on first use and then kept, so the document pointer inside a match stays valid after the
// call.
const TrackLibrary& indexed_library() {
  static const TrackLibrary library =
      track_library_add_index(track_library_from_documents(kDocuments), kIndex);
  return library;
}

// A match reduced to the two values the tests compare. The defaulted equality also lets whole
// optionals be compared, so "nothing found" and "wrong track" go through the same check.
struct Found {
  std::string id;
  std::string layout;
  bool operator==(const Found&) const = default;
};

std::optional<Found> look(const TrackLibrary& library, Sim sim, std::string_view name) {
  auto match = track_lookup(library, sim, name);
  if (!match) return std::nullopt;
  return Found{match->document->id, std::string(match->layout)};
}

// A later step is tried only when the earlier ones do not know the key. "Brands Hatch" folds to
// "brands hatch", which neither map holds, so whole words decide: it begins both "brands hatch
// circuit" and "brands hatch circuit indy", both belong to one document, and the first alias gives
// layout "gp".
TEST(track_lookup, alias_map_then_index_map_then_whole_words) {
  struct Row {
    Sim sim;
    std::string_view name;
    std::optional<Found> want;
  };
  // "Circuit de Spa-Francorchamps2023" fails because folding leaves "francorchamps2023" as one
  // word, so the alias key no longer ends at a word boundary. "Le Mans" fails because the alias is
  // "circuit de la sarthe" and the document id "lemans" is not a name to search by.
  const Row rows[] = {
      {Sim::f1, "Sakhir", Found{"bahrain", "gp"}},
      {Sim::f1, "SAKHIR!", Found{"bahrain", "gp"}},
      // The first of the aliases that carry the name.
      {Sim::iracing, "Circuit de Barcelona Catalunya", Found{"barcelona", "gp_chicane"}},
      {Sim::iracing, "Circuit de Barcelona-Catalunya", Found{"barcelona", "gp_chicane"}},
      // The game's name is a whole-word prefix of the alias key.
      {Sim::iracing, "Brands Hatch", Found{"brands_hatch", "gp"}},
      {Sim::iracing, "Brands Hat", std::nullopt},  // stops inside a word
      // The alias key stands as whole words inside the game's name.
      {Sim::lmu, "Circuit de Spa-Francorchamps 2023", Found{"spa", "gp"}},
      {Sim::lmu, "Circuit de Spa-Francorchamps2023", std::nullopt},
      {Sim::lmu, "Spa", std::nullopt},  // under 5 bytes: never by whole words
      // Both Silverstone aliases match; one document, so it is found.
      {Sim::iracing, "Silverstone", Found{"silverstone", "gp"}},
      {Sim::lmu, "Le Mans", std::nullopt},
      // Another game's alias never matches.
      {Sim::iracing, "Sakhir", std::nullopt},
      {Sim::lmu, "Sakhir", std::nullopt},
      // Only the index knows these keys.
      {Sim::f1, "Bahrain", Found{"bahrain", "gp"}},
      {Sim::lmu, "Spa 24h", Found{"spa", "endurance"}},
      // The alias map holds this key, so the index's other layout is not used.
      {Sim::lmu, "Circuit de Spa Francorchamps", Found{"spa", "gp"}},
      // An index id that names no document; an index key of two tracks.
      {Sim::iracing, "Lankebanen Hell RX", std::nullopt},
      {Sim::iracing, "Montmeló", std::nullopt},
      {Sim::iracing, " ()- ", std::nullopt},
      {Sim::iracing, "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(look(indexed_library(), row.sim, row.name), row.want);
  }
}

TEST(track_lookup, a_key_of_two_documents_gives_nothing_and_stops_the_search) {
  // "Shared Ring" names two documents; the index would resolve it and the
  // whole-word match would find "shared ring north", but neither is tried.
  const std::vector<std::string> docs = {
      R"({"id": "one", "sims": {"lmu": [{"name": "Shared Ring"}, {"name": "Shared Ring North"}]}})",
      R"({"id": "two", "sims": {"lmu": [{"name": "Shared-Ring"}]}})",
  };
  // "Shared Ring" and "Shared-Ring" fold to the same key, "shared ring", which is what makes the
  // two documents collide.
  const TrackLibrary library = track_library_add_index(
      track_library_from_documents(docs),
      R"([{"id": "one", "aliases": [{"sim": "lmu", "key": "shared ring"}]}])");
  EXPECT_EQ(look(library, Sim::lmu, "Shared Ring"), std::nullopt);
  // The full key belongs to one document, so the exact step answers before the ambiguous shorter
  // name matters. The alias has no layout, hence the empty one. The parentheses around Found keep
  // the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(look(library, Sim::lmu, "Shared Ring North"), (Found{"one", ""}));
}

// "silverstone" begins both "silverstone circuit" and "silverstone classic". Unlike two aliases of
// one document, two documents leave no way to choose, so the lookup returns nothing rather than
// the first.
TEST(track_lookup, whole_word_matches_in_two_documents_give_nothing) {
  const std::vector<std::string> docs = {
      R"({"id": "gp", "sims": {"iracing": [{"name": "Silverstone Circuit", "layout": "gp"}]}})",
      R"({"id": "classic", "sims": {"iracing": [{"name": "Silverstone Classic"}]}})",
  };
  const TrackLibrary library = track_library_from_documents(docs);
  EXPECT_EQ(look(library, Sim::iracing, "Silverstone"), std::nullopt);
  // Only "silverstone circuit" stands inside this longer name, so a single document is left and
  // the match is clear again.
  EXPECT_EQ(look(library, Sim::iracing, "Silverstone Circuit Weekend"), (Found{"gp", "gp"}));
}

TEST(track_lookup, whole_word_match_takes_the_first_alias_in_load_order) {
  // Both aliases of the one document stand in the name; the earlier alias
  // gives the layout although the later one's words come first in the name.
  const std::vector<std::string> docs = {
      R"({"id": "ring", "sims": {"lmu": [{"name": "Grand Road Course", "layout": "full"},
                                          {"name": "Road Course", "layout": "short"}]}})",
  };
  const TrackLibrary library = track_library_from_documents(docs);
  EXPECT_EQ(look(library, Sim::lmu, "Road Course at Grand Road Course"), (Found{"ring", "full"}));
}

// In the last row only one alias counts. The others lack a key or a sim, have a blank sim, or are
// not objects, and the entries before it have an unusable id or an "aliases" that is not an array.
// A layout of the wrong type does not cost the alias its place; it is stored as empty.
TEST(track_library_add_index, skips_what_it_cannot_read_and_keeps_keys_as_stored) {
  struct Row {
    std::string_view name;
    std::string_view index;
    std::size_t keys;  // index keys added for "lmu"
  };
  const Row rows[] = {
      {"empty", "  \n", 0},
      {"not json", "[{", 0},
      {"not an array", R"({"id": "x"})", 0},
      {"elements of every kind", R"([1, "x", null, [], {"id": ""}, {"id": 5},
          {"id": "a", "aliases": {"sim": "lmu"}},
          {"id": "b", "aliases": [1, {"sim": "lmu"}, {"key": "k"}, {"sim": " ", "key": "k"},
                                 {"sim": "lmu", "key": "  Not Folded  ", "layout": 7}]}])",
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TrackLibrary library = track_library_add_index(TrackLibrary{}, row.index);
    auto lmu = library.index_map.find("lmu");
    // A library with no "lmu" map at all counts as zero keys, so rows that add nothing need no
    // case of their own.
    EXPECT_EQ(lmu == library.index_map.end() ? 0 : lmu->second.size(), row.keys);
  }
  const TrackLibrary library = track_library_add_index(
      TrackLibrary{},
      R"([{"id": " b ", "aliases": [{"sim": "lmu", "key": "  Not Folded  ", "layout": 7}]}])");
  // Id and key are trimmed, but the key keeps its capitals. Lookups search with the folded name,
  // so an index has to be written with folded keys to be found.
  EXPECT_EQ(library.index_map.at("lmu").at("Not Folded"),
            (std::vector<TrackIndexAlias>{{"b", ""}}));
}

// Only "first" and "third" survive. Text after the closing brace or a byte that is not valid UTF-8
// rejects the whole document, while "sims" of the wrong type only leaves it without aliases. The
// id is trimmed, and one that is blank or not a string drops the document.
TEST(track_library_from_documents, skips_bad_texts_and_keeps_the_order_of_the_rest) {
  const std::vector<std::string> texts = {
      "",
      "not json",
      "[]",
      "null",
      R"({"id": "first"})",
      R"({"id": "  "})",
      R"({"id": 12})",
      R"({"name": "no id"})",
      R"({"id": "second"} trailing)",
      R"({"id": " third ", "sims": []})",
      "{\"id\": \"bad\xff\"}",
  };
  const TrackLibrary library = track_library_from_documents(texts);
  ASSERT_EQ(library.documents.size(), 2u);
  EXPECT_EQ(library.documents[0].id, "first");
  EXPECT_EQ(library.documents[1].id, "third");
  EXPECT_TRUE(library.alias_map.empty());
  EXPECT_TRUE(library.index_map.empty());
}

TEST(track_library_embedded, loads_and_its_index_names_only_loaded_documents) {
  const TrackLibrary& library = track_library_embedded();
  // The same address twice shows that both calls share one library instead of loading a second
  // copy.
  EXPECT_EQ(&library, &track_library_embedded());
  for (const auto& [word, keys] : library.index_map) {
    for (const auto& [key, entries] : keys) {
      for (const TrackIndexAlias& entry : entries) {
        SCOPED_TRACE(word + " " + key);
        // An index id without a document fails silently in use: the lookup just finds nothing, as
        // "Lankebanen Hell RX" does with the handwritten index. That is why the ids are checked
        // here one by one.
        bool loaded = false;
        for (const TrackKnowledge& doc : library.documents) loaded = loaded || doc.id == entry.id;
        EXPECT_TRUE(loaded) << entry.id;
      }
    }
  }
}

namespace fs = std::filesystem;

// Gives each test its own empty folder. The process id and the test name are both in the path, so
// tests running at the same time in different processes do not share files.
class track_library_folder_test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("wendivalo-tracks-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that ended before TearDown may have left under the same name; a
    // stale document would change the counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The stream is a temporary, so the file is closed and written out at the end of the statement,
  // before any read. Binary mode stores the text byte for byte.
  void put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Empty when the folder cannot be read, but a library without documents when it exists and holds
  // nothing usable. The tests below depend on that difference.
  std::optional<TrackLibrary> folder_library() {
    return track_library_folder_from(knowledge_folder_read(dir_.string()));
  }
  fs::path dir_;
};

// Both files hold a valid document, so only their names can keep them out: the extension must be
// ".json" in lower case.
TEST_F(track_library_folder_test, a_folder_of_a_text_file_and_capital_json_is_present_and_empty) {
  put("notes.txt", kDocuments[0]);
  put("BAHRAIN.JSON", kDocuments[0]);
  const std::optional<TrackLibrary> library = folder_library();
  ASSERT_TRUE(library);
  EXPECT_TRUE(library->documents.empty());
  // Its users find no track, not the track of another library.
  EXPECT_EQ(look(*library, Sim::f1, "Sakhir"), std::nullopt);
}

TEST_F(track_library_folder_test, a_missing_folder_gives_no_folder_library) {
  EXPECT_FALSE(track_library_folder_from(knowledge_folder_read((dir_ / "missing").string())));
  EXPECT_FALSE(track_library_folder_from(std::nullopt));
}

// The files are written out of order to show that names, not creation order, decide the sequence.
// The broken third file is dropped without affecting the other two.
TEST_F(track_library_folder_test, documents_load_in_file_name_order_and_resolve_without_an_index) {
  put("b_spa.json", kDocuments[3]);
  put("a_bahrain.json", kDocuments[0]);
  put("c_broken.json", "{\"id\": ");
  const std::optional<TrackLibrary> library = folder_library();
  ASSERT_TRUE(library);
  ASSERT_EQ(library->documents.size(), 2u);
  EXPECT_EQ(library->documents[0].id, "bahrain");
  EXPECT_EQ(library->documents[1].id, "spa");
  EXPECT_TRUE(library->index_map.empty());
  EXPECT_EQ(look(*library, Sim::f1, "Sakhir"), (Found{"bahrain", "gp"}));
  EXPECT_EQ(look(*library, Sim::lmu, "Circuit de Spa-Francorchamps"), (Found{"spa", "gp"}));
}

}  // namespace
}  // namespace wendivalo::engine
