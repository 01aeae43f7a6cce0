/*
 * Runs pt_and_split_next over whole clauses and compares the pieces in order, exactly as cut, so a
 * blank that is not part of the " e " separator must survive in its piece.
 */
#include "engine/guard/claims/pt_and_split.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

TEST(pt_and_split_next, splits_at_the_conjunction_and_skips_blank_pieces) {
  using Pieces = std::vector<std::string_view>;
  struct Row {
    std::string_view clause;
    Pieces want;
  };
  // "  entra e  sai " loses just one blank on each side of the "e", leaving "  entra" and " sai ".
  // A piece holding a lone non-breaking space counts as blank and is dropped.
  const Row rows[] = {
      {"entra e sai", {"entra", "sai"}},
      {"entra e ", {"entra"}},
      {"  entra e  sai ", {"  entra", " sai "}},
      {"freia e \u00A0 e acelera", {"freia", "acelera"}},
      {"segue em frente", {"segue em frente"}},
      {"entrae sai", {"entrae sai"}},
      {" e ", {}},
      {"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.clause);
    EXPECT_EQ(pt_and_split_next(row.clause), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
