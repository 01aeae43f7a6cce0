// json::parse: one pass over the bytes into the Value tree, plus the helpers
// on Value that need no typed reading.
#include <fmt/format.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/json.h"
#include "base/json_buffers.h"
#include "base/json_lexer_reader.h"

namespace wendivalo::base::json {
namespace {

// What one parse of the thread holds between values: the finished items and
// members of the open containers, one above the other, and the text of a
// string being unescaped. Kept for the next parse, so a steady stream of
// commands allocates only the tree's own buffers, and those from the store.
struct Scratch {
  std::vector<Value> items;
  std::vector<Member> members;
  std::string text;
};

// The thread's scratch once made; null again once the thread's end has
// destroyed it, when a parse (from another object's destructor) uses one of
// its own.
thread_local Scratch* thread_scratch = nullptr;
thread_local bool thread_scratch_gone = false;

struct ScratchOwner {
  Scratch scratch;
  ScratchOwner() { thread_scratch = &scratch; }
  ~ScratchOwner() {
    thread_scratch = nullptr;
    thread_scratch_gone = true;
  }
};

Scratch* scratch_of_thread() {
  if (thread_scratch != nullptr || thread_scratch_gone) return thread_scratch;
  thread_local ScratchOwner owner;
  return thread_scratch;
}

// The C locale's strtod, for the numbers from_chars leaves (those past the
// range of a double): the process locale may want a comma for the point.
double strtod_c(const char* first, const char* last) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char buffer[128];
  std::string long_number;
  const char* text = buffer;
  const std::size_t n = static_cast<std::size_t>(last - first);
  if (n < sizeof buffer) {
    std::memcpy(buffer, first, n);
    buffer[n] = '\0';
  } else {
    long_number.assign(first, n);
    text = long_number.c_str();
  }
  return strtod_l(text, nullptr, c_locale);
}

// The integers and the powers of ten a double holds exactly.
constexpr std::uint64_t kExactMost = std::uint64_t{1} << 53;
constexpr int kExactTens = 22;
constexpr double kPowersOfTen[kExactTens + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One pass over the bytes into the tree. Every function answers whether the
// text is still good; at the first byte that is not, the whole text goes to
// the lexer's reader, which finds the same byte and says what is wrong.
struct Reader {
  const char* p;
  const char* end;
  const char* line_start;
  std::size_t line = 1;
  Scratch& scratch;

  Position position() const { return Position{line, static_cast<std::size_t>(p - line_start) + 1}; }

  void skip_blanks() {
    while (p != end) {
      const char c = *p;
      if (c == ' ' || c == '\t' || c == '\r') {
        ++p;
      } else if (c == '\n') {
        ++p;
        ++line;
        line_start = p;
      } else {
        return;
      }
    }
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end - p) < word.size() ||
        std::memcmp(p, word.data(), word.size()) != 0)
      return false;
    p += word.size();
    return true;
  }

