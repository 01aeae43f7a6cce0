/*
 * Pins down how a body of text is cut into clauses, a clause into parts at a conjunction, and
 * clauses joined into a sentence again. clause_pieces gives the raw cuts, empty ones included; a
 * ClauseSource hands out the trimmed, non-empty ones and moves on with each call, through
 * clause_source_next or clause_next_kept.
 */
#include "engine/guard/text/clauses.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

using Views = std::vector<std::string_view>;

Views all_clauses(std::string_view body) {
  Views clauses;
  ClauseSource source{body};
  while (const std::optional<std::string_view> clause = clause_source_next(source))
    clauses.push_back(*clause);
  return clauses;
}

TEST(clause_pieces, cut_at_comma_or_semicolon_before_a_space_keeping_empty_pieces) {
  struct Row {
    std::string_view body;
    Views want;
  };
  // A mark with no space after it stays in the text: 1,9 is one number and the last comma of "a ,
  // b," belongs to "b,". The space before a mark stays as well, which gives "a ".
  const Row rows[] = {
      {"A; B, , C", {"A", "B", "", "C"}},
      {"Gap 1,9 e 2,5; ok", {"Gap 1,9 e 2,5", "ok"}},
      {"a , b,", {"a ", "b,"}},
      {"a, ", {"a", ""}},
      {"a;b,c", {"a;b,c"}},
      {"", {""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    EXPECT_EQ(clause_pieces(row.body), row.want);
  }
}

TEST(clause_source_next, yields_the_trimmed_non_empty_pieces) {
  EXPECT_EQ(all_clauses("A; B, , C"), (Views{"A", "B", "C"}));
  // Only a plain space after the comma cuts; a no-break space is trimmed.
  EXPECT_EQ(all_clauses("  A ;  B,\u00A0, C ,  "), (Views{"A", "B,", "C"}));
  // The raw cuts here are four empty pieces, so the source is at its end on the first call.
  EXPECT_EQ(all_clauses(", ; , "), Views{});
  EXPECT_EQ(all_clauses(""), Views{});
}

TEST(clause_next_kept, shows_every_clause_to_the_check_once_in_order) {
  Views seen;
  // False for A and true from B on, so the first call below has to pass over A and still return B.
  const auto keep_b_and_after = [&](std::string_view clause) {
    seen.push_back(clause);
    return seen.size() >= 2;
  };
  ClauseSource source{"A, B; , C"};
  EXPECT_EQ(clause_next_kept(source, keep_b_and_after), "B");
  EXPECT_EQ(clause_next_kept(source, keep_b_and_after), "C");
  EXPECT_EQ(clause_next_kept(source, keep_b_and_after), std::nullopt);
  EXPECT_EQ(seen, (Views{"A", "B", "C"}));
}

TEST(split_clause_parts, chooses_and_per_clause_else_e) {
  struct Row {
    std::string_view clause;
    std::string_view separator;
    Views parts;
  };
  const Row rows[] = {
      {"closing and closing", " and ", {"closing", "closing"}},
      {"ele tá vindo e encostando", " e ", {"ele tá vindo", "encostando"}},
      {"Box now", " e ", {"Box now"}},
      {"A and B e C", " and ", {"A", "B e C"}},
      {"A AND B", " e ", {"A AND B"}},  // byte for byte, lower case only
      {"A and  and B", " and ", {"A", "", "B"}},
      {" e ", " e ", {"", ""}},
      {"", " e ", {""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    const ClauseParts split = split_clause_parts(row.clause);
    EXPECT_EQ(split.separator, row.separator);
    EXPECT_EQ(split.parts, row.parts);
    // Joining has to give back the clause byte for byte, empty parts included: "A", "" and "B"
    // with " and " make "A and  and B".
    EXPECT_EQ(join_clause_parts(split.parts, split.separator), row.clause);
  }
}

TEST(rebuild_sentence, joins_clauses_and_adds_a_point_only_without_an_end_mark) {
  const std::string_view clauses[] = {"box now", "tyres are gone"};
  EXPECT_EQ(rebuild_sentence(clauses, ""), "box now, tyres are gone.");
  EXPECT_EQ(rebuild_sentence(clauses, "?!"), "box now, tyres are gone?!");
  EXPECT_EQ(rebuild_sentence(std::span(clauses).first(1), "..."), "box now...");
}

}  // namespace
}  // namespace wendivalo::engine
