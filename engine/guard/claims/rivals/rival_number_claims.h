// Whether a number said of a rival is one of his, and whether a sector claim
// ("he is quicker in sector 2") goes against the rivals' sector gaps.
//
//   claims_number_value("1:32,4")                              -> 92.4
//   claims_rival_has_number(rival, "1.2", 1.2, false, false)  -> true  (his gap 1.3)
//   claims_sector_gap_claim(facts, "2", "he is quicker in sector 2", rivals)
//       -> true when every rival's sector-2 gap is above -0.05
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/guard/claims/rivals/rival_table.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The number as said: a decimal with a point or a comma, or minutes, a colon
// and seconds (in seconds). "1.2.3", "1:" and ":30" give nothing.
std::optional<double> claims_number_value(std::string_view token);

// Whether two numbers read from decimal texts are closer than the margin. A
// difference that is the margin itself, as the texts write it ("1.25" and
// "1.4" against 0.15), is never closer, whatever the doubles round it to.
bool claims_numbers_within(double a, double b, double margin);

// Whether the rival has the number: a lap time (the token holds ":") against
// his lap times, a number in a sector clause against his sector numbers, any
// other against the rest, each within its kind's tolerance. A lap time that is
// only his best lap, said without a best word, is not his.
bool claims_rival_has_number(const RivalNumbers& rival, std::string_view token, double value,
                             bool sector_clause, bool best_clause);

// Whether the facts contradict the sector claim of the lower-cased clause
// about sector `token` ("1" to "3"): the claim says the rivals are quicker (or
// slower) there and every rival's gap in that sector says otherwise. The
// sector the digest singles out for one of them is never contradicted.
bool claims_sector_gap_claim(const Facts& facts, std::string_view token,
                             std::string_view lower_clause, std::span<const RivalNumbers> rivals);

}  // namespace wendivalo::engine
