/*
 * Checks guard_side_word_for_name, which looks for the first clause naming a driver and answers
 * "ahead", "behind" or "beside" for where that driver is, or nothing. Commas, semicolons and full
 * stops part the clauses, so one driver's side word is not given to another.
 */
#include "engine/guard/text/side_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace wendivalo::engine {
namespace {

TEST(guard_side_word_for_name, reads_the_first_clause_that_names_the_driver) {
  struct Row {
    std::string_view text;
    std::string_view name;
    std::optional<std::string_view> want;
  };
  // The answer is the driver's side, not the word said: in "you start behind silva" it is you who
  // are behind, so silva is "ahead". In "rossi ahead. silva" the clause with silva has no side
  // word, and none is borrowed from the clause before.
  const Row rows[] = {
      {"rossi is behind, silva is ahead", "rossi", "behind"},
      {"rossi is behind, silva is ahead", "silva", "ahead"},
      {"rossi is behind, silva is ahead", "costa", std::nullopt},
      {"você larga atrás do silva", "silva", "ahead"},
      {"você larga atrás da silva", "silva", "ahead"},
      {"you start behind silva; rossi behind you", "silva", "ahead"},
      {"you start behind silva; rossi behind you", "rossi", "behind"},
      {"silva beside you. rossi ahead", "silva", "beside"},
      {"silva do teu lado", "silva", "beside"},
      {"silva ao lado e atrás", "silva", "beside"},  // beside is asked first
      {"silva na frente", "silva", "ahead"},
      {"silva segue", "silva", "ahead"},
      {"silva atrás", "silva", "behind"},
      {"silva starts p3", "silva", std::nullopt},
      {"Silva is ahead", "silva", std::nullopt},  // the caller lowers both
      {"rossi ahead. silva", "silva", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " / " + std::string(row.name));
    EXPECT_EQ(guard_side_word_for_name(row.text, row.name), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
