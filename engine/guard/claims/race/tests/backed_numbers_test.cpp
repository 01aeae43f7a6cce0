/*
 * Tests which number and label texts survive when held against a list of allowed texts and a list
 * of allowed numbers.
 */
#include "engine/guard/claims/race/backed_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(grounding_lap_labels_collect, keeps_texts_a_fact_backs_in_order) {
  const std::vector<std::string_view> texts = {"83.5", "83.4",  "1:23.4", "83.44", "1:23.5",
                                               "1.40", "three", "P3",     "83.36"};
  const std::vector<std::string_view> allowed_texts = {"P3", "1.4"};
  const std::vector<double> allowed_numbers = {83.4};
  // "1:23.4" is kept because it equals 83.4 seconds, and 83.44 and 83.36 because they lie within
  // 0.05 of it; 83.5 and "1:23.5" are a tenth off. "P3" passes as an identical text, while "1.40"
  // fails against "1.4", so texts are not compared by value.
  EXPECT_EQ(grounding_lap_labels_collect(texts, allowed_texts, allowed_numbers),
            (std::vector<std::string>{"83.4", "1:23.4", "83.44", "P3", "83.36"}));
  EXPECT_TRUE(grounding_lap_labels_collect(texts, {}, {}).empty());
}

}  // namespace
}  // namespace wendivalo::engine
