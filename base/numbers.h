// Writing, rounding, converting and reading numbers, never through the process
// locale (GTK sets it from the user's settings). Texts always use '.' as the
// decimal mark; decimal_comma makes the Portuguese form.
//
//   format_fixed(12.34, 1)               -> "12.3"
//   format_fixed_width(5.25, 4, 1, true) -> "05.2"  (5.25 is an exact tie: to even)
//   format_shortest(1e21)                -> "1000000000000000000000"
//   format_rounded(2.5, 0)               -> "3"     (half away from zero)
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace wendivalo::base {

// `v` with exactly `decimals` places (below 0 counts as 0), rounded to nearest
// from the exact binary value, exact ties to even: 0.125 -> "0.12", and 2.675
// -> "2.67" because the double lies below the tie. A negative value keeps its
// sign even when it prints as zero ("-0.0"). NaN is "NaN", infinities "inf"
// and "-inf".
std::string format_fixed(double v, int decimals);

// format_fixed right-aligned in `width` characters; with zero_pad the zeros go
// between the sign and the digits ("-05.2"), otherwise blanks go in front
// ("  -5.2"). A longer text is not cut. NaN and the infinities are padded the
// same way ("00NaN").
std::string format_fixed_width(double v, int width, int decimals, bool zero_pad);

// The shortest text that reads back as the same value, never in exponent form
// and without a point for whole values: 1.0 -> "1", 1e-7 -> "0.0000001",
// -0.0 -> "-0", 0.1 + 0.2 -> "0.30000000000000004". The float overload is the
// shortest at float precision (0.1f -> "0.1").
std::string format_shortest(double v);
std::string format_shortest(float v);

// format_fixed and format_shortest appended to `out`, with no text of their
// own: for a text built piece by piece in a buffer that keeps its storage.
void append_fixed(std::string& out, double v, int decimals);
void append_shortest(std::string& out, double v);
// `v` in decimal digits appended to `out`, as std::to_string writes it.
void append_integer(std::string& out, std::int64_t v);

// `v` rounded to `decimals` places (below 0 counts as 0), halves away from
// zero: v scaled by 10^decimals, rounded, scaled back. Ties are judged on the
// scaled double, so 0.125 at 2 places gives 0.13 while 1.005 gives 1.0
// (1.005 × 100 is 100.49999999999999). Whole-number rounding is exactly
// std::round. NaN and infinities pass through.
double round_half_away(double v, int decimals = 0);

// round_half_away(v, decimals) written with exactly `decimals` places.
std::string format_rounded(double v, int decimals);

// Float to integer as a saturating cast: truncated toward zero, NaN gives 0,
// values beyond the type's range (infinities included) give its limits.
template <std::integral Int>
  requires(!std::same_as<Int, bool>)
Int saturating_cast(double v) {
  using Limits = std::numeric_limits<Int>;
  if (v != v) return 0;
  // Both bounds are powers of two (or zero), so they are exact as doubles.
  const double below = static_cast<double>(Limits::min());
  const double above = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
  if (v <= below) return Limits::min();
  if (v >= above) return Limits::max();
  return static_cast<Int>(v);
}

// The smaller (larger) of two values; when one is NaN the other is returned.
double nan_min(double a, double b);
double nan_max(double a, double b);

// The IEEE total order of doubles, for sorts that must not break on a NaN:
// -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
bool total_order_less(double a, double b);

// A number text in the Portuguese form: the decimal point becomes a comma.
// No thousands separators are added.
std::string decimal_comma(std::string_view number_text);

// The whole text read as a decimal floating-point number: an optional sign,
// digits with an optional point, an optional exponent, or "inf", "infinity",
// "nan" in any case. No surrounding blanks. A value too large reads as an
// infinity and one too small as zero, as a standard parse does.
std::optional<double> parse_double(std::string_view text);

// parse_double limited to finite values: "nan", "inf" and values too large
// for a double give nothing. For texts that must hold a measured number.
std::optional<double> parse_finite_double(std::string_view text);

// The whole text read as a decimal integer of type Int with an optional sign
// ('+', or '-' for signed types); anything else, or a value out of Int's
// range, gives nothing.
template <std::integral Int>
  requires(!std::same_as<Int, bool>)
std::optional<Int> parse_integer(std::string_view text) {
  const char* first = text.data();
  const char* const last = first + text.size();
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return std::nullopt;
  }
  Int value{};
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc{} || end != last) return std::nullopt;
  return value;
}

}  // namespace wendivalo::base
