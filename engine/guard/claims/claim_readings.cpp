/*
 * Turns fact texts and clauses into the numbers and yes-or-no answers that claim checks work with.
 * The number readings all end in claim_decimal_number, which gives nothing for a text that is no
 * number; the damage and race-math tests treat such a gap as a condition not met. No state is kept
 * between calls, so their order does not matter.
 */
#include "engine/guard/claims/claim_readings.h"

#include <string>

#include "base/numbers.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_replace.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

std::string commas_to_points(std::string_view text) {
  return guard_text_replace_char(text, U',', ".");
}

}  // namespace

std::optional<double> claim_decimal_number(std::string_view text) {
  std::string_view body = text;
  // The sign is dropped only to check the character after it; the parser still gets the whole
  // text. A second sign, as in "--5", fails the check.
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  // Keeps "inf", "nan" and the like out: a number starts with a digit or a point.
  if (body.empty() || !(is_ascii_digit(body.front()) || body.front() == '.')) return std::nullopt;
  return base::parse_double(text);
}

std::optional<double> claim_fact_number(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> text = fact_text(facts, key);
  if (!text) return std::nullopt;
  return claim_decimal_number(commas_to_points(*text));
}

bool claim_damage_check(const Facts& facts) {
  if (fact_present(facts, "heavy_hit") || fact_is(facts, "impact_severity", "heavy") ||
      fact_present(facts, "badly_dented") || fact_is(facts, "repair_why", "unsafe") ||
      fact_is(facts, "repair_verdict", "box") || fact_present(facts, "tyre_flat"))
    return true;
  // Both limits are inclusive: 3 panels or a part at 30 are enough, 2 panels or 29.9 are not.
  const std::optional<double> panels = claim_fact_number(facts, "dented_panels");
  if (panels && *panels >= 3.0) return true;
  const std::optional<double> part = claim_fact_number(facts, "f1_part_pct");
  return part && *part >= 30.0;
}

// True means damage was found. A count of 0 in the first two facts shows none, whereas the keys in
// the loop are tested by presence and not read as numbers.
bool claim_car_undamaged_check(const Facts& facts) {
  const std::optional<double> dents = claim_fact_number(facts, "dents_now");
  if (dents && *dents > 0.0) return true;
  const std::optional<double> panels = claim_fact_number(facts, "dented_panels");
  if (panels && *panels > 0.0) return true;
  for (const std::string_view key :
       {"tyre_flat", "f1_part", "suspension_pct", "damage_pct", "badly_dented"})
    if (fact_present(facts, key)) return true;
  return false;
}

std::uint8_t claim_side_word(std::string_view text) {
  const bool behind = text_contains_any(text, {"atrás", "atras", "behind"});
  const bool ahead =
      text_contains_any(text, {"à frente", "a frente", "na frente", "ahead", "in front"});
  if (ahead && !behind) return 0;
  if (behind && !ahead) return 1;
  return 2;
}

bool claim_fuel_phrase(std::string_view lowered_clause, bool names_fuel, bool names_energy,
                       std::span<const std::string_view> phrases) {
  const std::optional<PhraseMatch> found = find_phrase_at_word_bounds(lowered_clause, phrases);
  if (!found) return false;
  if (names_fuel || names_energy) return true;
  // Looks for the stem in the matched phrase, not in the clause, and only in the one match found,
  // so the order of `phrases` can decide the answer.
  return text_contains_any(found->phrase,
                           {"combust", "energ", "fuel", "economiz", "save", "poup", "lift"});
}

bool box_reason_has(std::optional<std::string_view> reasons, const Facts& facts,
                    std::string_view word) {
  // Without a list, `word` plays no part. An empty list still counts as a list: it holds no named
  // reason, and `box_reason` is not consulted.
  if (!reasons) return fact_present(facts, "box_reason");
  std::string_view rest = *reasons;
  while (true) {
    const std::size_t cut = rest.find(',');
    if (rest.substr(0, cut) == word) return true;
    if (cut == std::string_view::npos) return false;
    rest.remove_prefix(cut + 1);
  }
}

std::optional<double> claim_lap_time_s(std::string_view text) {
  const std::string points = commas_to_points(text);
  const std::string_view view = points;
  const std::size_t colon = view.find(':');
  if (colon == std::string_view::npos) return claim_decimal_number(view);
  const std::optional<double> minutes = claim_decimal_number(view.substr(0, colon));
  const std::optional<double> seconds = claim_decimal_number(view.substr(colon + 1));
  if (!minutes || !seconds) return std::nullopt;
  // "1:23,4" has become "1:23.4" and is cut into 1 and 23.4, giving 1 * 60 + 23.4 = 83.4.
  return *minutes * 60.0 + *seconds;
}

// Role "leader" with word "pace" reads the fact "leader_pace". Commas are not turned into points
// as in claim_fact_number, so "1,4" gives nothing.
std::optional<double> claims_role_fact_number(std::string_view role, std::string_view word,
                                              const Facts& facts) {
  const std::optional<std::string_view> text =
      fact_text(facts, std::string(role).append("_").append(word));
  return text ? claim_decimal_number(*text) : std::nullopt;
}

bool claims_pace_gain_word(std::string_view role, const Facts& facts) {
  if (!fact_present(facts, std::string(role).append("_quicker"))) return false;
  const std::optional<double> pace = claims_role_fact_number(role, "pace", facts);
  const std::optional<double> gain = claims_role_fact_number(role, "gain", facts);
  // Equality counts as catching him: pace 0.4 against gain 0.4 is true. With either number
  // missing, the "_quicker" fact alone is not enough.
  return pace && gain && *pace >= *gain;
}

}  // namespace wendivalo::engine
