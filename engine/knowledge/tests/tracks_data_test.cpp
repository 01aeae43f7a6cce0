// The embedded track documents and tracks index hold what the engine ships:
// every document loads (the lenient reader drops a broken one silently), the
// counts of aliases, layouts, corners and corner records, the lookups the
// radio relies on, and an index that agrees with the documents' own aliases.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/resources.h"
#include "engine/knowledge/internal/track_resources.h"
#include "engine/knowledge/track_library.h"
#include "snapshot/sim.h"

namespace wendivalo::engine {
namespace {

using snapshot::Sim;

// The resources also contain "index.json", so the path prefix picks out the documents. The views
// point at the embedded bytes, and the order is that of the resource list.
std::vector<std::string_view> document_texts() {
  std::vector<std::string_view> texts;
  for (const base::Resource& r : internal::track_knowledge_resources()) {
    if (r.path.starts_with("documents/")) texts.push_back(r.bytes);
  }
  return texts;
}

// Passes null through, so calls can be nested to walk down several levels: if "race" is absent,
// the steps for "pit_loss_s" and "vsc" give null too instead of dereferencing it.
const base::json::Value* member(const base::json::Value* v, std::string_view key) {
  return v ? v->find(key) : nullptr;
}

// A value that is absent or not a string becomes empty text, so a comparison fails with a readable
// message rather than a crash. It also means that an absent index "layout" equals an alias without
// a layout.
std::string text_of(const base::json::Value* v) {
  return v && v->kind == base::json::Kind::string ? v->text : std::string{};
}

// Which games each shipped track covers.
struct Coverage {
  // Must be spelled exactly as games_of builds it: sim words in alphabetical order with one blank
  // between them, such as "f1 iracing lmu".
  std::string_view games;
  std::vector<std::string_view> ids;
};

// Each track belongs in one row only, the one with its full set of games. The rows hold 62, 9, 1,
// 2, 7, 8 and 7 ids, 96 in all, and the counts per game follow from them: iRacing has 62 + 7 + 8 +
// 7 = 84 documents. A new track needs a place here as well as new totals below.
const std::vector<Coverage>& coverage() {
  static const std::vector<Coverage> table{
      {"iracing",
       {"adelaide", "aragon", "atlanta_motor_speedway", "auto_club_speedway", "barber", "bathurst",
        "brands_hatch", "cadwell", "charlotte_roval", "chicago_street", "detroit_belle_isle",
        "donington", "gateway", "hockenheim", "homestead", "indianapolis", "iowa", "jerez",
        "kansas", "knockhill", "lankebanen", "ledenon", "lime_rock", "lvms", "magny_cours",
        "mid_ohio", "milwaukee_mile", "misano", "mosport", "motegi", "mount_washington", "mugello",
        "navarra", "new_hampshire", "njmp", "nordschleife", "okayama", "oran_park", "oschersleben",
        "oulton_park", "phillip_island", "phoenix", "portland", "qualcomm_circuit", "road_america",
        "rockingham", "rudskogen", "sachsenring", "sandown", "snetterton", "sonoma",
        "st_petersburg", "summit_point", "texas_motor_speedway", "the_bend", "thruxton", "tsukuba",
        "virginia", "watkins_glen", "willow_springs", "winton", "zolder"}},
      {"f1",
       {"baku", "jeddah", "las_vegas", "madrid", "melbourne", "monaco", "shanghai", "singapore",
        "yas_marina"}},
      {"lmu", {"paul_ricard"}},
      {"f1 lmu", {"bahrain", "lusail"}},
      {"f1 iracing",
       {"hungaroring", "mexico_city", "miami", "montreal", "red_bull_ring", "suzuka", "zandvoort"}},
      {"iracing lmu",
       {"daytona_road", "fuji", "laguna_seca", "lemans", "long_beach", "portimao", "road_atlanta",
        "sebring"}},
      {"f1 iracing lmu",
       {"barcelona", "cota", "imola", "interlagos", "monza", "silverstone", "spa"}},
  };
  return table;
}

// The set removes repeats and sorts, so many iRacing aliases give one "iracing" and the order of
// the aliases in the document does not matter.
std::string games_of(const TrackKnowledge& doc) {
  std::set<std::string> games;
  for (const TrackAlias& alias : doc.aliases) games.insert(alias.sim);
  std::string out;
  for (const std::string& g : games) out += (out.empty() ? "" : " ") + g;
  return out;
}

TEST(tracks_data, every_document_loads_in_file_name_order) {
  const std::vector<std::string_view> texts = document_texts();
  const TrackLibrary& library = track_library_embedded();
  EXPECT_EQ(texts.size(), 96u);
  // Compares against the raw texts because the loader reports nothing when it skips one. If this
  // fails, some document was not readable or had no usable id.
  ASSERT_EQ(library.documents.size(), texts.size()) << "the reader dropped a document";
  std::set<std::string> ids;
  for (std::size_t i = 0; i < library.documents.size(); ++i) {
    const TrackKnowledge& doc = library.documents[i];
    EXPECT_TRUE(ids.insert(doc.id).second) << "duplicate id " << doc.id;
    if (i > 0) {
      // Strictly rising ids stand in for file name order. The index test further down pairs
      // entries with documents by position and so relies on a stable order.
      EXPECT_LT(library.documents[i - 1].id, doc.id);
    }
    // Each alias names a layout of its own document.
    std::set<std::string> layouts;
    for (const TrackLayout& layout : doc.layouts) layouts.insert(layout.id);
    for (const TrackAlias& alias : doc.aliases) {
      EXPECT_TRUE(layouts.contains(alias.layout)) << doc.id << ": " << alias.name;
    }
  }
  // Finding each listed id does not show that the table is complete. With unique ids, 96 listed
  // and 96 loaded, a shipped track left out of the table makes this total fall short.
  std::size_t listed = 0;
  for (const Coverage& row : coverage()) {
    for (std::string_view id : row.ids) {
      SCOPED_TRACE(id);
      ++listed;
      const TrackKnowledge* doc = nullptr;
      for (const TrackKnowledge& d : library.documents) {
        if (d.id == id) doc = &d;
      }
      ASSERT_NE(doc, nullptr);
      EXPECT_EQ(games_of(*doc), row.games);
    }
  }
  EXPECT_EQ(listed, 96u);
}

TEST(tracks_data, counts_of_aliases_layouts_corners_and_pit_figures) {
  const TrackLibrary& library = track_library_embedded();
  std::map<std::string, std::size_t> aliases, documents_per_game;
  std::size_t layouts = 0, corners = 0, green = 0, safety_car = 0;
  for (const TrackKnowledge& doc : library.documents) {
    for (const TrackAlias& alias : doc.aliases) ++aliases[alias.sim];
    // Counts documents, not aliases: barcelona adds at least six to the iRacing aliases but just
    // one to the iRacing documents.
    std::set<std::string> games;
    for (const TrackAlias& alias : doc.aliases) games.insert(alias.sim);
    for (const std::string& g : games) ++documents_per_game[g];
    layouts += doc.layouts.size();
    corners += doc.corners.size();
    // has_value() adds one or zero, so this counts the documents that carry the figure, whatever
    // its value.
    green += doc.pit_loss_green.has_value();
    safety_car += doc.pit_loss_safety_car.has_value();
  }
  EXPECT_EQ(aliases["iracing"], 280u);
  EXPECT_EQ(aliases["lmu"], 35u);
  EXPECT_EQ(aliases["f1"], 28u);
  // Catches a fourth sim word, such as a misspelt one, which the three checks above would not
  // name.
  EXPECT_EQ(aliases.size(), 3u);
  // These three follow from the coverage table: f1 stands in rows of 9, 2, 7 and 7 tracks, which
  // makes 25, and lmu in rows of 1, 2, 8 and 7, which makes 18.
  EXPECT_EQ(documents_per_game["f1"], 25u);
  EXPECT_EQ(documents_per_game["iracing"], 84u);
  EXPECT_EQ(documents_per_game["lmu"], 18u);
  EXPECT_EQ(layouts, 313u);
  EXPECT_EQ(corners, 842u);
  EXPECT_EQ(green, 28u);
  EXPECT_EQ(safety_car, 0u);

  // The reader ignores the caution-period figure, so count it in the texts.
  std::size_t vsc = 0;
  for (std::string_view text : document_texts()) {
    auto doc = base::json::parse(text);
    ASSERT_TRUE(doc) << doc.error();
    // Any absent level ends in null and adds nothing, so documents without pit figures need no
    // separate test.
    vsc += member(member(member(&doc.value(), "race"), "pit_loss_s"), "vsc") != nullptr;
  }
  EXPECT_EQ(vsc, 1u);
}

TEST(tracks_data, counts_of_corner_records_and_class_figures) {
  std::size_t braking = 0, lap_time = 0, line = 0;
  std::map<std::string, std::size_t> class_entries;
  for (const TrackKnowledge& doc : track_library_embedded().documents) {
    for (const TrackCorner& corner : doc.corners) {
      braking += corner.braking.has_value();
      lap_time += corner.lap_time.has_value();
      line += !corner.line.empty();
      // One corner may hold figures for several classes and then adds one to each of them, so
      // these are entries, not corners.
      for (const auto& [word, numbers] : corner.by_class) ++class_entries[word];
    }
  }
  EXPECT_EQ(braking, 381u);
  EXPECT_EQ(lap_time, 245u);
  EXPECT_EQ(line, 514u);
  // Comparing the whole map also fails on a class word that is not listed. The seven counts add up
  // to 135 entries.
  EXPECT_EQ(class_entries, (std::map<std::string, std::size_t>{{"all", 35},
                                                               {"f1", 62},
                                                               {"gt3", 24},
                                                               {"gte", 9},
                                                               {"hypercar", 3},
                                                               {"lmp2", 1},
                                                               {"other", 1}}));

  // The reader turns an empty "by_class" object into the same empty map as a
  // missing one, so count the objects in the texts.
  std::size_t by_class = 0;
  for (std::string_view text : document_texts()) {
    auto doc = base::json::parse(text);
    ASSERT_TRUE(doc) << doc.error();
    const base::json::Value* corners = member(&doc.value(), "corners");
    // "corners" has to be present in each document, and the loop below dereferences it, so the
    // test stops here if it is not.
    ASSERT_NE(corners, nullptr);
    for (const base::json::Value& corner : corners->items) {
      const base::json::Value* numbers = member(&corner, "by_class");
      // Counts the objects themselves, including empty ones, so the figure cannot be derived from
      // the class entries above.
      by_class += numbers && numbers->kind == base::json::Kind::object;
    }
  }
  EXPECT_EQ(by_class, 120u);
}

// Repeats key cases of the handwritten library on the shipped data, where any other document could
// claim the same name and turn a match into nothing.
TEST(tracks_data, lookups_the_radio_relies_on) {
  struct Found {
    // An empty layout here means "not checked", not "expected to be empty".
    std::string_view id, layout;
  };
  struct Row {
    Sim sim;
    std::string_view name;
    std::optional<Found> want;
  };
  const Row rows[] = {
      {Sim::f1, "Sakhir", Found{"bahrain", "gp"}},
      {Sim::iracing, "Circuit de Barcelona Catalunya", Found{"barcelona", "gp_chicane"}},
      {Sim::iracing, "Brands Hatch", Found{"brands_hatch", ""}},
      {Sim::lmu, "Circuit de Spa-Francorchamps 2023", Found{"spa", "gp"}},
      {Sim::lmu, "Le Mans", std::nullopt},
      {Sim::lmu, "Spa", std::nullopt},
      {Sim::iracing, "Sakhir", std::nullopt},
      // Only the index carries the key without the ring.
      {Sim::iracing, "Lankebanen (Hell RX)", Found{"lankebanen", ""}},
  };
  const TrackLibrary& library = track_library_embedded();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<TrackMatch> got = track_lookup(library, row.sim, row.name);
    // Both sides must agree on whether there is a match before either is used. After the next line
    // both hold a value, so the dereferences below are valid.
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->document->id, row.want->id);
    // Layouts of iRacing-only tracks are theirs to name; the others are fixed.
    if (!row.want->layout.empty()) {
      EXPECT_EQ(got->layout, row.want->layout);
    }
  }

