/*
 * Checks the typed readers that turn a parsed Value into integers, scalars, words, records, lists
 * and maps, along with the exact message each gives on a mismatch. Text goes through `doc` to
 * become a Value, a reader takes that Value, and a table row compares the result or error as one
 * string. Positions in the errors come from the parsed value, so the expected columns depend on
 * the exact spacing of the input texts. `read_answer` stands in the middle as a small sample
 * record reader, which the record tests run on both object and array forms.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace wendivalo::base::json {
namespace {

// Parses text that the caller expects to be valid. A failure is recorded with EXPECT, because
// ASSERT returns without a value and cannot be used in a function that returns one. The caller
// then goes on with a default Value.
Value doc(std::string_view text) {
  Result<Value> v = parse(text);
  EXPECT_TRUE(v) << v.error();
  return v ? std::move(*v) : Value{};
}

// "ok <n>" or the error text, so one table covers every integer width.
template <class T>
std::string integer_outcome(std::string_view text) {
  Result<T> r = read_integer<T>(doc(text));
  if (!r) return r.error();
  // An 8-bit result is promoted to int by to_string, so 255 prints as `255` and not as a
  // character.
  return "ok " + std::to_string(*r);
}

TEST(json_read_integer, takes_only_integers_that_fit_width_and_sign) {
  using Read = std::string (*)(std::string_view);
  struct Row {
    std::string_view text;
    Read read;
    std::string_view want;
  };
  // Two refusals are kept apart. An integer outside the target's range is an `invalid value`,
  // while any other kind is an `invalid type`, even `2.0`, whose value is whole. `-0` fits an
  // unsigned field although it parses as a negative integer. Messages show the value and not its
  // spelling, so `1e2` appears as `100.0`.
  const Row rows[] = {
      {"0", integer_outcome<std::uint8_t>, "ok 0"},
      {"255", integer_outcome<std::uint8_t>, "ok 255"},
      {"256", integer_outcome<std::uint8_t>,
       "invalid value: integer `256`, expected an unsigned 8-bit integer at line 1, column 1"},
      {"300", integer_outcome<std::uint8_t>,
       "invalid value: integer `300`, expected an unsigned 8-bit integer at line 1, column 1"},
      {"-1", integer_outcome<std::uint32_t>,
       "invalid value: integer `-1`, expected an unsigned 32-bit integer at line 1, column 1"},
      {"-0", integer_outcome<std::uint32_t>, "ok 0"},
      {"2.0", integer_outcome<std::uint32_t>,
       "invalid type: floating point `2.0`, expected an unsigned 32-bit integer at line 1, column 1"},
      {"1e2", integer_outcome<std::int32_t>,
       "invalid type: floating point `100.0`, expected a signed 32-bit integer at line 1, column 1"},
      {"-128", integer_outcome<std::int8_t>, "ok -128"},
      {"127", integer_outcome<std::int8_t>, "ok 127"},
      {"128", integer_outcome<std::int8_t>,
       "invalid value: integer `128`, expected a signed 8-bit integer at line 1, column 1"},
      {"-129", integer_outcome<std::int8_t>,
       "invalid value: integer `-129`, expected a signed 8-bit integer at line 1, column 1"},
      {"65535", integer_outcome<std::uint16_t>, "ok 65535"},
      {"-32769", integer_outcome<std::int16_t>,
       "invalid value: integer `-32769`, expected a signed 16-bit integer at line 1, column 1"},
      {"18446744073709551615", integer_outcome<std::uint64_t>, "ok 18446744073709551615"},
      // Too large for 64 bits reads as a floating number, which no integer field takes.
      {"18446744073709551616", integer_outcome<std::uint64_t>,
       "invalid type: floating point `1.8446744073709552e19`, expected an unsigned 64-bit integer at line 1, "
       "column 1"},
      {"-9223372036854775808", integer_outcome<std::int64_t>, "ok -9223372036854775808"},
      {"9223372036854775807", integer_outcome<std::int64_t>, "ok 9223372036854775807"},
      {"9223372036854775808", integer_outcome<std::int64_t>,
       "invalid value: integer `9223372036854775808`, expected a signed 64-bit integer at line 1, column 1"},
      {"\"5\"", integer_outcome<std::uint32_t>,
       "invalid type: string \"5\", expected an unsigned 32-bit integer at line 1, column 1"},
      {"null", integer_outcome<std::uint32_t>, "invalid type: null, expected an unsigned 32-bit integer at line 1, column 1"},
      {"true", integer_outcome<std::int64_t>,
       "invalid type: boolean `true`, expected a signed 64-bit integer at line 1, column 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.read(row.text), row.want);
  }
}

TEST(json_read_scalars, refuse_every_other_kind) {
  // A floating field takes each of the three number kinds: unsigned, negative and floating.
  // Integer fields are not as lenient in the other direction.
  EXPECT_EQ(*read_float(doc("7")), 7.0);
  EXPECT_EQ(*read_float(doc("-7")), -7.0);
  EXPECT_EQ(*read_float(doc("2.5e-1")), 0.25);
  EXPECT_EQ(*read_float(doc("18446744073709551616")), 18446744073709551616.0);
  EXPECT_EQ(*read_bool(doc("false")), false);
  EXPECT_EQ(*read_text(doc(R"("caf\u00e9")")), "caf\xC3\xA9");

  using Read = std::string (*)(const Value&);
  struct Row {
    std::string_view text;
    Read read;
    std::string_view error;
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in `Read`. They
  // return the error as a string by value, which outlives the temporary Result it came from.
  const Row rows[] = {
      {"\"1.5\"", [](const Value& v) { return read_float(v).error(); },
       "invalid type: string \"1.5\", expected a number at line 1, column 1"},
      {"null", [](const Value& v) { return read_float(v).error(); },
       "invalid type: null, expected a number at line 1, column 1"},
      {"0", [](const Value& v) { return read_bool(v).error(); },
       "invalid type: integer `0`, expected a boolean at line 1, column 1"},
      {"[]", [](const Value& v) { return read_text(v).error(); },
       "invalid type: array, expected a string at line 1, column 1"},
      {"{}", [](const Value& v) { return read_text(v).error(); },
       "invalid type: object, expected a string at line 1, column 1"},
      {"null", [](const Value& v) { return read_text(v).error(); },
       "invalid type: null, expected a string at line 1, column 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.read(doc(row.text)), row.error);
  }
  // A long text shows only its start, escaped.
  EXPECT_EQ(read_bool(doc("\"line one\\nline two and a good deal more text\"")).error(),
            "invalid type: string \"line one\\nline two and a good deal more t...\", expected a boolean at line 1, "
            "column 1");
}

TEST(json_read_word, matches_exactly_in_both_forms) {
  // `other` is listed as a word and also passed as the catch-all, so the result `other` does not
  // tell whether the input said so or was unknown.
  static constexpr std::array<std::string_view, 4> kCalls = {"none", "box", "stay_out", "other"};
  static constexpr std::array<std::string_view, 3> kPriority = {"info", "engineer", "urgent"};
  struct Row {
    std::string_view text;
    std::span<const std::string_view> words;
    std::optional<std::string_view> catch_all;
    std::string_view want;  // the word, or the error
  };
  // A word comes as a string or as an object with that word as its one key and null as its value.
  // The catch-all replaces only an unknown word: `{}` and `1` have the wrong shape and fail even
  // with it. Without a catch-all, the error lists the accepted words. A value other than null is
  // reported at its own place, column 12 in `{"urgent": 1}`.
  const Row rows[] = {
      {R"("box")", kCalls, "other", "box"},
      {R"({"stay_out": null})", kCalls, "other", "stay_out"},
      {R"("Box")", kCalls, "other", "other"},  // case counts
      {R"("stay-out")", kCalls, "other", "other"},
      {R"({"tyre": null})", kCalls, "other", "other"},
      {R"("other")", kCalls, "other", "other"},
      {R"("urgent")", kPriority, std::nullopt, "urgent"},
      {R"({"info":null})", kPriority, std::nullopt, "info"},
      {R"("Urgent")", kPriority, std::nullopt,
       "unknown variant `Urgent`, expected one of `info`, `engineer`, `urgent` at line 1, column 1"},
      {R"({"urgent": 1})", kPriority, std::nullopt,
       "invalid type: integer `1`, expected null at line 1, column 12"},
      {R"({"info": null, "urgent": null})", kPriority, std::nullopt,
       "invalid length 2, expected an object whose only key is a word at line 1, column 1"},
      {"{}", kCalls, "other", "invalid length 0, expected an object whose only key is a word at line 1, column 1"},
      {"1", kCalls, "other", "invalid type: integer `1`, expected a word at line 1, column 1"},
      {"null", kPriority, std::nullopt, "invalid type: null, expected a word at line 1, column 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<std::string> w = read_word(doc(row.text), row.words, row.catch_all);
    EXPECT_EQ(w ? *w : w.error(), row.want);
  }
}

// The order matters: in the array form a field is found by its index here, so `["go", 7, true]`
// sets `cached` from index 2. Moving a name changes what existing arrays mean.
constexpr std::array<std::string_view, 4> kAnswerFields = {"decision", "usage", "cached", "ms"};

// A record in the manner the record readers use this layer: two required
// fields, two with defaults, and an array form that needs the first two.
struct Answer {
  std::string decision;
  std::uint64_t usage = 0;
  bool cached = false;
  std::uint32_t ms = 0;
};

// Reads fields one at a time and returns the first error, so the order of the calls decides which
// problem is reported: with both required fields absent, it is `decision`.
Result<Answer> read_answer(const Value& v) {
  // The 2 is the least number of values in the array form; the length of the field list is the
  // most. Required fields must therefore come first in that list.
  auto rec = RecordReader::open(v, kAnswerFields, 2);
  if (!rec) return fail(rec.error());
  auto decision = rec->required_text("decision");
  if (!decision) return fail(decision.error());
  auto usage = rec->required_integer<std::uint64_t>("usage");
  if (!usage) return fail(usage.error());
  auto cached = rec->optional("cached", false);
  if (!cached) return fail(cached.error());
  // The type is spelled out because the literal 0 is an int, whereas `false` above already has the
  // type wanted.
  auto ms = rec->optional<std::uint32_t>("ms", 0);
  if (!ms) return fail(ms.error());
  return Answer{*decision, *usage, *cached, *ms};
}

TEST(json_record_reader, reads_object_and_array_forms) {
  struct Row {
    std::string_view text;
    std::string_view want;  // "decision usage cached ms", or the error
  };
  // A duplicate is reported at the second value, not at its key: the second `cached` starts at
  // column 49, its value at 59. No call asks for `x`, yet giving it twice is refused, while an
  // unknown key given once, such as `model`, is passed over with its contents. A missing field has
  // no place of its own, so the error gives the start of the object.
  const Row rows[] = {
      {R"({"usage": 80, "decision": "go"})", "go 80 0 0"},
      {R"({"decision": "go", "model": {"deep": [1, {"x": null}]}, "usage": 1, "ms": 5, "cached": true})",
       "go 1 1 5"},
      {R"({"decision": "go", "usage": 1, "cached": false, "cached": true})",
       "duplicate field `cached` at line 1, column 59"},
      // Unknown keys given twice are refused too: the rule is per object.
      {R"({"decision": "go", "usage": 1, "x": 1, "x": 2})", "duplicate field `x` at line 1, column 45"},
      {"{\n  \"usage\": 1\n}", "missing field `decision` at line 1, column 1"},
      {R"({"decision": "go"})", "missing field `usage` at line 1, column 1"},
      {R"({"decision": "go", "usage": 1, "ms": 12.5})",
       "invalid type: floating point `12.5`, expected an unsigned 32-bit integer at line 1, column 38"},
      {R"({"decision": "go", "usage": 1, "ms": -1})",
       "invalid value: integer `-1`, expected an unsigned 32-bit integer at line 1, column 38"},
      {R"({"decision": "go", "usage": 1, "cached": "yes"})",
       "invalid type: string \"yes\", expected a boolean at line 1, column 42"},
      // Null is no default: it is a value of the wrong type.
      {R"({"decision": "go", "usage": 1, "cached": null})",
       "invalid type: null, expected a boolean at line 1, column 42"},
      {R"({"decision": null, "usage": 1})", "invalid type: null, expected a string at line 1, column 14"},
      {R"(["go", 7])", "go 7 0 0"},
      {R"(["go", 7, true, 9])", "go 7 1 9"},
      {R"(["go"])", "invalid length 1, expected 2 to 4 values at line 1, column 1"},
      {R"(["go", 7, true, 9, 10])", "invalid length 5, expected 2 to 4 values at line 1, column 1"},
      {R"([7, "go"])", "invalid type: integer `7`, expected a string at line 1, column 2"},
      {"\"go\"", "invalid type: string \"go\", expected an object or an array at line 1, column 1"},
      {"null", "invalid type: null, expected an object or an array at line 1, column 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Result<Answer> a = read_answer(doc(row.text));
    // to_string prints a bool as 0 or 1, so `go 7 1 9` means that `cached` is true.
    std::string got = a ? a->decision + " " + std::to_string(a->usage) + " " + std::to_string(a->cached) + " " +
                              std::to_string(a->ms)
                        : a.error();
    EXPECT_EQ(got, row.want);
  }
}

TEST(json_record_reader, without_fields_takes_objects_only) {
  Value arr = doc("[1]");
  // With no field list there are no names to match to array positions, so the array form is
  // refused and the message mentions objects only.
  EXPECT_EQ(RecordReader::open(arr).error(), "invalid type: array, expected an object at line 1, column 1");
  static constexpr std::array<std::string_view, 2> kTwo = {"a", "b"};
  Value one = doc("[1]");
  // When the minimum equals the number of fields, the message gives one number instead of a range
  // such as `2 to 4`.
  EXPECT_EQ(RecordReader::open(one, kTwo, 2).error(), "invalid length 1, expected 2 values at line 1, column 1");
}

TEST(json_record_reader, nullable_fields_read_null_and_absence_as_nothing) {
  static constexpr std::array<std::string_view, 2> kFields = {"text", "why"};
  struct Row {
    std::string_view text;
    std::string_view want;  // the reason, "(none)", or the error
  };
  // The last row has no `text`, yet opening it succeeds and the error is about `why`. The minimum
  // of 1 applies to the length of an array; in an object, an absent field goes unreported here
  // because nothing asks for it. An array that ends early counts as absence, so `["a"]` and `["a",
  // null]` read alike.
  const Row rows[] = {
      {R"({"text": "a", "why": "because"})", "because"},
      {R"({"text": "a", "why": null})", "(none)"},
      {R"({"text": "a"})", "(none)"},
      {R"(["a"])", "(none)"},
      {R"(["a", null])", "(none)"},
      {R"({"why": 3})", "invalid type: integer `3`, expected a string at line 1, column 9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Held in a named variable so that the Value lives as long as `rec`; a temporary would be gone
    // after the open call.
    Value v = doc(row.text);
    auto rec = RecordReader::open(v, kFields, 1);
    ASSERT_TRUE(rec) << rec.error();
    // Two layers with separate meanings: the Result is empty-handed on a value of the wrong type,
    // while the optional inside it is empty for null or an absent field, which are both successes.
    Result<std::optional<std::string>> why = rec->nullable<std::string>("why");
    EXPECT_EQ(why ? why->value_or("(none)") : why.error(), row.want);
  }
}

TEST(json_lists_and_maps, need_their_kind_and_maps_keep_the_later_key) {
  // The list and map readers deal only with the container and hand each element to this function,
  // so the range check for 8 bits comes from read_integer.
  auto read_u8 = [](const Value& v) { return read_integer<std::uint8_t>(v); };

  Result<std::vector<std::uint8_t>> list = read_list<std::uint8_t>(doc("[1, 2, 3]"), read_u8);
  ASSERT_TRUE(list) << list.error();
  // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
  // inside the braces.
  EXPECT_EQ(*list, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_TRUE(read_list<std::uint8_t>(doc("[]"), read_u8)->empty());
  EXPECT_EQ(read_list<std::uint8_t>(doc("null"), read_u8).error(),
            "invalid type: null, expected an array at line 1, column 1");
  EXPECT_EQ(read_list<std::uint8_t>(doc("{}"), read_u8).error(),
            "invalid type: object, expected an array at line 1, column 1");
  // The error of the element passes through with the element's own position: one space precedes
  // `300` on the third line, hence column 2.
  EXPECT_EQ(read_list<std::uint8_t>(doc("[1,\n 2,\n 300]"), read_u8).error(),
            "invalid value: integer `300`, expected an unsigned 8-bit integer at line 3, column 2");

  // Unlike a record, which refuses a repeated key, a map takes it and lets the later value win, so
  // `b` ends as 3.
  Result<std::map<std::string, std::uint8_t>> map = read_map<std::uint8_t>(doc(R"({"b": 1, "a": 2, "b": 3})"), read_u8);
  ASSERT_TRUE(map) << map.error();
  EXPECT_EQ(*map, (std::map<std::string, std::uint8_t>{{"a", 2}, {"b", 3}}));
  EXPECT_EQ(read_map<std::uint8_t>(doc("null"), read_u8).error(),
            "invalid type: null, expected an object at line 1, column 1");
  EXPECT_EQ(read_map<std::uint8_t>(doc("[]"), read_u8).error(),
            "invalid type: array, expected an object at line 1, column 1");
}

}  // namespace
}  // namespace wendivalo::base::json
