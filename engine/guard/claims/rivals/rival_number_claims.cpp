/*
 * Compares numbers quoted about rivals with the numbers held for them. One check looks for a
 * quoted value among a rival's numbers of the fitting kind, the other reads from the wording who
 * is said to be quicker in a sector and compares that with the sector gaps. Both leave a margin
 * for rounding in the text.
 */
#include "engine/guard/claims/rivals/rival_number_claims.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/unicode.h"
#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

bool is_time_kind(int kind) { return kind == 4 || kind == 5 || kind == 19; }
// No kind is in both this set and the time set, which lets claims_rival_has_number split the
// numbers into times, sectors and the rest. The kinds with the wider margin all fall in the rest.
bool is_sector_kind(int kind) { return kind >= 9 && kind <= 14; }

// The gaps are written with one decimal, so they get a wider margin.
double kind_tolerance(int kind) { return kind == 1 || kind == 15 || kind == 16 ? 0.15 : 0.051; }

constexpr std::string_view kQuickerWords[] = {"quicker", "faster",      "gains",
                                              "gaining", "mais rápido", "ganha"};
constexpr std::string_view kSlowerWords[] = {"slower", "loses",      "losing",
                                             "lose",   "mais lento", "perde"};
constexpr std::string_view kDriverWords[] = {"you", "your", "seu", "sua", "voce", "você"};

// npos is the largest value, so a missing word never wins the minimum, and npos comes back when
// none is found.
std::size_t first_of(std::string_view text, std::span<const std::string_view> words) {
  std::size_t first = std::string_view::npos;
  for (const std::string_view word : words) first = std::min(first, text.find(word));
  return first;
}

// Far below any difference the texts can write, far above a double's rounding.
constexpr double kRoundingSlack = 1e-9;

}  // namespace

bool claims_numbers_within(double a, double b, double margin) {
  // The slack puts a difference of exactly the margin outside: 1.65 and 1.5 differ by slightly
  // less than 0.15 as doubles and would otherwise count as within it.
  return std::fabs(a - b) < margin - kRoundingSlack;
}

std::optional<double> claims_number_value(std::string_view token) {
  return claim_lap_time_s(token);
}

bool claims_rival_has_number(const RivalNumbers& rival, std::string_view token, double value,
                             bool sector_clause, bool best_clause) {
  // A colon marks a lap time, which is compared with time kinds even in a sector clause.
  const bool lap_time = token.find(':') != std::string_view::npos;
  for (const RivalNumber& number : rival.numbers) {
    const bool takes_part = lap_time ? is_time_kind(number.kind)
                            : sector_clause
                                ? is_sector_kind(number.kind)
                                : !is_time_kind(number.kind) && !is_sector_kind(number.kind);
    if (!takes_part || !claims_numbers_within(number.value, value, kind_tolerance(number.kind)))
      continue;
    if (!lap_time || best_clause || !rival.best_lap) return true;
    // A time near the best lap, in a clause that does not speak of the best, must fit the last lap
    // as well. With best 92.4 and last 93.1, "1:32.4" is refused; with last 92.5 it passes.
    return !claims_numbers_within(*rival.best_lap, value, 0.15) ||
           (rival.last_lap && claims_numbers_within(*rival.last_lap, value, 0.15));
  }
  return false;
}

bool claims_sector_gap_claim(const Facts& facts, std::string_view token,
                             std::string_view lower_clause, std::span<const RivalNumbers> rivals) {
  // When the facts single out this very sector and one of these rivals, the result is false
  // without a look at the wording.
  if (!facts.empty() && fact_text(facts, "sector_gap_no") == token) {
    const std::optional<std::string_view> singled = fact_text(facts, "sector_gap_driver");
    if (singled && std::any_of(rivals.begin(), rivals.end(),
                               [&](const RivalNumbers& r) { return r.name == *singled; }))
      return false;
  }
  const std::size_t quicker_at = first_of(lower_clause, kQuickerWords);
  const std::size_t slower_at = first_of(lower_clause, kSlowerWords);
  if (quicker_at == std::string_view::npos && slower_at == std::string_view::npos) return false;
  // If both kinds of word occur, the earlier one decides; npos for a missing kind compares as
  // later.
  const bool quicker = quicker_at < slower_at;
  // Only words before the comparison tell whose pace it is: "you are faster" speaks of the driver,
  // "he is faster than you" does not.
  const std::vector<std::string_view> lead_in =
      split_runs(lower_clause.substr(0, std::min(quicker_at, slower_at)), base::is_alphabetic);
  const bool of_driver = std::any_of(lead_in.begin(), lead_in.end(), [](std::string_view word) {
    return std::find(std::begin(kDriverWords), std::end(kDriverWords), word) !=
           std::end(kDriverWords);
  });
  // Only sectors 1 to 3 have a gap; anything else is no claim to test.
  if (token.size() != 1 || token[0] < '1' || token[0] > '3' || rivals.empty()) return false;
  const std::size_t sector = static_cast<std::size_t>(token[0] - '1');
  // "You are quicker" and "he is slower" both mean the rivals are slower; the other two pairings
  // mean they are quicker.
  const bool rivals_quicker = of_driver != quicker;
  // Every rival needs a known gap that passes. For rivals said to be quicker, 0.2 passes and -0.3
  // does not; a gap of 0.02 passes either way. An empty list would give true here, hence the test
  // for it above.
  return std::all_of(rivals.begin(), rivals.end(), [&](const RivalNumbers& r) {
    const std::optional<double> gap = r.sector_gaps[sector];
    return gap && (rivals_quicker ? *gap > -0.05 : *gap < 0.05);
  });
}

}  // namespace wendivalo::engine
