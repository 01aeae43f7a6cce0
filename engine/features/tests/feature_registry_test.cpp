/*
 * Checks how a switch gets its answer, from the JSON text of the table through the environment
 * text and an installed set to one bool. The helpers load a table, read environment text against
 * it and build a set. A registry made from the first two then takes sets through
 * feature_overrides_install, and lookups show what each layer changes. The environment beats the
 * set, the set beats the default, and a set entry that doesn't fit its row falls away. Tests of
 * refusals call the two readers directly and compare the whole error text. The last test asks the
 * program's own registry instead of one built here.
 */
#include "engine/features/feature_registry.h"

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/features/feature_env.h"
#include "engine/features/feature_table.h"

namespace wendivalo::engine {
namespace {

// Rows of every kind; the embedded table has bool rows only.
constexpr std::string_view kTable = R"([
  {"name": "ab.plain", "stream": "ab", "about": "on by default", "default": true},
  {"name": "ab.quiet", "stream": "ab", "about": "off by default", "default": false},
  {"name": "ab.mode", "stream": "ab", "about": "a single", "kind": "single",
   "options": ["none", "soft", "hard"], "default": "none"},
  {"name": "ab.parts", "stream": "ab", "about": "a multi", "kind": "multi",
   "options": ["a", "b", "c"], "default": ["a"]},
  {"name": "cd.later", "stream": "cd", "about": "unknown keys are ignored", "extra": 1,
   "kind": "bool", "default": true}
])";

// For text that must load. A refusal is recorded as a failure and the test goes on with an empty
// table, in which no name has a row. The message after the check is built only when the check
// fails, so error() isn't asked of a good result.
FeatureTable load_table(std::string_view text = kTable) {
  auto table = feature_table_load(text);
  EXPECT_TRUE(table) << table.error();
  return table ? std::move(*table) : FeatureTable{};
}

// For environment text that must be accepted; a refusal fails the test and leaves no overrides.
// Tests that expect a refusal call feature_env_overrides themselves.
FeatureEnv env_of(const FeatureTable& table, std::optional<std::string_view> text) {
  auto env = feature_env_overrides(table, text);
  EXPECT_TRUE(env) << env.error();
  return env ? std::move(*env) : FeatureEnv{};
}

// Fills only the flags and the version. A test that needs values or a title adds them to the
// result before installing it. The list is taken by value so that the names can be moved out of
// it.
Set flags_set(std::vector<std::pair<std::string, bool>> flags, std::string version = "") {
  Set set;
  set.version = std::move(version);
  for (auto& [name, on] : flags) set.flags.emplace(std::move(name), on);
  return set;
}

using Words = std::vector<std::string>;

