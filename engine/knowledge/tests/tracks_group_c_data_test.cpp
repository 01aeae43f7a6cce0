// The embedded iRacing-only track documents from mugello to zolder load whole
// with the real reader: a document the lenient reader drops, or an alias that
// names a missing layout, would otherwise only show as a silent radio.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/resources.h"
#include "engine/knowledge/internal/track_resources.h"
#include "engine/knowledge/track_library.h"
#include "snapshot/sim.h"

namespace wendivalo::engine {
namespace {

// The order matters as well as the membership: the load test compares documents[i].id with
// group_ids[i], so an id put in another place fails it. The length is written out, so a new id
// also needs a larger number here, and a number larger than the list would leave empty views at
// the end that are then looked up as documents.
constexpr std::array<std::string_view, 31> group_ids{"mugello",
                                                     "navarra",
                                                     "new_hampshire",
                                                     "njmp",
                                                     "nordschleife",
                                                     "okayama",
                                                     "oran_park",
                                                     "oschersleben",
                                                     "oulton_park",
                                                     "phillip_island",
                                                     "phoenix",
                                                     "portland",
                                                     "qualcomm_circuit",
                                                     "road_america",
                                                     "rockingham",
                                                     "rudskogen",
                                                     "sachsenring",
                                                     "sandown",
                                                     "snetterton",
                                                     "sonoma",
                                                     "st_petersburg",
                                                     "summit_point",
                                                     "texas_motor_speedway",
                                                     "the_bend",
                                                     "thruxton",
                                                     "tsukuba",
                                                     "virginia",
                                                     "watkins_glen",
                                                     "willow_springs",
                                                     "winton",
                                                     "zolder"};

// Turns each id into a resource path, for example mugello into documents/mugello.json, and
// collects the texts in the order of group_ids. An id without a resource is skipped, not reported,
// so a gap shows just as a shorter vector. Callers that rely on completeness have to compare the
// size themselves.
std::vector<std::string_view> group_texts() {
  std::vector<std::string_view> texts;
  for (std::string_view id : group_ids) {
    const std::string path = "documents/" + std::string(id) + ".json";
    if (auto text = base::find_resource(internal::track_knowledge_resources(), path)) {
      texts.push_back(*text);
    }
  }
  return texts;
}

// Built on the first call and then shared by the tests of this file, so the documents are parsed
// once for the group library. The function-local static keeps the object until the program ends,
// which lets the tests hold references and pointers into it.
const TrackLibrary& group_library() {
  static const TrackLibrary library = [] {
    const std::vector<std::string_view> texts = group_texts();
    return track_library_from_documents(std::span<const std::string_view>(texts));
  }();
  return library;
}

TEST(tracks_group_c_data, every_document_is_embedded_and_loads) {
  const std::vector<std::string_view> texts = group_texts();
  // Checked before the library, because a text that is not embedded would also make the library
  // short. Failing here tells a missing resource from a document that the reader refused.
  ASSERT_EQ(texts.size(), group_ids.size()) << "a group document is not embedded";
  const TrackLibrary& library = group_library();
  // Fatal on purpose: the loop below indexes documents with positions of group_ids and would run
  // past the end of a shorter vector.
  ASSERT_EQ(library.documents.size(), group_ids.size()) << "the reader dropped a document";
  for (std::size_t i = 0; i < group_ids.size(); ++i) {
    EXPECT_EQ(library.documents[i].id, group_ids[i]);
  }
  for (std::string_view text : texts) {
    // The shipped base carries no virtual-safety-car pit loss in these documents.
    EXPECT_EQ(text.find("\"vsc\""), std::string_view::npos);
  }
}

TEST(tracks_group_c_data, holds_the_counts_of_the_group) {
  // Sums over the whole group, compared as exact figures. A single alias or corner that the reader
  // loses inside an otherwise loaded document changes a sum, while the size check of the load test
  // would not notice it. A wanted change to the documents needs the figures below changed with it.
  std::size_t aliases = 0;
  std::size_t layouts = 0;
  std::size_t corners = 0;
  std::size_t pit_loss_green = 0;
  for (const TrackKnowledge& doc : group_library().documents) {
    SCOPED_TRACE(doc.id);
    aliases += doc.aliases.size();
    layouts += doc.layouts.size();
    corners += doc.corners.size();
    // Adds one for a document that has the value, so the 9 expected below is a number of documents
    // and not a time. The other 22 of the 31 load without it.
    if (doc.pit_loss_green) ++pit_loss_green;
    EXPECT_FALSE(doc.pit_loss_safety_car.has_value());
  }
  EXPECT_EQ(aliases, 105u);
  EXPECT_EQ(layouts, 96u);
  EXPECT_EQ(corners, 251u);
  EXPECT_EQ(pit_loss_green, 9u);
}

TEST(tracks_group_c_data, aliases_are_iracing_names_of_own_layouts) {
  for (const TrackKnowledge& doc : group_library().documents) {
    SCOPED_TRACE(doc.id);
    // Declared inside the document loop, so two documents may use the same layout id, such as
    // "full", while a repeat within one document fails. The set must be complete before the
    // aliases are checked against it.
    std::set<std::string> layout_ids;
    std::size_t primaries = 0;
    for (const TrackLayout& layout : doc.layouts) {
      // The second member that insert returns is false when the id was already in the set, so one
      // call both records the id and detects the repeat.
      EXPECT_TRUE(layout_ids.insert(layout.id).second) << "layout " << layout.id << " twice";
      if (layout.primary) ++primaries;
    }
    // Exactly one primary layout per document: none at all fails just as two do.
    EXPECT_EQ(primaries, 1u);
    // The key is name and config together. One name may therefore return with different configs,
    // each leading to its own layout, but the same pair twice would be ambiguous.
    std::set<std::pair<std::string, std::string>> pairs;
    for (const TrackAlias& alias : doc.aliases) {
      SCOPED_TRACE(alias.name + " / " + alias.config);
      EXPECT_EQ(alias.sim, "iracing");
      EXPECT_TRUE(layout_ids.contains(alias.layout));
      EXPECT_TRUE(pairs.insert({alias.name, alias.config}).second) << "alias twice";
    }
    std::set<std::string> corner_ids;
    for (const TrackCorner& corner : doc.corners) {
      EXPECT_TRUE(corner_ids.insert(corner.id).second) << "corner " << corner.id << " twice";
      EXPECT_FALSE(corner.label.empty()) << corner.id;
    }
  }
}

// Every alias name finds its own document, also among all embedded documents,
// so no other track claims one of these names.
TEST(tracks_group_c_data, every_alias_name_finds_its_document) {
  // The first library holds the group alone, the second all embedded documents. An alias that
  // passes with the first and fails with the second points to a document outside the group that
  // answers to the same name.
  const TrackLibrary* libraries[] = {&group_library(), &track_library_embedded()};
  for (const TrackLibrary* library : libraries) {
    for (const TrackKnowledge& doc : group_library().documents) {
      for (const TrackAlias& alias : doc.aliases) {
        SCOPED_TRACE(alias.name);
        // The lookup gets the name without a config, so this test says nothing about which layout
        // is chosen, just which document.
        const std::optional<TrackMatch> match =
            track_lookup(*library, snapshot::Sim::iracing, alias.name);
        // Fatal because the next line dereferences the match.
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->document->id, doc.id);
      }
    }
  }
}

TEST(tracks_group_c_data, names_the_game_reports_give_their_layouts) {
  struct Row {
    std::string_view name;
    std::string_view id;
    std::string_view layout;
  };
  // Each name is given without a config, so the layout column is the one the lookup settles on
  // from the name alone. Two names may lead to one document with different layouts, as the two
  // nordschleife rows show.
  const Row rows[] = {
      {"Road America", "road_america", "full"},
      {"Watkins Glen International", "watkins_glen", "boot"},
      {"Nürburgring Nordschleife", "nordschleife", "industriefahrten"},
      {"Nürburgring Combined", "nordschleife", "gesamt_24h"},
      {"Infineon Raceway", "sonoma", "cup"},
      {"[Legacy] Phoenix International Raceway - 2008", "phoenix", "oval_2008"},
      {"Phillip Island Circuit", "phillip_island", "gp"},
      {"Oulton Park", "oulton_park", "intl"},  // whole-word prefix of the alias key
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<TrackMatch> match =
        track_lookup(group_library(), snapshot::Sim::iracing, row.name);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->document->id, row.id);
    EXPECT_EQ(match->layout, row.layout);
  }
  // The same name matches under iRacing in the first row, so the sim alone makes the difference
  // here: an iRacing alias must not answer for another game.
  EXPECT_FALSE(track_lookup(group_library(), snapshot::Sim::lmu, "Road America").has_value());
}

}  // namespace
}  // namespace wendivalo::engine
