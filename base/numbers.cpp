#include "base/numbers.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace wendivalo::base {
namespace {

// Every double's exact decimal expansion ends within this many places, so
// more places only add zeros.
constexpr int kMaxSignificantPlaces = 1074;

std::string non_finite_text(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-inf" : "inf";
}

double power_of_ten(int n) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n < static_cast<int>(std::size(kExact))) return kExact[n];
  return std::pow(10.0, n);
}

// Lays out shortest digits as plain decimal at the end of `out`. `scientific`
// is to_chars' shortest scientific form, e.g. "-1.2345e-07" or "1e+21".
void append_plain_from_scientific(std::string& out, std::string_view scientific) {
  if (!scientific.empty() && scientific.front() == '-') {
    out.push_back('-');
    scientific.remove_prefix(1);
  }
  const std::size_t e = scientific.find('e');
  // At most 17 digits for a double: a buffer on the stack, not a string.
  char digit_chars[64];
  std::size_t digit_count = 0;
  for (const char ch : scientific.substr(0, e))
    if (ch != '.' && digit_count < sizeof digit_chars) digit_chars[digit_count++] = ch;
  const std::string_view digits(digit_chars, digit_count);
  int exponent = 0;
  const std::string_view exp_text = scientific.substr(e + 1);
  const char* exp_first = exp_text.data() + (exp_text.front() == '+' ? 1 : 0);
  std::from_chars(exp_first, exp_text.data() + exp_text.size(), exponent);

  // Digits before the point: the first digit stands at 10^exponent.
  const long long whole = static_cast<long long>(exponent) + 1;
  const auto count = static_cast<long long>(digits.size());
  const long long laid_out = whole <= 0 ? 2 - whole + count : whole >= count ? whole : count + 1;
  out.reserve(out.size() + static_cast<std::size_t>(laid_out));
  if (whole <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-whole), '0');
    out += digits;
  } else if (whole >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(whole - count), '0');
  } else {
    out.append(digits.substr(0, static_cast<std::size_t>(whole)));
    out.push_back('.');
    out.append(digits.substr(static_cast<std::size_t>(whole)));
  }
}

// `v` with 0 to 3 places, as to_chars writes it, by whole-number arithmetic
// on the double's exact value: its mantissa times 10^decimals, shifted by its
// exponent, rounded to nearest with exact ties to even. Only for a magnitude
// below 2^40 (the product then fits 64 bits); false for anything else.
template <int Decimals>
bool append_fixed_small(std::string& out, double v) {
  static_assert(Decimals >= 0 && Decimals <= 3);
  constexpr std::uint64_t kScale = Decimals == 0   ? 1
                                   : Decimals == 1 ? 10
                                   : Decimals == 2 ? 100
                                                   : 1000;
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // subnormals and zero
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  if (biased == 0x7ff || exponent > 40 - 52) return false;
  const std::uint64_t scaled = mantissa * kScale;  // below 2^63
  std::uint64_t units = 0;
  if (exponent >= 0) {
    units = scaled << exponent;
  } else if (-exponent < 64) {
    const int shift = -exponent;
    units = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0)) ++units;
  }  // else below half a unit of the last place: 0
  char digits[32];
  char* end = digits;
  if (negative) *end++ = '-';
  end = std::to_chars(end, digits + sizeof digits, units / kScale).ptr;
  if constexpr (Decimals > 0) {
    *end++ = '.';
    std::uint64_t places = units % kScale;
    for (int i = Decimals - 1; i >= 0; --i) {
      end[i] = static_cast<char>('0' + places % 10);
      places /= 10;
    }
    end += Decimals;
  }
  out.append(digits, end);
  return true;
}

template <class Float>
void append_shortest_of(std::string& out, Float v) {
  if (!std::isfinite(v)) {
    out += non_finite_text(static_cast<double>(v));
    return;
  }
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
  assert(error == std::errc{});
  (void)error;
  append_plain_from_scientific(out,
                               std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

template <class Float>
std::string shortest(Float v) {
  std::string out;
  append_shortest_of(out, v);
  return out;
}

// A number text that matched the syntax but lies outside the double range is
// either huge or tiny; the position of its first nonzero digit plus its
// exponent tells which (the two ranges are hundreds of decades apart).
double out_of_range_value(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Digits before the point from the first nonzero one on, or minus the zeros
  // between the point and the first nonzero digit.
  std::int64_t order = 0;
  bool seen_point = false;
  bool seen_nonzero = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '.') {
      seen_point = true;
      continue;
    }
    if (ch < '0' || ch > '9') break;
    if (ch != '0') seen_nonzero = true;
    if (!seen_point && seen_nonzero) ++order;
    if (seen_point && !seen_nonzero) --order;
  }
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) exp_negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
    if (exp_negative) exponent = -exponent;
  }
  const bool huge = seen_nonzero && order + exponent > 0;
  const double magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

}  // namespace