// With no environment and no set, only defaults answer. Names match byte for byte: another case or
// a trailing blank makes a name that is no row, and such a name is off rather than an error.
TEST(feature_on, answers_defaults_and_is_off_for_names_that_are_no_row) {
  const FeatureTable table = load_table();
  const FeatureRegistry registry(table, {});
  struct Row {
    std::string_view name;
    bool want;
  };
  const Row rows[] = {
      {"ab.plain", true},   {"ab.quiet", false}, {"ab.mode", false},  // a single at its first
                                                                      // option
      {"ab.parts", true},                                             // a non-empty list
      {"cd.later", true},   {"", false},         {"ab.nothing", false}, {"AB.PLAIN", false},
      {"ab.plain ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(feature_on(registry, row.name), row.want);
  }
}

// ab.plain is on by default and on in the set, so only the environment can explain its off.
// ab.quiet has no environment entry, so the set's on replaces its default off.
TEST(feature_on, takes_the_environment_then_the_set_then_the_default) {
  const FeatureTable table = load_table();
  FeatureRegistry registry(table, env_of(table, "ab.plain=off"));
  feature_overrides_install(registry, flags_set({{"ab.plain", true}, {"ab.quiet", true}}));
  EXPECT_FALSE(feature_on(registry, "ab.plain"));  // environment off beats the set's on
  EXPECT_TRUE(feature_on(registry, "ab.quiet"));   // the set beats the default

  // Installing replaces the whole earlier set and merges nothing, so ab.quiet loses its on and
  // falls back to off.
  feature_overrides_install(registry, Set{});  // an empty set restores the defaults
  EXPECT_FALSE(feature_on(registry, "ab.quiet"));
}

// A value that fits is obeyed even when it means off, while one that doesn't fit leaves the
// default in force. For ab.parts the two differ: an empty list fits and gives off, but "b", "z" is
// dropped because z is no option, and the default "a" gives on.
TEST(feature_on, reads_single_and_multi_values_of_the_set) {
  const FeatureTable table = load_table();
  FeatureRegistry registry(table, {});
  struct Row {
    std::string_view name;
    Value value;
    bool want;
  };
  const Row rows[] = {
      {"ab.mode", Value{std::string("none")}, false},  // first option means off
      {"ab.mode", Value{std::string("hard")}, true},
      {"ab.mode", Value{std::string("loud")}, false},  // no option: dropped, default "none"
      {"ab.mode", Value{Words{"hard"}}, false},        // a list for a single: dropped
      {"ab.parts", Value{Words{}}, false},             // an empty list is off
      {"ab.parts", Value{Words{"b", "c"}}, true},
      {"ab.parts", Value{Words{"b", "z"}}, true},  // dropped, default ["a"]
      {"ab.plain", Value{false}, true},            // a bool row never reads values
  };
  for (const Row& row : rows) {
    // Names repeat among the rows, so the index of the value's type is added to help tell them
    // apart in a failure.
    SCOPED_TRACE(testing::Message() << row.name << " " << row.value.index());
    Set set;
    set.values.emplace(std::string(row.name), row.value);
    // Each install replaces the set of the row before, so no row depends on an earlier one.
    feature_overrides_install(registry, set);
    EXPECT_EQ(feature_on(registry, row.name), row.want);
  }
}

// Flags speak for bool rows only. The on for ab.mode doesn't lift it from "none", and the off for
// ab.parts doesn't empty its default list.
TEST(feature_on, ignores_a_set_flag_for_a_single_switch) {
  const FeatureTable table = load_table();
  FeatureRegistry registry(table, {});
  feature_overrides_install(registry, flags_set({{"ab.mode", true}, {"ab.parts", false}}));
  EXPECT_FALSE(feature_on(registry, "ab.mode"));
  EXPECT_TRUE(feature_on(registry, "ab.parts"));
  // Row 2, counted from zero, is ab.mode in kTable. The resolved value shows that the flag left
  // the option itself alone, not just the on or off drawn from it.
  EXPECT_EQ(feature_resolve(registry, table.rows[2]), Value{std::string("none")});
}

TEST(feature_rows_on, answers_each_name_as_feature_on_does) {
  const FeatureTable table = load_table();
  // One name is no row and ab.plain stands twice, so answers must go by position in this list,
  // with a slot for every entry.
  constexpr std::string_view kNames[] = {"ab.plain", "ab.quiet", "ab.mode", "ab.parts",
                                         "cd.later", "zz.none",  "ab.plain"};
  // Makes a reader for the given registry, reads all names in one call and compares each slot with
  // a single feature_on lookup. The array starts all false, so a slot left unwritten shows up
  // wherever the single lookup says on.
  const auto all_as_feature_on = [&](const FeatureRegistry& registry) {
    const FeatureRowsReader reader = feature_rows_reader(registry, kNames);
    bool on[std::size(kNames)] = {};
    feature_rows_on(registry, reader, on);
    for (std::size_t i = 0; i < std::size(kNames); ++i)
      EXPECT_EQ(on[i], feature_on(registry, kNames[i])) << kNames[i];
  };
  // The defaults; the environment over the set; a set's flags and values.
  FeatureRegistry plain(table, {});
  all_as_feature_on(plain);
  // Covers a bool turned off, a bool turned on and a single given an option, so the bulk read must
  // apply the environment to both kinds.
  FeatureRegistry env(table, env_of(table, "ab.plain=off,ab.quiet=on,ab.mode=hard"));
  all_as_feature_on(env);
  Set set = flags_set({{"ab.plain", false}, {"ab.quiet", true}, {"cd.later", false}});
  set.values.emplace("ab.parts", Value{Words{}});
  set.values.emplace("ab.mode", Value{std::string("soft")});
  // The same set goes into both registries. In the one without environment it turns ab.plain off,
  // ab.quiet on and ab.mode to "soft". In the other, the environment has already decided those
  // three, and the set reaches only ab.parts and cd.later, both off.
  feature_overrides_install(plain, set);
  feature_overrides_install(env, set);
  all_as_feature_on(plain);
  all_as_feature_on(env);
  // A reader made before a set is installed reads the set installed later.
  FeatureRegistry later(table, {});
  // The reader is made while ab.quiet is still off. It may hold which rows to read but not their
  // answers, or the install on the next line would go unseen.
  const FeatureRowsReader reader = feature_rows_reader(later, kNames);
  feature_overrides_install(later, flags_set({{"ab.quiet", true}}));
  bool on[std::size(kNames)] = {};
  feature_rows_on(later, reader, on);
  EXPECT_TRUE(on[1]);
  EXPECT_FALSE(on[5]);  // no row: off
}

// Filtering happens at install, so the copy read back holds only what was kept. Version and title
// pass through unchanged.
TEST(feature_overrides_install, keeps_only_entries_that_name_a_row_and_fit_it) {
  const FeatureTable table = load_table();
  FeatureRegistry registry(table, {});
  Set set = flags_set({{"ab.quiet", true}, {"zz.unknown", true}, {"ab.mode", true}}, "v7");
  set.title = "Seven";
  set.values.emplace("ab.mode", Value{std::string("soft")});
  // One word that is no option drops the whole list. It isn't cut down to "a", so ab.parts is
  // missing from the values below.
  set.values.emplace("ab.parts", Value{Words{"a", "q"}});
  set.values.emplace("zz.unknown", Value{true});
  feature_overrides_install(registry, set);

  const Set current = feature_overrides_current(registry);
  EXPECT_EQ(current.version, "v7");
  EXPECT_EQ(current.title, "Seven");
  // A flag that names a row stays whatever the row's kind; it just changes nothing.
  EXPECT_EQ(current.flags, (decltype(current.flags){{"ab.mode", true}, {"ab.quiet", true}}));
  EXPECT_EQ(current.values, (decltype(current.values){{"ab.mode", Value{std::string("soft")}}}));
}

// The word "latest" stands in for an empty version, both before an install and after a set that
// has none.
TEST(feature_overrides_version, is_latest_until_a_set_with_a_version_is_installed) {
  const FeatureTable table = load_table();
  FeatureRegistry registry(table, {});
  EXPECT_EQ(feature_overrides_version(registry), "latest");
  EXPECT_EQ(feature_overrides_current(registry).version, "latest");

  feature_overrides_install(registry, flags_set({}, "2024-06-01"));
  EXPECT_EQ(feature_overrides_version(registry), "2024-06-01");

  // This set has a flag but no version and still reports "latest": the version text decides, not
  // whether the set has content.
  feature_overrides_install(registry, flags_set({{"ab.quiet", true}}, ""));
  EXPECT_EQ(feature_overrides_version(registry), "latest");
  EXPECT_EQ(feature_overrides_current(registry).version, "latest");
  EXPECT_EQ(registry.installed.set.version, "");  // only the copies say "latest"
}

// Unlike feature_overrides_version, this puts no word in place of an empty version. An empty
// answer therefore fits both no install and an installed set without a version, and a caller can't
// tell them apart by it.
TEST(feature_overrides_installed_version, is_the_version_as_installed_and_empty_before) {
  const FeatureTable table = load_table();
  FeatureRegistry registry(table, {});
  EXPECT_EQ(feature_overrides_installed_version(registry), "");
  feature_overrides_install(registry, flags_set({}, "2024-06-01"));
  EXPECT_EQ(feature_overrides_installed_version(registry), "2024-06-01");
  feature_overrides_install(registry, flags_set({}, ""));
  EXPECT_EQ(feature_overrides_installed_version(registry), "");
}

// The three names that start with ab.b differ next in 1, _ and a, whose bytes are 0x31, 0x5F and
// 0x61, so they come in that order. An order that skips punctuation would place the underscore
// elsewhere. zz.a is first in the table and last here.
TEST(feature_states, lists_every_row_in_byte_order_of_the_names) {
  const FeatureTable table = load_table(R"([
    {"name": "zz.a", "stream": "zz", "about": "", "default": true},
    {"name": "ab.z", "stream": "ab", "about": "", "default": false},
    {"name": "ab.ba", "stream": "ab", "about": "", "default": true},
    {"name": "ab.b_", "stream": "ab", "about": "", "default": false},
    {"name": "ab.b1", "stream": "ab", "about": "", "default": true}
  ])");
  // zz.a is on by default. Turning it off here shows that the states are resolved answers, not the
  // table's defaults.
  FeatureRegistry registry(table, env_of(table, "zz.a=off"));
  const auto states = feature_states(registry);
  const std::vector<std::pair<const std::string, bool>> want = {
      {"ab.b1", true}, {"ab.b_", false}, {"ab.ba", true}, {"ab.z", false}, {"zz.a", false}};
  // Copied into a vector so that the comparison covers the order as well as the contents.
  EXPECT_EQ(std::vector(states.begin(), states.end()), want);
}

