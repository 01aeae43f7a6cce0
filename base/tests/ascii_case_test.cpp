#include "base/ascii_case.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace wendivalo::base {
namespace {

char lowered_byte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Every byte value at every place of an eight-byte word and of the tail
// after it: the edges of the letters ('@', '[', '`', '{'), bytes above ASCII
// beside letters, none carried into its neighbour.
TEST(ascii_case, lowers_only_the_capital_letters_of_every_byte_value) {
  for (int value = 0; value < 256; ++value) {
    for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{13}}) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string in(size, 'Q');
        in[at] = static_cast<char>(value);
        if (at + 1 < size) in[at + 1] = static_cast<char>(0xff - value);
        std::string want = in;
        for (char& c : want) c = lowered_byte(c);
        std::string out(size, '\0');
        ascii_lower_bytes(in.data(), in.size(), out.data());
        ASSERT_EQ(out, want) << "byte " << value << " at " << at << " of " << size;
        ascii_lower_bytes(in.data(), in.size(), in.data());  // in place
        ASSERT_EQ(in, want) << "byte " << value << " at " << at << " of " << size;
      }
    }
  }
}

TEST(ascii_case, finds_where_the_plain_ascii_start_ends) {
  const struct {
    std::string text;
    std::size_t want;
  } rows[] = {
      {"", 0},
      {"Box now", 7},
      {"Gap to P\xC3\xA9rez is 1.2", 8},
      {"eight ch\xC3\xA9", 8},
      {"seven c\xC3\xA9", 7},
      {"\xE2\x80\x94 dash first", 0},
      {"a long plain line of more than sixteen bytes", 44},
      {"a long plain line, then \xC3\xA7", 24},
  };
  for (const auto& row : rows) EXPECT_EQ(ascii_prefix_size(row.text), row.want) << row.text;
}

// A byte above ASCII at every place of two words and a tail: the count is
// where it stands, the bytes before it are lowered and none after it is
// written.
TEST(ascii_case, lowers_the_plain_ascii_start_and_says_how_long_it_is) {
  for (std::size_t size = 0; size <= 20; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      std::string in(size, 'Q');
      for (std::size_t i = 0; i < size; i += 3) in[i] = 'b';
      if (at < size) in[at] = static_cast<char>(0xC3);
      std::string out(size, '#');
      const std::size_t lowered = ascii_lower_prefix(in.data(), in.size(), out.data());
      ASSERT_EQ(lowered, ascii_prefix_size(in)) << at << " of " << size;
      std::string want = in.substr(0, lowered);
      for (char& c : want) c = lowered_byte(c);
      ASSERT_EQ(out.substr(0, lowered), want) << at << " of " << size;
      ASSERT_EQ(out.substr(lowered), std::string(size - lowered, '#')) << at << " of " << size;
      ASSERT_EQ(ascii_lower_prefix(in.data(), in.size(), in.data()), lowered);  // in place
      ASSERT_EQ(in.substr(0, lowered), want) << at << " of " << size;
    }
  }
}

}  // namespace
}  // namespace wendivalo::base
