/*
 * Puts pit, fuel and tyre sentences together from short pieces in the chosen language, keeping
 * nothing between calls. Numbers are turned into text first and then set into the wording, so both
 * languages speak the same rounded figure. The optional arguments decide which pieces appear, and
 * an empty result from words_pit_service means there is nothing to say. Only the pit exit line
 * needs a WordsContext, because it has a place to word.
 */
#include "engine/words/pit_words.h"

#include <vector>

#include "base/unicode.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

namespace {

// Tested in order: "intermediate" is an inter even when the name also says wet.
std::optional<WordsPair> compound_words(std::string_view compound_text) {
  const std::string c = base::to_lower(compound_text);
  // Names are searched for within the text, but the codes must be the whole text. "C4" is
  // lower-cased and gives softs, while a longer text containing "c4" does not match by its code.
  if (text_contains_any(c, {"soft"}) || c == "c5" || c == "c4") return WordsPair{"softs", "macios"};
  if (text_contains_any(c, {"medium"}) || c == "c3") return WordsPair{"mediums", "médios"};
  if (text_contains_any(c, {"hard"}) || c == "c2" || c == "c1") return WordsPair{"hards", "duros"};
  if (text_contains_any(c, {"inter"})) return WordsPair{"inters", "intermediários"};
  // The Portuguese half is not an adjective like the others, but it fits the same frame: "Pneus de
  // chuva novos".
  if (text_contains_any(c, {"wet", "rain"})) return WordsPair{"wets", "de chuva"};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> words_pit_service(bool language_pt,
                                             std::optional<std::string_view> compound,
                                             bool repaired) {
  // An absent compound and an unrecognised one become the same empty value, so the code below has
  // one case to handle: report the repair alone, or nothing.
  const std::optional<WordsPair> tyres = compound ? compound_words(*compound) : std::nullopt;
  if (!tyres) {
    if (!repaired) return std::nullopt;
    return words_pick(language_pt, "Car repaired.", "Carro reparado.");
  }
  // Left without a full stop so that the repair can follow after a comma.
  const std::string piece =
      words_pick(language_pt, "New " + tyres->first, "Pneus " + tyres->second + " novos");
  if (!repaired) return piece + ".";
  return piece + words_pick(language_pt, ", car repaired.", ", carro reparado.");
}

std::string words_pit_exit(const WordsContext& context, bool with_place, std::uint8_t place) {
  if (!with_place)
    return words_pick(context.language_pt, "Out of the pits. Don't cross the exit line.",
                      "Saindo dos boxes. Não cruza a linha de saída.");
  const std::string word = place_word(context, place);
  return words_pick(context.language_pt,
                    "Out of the pits, " + word + ". Don't cross the exit line.",
                    "Saindo dos boxes, " + word + ". Não cruza a linha de saída.");
}

std::string words_pit_box_state(bool language_pt, std::optional<std::string_view> name) {
  if (!name) return words_pick(language_pt, "Our pit box is clear.", "Nosso box tá livre.");
  // Only the surname is spoken, and the Portuguese sentence puts its article "o" in front of it.
  const std::string surname = words_surname(*name);
  return words_pick(language_pt, "Our pit box is occupied, " + surname + "'s in it.",
                    "Nosso box tá ocupado, o " + surname + " tá nele.");
}

std::string words_fuel_amount(bool language_pt, bool with_minutes, double minutes, double laps,
                              bool with_amount, double amount, bool with_energy,
                              double energy_percent, bool in_kilos) {
  // The laps are said in both forms, with or without the minutes, so they are worded once here.
  const std::string lap_count = words_number0(laps);
  std::string text =
      with_minutes ? words_pick(language_pt,
                                words_number0(minutes) + " minutes is about " + lap_count + " laps",
                                words_number0(minutes) + " minutos são " + lap_count + " voltas")
                   : lap_count + words_pick(language_pt, " laps", " voltas");
  std::vector<std::string> pieces;
  // in_kilos matters only together with with_amount. Kilos keep one decimal and need the language
  // for it; litres are said as a whole number, so 35.26 becomes "35 liters".
  if (with_amount && in_kilos)
    pieces.push_back(words_number1(language_pt, amount) +
                     words_pick(language_pt, " kilos", " quilos"));
  else if (with_amount)
    pieces.push_back(words_number0(amount) + words_pick(language_pt, " liters", " litros"));
  if (with_energy)
    pieces.push_back(words_number0(energy_percent) +
                     words_pick(language_pt, " percent energy", " por cento de energia"));
  // Written whether or not a piece follows, so the sentence relies on the caller giving an amount
  // or an energy value.
  text += ": ";
  // There are at most two pieces, which is why one joining word is enough in Portuguese. With 12
  // laps, 35 litres and 48 percent the results are "12 laps: 35 liters, 48 percent energy." and
  // "12 voltas: 35 litros e 48 por cento de energia."
  for (std::size_t i = 0; i < pieces.size(); ++i)
    text += (i == 0 ? "" : words_pick(language_pt, ", ", " e ")) + pieces[i];
  return text + ".";
}

std::string words_fuel_critical(bool language_pt, double fuel_laps) {
  // The rounded value picks the wording, so 0.4 is less than a lap, 1.4 is one lap and 1.5 is
  // already "2 laps of fuel left."
  const std::uint32_t f = words_rounded_count(fuel_laps);
  std::string inner;
  if (f == 0)
    inner =
        words_pick(language_pt, "Less than a lap of fuel.", "Menos de uma volta de combustível.");
  else if (f == 1)
    inner = words_pick(language_pt, "One lap of fuel left.", "Uma volta de combustível.");
  else
    inner = std::to_string(f) +
            words_pick(language_pt, " laps of fuel left.", " voltas de combustível.");
  // The inner part is a full sentence with its own full stop, so only blanks are needed around it.
  return words_pick(language_pt, "Fuel critical. " + inner + " Box this lap.",
                    "Combustível no limite. " + inner + " Box nessa volta.");
}

std::string words_tyre_temp_band(bool language_pt, TyreBand band) {
  switch (band) {
    case TyreBand::cold:
      return words_pick(language_pt, "still cold", "ainda frios");
    case TyreBand::coming_in:
      return words_pick(language_pt, "still coming in", "ainda esquentando");
    case TyreBand::little_under:
      return words_pick(language_pt, "a little under temperature",
                        "um pouco abaixo da temperatura");
    // Leaves the switch for the return below, which also serves values that match no case. With no
    // default label, compilers can warn when a band is added to TyreBand and not handled here.
    case TyreBand::window:
      break;
    case TyreBand::hot:
      return words_pick(language_pt, "too hot", "quentes demais");
  }
  return words_pick(language_pt, "in the window", "na janela");
}

std::string words_tyres_hot(bool language_pt, double temperature_c) {
  // Rounded once to whole degrees for both languages; the English sentence names Celsius, the
  // Portuguese one just says "graus".
  const std::string t = words_number0(temperature_c);
  return words_pick(language_pt, "Tires are hot, " + t + " Celsius. Ease off a little.",
                    "Pneus quentes, " + t + " graus. Alivia um pouco.");
}

}  // namespace wendivalo::engine
