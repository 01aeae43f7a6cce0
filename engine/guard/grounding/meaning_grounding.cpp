#include "engine/guard/grounding/meaning_grounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/grounding/fact_owners.h"
#include "engine/guard/grounding/key_meanings.h"
#include "engine/guard/grounding/label_texts.h"
#include "engine/guard/grounding/line_grounding.h"
#include "engine/guard/text/derived_facts.h"
#include "engine/guard/text/line_text.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/spoken_numbers.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kTurnWords[] = {"curva", "turn", "corner"};
constexpr std::string_view kLapWordsBefore[] = {"lap", "volta"};
// "Vargas a 3,7", "Dahl at 1.4": a rival and a bare number after "a" or "at"
// say how far he is.
constexpr std::string_view kAtWords[] = {"a", "à", "at"};
// "1.4 to Dahl", "1,4 pro Dahl": a number said to a car is the gap to it.
constexpr std::string_view kToCarWords[] = {"to ", "pro ", "pra ", "para o ", "para a ", "até o "};
constexpr std::string_view kMoreWords[] = {"more ", "extra ", "further ", "full "};
constexpr std::string_view kFasterWords[] = {"quicker", "faster", "mais rápid*", "mais rapid*"};
constexpr std::string_view kSlowerWords[] = {"slower", "mais lent*"};
constexpr std::string_view kSectorWords[] = {"sector", "setor"};
constexpr std::string_view kDamageWords[] = {"damage*", "dano*", "avaria*"};

// Which side of the car a clause names.
constexpr std::string_view kFrontWords[] = {"front*", "frente", "dianteir*", "fl",
                                            "fr",     "lf",     "rf"};
constexpr std::string_view kRearWords[] = {"rear*",   "traseir*", "atrás", "atras", "de trás",
                                           "de tras", "rl",       "rr",    "lr"};
constexpr std::string_view kLeftSideWords[] = {"left", "esquerd*", "fl", "rl", "lf", "lr"};
constexpr std::string_view kRightSideWords[] = {"right", "direit*", "fr", "rr", "rf"};
constexpr std::string_view kHottestWords[] = {"hottest", "mais quente", "peak", "pico"};

bool is_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x80 && base::is_alphabetic(c));
}

std::string_view trim_leading_white(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const base::Utf8Char c = base::utf8_char_at(text, pos);
    if (!c.ok || !base::is_white_space(c.code_point)) break;
    pos += c.length;
  }
  return text.substr(pos);
}

std::string_view trim_trailing_white(std::string_view text) {
  while (!text.empty()) {
    const base::Utf8Char c = base::utf8_char_before(text, text.size());
    if (!c.ok || !base::is_white_space(c.code_point)) break;
    text.remove_suffix(c.length);
  }
  return text;
}

bool starts_with_any(std::string_view text, std::span<const std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return !w.empty() && text.starts_with(w); });
}

// The fact's value, read already, is the number or its seconds text; a label
// number binds only the sector numbers.
bool fact_value_equals(const FactValueContext& context, KeyRole role, std::string_view value) {
  if (context.label && role != KeyRole::sector_number) return false;
  return value == context.number || value == context.seconds_text;
}

// The meaning row of each numeric key, by the key's index; -1 for none.
const std::array<std::int8_t, 379>& row_of_key() {
  static const std::array<std::int8_t, 379> rows = [] {
    std::array<std::int8_t, 379> out{};
    out.fill(-1);
    const std::span<const std::string_view> keys = numeric_fact_keys();
    const std::span<const MeaningRow> table = meaning_rows();
    for (std::size_t i = 0; i < keys.size() && i < out.size(); ++i)
      for (std::size_t r = 0; r < table.size(); ++r)
        if (table[r].key == keys[i]) out[i] = static_cast<std::int8_t>(r);
    return out;
  }();
  return rows;
}

// What the whole line's grounding reads of the facts, taken once per line.
struct LineFacts {
  const DerivedFacts* derived = nullptr;
  std::span<const NumericFact> numeric;  // in key order
  // The derived car names with the line's label masks, for a line that has
  // masks; the others read the derived names as they are.
  std::optional<CarNames> masked_names;
  CarText cars;
  // The corner book's corner names, by corner number less one, read at the
  // first number that a corner's fact could back.
  std::optional<std::vector<std::string_view>> corner_names;
  // The word lists each part, clause and sentence of the line was asked.
  WordAnswers answers;
};

