/*
 * Holds a clause about the driver's own car against the facts and answers keep, cut or rewrite.
 * The tyre check works out which axle, side and state the clause speaks of, picks the fact for
 * those tyres, and compares its band with the bands that the state allows. The car check sorts the
 * clause into undamaged, fine or damaged, then asks the damage facts. In both, a clause that turns
 * out to be about something else is kept. The phrases come from the context's tables, and nothing
 * is stored between calls.
 */
#include "engine/guard/claims/car/car_state_claims.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "engine/guard/claims/claim_readings.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/records/tyre_band.h"
#include "engine/words/pit_words.h"

namespace wendivalo::engine {
namespace {

// Portuguese phrases with the word for front that speak of a car, not an axle.
constexpr std::string_view kAheadPhrases[] = {"à frente", "a frente", "na frente", "da frente"};
constexpr std::string_view kTemperatureWords[] = {"quente", "frio", "temperatura",
                                                  "temp",   "hot",  "cold"};
constexpr std::string_view kBrakeWords[] = {"pastilhas", "freio",  "freios",
                                            "brake",     "brakes", "discos"};

enum class Axle : std::uint8_t { unknown, front, rear };
enum class Side : std::uint8_t { unknown, left, right };

// Pairs the phrases that word a state with the bands under which that wording stands. Both spans
// only point at their lists: the phrases belong to the context, the bands to the constants below.
struct TyreState {
  std::span<const std::string_view> phrases;
  std::span<const std::string_view> bands;
};

constexpr std::string_view kHotBands[] = {"hot"};
constexpr std::string_view kCoolingBands[] = {"cold", "coming_in", "little_under"};
constexpr std::string_view kBitUnderBands[] = {"little_under", "coming_in"};
constexpr std::string_view kComingInBands[] = {"coming_in", "cold", "little_under"};
// The bands overlap, so a near miss is not corrected: "cold" stands on a fact of "coming_in", but
// not on "little_under" or "window".
constexpr std::string_view kColdBands[] = {"cold", "coming_in"};
constexpr std::string_view kWindowBands[] = {"window"};
constexpr std::string_view kWarmBands[] = {"window", "hot"};

bool listed(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A phrase such as "da frente" means the car ahead, so its word for front is no sign of the front
// axle; a rear word beside it still counts. Naming both axles, or neither, gives unknown.
Axle claim_axle(std::string_view lower, const ClaimPhraseTables& phrases) {
  const bool rear = text_has_listed_word(lower, phrases.rear_words);
  if (text_contains_any(lower, kAheadPhrases)) return rear ? Axle::rear : Axle::unknown;
  const bool front = text_has_listed_word(lower, phrases.front_words);
  if (front == rear) return Axle::unknown;
  return front ? Axle::front : Axle::rear;
}

Side claim_tyre_side(std::string_view lower, const ClaimPhraseTables& phrases) {
  const bool left = text_has_listed_word(lower, phrases.left_words);
  const bool right = text_has_listed_word(lower, phrases.right_words);
  if (left == right) return Side::unknown;
  return left ? Side::left : Side::right;
}

// Front and left give "fl_tyre_band", rear with no side gives "rear_tyre_band". With no axle the
// side is dropped and the key is "tyre_band".
std::string tyre_fact_key(Axle axle, Side side) {
  if (axle == Axle::unknown) return "tyre_band";
  if (side == Side::unknown) return axle == Axle::front ? "front_tyre_band" : "rear_tyre_band";
  std::string key(1, axle == Axle::front ? 'f' : 'r');
  key.push_back(side == Side::left ? 'l' : 'r');
  return key.append("_tyre_band");
}

}  // namespace

// The two forms of the clause must have the same length, because the offsets of a phrase found in
// the lowered one are used to cut the original.
ClaimCheckOutcome check_tyre_claim(std::string_view clause, std::string_view clause_lower,
                                   const ClaimContext& context, bool portuguese) {
  const ClaimPhraseTables& phrases = context.phrases;
  // A clause that names neither the tyres nor an axle keeps whatever state it
  // words: the states are looked for only in one that does.
  const bool names_tyres = find_phrase_at_word_bounds(clause_lower, phrases.tyre_words).has_value();
  const Axle axle = claim_axle(clause_lower, phrases);
  if (!names_tyres && axle == Axle::unknown) return ClaimKeep{};
  // The order in which the states are tried: the first that matches decides.
  const TyreState states[] = {{phrases.tyre_too_hot_phrases, kHotBands},
                              {phrases.tyre_cooling_phrases, kCoolingBands},
                              {phrases.tyre_bit_under_phrases, kBitUnderBands},
                              {phrases.tyre_coming_in_phrases, kComingInBands},
                              {phrases.tyre_cold_phrases, kColdBands},
                              {phrases.tyre_window_phrases, kWindowBands},
                              {phrases.tyre_warm_phrases, kWarmBands}};
  std::optional<PhraseMatch> found;
  std::span<const std::string_view> bands;
  for (const TyreState& state : states) {
    found = find_phrase_at_word_bounds(clause_lower, state.phrases);
    if (found) {
      bands = state.bands;
      break;
    }
  }
  if (!found) return ClaimKeep{};

  const Side side = claim_tyre_side(clause_lower, phrases);
  // An axle alone may refer to the handling or the bodywork. Without the tyres named, a side or a
  // temperature word is needed to read the clause as a tyre claim.
  if (!names_tyres) {
    if (side == Side::unknown && !text_contains_any(clause_lower, kTemperatureWords))
      return ClaimKeep{};
  }
  // Brake temperatures, unless the tyres are named too.
  if (text_has_listed_word(clause_lower, kBrakeWords) && !names_tyres) return ClaimKeep{};

  const Facts& facts = context.facts;
  // A general claim of hot or warm tyres stands on `tyre_hot` alone, even when "tyre_band" says
  // "window", so this comes before the band is read.
  if (axle == Axle::unknown && listed(bands, "hot") && fact_present(facts, "tyre_hot"))
    return ClaimKeep{};
  const std::optional<std::string_view> value = fact_text(facts, tyre_fact_key(axle, side));
  // A missing fact cuts the claim. There is no fall back from a wheel or an axle to "tyre_band".
  if (!value) return ClaimCut{ClaimReason::tyre_claim};
  if (listed(bands, *value)) return ClaimKeep{};
  // A wrong claim about a single wheel is cut; only one about an axle or the whole set goes on to
  // be reworded.
  if (axle != Axle::unknown && side != Side::unknown) return ClaimCut{ClaimReason::tyre_claim};

  const std::optional<TyreBand> band = tyre_band_from_word(*value);
  if (!band) return ClaimCut{ClaimReason::tyre_claim};
  const std::string wording = words_tyre_temp_band(portuguese, *band);
  if (wording.empty()) return ClaimCut{ClaimReason::tyre_claim};
  // Only the state phrase is replaced. In "Tyres are cold", with "cold" found at 10 to 14, the
  // first ten characters stay and the new wording follows them.
  std::string corrected(clause.substr(0, found->start));
  corrected.append(wording).append(clause.substr(found->end));
  // The band's wording may be what the clause already says; such a clause is kept rather than
  // rewritten to itself.
  if (lowercase_same_length(corrected) == lowercase_same_length(clause)) return ClaimKeep{};
  return ClaimRewrite{ClaimReason::tyre_claim, std::move(corrected)};
}

ClaimCheckOutcome check_car_state_claim(std::string_view clause_lower,
                                        const ClaimContext& context) {
  const Facts& facts = context.facts;
  const ClaimPhraseTables& phrases = context.phrases;
  const bool says_no_damage =
      find_phrase_at_word_bounds(clause_lower, phrases.no_damage_phrases).has_value();
  // Denying damage takes precedence: a clause that says both "no damage" and that the car is fine
  // does not get the allowance for a light dent below.
  const bool says_fine =
      !says_no_damage &&
      find_phrase_at_word_bounds(clause_lower, phrases.car_fine_phrases).has_value();
  // A clause that speaks of no state of the car keeps: the hedges and the
  // rivals are read only for one that does, which few clauses are.
  if (!says_no_damage && !says_fine &&
      !find_phrase_at_word_bounds(clause_lower, phrases.damaged_phrases))
    return ClaimKeep{};
  if (text_has_listed_word(clause_lower, car_state_hedge_words) ||
      text_has_listed_word(clause_lower, car_state_new_words))
    return ClaimKeep{};
  if (claim_rival_named(context, clause_lower) != nullptr) return ClaimKeep{};

  // The damage facts are read only for a clause about the car's state.
  const auto heavy_in_facts = [&] { return claim_damage_check(facts); };
  // True is read here as damage being present in the facts, so it cuts "no damage" and lets a
  // damaged phrase stand.
  const auto damage_in_facts = [&] { return claim_car_undamaged_check(facts); };
  if (says_no_damage || says_fine) {
    // With `dents_now` at 1 and no heavy damage, flat tyre or `f1_part`, "fine" is kept while "no
    // damage" goes on to the damage facts. At 1.5, or with no such fact, the dent is not light.
    const std::optional<double> dents = claim_fact_number(facts, "dents_now");
    const bool light_dent = dents && *dents > 0.0 && *dents <= 1.0 && !heavy_in_facts() &&
                            !fact_present(facts, "tyre_flat") && !fact_present(facts, "f1_part");
    // A light dent leaves the car fine, though not undamaged.
    if (light_dent && says_fine) return ClaimKeep{};
    return damage_in_facts() ? ClaimCheckOutcome{ClaimCut{ClaimReason::car_state}}
                             : ClaimCheckOutcome{ClaimKeep{}};
  }

  // Here the clause holds a damaged phrase.
  if (!damage_in_facts()) return ClaimCut{ClaimReason::car_state};
  // Heavy words are tried before light ones, so a clause holding both is judged as a claim of
  // heavy damage.
  if (find_phrase_at_word_bounds(clause_lower, phrases.heavy_damage_words)) {
    return heavy_in_facts() ? ClaimCheckOutcome{ClaimKeep{}}
                            : ClaimCheckOutcome{ClaimCut{ClaimReason::car_state}};
  }
  // Playing the damage down is cut only when the facts show both heavy damage and a `heavy_hit`.
  if (find_phrase_at_word_bounds(clause_lower, phrases.light_damage_words) && heavy_in_facts() &&
      fact_present(facts, "heavy_hit"))
    return ClaimCut{ClaimReason::car_state};
  return ClaimKeep{};
}

}  // namespace wendivalo::engine