// A thread may not go on using an answer it got before an install. The two latches fix the order:
// first lookup, install, second lookup, with both lookups on the same thread.
TEST(feature_overrides_install, counts_at_the_next_lookup_of_a_thread_that_already_asked) {
  const FeatureTable table = load_table();
  FeatureRegistry registry(table, {});
  std::latch asked(1);
  std::latch installed(1);
  // Both start as the opposite of what is expected, so a lookup that didn't store its answer would
  // fail the test.
  bool before = true;
  bool after = false;
  std::thread reader([&] {
    before = feature_on(registry, "ab.quiet");
    asked.count_down();
    installed.wait();
    after = feature_on(registry, "ab.quiet");
  });
  asked.wait();
  feature_overrides_install(registry, flags_set({{"ab.quiet", true}}));
  installed.count_down();
  // The join must come before the two bools are read, since they are plain variables written by
  // the other thread.
  reader.join();
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
}

// Items are split at commas, and blanks around an item, its name or its value don't count. The
// words of a multi are joined with a plus sign, so "a+b" becomes the list a, b.
TEST(feature_env_overrides, ignores_blanks_and_empty_items) {
  const FeatureTable table = load_table();
  const FeatureEnv env = env_of(table,
                                " ab.quiet = on ,, \t,ab.plain=off , ab.mode = hard ,"
                                "ab.parts=a+b, ab.plain=on");
  const FeatureEnv want = {
      {"ab.quiet", Value{true}},
      {"ab.plain", Value{true}},  // the later item replaces the earlier
      {"ab.mode", Value{std::string("hard")}},
      {"ab.parts", Value{Words{"a", "b"}}},
  };
  EXPECT_EQ(env, want);
  // Unicode blanks count too.
  EXPECT_EQ(env_of(table, "\u00A0ab.quiet=on\u3000"), (FeatureEnv{{"ab.quiet", Value{true}}}));
}