std::span<const std::string_view> labels_of(const LineFacts& line) {
  return derived_labels(*line.derived);
}

// A role surname with digits, and a class name with digits ("GT3"), stand
// in the line as their labels' masks.
void mask_role_labels(CarNames& names, std::span<const std::string_view> labels) {
  for (std::size_t i = 0; i < kRoleCount; ++i) {
    if (names.role_labels[i].empty()) continue;
    const std::string_view surname = last_white_space_word(names.role_labels[i]);
    for (std::size_t l = 0; l < labels.size(); ++l)
      if (lowercase_same_length(labels[l]) == surname) names.role_tokens[i] = label_mask_token(l);
  }
  for (std::size_t l = 0; l < labels.size() && !names.class_name.empty(); ++l)
    if (lowercase_same_length(labels[l]) == names.class_name) {
      names.class_name = label_mask_token(l);
      break;
    }
}

// `lower` is lowercase_same_length(text).
// Read into `line` in place: its word answers are too many to copy.
void read_line_facts(LineFacts& line, const DerivedFacts& derived, std::string_view text,
                     std::string_view lower) {
  line.derived = &derived;
  line.numeric = derived_numeric_facts(derived);
  const CarNames& names = derived_car_names(derived);
  if (text.find("\xEE\x80\x80") != std::string_view::npos) {
    line.masked_names = names;
    mask_role_labels(*line.masked_names, labels_of(line));
  }
  line.cars = car_text_of(text, lower, line.masked_names ? *line.masked_names : names);
}

// Whether the sentence names corner `n` of the corner book, by its name as
// written or masked.
bool sentence_names_corner(LineFacts& line, const Facts& facts, std::string_view sentence,
                           std::uint8_t n) {
  if (!line.corner_names) {
    line.corner_names.emplace();
    std::string_view rows = fact_text(facts, "corner_fixes").value_or("");
    while (!rows.empty()) {
      const std::size_t feed = rows.find('\n');
      const std::string_view row = rows.substr(0, feed);
      line.corner_names->push_back(trim_trailing_white(row.substr(0, row.find('\t'))));
      rows.remove_prefix(feed == std::string_view::npos ? rows.size() : feed + 1);
    }
  }
  if (n == 0 || n > line.corner_names->size()) return false;
  const std::string_view name = (*line.corner_names)[n - 1];
  if (name.empty()) return false;
  if (sentence.find(name) != std::string_view::npos) return true;
  const std::span<const std::string_view> labels = labels_of(line);
  for (std::size_t l = 0; l < labels.size(); ++l)
    if (labels[l] == name && sentence.find(label_mask_token(l)) != std::string_view::npos)
      return true;
  return false;
}

// What one number of the line is, from the words around it.
struct NumberSite {
  std::size_t at = 0;  // offset in the line
  std::string_view number;
  std::string seconds_text;
  std::optional<double> value;
  std::optional<std::string> lap_form;
  std::string_view rest;    // lower case
  std::string_view before;  // the text copied since the previous number, as written
  std::optional<FactUnit> unit;
  PlaceRanges ranges;
  std::string_view part;      // lower case
  std::string_view clause;    // lower case
  std::string_view sentence;  // lower case
  // The same three, each prepared once for the many word lists asked of it.
  PhraseSearchText part_words;
  PhraseSearchText clause_words;
  PhraseSearchText sentence_words;
  bool label = false;
  bool lap_word_before = false;
  bool at_word_before = false;
  bool to_word_after = false;
  bool rate = false;          // a per-lap phrase right after the number
  bool per_lap_part = false;  // a per-lap phrase in its part of the clause
  bool delta = false;
  bool left = false;
  bool done = false;
  bool tank = false;
  // Read once a fact's value fits the number: most numbers have none.
  CarSet cars = 0;
  std::optional<LapTimeOwner> lap_owner;  // read at the first lap-time fact
  WordAnswers* answers = nullptr;         // the line's
};

