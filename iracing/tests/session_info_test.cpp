/*
 * Checks the session-info reader from the bottom up: splitting text into lines, building the tree,
 * looking up paths and numbers, and then the typed records made from them. Most tests run a table
 * of rows through one function and name the failing row with SCOPED_TRACE. Trees are compared as
 * strings through dump, which shows shape, order and repeated keys at once. The last test encodes
 * a whole session with the image encoder and reads it back, so it depends on every layer before
 * it. The tests share no state and can run in any order.
 */
#include "iracing/session_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "iracing/testing/image_encoder.h"

namespace wendivalo::iracing {
namespace {

// The tree in a compact form: a scalar as its text in quotes, a mapping as
// {key: value, ...}, a sequence as [item, ...].
std::string dump(const YamlNode& node) {
  // The text isn't escaped, so a scalar that is itself one quote would print as three. The quotes
  // set an empty scalar, printed as two quotes, apart from an empty mapping.
  if (const auto* scalar = std::get_if<YamlScalar>(&node.value)) return '"' + scalar->text + '"';
  std::string out;
  if (const auto* mapping = std::get_if<YamlMapping>(&node.value)) {
    out = "{";
    for (const YamlEntry& e : mapping->entries) {
      // More than the opening bracket means an entry came before. This holds for empty children
      // too, since the shortest dump is two characters long.
      if (out.size() > 1) out += ", ";
      out += e.key + ": " + dump(e.node);
    }
    return out + "}";
  }
  out = "[";
  // Neither a scalar nor a mapping, so it must be a sequence; std::get would throw on anything
  // else.
  for (const YamlNode& item : std::get<YamlSequence>(node.value).items) {
    if (out.size() > 1) out += ", ";
    out += dump(item);
  }
  return out + "]";
}

// Counts nested containers: a scalar is 0, an empty mapping 1, and {A: {B: "1"}} is 2. It recurses
// once per level, which is fine only because the parser caps the depth of the trees given to it.
std::size_t depth(const YamlNode& node) {
  std::size_t deepest = 0;
  if (const auto* mapping = std::get_if<YamlMapping>(&node.value)) {
    for (const YamlEntry& e : mapping->entries) deepest = std::max(deepest, depth(e.node));
    return deepest + 1;
  }
  if (const auto* sequence = std::get_if<YamlSequence>(&node.value)) {
    for (const YamlNode& item : sequence->items) deepest = std::max(deepest, depth(item));
    return deepest + 1;
  }
  return 0;
}

TEST(yaml_lines, splits_keys_values_items_and_skips_the_rest) {
  // The defaults let a row for a dropped line give just the text and false.
  struct Row {
    std::string line;
    bool kept;
    std::size_t indent = 0;
    std::optional<std::string> key = std::nullopt;
    std::string value = "";
    bool item = false;
  };
  // Indents are counted from column 0. In " - CarIdx: 0" the dash is at 1 and the content at 3;
  // two more spaces after the dash move it to 5. A colon splits only before a space or at the
  // line's end, so "Key:value" has no key and is dropped. Quotes are removed only as a pair around
  // the whole value, so a single one stays.
  const Row rows[] = {
      {"  Key: value  ", true, 2, "Key", "value"},
      {"TrackName: a: b", true, 0, "TrackName", "a: b"},  // split at the first ": "
      {"Key :  v ", true, 0, "Key ", "v"},                // the key is not trimmed
      {"Key:", true, 0, "Key", ""},
      {"Key:value", false},
      {"word", false},
      {"# comment", false},
      {"TeamName: Team Antti Pihlaja #37", true, 0, "TeamName", "Team Antti Pihlaja #37"},
      {"---", false},
      {"  ...", false},
      {"", false},
      {"    ", false},
      {" - CarIdx: 0", true, 3, "CarIdx", "0", true},  // an item's indent is its content column
      {" -   CarIdx: 0", true, 5, "CarIdx", "0", true},
      {"-", true, 1, std::nullopt, "", true},
      {"  - plain", true, 4, std::nullopt, "plain", true},
      {"- Key:", true, 2, "Key", "", true},
      {"-x: 1", true, 0, "-x", "1"},  // no space after the dash: no item
      {"-x", false},
      {"\tKey: v", true, 0, "\tKey", "v"},  // a tab is content
      {"Key: \"\"", true, 0, "Key", ""},
      {"Key: \"", true, 0, "Key", "\""},
      {"Key: \"quoted: text\"", true, 0, "Key", "quoted: text"},
      {"Key: 'single'", true, 0, "Key", "'single'"},
      {"Key: \"a\\n\"", true, 0, "Key", "a\\n"},  // no escapes
      {"Key: {a: 1}", true, 0, "Key", "{a: 1}"},
      {"Key: v\u00A0\u3000", true, 0, "Key", "v"},  // Unicode white space at the end
      {"Key:\u2003", true, 0, "Key", ""},
      {"Key: 1\r", true, 0, "Key", "1"},
  };
  for (const Row& row : rows) {
    // PrintToString escapes tabs and carriage returns, so rows that differ only in white space can
    // be told apart in a failure message.
    SCOPED_TRACE(testing::PrintToString(row.line));
    const std::vector<YamlLine> lines = yaml_lines(row.line);
    // A dropped line must give no entry at all, not an empty one, so nothing is left to compare.
    if (!row.kept) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].indent, row.indent);
    EXPECT_EQ(lines[0].key, row.key);
    EXPECT_EQ(lines[0].value, row.value);
    EXPECT_EQ(lines[0].item, row.item);
  }
}

