/*
 * Checks the reading of a driver's history from a reply and the later removal of visits with
 * impossible lap times. Texts go through read_history, which feeds them to the parser as a stream
 * in pieces, and the result is compared with a whole History or with part of an error. One bad
 * record refuses the entire reply, while missing optional parts take defaults. The filter works on
 * a History already read and needs no reply.
 */
#include "collector/records/history_reply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "collector/testing/reply_pieces.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

base::Result<History> read_history(const std::string& text) {
  ReplyStream reply = testing::reply_in_pieces(text);
  return history_from_reply(reply);
}

// A record may be an object with named keys or an array with values by position, and both forms
// may stand in one list. Unknown keys such as mood, x and extra are skipped whatever they hold,
// nested values included.
TEST(history_from_reply, reads_nested_records_in_object_and_array_form) {
  auto h = read_history(R"({
    "last": {"lap_s": 92.5, "car": "GT3 A", "class": "GT3", "kind": "race", "date": "2024-05-01", "mood": 1},
    "best": [91],
    "loses": [{"corner": "T1", "loss_s": 0.3, "how": "slow_exit", "by": 4}, ["T5", 0.2, null, null]],
    "mistakes": [{"key": "off:T3", "times": 3, "here": true}, ["track_limits", 2]],
    "preferences": ["short answers"],
    "reference": {"drivers": 12, "lap_s": 90.1, "corners": [
      {"corner": "T1", "s": 4.2, "brake_m": 120, "min_kmh": 95.5, "throttle_m": null, "exit_kmh": 180, "off": true, "x": {}},
      ["T2"]]},
    "extra": [[{"deep": true}]]
  })");
  ASSERT_TRUE(h) << h.error();
  History want;
  want.last = Visit{92.5, "GT3 A", "GT3", "race", "2024-05-01"};
  // From the array [91] only the lap time is given, so the texts come out empty and the date
  // absent. Whole numbers such as 91 are accepted where a double is kept.
  want.best = Visit{91.0, "", "", "", std::nullopt};
  want.loses = {Loss{"T1", 0.3, "slow_exit", 4.0}, Loss{"T5", 0.2, std::nullopt, std::nullopt}};
  want.mistakes = {Mistake{"off:T3", 3, true}, Mistake{"track_limits", 2, false}};
  want.preferences = {"short answers"};
  want.reference = Reference{12,
                             90.1,
                             {CornerPass{"T1", 4.2, 120.0, 95.5, std::nullopt, 180.0, true},
                              CornerPass{"T2", std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt, false}}};
  EXPECT_EQ(*h, want);
}

// An absent key and a null give the same result for last, best and reference. An empty array is
// the positional form of a history with nothing given, so it equals the empty object.
TEST(history_from_reply, takes_defaults_for_what_is_missing) {
  struct Row {
    std::string text;
    History want;
  };
  History with_reference;
  with_reference.reference = Reference{12, 92.4, {}};
  History with_loss;
  with_loss.loses = {Loss{"T4", 0.5, "slow_exit", std::nullopt}};
  const Row rows[] = {
      {"{}", History{}},
      {"[]", History{}},
      {R"({"last":null,"best":null,"reference":null})", History{}},
      {R"({"reference":{"drivers":12,"lap_s":92.4}})", with_reference},
      {R"({"loses":[{"corner":"T4","loss_s":0.5,"how":"slow_exit"}]})", with_loss},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto h = read_history(row.text);
    ASSERT_TRUE(h) << h.error();
    EXPECT_EQ(*h, row.want);
  }
}

TEST(history_from_reply, refuses_the_whole_reply_for_one_bad_record_at_any_depth) {
  struct Row {
    std::string text;
    std::string error_part;
  };
  // Null is refused for the lists, though it is accepted for the single records. The count of a
  // mistake must fit 32 bits without a sign: 4294967296 is one more than the largest, 4294967295.
  // An array that is too long is refused as well: a history takes six values by position, so the
  // seventh fails even after nulls and empty lists.
  const Row rows[] = {
      {R"({"last":{"car":"GT3"}})", "missing field `lap_s`"},
      {R"({"best":[]})", "invalid length 0, expected 1 to 5 values"},
      {R"({"best":[90,"","","",null,1]})", "invalid length 6"},
      {R"({"loses":[{"loss_s":0.1}]})", "missing field `corner`"},
      {R"({"loses":[["T1"]]})", "invalid length 1, expected 2 to 4 values"},
      {R"({"loses":null})", "invalid type: null, expected an array"},
      {R"({"mistakes":[{"key":"red_exit","times":3.5}]})", "invalid type: floating point `3.5`"},
      {R"({"mistakes":[{"key":"red_exit","times":-1}]})", "expected an unsigned 32-bit integer"},
      {R"({"mistakes":[{"key":"red_exit","times":4294967296}]})",
       "expected an unsigned 32-bit integer"},
      {R"({"mistakes":[{"key":"red_exit","times":1,"here":null}]})", "invalid type: null"},
      {R"({"mistakes":[{"times":1}]})", "missing field `key`"},
      {R"({"reference":{"lap_s":90}})", "missing field `drivers`"},
      {R"({"reference":{"drivers":3,"lap_s":90,"corners":[{"corner":"T1"},{"s":2}]}})",
       "missing field `corner`"},
      {R"({"preferences":["a",null]})", "invalid type: null"},
      {R"({"last":{"lap_s":90},"last":null})", "duplicate field `last`"},
      {R"(["a"])", "invalid type: string"},
      {R"([null,null,[],[],[],null,1])", "invalid length 7"},
      {R"("none")", "expected an object or an array"},
      {R"({} x)", "at line 1, column"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto h = read_history(row.text);
    ASSERT_FALSE(h);
    // Only a part of the message is compared, which leaves its position and remaining words free.
    EXPECT_NE(h.error().find(row.error_part), std::string::npos) << h.error();
  }
}

TEST(history_drop_fast_visits, drops_visits_quicker_than_300_kmh_over_the_layout) {
  struct Row {
    std::optional<double> lap_s;
    double layout_m;
    bool kept;
  };
  const Row rows[] = {
      {40.0, 5000, false},                       // 5 km at 300 km/h takes 60 s
      {59.99, 5000, false}, {60.0, 5000, true},  // exactly that time stays
      {92.0, 5000, true},   {std::nullopt, 5000, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lap_s.value_or(-1));
    History h;
    if (row.lap_s) {
      h.last = Visit{*row.lap_s, "", "", "", std::nullopt};
      h.best = h.last;
    }
    h.preferences = {"kept"};
    History out = history_drop_fast_visits(h, row.layout_m);
    // A visit that was absent must stay absent, whatever the row says in kept, so both conditions
    // are needed. The preferences must come through untouched in each row.
    EXPECT_EQ(out.last.has_value(), row.lap_s && row.kept);
    EXPECT_EQ(out.best.has_value(), row.lap_s && row.kept);
    EXPECT_EQ(out.preferences, h.preferences);
  }
  // Each visit on its own.
  History mixed;
  // Over 5000 m, 95 s is about 189 km/h and stays, while 40 s is 450 km/h and goes. Dropping one
  // visit must not take the other with it.
  mixed.last = Visit{95, "", "", "", std::nullopt};
  mixed.best = Visit{40, "", "", "", std::nullopt};
  History out = history_drop_fast_visits(mixed, 5000);
  EXPECT_EQ(out.last, mixed.last);
  EXPECT_EQ(out.best, std::nullopt);
}

}  // namespace
}  // namespace wendivalo::collector
