/*
 * Compares the cars a line names with the cars the facts support, and answers true on a mismatch.
 * One check takes a line with a race-math placeholder and wants its target named and no other car.
 * The other takes a line saying that a car must stop and wants each car it names backed by a stop
 * or energy fact. Both match lower-cased words against lower-cased names, so a name that skips the
 * lowering would not be found.
 */
#include "engine/guard/claims/rivals/race_math_stops.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/claims/claim_words.h"
#include "engine/guard/claims/rivals/rival_roles.h"
#include "engine/guard/grounding/placeholders.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/fact_rows.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

// `key` is compared with the roles found in the text and also builds the "<key>_driver" fact name
// and the "P{<key>_place}" placeholder, so all three must change together.
struct RaceMathTarget {
  std::string_view key;
  std::span<const std::string_view> words;
};

// These lists are searched for in lower-cased text, so an entry with a capital would not match.
constexpr std::string_view kLeaderWords[] = {"líder",  "lider",  "leader",  "lead",    "win",
                                             "vencer", "ganhar", "vitória", "primeiro"};
constexpr std::string_view kPodiumWords[] = {"pódio", "podio", "podium"};
constexpr std::string_view kTwoAheadWords[] = {"duas posições", "dois lugares", "two places",
                                               "two positions"};
constexpr std::string_view kThreeAheadWords[] = {"três posições", "tres posições", "três lugares",
                                                 "three places", "three positions"};
constexpr RaceMathTarget kTargets[] = {{"leader", kLeaderWords},
                                       {"podium", kPodiumWords},
                                       {"two_ahead", kTwoAheadWords},
                                       {"three_ahead", kThreeAheadWords}};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool one_of(std::span<const std::string> list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

bool one_of(std::span<const std::string_view> list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// "Kai Halden" gives "halden". An absent fact or an empty word gives nothing, so no empty name
// reaches the comparisons.
std::optional<std::string> fact_last_word(const Facts& facts, std::string_view key) {
  const std::optional<std::string_view> value = fact_text(facts, key);
  if (!value) return std::nullopt;
  const std::string_view word = last_white_space_word(*value);
  if (word.empty()) return std::nullopt;
  return base::to_lower(word);
}

// Every word of the name counts, not just the last: "Kai Halden" gives "kai" and "halden". Single
// characters are dropped, as an initial would match a stray one-letter word. Without the fact the
// list is empty, and any listed surname in the text then counts as another car.
std::vector<std::string> target_names(const Facts& facts, std::string_view key) {
  std::vector<std::string> names;
  if (const std::optional<std::string_view> driver = fact_text(facts, std::string(key) + "_driver"))
    for (const std::string_view word : base::split_white_space(*driver))
      if (text_char_count(word) >= 2) names.push_back(base::to_lower(word));
  return names;
}

bool is_letter(char32_t c) { return base::is_alphabetic(c); }

}  // namespace

bool claims_race_math_other_car(std::string_view text, const Facts& facts) {
  return claims_race_math_other_car(text, DerivedFacts{facts});
}

bool claims_race_math_other_car(std::string_view text, const DerivedFacts& derived) {
  const Facts& facts = derived.facts;
  // Most lines hold no race-math placeholder: nothing to judge, nothing to read.
  const std::vector<std::string_view> math_roles = claims_race_math_roles(text);
  if (math_roles.empty()) return false;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  // Placeholders go first, so that the key inside one, such as "leader", does not pass for a
  // spoken target word.
  const std::string_view lower =
      lower_case_into(text_without_placeholders(text), lower_buffer, lower_spill);
  const std::vector<std::string_view> words = claims_text_words(lower);
  // The last word of each `drivers` line, lower-cased, of two characters or more.
  const std::vector<std::string_view> surnames = derived_driver_surnames_lower(derived, 2);
  for (const RaceMathTarget& target : kTargets) {
    if (!one_of(math_roles, target.key)) continue;
    const std::vector<std::string> names = target_names(facts, target.key);
    const bool named = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& name) { return one_of(words, name); }) ||
                       contains(text, "P{" + std::string(target.key) + "_place}") ||
                       text_contains_any(lower, target.words);
    // With "Kai Halden" as the leader, "varnell" in the text is a mismatch if `drivers` lists him,
    // even when Halden is named too.
    if (std::any_of(surnames.begin(), surnames.end(), [&](std::string_view surname) {
          return !one_of(names, surname) && one_of(words, surname);
        }))
      return true;
    // A neighbour's placeholder is accepted only if that neighbour is the target itself. Here a
    // missing fact counts as a mismatch, unlike in the stop check.
    for (const auto& [placeholder, key] :
         {std::pair<std::string_view, std::string_view>{"{driver_ahead}", "driver_ahead"},
          {"{driver_behind}", "driver_behind"}}) {
      if (!contains(text, placeholder)) continue;
      const std::optional<std::string> car = fact_last_word(facts, key);
      if (facts.empty() || !car || !one_of(names, *car)) return true;
    }
    if (!named) return true;
  }
  return false;
}