void append_fixed(std::string& out, double v, int decimals) {
  if (!std::isfinite(v)) {
    out += non_finite_text(v);
    return;
  }
  decimals = std::max(decimals, 0);
  // The facts' figures: a few places of a modest number, worked out directly.
  switch (decimals) {
    case 0:
      if (append_fixed_small<0>(out, v)) return;
      break;
    case 1:
      if (append_fixed_small<1>(out, v)) return;
      break;
    case 2:
      if (append_fixed_small<2>(out, v)) return;
      break;
    case 3:
      if (append_fixed_small<3>(out, v)) return;
      break;
    default:
      break;
  }
  const int shown = std::min(decimals, kMaxSignificantPlaces);
  // Most figures fit a small buffer on the stack.
  char small[64];
  if (const auto [end, error] =
          std::to_chars(small, small + sizeof small, v, std::chars_format::fixed, shown);
      error == std::errc{}) {
    out.append(small, end);
    out.append(static_cast<std::size_t>(decimals - shown), '0');
    return;
  }
  // Sign, up to 309 whole digits, the point and the places.
  const std::size_t from = out.size();
  out.resize(from + static_cast<std::size_t>(shown) + 320, '\0');
  const auto [end, error] =
      std::to_chars(out.data() + from, out.data() + out.size(), v, std::chars_format::fixed, shown);
  assert(error == std::errc{});
  (void)error;
  out.resize(static_cast<std::size_t>(end - out.data()));
  out.append(static_cast<std::size_t>(decimals - shown), '0');
}

std::string format_fixed(double v, int decimals) {
  std::string out;
  append_fixed(out, v, decimals);
  return out;
}

std::string format_fixed_width(double v, int width, int decimals, bool zero_pad) {
  std::string text = format_fixed(v, decimals);
  const std::size_t wanted = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() >= wanted) return text;
  const std::size_t pad = wanted - text.size();
  if (!zero_pad) return std::string(pad, ' ') + text;
  const std::size_t sign = text.front() == '-' ? 1 : 0;
  text.insert(sign, pad, '0');
  return text;
}

std::string format_shortest(double v) { return shortest(v); }
std::string format_shortest(float v) { return shortest(v); }
void append_shortest(std::string& out, double v) { append_shortest_of(out, v); }

void append_integer(std::string& out, std::int64_t v) {
  char digits[24];  // every int64, its sign included
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, v);
  assert(error == std::errc{});
  (void)error;
  out.append(digits, end);
}

double round_half_away(double v, int decimals) {
  if (decimals <= 0 || !std::isfinite(v)) return std::round(v);
  const double scale = power_of_ten(decimals);
  const double scaled = v * scale;
  // At 2^52 and above a double has no fraction left to round; scaling back
  // would only add an error.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 0x1p52) return v;
  return std::round(scaled) / scale;
}

std::string format_rounded(double v, int decimals) {
  return format_fixed(round_half_away(v, decimals), decimals);
}

double nan_min(double a, double b) { return std::fmin(a, b); }
double nan_max(double a, double b) { return std::fmax(a, b); }

bool total_order_less(double a, double b) {
  // Negative values have their magnitude bits reversed so that the integer
  // order of the keys is the total order of the doubles.
  const auto key = [](double d) {
    const auto bits = std::bit_cast<std::int64_t>(d);
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
  };
  return key(a) < key(b);
}

std::string decimal_comma(std::string_view number_text) {
  std::string out(number_text);
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

std::optional<double> parse_double(std::string_view text) {
  // from_chars also takes "nan(chars)", which is no decimal number.
  if (text.find('(') != std::string_view::npos) return std::nullopt;
  const char* first = text.data();
  const char* const last = first + text.size();
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::invalid_argument || end != last) return std::nullopt;
  if (error == std::errc::result_out_of_range) return out_of_range_value(text);
  return value;
}

std::optional<double> parse_finite_double(std::string_view text) {
  const std::optional<double> value = parse_double(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace wendivalo::base
