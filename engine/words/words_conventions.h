// What every radio sentence shares: the place word, the surname, numbers,
// distances and minutes in each language, and the small words several
// sentence families use. Builders are pure and never fail.
//
//   place_word({.language_pt = true, .multiclass = true}, 7) -> "P7 na classe"
//   words_surname("Ana de Souza Lima")                       -> "Lima"
//   words_meters(1234)                                       -> 1250
//   words_time_of_day(false, "19:05")                        -> "Your 7:05 p.m. alarm."
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/words/words_context.h"

namespace wendivalo::engine {

// English and Portuguese twins of one phrase.
using WordsPair = std::pair<std::string, std::string>;

// The text of the asked language.
inline std::string words_pick(bool language_pt, std::string english, std::string portuguese) {
  return language_pt ? std::move(portuguese) : std::move(english);
}
inline std::string words_pick(bool language_pt, WordsPair pair) {
  return words_pick(language_pt, std::move(pair.first), std::move(pair.second));
}

// "P{n}", or "P{n} in class" / "P{n} na classe" in a multi-class session.
std::string place_word(const WordsContext& context, std::uint8_t place);

// The last word of the name (split at Unicode white space), as written; a
// name with no word at all is said whole.
std::string words_surname(std::string_view name);

// A float said with no decimals ({x:.0}) or one ({x:.1}): exact halves go to
// the even neighbour (2.5 -> "2"), and Portuguese writes a decimal comma.
std::string words_number0(double value);
std::string words_number1(bool language_pt, double value);

// A distance as the radio says it: the nearest 50 m (halves away from zero),
// at least 50, as a 32-bit count; not a number gives 50.
std::uint32_t words_meters(double metres);

// A count said from a float: rounded half away from zero, negative taken as
// 0, clamped to a 32-bit count (fuel laps).
std::uint32_t words_rounded_count(double value);

// "1 minute", "{m} minutes" / "1 minuto", "{m} minutos", halves away from zero.
std::string words_minutes(bool language_pt, float minutes);

// "Race", "Warm-up", ... for the exact kind word; "Session" / "Sessão" else.
std::string words_session_name(bool language_pt, std::string_view kind);

// "Hypercar", "LMP2", "LMP3", "GT3" or "GTE" when the lower-cased key holds
// the class word (tested in that order), else nothing.
std::optional<std::string> words_class_display_name(std::string_view class_key);

// ("on the left", "à esquerda"), ("on the right", "à direita"); none: nothing.
std::optional<WordsPair> words_side(SpotSide side);

// "two", "three", else the digits (the English warning count).
std::string words_count(std::uint8_t count);

// The first character replaced by its upper-case mapping (possibly several
// characters); the rest unchanged.
std::string words_capitalize(std::string_view text);

// The corner by name ("before {corner}" / "antes de {corner}", or the name
// alone inside it) when it is a proper name or s1.incident_corner_known is
// off; else by turn ("before turn {turn}", "turn {turn}"; nothing without a
// label). Nothing when the guide has no corner there.
std::optional<WordsPair> words_incident_location(const IncidentSpot& spot);

// The driver's alarm: "Your 7:05 p.m. alarm." from "19:05"; a clock text that
// is not hours:minutes of a 24-hour day is said unchanged. Portuguese quotes
// the clock text as given: "Hora do seu alarme: 19:05."
std::string words_time_of_day(bool language_pt, std::string_view clock);

}  // namespace wendivalo::engine
