/*
 * Both searches only read the caller's rows: one returns copied names, the other a pointer into
 * those rows that is valid no longer than they are.
 */
#include "engine/digest/rival_row_picks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/words.h"

namespace wendivalo::engine {
namespace {

// Closer than this either way, a flagged driver is worth a warning.
constexpr double kNearS = 1.5;

}  // namespace

std::vector<std::string> facts_entries_collect(std::span<const RivalRow> rows,
                                               std::span<const std::string> flagged) {
  std::vector<std::string> drivers;
  for (const RivalRow& row : rows) {
    // Testing for "not less than" instead of "at least" also drops a NaN gap. A gap of -1.4
    // passes, one of exactly 1.5 does not, and a row without a gap is skipped before the value is
    // read.
    if (row.rel == "you" || row.laps_apart != 0 || !row.gap_s || !(std::fabs(*row.gap_s) < kNearS))
      continue;
    const bool is_flagged = std::any_of(
        flagged.begin(), flagged.end(),
        [&](const std::string& name) { return base::equal_ignoring_ascii_case(name, row.driver); });
    if (is_flagged) drivers.push_back(row.driver);
  }
  return drivers;
}

const RivalRow* facts_values_extend(std::span<const RivalRow> rows, std::string_view driver) {
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const RivalRow& row) { return row.driver == driver; });
  return found == rows.end() ? nullptr : &*found;
}

}  // namespace wendivalo::engine
