// The 63 commands of the command reference, each with its parameters in
// decoding order, written out here independently of the table's source, and
// the name lookup by length.
#include "app/commands/command_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/command_args.h"

namespace {

using namespace wendivalo::app;

// Has no default branch, so a compiler that warns about unhandled enumerators can point at a kind
// added later; until then such a kind prints as "?" and its row stops matching the reference.
std::string kind_name(ArgKind kind) {
  switch (kind) {
    case ArgKind::text:
      return "text";
    case ArgKind::flag:
      return "flag";
    case ArgKind::count:
      return "count";
    case ArgKind::signed_number:
      return "signed";
    case ArgKind::number:
      return "number";
    case ArgKind::byte:
      return "byte";
    case ArgKind::optional_text:
      return "optional text";
    case ArgKind::optional_signed:
      return "optional signed";
    case ArgKind::optional_signed_list:
      return "optional list of signed";
    case ArgKind::count_number_pairs:
      return "list of [count, number]";
    case ArgKind::count_text_pairs:
      return "list of [count, text]";
    case ArgKind::json:
      return "JSON";
    case ArgKind::channel:
      return "channel";
    case ArgKind::item_id:
      return "item id";
    case ArgKind::optional_item_id:
      return "optional item id";
  }
  return "?";
}

// "(Engine, Updates) key: kind, key: kind" as the reference writes a row.
std::string row_text(const CommandSpec& spec) {
  // State and arguments are gathered apart and the state is printed first. The order within each
  // group is the row's own, so "(Updates, Engine)" differs from "(Engine, Updates)", but a row
  // that mixed the two groups would print the same as one that did not.
  std::vector<std::string> state;
  std::string args;
  for (const Param& p : spec.parameters()) {
    switch (p.kind) {
      case ParamKind::engine:
        state.push_back("Engine");
        break;
      case ParamKind::updates:
        state.push_back("Updates");
        break;
      case ParamKind::app_handle:
        state.push_back("application handle");
        break;
      case ParamKind::arg:
        if (!args.empty()) args += ", ";
        // The key is part of the text, so a misspelt or differently cased key fails the comparison
        // just as a wrong kind does.
        args += std::string(p.key) + ": " + kind_name(p.arg);
        break;
    }
  }
  std::string out;
  if (!state.empty()) {
    out = "(";
    // The comma goes before every entry but the first: Engine and Updates give "(Engine,
    // Updates)".
    for (std::size_t i = 0; i < state.size(); ++i) out += (i ? ", " : "") + state[i];
    out += ")";
  }
  // The space is added only after a state list, so feature reads "name: text" with no blank in
  // front.
  if (!args.empty()) out += (out.empty() ? "" : " ") + args;
  // A row without any parameters, such as microphones, reads "none" and not an empty string.
  return out.empty() ? "none" : out;
}

struct ReferenceRow {
  std::string_view name;
  std::string_view parameters;
};

// The order matters: the test compares whole lists in table order, so a new synchronous command
// goes here at the same place as in the table, and before all asynchronous ones.
const ReferenceRow kSynchronous[] = {
    {"status", "(Engine, Updates)"},
    {"radio_since", "(Engine) after: count"},
    {"overlay_poll", "(Engine) after: count"},
    {"radio_on_air", "(Engine) text: text, seconds: number"},
    {"radio_played",
     "(Engine) text: text, waitedMs: count, voiceMs: count, seconds: number, lost: optional text"},
    {"radio_dropped", "(Engine) lines: list of [count, number]"},
    {"radio_waiting", "(Engine) lines: list of [count, text]"},
    {"report_moment", "(Engine)"},
    {"feature", "name: text"},
    {"ui_log", "(Engine) message: text"},
    {"app_version", "(Engine)"},
    {"microphones", "none"},
    {"local_pipeline", "none"},
    {"resend_all", "(Engine)"},
    {"recheck_setup", "(Engine)"},
    {"open_folder", "path: text"},
    {"import_recording", "(Engine) path: text"},
    {"dismiss_import", "(Engine)"},
    {"update_not_now", "(Updates)"},
    {"set_overlay", "(Engine) place: text"},
    {"set_engineer", "(Engine) on: flag"},
    {"set_library", "(Engine) path: optional text"},
    {"set_ui_language", "(Engine) language: text"},
    {"set_radio_volume", "(Engine) percent: byte"},
    {"set_language", "(Engine) language: text"},
    {"set_backend", "(Engine) url: text, token: optional text"},
    {"set_lmu_compat", "(Engine) sync: flag, extraApi: flag"},
    {"set_iracing_side_calls", "(Engine) on: flag"},
    {"set_ptt", "(Engine) enabled: flag"},
    {"set_microphone", "(Engine) name: optional text"},
};

// These rows must follow the synchronous ones in the table, because the expected list is built
// from both arrays in turn.
const ReferenceRow kAsynchronous[] = {
    {"register", "(Engine) account: JSON, uiLanguage: text"},
    {"sign_in", "(Engine) email: text, password: text, uiLanguage: text"},
    {"change_password", "(Engine) current: text, new: text, uiLanguage: text"},
    {"sign_out", "(Engine)"},
    {"resend_verification", "(Engine)"},
    {"account", "(Engine)"},
    {"server_sessions", "(Engine)"},
    {"server_pipeline", "(Engine)"},
    {"server_session", "(Engine) id: text"},
    {"delete_race", "(Engine) id: text"},
    {"race_log", "(Engine) driver: text, race: text"},
    {"download_bundle", "(Engine) driver: text, race: text, seq: count"},
    {"race_reviews", "(Engine) driver: optional text, race: optional text"},
    {"online_now", "(Engine)"},
    {"sharing", "(Engine)"},
    {"set_sharing", "(Engine) on: flag"},
    {"profile", "(Engine) lang: text"},
    {"profile_correct", "(Engine) id: item id, text: text"},
    {"profile_delete", "(Engine) id: optional item id"},
    {"flags", "(Engine)"},
    {"notices", "(Engine)"},
    {"notices_read", "(Engine) ids: optional list of signed"},
    {"set_radio_levels", "(Engine) levels: JSON"},
    {"pick_folder", "(application handle)"},
    {"list_recordings", "root: text"},
    {"analyze_recording", "path: text"},
    {"list_sessions", "(Engine)"},
    {"session_samples", "(Engine) id: text"},
    {"engineer_voice", "(Engine) text: text, priority: optional text"},
    {"engineer_voice_stream", "(Engine) text: text, priority: optional text, pieces: channel"},
    {"pick_ptt_button", "(Engine)"},
    {"mic_level", "(Engine)"},
    {"update_now", "(Updates, Engine)"},
};

TEST(command_table, holds_the_63_commands_with_their_parameters_in_order) {
  std::vector<std::string> expected;
  for (const ReferenceRow& r : kSynchronous) {
    expected.push_back("sync " + std::string(r.name) + " " + std::string(r.parameters));
  }
  for (const ReferenceRow& r : kAsynchronous) {
    expected.push_back("async " + std::string(r.name) + " " + std::string(r.parameters));
  }
  std::vector<std::string> actual;
  for (const CommandSpec& spec : command_table()) {
    actual.push_back(std::string(spec.synchronous ? "sync " : "async ") + std::string(spec.name) +
                     " " + row_text(spec));
  }
  // One comparison covers a missing, extra, moved or renamed row as well as a changed parameter or
  // a command switched between synchronous and asynchronous.
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(std::size(kSynchronous), 30u);
  EXPECT_EQ(std::size(kAsynchronous), 33u);
  // Ends the test if the size is off, so the loop and the set below can count on kCommandCount
  // rows: 30 + 33 = 63.
  ASSERT_EQ(command_table().size(), kCommandCount);

  // Every name finds its own row, and the ids are the rows' places.
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < command_table().size(); ++i) {
    const CommandSpec& spec = command_table()[i];
    // The id doubles as an index, here and in the handler test's c.bodies[spec.id], so inserting a
    // row without renumbering those after it would attach bodies to the wrong commands.
    EXPECT_EQ(spec.id, i);
    // Compares addresses, so the lookup has to return the table's own row and not an equal copy or
    // a row that shares the name.
    EXPECT_EQ(command_find(spec.name), &spec) << spec.name;
    names.insert(spec.name);
  }
  // A set drops repeats, so a name used twice would leave it smaller than the table.
  EXPECT_EQ(names.size(), kCommandCount);
}

