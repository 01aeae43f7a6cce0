#include "base/unicode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <utility>

namespace wendivalo::base {
namespace {

struct CharRow {
  char32_t c;
  bool white_space;
  bool alphabetic;
  bool numeric;
  bool upper;
};

void expect_classes(const CharRow& row) {
  SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(row.c));
  EXPECT_EQ(is_white_space(row.c), row.white_space);
  EXPECT_EQ(is_alphabetic(row.c), row.alphabetic);
  EXPECT_EQ(is_numeric(row.c), row.numeric);
  EXPECT_EQ(is_upper(row.c), row.upper);
  EXPECT_EQ(is_alphanumeric(row.c), row.alphabetic || row.numeric);
}

// The ASCII fast path must agree with the Unicode Character Database for all
// 128 code points: White_Space is 9..13 and 32 only (not 0x1C..0x1F).
TEST(character_classes, ascii_agrees_with_the_unicode_database) {
  for (char32_t c = 0; c < 0x80; ++c) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    expect_classes({c, c == ' ' || (c >= 9 && c <= 13), upper || lower, c >= '0' && c <= '9',
                    upper});
  }
}

TEST(character_classes, beyond_ascii) {
  const CharRow rows[] = {
      //  c        white  alpha  numeric upper
      {U'\u0085', true, false, false, false},   // next line
      {U'\u00A0', true, false, false, false},   // no-break space
      {U'\u1680', true, false, false, false},   // ogham space mark
      {U'\u2007', true, false, false, false},   // figure space
      {U'\u2028', true, false, false, false},   // line separator
      {U'\u202F', true, false, false, false},   // narrow no-break space
      {U'\u3000', true, false, false, false},   // ideographic space
      {U'\u180E', false, false, false, false},  // Mongolian vowel separator, no longer a space
      {U'\u200B', false, false, false, false},  // zero width space
      {U'\uFEFF', false, false, false, false},  // byte order mark
      {U'\u00E9', false, true, false, false},   // é
      {U'\u00C9', false, true, false, true},    // É
      {U'\u00DF', false, true, false, false},   // ß
      {U'\u1E9E', false, true, false, true},    // ẞ
      {U'\u03A3', false, true, false, true},    // Σ
      {U'\u01C5', false, true, false, false},   // ǅ: titlecase, not Uppercase
      {U'\u24B6', false, true, false, true},    // Ⓐ: Uppercase although not Lu
      {U'\u4E2D', false, true, false, false},   // 中
      {U'\u0345', false, true, false, false},   // combining ypogegrammeni: Alphabetic mark
      {U'\u0301', false, false, false, false},  // combining acute: not Alphabetic
      {U'\u0663', false, false, true, false},   // Arabic-Indic three (Nd)
      {U'\u00BD', false, false, true, false},   // ½ (No)
      {U'\u00B2', false, false, true, false},   // ² (No)
      {U'\u216B', false, true, true, true},     // Ⅻ (Nl): Alphabetic and Uppercase too
      {U'\u2460', false, false, true, false},   // ① (No)
      {U'\u00AA', false, true, false, false},   // ª
      {U'\u00D7', false, false, false, false},  // ×
      {U'\U0001D400', false, true, false, true},  // mathematical bold A
      {U'\U0001F3C1', false, false, false, false},  // chequered flag
      {static_cast<char32_t>(0x110000), false, false, false, false},
  };
  for (const CharRow& row : rows) expect_classes(row);
}

TEST(character_classes, lowercase_property) {
  const std::pair<char32_t, bool> rows[] = {
      {U'a', true},       {U'Z', false},       {U'1', false},      {U'\u00E9', true},
      {U'\u00DF', true},  {U'\u00AA', true},   // ª is Lowercase although not Ll
      {U'\u00C9', false}, {U'\u01C5', false},  // ǅ titlecase
      {U'\u4E2D', false}, {U'\u00D7', false},
  };
  for (const auto& [c, lower] : rows) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(c));
    EXPECT_EQ(is_lower(c), lower);
  }
}

