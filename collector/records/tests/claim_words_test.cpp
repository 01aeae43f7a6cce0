/*
 * Holds the readers and writers of claim words to their contract: a word comes as a JSON string,
 * or as an object with that one key set to null, and reads as an enum value. The claim sets turn
 * an unknown word into their fallback value, while the priority set refuses it. Input in neither
 * shape is an error that names its type and place. A round trip over the word lists ties reading
 * and writing together.
 */
#include "collector/records/claim_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/json.h"
#include "collector/records/tests/json_doc.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// "<position>" or the error text, so one table covers all four sets.
template <class E>
std::string outcome(base::Result<E> r) {
  if (!r) return r.error();
  return std::to_string(static_cast<int>(*r));
}

TEST(claim_words, read_known_words_by_position_and_every_other_word_as_other) {
  using Read = std::string (*)(const json::Value&);
  // Lambdas without captures turn into plain function pointers, so readers with different result
  // types fit in one table column.
  const Read kind = [](const json::Value& v) { return outcome(claim_kind_read(v)); };
  const Read call = [](const json::Value& v) { return outcome(claim_call_read(v)); };
  const Read tone = [](const json::Value& v) { return outcome(tone_read(v)); };
  const Read open = [](const json::Value& v) { return outcome(open_read(v)); };
  struct Row {
    std::string_view text;
    Read read;
    std::string_view want;
  };
  // Matching is exact: a capital, a trailing space or a dash for the underscore already makes the
  // word unknown. Position 9 of the kinds is the real word call, and an unknown kind lands on 10.
  const Row rows[] = {
      {R"("gap")", kind, "0"},
      {R"({"tyre_state": null})", kind, "4"},
      {R"("tyre-state")", kind, "10"},
      {R"("call")", kind, "9"},
      {R"("other")", kind, "10"},
      {R"("stay_out")", call, "2"},
      {R"("Box")", call, "8"},
      {R"("BOX")", call, "8"},
      {R"("")", call, "8"},
      {R"({"save": null})", call, "7"},
      {R"("encourage")", tone, "4"},
      {R"("Calm")", tone, "6"},
      {R"("nice")", open, "5"},
      {R"("listen ")", open, "6"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.read(doc(row.text)), row.want);
  }
}

TEST(claim_words, refuse_what_is_not_a_word) {
  // An object counts as a word only with exactly one key whose value is null, so a value of 1, two
  // keys and no key are all refused.
  const std::string_view texts[] = {
      "3", "null", "true", R"(["gap"])", R"({"gap": 1})", R"({"gap": null, "fuel": null})", "{}"};
  for (std::string_view text : texts) {
    SCOPED_TRACE(text);
    const json::Value v = doc(text);
    EXPECT_FALSE(claim_kind_read(v));
    EXPECT_FALSE(claim_call_read(v));
    EXPECT_FALSE(tone_read(v));
    EXPECT_FALSE(open_read(v));
  }
  auto r = claim_kind_read(doc("\n 7"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "invalid type: integer `7`, expected a word at line 2, column 2");
  EXPECT_NE(tone_read(doc("null")).error().find("invalid type"), std::string::npos);
}

TEST(claim_words, write_every_value_as_the_word_that_reads_back) {
  for (int i = 0; i < static_cast<int>(kKindWords.size()); ++i) {
    const auto k = static_cast<Kind>(i);
    EXPECT_EQ(*claim_kind_read(word_value(k)), k);
    EXPECT_EQ(claim_kind_from_word(kind_word(k)), k);
  }
  for (int i = 0; i < static_cast<int>(kCallWords.size()); ++i) {
    const auto c = static_cast<Call>(i);
    EXPECT_EQ(*claim_call_read(word_value(c)), c);
    EXPECT_EQ(claim_call_from_word(call_word(c)), c);
  }
  // One index serves both enums, whose fallback is position 6 in each.
  for (int i = 0; i < static_cast<int>(kToneWords.size()); ++i) {
    EXPECT_EQ(*tone_read(word_value(static_cast<Tone>(i))), static_cast<Tone>(i));
    EXPECT_EQ(*open_read(word_value(static_cast<Open>(i))), static_cast<Open>(i));
  }
  EXPECT_EQ(kind_word(Kind::check_in), "check_in");
  EXPECT_EQ(call_word(Call::stay_out), "stay_out");
  EXPECT_EQ(tone_word(Tone::careful), "careful");
  EXPECT_EQ(open_word(Open::copy), "copy");
  EXPECT_EQ(session_status_word(engine::SessionStatus::abandoned), "abandoned");
  EXPECT_EQ(session_status_word(engine::SessionStatus::restarted), "restarted");
  EXPECT_EQ(word_value(engine::Priority::urgent).text, "urgent");
}

// Unlike the claim sets this one has no fallback, so even the word other is an error, and the text
// lists what is accepted.
TEST(priority_read, takes_only_the_three_words) {
  struct Row {
    std::string_view text;
    std::string_view want;
  };
  const Row rows[] = {
      {R"("info")", "0"},
      {R"("engineer")", "1"},
      {R"({"urgent": null})", "2"},
      {R"("Urgent")",
       "unknown variant `Urgent`, expected one of `info`, `engineer`, `urgent` at line 1, column "
       "1"},
      {R"("other")",
       "unknown variant `other`, expected one of `info`, `engineer`, `urgent` at line 1, column 1"},
      {"2", "invalid type: integer `2`, expected a word at line 1, column 1"},
      {"null", "invalid type: null, expected a word at line 1, column 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(outcome(priority_read(doc(row.text))), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::collector
