#include "base/json_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wendivalo::base::json {
namespace {

using detail::Sink;

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Whether one of the eight bytes is below 0x20, the quote or the backslash.
bool word_needs_escape(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const std::uint64_t quote = w ^ (kOnes * '"');
  const std::uint64_t backslash = w ^ (kOnes * '\\');
  const std::uint64_t hit =
      ((w - kOnes * 0x20) & ~w) | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash);
  return (hit & kHighs) != 0;
}

// The words of a text are read and written in memory order, and the pieces of
// a short one put together by shifts.
static_assert(std::endian::native == std::endian::little);

// Eight letters, to fill out the last bytes of a short text.
constexpr std::uint64_t kPadding = 0x6161616161616161ull;

// The `n` (below 8) bytes at `p` as the low bytes of a word, letters above
// them. Loaded in overlapping pieces of fixed size: a call to memcpy of a
// length known only here would cost more than the whole of a short key.
[[gnu::always_inline]] inline std::uint64_t load_short(const char* p, std::size_t n) {
  std::uint64_t w = 0;
  if (n >= 4) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    w = lo | (std::uint64_t{hi} << (8 * (n - 4)));
  } else if (n >= 2) {
    std::uint16_t lo, hi;
    std::memcpy(&lo, p, 2);
    std::memcpy(&hi, p + n - 2, 2);
    w = lo | (std::uint64_t{hi} << (8 * (n - 2)));
  } else if (n == 1) {
    w = static_cast<unsigned char>(p[0]);
  }
  return w | (kPadding << (8 * n));
}

// Where the next byte that needs an escape is, from `i` on, or the end.
std::size_t plain_until(std::string_view s, std::size_t i) {
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (word_needs_escape(w)) break;
  }
  while (i < s.size() && !needs_escape(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// The text from `from` on, its quote already written and the bytes before
// `from` copied: escapes where they are needed, then the closing quote.
void write_escaped(Sink& out, std::string_view s, std::size_t from) {
  static constexpr char kHex[] = "0123456789abcdef";
  while (true) {
    const std::size_t at = plain_until(s, from);
    out.put(s.substr(from, at - from));
    if (at == s.size()) break;
    const unsigned char c = static_cast<unsigned char>(s[at]);
    from = at + 1;
    switch (c) {
      case '"':
        out.put("\\\"");
        break;
      case '\\':
        out.put("\\\\");
        break;
      case '\n':
        out.put("\\n");
        break;
      case '\t':
        out.put("\\t");
        break;
      case '\r':
        out.put("\\r");
        break;
      case '\b':
        out.put("\\b");
        break;
      case '\f':
        out.put("\\f");
        break;
      default: {
        char* e = out.room(6);
        std::memcpy(e, "\\u00", 4);
        e[4] = kHex[c >> 4];
        e[5] = kHex[c & 0xF];
        out.wrote(6);
      }
    }
  }
  out.put('"');
}

#if defined(__SSE2__)

// Bit i set where byte i of the sixteen is below 0x20, the quote or the
// backslash.
unsigned escapes_in(__m128i x) {
  const __m128i below = _mm_set1_epi8(0x1F);
  const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(x, below), below);
  const __m128i quote = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(quote, backslash))));
}

// Copies the `n` bytes at `s` to `to` sixteen at a time while none needs an
// escape, the last sixteen overlapping those before them. True when the whole
// text went; otherwise `from` tells how many bytes did (a multiple of 16).
// `to` has room for max(n, 8) bytes.
[[gnu::always_inline]] inline bool copy_plain(const char* s, std::size_t n, char* to,
                                              std::size_t& from) {
  from = 0;
  if (n < 16) {
    // The first and the last eight bytes (overlapping), or a short text
    // with letters after it, tested as one.
    std::uint64_t lo, hi = kPadding;
    if (n >= 8) {
      std::memcpy(&lo, s, 8);
      std::memcpy(&hi, s + n - 8, 8);
    } else {
      lo = load_short(s, n);
    }
    if (escapes_in(_mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo))) != 0)
      return false;
    std::memcpy(to, &lo, 8);  // past a short text: overwritten or cut
    if (n >= 8) std::memcpy(to + n - 8, &hi, 8);
    return true;
  }
  for (; from + 16 <= n; from += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from));
    if (escapes_in(x) != 0) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + from), x);
  }
  if (from == n) return true;
  const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
  if (escapes_in(last) != 0) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), last);
  return true;
}