bool has_word(const NumberSite& site, const PhraseSearchText& scope,
              std::span<const std::string_view> words) {
  return text_has_word(scope, words, *site.answers);
}

bool names_meaning(const NumberSite& site, const PhraseSearchText& scope,
                   const FactMeaning& meaning) {
  if (has_word(site, scope, meaning.words)) return true;
  return !meaning.weak_words.empty() && has_word(site, scope, meaning.weak_words) &&
         !has_word(site, scope, meaning.unless);
}

PlaceWords place_words(const NumberSite& site) {
  return {site.part_words, site.clause_words, site.sentence_words};
}

bool is_rate(std::string_view rest, const PhraseBook& book) {
  const std::string_view cuts[] = {book.seconds_word, book.second_word, "seconds", "second", "s "};
  for (std::string_view cut : cuts) {
    if (!cut.empty() && rest.starts_with(cut)) {
      rest.remove_prefix(cut.size());
      break;
    }
  }
  return starts_with_any(trim_leading_white(rest), book.per_lap);
}

// How a fact's value matched the number.
enum class Match : std::uint8_t { exact, lap_form, near, whole_gap };

struct Candidate {
  std::size_t index = 0;  // in numeric_fact_keys
  Match match = Match::exact;
  double distance = 0.0;
};

// A count with a left word is the laps left, or the laps of fuel or energy
// with a tank word, or the time left said in minutes or hours, or a count
// said with its own unit ("2 stops left"); one with a done word is the laps
// done.
bool count_allows(const NumberSite& site, const KeyMeaning& key) {
  if (site.number.find(':') != std::string_view::npos) return true;  // a time, no count
  if (site.left) {
    // "25 laps of fuel left" is the fuel's, not the race's.
    if (key.role == KeyRole::laps_left) return !site.tank;
    if (key.role == KeyRole::tank_laps) return site.tank;
    if (key.role == KeyRole::time_left_min) return site.unit == FactUnit::minutes;
    if (key.role == KeyRole::time_left_h) return site.unit == FactUnit::hours;
    // Nothing is left of a temperature or a pressure: "102 degrees left" is
    // no reading of the car.
    return site.unit && *site.unit != FactUnit::laps && *site.unit != FactUnit::celsius &&
           *site.unit != FactUnit::psi && *site.unit != FactUnit::kpa && *site.unit == key.unit;
  }
  if (site.done) return key.role == KeyRole::laps_done;
  return true;
}

// The tests that need no words of a meaning: the unit, the count words, the
// rate, a comparison.
bool key_fits_site(const NumberSite& site, const KeyMeaning& key, bool gbm) {
  if (!key.meaning) return false;
  if (site.label) {
    if (key.role == KeyRole::sector_number) return true;
    return key.role == KeyRole::damage_sector && has_word(site, site.clause_words, kDamageWords);
  }
  if (key.role == KeyRole::sector_number || key.role == KeyRole::damage_sector) return false;
  // A lap time is written as one, or as its seconds from a minute up.
  if (key.unit == FactUnit::lap_time && !site.lap_form &&
      site.number.find(':') == std::string_view::npos)
    return false;
  if (key.unit == FactUnit::lap_number) {
    if (!site.lap_word_before) return false;
  } else if (site.lap_word_before && key.unit != FactUnit::lap_time && !site.unit) {
    // "lap 18" is a lap's number, not a count of anything.
    return false;
  } else if (!unit_fits(site.unit, key.unit)) {
    return false;
  }
  if (!count_allows(site, key)) return false;
  if (site.rate && !key.rate) return false;
  if (key.rate && !site.per_lap_part) return false;
  if (gbm && site.delta && is_gap_meaning(key.meaning)) return false;
  return true;
}

