#include "engine/guard/review/final_lap_call.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

WaitingCandidate lap_candidate(std::string id, std::string kind) {
  WaitingCandidate w;
  w.candidate.id = std::move(id);
  w.candidate.kind = std::move(kind);
  return w;
}

TEST(guard_final_lap_call_unbacked, holds_until_something_shows_the_flag) {
  const Facts none;
  const Facts flag{{"leader_flag", "yes"}};
  const Facts push{{"timed_laps", "0"}, {"lap_kind", "push"}};
  const std::vector<WaitingCandidate> offered = {lap_candidate("e4", "last_lap"),
                                                 lap_candidate("e5", "lap")};
  const std::vector<std::string> covers_flag = {"e4"};
  const std::vector<std::string> covers_other = {"e5", "e9"};
  const PhraseBook& en = phrase_book_for(false);
  const PhraseBook& pt = phrase_book_for(true);

  struct Row {
    const char* sentence;
    const PhraseBook& book;
    const Facts& facts;
    const std::vector<std::string>* covers;
    bool flag_out;
    bool unbacked;
  };
  const Row rows[] = {
      {"Last lap, push.", en, none, nullptr, false, true},
      {"Final lap now!", en, none, &covers_other, false, true},          // covers only a lap call
      {"Your last lap was a 1:32.4.", en, none, nullptr, false, false},  // a lap time
      {"Box this lap.", en, none, nullptr, false, false},
      {"Last lap, push.", en, flag, nullptr, false, false},
      {"Last lap, push.", en, none, &covers_flag, false, false},
      {"Last lap, push.", en, none, nullptr, true, false},
      {"Última volta, ataca.", pt, none, nullptr, false, true},
      {"Sua última volta foi boa.", pt, none, nullptr, false, false},
  };
  for (const Row& row : rows) {
    const std::span<const std::string> covers =
        row.covers ? std::span<const std::string>(*row.covers) : std::span<const std::string>();
    const FinalLapCallContext context{row.book, row.facts, offered, covers, row.flag_out, false};
    EXPECT_EQ(guard_final_lap_call_unbacked(row.sentence, context), row.unbacked) << row.sentence;
  }

  EXPECT_TRUE(final_lap_first_push_lap(push));
  const FinalLapCallContext first_push{en, push, {}, {}, false, final_lap_first_push_lap(push)};
  EXPECT_FALSE(guard_final_lap_call_unbacked("Last lap, push.", first_push));
}

TEST(last_lap_sentence_keep, keeps_only_a_rest_that_still_says_something) {
  const Facts none;
  const PhraseBook& en = phrase_book_for(false);
  const FinalLapCallContext context{en, none, {}, {}, false, false};
  struct Row {
    const char* sentence;
    std::optional<std::string> kept;
  };
  const Row rows[] = {
      {"Last lap, {gap_ahead} to the car ahead.", "{gap_ahead} to the car ahead."},
      {"Last lap, push.", std::nullopt},               // nothing with a number is left
      {"Last lap, 2 cars behind.", "2 cars behind."},  // a digit is left
      {"Last lap to go, 3 left.", "3 left."},
      {"Nothing changes: last lap {gap_ahead}.", std::nullopt},  // one clause: nothing left
      {"Gap is {gap_ahead}.", "Gap is {gap_ahead}."},            // no final-lap call: unchanged
  };
  for (const Row& row : rows) {
    EXPECT_EQ(last_lap_sentence_keep(context, row.sentence), row.kept) << row.sentence;
  }
}

}  // namespace
}  // namespace wendivalo::engine