// One invalid byte voids the whole text: the well-formed ab.quiet=on before it isn't applied
// either. None of these texts is an error, which env_of checks as well.
TEST(feature_env_overrides, reads_unset_empty_and_invalid_utf8_as_no_overrides) {
  const FeatureTable table = load_table();
  for (std::optional<std::string_view> text :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
        std::optional<std::string_view>{" , ,"},
        std::optional<std::string_view>{"ab.quiet=on,\xFF=off"}}) {
    SCOPED_TRACE(text.value_or("<unset>"));
    EXPECT_TRUE(env_of(table, text).empty());
  }
}

// One bad item refuses the whole text, even after good ones. The message quotes the item without
// its outer blanks but keeps those inside, as in "ab.mode= loud". An unknown name is reported
// alone, without its value. An empty value for a multi isn't an empty list: it is one empty word,
// which is no option.
TEST(feature_env_overrides, refuses_a_bad_item_with_its_text) {
  const FeatureTable table = load_table();
  struct Row {
    std::string_view text;
    std::string_view error;
  };
  const Row rows[] = {
      {"ab.quiet=ON", "ab.quiet=ON: not name=on|off"},
      {"ab.quiet=1", "ab.quiet=1: not name=on|off"},
      {"ab.plain=on, ab.quiet", "ab.quiet: not name=value"},
      {" zz.none = on ", "zz.none is not in features.json"},
      {"=on", " is not in features.json"},
      {"ab.mode= loud ", "ab.mode= loud: not one of [\"none\", \"soft\", \"hard\"]"},
      {"ab.parts=a+", "ab.parts=a+: not one of [\"a\", \"b\", \"c\"]"},
      {"ab.parts=", "ab.parts=: not one of [\"a\", \"b\", \"c\"]"},
      {"ab.parts=a+B", "ab.parts=a+B: not one of [\"a\", \"b\", \"c\"]"},
      // The first error ends the reading.
      {"ab.quiet=yes, zz.none=on", "ab.quiet=yes: not name=on|off"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto env = feature_env_overrides(table, row.text);
    // Must stop the test on success, because the next line asks for an error that only a failed
    // result has.
    ASSERT_FALSE(env);
    EXPECT_EQ(env.error(), row.error);
  }
}

// The name must be its stream, a dot and a behaviour that isn't empty, has no capital and no
// second dot. Stream "a" doesn't fit "ab.x", since the text before the dot must be the whole
// stream. Options are checked apart from the default, so a single with one option is refused even
// though its default is that option.
TEST(feature_table_load, refuses_a_table_that_fails_a_check) {
  struct Row {
    std::string_view rows;
    std::string_view error;
  };
  const Row rows[] = {
      {R"({"name": "ab.x", "stream": "a", "about": "", "default": true})",
       "ab.x: not <stream>.<behaviour> of stream a"},
      {R"({"name": "ab.", "stream": "ab", "about": "", "default": true})",
       "ab.: not <stream>.<behaviour> of stream ab"},
      {R"({"name": ".x", "stream": "", "about": "", "default": true})",
       ".x: not <stream>.<behaviour> of stream "},
      {R"({"name": "ab.X", "stream": "ab", "about": "", "default": true})",
       "ab.X: not <stream>.<behaviour> of stream ab"},
      {R"({"name": "ab.x.y", "stream": "ab", "about": "", "default": true})",
       "ab.x.y: not <stream>.<behaviour> of stream ab"},
      {R"({"name": "ab.x", "stream": "ab", "about": "", "default": true},
          {"name": "ab.x", "stream": "ab", "about": "", "default": false})",
       "ab.x twice"},
      {R"({"name": "ab.x", "stream": "ab", "about": "", "options": ["a"], "default": true})",
       "ab.x: a bool has no options"},
      {R"({"name": "ab.x", "stream": "ab", "about": "", "kind": "single", "options": ["a"],
           "default": "a"})",
       "ab.x: options are words, two or more for a single"},
      {R"({"name": "ab.x", "stream": "ab", "about": "", "kind": "multi", "default": []})",
       "ab.x: options are words, two or more for a single"},
      {R"({"name": "ab.x", "stream": "ab", "about": "", "kind": "multi", "options": ["a", ""],
           "default": []})",
       "ab.x: options are words, two or more for a single"},
      {R"({"name": "ab.x", "stream": "ab", "about": "", "default": "on"})",
       "ab.x: its default isn't a value of its kind and options"},
      {R"({"name": "ab.x", "stream": "ab", "about": "", "kind": "single", "options": ["a", "b"],
           "default": "c"})",
       "ab.x: its default isn't a value of its kind and options"},
      {R"({"name": "ab.x", "stream": "ab", "about": "", "kind": "multi", "options": ["a", "b"],
           "default": "a"})",
       "ab.x: its default isn't a value of its kind and options"},
      // The first failing row counts, whichever check the next one fails.
      {R"({"name": "ab.y", "stream": "ab", "about": "", "default": "on"},
          {"name": "AB.y", "stream": "ab", "about": "", "default": true})",
       "ab.y: its default isn't a value of its kind and options"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    // The rows stand without brackets so that a case can hold one row or two; they are added here.
    auto table = feature_table_load("[" + std::string(row.rows) + "]");
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error(), row.error);
  }
}

