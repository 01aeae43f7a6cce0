/*
 * Masks the digits of a line behind text already in the output, then expects unmasking to give the
 * line back unchanged.
 */
#include "engine/guard/text/digit_marks.h"

#include <gtest/gtest.h>

#include <string>

namespace wendivalo::engine {
namespace {

TEST(text_mask_digits, round_trip_and_outside_marks) {
  const std::string text = "Gap 1.4, P10 — ação 9";
  std::string masked = "> ";
  text_mask_digits(text, masked);
  EXPECT_EQ(masked.find_first_of("0123456789"), std::string::npos);
  EXPECT_EQ(masked.substr(0, 6), "> Gap ");
  EXPECT_EQ(text_unmasked(masked), "> " + text);
  // U+E003 turns back into 3; U+E00A lies past the marks and stays.
  EXPECT_EQ(text_unmasked("P\uE003 \uE00A"), "P3 \uE00A");
  EXPECT_EQ(text_unmasked("bad \xff byte"), "bad \xff byte");
}

}  // namespace
}  // namespace wendivalo::engine
