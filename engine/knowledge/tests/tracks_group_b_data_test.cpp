// The embedded iRacing-only track documents from adelaide to mount_washington,
// read with the real reader: none may be dropped, and their aliases, layouts,
// corners and pit figures hold the counts the library is built around.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace wendivalo::engine {
namespace {

using snapshot::Sim;

// Each id is also the file name of its document, and the order is the one in which the group is
// loaded, so the position in this list equals the position in the library.
constexpr std::string_view kIds[] = {
    "adelaide",
    "aragon",
    "atlanta_motor_speedway",
    "auto_club_speedway",
    "barber",
    "bathurst",
    "brands_hatch",
    "cadwell",
    "charlotte_roval",
    "chicago_street",
    "detroit_belle_isle",
    "donington",
    "gateway",
    "hockenheim",
    "homestead",
    "indianapolis",
    "iowa",
    "jerez",
    "kansas",
    "knockhill",
    "lankebanen",
    "ledenon",
    "lime_rock",
    "lvms",
    "magny_cours",
    "mid_ohio",
    "milwaukee_mile",
    "misano",
    "mosport",
    "motegi",
    "mount_washington",
};

// The embedded texts of these documents, in the order above; a missing file
// leaves its slot empty so the reader drops it and the count test fails.
std::vector<std::string_view> group_b_texts() {
  std::vector<std::string_view> texts;
  for (std::string_view id : kIds) {
    const std::string path = "documents/" + std::string(id) + ".json";
    texts.push_back(base::find_resource(internal::track_knowledge_resources(), path).value_or(""));
  }
  return texts;
}

// Holds the group's documents without an index, so lookups in it rest on the documents' own
// aliases alone. It is built once, and the tests share it unchanged.
const TrackLibrary& group_b_library() {
  static const TrackLibrary library = [] {
    const std::vector<std::string_view> texts = group_b_texts();
    return track_library_from_documents(std::span<const std::string_view>(texts));
  }();
  return library;
}

TEST(tracks_group_b_data, every_document_loads_with_its_id) {
  const TrackLibrary& library = group_b_library();
  // Must hold before the loop, which indexes both lists. A dropped document would also shift the
  // ones after it, so the ids would fail from that place on.
  ASSERT_EQ(library.documents.size(), std::size(kIds));
  for (std::size_t i = 0; i < std::size(kIds); ++i) {
    EXPECT_EQ(library.documents[i].id, kIds[i]);
  }
}

// These documents are part of the whole embedded base too, so an edit that moves one of these
// figures also moves the matching total in the tests over all tracks. There are more aliases (105)
// than layouts (97), so some layout is reached through more than one alias.
TEST(tracks_group_b_data, counts_of_aliases_layouts_corners_and_pit_loss) {
  std::size_t aliases = 0, layouts = 0, corners = 0, green = 0, safety_car = 0;
  for (const TrackKnowledge& doc : group_b_library().documents) {
    SCOPED_TRACE(doc.id);
    aliases += doc.aliases.size();
    layouts += doc.layouts.size();
    corners += doc.corners.size();
    green += doc.pit_loss_green.has_value();
    safety_car += doc.pit_loss_safety_car.has_value();
  }
  EXPECT_EQ(aliases, 105u);
  EXPECT_EQ(layouts, 97u);
  EXPECT_EQ(corners, 251u);
  EXPECT_EQ(green, 9u);
  EXPECT_EQ(safety_car, 0u);
}

TEST(tracks_group_b_data, documents_are_well_formed) {
  for (const TrackKnowledge& doc : group_b_library().documents) {
    SCOPED_TRACE(doc.id);
    EXPECT_TRUE(doc.summary.has_value());
    EXPECT_NE(doc.name, doc.id);

    std::set<std::string> layout_ids;
    int primaries = 0;
    // Stays zero when the primary layout has no length, which switches off the distance check for
    // the corners below.
    double primary_length = 0;
    for (const TrackLayout& layout : doc.layouts) {
      EXPECT_TRUE(layout_ids.insert(layout.id).second) << "layout twice: " << layout.id;
      if (layout.primary) {
        ++primaries;
        if (layout.length_m) primary_length = layout.length_m->value;
      }
    }
    EXPECT_EQ(primaries, 1);

    // iRacing only, one alias per (name, configuration), each naming a layout.
    std::set<std::pair<std::string, std::string>> names;
    for (const TrackAlias& alias : doc.aliases) {
      SCOPED_TRACE(alias.name + " / " + alias.config);
      EXPECT_EQ(alias.sim, "iracing");
      EXPECT_TRUE(layout_ids.contains(alias.layout));
      EXPECT_TRUE(names.insert({alias.name, alias.config}).second);
      // An alias with exactly this key would be found by the alias map, and the last test would no
      // longer reach the whole-word step.
      EXPECT_NE(track_name_key(alias.name), "brands hatch");
    }

    std::set<std::string> corner_ids;
    for (const TrackCorner& corner : doc.corners) {
      SCOPED_TRACE(corner.id);
      EXPECT_TRUE(corner_ids.insert(corner.id).second);
      EXPECT_FALSE(corner.turns.empty());
      EXPECT_FALSE(corner.label.empty());
      EXPECT_FALSE(corner_tip_text(corner, std::nullopt).empty());
      if (corner.distance_m && primary_length > 0) {
        EXPECT_GE(corner.distance_m->value, 0);
        // The range excludes its end: on a 4000 m lap 3999 passes and 4000 fails, since that point
        // is the start line again, at 0.
        EXPECT_LT(corner.distance_m->value, primary_length);
      }
    }
    // Runs after the corner loop because corner_ids must be complete; a danger may name any corner
    // of its document.
    for (const FirstLapDanger& danger : doc.first_lap_danger) {
      for (const std::string& id : danger.corners) {
        EXPECT_TRUE(corner_ids.contains(id)) << "first-lap danger names " << id;
      }
    }
  }
}

TEST(tracks_group_b_data, fixed_names) {
  const TrackLibrary& library = group_b_library();
  // Returns the end iterator for an unknown id, so each use below checks for that and for an empty
  // alias list before reading.
  const auto find = [&](std::string_view id) {
    return std::find_if(library.documents.begin(), library.documents.end(),
                        [&](const TrackKnowledge& d) { return d.id == id; });
  };
  const auto hell = find("lankebanen");
  ASSERT_NE(hell, library.documents.end());
  ASSERT_FALSE(hell->aliases.empty());
  // The stored name keeps its ring and brackets; folding happens only when a key is made from it.
  EXPECT_EQ(hell->aliases.front().name, "Lånkebanen (Hell RX)");

  const auto brands = find("brands_hatch");
  ASSERT_NE(brands, library.documents.end());
  ASSERT_FALSE(brands->aliases.empty());
  EXPECT_EQ(track_name_key(brands->aliases.front().name), "brands hatch circuit");

  const auto aragon = find("aragon");
  ASSERT_NE(aragon, library.documents.end());
  ASSERT_FALSE(aragon->aliases.empty());
  EXPECT_EQ(aragon->aliases.front().name, "MotorLand Aragón");
  EXPECT_EQ(aragon->aliases.front().config, "Grand Prix");
  EXPECT_EQ(aragon->aliases.front().layout, "gp");
}

// Within the whole embedded base no other document shares these names, so
// each alias finds its own document and the first layout under that name.
TEST(tracks_group_b_data, every_alias_finds_its_document_in_the_embedded_base) {
  const TrackLibrary& embedded = track_library_embedded();
  // The names come from the small library but are looked up in the full one, so a document outside
  // the group that claims the same key shows up as no match. The two libraries hold separate
  // objects, hence the comparison by id and not by address.
  for (const TrackKnowledge& doc : group_b_library().documents) {
    for (const TrackAlias& alias : doc.aliases) {
      SCOPED_TRACE(doc.id + ": " + alias.name);
      const auto match = track_lookup(embedded, Sim::iracing, alias.name);
      ASSERT_TRUE(match.has_value());
      EXPECT_EQ(match->document->id, doc.id);
      // The lookup gets no configuration, so aliases that share a name all resolve to the first of
      // them, and that one's layout is expected even for the later ones. The search cannot come
      // back empty, because the alias itself is in the list.
      const auto first = std::find_if(doc.aliases.begin(), doc.aliases.end(),
                                      [&](const TrackAlias& a) { return a.name == alias.name; });
      EXPECT_EQ(match->layout, first->layout);
    }
  }
}

TEST(tracks_group_b_data, brands_hatch_is_found_by_whole_words) {
  // Runs with and without an index and the other tracks around it. "brands hatch" is a whole-word
  // start of "brands hatch circuit", and the first matching alias gives "gp" in both libraries.
  for (const TrackLibrary* library : {&group_b_library(), &track_library_embedded()}) {
    const auto match = track_lookup(*library, Sim::iracing, "Brands Hatch");
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->document->id, "brands_hatch");
    EXPECT_EQ(match->layout, "gp");
  }
}

}  // namespace
}  // namespace wendivalo::engine
