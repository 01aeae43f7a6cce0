#include "engine/guard/claims/topic_severity.h"

#include <gtest/gtest.h>

#include <optional>

namespace wendivalo::engine {
namespace {

TEST(topic_severity_single, holds_one_topic_inside_the_levels) {
  EXPECT_EQ(topic_severity_single(Topic::tyres, 2), (TopicSeverity{{Topic::tyres}, false, 2}));
  EXPECT_TRUE(guard_slot_is_vacant(std::optional<int>{}));
  EXPECT_FALSE(guard_slot_is_vacant(std::optional<int>{0}));
}

}  // namespace
}  // namespace wendivalo::engine
