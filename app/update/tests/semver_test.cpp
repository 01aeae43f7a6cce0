/*
 * Checks strict version parsing, the order of two parsed versions, and the mandatory-update
 * decision that rests on both. The cases are tables of literal versions. The decision takes raw
 * text, so malformed input is tested through it as well as through the parser.
 */
#include "app/update/semver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wendivalo::app {
namespace {

TEST(update_is_mandatory, follows_the_running_version_against_mandatory_since) {
  struct Case {
    std::optional<std::string> since;
    bool mandatory;
  };
  // 0.14 and v0.14.0 would count as newer than 0.13.8 if they were read loosely. They give false
  // because a version that does not parse cannot make an update mandatory, and neither can a
  // missing one. 0.14.0-rc.1 gives true, since it sorts after 0.13.8.
  const Case cases[] = {
      {"0.13.9", true},      {"0.14.0-rc.1", true}, {"1.0.0", true},
      {"0.13.8", false},     {"0.13.7", false},     {"0.13.8-beta", false},
      {"0.14", false},       {"v0.14.0", false},    {" 0.14.0", false},
      {"0.14.0 ", false},    {"00.14.0", false},    {"0.14.0-01", false},
      {std::nullopt, false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(update_is_mandatory("0.13.8", c.since), c.mandatory) << c.since.value_or("(none)");
  }
  // The running version is read with the same rules.
  EXPECT_FALSE(update_is_mandatory("v0.13.8", std::string("0.14.0")));
}

TEST(semver_compare, orders_by_precedence_then_by_build_parts) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"0.13.8", "0.13.9", -1},
      {"0.9.0", "0.10.0", -1},
      {"1.0.0-alpha", "1.0.0", -1},
      {"1.0.0-alpha", "1.0.0-alpha.1", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
      {"1.0.0-alpha.beta", "1.0.0-beta", -1},
      {"1.0.0-beta.2", "1.0.0-beta.11", -1},
      {"1.0.0-beta.11", "1.0.0-rc.1", -1},
      {"0.13.8", "0.13.8", 0},
      // Build parts: the last tie-break, none before any.
      {"0.13.8+a", "0.13.8+b", -1},
      {"0.13.8", "0.13.8+a", -1},
      {"0.13.8+b.2", "0.13.8+b.10", -1},
      {"0.13.8-rc.1+z", "0.13.8", -1},
  };
  for (const Case& c : cases) {
    const auto a = semver_parse(c.a);
    const auto b = semver_parse(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(semver_compare(*a, *b), c.order) << c.a << " vs " << c.b;
    // The swapped call must give the exact negation, so the result is -1, 0 or 1 and not just some
    // signed number.
    EXPECT_EQ(semver_compare(*b, *a), -c.order) << c.b << " vs " << c.a;
  }
  EXPECT_TRUE(update_is_mandatory("0.13.8+a", std::string("0.13.8+b")));
  EXPECT_FALSE(update_is_mandatory("0.13.8+b", std::string("0.13.8+a")));
}

TEST(semver_parse, keeps_the_normal_form_and_refuses_what_is_not_strict) {
  ASSERT_TRUE(semver_parse("1.2.3-rc.1+b.5"));
  EXPECT_EQ(semver_text(*semver_parse("1.2.3-rc.1+b.5")), "1.2.3-rc.1+b.5");
  // 18446744073709551616 is 2^64, one more than a 64-bit unsigned number holds, so it must be
  // refused and not wrap to 0.
  for (const char* bad : {"1.2", "1.2.3.4", "1.2.3-", "1.2.3+", "1.2.3-a..b", "01.2.3", "1.2.x",
                          "1.2.3-é", "18446744073709551616.0.0", "", "-1.2.3"}) {
    EXPECT_FALSE(semver_parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace wendivalo::app