// Whether a clause that names one side of the car rules the key out.
bool wheel_fits(const NumberSite& site, const PhraseSearchText& scope, Wheel wheel) {
  if (wheel == Wheel::any) return true;
  const bool front = has_word(site, scope, kFrontWords);
  const bool rear = has_word(site, scope, kRearWords);
  const bool hottest = has_word(site, scope, kHottestWords);
  if (wheel == Wheel::hottest) return (!front && !rear) || hottest;
  if (hottest) return false;
  const bool key_front =
      wheel == Wheel::front || wheel == Wheel::front_left || wheel == Wheel::front_right;
  if (front != rear && front != key_front) return false;
  if (wheel == Wheel::front || wheel == Wheel::rear) return true;
  const bool left = has_word(site, scope, kLeftSideWords);
  const bool right = has_word(site, scope, kRightSideWords);
  const bool key_left = wheel == Wheel::front_left || wheel == Wheel::rear_left;
  return left == right || (front || rear) == false || left == key_left;
}

bool side_named(const NumberSite& site, const PhraseSearchText& scope) {
  return has_word(site, scope, kFrontWords) || has_word(site, scope, kRearWords);
}

// The meaning of the key is named where the number stands: by a word of the
// scope, or by a unit that belongs to it alone.
bool key_named(const NumberSite& site, const KeyMeaning& key, const PhraseSearchText& scope) {
  if (site.unit && unit_names_meaning(*site.unit, key.meaning)) return true;
  if (is_gap_meaning(key.meaning) && (site.cars & kRivalCars) != 0 &&
      ((site.at_word_before && !site.unit) ||
       (site.to_word_after && (!site.unit || *site.unit == FactUnit::seconds))))
    return true;
  // The lap-time form names a lap time.
  if (key.unit == FactUnit::lap_time && site.number.find(':') != std::string_view::npos)
    return true;
  return names_meaning(site, scope, *key.meaning);
}

// Whether the key's meaning is named in the scope by a weak word alone
// ("rear"), with no word, unit or form of its own.
bool named_weakly(const NumberSite& site, const KeyMeaning& key, const PhraseSearchText& scope) {
  if (site.unit && unit_names_meaning(*site.unit, key.meaning)) return false;
  return !has_word(site, scope, key.meaning->words) && names_meaning(site, scope, *key.meaning);
}

// Whether the sentence names, by a word of its own, another meaning of a
// fact said in the same unit that the number could be: in "brakes 610 degrees front, 102
// degrees rear" the rears are the brakes', not the tyres'.
bool sentence_names_other_fitting(const NumberSite& site, const LineFacts& line, bool gbm,
                                  const KeyMeaning& chosen) {
  const std::span<const KeyMeaning> meanings = key_meanings();
  for (const NumericFact& fact : line.numeric) {
    const KeyMeaning& key = meanings[fact.index];
    // Only a meaning said in the same unit makes it doubtful: the tread's
    // per cent does not take "fronts at 99" from the tyres.
    if (!key.meaning || key.meaning == chosen.meaning || key.unit != chosen.unit ||
        !key_fits_site(site, key, gbm))
      continue;
    if (has_word(site, site.sentence_words, key.meaning->words)) return true;
  }
  return false;
}

// Whether the text names the meaning of any fact the facts hold that the
// number could stand for by its unit and words, whatever its value.
bool names_another_meaning(const NumberSite& site, const PhraseSearchText& scope,
                           const LineFacts& line, bool gbm) {
  const std::span<const KeyMeaning> meanings = key_meanings();
  std::array<const FactMeaning*, 24> asked{};
  std::size_t asked_count = 0;
  for (const NumericFact& fact : line.numeric) {
    const KeyMeaning& key = meanings[fact.index];
    if (!key.meaning || !key_fits_site(site, key, gbm)) continue;
    if (std::find(asked.begin(), asked.begin() + asked_count, key.meaning) !=
        asked.begin() + asked_count)
      continue;
    if (asked_count < asked.size()) asked[asked_count++] = key.meaning;
    // A side word alone ("rears") does not say the tyres: the brakes of the
    // sentence may go on.
    if ((site.unit && unit_names_meaning(*site.unit, key.meaning)) ||
        has_word(site, scope, key.meaning->words))
      return true;
  }
  return false;
}

