/*
 * Checks the number helpers for printing, rounding, casting and parsing, mostly through tables of
 * inputs with the exact text or value each must give. Printing with few places is also compared
 * with std::to_chars over many generated doubles, and shortest text is fed back through
 * parse_double to prove it reads as the same number. The tests share no state except the process
 * locale, which the last test changes and an RAII guard puts back.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace wendivalo::base {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares unequal even to itself, so a NaN result is checked through its printed text or
// std::isnan, not by comparing values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Finite values print as C's printf("%.*f") does in the "C" locale: the exact
// binary value rounded to nearest, exact ties to even.
TEST(format_fixed, rounds_the_exact_binary_value) {
  struct Row {
    double v;
    int decimals;
    std::string want;
  };
  // A tie goes to the even digit, so 2.5 gives 2 but 3.5 gives 4. 1.005 is no tie: its double lies
  // just below the decimal and prints as 1.00. The sign outlives a result of zero, as -0.04 to one
  // place is -0.0.
  const Row rows[] = {
      {12.34, 1, "12.3"},
      {12.0, 0, "12"},
      {0.8, 1, "0.8"},
      {3.0, 2, "3.00"},
      {5.25, 1, "5.2"},    // exact tie: to even
      {5.35, 1, "5.3"},    // 5.3499999999999996447...
      {0.125, 2, "0.12"},  // exact tie: to even
      {0.375, 2, "0.38"},  // exact tie: to even, upward
      {2.675, 2, "2.67"},  // 2.67499999999999982236431605997495353221893310546875
      {1.005, 2, "1.00"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-2.5, 0, "-2"},
      {-1.26, 1, "-1.3"},
      {0.1, 20, "0.10000000000000000555"},
      {1e21, 0, "1000000000000000000000"},
      {1e21, 1, "1000000000000000000000.0"},
      {123.456, -1, "123"},  // negative places count as 0
      {0.0, 1, "0.0"},
      {-0.0, 1, "-0.0"},
      {-0.04, 1, "-0.0"},
      {-0.0, 0, "-0"},
      {kNaN, 2, "NaN"},
      {kInf, 2, "inf"},
      {-kInf, 0, "-inf"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.v << " to " << row.decimals);
    EXPECT_EQ(format_fixed(row.v, row.decimals), row.want);
  }
}

TEST(format_fixed, prints_every_place_asked_for) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const std::string text = format_fixed(tiny, 1100);
  // "0." and 1100 places make 1102 characters. The check is an ASSERT because substr below throws
  // when its start lies past the end of a shorter text.
  ASSERT_EQ(text.size(), 1102u);
  EXPECT_EQ(text.substr(0, 6), "0.0000");
  // The exact expansion of 2^-1074 ends at place 1074 with the digit 5.
  EXPECT_EQ(text.substr(1070, 6), "265625");
  // Place n stands at index n + 1, so place 1074 is at index 1075, and from 1076 on there may be
  // only filling zeros.
  EXPECT_EQ(text.find_first_not_of('0', 1076), std::string::npos);
  // The largest double has 309 digits before the point; the minus sign makes 310.
  EXPECT_EQ(format_fixed(-std::numeric_limits<double>::max(), 0).size(), 310u);
}

TEST(append_integer, appends_as_to_string_writes) {
  // The minimum has no positive counterpart in 64 bits, so code that merely negates a signed value
  // before writing its digits would overflow on it.
  for (const std::int64_t v :
       {std::int64_t{0}, std::int64_t{-7}, std::int64_t{1234567},
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    // Text already in the string shows whether the call appends or overwrites.
    std::string out = "x";
    append_integer(out, v);
    EXPECT_EQ(out, "x" + std::to_string(v));
  }
}

// Every figure of up to three places, the facts' kind, prints as printf
// ("%.*f") and to_chars do, whatever the way to it: a wide spread of
// magnitudes, exact ties at every place, values just off a tie, the
// smallest and the largest numbers, and both zeros, each appended after text.
TEST(format_fixed, few_places_print_as_to_chars_does) {
  std::mt19937_64 dice(11);
  int checked = 0;
  int differing = 0;
  // Compares both ways of printing with std::to_chars at 0 to 4 places, one more than the three
  // places the facts use.
  const auto check = [&](double v) {
    for (int decimals = 0; decimals <= 4; ++decimals) {
      // The longest text here is -1e300 to four places: a sign, 301 digits, a point and 4 places,
      // 307 characters in all.
      char want[400];
      const auto end =
          std::to_chars(want, want + sizeof want, v, std::chars_format::fixed, decimals).ptr;
      std::string appended = "x";
      append_fixed(appended, v, decimals);
      ++checked;
      if (format_fixed(v, decimals) != std::string_view(want, end) ||
          appended != "x" + std::string(want, end)) {
        // Only the first nine differences are reported one by one; the rest are just counted, and
        // the total fails the test at the end.
        if (++differing < 10) ADD_FAILURE() << std::hexfloat << v << " to " << decimals;
      }
    }
  };
  for (int i = 0; i < 20000; ++i) {
    // The remainder is made signed before the subtraction, which in unsigned arithmetic would wrap
    // instead of giving the negative half of -1000000 to 1000000.
    const auto whole = static_cast<double>(static_cast<std::int64_t>(dice() % 2000001) - 1000000);
    check(std::ldexp(whole, -static_cast<int>(dice() % 60)));  // dyadic: ties at some place
    check((whole + 0.5) / 1000);                               // near a tie of the third place
    // An eighth is exact in binary, so 1/8 is a true tie at two places. Its neighbours one step up
    // and down are not, and must give 0.13 and 0.12.
    check(std::nextafter(whole / 8, kInf));
    check(std::nextafter(whole / 8, -kInf));
    check(std::uniform_real_distribution<double>(-400, 400)(dice));
    check(std::ldexp(std::uniform_real_distribution<double>(1, 2)(dice),
                     static_cast<int>(dice() % 90) - 50));  // around 2^40 and far below
  }
  for (const double v :
       {0.0, -0.0, std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::min(),
        std::ldexp(1.0, 40), std::nextafter(std::ldexp(1.0, 40), 0.0), 0.0005, -0.0005, 0.9995,
        1e15, -1e300})
    check(v);
  // Six values a round and eleven edge values, each at five places, make 600055 checks. The bound
  // keeps the test from passing because its loops ran too little.
  EXPECT_GT(checked, 500000);
  EXPECT_EQ(differing, 0);
}

TEST(format_fixed_width, pads_after_the_sign_with_zeros_or_before_it_with_blanks) {
  struct Row {
    double v;
    int width;
    int decimals;
    bool zero_pad;
    std::string want;
  };
  // The width counts the whole text, sign and point included: "-5.2" has four characters, so width
  // 5 adds one zero between sign and digit. NaN and the infinities are padded like numbers, and a
  // negative width pads nothing.
  const Row rows[] = {
      {5.25, 4, 1, true, "05.2"},
      {-5.25, 5, 1, true, "-05.2"},
      {5.25, 6, 1, false, "   5.2"},
      {-5.25, 6, 1, false, "  -5.2"},
      {123.456, 3, 1, true, "123.5"},  // never cut
      {7.0, 2, 0, true, "07"},
      {-0.0, 5, 1, true, "-00.0"},
      {kNaN, 5, 1, true, "00NaN"},
      {-kInf, 6, 1, true, "-00inf"},
      {kInf, 5, 0, false, "  inf"},
      {1.5, -3, 1, true, "1.5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.v << " width " << row.width);
    EXPECT_EQ(format_fixed_width(row.v, row.width, row.decimals, row.zero_pad), row.want);
  }
}

TEST(format_shortest, is_the_shortest_text_that_reads_back_without_exponent) {
  struct Row {
    double v;
    std::string want;
  };
  // Only the digits needed to read the same double back are kept, and zeros fill the rest: 5e-324
  // has its 5 at place 324, and the largest double is 17 digits followed by 292 zeros.
  const Row rows[] = {
      {1.0, "1"},
      {-0.0, "-0"},
      {0.0, "0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {12.5, "12.5"},
      {-273.15, "-273.15"},
      {1e21, "1000000000000000000000"},
      {1e23, "100000000000000000000000"},
      {123456789012345680.0, "123456789012345680"},
      {1e-7, "0.0000001"},
      {-1.5e-10, "-0.00000000015"},
      {5e-324, "0." + std::string(323, '0') + "5"},
      {1.7976931348623157e308, "17976931348623157" + std::string(292, '0')},
      {kNaN, "NaN"},
      {kInf, "inf"},
      {-kInf, "-inf"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    const std::string got = format_shortest(row.v);
    EXPECT_EQ(got, row.want);
    if (std::isfinite(row.v)) {
      const std::optional<double> back = parse_double(got);
      ASSERT_TRUE(back.has_value());
      // Negative zero equals zero here, so its sign is checked only by the text "-0" above.
      EXPECT_EQ(*back, row.v);
    }
  }
}

TEST(format_shortest, uses_float_precision_for_floats) {
  // The argument's type decides how many digits are needed: 0.1 is enough to find this float
  // again, but the same value widened to double needs 17 digits to be told from its neighbours.
  EXPECT_EQ(format_shortest(0.1f), "0.1");
  EXPECT_EQ(format_shortest(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(format_shortest(16777216.0f), "16777216");
  EXPECT_EQ(format_shortest(3.4028235e38f), "340282350000000000000000000000000000000");
  EXPECT_EQ(format_shortest(-1e-10f), "-0.0000000001");
  EXPECT_EQ(format_shortest(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(round_half_away, rounds_halves_away_from_zero) {
  struct Row {
    double v;
    int decimals;
    double want;
  };
  // Adding 0.5 and taking the floor would fail two rows: 0.49999999999999994 + 0.5 rounds to 1.0,
  // and 4503599627370497, which is 2^52 + 1, would move up to the next even number. Negative
  // places count as 0.
  const Row rows[] = {
      {2.5, 0, 3.0},
      {-2.5, 0, -3.0},
      {0.5, 0, 1.0},
      {0.49999999999999994, 0, 0.0},  // largest double below 0.5
      {4503599627370497.0, 0, 4503599627370497.0},
      {1.5, 0, 2.0},
      {1.4, 0, 1.0},
      {0.125, 2, 0.13},   // 12.5 is an exact tie after scaling
      {-0.125, 2, -0.13},
      {1.0005, 3, 1.001},
      {1.005, 2, 1.0},    // 1.005 * 100 is 100.49999999999999
      {12.3456, 3, 12.346},
      {0.05, 1, 0.1},
      {1.26, 1, 1.3},
      {1e300, 3, 1e300},  // no room left to round
      {123456789.123456789, 8, 123456789.123456789},
      {2.5, -1, 3.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.v << " to " << row.decimals);
    EXPECT_EQ(round_half_away(row.v, row.decimals), row.want);
  }
  // These stand outside the table because a NaN row could not pass EXPECT_EQ.
  EXPECT_TRUE(std::isnan(round_half_away(kNaN, 2)));
  EXPECT_EQ(round_half_away(-kInf, 1), -kInf);
}

TEST(format_rounded, rounds_half_away_then_writes_the_places) {
  struct Row {
    double v;
    int decimals;
    std::string want;
  };
  // Ties part ways with format_fixed here: 5.25 to one place gives 5.3, where format_fixed gives
  // 5.2.
  const Row rows[] = {
      {2.5, 0, "3"},      {-2.5, 0, "-3"},     {0.125, 2, "0.13"}, {5.25, 1, "5.3"},
      {1.26, 1, "1.3"},   {1234.0, 1, "1234.0"}, {0.0, 2, "0.00"}, {180.0 * 0.145038, 1, "26.1"},
      {1.23456, 3, "1.235"}, {kNaN, 1, "NaN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.v << " to " << row.decimals);
    EXPECT_EQ(format_rounded(row.v, row.decimals), row.want);
  }
}

TEST(saturating_cast, truncates_saturates_and_maps_nan_to_zero) {
  EXPECT_EQ(saturating_cast<std::int32_t>(2.9), 2);
  EXPECT_EQ(saturating_cast<std::int32_t>(-2.9), -2);
  EXPECT_EQ(saturating_cast<std::int32_t>(kNaN), 0);
  EXPECT_EQ(saturating_cast<std::int32_t>(kInf), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(saturating_cast<std::int32_t>(-kInf), std::numeric_limits<std::int32_t>::min());
  // The fraction is dropped before the range matters, so this is still the maximum itself, while
  // the next line is one past it and saturates.
  EXPECT_EQ(saturating_cast<std::int32_t>(2147483647.9), 2147483647);
  EXPECT_EQ(saturating_cast<std::int32_t>(2147483648.0), 2147483647);
  EXPECT_EQ(saturating_cast<std::int32_t>(-2147483648.9), -2147483647 - 1);
  EXPECT_EQ(saturating_cast<std::int64_t>(9.3e18), std::numeric_limits<std::int64_t>::max());
  // This is 2^63 - 1024, the largest double below 2^63. The int64 maximum has no double of its own
  // and converts to 2^63, so a bound compared in double must exclude that value.
  EXPECT_EQ(saturating_cast<std::int64_t>(9223372036854774784.0), 9223372036854774784);
  EXPECT_EQ(saturating_cast<std::int64_t>(-9.3e18), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(saturating_cast<std::uint8_t>(255.9), 255);
  EXPECT_EQ(saturating_cast<std::uint8_t>(256.0), 255);
  EXPECT_EQ(saturating_cast<std::uint8_t>(-0.9), 0);
  EXPECT_EQ(saturating_cast<std::uint8_t>(-300.0), 0);
  EXPECT_EQ(saturating_cast<std::uint32_t>(4294967295.5), 4294967295u);
  EXPECT_EQ(saturating_cast<std::uint64_t>(1e20), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(saturating_cast<std::size_t>(kNaN), 0u);
  EXPECT_EQ(saturating_cast<std::int16_t>(-32768.5f), -32768);
}

TEST(nan_min_max, return_the_other_value_when_one_is_nan) {
  EXPECT_EQ(nan_min(1.0, 2.0), 1.0);
  EXPECT_EQ(nan_max(1.0, 2.0), 2.0);
  // Both argument orders are needed: a plain a < b ? a : b gives 2 for (NaN, 2) but NaN for (2,
  // NaN).
  EXPECT_EQ(nan_min(kNaN, 2.0), 2.0);
  EXPECT_EQ(nan_min(2.0, kNaN), 2.0);
  EXPECT_EQ(nan_max(kNaN, -2.0), -2.0);
  EXPECT_EQ(nan_max(-2.0, kNaN), -2.0);
  EXPECT_TRUE(std::isnan(nan_min(kNaN, kNaN)));
  EXPECT_EQ(nan_max(-kInf, kNaN), -kInf);
}

TEST(decimal_comma, replaces_the_point_only) {
  EXPECT_EQ(decimal_comma("1234.5"), "1234,5");
  EXPECT_EQ(decimal_comma("-0.25"), "-0,25");
  EXPECT_EQ(decimal_comma("12"), "12");
  // No thousands separators appear, so the point is the one character to change.
  EXPECT_EQ(decimal_comma(format_fixed(1234567.891, 2)), "1234567,89");
}

TEST(parse_double, reads_the_whole_text_or_nothing) {
  struct Row {
    std::string text;
    std::optional<double> want;
  };
  // Out-of-range numbers are read, not refused: too large gives infinity, too small gives zero.
  // One leading plus is accepted, though std::from_chars takes none, yet a second sign after it
  // must still fail.
  const Row rows[] = {
      {"12.5", 12.5},        {"-0.25", -0.25},     {"+3", 3.0},
      {"7", 7.0},            {".5", 0.5},          {"5.", 5.0},
      {"1e3", 1000.0},       {"1E-2", 0.01},       {"2.5e+1", 25.0},
      {"inf", kInf},         {"-Infinity", -kInf}, {"1e999", kInf},
      {"-1e999", -kInf},     {"1e-999", 0.0},      {"0.000001e-400", 0.0},
      {"0e99999", 0.0},      {"", std::nullopt},   {" 1", std::nullopt},
      {"1 ", std::nullopt},  {"1,5", std::nullopt}, {"1.5x", std::nullopt},
      {"+-1", std::nullopt}, {"++1", std::nullopt}, {"+", std::nullopt},
      {"-", std::nullopt},   {".", std::nullopt},  {"e5", std::nullopt},
      {"1e", std::nullopt},  {"0x10", std::nullopt}, {"nan(1)", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::optional<double> got = parse_double(row.text);
    // Stops the test before a missing result could be dereferenced below.
    ASSERT_EQ(got.has_value(), row.want.has_value());
    if (got) {
      EXPECT_EQ(*got, *row.want);
    }
  }
  ASSERT_TRUE(parse_double("NaN").has_value());
  EXPECT_TRUE(std::isnan(*parse_double("NaN")));
  // An underflow keeps its sign, which comparing with 0.0 could not show.
  EXPECT_TRUE(std::signbit(*parse_double("-1e-999")));
}

TEST(parse_finite_double, refuses_what_is_no_finite_number) {
  EXPECT_EQ(parse_finite_double("375.85"), 375.85);
  // Underflow still counts as finite, while 1e999 below is refused because it reads as infinity.
  EXPECT_EQ(parse_finite_double("-1e-999"), 0.0);
  for (const char* text : {"nan", "NaN", "inf", "-Infinity", "1e999", "", "1 "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_finite_double(text), std::nullopt);
  }
}

TEST(parse_integer, reads_the_whole_text_within_range) {
  EXPECT_EQ(parse_integer<std::int32_t>("42"), 42);
  EXPECT_EQ(parse_integer<std::int32_t>("-42"), -42);
  EXPECT_EQ(parse_integer<std::int32_t>("+42"), 42);
  // Leading zeros do not switch to octal.
  EXPECT_EQ(parse_integer<std::int32_t>("007"), 7);
  EXPECT_EQ(parse_integer<std::int64_t>("-9223372036854775808"),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(parse_integer<std::uint16_t>("65535"), 65535);
  // One past the maximum is refused; wrapping would have turned it into 0.
  EXPECT_EQ(parse_integer<std::uint16_t>("65536"), std::nullopt);
  EXPECT_EQ(parse_integer<std::uint16_t>("-1"), std::nullopt);
  EXPECT_EQ(parse_integer<std::uint8_t>("+255"), 255);
  EXPECT_EQ(parse_integer<std::int32_t>("2147483648"), std::nullopt);
  for (const char* bad : {"", "+", "-", "+-1", " 1", "1 ", "1.0", "1e3", "12a", "0x1F"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(parse_integer<std::int32_t>(bad), std::nullopt);
  }
}

// Restores the process locale when a test ends, whatever happens.
class ProcessLocale {
 public:
  // A null name asks for the current locale without changing it. The answer is copied because a
  // later setlocale call may overwrite the returned text.
  ProcessLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
  ~ProcessLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  // A copy would restore the locale a second time, at the end of its own life.
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;

  // Switches to the first installed locale whose decimal mark is a comma.
  bool use_comma_locale() {
    for (const char* name : {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "de_DE.utf8",
                             "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "pt_BR", "de_DE"}) {
      // setlocale has already switched when it succeeds, so localeconv describes the locale just
      // tried.
      if (std::setlocale(LC_ALL, name) != nullptr &&
          std::string_view(std::localeconv()->decimal_point) == ",")
        return true;
    }
    // A name may have been installed but with another decimal mark, which leaves that locale
    // active; go back before reporting failure.
    std::setlocale(LC_ALL, saved_.c_str());
    return false;
  }

 private:
  std::string saved_;
};

TEST(numbers, ignore_a_comma_decimal_process_locale) {
  // Must be built before the switch so that it saves the old locale. Its destructor also runs when
  // the test is skipped.
  ProcessLocale locale;
  if (!locale.use_comma_locale())
    GTEST_SKIP() << "no locale with a decimal comma is installed (tried pt_BR, de_DE, fr_FR, ru_RU)";
  // printf and strtod follow the process locale, so a helper resting on them would write "12,3"
  // here and stop reading "1.5" at the point.
  EXPECT_EQ(format_fixed(12.34, 1), "12.3");
  EXPECT_EQ(format_fixed_width(-5.25, 5, 1, true), "-05.2");
  EXPECT_EQ(format_shortest(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(format_shortest(0.1f), "0.1");
  EXPECT_EQ(format_rounded(2.5, 1), "2.5");
  EXPECT_EQ(parse_double("1.5"), 1.5);
  EXPECT_EQ(parse_double("1,5"), std::nullopt);
  EXPECT_EQ(parse_double("1e999"), kInf);
  EXPECT_EQ(parse_integer<int>("1234"), 1234);
}

}  // namespace
}  // namespace wendivalo::base