#else

// The same eight bytes at a time.
[[gnu::always_inline]] inline bool copy_plain(const char* s, std::size_t n, char* to,
                                              std::size_t& from) {
  from = 0;
  if (n < 8) {
    const std::uint64_t w = load_short(s, n);
    if (word_needs_escape(w)) return false;
    std::memcpy(to, &w, 8);  // past the text: overwritten or cut
    return true;
  }
  for (; from + 8 <= n; from += 8) {
    std::uint64_t w;
    std::memcpy(&w, s + from, 8);
    if (word_needs_escape(w)) return false;
    std::memcpy(to + from, &w, 8);
  }
  if (from == n) return true;
  std::uint64_t w;
  std::memcpy(&w, s + n - 8, 8);
  if (word_needs_escape(w)) return false;
  std::memcpy(to + n - 8, &w, 8);
  return true;
}

#endif

// Texts are tested and copied many bytes at a time: those of a race context
// are long, its keys short, and almost none holds a byte to escape. `after`
// (the colon after a key, or nothing) follows the closing quote; its length
// is known where it is written, so copying it costs no call.
template <std::size_t A = 1>
void write_text(Sink& out, std::string_view s, const char (&after)[A] = "") {
  constexpr std::size_t after_size = A - 1;
  const std::size_t n = s.size();
  // The quotes, the text, `after` and room for a whole last word.
  char* p = out.room(n + 10 + after_size);
  p[0] = '"';
  std::size_t from = 0;
  if (!copy_plain(s.data(), n, p + 1, from)) {
    out.wrote(1 + from);
    write_escaped(out, s, from);
    out.put(std::string_view(after, after_size));
    return;
  }
  p[1 + n] = '"';
  std::memcpy(p + 2 + n, after, after_size);
  out.wrote(n + 2 + after_size);
}

template <class I>
void write_int(Sink& out, I n) {
  char* p = out.room(24);
  auto [end, ec] = std::to_chars(p, p + 24, n);
  out.wrote(static_cast<std::size_t>(end - p));
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr std::uint64_t kIntPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};

// The shortest text of `a` (positive and finite) when it is a whole number
// below 2^50 or has at most eight decimals and below 2^50 as their integer:
// the written digits are then those std::to_chars would give, as the integer
// of the fewest decimals k whose value over 10^k reads back as `a` is unique
// there (the product a * 10^k is exact to far better than a half). Numbers of
// a race context are mostly of this kind; false for the others.
bool write_short_decimal(Sink& out, double a) {
  constexpr double k2p50 = 1125899906842624.0;
  if (!(a < k2p50)) return false;
  // Below 2^50 the casts to and from an integer are exact: no call to floor
  // or to nearbyint, which this processor baseline does not inline.
  const auto whole = static_cast<std::uint64_t>(a);
  if (static_cast<double>(whole) == a) {
    write_int(out, whole);
    out.put(".0");
    return true;
  }
  // Below 1e-4 the layout may turn to an exponent; the slow way decides.
  if (a < 1e-4) return false;
  for (std::size_t k = 1; k < std::size(kPowersOfTen); ++k) {
    const double scaled = a * kPowersOfTen[k];
    if (!(scaled < k2p50)) return false;
    // The nearest integer: scaled + 0.5 is exact here.
    const auto digits = static_cast<std::uint64_t>(scaled + 0.5);
    if (static_cast<double>(digits) / kPowersOfTen[k] != a) continue;
    const std::uint64_t unit = kIntPowersOfTen[k];
    write_int(out, digits / unit);
    // The decimals, zeros first, written from the last one back.
    char* p = out.room(1 + k);
    p[0] = '.';
    std::uint64_t fraction = digits % unit;
    for (std::size_t i = k; i > 0; --i) {
      p[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    out.wrote(1 + k);
    return true;
  }
  return false;
}

// The shortest digits that read back, laid out as plain decimals with ".0" on
// integral values while the point stays within 16 digits of them, and with an
// exponent beyond that (1e16, 1e-7). std::to_chars never looks at the locale.
void write_float(Sink& out, double d) {
  if (!std::isfinite(d)) {
    out.put("null");
    return;
  }
  if (std::signbit(d)) out.put('-');
  if (d == 0) {
    out.put("0.0");
    return;
  }
  if (write_short_decimal(out, std::fabs(d))) return;
  char buf[40];
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));  // "d.ddde+XX"
  std::size_t e = sci.find('e');
  // At most 17 significant digits; kept on the stack, as this runs for
  // every number of every body.
  char digit_buf[24];
  std::size_t digit_count = 0;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digit_buf[digit_count++] = c;
  }
  const std::string_view digits(digit_buf, digit_count);
  std::string_view exp_text = sci.substr(e + 1);
  bool exp_negative = exp_text.front() == '-';
  if (exp_text.front() == '+' || exp_text.front() == '-') exp_text.remove_prefix(1);
  int exp = 0;
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp);
  if (exp_negative) exp = -exp;

  const int length = static_cast<int>(digits.size());
  const int point = exp + 1;  // digits before the decimal point
  if (length <= point && point <= 16) {
    out.put(digits);
    out.put_repeated('0', static_cast<std::size_t>(point - length));
    out.put(".0");
  } else if (0 < point && point <= 16) {
    out.put(digits.substr(0, static_cast<std::size_t>(point)));
    out.put('.');
    out.put(digits.substr(static_cast<std::size_t>(point)));
  } else if (-5 < point && point <= 0) {
    out.put("0.");
    out.put_repeated('0', static_cast<std::size_t>(-point));
    out.put(digits);
  } else {
    out.put(digits[0]);
    if (length > 1) {
      out.put('.');
      out.put(digits.substr(1));
    }
    out.put('e');
    write_int(out, point - 1);
  }
}

