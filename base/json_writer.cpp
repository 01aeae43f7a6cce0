#include "base/json_writer.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <utility>

namespace wendivalo::base::json {
namespace {

void write_text(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s, plain_from, std::string_view::npos);
  out += '"';
}

template <class I>
void write_int(std::string& out, I n) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, end);
}

// The shortest digits that read back, laid out as plain decimals with ".0" on
// integral values while the point stays within 16 digits of them, and with an
// exponent beyond that (1e16, 1e-7). std::to_chars never looks at the locale.
void write_float(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  if (std::signbit(d)) out += '-';
  if (d == 0) {
    out += "0.0";
    return;
  }
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));  // "d.ddde+XX"
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  std::string_view exp_text = sci.substr(e + 1);
  bool exp_negative = exp_text.front() == '-';
  if (exp_text.front() == '+' || exp_text.front() == '-') exp_text.remove_prefix(1);
  int exp = 0;
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp);
  if (exp_negative) exp = -exp;

  const int length = static_cast<int>(digits.size());
  const int point = exp + 1;  // digits before the decimal point
  if (length <= point && point <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(point - length), '0');
    out += ".0";
  } else if (0 < point && point <= 16) {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point));
  } else if (-5 < point && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    write_int(out, point - 1);
  }
}

void write_value(std::string& out, const Value& v, int indent, int level) {
  auto new_line = [&](int depth) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent * depth), ' ');
  };
  switch (v.kind) {
    case Kind::null:
      out += "null";
      return;
    case Kind::boolean:
      out += v.boolean ? "true" : "false";
      return;
    case Kind::unsigned_integer:
      write_int(out, v.unsigned_integer);
      return;
    case Kind::negative_integer:
      if (v.negative_integer == 0) out += '-';  // "-0" as read
      write_int(out, v.negative_integer);
      return;
    case Kind::floating:
      write_float(out, v.floating);
      return;
    case Kind::string:
      write_text(out, v.text);
      return;
    case Kind::array:
      out += '[';
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        if (i > 0) out += ',';
        new_line(level + 1);
        write_value(out, v.items[i], indent, level + 1);
      }
      if (!v.items.empty()) new_line(level);
      out += ']';
      return;
    case Kind::object:
      out += '{';
      for (std::size_t i = 0; i < v.members.size(); ++i) {
        if (i > 0) out += ',';
        new_line(level + 1);
        write_text(out, v.members[i].key);
        out += indent < 0 ? ":" : ": ";
        write_value(out, v.members[i].value, indent, level + 1);
      }
      if (!v.members.empty()) new_line(level);
      out += '}';
      return;
  }
}

}  // namespace

std::string write_compact(const Value& v) {
  std::string out;
  write_value(out, v, -1, 0);
  return out;
}

std::string write_indented(const Value& v) {
  std::string out;
  write_value(out, v, 2, 0);
  return out;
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