TEST(yaml_lines, breaks_at_line_feeds_only) {
  // Line feeds cut this into four pieces, and the empty one is dropped. A carriage return at a
  // line's end is trimmed as white space, but one inside a line is part of the value, so B
  // swallows the "C: 3" after it.
  const std::vector<YamlLine> lines = yaml_lines("A: 1\r\nB: 2\rC: 3\n\nD: 4");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].value, "1");
  EXPECT_EQ(lines[1].value, "2\rC: 3");
  EXPECT_EQ(lines[2].key, "D");  // a last line without a line feed counts
}

TEST(yaml_parse, builds_the_tree) {
  struct Row {
    std::string name;
    std::string text;
    std::string want;
  };
  // The root is a mapping in all rows, even for empty text. That is why a top-level list keeps
  // only its keyed items: "- a" has no key and is lost, while "- K: v" puts K in the root. In the
  // lone dash row, "a" starts at column 3; the dash at column 2 has its content column at 3 and
  // joins, the dash at 1 has it at 2 and doesn't.
  const Row rows[] = {
      {"nested mappings", "A:\n B: 1\n C:\n  D: 2\nE: 3\n",
       R"({A: {B: "1", C: {D: "2"}}, E: "3"})"},
      {"a list at its parent key's column",
       " Drivers:\n - CarIdx: 0\n   UserName: Ann\n - CarIdx: 1\n   UserName: Bo\n",
       R"({Drivers: [{CarIdx: "0", UserName: "Ann"}, {CarIdx: "1", UserName: "Bo"}]})"},
      {"an indented list", "L:\n  - a\n  - b\nM: x\n", R"({L: ["a", "b"], M: "x"})"},
      // A lone dash's content column is right after the dash: it joins the
      // items only when it stands one column to their dash's right.
      {"a lone dash", "L:\n - a\n  -\n -\n", R"({L: ["a", ""]})"},
      {"items of mappings and scalars mixed", "L:\n - a\n - K: v\n - b\n",
       R"({L: ["a", {K: "v"}, "b"]})"},
      {"an item whose key has a nested mapping", "L:\n - K:\n    X: 1\n   J: 2\n",
       R"({L: [{K: {X: "1"}, J: "2"}]})"},
      {"a key with nothing under it", "A:\nB: 1\n", R"({A: "", B: "1"})"},
      {"a last key with nothing under it", "A: 1\nB:", R"({A: "1", B: ""})"},
      {"repeated keys are kept", "A: 1\nA: 2\n", R"({A: "1", A: "2"})"},
      // A line deeper than its neighbours under a key that has a value closes
      // the open mappings: it and the siblings after it join the root.
      {"a deeper line after a value", "WeekendInfo:\n TrackName: x\n   Stray: 1\n TrackID: 7\n",
       R"({WeekendInfo: {TrackName: "x"}, Stray: "1", TrackID: "7"})"},
      {"lines that fit no open mapping", "  A: 1\nB: 2\n C: 3\n", R"({A: "1", B: "2", C: "3"})"},
      {"a top-level list", "- a\n- K: v\nZ: 1\n", R"({K: "v", Z: "1"})"},
      {"skipped lines in between", "A:\n # note\n B: 1\nplain words\n", R"({A: {B: "1"}})"},
      {"not YAML at all", "hello world\n\x01\x02\nnope\n", "{}"},
      {"empty", "", "{}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(dump(yaml_parse(row.text)), row.want);
  }
}

// Builds one key per level, each a column deeper than the last, with a leaf under the deepest. Two
// levels give "L0:", " L1:", "  Leaf: x" and "After: 1". The final key is back at column 0, to
// show that reading recovers after the nesting.
std::string nested_mappings(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) {
    text += std::string(i, ' ') + "L" + std::to_string(i) + ":\n";
  }
  text += std::string(levels, ' ') + "Leaf: x\n";
  text += "After: 1\n";
  return text;
}