  bool value(Value& out, std::size_t depth) {
    skip_blanks();
    if (p == end) return false;
    out.at = position();
    switch (*p) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"':
        out.kind = Kind::string;
        return string(out.text);
      case 't':
        out.kind = Kind::boolean;
        out.boolean = true;
        return literal("true");
      case 'f':
        out.kind = Kind::boolean;
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return number(out);
    }
  }

  enum class After { more, closed, broken };
  // After an item of a list that ends with `close`: its comma or its end.
  After after_item(char close) {
    skip_blanks();
    if (p == end) return After::broken;
    if (*p == ',') {
      ++p;
      return After::more;
    }
    if (*p != close) return After::broken;
    ++p;
    return After::closed;
  }

  // The stack's items from `first` on, moved to the end of `into`.
  template <class T>
  static void move_tail(std::vector<T>& stack, std::size_t first, std::vector<T>& into) {
    into.insert(into.end(),
                std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(first)),
                std::make_move_iterator(stack.end()));
    stack.resize(first);
  }

  // Items wait on the scratch stack until the array closes, so that the
  // array's buffer is taken once and of its size.
  bool array(Value& out, std::size_t depth) {
    if (depth > kMaxDepth) return false;
    out.kind = Kind::array;
    ++p;
    skip_blanks();
    if (p != end && *p == ']') {
      ++p;
      return true;
    }
    std::vector<Value>& stack = scratch.items;
    const std::size_t first = stack.size();
    while (true) {
      skip_blanks();
      if (p != end && (*p == '[' || *p == '{')) {
        Value item;  // its own items go on the stack above
        if (!value(item, depth)) return false;
        stack.push_back(std::move(item));
      } else if (!value(stack.emplace_back(), depth)) {
        return false;
      }
      const After next = after_item(']');
      if (next == After::broken) return false;
      if (next == After::closed) break;
    }
    reserve_items(out.items, stack.size() - first);
    move_tail(stack, first, out.items);
    return true;
  }

  bool object(Value& out, std::size_t depth) {
    if (depth > kMaxDepth) return false;
    out.kind = Kind::object;
    ++p;
    skip_blanks();
    if (p != end && *p == '}') {
      ++p;
      return true;
    }
    std::vector<Member>& stack = scratch.members;
    const std::size_t first = stack.size();
    while (true) {
      skip_blanks();
      if (p == end || *p != '"') return false;
      // A scalar is read in place; a container fills the stack above first.
      const std::size_t at = stack.size();
      if (!string(stack.emplace_back().key)) return false;
      skip_blanks();
      if (p == end || *p != ':') return false;
      ++p;
      skip_blanks();
      if (p != end && (*p == '[' || *p == '{')) {
        Value nested;
        if (!value(nested, depth)) return false;
        stack[at].value = std::move(nested);
      } else if (!value(stack[at].value, depth)) {
        return false;
      }
      const After next = after_item('}');
      if (next == After::broken) return false;
      if (next == After::closed) break;
    }
    reserve_members(out.members, stack.size() - first);
    move_tail(stack, first, out.members);
    return true;
  }

  // The bytes of one UTF-8 sequence that starts at p with a byte of 0x80 or
  // more, as the lexer allows them: no overlong forms, no surrogates, nothing
  // past U+10FFFF.
  bool utf8_sequence() {
    const auto byte = [&](std::size_t i) {
      return p + i < end ? static_cast<unsigned char>(p[i]) : 0u;
    };
    const unsigned lead = byte(0);
    const auto follows = [&](std::size_t i, unsigned low, unsigned high) {
      const unsigned b = byte(i);
      return b >= low && b <= high;
    };
    std::size_t n = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      n = follows(1, 0x80, 0xBF) ? 2 : 0;
    } else if (lead == 0xE0) {
      n = follows(1, 0xA0, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      n = follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
    } else if (lead == 0xED) {
      n = follows(1, 0x80, 0x9F) && follows(2, 0x80, 0xBF) ? 3 : 0;
    } else if (lead == 0xF0) {
      n = follows(1, 0x90, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      n = follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    } else if (lead == 0xF4) {
      n = follows(1, 0x80, 0x8F) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    p += n;
    return n != 0;
  }

  // Four hex digits after "\u", or -1.
  long code_unit() {
    if (end - p < 4) return -1;
    long unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = hex_digit(p[i]);
      if (d < 0) return -1;
      unit = unit * 16 + d;
    }
    p += 4;
    return unit;
  }

  // Skips eight bytes at a time while none of them is a quote, a backslash,
  // a control character or part of a multi-byte sequence. A word that may
  // hold one is left to the byte-by-byte reading.
  void skip_plain_bytes() {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    const auto has_zero_byte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, sizeof w);
      const std::uint64_t special = has_zero_byte(w ^ (kOnes * '"')) |
                                    has_zero_byte(w ^ (kOnes * '\\')) |
                                    ((w - kOnes * 0x20) & ~w & kHighs) | (w & kHighs);
      if (special != 0) return;
      p += 8;
    }
  }

  // Most strings hold no escape and are copied from the text in one go; the
  // others are unescaped into the scratch text first.
  bool string(std::string& out) {
    ++p;
    const char* start = p;
    skip_plain_bytes();
    while (true) {
      if (p == end) return false;
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"') {
        assign_text(out, start, static_cast<std::size_t>(p - start));
        ++p;
        return true;
      }
      if (c == '\\') break;
      if (c < 0x20) return false;
      if (c < 0x80) {
        ++p;
      } else if (!utf8_sequence()) {
        return false;
      }
    }
    std::string& text = scratch.text;
    text.assign(start, p);
    while (true) {
      if (p == end) return false;
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"') {
        assign_text(out, text.data(), text.size());
        ++p;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const char* from = p;
        if (!utf8_sequence()) return false;
        text.append(from, p);
        continue;
      }
      if (c != '\\') {
        text.push_back(static_cast<char>(c));
        ++p;
        continue;
      }
      ++p;
      if (p == end) return false;
      const char e = *p++;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          text.push_back(e);
          break;
        case 'b':
          text.push_back('\b');
          break;
        case 'f':
          text.push_back('\f');
          break;
        case 'n':
          text.push_back('\n');
          break;
        case 'r':
          text.push_back('\r');
          break;
        case 't':
          text.push_back('\t');
          break;
        case 'u':
          if (!escaped_code_point(text)) return false;
          break;
        default:
          return false;
      }
    }
  }

  // After "\u": one code point, a surrogate pair written as two escapes.
  bool escaped_code_point(std::string& text) {
    long cp = code_unit();
    if (cp < 0) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
      p += 2;
      const long low = code_unit();
      if (low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (cp < 0x80) {
      text.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      text.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return true;
  }

  // The lexer's kinds: an integer without '-' that fits 64 bits is unsigned,
  // one with '-' that fits int64 is negative, everything else a double, and
  // a double past the range of doubles is refused.
  bool number(Value& out) {
    const char* start = p;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (p == end || !is_digit(*p)) return false;
    std::uint64_t magnitude = 0;
    bool fits = true;
    int digits_taken = 0;
    // Appends the run of digits at p to `magnitude` while it fits 64 bits;
    // nineteen digits always do, so only the twentieth is checked.
    const auto take_digits = [&] {
      int taken = 0;
      for (; p != end && is_digit(*p); ++p) {
        if (!fits) continue;
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        if (digits_taken >= 19 &&
            magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
          fits = false;
          continue;
        }
        magnitude = magnitude * 10 + digit;
        ++digits_taken;
        ++taken;
      }
      return taken;
    };
    if (*p == '0') {
      ++p;
    } else {
      take_digits();
    }
    bool integer = true;
    int fraction_digits = 0;
    if (p != end && *p == '.') {
      integer = false;
      ++p;
      if (p == end || !is_digit(*p)) return false;
      fraction_digits = take_digits();
    }
    int exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
      integer = false;
      ++p;
      bool exponent_negative = false;
      if (p != end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
      if (p == end || !is_digit(*p)) return false;
      while (p != end && is_digit(*p)) {
        if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
        ++p;
      }
      if (exponent_negative) exponent = -exponent;
    }
    if (integer && fits) {
      if (!negative) {
        out.kind = Kind::unsigned_integer;
        out.unsigned_integer = magnitude;
        out.floating = static_cast<double>(magnitude);
        return true;
      }
      constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
      if (magnitude <= kMostNegative) {
        out.kind = Kind::negative_integer;
        out.negative_integer = magnitude == kMostNegative ? std::numeric_limits<std::int64_t>::min()
                                                          : -static_cast<std::int64_t>(magnitude);
        out.floating = static_cast<double>(out.negative_integer);
        return true;
      }
    }
    double d = 0;
    // Digits that fit a double exactly, scaled by a power of ten a double
    // also holds exactly: one rounding, so the nearest double, as strtod
    // gives it. Most numbers of the texts read here are such.
    exponent -= fraction_digits;
    if (!integer && fits && magnitude <= kExactMost && exponent >= -kExactTens &&
        exponent <= kExactTens) {
      d = static_cast<double>(magnitude);
      d = exponent < 0 ? d / kPowersOfTen[-exponent] : d * kPowersOfTen[exponent];
      out.kind = Kind::floating;
      out.floating = negative ? -d : d;
      return true;
    }
    const std::from_chars_result r = std::from_chars(start, p, d);
    if (r.ec == std::errc::result_out_of_range) {
      d = strtod_c(start, p);  // 0 or a signed 0 below the range, infinity above it
    } else if (r.ec != std::errc() || r.ptr != p) {
      return false;
    }
    if (!std::isfinite(d)) return false;
    out.kind = Kind::floating;
    out.floating = d;
    return true;
  }
};

}  // namespace

