// The `<udp` element of the game's hardware settings file, as text: decoding
// the file's bytes, finding the element, reading its attributes and rewriting
// it so the game sends telemetry to this machine. Pure; file access lives in
// f1/hardware_settings.h.
//
//   auto decoded = f1_decode_settings_text(bytes);        // keeps the encoding
//   auto text = f1_rewrite_udp_element(decoded->text, 20777);
//
// Positions are byte offsets into UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::f1 {

struct F1UdpSettings {
  std::string ip = "127.0.0.1";  // trimmed; an empty attribute gives ""
  std::optional<std::uint16_t> format;
  std::uint16_t port = 20777;
  bool enabled = false;
  bool broadcast = false;
};

enum class SettingsEncoding { utf8, utf8_bom, utf16le };

struct DecodedSettingsText {
  SettingsEncoding encoding = SettingsEncoding::utf8;
  std::string text;  // UTF-8, without the byte order mark
};

struct TextRange {
  std::size_t start = 0;
  std::size_t end = 0;  // exclusive
};

// One attribute of a tag: the value is the bytes between the quotes.
struct XmlAttribute {
  std::string_view name;  // a slice of the tag text
  std::size_t value_start = 0;
  std::size_t value_end = 0;
};

// EF BB BF gives utf8_bom, FF FE utf16le (an odd last byte is ignored), any
// other start utf8. Bytes that are not valid in their encoding give nothing:
// the file must not be rewritten from a guess.
std::optional<DecodedSettingsText> f1_decode_settings_text(std::string_view bytes);

// The bytes to write for `text` in `encoding`, mark included.
std::string f1_encode_settings_text(SettingsEncoding encoding, std::string_view text);

// The first `<udp` tag (not `<udpSettings`), from its "<" to the first ">"
// after it, inclusive, even when that ">" is inside a quoted value.
std::optional<TextRange> f1_find_udp_element(std::string_view text);

// The quoted attributes of one tag, in order. An unquoted value ends the list,
// hiding every attribute after it. Entities are not decoded.
std::vector<XmlAttribute> xml_tag_attributes(std::string_view tag);

// The settings of the first `<udp` element; nothing when there is none.
std::optional<F1UdpSettings> f1_parse_udp_settings(std::string_view text);

// `text` with the first `<udp` element set to enabled, not broadcasting,
// 127.0.0.1 and `port`; the format stays 2025 or 2026, anything else becomes
// 2025. Only differing values are replaced and missing attributes appended;
// every other byte is kept. Nothing when there is no element.
std::optional<std::string> f1_rewrite_udp_element(std::string_view text, std::uint16_t port);

// Whether the game sends only to this machine: not broadcasting, and the
// address is exactly "localhost" or starts with "127.".
bool is_loopback_host_text(const F1UdpSettings& settings);

}  // namespace wendivalo::f1