// A value that holds no other: everything but arrays and objects.
void write_scalar(Sink& out, const Value& v) {
  switch (v.kind) {
    case Kind::null:
      out.put("null");
      return;
    case Kind::boolean:
      out.put(v.boolean ? std::string_view("true") : std::string_view("false"));
      return;
    case Kind::unsigned_integer:
      write_int(out, v.unsigned_integer);
      return;
    case Kind::negative_integer:
      if (v.negative_integer == 0) out.put('-');  // "-0" as read
      write_int(out, v.negative_integer);
      return;
    case Kind::floating:
      write_float(out, v.floating);
      return;
    case Kind::string:
      write_text(out, v.text);
      return;
    case Kind::array:
    case Kind::object:
      return;
  }
}

// A key of a compact object, after a comma unless it is the first, and its
// colon, with a single check for room.
void write_key(Sink& out, std::string_view key, bool comma) {
  const std::size_t n = key.size();
  char* p = out.room(n + 12);
  p[0] = ',';
  const std::size_t at = comma ? 1 : 0;
  p[at] = '"';
  std::size_t from = 0;
  if (!copy_plain(key.data(), n, p + at + 1, from)) {
    out.wrote(at + 1 + from);
    write_escaped(out, key, from);
    out.put(':');
    return;
  }
  p[at + 1 + n] = '"';
  p[at + 2 + n] = ':';
  out.wrote(at + 3 + n);
}

void write_compact_container(Sink& out, const Value& v);

// One value of a compact text: the common scalars where they stand, the
// others and the containers by a call.
void write_compact_item(Sink& out, const Value& v) {
  switch (v.kind) {
    case Kind::string:
      write_text(out, v.text);
      return;
    case Kind::floating:
      write_float(out, v.floating);
      return;
    case Kind::array:
    case Kind::object:
      write_compact_container(out, v);
      return;
    default:
      write_scalar(out, v);
  }
}

// Compact: the separators are fixed, so each member is its key with the colon
// and its value, and no blanks are worked out.
void write_compact_container(Sink& out, const Value& v) {
  if (v.kind == Kind::array) {
    out.put('[');
    bool comma = false;
    for (const Value& item : v.items) {
      if (comma) out.put(',');
      comma = true;
      write_compact_item(out, item);
    }
    out.put(']');
    return;
  }
  out.put('{');
  bool comma = false;
  for (const Member& m : v.members) {
    write_key(out, m.key, comma);
    comma = true;
    write_compact_item(out, m.value);
  }
  out.put('}');
}

