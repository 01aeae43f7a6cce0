#include "base/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

namespace wendivalo::base::json {
namespace {

// The text being written, grown by doubling: every piece is copied in through
// a pointer, which a body of a few thousand small pieces needs more than the
// checks of std::string's appends.
class Sink {
 public:
  // Room for `n` more bytes at the end.
  char* room(std::size_t n) {
    if (out_.size() - used_ < n)
      out_.resize(std::max({out_.size() * 2, used_ + n, std::size_t{128}}));
    return out_.data() + used_;
  }
  void wrote(std::size_t n) { used_ += n; }
  void put(char c) {
    *room(1) = c;
    ++used_;
  }
  void put(std::string_view s) {
    std::memcpy(room(s.size()), s.data(), s.size());
    used_ += s.size();
  }
  void put_repeated(char c, std::size_t n) {
    std::memset(room(n), c, n);
    used_ += n;
  }
  std::string take() && {
    // A short text fits in the string itself and keeps no buffer.
    if (used_ < 16) return std::string(out_.data(), used_);
    out_.resize(used_);
    return std::move(out_);
  }

 private:
  std::string out_;
  std::size_t used_ = 0;
};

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

// Eight letters, to fill out the last bytes of a text.
constexpr std::uint64_t kPadding = 0x6161616161616161ull;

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

// Texts are tested and copied eight bytes at a time: those of a race context
// are long, its keys short, and almost none holds a byte to escape.
void write_text(Sink& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t n = s.size();
  // The quotes, the text and room for a whole last word.
  char* p = out.room(n + 10);
  p[0] = '"';
  std::size_t from = 0;
  for (; from + 8 <= n; from += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + from, 8);
    if (word_needs_escape(w)) break;
    std::memcpy(p + 1 + from, &w, 8);
  }
  if (from + 8 > n) {
    std::uint64_t w = kPadding;
    std::memcpy(&w, s.data() + from, n - from);
    if (!word_needs_escape(w)) {
      std::memcpy(p + 1 + from, &w, 8);  // past the text: overwritten or cut
      p[1 + n] = '"';
      out.wrote(n + 2);
      return;
    }
  }
  out.wrote(1 + from);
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

template <class I>
void write_int(Sink& out, I n) {
  char* p = out.room(24);
  auto [end, ec] = std::to_chars(p, p + 24, n);
  out.wrote(static_cast<std::size_t>(end - p));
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

void write_value(Sink& out, const Value& v, int indent, int level) {
  auto new_line = [&](int depth) {
    if (indent < 0) return;
    out.put('\n');
    out.put_repeated(' ', static_cast<std::size_t>(indent * depth));
  };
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
      out.put('[');
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        if (i > 0) out.put(',');
        new_line(level + 1);
        write_value(out, v.items[i], indent, level + 1);
      }
      if (!v.items.empty()) new_line(level);
      out.put(']');
      return;
    case Kind::object:
      out.put('{');
      for (std::size_t i = 0; i < v.members.size(); ++i) {
        if (i > 0) out.put(',');
        new_line(level + 1);
        write_text(out, v.members[i].key);
        out.put(indent < 0 ? std::string_view(":") : std::string_view(": "));
        write_value(out, v.members[i].value, indent, level + 1);
      }
      if (!v.members.empty()) new_line(level);
      out.put('}');
      return;
  }
}

}  // namespace

std::string write_compact(const Value& v) {
  Sink out;
  write_value(out, v, -1, 0);
  return std::move(out).take();
}

std::string write_indented(const Value& v) {
  Sink out;
  write_value(out, v, 2, 0);
  return std::move(out).take();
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
