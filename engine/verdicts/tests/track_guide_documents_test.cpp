// The built-in track guides against the embedded track documents: a track
// that both know should have the same lap length in both, or the guide's
// corner distances and the document's figures describe different tracks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/knowledge/track_library.h"
#include "engine/verdicts/track_guides.h"

namespace wendivalo::engine {
namespace {

// The document's main layout length: the primary layout's, else none.
std::optional<double> main_length_m(const TrackKnowledge& doc) {
  for (const TrackLayout& layout : doc.layouts) {
    if (layout.primary) {
      if (layout.length_m) return layout.length_m->value;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Every (guide, document) pair where a name of the document finds a guide
// with a lap length. The F1 game's names are looked up as it reports them.
std::set<std::pair<const TrackGuide*, const TrackKnowledge*>> guide_document_pairs() {
  std::set<std::pair<const TrackGuide*, const TrackKnowledge*>> pairs;
  for (const TrackKnowledge& doc : track_library_embedded().documents) {
    std::vector<std::string> names = {doc.name, doc.radio_name};
    for (const TrackAlias& alias : doc.aliases) {
      names.push_back(alias.name);
      if (alias.sim == "f1") names.push_back("f1:" + alias.name);
    }
    for (const std::string& name : names) {
      const TrackGuide* guide = track_guide_for(name);
      if (guide != nullptr && guide->lap_m) pairs.emplace(guide, &doc);
    }
  }
  return pairs;
}

TEST(track_guide_documents, lap_lengths_agree_within_two_percent) {
  // Known disagreements, as "guide name / document id: guide m vs document m".
  const std::set<std::string> known = {};

  const auto pairs = guide_document_pairs();
  std::set<std::string> guides_seen;
  std::set<std::string> disagreements;
  for (const auto& [guide, doc] : pairs) {
    guides_seen.insert(guide->name);
    const std::optional<double> doc_m = main_length_m(*doc);
    if (!doc_m) continue;
    if (!(std::fabs(*doc_m - *guide->lap_m) <= 0.02 * *guide->lap_m)) {
      disagreements.insert(guide->name + " / " + doc->id + ": " +
                           std::to_string(std::lround(*guide->lap_m)) + " vs " +
                           std::to_string(std::lround(*doc_m)));
    }
  }
  EXPECT_EQ(disagreements, known);

  // Every measured guide finds its document, and only its own.
  std::set<std::string> paired;
  for (const auto& [guide, doc] : pairs) paired.insert(guide->name + " / " + doc->id);
  const std::set<std::string> expected = {
      "Le Mans / lemans",         "Spa / spa",         "Monza / monza",
      "Bahrain / bahrain",        "Interlagos / interlagos", "Barcelona / barcelona",
      "Laguna Seca / laguna_seca", "Melbourne / melbourne",
  };
  EXPECT_EQ(paired, expected);
  for (const TrackGuide& guide : track_guide_table()) {
    if (guide.lap_m) {
      EXPECT_TRUE(guides_seen.contains(guide.name)) << guide.name;
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