Result<Value> parse(std::string_view text) {
  Scratch* scratch = scratch_of_thread();
  std::optional<Scratch> own;
  if (scratch == nullptr) scratch = &own.emplace();
  Reader reader{text.data(), text.data() + text.size(), text.data(), 1, *scratch};
  const std::size_t items_before = scratch->items.size();
  const std::size_t members_before = scratch->members.size();
  Value v;
  bool good = reader.value(v, 0);
  if (good) {
    reader.skip_blanks();
    good = reader.p == reader.end;
  }
  if (good) return v;
  // A refused text leaves its unfinished containers on the stacks.
  scratch->items.resize(items_before);
  scratch->members.resize(members_before);
  return detail::parse_by_lexer(text);
}

const Value* Value::find(std::string_view key) const {
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->key == key) return &it->value;
  }
  return nullptr;
}

std::string error_at(const Value& v, std::string_view reason) {
  return fmt::format("{} at line {}, column {}", reason, v.at.line, v.at.column);
}

bool equal(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Kind::null:
      return true;
    case Kind::boolean:
      return a.boolean == b.boolean;
    case Kind::unsigned_integer:
      return a.unsigned_integer == b.unsigned_integer;
    case Kind::negative_integer:
      return a.negative_integer == b.negative_integer;
    case Kind::floating:
      return a.floating == b.floating;
    case Kind::string:
      return a.text == b.text;
    case Kind::array:
      return std::equal(a.items.begin(), a.items.end(), b.items.begin(), b.items.end(),
                        [](const Value& x, const Value& y) { return equal(x, y); });
    case Kind::object:
      return std::equal(a.members.begin(), a.members.end(), b.members.begin(), b.members.end(),
                        [](const Member& x, const Member& y) {
                          return x.key == y.key && equal(x.value, y.value);
                        });
  }
  return false;
}