// Ends in a dot so that a caller can append the last key: dotted(2) + "Leaf" is "L0.L1.Leaf".
std::string dotted(std::size_t levels) {
  std::string path;
  for (std::size_t i = 0; i < levels; ++i) path += "L" + std::to_string(i) + ".";
  return path;
}

TEST(yaml_parse, keeps_nesting_up_to_the_cap_and_drops_what_lies_deeper) {
  // L0 ... L63 nest 64 mappings: the leaf is kept.
  const YamlNode kept = yaml_parse(nested_mappings(kYamlMaxDepth));
  const YamlNode* leaf = yaml_path(kept, dotted(kYamlMaxDepth) + "Leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(dump(*leaf), "\"x\"");

  // One level more: the 65th mapping is not built, its key reads as empty,
  // and the text after it is read as usual.
  const YamlNode cut = yaml_parse(nested_mappings(kYamlMaxDepth + 1));
  EXPECT_EQ(yaml_path(cut, dotted(kYamlMaxDepth + 1) + "Leaf"), nullptr);
  // With 65 levels the keys run from L0 to L64, and dotted covers L0 to L63. The literal L64
  // therefore relies on the cap being 64 and has to change along with kYamlMaxDepth.
  const YamlNode* last = yaml_path(cut, dotted(kYamlMaxDepth) + "L64");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(dump(*last), "\"\"");
  ASSERT_NE(yaml_path(cut, "After"), nullptr);
}

TEST(yaml_parse, survives_very_deep_texts) {
  // Thousands of levels of mappings and of lists of mappings: a reader that
  // recursed per level would need a stack as deep as the text.
  std::string lists = "Top:\n";
  // Each dash stands one column further right than the last. The first K is at column 3 and the
  // next one at 4, so every item lies deeper than the key before it. The growing indent makes the
  // text about 4.5 million characters long, so more levels cost a lot.
  for (std::size_t i = 0; i < 3000; ++i) lists += std::string(i + 1, ' ') + "- K:\n";
  lists += "After: 1\n";
  for (const std::string& text : {nested_mappings(3000), lists}) {
    const YamlNode root = yaml_parse(text);
    // The extra one is the root mapping, which depth counts but the cap doesn't: 64 nested
    // mappings below the root give 65.
    EXPECT_LE(depth(root), kYamlMaxDepth + 1);
    EXPECT_NE(yaml_path(root, "After"), nullptr);
    // The typed reader must get through the same texts as well, and finds no drivers in them.
    const IracingSessionInfo info = iracing_session_info(text);
    EXPECT_TRUE(info.drivers.empty());
  }
}

