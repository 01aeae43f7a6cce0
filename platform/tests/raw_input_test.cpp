#include "platform/raw_input.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <variant>
#include <vector>

#include "platform/raw_input_fake.h"

namespace wendivalo::platform {
namespace {

TEST(raw_input_without_display, every_subscription_fails_with_the_same_reason) {
  ::unsetenv("DISPLAY");
  for (int i = 0; i < 2; ++i) {
    auto keys = raw_input_subscribe();
    ASSERT_FALSE(keys);
    EXPECT_EQ(keys.error(), "no X display (DISPLAY is not set)");
  }
  // A display that appears later changes nothing: the failed start is kept.
  ::setenv("DISPLAY", ":99", 1);
  auto later = raw_input_subscribe();
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error(), "no X display (DISPLAY is not set)");
}

TEST(fake_raw_input, sends_to_its_subscribers_and_forgets_the_ones_gone) {
  FakeRawInput fake;
  auto first = fake.subscriber()();
  auto second = fake.subscriber()();
  ASSERT_TRUE(first && second);
  fake.press(RawKey{0x1E});
  EXPECT_EQ(first->take_all(), std::vector<RawPress>{RawKey{0x1E}});
  EXPECT_EQ(second->take_all(), std::vector<RawPress>{RawKey{0x1E}});
  first = base::fail("dropped");
  EXPECT_EQ(fake.subscribers(), 1u);
  fake.fail_with("no X display (DISPLAY is not set)");
  auto refused = fake.subscriber()();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "no X display (DISPLAY is not set)");
}

}  // namespace
}  // namespace wendivalo::platform