TEST(feature_table_load, refuses_text_the_json_reader_refuses) {
  struct Row {
    std::string_view text;
    std::string_view error;
  };
  const Row rows[] = {
      {"{}", "expected an array at line 1, column 1"},
      {R"([{"name": "ab.x", "stream": "ab", "about": ""}])",
       "missing field `default` at line 1, column 2"},
      {R"([{"name": "ab.x", "stream": "ab", "about": "", "default": 1}])",
       "data did not match any variant of untagged enum Value at line 1, column 59"},
      {R"([{"name": "ab.x", "stream": "ab", "about": "", "kind": "many", "default": true}])",
       "unknown variant `many`, expected one of `bool`, `single`, `multi` at line 1, column 56"},
      // Reading the whole array comes before checking any row.
      {R"([{"name": "ab.x", "stream": "ab", "about": "", "default": true},
           {"name": "ab.x", "stream": "ab", "about": "", "default": null}])",
       "data did not match any variant of untagged enum Value at line 2, column 69"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto table = feature_table_load(row.text);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error(), row.error);
  }
  // Blanks and line ends may follow the array and an empty table is valid, but other text after
  // the array is refused.
  EXPECT_TRUE(feature_table_load("[]\r\n\t "));
  EXPECT_FALSE(feature_table_load("[] x"));
}

}  // namespace
}  // namespace wendivalo::engine

