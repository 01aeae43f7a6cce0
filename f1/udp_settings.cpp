/*
 * Converts settings bytes to UTF-8 text and back, and reads or rewrites the first udp tag in that
 * text by plain scanning. Decoding also reports the encoding, which can be passed to the encoder
 * so that the same mark is written again. Parsing and rewriting both locate the tag first, list
 * its attributes as offsets and take the current values through the same helper. Ranges are
 * half-open byte offsets: the element's count from the start of the text, the attributes' from the
 * start of the tag. Nothing is kept between calls.
 */
#include "f1/udp_settings.h"

#include <algorithm>
#include <span>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"

namespace wendivalo::f1 {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16leMark = "\xFF\xFE";

std::uint16_t unit_at(std::string_view bytes, std::size_t i) {
  // The casts to unsigned char matter where char is signed: a byte such as 0xE9 would otherwise
  // spread ones over the high bits. The bytes 3D D8 give 0xD83D. The caller must make sure that
  // both bytes exist.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
}

// The decoder would put U+FFFD in place of a lone surrogate; the file must
// not be rewritten from such a text, so refuse it first.
bool utf16le_well_formed(std::string_view bytes) {
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint16_t u = unit_at(bytes, i);
    // A low surrogate met here has no partner, because one that follows a high surrogate is
    // consumed by the ++i below.
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 == units) return false;
      std::uint16_t low = unit_at(bytes, ++i);
      if (low < 0xDC00 || low > 0xDFFF) return false;
    }
  }
  return true;
}

// Low byte first, so 0xD83D is written as 3D D8. The unit must be below 0x10000, since higher bits
// are lost in the cast.
void append_unit(std::string& out, std::uint32_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

// The code point starting at `pos` of valid UTF-8 text, and its length.
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t pos) {
  unsigned char lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  // The lead byte alone gives the length, for example 0xC2 two bytes and 0xE3 three. The next line
  // caps it at the end of the text.
  std::size_t len = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  len = std::min(len, text.size() - pos);
  std::u32string cp = base::utf8_to_u32(text.substr(pos, len));
  return {cp.empty() ? base::kReplacementCharacter : cp.front(), len};
}

bool ends_tag_name(char32_t c) { return c == U'/' || c == U'>' || base::is_white_space(c); }

