// The embedded switch table itself: its file form, its rows and its defaults.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/resources.h"
#include "engine/features/feature_registry.h"
#include "engine/features/feature_table.h"
#include "engine/features/internal/embedded_table.h"

namespace wendivalo::engine {
namespace {

// A table that can't be found becomes empty text, which the first check on its opening bracket
// then reports.
std::string_view embedded_text() {
  return base::find_resource(internal::feature_table_resources(), "features.json").value_or("");
}

// Line feeds are dropped, and one at the very end adds no empty line: "a\nb\n" gives a and b. A
// last line without a line feed is still kept. The views point into the given text, which must
// outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // Without the case for npos, adding 1 would wrap to 0, nothing would be removed and the loop
    // would not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

TEST(features_json, is_written_one_row_a_line) {
  const std::string_view text = embedded_text();
  ASSERT_TRUE(text.starts_with("[\n")) << "the table starts with \"[\" and a line feed";
  ASSERT_TRUE(text.ends_with("}\n]\n")) << "the table ends with \"]\" and a line feed";
  const std::vector<std::string_view> lines = lines_of(text);
  // 292 rows and the two bracket lines. Adding or removing a row changes this number and the row
  // counts in the tests below.
  ASSERT_EQ(lines.size(), 294u);
  // Skips the bracket lines, so i runs from 1 to 292. At 292, i + 2 equals 294, which marks the
  // last row, the one without a comma.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const std::string_view line = lines[i];
    EXPECT_TRUE(line.starts_with("  {\"name\": ")) << line;
    EXPECT_TRUE(line.ends_with(i + 2 == lines.size() ? "}" : "},")) << line;
  }
}

// Works on the parsed JSON instead of the loaded table, since only there can the order of keys be
// seen. The exact key list also rules out kind and options, so a row of another kind fails here.
TEST(features_json, rows_have_the_four_keys_in_order_and_an_about_of_one_line) {
  auto doc = base::json::parse(embedded_text());
  ASSERT_TRUE(doc) << doc.error();
  ASSERT_EQ(doc->items.size(), 292u);
  const std::vector<std::string_view> keys = {"name", "stream", "about", "default"};
  for (const base::json::Value& row : doc->items) {
    ASSERT_EQ(row.kind, base::json::Kind::object);
    std::vector<std::string_view> got;
    for (const base::json::Member& m : row.members) got.push_back(m.key);
    const std::string& name = row.members[0].value.text;
    SCOPED_TRACE(name);
    EXPECT_EQ(got, keys);
    const base::json::Value& about = row.members[2].value;
    // Lengths count bytes, not characters, so a letter outside ASCII counts more than once.
    EXPECT_GE(about.text.size(), 82u);
    EXPECT_LE(about.text.size(), 636u);
    EXPECT_EQ(about.text.find('\n'), std::string::npos);
    EXPECT_EQ(row.members[3].value.kind, base::json::Kind::boolean);
  }
}

TEST(features_json, loads_with_the_streams_and_defaults_of_the_switch_list) {
  auto table = feature_table_load(embedded_text());
  ASSERT_TRUE(table) << table.error();
  ASSERT_EQ(table->rows.size(), 292u);

  // The counts add up to 292. A new row must raise the count of its stream here as well as the
  // totals.
  const std::map<std::string, int> want_streams = {
      {"s3", 74}, {"s1", 47}, {"s4", 38}, {"sk", 30}, {"pe", 18}, {"s2", 12},
      {"nr", 12}, {"w2", 10}, {"ptt", 8}, {"nr3", 7}, {"w3", 6},  {"s7", 4},
      {"s8", 4},  {"s14", 4}, {"rv", 4},  {"kn", 3},  {"ra", 3},  {"s11", 2},
      {"w1", 2},  {"s13", 1}, {"ir", 1},  {"sx", 1},  {"ob", 1}};
  std::map<std::string, int> streams;
  std::set<std::string> off;
  for (const Feature& row : table->rows) {
    ++streams[row.stream];
    EXPECT_EQ(row.kind, FeatureKind::boolean) << row.name;
    EXPECT_TRUE(row.options.empty()) << row.name;
    // std::get throws if the default isn't a bool. The loader refuses a default that doesn't match
    // its row's kind, so this holds while every row is boolean.
    if (!std::get<bool>(row.default_value)) off.insert(row.name);
  }
  EXPECT_EQ(streams, want_streams);
  const std::set<std::string> want_off = {
      "s1.faster_trains", "s4.pressure_target", "s8.report_moment", "s11.review_sample",
      "s14.f1",           "w1.road_wait",       "nr.one_hold",      "nr.holding_line",
      "nr.penalty_once",  "ir.iracing",         "sk.caution_boxed", "kn.offer",
      "kn.side_wait",     "ob.health"};
  EXPECT_EQ(off, want_off);

  // With nothing installed and no environment: 278 on, 14 off.
  const FeatureRegistry registry(*table, {});
  // The defaults are checked a second time through the registry, so the lookup must give the same
  // 14 names as the raw rows. A switch whose default changes has to be added to or taken from
  // want_off.
  const auto states = feature_states(registry);
  ASSERT_EQ(states.size(), 292u);
  std::set<std::string> answered_off;
  for (const auto& [name, on] : states) {
    if (!on) answered_off.insert(name);
  }
  EXPECT_EQ(answered_off, want_off);
}

}  // namespace
}  // namespace wendivalo::engine
