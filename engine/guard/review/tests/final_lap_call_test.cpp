/*
 * Tests how a call of the final lap is told from talk about a last lap time, and what happens to a
 * call that nothing backs. The first two tests build a FinalLapCallContext by hand and ask the
 * rule functions directly. The last one sends brain lines through admission and check together, to
 * show that the same distinction decides what is finally said.
 */
#include "engine/guard/review/final_lap_call.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/tests/admit_and_check.h"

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
  // No leader_flag here. This set is used on its own at the end of the test, where the first push
  // lap is the sole backing.
  const Facts push{{"timed_laps", "0"}, {"lap_kind", "push"}};
  const std::vector<WaitingCandidate> offered = {lap_candidate("e4", "last_lap"),
                                                 lap_candidate("e5", "lap")};
  const std::vector<std::string> covers_flag = {"e4"};
  // Neither id can back the call: e5 is offered but is a plain lap candidate, and e9 is not among
  // the offered ones.
  const std::vector<std::string> covers_other = {"e5", "e9"};
  const PhraseBook& en = phrase_book_for(false);
  const PhraseBook& pt = phrase_book_for(true);

  struct Row {
    const char* sentence;
    // The book and the facts are held by reference, so the objects named in the rows have to be
    // declared before the table and outlive it.
    const PhraseBook& book;
    const Facts& facts;
    const std::vector<std::string>* covers;
    bool flag_out;
    bool unbacked;
  };
  // The first two rows have no backing and are reported. The flag fact, a covered last_lap
  // candidate or flag_out each clears the same call. A time or a {last_lap} placeholder after the
  // words, or an owner such as "Your" or "Sua" before them, makes it talk about a lap already
  // driven.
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
      {"Last lap 1:48.4, nice.", en, none, nullptr, false, false},  // that lap's time
      {"Last lap {last_lap}, nice.", en, none, nullptr, false, false},
      {"Última volta 1:48,4, boa.", pt, none, nullptr, false, false},
  };
  for (const Row& row : rows) {
    // A null pointer in a row means the sentence covers no candidate, which the rule sees as an
    // empty span.
    const std::span<const std::string> covers =
        row.covers ? std::span<const std::string>(*row.covers) : std::span<const std::string>();
    const FinalLapCallContext context{row.book, row.facts, offered, covers, row.flag_out, false};
    EXPECT_EQ(guard_final_lap_call_unbacked(row.sentence, context), row.unbacked) << row.sentence;
  }

  EXPECT_TRUE(final_lap_first_push_lap(push));
  // With no flag, no candidates and no covers, the last argument alone must be enough to back the
  // call.
  const FinalLapCallContext first_push{en, push, {}, {}, false, final_lap_first_push_lap(push)};
  EXPECT_FALSE(guard_final_lap_call_unbacked("Last lap, push.", first_push));
}

TEST(last_lap_sentence_keep, keeps_only_a_rest_that_still_says_something) {
  const Facts none;
  const PhraseBook& en = phrase_book_for(false);
  // Nothing in this context backs a final-lap call, so each such call in the rows has to be taken
  // out.
  const FinalLapCallContext context{en, none, {}, {}, false, false};
  struct Row {
    const char* sentence;
    std::optional<std::string> kept;
  };
  // What follows the call is kept if it still holds a digit or a placeholder. "Last lap, push."
  // would leave just "push.", so the whole sentence goes. A call inside its only clause takes the
  // gap with it.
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

// The driver's last lap said with its time is said; the call of the final
// lap still waits for the leader's flag.
TEST(final_lap_call, a_lap_time_after_last_lap_is_no_final_lap_call) {
  // Nine laps are left and there is no leader_flag, so these facts do not back a final-lap call.
  // last_lap matches the time in the first row, which keeps that number backed.
  const Facts facts{{"session_kind", "race"}, {"phase", "green"},     {"laps_left", "9"},
                    {"last_lap", "1:48.4"},   {"best_lap", "1:47.9"}, {"class_place", "5"}};
  struct Row {
    const char* line;
    std::vector<std::string> said;
  };
  const Row rows[] = {
      {"Last lap 1:48.4, nice.", {"Last lap 1:48.4, nice."}},
      {"Last lap, push.", {}},
  };
  for (const Row& row : rows) {
    // Each row gets its own state, so the first line's record cannot be the reason the second one
    // is held back.
    GuardState state = guard_state_new(false);
    const BrainLine line[] = {testing::brain_line(row.line)};
    const testing::EarOutcome out =
        testing::admit_and_check(state, {.now_s = 300}, line, {}, facts);
    // Just the texts are compared. An empty list means that the line did not get through, and the
    // full outcome is printed on failure to show where it stopped.
    std::vector<std::string> said;
    for (const CheckedLine& checked : out.said) said.push_back(checked.text);
    EXPECT_EQ(said, row.said) << row.line << "\n" << testing::ear_outcome_text(out);
  }
}

}  // namespace
}  // namespace wendivalo::engine