// Attribute syntax uses the ASCII blanks only (no vertical tab).
bool is_attribute_blank(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Decimal 0..65535 with at most one leading "+".
std::optional<std::uint16_t> parse_u16(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after each digit, so v never exceeds 655359 and can't wrap however long the input
    // is.
    if (v > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(v);
}

// The first match wins when a name is repeated, for reading and rewriting alike. The pointer
// refers into the vector and must not outlive it.
const XmlAttribute* first_named(const std::vector<XmlAttribute>& attributes,
                                std::string_view name) {
  for (const XmlAttribute& a : attributes)
    if (ascii_iequal(a.name, name)) return &a;
  return nullptr;
}

std::string_view value_of(std::string_view tag, const XmlAttribute& a) {
  return tag.substr(a.value_start, a.value_end - a.value_start);
}

F1UdpSettings settings_of_tag(std::string_view tag) {
  const std::vector<XmlAttribute> attributes = xml_tag_attributes(tag);
  // Keeps a missing attribute apart from an empty one, which matters for ip: missing leaves the
  // default, empty sets it to empty.
  auto trimmed = [&](std::string_view name) -> std::optional<std::string_view> {
    const XmlAttribute* a = first_named(attributes, name);
    if (a == nullptr) return std::nullopt;
    return base::trim_white_space(value_of(tag, *a));
  };
  auto flag = [&](std::string_view name) {
    auto v = trimmed(name);
    return v && ascii_iequal(*v, "true");
  };
  F1UdpSettings s;
  s.enabled = flag("enabled");
  s.broadcast = flag("broadcast");
  if (auto ip = trimmed("ip")) s.ip = std::string(*ip);
  if (auto port = trimmed("port")) s.port = parse_u16(*port).value_or(20777);
  if (auto format = trimmed("format")) s.format = parse_u16(*format);
  return s;
}

}  // namespace

std::optional<DecodedSettingsText> f1_decode_settings_text(std::string_view bytes) {
  // Taking a prefix with substr accepts input shorter than the mark, and the cut at 3 runs only
  // once the mark has matched.
  if (bytes.substr(0, 3) == kUtf8Mark) {
    std::string_view body = bytes.substr(3);
    if (!base::utf8_valid(body)) return std::nullopt;
    return DecodedSettingsText{SettingsEncoding::utf8_bom, std::string(body)};
  }
  if (bytes.substr(0, 2) == kUtf16leMark) {
    std::string_view body = bytes.substr(2);
    body = body.substr(0, body.size() - body.size() % 2);  // odd last byte ignored
    if (!utf16le_well_formed(body)) return std::nullopt;
    std::span<const std::byte> units{reinterpret_cast<const std::byte*>(body.data()), body.size()};
    return DecodedSettingsText{SettingsEncoding::utf16le, base::utf16le_decode(units)};
  }
  if (!base::utf8_valid(bytes)) return std::nullopt;
  return DecodedSettingsText{SettingsEncoding::utf8, std::string(bytes)};
}

std::string f1_encode_settings_text(SettingsEncoding encoding, std::string_view text) {
  switch (encoding) {
    case SettingsEncoding::utf8:
      return std::string(text);
    case SettingsEncoding::utf8_bom:
      return std::string(kUtf8Mark).append(text);
    case SettingsEncoding::utf16le: {
      std::string out(kUtf16leMark);
      // An upper bound: one UTF-8 byte becomes at most two bytes of UTF-16, and a four-byte
      // sequence becomes a pair of four bytes.
      out.reserve(2 + 2 * text.size());
      for (char32_t c : base::utf8_to_u32(text)) {
        if (c < 0x10000) {
          append_unit(out, c);
        } else {
          // U+1F600 gives 0xF600 here; its top ten bits 0x3D make 0xD83D and its low ten bits
          // 0x200 make 0xDE00.
          std::uint32_t v = c - 0x10000;
          append_unit(out, 0xD800 + (v >> 10));
          append_unit(out, 0xDC00 + (v & 0x3FF));
        }
      }
      return out;
    }
  }
  return std::string(text);
}

std::optional<TextRange> f1_find_udp_element(std::string_view text) {
  constexpr std::string_view kOpen = "<udp";
  std::size_t from = 0;
  for (;;) {
    std::size_t hit = text.find(kOpen, from);
    if (hit == std::string_view::npos) return std::nullopt;
    std::size_t after = hit + kOpen.size();
    // Moved on before the checks, so that a rejected hit such as the start of udpSettings isn't
    // found again.
    from = after;
    if (after == text.size() || !ends_tag_name(code_point_at(text, after).first)) continue;
    std::size_t close = text.find('>', after);
    // No later hit could succeed either, as it would need a bracket further on.
    if (close == std::string_view::npos) return std::nullopt;
    return TextRange{hit, close + 1};
  }
}

std::vector<XmlAttribute> xml_tag_attributes(std::string_view tag) {
  std::vector<XmlAttribute> out;
  const std::size_t n = tag.size();
  std::size_t pos = 0;
  // Passes over the tag name by whole code points, so that a multi-byte space such as U+00A0 is
  // recognised as its end.
  while (pos < n) {
    auto [c, len] = code_point_at(tag, pos);
    if (ends_tag_name(c)) break;
    pos += len;
  }
  auto skip_blanks = [&] {
    while (pos < n && is_attribute_blank(tag[pos])) ++pos;
  };
  while (pos < n) {
    skip_blanks();
    const std::size_t name_start = pos;
    while (pos < n && !is_attribute_blank(tag[pos]) && tag[pos] != '/' && tag[pos] != '=' &&
           tag[pos] != '>')
      ++pos;
    const std::string_view name = tag.substr(name_start, pos - name_start);
    skip_blanks();
    if (pos == n) break;
    if (tag[pos] != '=') {
      // A name without a value is dropped; step over "/" or ">" so the loop moves on.
      if (name.empty()) ++pos;
      continue;
    }
    if (pos + 1 == n) break;
    ++pos;
    skip_blanks();
    if (pos + 1 >= n) break;
    const char quote = tag[pos];
    // An unquoted value ends the whole scan, so attributes after it count as absent. Those already
    // collected are kept.
    if (quote != '"' && quote != '\'') break;
    const std::size_t close = tag.find(quote, pos + 1);
    if (close == std::string_view::npos) break;
    out.push_back(XmlAttribute{name, pos + 1, close});
    pos = close + 1;
  }
  return out;
}

std::optional<F1UdpSettings> f1_parse_udp_settings(std::string_view text) {
  std::optional<TextRange> element = f1_find_udp_element(text);
  if (!element) return std::nullopt;
  return settings_of_tag(text.substr(element->start, element->end - element->start));
}

std::optional<std::string> f1_rewrite_udp_element(std::string_view text, std::uint16_t port) {
  std::optional<TextRange> element = f1_find_udp_element(text);
  if (!element) return std::nullopt;
  const std::string_view tag = text.substr(element->start, element->end - element->start);
  const F1UdpSettings current = settings_of_tag(tag);

  // Only 2025 and 2026 are kept; another number, a missing or an unreadable format becomes 2025.
  const std::string format =
      current.format && (*current.format == 2025 || *current.format == 2026)
          ? std::to_string(*current.format)
          : "2025";
  const std::pair<std::string_view, std::string> wanted[] = {
      {"enabled", "true"},
      {"broadcast", "false"},
      {"ip", "127.0.0.1"},
      {"port", std::to_string(port)},
      {"format", format},
  };

  struct Edit {
    std::size_t start, end;
    // Views a string in wanted, which must outlive the edits.
    std::string_view value;
  };
  std::vector<Edit> edits;
  std::string additions;
  const std::vector<XmlAttribute> attributes = xml_tag_attributes(tag);
  for (const auto& [name, value] : wanted) {
    if (const XmlAttribute* a = first_named(attributes, name)) {
      // Compares the raw value, so a port with blanks around it is rewritten although it parses to
      // the same number.
      if (value_of(tag, *a) != value) edits.push_back(Edit{a->value_start, a->value_end, value});
    } else {
      additions += ' ';
      additions += name;
      additions += "=\"";
      additions += value;
      additions += '"';
    }
  }

  std::string edited(tag);
  // From the back, so earlier positions stay valid.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.start > b.start; });
  // The offsets belong to the unedited tag. Turning false into true shortens it by one, which
  // would shift the edits behind it if they had not been applied already.
  for (const Edit& e : edits) edited.replace(e.start, e.end - e.start, e.value);

  // Comes after the replacements because the insertion point is measured in the edited tag. With a
  // blank before "/>", the cut falls at the slash and trimming drops the blank, so the additions,
  // which begin with a space, follow the last quote and the old blank stays before the slash.
  if (!additions.empty()) {
    const std::size_t cut = edited.ends_with("/>") ? edited.size() - 2 : edited.size() - 1;
    // The element starts with "<udp", so trimming both ends trims only the end.
    const std::size_t at = base::trim_white_space(std::string_view(edited).substr(0, cut)).size();
    edited.insert(at, additions);
  }

  std::string out;
  out.reserve(text.size() + edited.size() - tag.size());
  out.append(text.substr(0, element->start));
  out.append(edited);
  out.append(text.substr(element->end));
  return out;
}

bool is_loopback_host_text(const F1UdpSettings& settings) {
  if (settings.broadcast) return false;
  // Plain text comparison, without resolving a name or folding case.
  return settings.ip == "localhost" || settings.ip.starts_with("127.");
}

}  // namespace wendivalo::f1