void write_indented_value(Sink& out, const Value& v, int indent, int level) {
  auto new_line = [&](int depth) {
    out.put('\n');
    out.put_repeated(' ', static_cast<std::size_t>(indent * depth));
  };
  switch (v.kind) {
    case Kind::array:
      out.put('[');
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        if (i > 0) out.put(',');
        new_line(level + 1);
        write_indented_value(out, v.items[i], indent, level + 1);
      }
      if (!v.items.empty()) new_line(level);
      out.put(']');
      return;
    case Kind::object:
      out.put('{');
      for (std::size_t i = 0; i < v.members.size(); ++i) {
        if (i > 0) out.put(',');
        new_line(level + 1);
        write_text(out, v.members[i].key, ": ");
        write_indented_value(out, v.members[i].value, indent, level + 1);
      }
      if (!v.members.empty()) new_line(level);
      out.put('}');
      return;
    default:
      write_scalar(out, v);
  }
}

}  // namespace

namespace detail {

std::string& Sink::scratch() {
  thread_local std::string kept;
  return kept;
}

void Sink::grow(std::size_t n) {
  // A caller's text grows from its own size; the scratch text at once to a
  // size most texts fit.
  const std::size_t least = target_ != nullptr ? 128 : 4096;
  out_.resize(std::max({out_.size() * 2, used_ + n, least}));
}

}  // namespace detail

void Writer::key_text(std::string_view key) {
  write_key(sink_, key, comma_);
  comma_ = false;
}

void Writer::unsigned_number(std::uint64_t n) {
  comma();
  write_int(sink_, n);
}

void Writer::signed_number(std::int64_t n) {
  comma();
  write_int(sink_, n);
}

void Writer::f64(double d) {
  comma();
  write_float(sink_, d);
}

void Writer::text(std::string_view s) {
  comma();
  write_text(sink_, s);
}

void Writer::value(const Value& v) {
  comma();
  write_compact_item(sink_, v);
}

std::string write_compact(const Value& v) {
  Sink out;
  write_compact_item(out, v);
  return out.text();
}

void append_compact(std::string& out, const Value& v) {
  Sink sink(out);
  write_compact_item(sink, v);
}

void append_text(std::string& out, std::string_view s) {
  Sink sink(out);
  write_text(sink, s);
}

void append_float(std::string& out, double d) {
  Sink sink(out);
  write_float(sink, d);
}

void append_unsigned(std::string& out, std::uint64_t n) {
  Sink sink(out);
  write_int(sink, n);
}

std::string write_indented(const Value& v) {
  Sink out;
  write_indented_value(out, v, 2, 0);
  return out.text();
}

Value make_null() { return Value{}; }

Value make_bool(bool b) {
  Value v;
  v.kind = Kind::boolean;
  v.boolean = b;
  return v;
}

Value make_text(std::string s) {
  Value v;
  v.kind = Kind::string;
  v.text = std::move(s);
  return v;
}

Value make_unsigned(std::uint64_t n) {
  Value v;
  v.kind = Kind::unsigned_integer;
  v.unsigned_integer = n;
  v.floating = static_cast<double>(n);
  return v;
}

Value make_signed(std::int64_t n) {
  if (n >= 0) return make_unsigned(static_cast<std::uint64_t>(n));
  Value v;
  v.kind = Kind::negative_integer;
  v.negative_integer = n;
  v.floating = static_cast<double>(n);
  return v;
}

Value make_float(double d) {
  Value v;
  v.kind = Kind::floating;
  v.floating = d;
  return v;
}

Value make_array(std::vector<Value> items) {
  Value v;
  v.kind = Kind::array;
  v.items = std::move(items);
  return v;
}

Value make_object(std::vector<Member> members) {
  Value v;
  v.kind = Kind::object;
  v.members = std::move(members);
  return v;
}

Value make_texts(const std::vector<std::string>& texts) {
  return make_list(texts, [](const std::string& t) { return make_text(t); });
}

Value make_float_or_zero(double d) { return make_float(std::isfinite(d) ? d : 0.0); }

}  // namespace wendivalo::base::json
