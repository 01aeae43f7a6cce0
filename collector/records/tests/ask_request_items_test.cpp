/*
 * Pins the JSON text of heard spans and pending items, comparing the compact generic form so that
 * keys stand in byte order whatever order the writers add them in.
 */
#include "collector/records/ask_request_items.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/tests/non_finite.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

std::string ask_items_server_text(const json::Value& v) {
  return json::write_compact(json::generic(v));
}

TEST(heard_span_to_json, times_in_seconds_and_null_when_not_finite) {
  EXPECT_EQ(ask_items_server_text(heard_span_to_json({"Box this lap.", -1.2, 0.8})),
            R"({"from_s":-1.2,"text":"Box this lap.","to_s":0.8})");
  // The line was still on air: no end.
  EXPECT_EQ(ask_items_server_text(heard_span_to_json({"Gap 1.4.", 0.5, kInf})),
            R"({"from_s":0.5,"text":"Gap 1.4.","to_s":null})");
  // A start that is not a number turns to null just as an endless end does, an empty text is kept,
  // and the whole number 3 prints as 3.0.
  EXPECT_EQ(ask_items_server_text(heard_span_to_json({"", kNaN, 3})),
            R"({"from_s":null,"text":"","to_s":3.0})");
}

TEST(pending_item_to_json, its_id_and_text) {
  EXPECT_EQ(ask_items_server_text(pending_item_to_json({"r12", "Pit window \"open\"."})),
            R"({"id":"r12","text":"Pit window \"open\"."})");
}

}  // namespace
}  // namespace wendivalo::collector
