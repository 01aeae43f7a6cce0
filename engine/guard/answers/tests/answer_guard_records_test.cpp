#include "engine/guard/answers/answer_guard_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace wendivalo::engine {
namespace {

TEST(answer_guard_collect_records, keeps_references_that_contradict_the_listed_side) {
  const std::vector<DriverReference> references = {
      {"Rossi", "ahead", 1.2, {0}},     // listed 1: contradicts
      {"Rossi", std::nullopt, 2, {1}},  // agrees
      {"Costa", "behind", 3, {2, 0}},   // 2 ignored, 0 differs from the first listing
      {"Lima", std::nullopt, 4, {0}},   // not listed
      {"rossi", std::nullopt, 5, {0}},  // names compare byte for byte
      {"Costa", std::nullopt, 6, {2}},  // no side code
  };
  const std::vector<DriverSide> sides = {{"Rossi", 1}, {"Costa", 1}, {"Costa", 0}};
  EXPECT_EQ(
      answer_guard_collect_records(references, sides),
      (std::vector<SidedDriverReference>{{"Rossi", "ahead", 1.2, 1}, {"Costa", "behind", 3, 1}}));
  EXPECT_TRUE(answer_guard_collect_records(references, {}).empty());
}

}  // namespace
}  // namespace wendivalo::engine
