/*
 * Checks conversions between UTF-8, UTF-16LE, Windows-1252 and code points, and the trimming and
 * splitting of text at Unicode blanks. Decoding turns ill-formed input into U+FFFD, while trimming
 * and splitting leave broken bytes as they are. Some tests lean on functions that others check:
 * utf8_valid judges the output of utf8_lossy, and u32_to_utf8 and append_utf8 build the wanted
 * text for Windows-1252. A fault in one of these can therefore show up in more than one test.
 */
#include "base/utf.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wendivalo::base {
namespace {

using namespace std::string_literals;

// Copies char by char, zero bytes included. A negative char keeps its bit pattern, so '\xE9'
// becomes the byte 0xE9.
std::vector<std::byte> bytes_of(std::string_view s) {
  std::vector<std::byte> out;
  for (const char ch : s) out.push_back(static_cast<std::byte>(ch));
  return out;
}

// Rows from the Unicode Standard, section 3.9, "U+FFFD Substitution of Maximal
// Subparts" (tables 3-8 to 3-11), plus truncation at the end of the input.
TEST(utf8_lossy, replaces_each_maximal_subpart_once) {
  // The fields are std::string so that a row can hold zero bytes: "a\0b"s has three bytes, while
  // the plain literal would end at the zero.
  struct Row {
    std::string name;
    std::string bytes;
    std::string want;
  };
  // In table 3-8, F1 80 80 is cut short by E1, E1 80 by C2, and C2 by the letter b: three
  // subparts, so three U+FFFD. In ED A0 80 no byte after ED can continue it, so each of the three
  // bytes gets its own.
  const Row rows[] = {
      {"valid text is copied", "Piquet \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x81",
       "Piquet \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x81"},
      {"table 3-8", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
      {"non-shortest forms", "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41",
       "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA"},
      {"surrogates", "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41",
       "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA"},
      {"beyond U+10FFFF and stray bytes", "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
       "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDA\uFFFD\uFFFDB"},
      {"truncated sequences", "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", "\uFFFD\uFFFD\uFFFD\uFFFDA"},
      {"truncated at the end", "Jos\xC3", "Jos\uFFFD"},
      {"three of four bytes at the end", "Hello \xF0\x90\x80", "Hello \uFFFD"},
      {"zero bytes are kept", "a\0b"s, "a\0b"s},
      {"empty", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string got = utf8_lossy(row.bytes);
    EXPECT_EQ(got, row.want);
    // The output must be well-formed even where the input was not.
    EXPECT_TRUE(utf8_valid(got));
  }
}

TEST(utf8_valid, accepts_only_well_formed_sequences) {
  struct Row {
    std::string bytes;
    bool want;
  };
  // An overlong form spends more bytes than the code point needs: C1 BF would decode to (0x01 <<
  // 6) | 0x3F = 0x7F, which fits in one byte.
  const Row rows[] = {
      {"", true},
      {"plain", true},
      {"\x7F", true},
      {"\xC2\x80", true},            // U+0080, the smallest two-byte form
      {"\xEF\xBF\xBF", true},        // U+FFFF
      {"\xED\x9F\xBF", true},        // U+D7FF, just below the surrogates
      {"\xEE\x80\x80", true},        // U+E000, just above them
      {"\xF4\x8F\xBF\xBF", true},    // U+10FFFF
      {"\xC1\xBF", false},           // overlong U+007F
      {"\xE0\x9F\xBF", false},       // overlong U+07FF
      {"\xF0\x8F\xBF\xBF", false},   // overlong U+FFFF
      {"\xED\xA0\x80", false},       // U+D800
      {"\xED\xBF\xBF", false},       // U+DFFF
      {"\xF4\x90\x80\x80", false},   // U+110000
      {"\xF5\x80\x80\x80", false},
      {"\xE2\x82", false},           // truncated
      {"\x80", false},               // lone continuation byte
      {"ok\xFE", false},
  };
  for (const Row& row : rows) {
    // These rows have no name, and PrintToString escapes unprintable bytes, so the trace stays
    // readable.
    SCOPED_TRACE(testing::PrintToString(row.bytes));
    EXPECT_EQ(utf8_valid(row.bytes), row.want);
  }
}

TEST(windows1252_decode, follows_the_whatwg_index) {
  // 0x80..0x9F by the WHATWG windows-1252 index; the five unassigned bytes
  // stay C1 controls of the same value.
  std::string high;
  for (int b = 0x80; b <= 0x9F; ++b) high.push_back(static_cast<char>(b));
  // All 32 bytes are decoded in one call, so the wanted text lists them in byte order, eight to a
  // line.
  EXPECT_EQ(windows1252_decode(high),
            u32_to_utf8(U"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021"
                        U"\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
                        U"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                        U"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178"));

  // Every other byte is the code point of its value.
  for (int b = 0; b <= 0xFF; ++b) {
    // This range has its own mapping, 0x80 to U+20AC for one, and was checked above.
    if (b >= 0x80 && b <= 0x9F) continue;
    SCOPED_TRACE(b);
    std::string want;
    append_utf8(want, static_cast<char32_t>(b));
    // The count-and-char constructor makes a one-byte string even for b = 0, which a C string
    // could not hold.
    EXPECT_EQ(windows1252_decode(std::string(1, static_cast<char>(b))), want);
  }
  // 0xE9 maps by its value and 0x80 through the index, in the same text.
  EXPECT_EQ(windows1252_decode("Caf\xE9 \x80"), "Caf\u00E9 \u20AC");
}

TEST(utf16le_decode, pairs_surrogates_and_replaces_what_is_left_over) {
  struct Row {
    std::string name;
    std::string bytes;
    std::string want;
  };
  // Units are low byte first: 3D D8 is 0xD83D and 00 DE is 0xDE00. Together they give 0x10000 +
  // (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate or a leftover single byte becomes one
  // U+FFFD, and the unit after a lone high surrogate is still read by itself.
  const Row rows[] = {
      {"ascii and latin", "A\0\xE9\0"s, "A\u00E9"},
      {"surrogate pair", "\x3D\xD8\x00\xDE"s, "\U0001F600"},
      {"lone high surrogate at the end", "A\0\x3D\xD8"s, "A\uFFFD"},
      {"high surrogate before a letter", "\x3D\xD8" "B\0"s, "\uFFFDB"},
      {"lone low surrogate", "\x00\xDEZ\0"s, "\uFFFDZ"},
      {"two high surrogates then a low one", "\x3D\xD8\x3D\xD8\x00\xDE"s, "\uFFFD\U0001F600"},
      {"odd last byte", "O\0K\0!"s, "OK\uFFFD"},
      {"zero units are kept", "a\0\0\0"s, "a\0"s},
      {"empty", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<std::byte> bytes = bytes_of(row.bytes);
    EXPECT_EQ(utf16le_decode(bytes), row.want);
  }
}

TEST(fixed_text_field, ends_at_the_first_zero_decodes_and_trims) {
  struct Row {
    std::string name;
    std::string field;
    std::string want;
  };
  // The cut at the zero comes before decoding, so the FF FE after "Lando" leaves no U+FFFD.
  // Trimming must not take the replacement character: FF and two blanks end up as U+FFFD alone.
  const Row rows[] = {
      {"zero-filled", "Max\0\0\0\0\0"s, "Max"},
      {"bytes after the zero are ignored, broken or not", "Lando\0\xFF\xFE junk"s, "Lando"},
      {"no zero: the whole field", "Charles", "Charles"},
      {"blanks trimmed, inner kept", " \tOscar  Piastri \r\n\0"s, "Oscar  Piastri"},
      {"unicode white space trimmed", "\xC2\xA0\xE3\x80\x80Yuki\xE2\x80\xA8\xC2\x85\0"s, "Yuki"},
      {"broken tail replaced", "Jos\xC3\0"s, "Jos\uFFFD"},
      {"replacement is not white space", "\xFF  \0"s, "\uFFFD"},
      {"empty field", "\0\0\0"s, ""},
      {"only white space", "   \0"s, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fixed_text_field(row.field), row.want);
    const std::vector<std::byte> bytes = bytes_of(row.field);
    // The same field, passed once as text and once as bytes, must give the same result.
    EXPECT_EQ(fixed_text_field(std::span<const std::byte>(bytes)), row.want);
  }
}

TEST(trim_white_space, trims_the_unicode_set_only) {
  struct Row {
    std::string name;
    std::string text;
    std::string want;
  };
  // Only whole blanks come off and nothing is repaired: "x\x80 " loses its last blank but keeps
  // the stray 0x80, which fixed_text_field would replace.
  const Row rows[] = {
      {"ascii", " \t\n\v\f\rx y\r\n", "x y"},
      {"next line, ogham, en quad, hair space", "\xC2\x85\xE1\x9A\x80x\xE2\x80\x80\xE2\x80\x8A",
       "x"},
      {"narrow no-break, medium math, paragraph separator",
       "\xE2\x80\xAFx\xE2\x81\x9F\xE2\x80\xA9", "x"},
      // Not White_Space: zero width space, byte order mark, unit separator.
      {"zero width space stays", "\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},
      {"byte order mark stays", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
      {"control 0x1F stays", "\x1Fx", "\x1Fx"},
      // A continuation byte that only looks like the tail of U+00A0 is no blank.
      {"stray A0 byte stays", "x\xA0", "x\xA0"},
      {"ill-formed before a blank", "x\x80 ", "x\x80"},
      {"all blank", " \xE3\x80\x80 ", ""},
      {"empty", "", ""},
      // Printable ASCII at both ends: nothing to take, whatever is inside.
      {"blanks inside only", "x \xE3\x80\x80\t y", "x \xE3\x80\x80\t y"},
      {"one printable byte", "!", "!"},
      {"delete is no blank", "\x7Fx\x7F", "\x7Fx\x7F"},
      // Printable at one end only: the other end is read.
      {"no-break space after", "x\xC2\xA0", "x"},
      {"ideographic space before", "\xE3\x80\x80x", "x"},
      {"blank after", "x ", "x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(trim_white_space(row.text), row.want);
  }
}

TEST(code_points, round_trip_and_replace_what_cannot_be_encoded) {
  // One character of each UTF-8 length, from one byte to four.
  const std::string text = "a\u00E9\u20AC\U0001F3C1";
  EXPECT_EQ(utf8_to_u32(text), U"a\u00E9\u20AC\U0001F3C1");
  EXPECT_EQ(u32_to_utf8(utf8_to_u32(text)), text);
  // E2 82 is the start of a three-byte form, so the two bytes become one U+FFFD, not two.
  EXPECT_EQ(utf8_to_u32("x\xE2\x82"), U"x\uFFFD");

  std::string out;
  // A surrogate and a value past U+10FFFF have no UTF-8 form; each adds U+FFFD instead of being
  // dropped.
  append_utf8(out, 0xD800);
  append_utf8(out, 0x110000);
  append_utf8(out, 0x10FFFF);
  EXPECT_EQ(out, "\uFFFD\uFFFD\U0010FFFF");
}

}  // namespace
}  // namespace wendivalo::base

TEST(split_white_space, splits_at_unicode_blanks_and_keeps_broken_bytes) {
  using V = std::vector<std::string_view>;
  // Blanks at the ends give no empty words, and the no-break space splits like the others.
  EXPECT_EQ(wendivalo::base::split_white_space("  Ana de\u00A0Souza\u3000Lima "), (V{"Ana", "de", "Souza", "Lima"}));
  EXPECT_EQ(wendivalo::base::split_white_space(" \t\u2028 "), V{});
  // C3 opens a two-byte form, but a blank cannot continue it: C3 stays in the word and the blank
  // still splits.
  EXPECT_EQ(wendivalo::base::split_white_space("a\xC3 b"), (V{"a\xC3", "b"}));
  const wendivalo::base::Utf8Char broken = wendivalo::base::utf8_char_at("\xE2\x82", 0);
  EXPECT_FALSE(broken.ok);
  // The length covers the whole broken subpart, so a caller that steps by it passes both bytes at
  // once.
  EXPECT_EQ(broken.length, 2u);
  EXPECT_EQ(wendivalo::base::utf8_char_at("\xC3\xA9", 0).code_point, U'\u00E9');
}

TEST(split_white_space, reads_ascii_blanks_and_unicode_ones_alike) {
  using V = std::vector<std::string_view>;
  using wendivalo::base::split_white_space;
  // The six ASCII blanks, each used once between two letters.
  EXPECT_EQ(split_white_space("a\tb\nc\vd\fe\rf g"), (V{"a", "b", "c", "d", "e", "f", "g"}));
  // The literal is broken after \x1F because a hex escape would also swallow the letter a as a
  // digit. Neither 0x1F nor 0x7F is a blank.
  EXPECT_EQ(split_white_space("\x1F"
                              "a\x7F b"),
            (V{"\x1F"
               "a\x7F",
               "b"}));
  // U+0085 and U+00A0 are encoded as C2 85 and C2 A0. The last C2 has no second byte, so it is no
  // blank and forms a word.
  EXPECT_EQ(split_white_space("Ana\u0085Lima\u00A0\xC2"), (V{"Ana", "Lima", "\xC2"}));
}

TEST(utf8_char_before, finds_the_character_ending_at_an_offset) {
  using wendivalo::base::utf8_char_before;
  // The characters end at offsets 1, 3, 6 and 10, the positions asked for below.
  const std::string_view text = "a\u00E9\u4E2D\U0001F3C1";  // 1, 2, 3 and 4 bytes
  EXPECT_EQ(utf8_char_before(text, 1).code_point, U'a');
  EXPECT_EQ(utf8_char_before(text, 3).code_point, U'\u00E9');
  EXPECT_EQ(utf8_char_before(text, 6).code_point, U'\u4E2D');
  EXPECT_EQ(utf8_char_before(text, 10).code_point, U'\U0001F3C1');
  EXPECT_EQ(utf8_char_before(text, 10).length, 4u);
  // In the middle of a sequence, or after a stray byte: one broken byte.
  const std::pair<std::string_view, std::size_t> broken[] = {
      {text, 2}, {"\x80\x80\x80\x80\x80", 5}, {"x\xC3", 2}};
  // Offset 2 of text lies between the two bytes of é, the run of 0x80 has no lead byte, and the
  // last C3 lacks its second byte.
  for (const auto& [bytes, pos] : broken) {
    const wendivalo::base::Utf8Char c = utf8_char_before(bytes, pos);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.length, 1u);
  }
}