TEST(command_table, names_of_lengths_no_command_has_are_never_compared) {
  // The lengths of the reference's lookup table, and how many names each has.
  const std::vector<std::pair<std::size_t, std::size_t>> lengths = {
      {5, 1},  {6, 2},  {7, 7},  {8, 3},  {9, 1},  {10, 3}, {11, 10}, {12, 7},
      {13, 5}, {14, 8}, {15, 9}, {16, 3}, {17, 1}, {19, 1}, {21, 1},  {22, 1}};
  std::size_t total = 0;
  // Runs past the longest name, which has 22 characters, and starts at 0, so empty and overlong
  // names are shown to have no candidates either.
  for (std::size_t n = 0; n <= 40; ++n) {
    // Stays 0 for a length missing from the list above, which is how gaps such as 18 and 20 are
    // checked.
    std::size_t want = 0;
    for (const auto& [length, count] : lengths) {
      if (length == n) want = count;
    }
    EXPECT_EQ(command_candidates(n).size(), want) << "length " << n;
    for (const std::uint8_t id : command_candidates(n)) {
      // The other half of the rule: a candidate filed under the wrong length could never be found,
      // as a lookup starts from the length of the name it is given.
      EXPECT_EQ(command_table()[id].name.size(), n);
    }
    total += command_candidates(n).size();
  }
  // The counts per length add up to 63, so no name is left out of the lookup.
  EXPECT_EQ(total, kCommandCount);
  EXPECT_TRUE(command_candidates(18).empty());
  EXPECT_TRUE(command_candidates(20).empty());
}

TEST(command_table, a_name_matches_only_byte_for_byte) {
  // Several of these have a length that real commands have, such as "Status" with 6 or
  // "set_iracing_side_call" with 21, so they get as far as the comparison. Others, such as the 20
  // characters of "engineer_voice_strea", have no candidates at all.
  for (const std::string_view name :
       {"Status", "status ", " status", "STATUS", "statu", "radio_since\n", "radio-since",
        "set_iracing_side_call", "engineer_voice_strea", ""}) {
    EXPECT_EQ(command_find(name), nullptr) << '"' << name << '"';
  }
  // The explicit length keeps the zero byte in the view. A comparison that stopped at the zero
  // would take these seven bytes for "status".
  EXPECT_EQ(command_find(std::string_view("status\0", 7)), nullptr);
  // The longest name, with 22 characters, and the shortest, with 5, are found, so the refusals
  // above do not come from a lookup that finds nothing at the ends of its range.
  ASSERT_NE(command_find("set_iracing_side_calls"), nullptr);
  ASSERT_NE(command_find("flags"), nullptr);
}

}  // namespace