// The comparison is strict: 12 laps left against energy for 11.5 is short, against 12 it is not. A
// missing or unreadable number never counts as short.
bool claims_energy_short_of_finish(const Facts& facts, std::string_view key) {
  if (facts.empty()) return false;
  const std::optional<std::string_view> energy = fact_text(facts, key);
  const std::optional<std::string_view> left = fact_text(facts, "laps_left");
  if (!energy || !left) return false;
  const std::optional<double> energy_laps = base::parse_finite_double(*energy);
  const std::optional<double> laps_left = base::parse_finite_double(*left);
  return energy_laps && laps_left && *laps_left > *energy_laps;
}

bool claims_rival_stop_check(std::string_view text, const Facts& facts, const PhraseBook& phrases) {
  return claims_rival_stop_check(text, DerivedFacts{facts}, phrases);
}

bool claims_rival_stop_check(std::string_view text, const DerivedFacts& derived,
                             const PhraseBook& phrases) {
  const Facts& facts = derived.facts;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(text, lower_buffer, lower_spill);
  if (!text_contains_any(lower, phrases.must_stop)) return false;

  // Cars that may be said to stop: the one in `stop_next`, and a neighbour whose energy runs out
  // before the finish.
  std::vector<std::string> allowed;
  if (auto car = fact_last_word(facts, "stop_next")) allowed.push_back(std::move(*car));
  if (auto car = fact_last_word(facts, "driver_ahead");
      car && claims_energy_short_of_finish(facts, "energy_laps_ahead"))
    allowed.push_back(std::move(*car));
  if (auto car = fact_last_word(facts, "driver_behind");
      car && claims_energy_short_of_finish(facts, "energy_laps_behind"))
    allowed.push_back(std::move(*car));

  std::vector<std::string> named;
  const std::vector<std::string_view> words = split_runs(lower, is_letter);
  // Surnames under three characters are not looked for in the text, but a placeholder below can
  // still add one.
  for (const std::string_view surname : derived_driver_surnames_lower(derived, 3))
    if (one_of(words, surname)) named.emplace_back(surname);
  // A placeholder without its fact adds no name, so it cannot cause a mismatch by itself.
  for (const auto& [placeholder, key] :
       {std::pair<std::string_view, std::string_view>{"{driver_ahead}", "driver_ahead"},
        {"{driver_behind}", "driver_behind"},
        {"{stop_next}", "stop_next"}})
    if (contains(text, placeholder))
      if (auto car = fact_last_word(facts, key)) named.push_back(std::move(*car));

  if (named.empty()) return false;
  if (allowed.empty()) return true;
  // One unbacked car is enough: with only "halden" allowed, naming Halden and Varnell gives true.
  return std::any_of(named.begin(), named.end(),
                     [&](const std::string& car) { return !one_of(allowed, car); });
}

}  // namespace wendivalo::engine
