// Every track F1 25 names, as its adapter reports it, against the built-in
// track guides: a track whose name finds no guide never has a corner named.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/verdicts/track_guides.h"
#include "f1/names.h"

namespace wendivalo {
namespace {

TEST(f1_track_guides, every_track_with_a_guide_finds_it) {
  // The tracks no guide covers yet.
  const std::set<std::string> uncovered = {
      "Abu Dhabi", "Baku",  "Hungaroring", "Jeddah",   "Las Vegas", "Madrid",
      "Mexico",    "Miami", "Monaco",      "Montreal", "Shanghai",  "Singapore",
  };
  std::set<std::string> names;
  for (int id = 0; id <= 255; ++id) {
    const std::string_view name = f1::f1_track_name(static_cast<std::uint8_t>(id));
    if (name != "unknown") names.emplace(name);
  }
  ASSERT_GT(names.size(), uncovered.size());

  std::set<std::string> without_guide;
  for (const std::string& name : names) {
    // The corner book asks with the "f1:" key, the events and facts with the bare name.
    const bool found = engine::track_guide_for(name) != nullptr ||
                       engine::track_guide_for("f1:" + name) != nullptr;
    if (!found) without_guide.insert(name);
  }
  EXPECT_EQ(without_guide, uncovered);
}

}  // namespace
}  // namespace wendivalo