namespace {

// Byte order of two keys: most differ in their first bytes, which are
// compared here before a call to memcmp.
bool key_less(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n && i < 4; ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return a < b;
}

// Puts the members in the order of `order` (order[k]: the member that goes to
// place k), following each cycle, so that every member moves about once.
void permute(std::vector<Member>& members, std::vector<std::uint32_t>& order) {
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    Member held = std::move(members[start]);
    std::size_t at = start;
    while (order[at] != start) {
      const std::size_t from = order[at];
      members[at] = std::move(members[from]);
      order[at] = static_cast<std::uint32_t>(at);
      at = from;
    }
    members[at] = std::move(held);
    order[at] = static_cast<std::uint32_t>(at);
  }
}

// Sorts every object's members in place and drops the earlier of two equal
// keys. A member is large: the order is worked out on indices and each member
// then moves once, so a body of a few hundred values sorts in microseconds.
void sort_members(Value& v, std::vector<std::uint32_t>& order) {
  if (v.kind == Kind::array) {
    for (Value& item : v.items)
      if (item.kind == Kind::array || item.kind == Kind::object) sort_members(item, order);
    return;
  }
  if (v.kind != Kind::object) return;
  std::vector<Member>& members = v.members;
  bool sorted = true;
  for (std::size_t i = 0; i < members.size(); ++i) {
    Value& value = members[i].value;
    if (value.kind == Kind::array || value.kind == Kind::object) sort_members(value, order);
    if (i > 0 && sorted) sorted = key_less(members[i - 1].key, members[i].key);
  }
  if (sorted) return;

  // The sort is stable, so of two equal keys the later stays later.
  order.resize(members.size());
  const auto less = [&](std::uint32_t a, std::uint32_t b) {
    return key_less(members[a].key, members[b].key);
  };
  if (members.size() <= 32) {
    // Insertion sort: quick for the few dozen keys of a record.
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::uint32_t moving = static_cast<std::uint32_t>(i);
      std::size_t j = i;
      for (; j > 0 && less(moving, order[j - 1]); --j) order[j] = order[j - 1];
      order[j] = moving;
    }
  } else {
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), less);
  }
  permute(members, order);

  std::size_t kept = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (kept > 0 && members[kept - 1].key == members[i].key) {
      members[kept - 1] = std::move(members[i]);  // the later of two equal keys wins
    } else {
      if (kept != i) members[kept] = std::move(members[i]);
      ++kept;
    }
  }
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept), members.end());
}

}  // namespace

Value generic(Value v) {
  std::vector<std::uint32_t> order;  // shared by every object of the tree
  sort_members(v, order);
  return v;
}

}  // namespace wendivalo::base::json
