// Whose facts a place of a radio line speaks of: the driver's, or the cars
// it names by name, by placeholder, by a role word ("the leader") or by "he"
// after a name. Grounding reads it for every number and line rule 6 for every
// lap time it still finds, through the same functions, so both hold a number
// to the same car.
//
//   "Your last lap was 1:48.4, best is 1:47.7."  both times the driver's
//   "Dahl is 1.4 ahead, his best is 1:47.7."      the car ahead's (Dahl's)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/grounding/key_meanings.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

// One bit per FactCar, and two for rivals no role fact names.
using CarSet = std::uint16_t;
constexpr CarSet car_bit(FactCar car) {
  return static_cast<CarSet>(1u << static_cast<unsigned>(car));
}
// "He" with no car named before it: any rival.
inline constexpr CarSet kAnyRival = 1u << 12;
// A driver named who is none of the role cars: none of their facts.
inline constexpr CarSet kOtherRival = 1u << 13;
// Every car but the driver's own.
inline constexpr CarSet kRivalCars =
    static_cast<CarSet>(~(car_bit(FactCar::none) | car_bit(FactCar::driver)));

// The byte range [begin, end) of a text.
struct TextRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The range around `at` between separators: from the end of the last one
// that ends at or before `at` to the start of the first one from `at` on.
TextRange range_around(std::string_view text, std::size_t at,
                       std::span<const std::string_view> separators);

// The sentence, the clause and the part of the clause between " and "/" e "
// joiners around byte `at` of a line.
struct PlaceRanges {
  TextRange sentence;
  TextRange clause;
  TextRange part;
};
PlaceRanges place_ranges(std::string_view line, std::size_t at);

inline std::string_view slice(std::string_view text, TextRange range) {
  return text.substr(range.begin, range.end - range.begin);
}

// The role cars with a driver fact, in this order: ahead, behind, leader,
// podium, two ahead, three ahead.
inline constexpr std::size_t kRoleCount = 6;

// The names a line may name cars by, read once per line from the facts, in
// lower case: the games write "VARGAS" where a line says "Vargas".
struct CarNames {
  // Each role car's surname (the last word of its driver fact), or empty.
  std::array<std::string, kRoleCount> role_surnames{};
  // The whole driver fact where the surname holds digits ("driver 17").
  std::array<std::string, kRoleCount> role_labels{};
  // What such a surname stands as once a line's labels are masked; set by
  // the caller that masks them.
  std::array<std::string, kRoleCount> role_tokens{};
  // Surnames of three letters or more of the other drivers and rivals.
  std::vector<std::string> other_surnames;
  // The player's class ("gt3"), lower case, when it has two letters or more.
  std::string class_name;
};
CarNames car_names_of(const Facts& facts);
// The same from the rows of the lists, read once (derived_car_names).
CarNames car_names_of(const DerivedFacts& derived);

// The FactCar of each role, in the order above.
FactCar role_car(std::size_t role);
// The key of each role's driver fact ("driver_ahead"), in the order above.
std::string_view role_driver_key(std::size_t role);

// A car named at [at, end) of a line.
struct CarMention {
  std::size_t at = 0;
  std::size_t end = 0;
  CarSet cars = 0;
};

// A line with the places it names cars by name or placeholder, read once;
// names are found in the lower-case copy.
struct CarText {
  std::string_view text;             // as written
  std::string_view lower;            // lowercase_same_length(text)
  std::vector<CarMention> mentions;  // in text order
};
CarText car_text_of(std::string_view text, std::string_view lower, const CarNames& names);

// The cars the clause of `place` (place_ranges of the lower-case line) is
// about: those it names (by name, placeholder or role word, or "he" after a
// name), with the driver too when it says "you"; the driver alone when it
// says "you" and names no car; else the driver and the cars its sentence
// names.
CarSet cars_said_of(const CarText& text, const PlaceRanges& place);

// The answers of text_has_word given already while one line is read. Every
// text asked is a view of the line's one lower-case copy, so a text is known
// by where it starts and its size, and a word list by its address: several
// rules ask the same clause for the same words.
struct WordAnswers {
  struct Answer {
    const char* text = nullptr;
    const std::string_view* words = nullptr;
    std::uint32_t size = 0;
    std::uint32_t count = 0;
    bool has = false;
  };
  std::array<Answer, 128> slots{};
  std::size_t used = 0;
};
// text_has_word(lower, words), answered once per text and list.
bool text_has_word(const PhraseSearchText& lower, std::span<const std::string_view> words,
                   WordAnswers& answers);

// The part, the clause and the sentence of a place, each prepared once
// (phrase_search_text of their slices of the CarText's lower-case copy).
struct PlaceWords {
  const PhraseSearchText& part;
  const PhraseSearchText& clause;
  const PhraseSearchText& sentence;
};
// cars_said_of with the place's texts prepared already.
CarSet cars_said_of(const CarText& text, const PlaceRanges& place, const PlaceWords& words,
                    WordAnswers& answers);

// Whether a fact of the key's car may back a number said of these cars. A
// fact of no car always may; a rival's fact of a meaning that only rivals
// have (a gap) may when no rival is named at all.
bool fact_car_fits(CarSet cars, const KeyMeaning& key);

// Whose lap time, and which of his: the cars as above, the lap-time kinds
// named by the clause (or, when it names none, by its sentence), and the
// texts a key's own words are looked for in (views of the CarText's lower
// case copy).
struct LapTimeOwner {
  CarSet cars = 0;
  unsigned kinds = 0;         // one bit per LapKind
  std::string_view clause;    // lower case
  std::string_view sentence;  // lower case
};
LapTimeOwner lap_time_owner(const CarText& text, const PlaceRanges& place);
// The same for cars read already (cars_said_of of the place).
LapTimeOwner lap_time_owner(CarSet cars, const PlaceWords& words, WordAnswers& answers);

// Whether a lap-time fact may back a lap time of that owner: his car, his
// kind of lap (a last lap is no best lap; an average or a target time needs
// its word) and the key's own words.
bool lap_time_fits(const LapTimeOwner& owner, const KeyMeaning& key);

// Whether the lower-case text holds a word of the list at word bounds ("*"
// ends a word's prefix).
bool text_has_word(std::string_view lower, std::span<const std::string_view> words);
// The same for a text prepared once for many lists.
bool text_has_word(const PhraseSearchText& lower, std::span<const std::string_view> words);

// Whether the lower-case text names the meaning.
bool text_names_meaning(std::string_view lower, const FactMeaning& meaning);
bool text_names_meaning(const PhraseSearchText& lower, const FactMeaning& meaning);

}  // namespace wendivalo::engine