// Whether the scope also names, by a word of its own, a meaning of a fact
// the facts hold that is said in another unit than the number's: in "tyres
// at 94 degrees tread" the number cannot be the tread, and which tyre
// reading it was meant as is no longer clear.
bool names_meaning_of_other_unit(const NumberSite& site, const PhraseSearchText& scope,
                                 const LineFacts& line, const FactMeaning* chosen) {
  if (chosen == nullptr) return false;
  const auto reading = [](FactUnit unit) {
    return unit == FactUnit::percent || unit == FactUnit::celsius || unit == FactUnit::psi ||
           unit == FactUnit::kpa || unit == FactUnit::litres;
  };
  if (!site.unit || !reading(*site.unit)) return false;
  const std::span<const KeyMeaning> meanings = key_meanings();
  // Keys of one meaning (the four tyres) have the same words: each meaning
  // is asked once.
  std::array<const FactMeaning*, 24> asked{};
  std::size_t asked_count = 0;
  for (const NumericFact& fact : line.numeric) {
    const KeyMeaning& key = meanings[fact.index];
    if (!key.meaning || key.meaning == chosen || !reading(key.unit)) continue;
    if (unit_fits(site.unit, key.unit)) continue;
    if (std::find(asked.begin(), asked.begin() + asked_count, key.meaning) !=
        asked.begin() + asked_count)
      continue;
    if (asked_count < asked.size()) asked[asked_count++] = key.meaning;
    // A word the chosen meaning shares ("tyres" for the tread and the
    // tyres' heat) says nothing against it.
    for (const std::string_view& word : key.meaning->words) {
      const auto is_word = [word](std::string_view w) { return w == word; };
      if (std::any_of(chosen->words.begin(), chosen->words.end(), is_word) ||
          std::any_of(chosen->weak_words.begin(), chosen->weak_words.end(), is_word))
        continue;
      if (has_word(site, scope, std::span(&word, 1))) return true;
    }
  }
  return false;
}

// The key's own words, the side of the car, the corner and the car.
bool key_fits_words(NumberSite& site, const KeyMeaning& key, const PhraseSearchText& scope,
                    LineFacts& line, const Facts& facts) {
  if (!key.also.empty() && !has_word(site, site.clause_words, key.also) &&
      !has_word(site, site.sentence_words, key.also))
    return false;
  // "420 na frente e 360 atrás": the side of its own part of the clause.
  if (!wheel_fits(site, side_named(site, site.part_words) ? site.part_words : scope, key.wheel))
    return false;
  if (key.corner != 0 &&
      !sentence_names_corner(line, facts, slice(line.cars.text, site.ranges.sentence), key.corner))
    return false;
  if (key.unit == FactUnit::lap_time) {
    if (!site.lap_owner)
      site.lap_owner = lap_time_owner(site.cars, place_words(site), line.answers);
    return lap_time_fits(*site.lap_owner, key);
  }
  return fact_car_fits(site.cars, key);
}