TEST(case_mapping, is_full_and_context_aware) {
  struct Row {
    std::string name;
    std::string text;
    std::string lower;
    std::string upper;
  };
  const Row rows[] = {
      {"ascii", "Spa-Francorchamps 7", "spa-francorchamps 7", "SPA-FRANCORCHAMPS 7"},
      {"latin", "Interlagos S\u00E3o Paulo", "interlagos s\u00E3o paulo",
       "INTERLAGOS S\u00C3O PAULO"},
      {"sharp s grows", "Stra\u00DFe", "stra\u00DFe", "STRASSE"},
      {"ligature grows", "\uFB01nal", "\uFB01nal", "FINAL"},
      {"capital sharp s", "\u1E9E", "\u00DF", "\u1E9E"},
      // Without a Turkish locale: İ lowers to i plus combining dot, i uppers to I.
      {"dotted capital I", "\u0130stanbul", "i\u0307stanbul", "\u0130STANBUL"},
      {"dotless i", "\u0131", "\u0131", "I"},
      {"apostrophe n", "\u0149", "\u0149", "\u02BCN"},
      // Sigma: final (ς) after a cased letter and before no cased letter,
      // case-ignorable characters skipped on both sides.
      {"final sigma", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2",
       "\u039F\u0394\u039F\u03A3"},
      {"sigma inside a word", "\u03A3\u0391\u03A3\u0391", "\u03C3\u03B1\u03C3\u03B1",
       "\u03A3\u0391\u03A3\u0391"},
      {"sigma before a blank and a dot", "\u0391\u03A3 \u0391\u03A3.",
       "\u03B1\u03C2 \u03B1\u03C2.", "\u0391\u03A3 \u0391\u03A3."},
      {"sigma alone", "\u03A3", "\u03C3", "\u03A3"},
      {"sigma after a blank", "A \u03A3", "a \u03C3", "A \u03A3"},
      {"sigma before an apostrophe and a letter", "\u0391\u03A3'\u0391",
       "\u03B1\u03C3'\u03B1", "\u0391\u03A3'\u0391"},
      {"final small sigma uppers", "\u03BF\u03B4\u03BF\u03C2", "\u03BF\u03B4\u03BF\u03C2",
       "\u039F\u0394\u039F\u03A3"},
      {"accented Greek keeps its accents", "\u1F48\u0394\u03A5\u03A3\u03A3\u0395\u038E\u03A3",
       "\u1F40\u03B4\u03C5\u03C3\u03C3\u03B5\u03CD\u03C2",
       "\u1F48\u0394\u03A5\u03A3\u03A3\u0395\u038E\u03A3"},
      {"ill-formed input is replaced", "A\xFF" "B", "a\uFFFDb", "A\uFFFDB"},
      {"empty", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(to_lower(row.text), row.lower);
    EXPECT_EQ(to_upper(row.text), row.upper);
  }
}

TEST(case_mapping, reads_ascii_eight_bytes_at_a_time_and_every_byte_after) {
  // A byte above ASCII at any offset of a chunk, or in the tail after the
  // last whole chunk, sends the text through the Unicode tables.
  const std::string plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{ 09";
  EXPECT_EQ(to_lower(plain), "abcdefghijklmnopqrstuvwxyz@[`{ 09");
  for (std::size_t at = 0; at < 20; ++at) {
    SCOPED_TRACE(at);
    std::string text(20, 'A');
    text.replace(at, 1, "\u00C9");  // É, two bytes
    std::string want(20, 'a');
    want.replace(at, 1, "\u00E9");
    EXPECT_EQ(to_lower(text), want);
  }
}

TEST(case_mapping, ignores_the_process_locale) {
  // A Turkish process locale must not change the mapping of I and i.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no tr_TR.UTF-8 locale installed";
  }
  const std::string lower = to_lower("I\u00C7");
  const std::string upper = to_upper("i\u00E7");
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(lower, "i\u00E7");
  EXPECT_EQ(upper, "I\u00C7");
}

}  // namespace
}  // namespace wendivalo::base