namespace wendivalo::engine {
namespace {

// The program's registry keeps each name's row by where its bytes lie: the
// same buffer holding another name, or a name that is no row, is asked anew.
TEST(feature_on, answers_a_reused_name_buffer_by_what_it_holds_now) {
  // The pair needs equal length so that both names fit the same buffer, and different answers so
  // that a row remembered from the other name gives a wrong result.
  std::optional<std::pair<std::string, std::string>> differing;  // same length, other answer
  const std::span<const Feature> rows = feature_table();
  for (std::size_t i = 0; i < rows.size() && !differing; ++i) {
    for (std::size_t j = i + 1; j < rows.size() && !differing; ++j) {
      if (rows[i].name.size() == rows[j].name.size() &&
          feature_on(rows[i].name) != feature_on(rows[j].name))
        differing.emplace(rows[i].name, rows[j].name);
    }
  }
  ASSERT_TRUE(differing) << "no two same-length switches with different answers";
  const auto& [first, second] = *differing;
  std::string name = first;
  const char* const bytes = name.data();
  // The second round returns to the first name after the same bytes have held the other name and
  // one that is no row, so a remembered miss would show too.
  for (int round = 0; round < 2; ++round) {
    name.assign(first);
    // The temporary string has bytes of its own, so the expected answer comes from a lookup at
    // another address.
    EXPECT_EQ(feature_on(name), feature_on(std::string(first)));
    name.assign(second);
    // If the string had moved to a new buffer, the lookups below would no longer test reuse of an
    // address, so the test stops.
    ASSERT_EQ(name.data(), bytes);
    EXPECT_EQ(feature_on(name), feature_on(std::string(second)));
    EXPECT_NE(feature_on(name), feature_on(std::string(first)));
    // Keeps the address and the length and changes one byte, so comparing only those two would
    // still find the old row.
    name.back() = '\x01';
    EXPECT_FALSE(feature_on(name));
  }
}

}  // namespace
}  // namespace wendivalo::engine
