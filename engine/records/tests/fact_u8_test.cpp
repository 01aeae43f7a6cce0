/*
 * Strict reading of unsigned whole numbers from text, first out of a fact by its key and then from
 * a bare string; whatever is not wholly digits after one optional plus gives none.
 */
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
  // An empty {} means none, which differs from a read 0. 256 is one past the type's range and must
  // give none, not wrap to 0.
  const Row rows[] = {
      {"7", 7},   {"+7", 7},   {"007", 7}, {"0", 0},    {"255", 255},
      {"-7", {}}, {"7.0", {}}, {"7a", {}}, {"256", {}}, {"", {}},
      {"+", {}},  {"++7", {}}, {" 7", {}}, {"7 ", {}},  {"99999999999", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(fact_u8(Facts{{"tc", row.value}}, "tc"), row.want);
  }
  // A missing key answers like unreadable text.
  EXPECT_EQ(fact_u8(Facts{}, "tc"), std::nullopt);
}

TEST(text_u32, an_optional_plus_then_digits_within_32_bits) {
  struct Row {
    std::string text;
    std::optional<std::uint32_t> want;
  };
  // 4294967296 is 2^32, the first value that no longer fits.
  const Row rows[] = {
      {"18", 18u},
      {"+18", 18u},
      {"4294967295", 4294967295u},
      {"4294967296", {}},
      {"99999999999", {}},
      {"-1", {}},
      {"1 ", {}},
      {"", {}},
      {"+", {}},
      {"x", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(text_u32(row.text), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
