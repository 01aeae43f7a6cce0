/*
 * Holds what a line says of lap times to the facts: whether the last lap is called the best or the
 * reverse, and whether "quicker" or "slower" fits the best laps of the two cars.
 * claims_pace_names_check returns a rejection reason, or nothing when it has no objection;
 * claims_best_lap_answer takes the same kind of sentence and says who has the better best lap. The
 * cases share one set of lap facts and override the few they need.
 */
#include "engine/guard/claims/rivals/pace_names.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/features/tests/installed_switches.h"

namespace wendivalo::engine {
namespace {

// The reasons are compared as whole texts, so a change of wording must be made here too.
constexpr std::string_view kLastCalledBest = "rejected: last lap called the best";
constexpr std::string_view kReportWithBest = "rejected: lap report with the best lap's time";
constexpr std::string_view kBestCalledLast = "rejected: best lap called the last";
constexpr std::string_view kBackwards = "rejected: pace comparison is backwards";

// Our best is 92.30 s; Orwen is the car ahead, Varnell a class rival elsewhere.
Facts lap_facts(std::initializer_list<std::pair<const std::string, std::string>> extra = {}) {
  Facts facts{{"last_lap", "1:33.10"},
              {"best_lap", "1:32.30"},
              {"drivers", "Ivo Varnell\nNils Orwen\nLia Pereira\nJo Li"},
              {"driver_ahead", "Nils Orwen"},
              {"driver_behind", "Lia Pereira"},
              {"class_bests", "Ivo Varnell\t92.32\nNils Orwen\t92.00\nJo Li\t91.00"}};
  // insert_or_assign is needed to replace a default: a plain insert would keep the old value of a
  // key already present.
  for (const auto& [key, value] : extra) facts.insert_or_assign(key, value);
  return facts;
}

struct PaceRow {
  std::string_view text;
  Facts facts;
  std::optional<std::string_view> want;
};

void expect_rows(std::initializer_list<PaceRow> rows, const PhraseBook& phrases) {
  for (const PaceRow& row : rows)
    EXPECT_EQ(claims_pace_names_check(row.text, row.facts, phrases), row.want) << row.text;
}

TEST(claims_pace_names_check, lap_names_follow_the_lap_times) {
  const Facts same = lap_facts({{"last_lap", "1:32.30"}});
  expect_rows(
      {
          {"your best {last_lap}", lap_facts(), kLastCalledBest},
          {"your best {last_lap}", same, std::nullopt},
          {"your best lap was good, {last_lap} last time", lap_facts(), std::nullopt},
          {"Lap {laps_done}: {best_lap}", lap_facts(), kReportWithBest},
          {"Lap {laps_done}: {best_lap}, then {last_lap}", lap_facts(), std::nullopt},
          {"last lap {best_lap}", lap_facts(), kBestCalledLast},
          {"best {best_lap}, last lap {best_lap}", lap_facts(), std::nullopt},
      },
      phrase_book_for(false));
}

TEST(claims_pace_names_check, a_comparison_must_hold_by_a_twentieth) {
  // Varnell's usual 92.32 is 0.02 slower than our 92.30, under the 0.05 needed, so "you're
  // quicker" is rejected. At 92.40 the margin is 0.10 and the claim holds; at 92.20 the same
  // margin speaks for him.
  const Facts slower_rival = lap_facts({{"class_bests", "Ivo Varnell\t92.40"}});
  const Facts quicker_rival = lap_facts({{"class_bests", "Ivo Varnell\t92.20"}});
  // In "Varnell's slower. You're faster than Li" the first sentence is the one that fails, as Li
  // has no best lap in those facts. A Portuguese comparison is not seen with the English phrase
  // book.
  expect_rows(
      {
          {"you're quicker than Varnell", lap_facts(), kBackwards},
          {"you're quicker than Varnell", slower_rival, std::nullopt},
          {"Varnell is quicker than you", slower_rival, kBackwards},
          {"Varnell is quicker than you", quicker_rival, std::nullopt},
          {"Varnell's slower. You're faster than Li", quicker_rival, kBackwards},
          {"you're faster than Varnell in sector 2", lap_facts(), std::nullopt},
          {"you're quicker than varnell", lap_facts(), std::nullopt},
          {"you're quicker than Li", lap_facts(), std::nullopt},  // two letters name no one
          {"Nice lap.", lap_facts(), std::nullopt},
          // The car ahead, closing by the rate: the rate backs it, not the best laps.
          {"you're quicker than Orwen", lap_facts({{"close_rate_ahead", "0.3"}}), std::nullopt},
          {"you're quicker than Orwen", lap_facts(), kBackwards},
          {"você é mais rápido que o Varnell", lap_facts(), std::nullopt},
      },
      phrase_book_for(false));
  expect_rows({{"você é mais rápido que o Varnell", lap_facts(), kBackwards}},
              phrase_book_for(true));
}

TEST(claims_pace_names_check, first_names_and_deltas_count_only_with_the_switch) {
  // The delta stands for the car ahead, whose best comes from best_lap_ahead: 92.50 is 0.20 slower
  // than ours, 92.00 is 0.30 quicker. With both deltas in one sentence "he" could be either car,
  // and nothing is judged.
  const Facts behind_him = lap_facts({{"best_lap_ahead", "1:32.50"}});
  const Facts ahead_of_him = lap_facts({{"best_lap_ahead", "1:32.00"}});
  const PaceRow on_rows[] = {
      {"you're quicker than Ivo", lap_facts(), kBackwards},
      {"he's quicker than you {best_delta_ahead}", behind_him, kBackwards},
      {"he's quicker than you {best_delta_ahead}", ahead_of_him, std::nullopt},
      {"he's quicker than you {best_delta_ahead} {best_delta_behind}", behind_him, std::nullopt},
  };
  for (const PaceRow& row : on_rows)
    EXPECT_EQ(claims_pace_names_check(row.text, row.facts, phrase_book_for(false)), row.want)
        << row.text;
  // The switch takes away first names and deltas; lap names and surnames are still checked.
  InstalledSwitches off{{"s3.pace_names", false}};
  for (const PaceRow& row : on_rows)
    EXPECT_EQ(claims_pace_names_check(row.text, row.facts, phrase_book_for(false)), std::nullopt)
        << row.text;
  EXPECT_EQ(claims_pace_names_check("your best {last_lap}", lap_facts(), phrase_book_for(false)),
            kLastCalledBest);
  EXPECT_EQ(
      claims_pace_names_check("you're quicker than Varnell", lap_facts(), phrase_book_for(false)),
      kBackwards);
}

TEST(claims_best_lap_answer, says_who_has_the_better_best_lap) {
  // "Yes" or "No" tells whether our best is the better one, not whether the sentence was right.
  // Li: 92.30 - 91.00 = 1.3, so No. Varnell at 92.73 is 0.43 slower, said as 0.4, so Yes even to
  // "you're slower".
  EXPECT_EQ(claims_best_lap_answer("you're quicker than Li", lap_facts(), false),
            "No, Li's best is 1.3 quicker.");
  EXPECT_EQ(claims_best_lap_answer("you're slower than Ivo",
                                   lap_facts({{"class_bests", "Ivo Varnell\t92.73"}}), false),
            "Yes, your best is 0.4 quicker than Varnell's.");
  EXPECT_EQ(claims_best_lap_answer("você é mais lento que o Varnell",
                                   lap_facts({{"class_bests", "Ivo Varnell\t92.73"}}), true),
            "Sim, seu melhor é 0,4 mais rápido que o do Varnell.");
  EXPECT_EQ(
      claims_best_lap_answer("o Varnell", lap_facts({{"class_bests", "Ivo Varnell\t92.00"}}), true),
      "Não, o melhor do Varnell é 0,3 mais rápido.");
  // Pereira has no class best, so there is nothing to compare and no answer.
  EXPECT_EQ(claims_best_lap_answer("you're quicker than Pereira", lap_facts(), false),
            std::nullopt);
  EXPECT_EQ(claims_best_lap_answer("you're quicker than Li", Facts{}, false), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