TEST(yaml_path, takes_the_first_matching_key_at_each_step) {
  // The parser keeps both WeekendInfo entries, so the lookup has to choose. It takes the first and
  // doesn't go back when a later step fails, which is why TrackID, present only in the second, is
  // not found.
  const YamlNode root = yaml_parse(
      "WeekendInfo:\n TrackName: first\n Options:\n  Limit: 17\n"
      "WeekendInfo:\n TrackName: second\n TrackID: 9\n"
      "List:\n - A: 1\n");
  struct Row {
    std::string path;
    std::optional<std::string> want;
  };
  const Row rows[] = {
      {"WeekendInfo.TrackName", "\"first\""},
      {"WeekendInfo.Options.Limit", "\"17\""},
      {"WeekendInfo.TrackID", std::nullopt},  // only in the second WeekendInfo
      {"WeekendInfo.TrackName.More", std::nullopt},
      {"List.A", std::nullopt},  // a sequence is not a mapping
      {"weekendinfo", std::nullopt},
      {"WeekendInfo.", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const YamlNode* node = yaml_path(root, row.path);
    // A null result becomes nullopt, while a key with an empty value would dump as two quotes, so
    // absent and empty can't be confused.
    EXPECT_EQ(node ? std::optional<std::string>(dump(*node)) : std::nullopt, row.want);
  }
}

TEST(yaml_number, reads_the_leading_number) {
  struct Row {
    std::string text;
    std::optional<double> want;
  };
  // The number ends at the first character that can't belong to it, so units are ignored and "1e3"
  // is 1, as exponents aren't read. Signs and dots do belong to it, so a run such as "1.2.3" or
  // "--1" is rejected whole instead of being read up to the fault.
  const Row rows[] = {
      {"5.83 km", 5.83},
      {"-0.5", -0.5},
      {"1e3", 1.0},
      {" 42 ", 42.0},
      {"+7", 7.0},
      {"-.5", -0.5},
      {"7200.0000 sec", 7200.0},
      {"0xundefined", 0.0},
      {"60.00 kph", 60.0},
      {"3.", 3.0},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"unlimited", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(yaml_number(YamlNode{YamlScalar{row.text}}), row.want);
  }
  // A node that isn't a scalar has no number, even when it is empty.
  EXPECT_EQ(yaml_number(YamlNode{YamlMapping{}}), std::nullopt);
  EXPECT_EQ(yaml_number(YamlNode{YamlSequence{}}), std::nullopt);
}

TEST(iracing_session_entry, names_the_kind_by_substring) {
  struct Row {
    std::string type;
    std::string kind;
  };
  // Case is ignored, and a type that matches nothing, the empty one included, becomes practice.
  // "Test" is such a type: it takes the longer "Testing" to make a test day.
  const Row rows[] = {
      {"Race", "race"},
      {"Heat Race", "race"},
      {"RACE", "race"},
      {"Open Qualify", "qualifying"},
      {"Lone Qualify", "qualifying"},
      {"Warmup", "warmup"},
      {"Offline Testing", "testday"},
      {"Testing", "testday"},
      {"Test", "practice"},
      {"Practice", "practice"},
      {"", "practice"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    const IracingSessionEntry e =
        iracing_session_entry(yaml_parse("SessionNum: 0\nSessionType: " + row.type + "\n"));
    EXPECT_EQ(e.session_type, row.type);
    EXPECT_EQ(e.kind, row.kind);
  }
}

TEST(iracing_session_entry, bounds_laps_and_time) {
  struct Row {
    std::string text;
    std::int32_t number;
    std::optional<std::int32_t> laps;
    std::optional<double> time_s;
  };
  // Laps are kept from 1 to 32766, and times above 0 and below 604800, with both upper limits
  // tried on either side. Values outside become nullopt, just as "unlimited" does. A session
  // number that is absent or no number reads as -1, which sets it apart from session 0.
  const Row rows[] = {
      {"SessionNum: 2\nSessionLaps: 20\nSessionTime: 7200.0000 sec\n", 2, 20, 7200.0},
      {"SessionLaps: unlimited\nSessionTime: unlimited\n", -1, std::nullopt, std::nullopt},
      {"SessionLaps: 0\nSessionTime: 0.0000 sec\n", -1, std::nullopt, std::nullopt},
      {"SessionLaps: 1\nSessionTime: 604799.9 sec\n", -1, 1, 604799.9},
      {"SessionLaps: 32766\nSessionTime: 604800\n", -1, 32766, std::nullopt},
      {"SessionLaps: 32767\nSessionNum: x\n", -1, std::nullopt, std::nullopt},
      {"SessionNum: 99999999999\n", 2147483647, std::nullopt, std::nullopt},  // saturates
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const IracingSessionEntry e = iracing_session_entry(yaml_parse(row.text));
    EXPECT_EQ(e.number, row.number);
    EXPECT_EQ(e.laps, row.laps);
    EXPECT_EQ(e.time_s, row.time_s);
  }
  // A node without keys gives the same defaults as an empty mapping; no error is reported.
  const IracingSessionEntry not_a_mapping = iracing_session_entry(YamlNode{YamlScalar{"Race"}});
  EXPECT_EQ(not_a_mapping.session_type, "");
  EXPECT_EQ(not_a_mapping.kind, "practice");
  EXPECT_EQ(not_a_mapping.number, -1);
  EXPECT_FALSE(not_a_mapping.laps || not_a_mapping.time_s);
}

TEST(iracing_session_info, reads_the_weekend_and_driver_fields_with_their_bounds) {
  struct Row {
    std::string name;
    std::string text;
    // A check per row lets each text test only the fields it is about. An ASSERT inside one leaves
    // just that function, so the loop still goes on to the next row.
    std::function<void(const IracingSessionInfo&)> check;
  };
  // The first group covers names and limits. An empty display name falls back to TrackName, and a
  // TrackName that is a mapping reads as empty. A pit limit or incident limit of zero means no
  // limit, and an incident limit of 1000 is also dropped. A track length that isn't there is 0.0,
  // not nullopt.
  const Row rows[] = {
      {"display name preferred",
       "WeekendInfo:\n TrackName: spielberg gp\n TrackDisplayName: Red Bull Ring\n",
       [](const auto& i) { EXPECT_EQ(i.track_name, "Red Bull Ring"); }},
      {"empty display name", "WeekendInfo:\n TrackDisplayName: \"\"\n TrackName: x\n",
       [](const auto& i) { EXPECT_EQ(i.track_name, "x"); }},
      {"a name holding a colon", "WeekendInfo:\n TrackName: Spa: GP\n",
       [](const auto& i) { EXPECT_EQ(i.track_name, "Spa: GP"); }},
      {"a name that is a mapping", "WeekendInfo:\n TrackName:\n  X: 1\n",
       [](const auto& i) { EXPECT_EQ(i.track_name, ""); }},
      {"track length in km", "WeekendInfo:\n TrackLength: 3.70 km\n",
       [](const auto& i) { EXPECT_DOUBLE_EQ(i.track_length_m, 3700.0); }},
      {"no track length", "WeekendInfo:\n TrackName: x\n",
       [](const auto& i) { EXPECT_EQ(i.track_length_m, 0.0); }},
      {"pit speed limit", "WeekendInfo:\n TrackPitSpeedLimit: 60.00 kph\n",
       [](const auto& i) { EXPECT_EQ(i.pit_speed_limit, 60.0); }},
      {"no pit speed limit", "WeekendInfo:\n TrackPitSpeedLimit: 0.00 kph\n",
       [](const auto& i) { EXPECT_EQ(i.pit_speed_limit, std::nullopt); }},
      {"incident limit 17", "WeekendInfo:\n WeekendOptions:\n  IncidentLimit: 17\n",
       [](const auto& i) { EXPECT_EQ(i.incident_limit, 17); }},
      {"incident limit a word", "WeekendInfo:\n WeekendOptions:\n  IncidentLimit: unlimited\n",
       [](const auto& i) { EXPECT_EQ(i.incident_limit, std::nullopt); }},
      {"incident limit 1000", "WeekendInfo:\n WeekendOptions:\n  IncidentLimit: 1000\n",
       [](const auto& i) { EXPECT_EQ(i.incident_limit, std::nullopt); }},
      {"incident limit 0", "WeekendInfo:\n WeekendOptions:\n  IncidentLimit: 0\n",
       [](const auto& i) { EXPECT_EQ(i.incident_limit, std::nullopt); }},
      {"driver car index 255", "DriverInfo:\n DriverCarIdx: 255\n PaceCarIdx: 254\n",
       [](const auto& i) {
         // Car indices stop at 254: the 255 given for the driver is dropped while 254 for the pace
         // car is kept. Both fields share these bounds, and a negative index is dropped as well.
         EXPECT_EQ(i.driver_car_idx, std::nullopt);
         EXPECT_EQ(i.pace_car_idx, 254u);
       }},
      {"driver car index 0", "DriverInfo:\n DriverCarIdx: 0\n PaceCarIdx: -1\n",
       [](const auto& i) {
         // Index 0 is a real car, so the optional must hold 0 and not be empty.
         EXPECT_EQ(i.driver_car_idx, 0u);
         EXPECT_EQ(i.pace_car_idx, std::nullopt);
       }},
      {"car limits",
       "DriverInfo:\n DriverCarFuelKgPerLtr: 0.750\n DriverCarFuelMaxLtr: 110.000\n"
       " DriverCarRedLine: 11500.000\n",
       [](const auto& i) {
         EXPECT_EQ(i.fuel_kg_per_litre, 0.75);
         EXPECT_EQ(i.fuel_max_litres, 110.0);
         EXPECT_EQ(i.red_line, 11500.0);
       }},
      {"car limits of zero",
       "DriverInfo:\n DriverCarFuelKgPerLtr: 0\n DriverCarFuelMaxLtr: -1\n DriverCarRedLine: x\n",
       [](const auto& i) { EXPECT_FALSE(i.fuel_kg_per_litre || i.fuel_max_litres || i.red_line); }},
      {"sectors",
       "SplitTimeInfo:\n Sectors:\n - SectorNum: 0\n   SectorStartPct: 0.000000\n"
       " - SectorNum: 1\n   SectorStartPct: n/a\n - plain\n - SectorNum: 2\n   SectorStartPct: "
       "0.5\n",
       [](const auto& i) {
         // Two of the four items are skipped, one with "n/a" as its start and one that is a plain
         // scalar. The others keep their order, and a start of 0.0 counts as a value.
         EXPECT_EQ(i.sector_starts, (std::vector<double>{0.0, 0.5}));
       }},
      {"car setup copied whatever its shape",
       "CarSetup:\n UpdateCount: 3\n Tires:\n  LeftFront: 152 kPa\nCarSetup: second\n",
       [](const auto& i) {
         // The optional is dereferenced next, so an empty one has to stop this check.
         ASSERT_TRUE(i.car_setup);
         // The first CarSetup wins over the repeated key, and its nested mappings are copied in
         // full with their texts unchanged.
         EXPECT_EQ(dump(*i.car_setup), R"({UpdateCount: "3", Tires: {LeftFront: "152 kPa"}})");
       }},
      {"not YAML", "this is not yaml at all",
       [](const auto& i) {
         EXPECT_EQ(i.track_name, "");
         EXPECT_EQ(i.track_length_m, 0.0);
         EXPECT_TRUE(i.sessions.empty() && i.drivers.empty() && i.sector_starts.empty());
         EXPECT_FALSE(i.driver_car_idx || i.incident_limit || i.car_setup);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.check(iracing_session_info(row.text));
  }
}

TEST(iracing_driver_entry, needs_a_car_index_of_zero_or_more) {
  struct Row {
    std::string text;
    std::optional<std::size_t> car_idx;
  };
  // The fraction is cut off, so 4.9 gives car 4. "-0" is not below zero and counts as car 0.
  // Without a usable index the whole driver is dropped, however many other fields it has.
  const Row rows[] = {
      {"CarIdx: 4\n", 4},
      {"CarIdx: 4.9\n", 4},
      {"CarIdx: -1\n", std::nullopt},
      {"UserName: x\n", std::nullopt},
      {"CarIdx: none\n", std::nullopt},
      {"CarIdx: -0\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::optional<IracingDriver> d = iracing_driver_entry(yaml_parse(row.text));
    EXPECT_EQ(d ? std::optional<std::size_t>(d->car_idx) : std::nullopt, row.car_idx);
  }
}

TEST(iracing_result_entry, needs_a_car_index_and_a_position) {
  const auto r = iracing_result_entry(
      yaml_parse("Position: 3\nClassPosition: 0\nCarIdx: 7\nLapsComplete: 12\nFastestTime: 92.5\n"
                 "LastTime: -1.0000\nIncidents: 4\nReasonOutStr: Running\n"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->car_idx, 7u);
  EXPECT_EQ(r->position, 3);
  EXPECT_EQ(r->class_position, 1);  // the game counts class places from 0
  EXPECT_EQ(r->laps_complete, 12);
  EXPECT_EQ(r->fastest_s, 92.5);
  // A negative lap time stands for no time and becomes nullopt.
  EXPECT_EQ(r->last_s, std::nullopt);
  EXPECT_EQ(r->incidents, 4);
  EXPECT_EQ(r->reason_out, "Running");

  // Only the position and the car index are required. An absent class position stays 0, which
  // differs from a first place in class, since that reads as 1.
  const auto bare = iracing_result_entry(yaml_parse("Position: 1\nCarIdx: 0\n"));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->class_position, 0);
  EXPECT_EQ(bare->laps_complete, 0);
  EXPECT_EQ(bare->reason_out, "");
  // Each of these lacks one requirement: no position, a negative car index, and a node that isn't
  // a mapping.
  EXPECT_FALSE(iracing_result_entry(yaml_parse("CarIdx: 0\n")));
  EXPECT_FALSE(iracing_result_entry(yaml_parse("Position: 1\nCarIdx: -2\n")));
  EXPECT_FALSE(iracing_result_entry(YamlNode{YamlScalar{"1"}}));
}

TEST(iracing_session_info, reads_a_field_written_as_the_game_writes_it) {
  SessionInfoSpec spec = session_info_field(3);
  // The extra driver goes in as the second entry. It must be inserted before the next line, where
  // index 2 then means the field's second driver, who becomes index 1 again once the reader drops
  // the extra one.
  spec.drivers.insert(spec.drivers.begin() + 1,
                      SessionDriverSpec{.car_idx = -1, .user_name = "Ghost"});
  spec.drivers[2].is_spectator = true;
  const IracingSessionInfo info = iracing_session_info(encode_session_info(spec));

  EXPECT_EQ(info.track_name, "Red Bull Ring");
  EXPECT_DOUBLE_EQ(info.track_length_m, 4280.0);
  EXPECT_EQ(info.pit_speed_limit, 60.0);
  EXPECT_EQ(info.incident_limit, 17);
  EXPECT_EQ(info.driver_car_idx, 0u);
  // The three cars take indices 0 to 2, and the pace car follows them.
  EXPECT_EQ(info.pace_car_idx, 3u);
  EXPECT_EQ(info.fuel_kg_per_litre, 0.75);
  EXPECT_EQ(info.fuel_max_litres, 110.0);
  EXPECT_EQ(info.red_line, 8000.0);
  EXPECT_EQ(info.sector_starts, (std::vector<double>{0.0, 0.331, 0.702}));
  ASSERT_TRUE(info.car_setup);
  ASSERT_NE(yaml_path(*info.car_setup, "Chassis.Front.BrakeBias"), nullptr);

  // The driver with CarIdx -1 is dropped; the others keep their order.
  ASSERT_EQ(info.drivers.size(), 4u);
  const IracingDriver& first = info.drivers[0];
  EXPECT_EQ(first.car_idx, 0u);
  EXPECT_EQ(first.user_name, "Driver Number0 Smith");
  EXPECT_EQ(first.car_number, "1");  // quotes removed
  EXPECT_EQ(first.car_screen_name, "Porsche 911 GT3 R (992)");
  EXPECT_EQ(first.car_class_short_name, "GT3 Class");
  EXPECT_EQ(first.class_id, 2708);
  EXPECT_EQ(first.class_est_lap_s, 92.5);
  EXPECT_EQ(first.incidents, 0);
  EXPECT_FALSE(first.is_pace_car || first.is_spectator || first.is_ai);
  // This is spec.drivers[2]; the flag moving along with its driver shows that the drop doesn't
  // shift fields between entries.
  EXPECT_TRUE(info.drivers[1].is_spectator);
  EXPECT_EQ(info.drivers[2].incidents, 2);
  EXPECT_TRUE(info.drivers[3].is_pace_car);
  // The pace car has no estimated lap, and that must read as nullopt instead of 0.
  EXPECT_EQ(info.drivers[3].class_est_lap_s, std::nullopt);

  ASSERT_EQ(info.sessions.size(), 3u);
  EXPECT_EQ(info.sessions[1].kind, "qualifying");
  EXPECT_EQ(info.sessions[1].time_s, 3600.0);
  EXPECT_EQ(info.sessions[2].kind, "race");
  EXPECT_EQ(info.sessions[2].laps, 30);
  // The race is bounded by laps and the qualifying session by time, so a session can have either
  // limit without the other.
  EXPECT_EQ(info.sessions[2].time_s, std::nullopt);
  ASSERT_EQ(info.sessions[2].results.size(), 3u);
  const IracingResult& third = info.sessions[2].results[2];
  EXPECT_EQ(third.position, 3);
  // Third overall but first in class: the two places are read from separate keys, and neither may
  // be derived from the other.
  EXPECT_EQ(third.class_position, 1);
  EXPECT_EQ(third.car_idx, 2u);
  EXPECT_EQ(third.fastest_s, 92.25);
  EXPECT_EQ(third.last_s, 93.5);
  EXPECT_EQ(third.incidents, 2);
}

}  // namespace
}  // namespace wendivalo::iracing
