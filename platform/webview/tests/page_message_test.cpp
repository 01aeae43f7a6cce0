#include "platform/webview/page_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"

namespace wendivalo::platform {
namespace {

TEST(page_message_read, takes_the_name_and_the_arguments_text_or_the_bytes) {
  auto call =
      page_message_read(R"({"name":"radio_since","page":"overlay","args":"{\"after\":3}"})");
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->name, "radio_since");
  EXPECT_EQ(call->args, std::optional<std::string>(R"({"after":3})"));
  EXPECT_FALSE(call->bytes);

  auto bare = page_message_read(R"({"name":"status"})");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->args) << "no arguments: an empty payload";

  auto bytes = page_message_read(R"({"name":"engineer_voice","bytes":"AQID/w=="})");
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(bytes->bytes, (std::vector<std::uint8_t>{1, 2, 3, 255}));
}

TEST(page_message_read, refuses_what_is_no_call) {
  struct Row {
    const char* json;
    const char* reason;
  };
  const Row rows[] = {
      {"", "the message is not JSON: "},
      {"[1]", "the message is not an object"},
      {R"({"page":"main"})", "the message names no command"},
      {R"({"name":7})", "the message names no command"},
      {R"({"name":"status","args":{"after":1}})", "the arguments are not a text"},
      {R"({"name":"x","bytes":"***"})", "the bytes are not Base64"},
      {R"({"name":"x","bytes":5})", "the bytes are not a text"},
      {R"({"name":"x","args":"{}","bytes":"AA=="})", "the message holds both arguments and bytes"},
  };
  for (const Row& row : rows) {
    auto read = page_message_read(row.json);
    ASSERT_FALSE(read) << row.json;
    EXPECT_TRUE(read.error().starts_with(row.reason)) << row.json << ": " << read.error();
  }
}

TEST(framework_reply, grants_listen_and_unlisten_of_ptt_and_radio_to_main_alone) {
  struct Row {
    const char* label;
    const char* name;
    const char* args;
    bool granted;
  };
  const Row rows[] = {
      {"main", "event:listen", R"({"event":"ptt"})", true},
      {"main", "event:unlisten", R"({"event":"ptt"})", true},
      {"main", "event:listen", R"({"event":"radio"})", true},
      {"overlay", "event:listen", R"({"event":"ptt"})", false},
      {"overlay", "event:listen", R"({"event":"radio"})", false},
      {"main", "event:listen", R"({"event":"other"})", false},
      {"main", "event:listen", "", false},
      {"main", "event:emit", R"({"event":"ptt"})", false},
      {"main", "window:close", "{}", false},
  };
  for (const Row& row : rows) {
    std::set<std::string> listening;
    PageMessage message{row.name, std::string(row.args), std::nullopt};
    const std::string reply = framework_reply(row.label, message, listening);
    EXPECT_EQ(reply, row.granted ? R"({"ok":null})" : R"({"err":"not allowed in this window"})")
        << row.label << " " << row.name << " " << row.args;
  }
  std::set<std::string> listening;
  framework_reply("main", {"event:listen", R"({"event":"ptt"})", std::nullopt}, listening);
  EXPECT_EQ(listening, std::set<std::string>{"ptt"});
  framework_reply("main", {"event:unlisten", R"({"event":"ptt"})", std::nullopt}, listening);
  EXPECT_TRUE(listening.empty());
}

TEST(page_error_envelope, stays_json_when_the_text_quotes_bytes_that_are_not_utf8) {
  const std::string envelope = page_error_envelope("bad \xff\xfe \"quote\"");
  auto read = base::json::parse(envelope);
  ASSERT_TRUE(read) << envelope;
  EXPECT_TRUE(read->find("err")->text.starts_with("bad "));
}

TEST(pushed_event, names_the_event_of_an_event_message_only) {
  EXPECT_EQ(pushed_event(R"({"event":"ptt","payload":{}})"), std::optional<std::string>("ptt"));
  EXPECT_EQ(pushed_event(R"({"channel":3,"json":{}})"), std::nullopt);
  EXPECT_EQ(pushed_event("not json"), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::platform
