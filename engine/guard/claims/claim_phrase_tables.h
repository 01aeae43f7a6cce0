// The claim book: the words by which the guard tells what a radio line claims
// (a gap trend, a reach verdict, a tyre or fuel state, a box call ...), one
// instance per radio language. Phrases are lower case; a phrase ending in "*"
// matches any word that begins with what comes before the star. The order of
// each list is part of its meaning (where a list is searched, the first hit
// decides), and the two languages' lists differ in length.
//
//   const ClaimPhraseTables& words = claim_phrase_tables(portuguese);
//   find_phrase_at_word_bounds(lower, words.reach_lost_phrases)
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace wendivalo::engine {

// A word with the number it says ("third" 3, "dois" 2).
struct WordNumber {
  std::string_view word;
  std::uint8_t number = 0;

  bool operator==(const WordNumber&) const = default;
};

struct ClaimPhraseTables {
  // A rival cannot be caught.
  std::span<const std::string_view> reach_lost_phrases;
  // A rival can still be caught.
  std::span<const std::string_view> reach_kept_phrases;
  // A gap that is closing.
  std::span<const std::string_view> trend_closing_phrases;
  // A gap that is opening.
  std::span<const std::string_view> trend_opening_phrases;
  // A gap that holds steady.
  std::span<const std::string_view> trend_steady_phrases;
  // We are catching the car ahead.
  std::span<const std::string_view> catching_him_phrases;
  // Things a call can be about (corners, pit, tyres ...).
  std::span<const std::string_view> object_words;
  // Words for the tyres.
  std::span<const std::string_view> tyre_words;
  // Tyre states, coldest first.
  std::span<const std::string_view> tyre_cold_phrases;
  std::span<const std::string_view> tyre_coming_in_phrases;
  std::span<const std::string_view> tyre_bit_under_phrases;
  std::span<const std::string_view> tyre_window_phrases;
  std::span<const std::string_view> tyre_warm_phrases;
  std::span<const std::string_view> tyre_too_hot_phrases;
  std::span<const std::string_view> tyre_cooling_phrases;
  // Axles and sides of the car.
  std::span<const std::string_view> front_words;
  std::span<const std::string_view> rear_words;
  std::span<const std::string_view> left_words;
  std::span<const std::string_view> right_words;
  // Calls to box.
  std::span<const std::string_view> box_call_phrases;
  // Calls to attack or make the pass.
  std::span<const std::string_view> attack_phrases;
  // Calls to defend.
  std::span<const std::string_view> defend_phrases;
  // Calls to stay out.
  std::span<const std::string_view> stay_out_phrases;
  // Words that make a call conditional.
  std::span<const std::string_view> condition_words;
  // Words that negate a claim.
  std::span<const std::string_view> negation_words;
  // Topic words: damage, fuel, a flat, a penalty, strategy, weather.
  std::span<const std::string_view> damage_words;
  std::span<const std::string_view> fuel_topic_words;
  std::span<const std::string_view> flat_words;
  std::span<const std::string_view> penalty_words;
  std::span<const std::string_view> strategy_words;
  std::span<const std::string_view> weather_words;
  // The car is undamaged.
  std::span<const std::string_view> no_damage_phrases;
  // The car is fine.
  std::span<const std::string_view> car_fine_phrases;
  // The car is damaged.
  std::span<const std::string_view> damaged_phrases;
  // How bad the damage is.
  std::span<const std::string_view> heavy_damage_words;
  std::span<const std::string_view> light_damage_words;
  // Fuel states.
  std::span<const std::string_view> fuel_enough_phrases;
  std::span<const std::string_view> fuel_tight_phrases;
  std::span<const std::string_view> fuel_short_phrases;
  std::span<const std::string_view> fuel_save_phrases;
  // Words for the fuel and for the energy.
  std::span<const std::string_view> fuel_words;
  std::span<const std::string_view> energy_words;
  // Where the driver would finish.
  std::span<const std::string_view> finish_words;
  // Ordinals with their numbers.
  std::span<const WordNumber> ordinal_words;
  // Laps, and the laps that remain.
  std::span<const std::string_view> lap_words;
  std::span<const std::string_view> remaining_words;
  // Small number words with their numbers.
  std::span<const WordNumber> number_words;
  // Pronouns that stand for a car named elsewhere.
  std::span<const std::string_view> pronoun_words;
  // Units and small words that may stand beside a number.
  std::span<const std::string_view> unit_words;
};

// English, or Brazilian Portuguese when the flag is set.
const ClaimPhraseTables& claim_phrase_tables(bool portuguese);

}  // namespace wendivalo::engine
