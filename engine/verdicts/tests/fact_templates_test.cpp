/*
 * Runs facts_placeholder_map over tables of texts and compares the filled result with the wanted
 * string. A {key} present in the facts gives way to its value. Unknown keys and braces without a
 * partner come back as written.
 */
#include "engine/verdicts/fact_templates.h"

#include <gtest/gtest.h>

namespace wendivalo::engine {
namespace {

TEST(facts_placeholder_map, fills_every_known_placeholder_and_leaves_the_rest) {
  const Facts facts = {{"gap_ahead", "1.4"}, {"laps_left", "12"}, {"empty", ""}};
  struct Row {
    const char* text;
    const char* want;
  };
  // In "{{gap_ahead}}" only the inner pair forms the placeholder, so one brace stays on each side.
  // An empty value still counts as known, so "[{empty}]" ends as "[]".
  const Row rows[] = {
      {"{gap_ahead} to {driver_ahead}", "1.4 to {driver_ahead}"},
      {"{gap_ahead}, {gap_ahead} and {laps_left} laps", "1.4, 1.4 and 12 laps"},
      {"{{gap_ahead}}", "{1.4}"},
      {"gap_ahead {gap_ahead", "gap_ahead {gap_ahead"},
      {"[{empty}]", "[]"},
      {"no braces", "no braces"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(facts_placeholder_map(facts, row.text), row.want);
  }
  EXPECT_EQ(facts_placeholder_map({}, "{gap_ahead}"), "{gap_ahead}");
}

// The texts around the quick one-pass fill: stray and unpaired braces, and a
// value with braces of its own, which is never filled in turn.
TEST(facts_placeholder_map, stray_braces_and_braced_values_fill_as_key_by_key) {
  const Facts facts = {{"gap_ahead", "1.4"}, {"laps_left", "12"}, {"odd", "{x}"}};
  struct Row {
    const char* text;
    const char* want;
  };
  // "{gap_{laps_left}}" fills the inner key to 12, and the resulting "{gap_12}" is not a known
  // key, so it stays.
  const Row rows[] = {
      {"{gap_ahead}{laps_left}", "1.412"},
      {"} {gap_ahead} }", "} 1.4 }"},
      {"{gap_ahead} {unknown} {laps_left", "1.4 {unknown} {laps_left"},
      {"{odd} and {gap_ahead}", "{x} and 1.4"},
      {"{gap_{laps_left}}", "{gap_12}"},
      {"{}", "{}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(facts_placeholder_map(facts, row.text), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
