/*
 * Checks the settings code table by table, from raw bytes through the udp tag and its attributes
 * to parsed settings, a rewritten tag and the loopback decision. Expected results are literals, so
 * a row shows input and outcome side by side. SCOPED_TRACE attaches the row to a failure message,
 * since the rows of a table share the same assertions. An ASSERT ends its test at the first
 * mismatch and comes before optionals are read or lists indexed, while an EXPECT lets the
 * remaining rows run.
 */
#include "f1/udp_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace wendivalo::f1 {
namespace {

using namespace std::string_literals;

TEST(f1_decode_settings_text, keeps_the_encoding_and_refuses_bytes_that_do_not_decode) {
  struct Row {
    std::string name;
    // Rows with a zero byte use the s literal suffix. Without it the string would be built from a
    // plain char pointer and end at the first zero, so the UTF-16 rows would lose most of their
    // bytes.
    std::string bytes;
    std::optional<SettingsEncoding> encoding;  // none: no text
    std::string text;
  };
  // The pair row holds the units 0xD83D and 0xDE00, which join to U+1F600, four bytes in UTF-8. A
  // cut UTF-8 mark and a big-endian mark match neither known mark, so they are judged as plain
  // UTF-8 and fail there.
  const Row rows[] = {
      {"plain utf-8", "<udp/> P\xC3\xA9rez", SettingsEncoding::utf8, "<udp/> P\xC3\xA9rez"},
      {"empty", "", SettingsEncoding::utf8, ""},
      {"utf-8 mark", "\xEF\xBB\xBF<udp/>", SettingsEncoding::utf8_bom, "<udp/>"},
      {"utf-8 mark alone", "\xEF\xBB\xBF", SettingsEncoding::utf8_bom, ""},
      {"utf-16 mark", "\xFF\xFE<\0u\0\xE9\0"s, SettingsEncoding::utf16le, "<u\xC3\xA9"},
      {"utf-16 mark alone", "\xFF\xFE", SettingsEncoding::utf16le, ""},
      {"utf-16 odd last byte", "\xFF\xFE<\0u\0X"s, SettingsEncoding::utf16le, "<u"},
      {"utf-16 pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, SettingsEncoding::utf16le, "\xF0\x9F\x98\x80"},
      {"invalid utf-8", "<udp/>\xC3(", std::nullopt, ""},
      {"mark then invalid utf-8", "\xEF\xBB\xBF\xFF", std::nullopt, ""},
      {"cut utf-8 mark", "\xEF\xBB", std::nullopt, ""},
      {"big-endian mark", "\xFE\xFF\0<\0u"s, std::nullopt, ""},
      {"utf-16 lone high surrogate", "\xFF\xFE\x3D\xD8<\0"s, std::nullopt, ""},
      {"utf-16 high surrogate last", "\xFF\xFE<\0\x3D\xD8"s, std::nullopt, ""},
      {"utf-16 lone low surrogate", "\xFF\xFE\x00\xDE<\0"s, std::nullopt, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<DecodedSettingsText> got = f1_decode_settings_text(row.bytes);
    ASSERT_EQ(got.has_value(), row.encoding.has_value());
    if (!got) continue;
    EXPECT_EQ(got->encoding, *row.encoding);
    EXPECT_EQ(got->text, row.text);
  }
}

TEST(f1_find_udp_element, takes_the_first_udp_tag_up_to_the_first_closing_bracket) {
  struct Row {
    std::string text;
    std::optional<std::string_view> element;
  };
  // In the first row the tag starts at offset 3 and its bracket is at 8, so the range is 3 to 9
  // and covers six characters. The last two rows fail for different reasons: one has nothing after
  // the name to end it, the other has a finished name but no closing bracket.
  const Row rows[] = {
      {"<a><udp/></a>", "<udp/>"},
      {"<udpSettings x=\"1\"/><udp port=\"1\">", "<udp port=\"1\">"},
      {"<udp>", "<udp>"},
      {"<udp\tport=\"1\"/>", "<udp\tport=\"1\"/>"},
      {"<udp\xC2\xA0port=\"1\"/>", "<udp\xC2\xA0port=\"1\"/>"},  // no-break space ends the name
      {"<udp ip=\"a>b\"/>", "<udp ip=\"a>"},  // a ">" inside quotes still ends it
      {"<udp port=\"1\"/><udp port=\"2\"/>", "<udp port=\"1\"/>"},
      {"<UDP/>", std::nullopt},
      {"<udpX/>", std::nullopt},
      {"text ends with <udp", std::nullopt},
      {"<udp port=\"1\"", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::optional<TextRange> got = f1_find_udp_element(row.text);
    ASSERT_EQ(got.has_value(), row.element.has_value());
    if (got) {
      EXPECT_EQ(row.text.substr(got->start, got->end - got->start), *row.element);
    }
  }
}

TEST(xml_tag_attributes, reads_quoted_values_and_stops_at_an_unquoted_one) {
  struct Row {
    std::string tag;
    std::vector<std::pair<std::string_view, std::string_view>> want;
  };
  // In the first row the value of a covers offsets 8 to 9 and that of b 14 to 15, the quotes left
  // out. In the last row the vertical tab ends the tag name but is no attribute blank, so it is
  // read as a name without a value and dropped, and a is still found.
  const Row rows[] = {
      {"<udp a=\"1\" b='2'/>", {{"a", "1"}, {"b", "2"}}},
      {"<udp a = \"x y\"\r\n\tb=\"\">", {{"a", "x y"}, {"b", ""}}},
      {"<udp flag a=\"1\"/>", {{"a", "1"}}},          // a name without a value is dropped
      {"<udp a=\"it's\" b='say \"hi\"'/>", {{"a", "it's"}, {"b", "say \"hi\""}}},
      {"<udp a=\"&amp;\"/>", {{"a", "&amp;"}}},       // entities stay as written
      {"<udp a=1 b=\"2\"/>", {}},                     // unquoted: nothing after it either
      {"<udp b=\"2\" a=1 c=\"3\"/>", {{"b", "2"}}},
      {"<udp a=\"open/>", {}},
      {"<udp a=", {}},
      {"<udp\v a=\"1\"/>", {{"a", "1"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    std::vector<XmlAttribute> got = xml_tag_attributes(row.tag);
    // Equal sizes keep the index below valid for both lists.
    ASSERT_EQ(got.size(), row.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, row.want[i].first);
      // The attribute carries offsets from the start of the tag, not the value itself, so the test
      // cuts it from the same string that was parsed.
      EXPECT_EQ(std::string_view(row.tag).substr(got[i].value_start,
                                                 got[i].value_end - got[i].value_start),
                row.want[i].second);
    }
  }
}

TEST(f1_parse_udp_settings, reads_values_with_the_file_defaults) {
  struct Row {
    std::string text;
    bool enabled;
    bool broadcast;
    std::string ip;
    std::uint16_t port;
    // Empty both when the attribute is missing and when its value is no 16-bit number; unlike the
    // port it has no fallback number.
    std::optional<std::uint16_t> format;
  };
  // A port that can't be parsed falls back to 20777, but an ip that is present and empty stays
  // empty. Only the word true switches a flag on, in any case and with white space around it, so
  // yes counts as false. An unquoted enabled ends the reading, so the port 20778 behind it isn't
  // seen.
  const Row rows[] = {
      {"<udp/>", false, false, "127.0.0.1", 20777, std::nullopt},
      {"<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" "
       "sendRate=\"20\" format=\"2025\"/>",
       true, false, "127.0.0.1", 20777, 2025},
      {"<udp ENABLED='TRUE' Broadcast='tRuE'/>", true, true, "127.0.0.1", 20777, std::nullopt},
      {"<udp enabled=\" true \" broadcast=\"yes\"/>", true, false, "127.0.0.1", 20777, std::nullopt},
      {"<udp ip=\"\"/>", false, false, "", 20777, std::nullopt},
      {"<udp ip=\"\xE3\x80\x80 192.168.1.10\xC2\xA0\"/>", false, false, "192.168.1.10", 20777,
       std::nullopt},
      {"<udp port=\" 20778 \"/>", false, false, "127.0.0.1", 20778, std::nullopt},
      {"<udp port=\"+20778\"/>", false, false, "127.0.0.1", 20778, std::nullopt},
      {"<udp port=\"65535\"/>", false, false, "127.0.0.1", 65535, std::nullopt},
      {"<udp port=\"65536\"/>", false, false, "127.0.0.1", 20777, std::nullopt},
      {"<udp port=\"70000\"/>", false, false, "127.0.0.1", 20777, std::nullopt},
      {"<udp port=\"-1\"/>", false, false, "127.0.0.1", 20777, std::nullopt},
      {"<udp port=\"++1\"/>", false, false, "127.0.0.1", 20777, std::nullopt},
      {"<udp port=\"\"/>", false, false, "127.0.0.1", 20777, std::nullopt},
      {"<udp port=\"99999999999999999999\"/>", false, false, "127.0.0.1", 20777, std::nullopt},
      {"<udp format=\"2026\"/>", false, false, "127.0.0.1", 20777, 2026},
      {"<udp format=\"f1\"/>", false, false, "127.0.0.1", 20777, std::nullopt},
      {"<udp port=\"1\" port=\"2\"/>", false, false, "127.0.0.1", 1, std::nullopt},
      {"<udp enabled=true port=\"20778\"/>", false, false, "127.0.0.1", 20777, std::nullopt},
      {"<udpSettings enabled=\"true\"/><udp port=\"3\"/>", false, false, "127.0.0.1", 3,
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::optional<F1UdpSettings> got = f1_parse_udp_settings(row.text);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->enabled, row.enabled);
    EXPECT_EQ(got->broadcast, row.broadcast);
    EXPECT_EQ(got->ip, row.ip);
    EXPECT_EQ(got->port, row.port);
    EXPECT_EQ(got->format, row.format);
  }
  // Having no element is a different outcome from having one with nothing set, which gives the
  // defaults as in the first row.
  EXPECT_FALSE(f1_parse_udp_settings("<udpSettings enabled=\"true\"/>").has_value());
}

TEST(f1_rewrite_udp_element, changes_only_the_values_that_differ) {
  struct Row {
    std::string name;
    std::string text;
    std::uint16_t port;
    // The whole text, not just the tag, so that a change outside the element or in its spacing
    // fails the row.
    std::string want;
  };
  // Values are compared as written, not as parsed: 'TRUE' and " 20777 " would read as the wanted
  // settings, yet both are replaced. Names, quote style and unrelated attributes stay as they
  // were. Missing attributes are appended in the order enabled, broadcast, ip, port, format,
  // before the end of the tag and any blank that precedes it. With two port attributes only the
  // first is changed, the one that reading uses.
  const Row rows[] = {
      {"the game's element",
       "<motion>\n  <udp enabled=\"false\"  broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" "
       "sendRate=\"20\" format=\"2025\" yourTelemetry=\"restricted\" />\n</motion>",
       20777,
       "<motion>\n  <udp enabled=\"true\"  broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" "
       "sendRate=\"20\" format=\"2025\" yourTelemetry=\"restricted\" />\n</motion>"},
      {"already set",
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\"/>",
       20777,
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\"/>"},
      {"empty element", "<udp/>", 20778,
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20778\" format=\"2025\"/>"},
      {"space before the end", "<udp enabled=\"true\" />", 20777,
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\" />"},
      {"open element", "<udp ip='10.0.0.2'>\n</udp>", 20777,
       "<udp ip='127.0.0.1' enabled=\"true\" broadcast=\"false\" port=\"20777\" format=\"2025\">\n</udp>"},
      {"upper-case name, single quotes",
       "<udp ENABLED='TRUE' broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\"/>",
       20777,
       "<udp ENABLED='true' broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\"/>"},
      {"port with spaces",
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\" 20777 \" format=\"2025\"/>",
       20777,
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\"/>"},
      {"format 2026 kept",
       "<udp enabled=\"false\" broadcast=\"true\" ip=\"192.168.1.10\" port=\"1\" format=\"2026\"/>",
       20777,
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2026\"/>"},
      {"format 2024 raised",
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2024\"/>",
       20777,
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\"/>"},
      {"format not a number",
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"new\"/>",
       20777,
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\"/>"},
      {"two port attributes",
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"1\" port=\"2\" format=\"2025\"/>",
       20777,
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" port=\"2\" "
       "format=\"2025\"/>"},
      {"only the first element", "<udp/>\n<udp enabled=\"false\"/>", 20777,
       "<udp enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" port=\"20777\" format=\"2025\"/>\n"
       "<udp enabled=\"false\"/>"},
      {"unquoted value hides the rest", "<udp enabled=false port=\"20777\"/>", 20777,
       "<udp enabled=false port=\"20777\" enabled=\"true\" broadcast=\"false\" ip=\"127.0.0.1\" "
       "port=\"20777\" format=\"2025\"/>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<std::string> got = f1_rewrite_udp_element(row.text, row.port);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, row.want);
  }
  // A longer tag name is no match, and nothing is added to a text without the element.
  EXPECT_FALSE(f1_rewrite_udp_element("<udpSettings/>", 20777).has_value());
}

TEST(is_loopback_host_text, only_this_machine_without_broadcast) {
  struct Row {
    std::string ip;
    bool broadcast;
    bool want;
  };
  // The comparison is exact: a different case, a leading blank or 127 without its dot all give
  // false. Broadcast turns even a loopback address into false. A leading blank doesn't arise from
  // parsed settings, whose ip is already trimmed.
  const Row rows[] = {
      {"127.0.0.1", false, true},  {"127.5.6.7", false, true},    {"localhost", false, true},
      {"127.0.0.1", true, false},  {"localhost", true, false},    {"LocalHost", false, false},
      {"::1", false, false},       {"192.168.1.10", false, false}, {"127", false, false},
      {"", false, false},          {" 127.0.0.1", false, false},
  };
  for (const Row& row : rows) {
    // Two addresses occur with both broadcast values, so the flag is added to tell their rows
    // apart.
    SCOPED_TRACE(row.ip + (row.broadcast ? " broadcast" : ""));
    F1UdpSettings s;
    s.ip = row.ip;
    s.broadcast = row.broadcast;
    EXPECT_EQ(is_loopback_host_text(s), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::f1
