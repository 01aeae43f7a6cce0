/*
 * Turns places, names, numbers, distances, times and corner spots into the short pieces that radio
 * sentences are put together from. Each function works from its arguments and returns a value of
 * its own; words_incident_location also reads a feature switch. Odd input gets a fallback instead
 * of an error: a fixed number, a general word, the text unchanged, or an empty optional that the
 * caller must test before use.
 */
#include "engine/words/words_conventions.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {

std::string place_word(const WordsContext& context, std::uint8_t place) {
  // std::to_string promotes the 8-bit place to int, so 7 gives the digit "7" and not a character.
  std::string word = "P" + std::to_string(place);
  if (context.multiclass) word += context.language_pt ? " na classe" : " in class";
  return word;
}

std::string words_surname(std::string_view name) {
  const std::vector<std::string_view> words = base::split_white_space(name);
  // The words are views into `name`, so the chosen one is copied before returning.
  return std::string(words.empty() ? name : words.back());
}

std::string words_number0(double value) { return base::format_fixed(value, 0); }

std::string words_number1(bool language_pt, double value) {
  std::string text = base::format_fixed(value, 1);
  return language_pt ? base::decimal_comma(text) : text;
}

std::uint32_t words_meters(double metres) {
  // Has to come before std::max, which would hand NaN back, as every comparison with it is false.
  if (std::isnan(metres)) return 50;
  const double m = std::max(base::round_half_away(metres / 50.0) * 50.0, 50.0);
  // Clamps a huge or infinite distance instead of letting the conversion overflow.
  return base::saturating_cast<std::uint32_t>(m);
}

std::uint32_t words_rounded_count(double value) {
  if (!(value > 0)) return 0;  // negative and NaN
  return base::saturating_cast<std::uint32_t>(base::round_half_away(value));
}

std::string words_minutes(bool language_pt, float minutes) {
  // A time that is not a number is said as 0 rather than "NaN minutes".
  const auto m = base::saturating_cast<std::int64_t>(base::round_half_away(minutes));
  // Tested on the rounded value, so 0.5 and 1.49 minutes both take the singular.
  if (m == 1) return language_pt ? "1 minuto" : "1 minute";
  return std::to_string(m) + (language_pt ? " minutos" : " minutes");
}

std::string words_session_name(bool language_pt, std::string_view kind) {
  struct Row {
    std::string_view kind, english, portuguese;
  };
  static constexpr Row kRows[] = {
      {"race", "Race", "Corrida"},
      {"warmup", "Warm-up", "Warm-up"},
      {"testday", "Test day", "Dia de testes"},
      {"practice", "Practice", "Treino"},
      {"qualifying", "Qualifying", "Classificação"},
  };
  for (const Row& row : kRows)
    if (row.kind == kind) return std::string(language_pt ? row.portuguese : row.english);
  return language_pt ? "Sessão" : "Session";
}

std::optional<std::string> words_class_display_name(std::string_view class_key) {
  struct Row {
    std::string_view holds, name;
  };
  // The first hit wins, so the order decides for a key that holds two of these words. The words
  // must stay lower case to match the lowered key.
  static constexpr Row kRows[] = {
      {"hyper", "Hypercar"}, {"lmp2", "LMP2"}, {"lmp3", "LMP3"}, {"gt3", "GT3"}, {"gte", "GTE"},
  };
  const std::string key = base::to_lower(class_key);
  for (const Row& row : kRows)
    if (key.find(row.holds) != std::string::npos) return std::string(row.name);
  return std::nullopt;
}

std::optional<WordsPair> words_side(SpotSide side) {
  switch (side) {
    case SpotSide::left:
      return WordsPair{"on the left", "à esquerda"};
    case SpotSide::right:
      return WordsPair{"on the right", "à direita"};
    case SpotSide::none:
      // A value outside the enum matches no case and ends at the same empty result.
      break;
  }
  return std::nullopt;
}

std::string words_count(std::uint8_t count) {
  if (count == 2) return "two";
  if (count == 3) return "three";
  return std::to_string(count);
}

std::string words_capitalize(std::string_view text) {
  if (text.empty()) return {};
  const base::Utf8Char first = base::utf8_char_at(text, 0);
  // Bytes that are not valid UTF-8 have no known character length to cut at.
  if (!first.ok) return std::string(text);
  return base::to_upper(text.substr(0, first.length)) + std::string(text.substr(first.length));
}

std::optional<WordsPair> words_incident_location(const IncidentSpot& spot) {
  if (spot.placement == SpotPlacement::none) return std::nullopt;
  const bool before = spot.placement == SpotPlacement::before;
  // A proper name settles this before the switch is read. With the switch off, an unnamed corner
  // is said by name too, and its turn label is ignored.
  if (spot.named || !feature_on("s1.incident_corner_known")) {
    if (before) return WordsPair{"before " + spot.corner, "antes de " + spot.corner};
    return WordsPair{spot.corner, spot.corner};
  }
  if (spot.turn.empty()) return std::nullopt;
  if (before) return WordsPair{"before turn " + spot.turn, "antes da curva " + spot.turn};
  return WordsPair{"turn " + spot.turn, "curva " + spot.turn};
}

namespace {

// Digits after at most one "+"; nothing else.
std::optional<unsigned> clock_part(std::string_view text) {
  return base::parse_integer<unsigned>(text);
}

}  // namespace

std::string words_time_of_day(bool language_pt, std::string_view clock) {
  if (language_pt) return "Hora do seu alarme: " + std::string(clock) + ".";
  std::string spoken(clock);
  if (const auto colon = clock.find(':'); colon != std::string_view::npos) {
    const auto hour = clock_part(clock.substr(0, colon));
    const auto minute = clock_part(clock.substr(colon + 1));
    // Both parts are unsigned, so only upper limits are needed. If any test fails, `spoken` keeps
    // the original text.
    if (hour && minute && *hour <= 23 && *minute <= 59) {
      // Hours 0 and 12 both leave 0 and are said as 12; 19 leaves 7.
      const unsigned h12 = *hour % 12 == 0 ? 12 : *hour % 12;
      const char* suffix = *hour < 12 ? "a.m." : "p.m.";
      spoken = std::to_string(h12);
      // Full hours drop the minutes, and one digit is padded: "7:5" becomes "7:05".
      if (*minute != 0) spoken += (*minute < 10 ? ":0" : ":") + std::to_string(*minute);
      spoken += std::string(" ") + suffix;
    }
  }
  return "Your " + spoken + " alarm.";
}

}  // namespace wendivalo::engine
