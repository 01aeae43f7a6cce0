/*
 * Checks how a feature set is read from a streamed reply and how it is saved to disk. The reading
 * tests feed pieces of text through a ReplyStream and compare either the resulting set or the
 * exact error. The saving tests work in a temporary folder, read the file back with the engine's
 * own reader and look at what else is left beside it.
 */
#include "collector/records/feature_set_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "collector/testing/reply_pieces.h"
#include "collector/testing/temp_folder.h"
#include "engine/features/feature_json.h"

namespace wendivalo::collector {
namespace {

using testing::TempFolder;
using Words = std::vector<std::string>;

// Each character becomes a piece of its own, so names, words and the final line break are all
// split across pieces.
std::vector<std::string> byte_by_byte(const std::string& body) {
  std::vector<std::string> out;
  for (char c : body) out.emplace_back(1, c);
  return out;
}

TEST(feature_set_from_reply, reads_the_set_however_the_body_arrives) {
  // Names out of order, one given twice, and a key the set does not know.
  const std::string body =
      R"({"values": {"s2.voice": ["calm", "short"], "ab.mode": "soft", "ab.on": true},)"
      R"( "flags": {"s2.notebook_on_disk": false, "ab.x": true, "s2.notebook_on_disk": true},)"
      R"( "note": "from the server", "version": "2024-06-01", "title": "June"})"
      "\r\n";
  // The same body arrives once whole and once a byte at a time, and the result must not depend on
  // it.
  for (const auto& pieces : {std::vector<std::string>{body}, byte_by_byte(body)}) {
    ReplyStream reply = testing::reply_of(pieces);
    auto set = feature_set_from_reply(reply);
    ASSERT_TRUE(set) << set.error();
    EXPECT_EQ(set->version, "2024-06-01");
    EXPECT_EQ(set->title, "June");
    // The notebook flag is given as false and later as true, and the later one wins. The extra
    // parentheses are needed because braces do not shield commas from the macro, which would
    // otherwise see more than two arguments.
    EXPECT_EQ(set->flags, (decltype(set->flags){{"ab.x", true}, {"s2.notebook_on_disk", true}}));
    EXPECT_EQ(set->values,
              (decltype(set->values){{"ab.mode", engine::Value{std::string("soft")}},
                                     {"ab.on", engine::Value{true}},
                                     {"s2.voice", engine::Value{Words{"calm", "short"}}}}));
  }
}

TEST(feature_set_from_reply, fails_on_the_text_or_the_transport) {
  struct Row {
    std::vector<std::string> pieces;
    std::optional<std::string> transport;
    std::string error;
  };
  // Columns count from 1: in the first row the object fills columns 1 to 16, a blank is 17 and the
  // stray x is 18. A missing field is reported at the opening brace, column 1. In the last row the
  // text is cut short as well, yet the transport error is the one reported.
  const Row rows[] = {
      {{R"({"version": "1"} x)"}, std::nullopt, "trailing characters at line 1, column 18"},
      {{R"({"version": "1", "values": {"a.b": 1}})"},
       std::nullopt,
       "data did not match any variant of untagged enum Value at line 1, column 36"},
      {{R"({"title": "t"})"}, std::nullopt, "missing field `version` at line 1, column 1"},
      {{R"({"version": )"}, "time-out", "time-out"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    ReplyStream reply = testing::reply_of(row.pieces, row.transport);
    auto set = feature_set_from_reply(reply);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error(), row.error);
    // Reading must leave the transport error in the stream as it was, also when the failure came
    // from the text.
    EXPECT_EQ(reply.transport_error, row.transport);
  }
}

TEST(feature_set_save, creates_the_folder_and_writes_what_reads_back) {
  TempFolder tmp;
  const std::filesystem::path path = tmp / "config/wendivalo/engineer-version.json";
  engine::Set set;
  set.version = "7";
  set.title = "Seven \"quoted\"";
  set.flags = {{"s2.hush", false}, {"ab.x", true}};
  // An empty list has to come back as a list of words, not as an absent value or an empty text.
  set.values = {{"ab.parts", engine::Value{Words{}}},
                {"ab.mode", engine::Value{std::string("soft")}}};
  ASSERT_TRUE(feature_set_save(path, set));

  auto bytes = base::read_file(path);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(*bytes, engine::feature_set_to_json_pretty(set));
  EXPECT_EQ(bytes->back(), '}');  // no line break after the closing brace
  auto back = engine::feature_set_from_json(*bytes);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->version, set.version);
  EXPECT_EQ(back->title, set.title);
  EXPECT_EQ(back->flags, set.flags);
  EXPECT_EQ(back->values, set.values);

  // A second save replaces the file whole and leaves no temporary file.
  set.flags.clear();
  ASSERT_TRUE(feature_set_save(path, set));
  EXPECT_EQ(*base::read_file(path), engine::feature_set_to_json_pretty(set));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"engineer-version.json"});
}

// A plain file stands where the folder should be, so creating the folder must fail.
TEST(feature_set_save, reports_a_folder_it_cannot_create) {
  TempFolder tmp;
  ASSERT_TRUE(base::write_file_atomic(tmp / "file", "x"));
  auto saved = feature_set_save(tmp / "file/engineer-version.json", engine::Set{"1", "", {}, {}});
  ASSERT_FALSE(saved);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the message is left open, as the reason may be worded differently from system to
  // system.
  EXPECT_EQ(saved.error().rfind("creating " + (tmp / "file").string() + ": ", 0), 0u)
      << saved.error();
}

}  // namespace
}  // namespace wendivalo::collector