std::optional<std::string_view> bound_key(NumberSite& site, const Facts& facts, LineFacts& line,
                                          bool gbm, bool label_binds, bool pressure_switch) {
  // A setting name decides alone.
  if (label_binds) {
    const std::string word =
        lowercase_same_length(last_white_space_word(trim_trailing_white(site.before)));
    if (const std::optional<std::string_view> key = setting_label_key(word)) {
      if (fact_text(facts, *key) == site.number) return key;
      return std::nullopt;
    }
  }

  const std::span<const KeyMeaning> meanings = key_meanings();
  const std::array<std::int8_t, 379>& rows = row_of_key();
  const std::span<const MeaningRow> table = meaning_rows();
  const FactValueContext exact{facts, site.number, site.seconds_text, site.label};
  const bool whole = gbm && site.number.find('.') == std::string_view::npos;

  // The facts whose value matches the number and whose unit and count words
  // fit it, in key order; usually none or one, so they stay on the stack.
  std::array<Candidate, 16> found;
  std::size_t count = 0;
  for (const NumericFact& fact : line.numeric) {
    if (count == found.size()) break;
    const KeyMeaning& key = meanings[fact.index];
    std::optional<Candidate> candidate;
    if (fact_value_equals(exact, key.role, fact.value)) {
      candidate = Candidate{fact.index, Match::exact};
    } else if (site.label) {
      continue;
    } else if (key.unit == FactUnit::lap_time && site.lap_form && fact.value == *site.lap_form) {
      candidate = Candidate{fact.index, Match::lap_form};
    } else if (const std::int8_t r = rows[fact.index]; r >= 0 && site.value) {
      const MeaningRow& row = table[static_cast<std::size_t>(r)];
      const bool pressure = key.unit == FactUnit::psi;
      if (pressure && site.unit != FactUnit::psi && !pressure_switch) continue;
      const std::optional<double>& number = fact.number;
      if (!number) continue;
      const double distance = std::abs(*number - *site.value);
      if (!(distance <= row.tolerance)) continue;
      candidate = Candidate{fact.index, Match::near, distance};
    } else if (whole && key.whole_gap && fact.value.size() == site.number.size() + 2 &&
               fact.value.starts_with(site.number) && fact.value.ends_with(".0")) {
      candidate = Candidate{fact.index, Match::whole_gap};
    }
    if (candidate && key_fits_site(site, key, gbm)) found[count++] = *candidate;
  }
  if (count == 0) return std::nullopt;
  if (site.label) return meanings[found[0].index].key;
  // Time left is no tank's reading: "fuel for 40 minutes" says the fuel.
  if (site.tank) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const KeyRole role = meanings[found[i].index].role;
      if (role != KeyRole::time_left_min && role != KeyRole::time_left_h) found[kept++] = found[i];
    }
    count = kept;
    if (count == 0) return std::nullopt;
  }
  site.cars = cars_said_of(line.cars, site.ranges, place_words(site), line.answers);

  // The narrowest text that names a meaning decides: the part of the
  // clause, the clause, then the sentence. A part that names the meaning of
  // another fact the number could stand for ("water at 105" with the water
  // at 88) says what the number is, and the sentence's tyre words do not
  // reach it.
  const PhraseSearchText* const scopes[] = {&site.part_words, &site.clause_words,
                                            &site.sentence_words};
  const PhraseSearchText* named_scope = nullptr;
  for (const PhraseSearchText* candidate_scope : scopes) {
    // An empty text names nothing.
    for (std::size_t i = 0; i < count && named_scope == nullptr; ++i)
      if (key_named(site, meanings[found[i].index], *candidate_scope) &&
          !candidate_scope->text.empty())
        named_scope = candidate_scope;
    if (named_scope != nullptr || names_another_meaning(site, *candidate_scope, line, gbm)) break;
  }
  if (named_scope == nullptr) return std::nullopt;
  const PhraseSearchText& scope = *named_scope;

  const Candidate* chosen = nullptr;
  bool chosen_side = false;
  for (std::size_t i = 0; i < count; ++i) {
    const Candidate& c = found[i];
    const KeyMeaning& key = meanings[c.index];
    if (!key_named(site, key, scope) || !key_fits_words(site, key, scope, line, facts)) continue;
    if (named_weakly(site, key, scope) && sentence_names_other_fitting(site, line, gbm, key))
      continue;
    // Exact values first, then the lap form, then the nearest within its
    // tolerance, then a whole gap; among exact values the fact of the side
    // the clause names ("front tyres" over the hottest tyre); else key order.
    const bool side =
        key.wheel != Wheel::any && key.wheel != Wheel::hottest && side_named(site, scope);
    const bool better =
        chosen == nullptr || c.match < chosen->match ||
        (c.match == chosen->match && c.match == Match::exact && side && !chosen_side) ||
        (c.match == Match::near && chosen->match == Match::near && c.distance < chosen->distance);
    if (better) {
      chosen = &c;
      chosen_side = side;
    }
  }
  if (chosen == nullptr) return std::nullopt;
  if (names_meaning_of_other_unit(site, scope, line, meanings[chosen->index].meaning))
    return std::nullopt;
  return meanings[chosen->index].key;
}

