/*
 * Checks that reply_envelope wraps every kind of outcome in an object with one key: JSON unchanged
 * under ok, bytes as base64 under ok_bytes (00 ff 61 gives AP9h), error text escaped under err.
 */
#include "app/commands/reply_envelope.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace wendivalo::app {
namespace {

TEST(reply_envelope, wraps_each_outcome_as_the_page_shim_reads_it) {
  const std::vector<std::pair<ReplyOutcome, std::string>> rows = {
      {ReplyJson{R"(["0.13.8",false])"}, R"({"ok":["0.13.8",false]})"},
      {ReplyJson{"null"}, R"({"ok":null})"},
      {ReplyBytes{{0x00, 0xff, 'a'}}, R"({"ok_bytes":"AP9h"})"},
      {ReplyBytes{}, R"({"ok_bytes":""})"},
      {ReplyError{"bad \"x\"\n"}, R"({"err":"bad \"x\"\n"})"},
  };
  for (const auto& [outcome, text] : rows) EXPECT_EQ(reply_envelope(outcome), text);
}

}  // namespace
}  // namespace wendivalo::app
