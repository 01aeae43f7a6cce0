#include "engine/records/facts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace wendivalo::engine {
namespace {

TEST(fact_u8, an_optional_plus_then_digits_up_to_255) {
  struct Row {
    std::string value;
    std::optional<std::uint8_t> want;
  };
  const Row rows[] = {
      {"7", 7},   {"+7", 7},   {"007", 7}, {"0", 0},    {"255", 255},
      {"-7", {}}, {"7.0", {}}, {"7a", {}}, {"256", {}}, {"", {}},
      {"+", {}},  {"++7", {}}, {" 7", {}}, {"7 ", {}},  {"99999999999", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(fact_u8(Facts{{"tc", row.value}}, "tc"), row.want);
  }
  EXPECT_EQ(fact_u8(Facts{}, "tc"), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