bool ends_with_word(std::string_view text, std::span<const std::string_view> words) {
  const std::string_view trimmed = trim_trailing_white(text);
  // A plain ASCII text is lowered on the stack, the same bytes
  // lowercase_same_length gives.
  std::array<char, 256> buffer;
  std::string spill;
  std::string_view lower;
  if (trimmed.size() <= buffer.size() && base::is_ascii(trimmed)) {
    base::ascii_lower_bytes(trimmed.data(), trimmed.size(), buffer.data());
    lower = std::string_view(buffer.data(), trimmed.size());
  } else {
    spill = lowercase_same_length(trimmed);
    lower = spill;
  }
  for (std::string_view word : words) {
    if (!lower.ends_with(word)) continue;
    if (!alphanumeric_before(lower, lower.size() - word.size())) return true;
  }
  return false;
}

}  // namespace

bool fact_value_equals_number(const FactValueContext& context, std::string_view key) {
  const std::optional<std::string_view> value = fact_text(context.facts, key);
  const KeyMeaning* const meaning = key_meaning(key);
  return value && fact_value_equals(context, meaning ? meaning->role : KeyRole{}, *value);
}

bool text_starts_with_unit_word(std::string_view text, std::string_view word) {
  if (word.empty() || !text.starts_with(word)) return false;
  std::size_t letters = 0;
  for (std::size_t pos = 0; pos < word.size();) {
    const base::Utf8Char c = base::utf8_char_at(word, pos);
    if (!c.ok || !is_letter(c.code_point)) return true;
    ++letters;
    pos += c.length;
  }
  if (letters >= 3 || word.size() == text.size()) return true;
  const base::Utf8Char next = base::utf8_char_at(text, word.size());
  return !(next.ok && is_letter(next.code_point));
}

bool text_ends_with_turn_word(std::string_view text) { return ends_with_word(text, kTurnWords); }

std::optional<std::string> seconds_as_lap_time(std::string_view number) {
  const std::size_t point = number.find('.');
  if (point == std::string_view::npos || number.find(':') != std::string_view::npos)
    return std::nullopt;
  const std::optional<double> v = base::parse_double(number);
  if (!v || !(*v >= 60.0 && *v < 600.0)) return std::nullopt;
  const int decimals = static_cast<int>(number.size() - point - 1);
  const double minutes = std::floor(*v / 60.0);
  std::string seconds = base::format_fixed(*v - 60.0 * minutes, decimals);
  const std::size_t whole = std::min(seconds.find('.'), seconds.size());
  if (whole < 2) seconds.insert(0, 2 - whole, '0');
  return base::format_fixed(minutes, 0) + ":" + seconds;
}

std::string ground_numbers_by_meaning(std::string_view text, const Facts& facts,
                                      const PhraseBook& book) {
  return ground_numbers_by_meaning(text, DerivedFacts{facts}, book);
}