  // Barcelona's name is shared by six iRacing configurations; the first decides.
  std::size_t barcelona = 0;
  for (const TrackKnowledge& doc : library.documents) {
    if (doc.id != "barcelona") continue;
    for (const TrackAlias& alias : doc.aliases) {
      if (alias.sim == "iracing" && alias.name == "Circuit de Barcelona Catalunya") ++barcelona;
    }
  }
  EXPECT_EQ(barcelona, 6u);
}

// Entries are paired by position at both levels, so the index must list tracks in document order
// and the aliases of each track in the order of its document. An index with the right content in
// another order fails.
TEST(tracks_data, index_agrees_with_the_documents) {
  std::string_view index_text;
  for (const base::Resource& r : internal::track_knowledge_resources()) {
    if (r.path == "index.json") index_text = r.bytes;
  }
  auto index = base::json::parse(index_text);
  ASSERT_TRUE(index) << index.error();
  ASSERT_EQ(index.value().kind, base::json::Kind::array);
  const TrackLibrary& library = track_library_embedded();
  // Equal sizes are required before the loop, because the same number indexes both lists; the
  // alias lists get the same check below.
  ASSERT_EQ(index.value().items.size(), library.documents.size());

  std::map<std::string, std::size_t> per_game;
  std::set<std::string> folded;  // index keys that differ from the alias's own key
  for (std::size_t i = 0; i < library.documents.size(); ++i) {
    const TrackKnowledge& doc = library.documents[i];
    const base::json::Value& entry = index.value().items[i];
    SCOPED_TRACE(doc.id);
    EXPECT_EQ(text_of(entry.find("id")), doc.id);
    const base::json::Value* aliases = entry.find("aliases");
    ASSERT_NE(aliases, nullptr);
    ASSERT_EQ(aliases->items.size(), doc.aliases.size());
    for (std::size_t a = 0; a < doc.aliases.size(); ++a) {
      const base::json::Value& alias = aliases->items[a];
      const TrackAlias& own = doc.aliases[a];
      EXPECT_EQ(text_of(alias.find("sim")), own.sim);
      EXPECT_EQ(text_of(alias.find("layout")), own.layout);
      EXPECT_EQ(text_of(alias.find("name")), own.name);
      const std::string key = text_of(alias.find("key"));
      // Recorded instead of failed at once, so that the allowed exception can be compared as a
      // whole after the loop. Being a set, it holds a key once even if several aliases share it.
      if (key != track_name_key(own.name)) folded.insert(doc.id + ": " + key);
      ++per_game[own.sim];
    }
  }
  EXPECT_EQ(per_game["iracing"], 280u);
  EXPECT_EQ(per_game["lmu"], 35u);
  EXPECT_EQ(per_game["f1"], 28u);
  // track_name_key keeps the å, giving "lånkebanen hell rx", while the index stores the plain "a".
  // That one difference is what lets the spelling without the ring be found; any further entry
  // means that the index and the folding have drifted apart.
  EXPECT_EQ(folded, std::set<std::string>{"lankebanen: lankebanen hell rx"});
}

}  // namespace
}  // namespace wendivalo::engine