std::string ground_numbers_by_meaning(std::string_view text, const DerivedFacts& derived,
                                      const PhraseBook& book) {
  const Facts& facts = derived.facts;
  const GuardSwitches& switches = derived_switches(derived);
  const bool gbm = guard_switch_on(switches, "s3.ground_by_meaning");
  const bool label_binds = guard_switch_on(switches, "s3.label_binds");
  const bool pressure_switch = guard_switch_on(switches, "w2.pressure_no_unit");
  const std::string lower = lowercase_same_length(text);
  const std::string_view lower_line = lower;
  std::optional<LineFacts> line_facts;  // read at the first number
  std::string out;
  out.reserve(text.size() + 16);

  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    while (start < text.size() && !is_ascii_digit(text[start])) ++start;
    if (start == text.size()) {
      out.append(text.substr(pos));
      break;
    }
    std::size_t end = start;
    while (end < text.size() && (is_ascii_digit(text[end]) || text[end] == '.' || text[end] == ':'))
      ++end;
    while (text[end - 1] == '.' || text[end - 1] == ':') --end;

    if (!line_facts) read_line_facts(line_facts.emplace(), derived, text, lower_line);
    LineFacts& line = *line_facts;
    NumberSite site;
    site.answers = &line.answers;
    site.at = start;
    site.number = text.substr(start, end - start);
    site.before = text.substr(pos, start - pos);
    out.append(site.before);
    const bool glued =
        !site.before.empty() && (alphanumeric_before(site.before, site.before.size()) ||
                                 site.before.back() == '{' || site.before.back() == '_');
    pos = end;
    if (glued || facts.empty()) {
      out.append(site.number);
      continue;
    }

    site.label = gbm && (small_number_label_test(text, start, site.number) ||
                         text_ends_with_turn_word(text.substr(0, start)));
    site.seconds_text = std::string(site.number) + " seconds";
    site.value = base::parse_double(site.number);
    site.lap_form = seconds_as_lap_time(site.number);
    if (site.lap_form) {
      bool held = false;
      for (std::string_view key : lap_time_keys())
        held = held || fact_text(facts, key) == site.lap_form;
      if (!held) site.lap_form.reset();
    }
    if (!site.lap_form && site.value)
      site.lap_form = seconds_as_lap_time(base::format_rounded(*site.value, 1));
    site.rest = trim_leading_white(lower_line.substr(end));
    site.unit = unit_said_after(site.rest);
    // "fuel for 12 more laps": the unit after a "more".
    for (std::string_view more : kMoreWords)
      if (!site.unit && site.rest.starts_with(more))
        site.unit = unit_said_after(site.rest.substr(more.size()));
    // "lap 18" names a lap; "last lap 0.4 off" says no lap number.
    site.lap_word_before = site.number.find_first_of(".:") == std::string_view::npos &&
                           ends_with_word(site.before, kLapWordsBefore);
    site.at_word_before = ends_with_word(site.before, kAtWords);
    site.to_word_after = starts_with_any(site.rest, kToCarWords);
    if (!site.to_word_after && site.unit == FactUnit::seconds) {
      const std::size_t space = site.rest.find(' ');
      site.to_word_after = space != std::string_view::npos &&
                           starts_with_any(site.rest.substr(space + 1), kToCarWords);
    }
    site.ranges = place_ranges(lower_line, start);
    site.part = slice(lower_line, site.ranges.part);
    site.clause = slice(lower_line, site.ranges.clause);
    site.sentence = slice(lower_line, site.ranges.sentence);
    site.part_words = phrase_search_text(site.part);
    site.clause_words = phrase_search_text(site.clause);
    site.sentence_words = phrase_search_text(site.sentence);
    site.rate = is_rate(site.rest, book);
    site.per_lap_part = site.rate || text_contains_any(site.part_words, book.per_lap);
    site.delta = site.rate || has_word(site, site.part_words, kFasterWords) ||
                 has_word(site, site.part_words, kSlowerWords) ||
                 text_contains_any(site.part_words, book.faster) ||
                 text_contains_any(site.part_words, book.slower) ||
                 has_word(site, site.part_words, std::span(&book.best_word, 1)) ||
                 text_contains_any(site.sentence_words, kSectorWords);
    // "front left" is a wheel, not a count.
    site.left = has_word(site, site.part_words, laps_left_words()) &&
                !(has_word(site, site.part_words, kFrontWords) ||
                  has_word(site, site.part_words, kRearWords));
    site.tank = has_word(site, site.clause_words, tank_words());
    // "3 laps in the tank" is fuel, not laps done.
    site.done = !site.left && has_word(site, site.part_words, laps_done_words()) &&
                !has_word(site, site.part_words, tank_words());

    const std::optional<std::string_view> key =
        bound_key(site, facts, line, gbm, label_binds, pressure_switch);
    if (!key) {
      out.append(site.number);
      continue;
    }
    out += '{';
    out.append(*key);
    out += '}';
    // The seconds word goes when the fact's value already says it, or when a
    // lap time stands for a number of seconds.
    const std::string_view after = text.substr(end);
    std::size_t word = 0;
    if (after.starts_with(" seconds")) {
      word = 8;
    } else if (!book.seconds_word.empty() && after.size() > book.seconds_word.size() &&
               after[0] == ' ' && after.substr(1).starts_with(book.seconds_word)) {
      word = 1 + book.seconds_word.size();
    }
    if (word != 0) {
      const std::optional<std::string_view> value = fact_text(facts, *key);
      if (value == site.seconds_text || (is_lap_time_key(*key) && value != site.number))
        pos += word;
    }
  }
  return out;
}

}  // namespace wendivalo::engine
