/*
 * Composes lap and clock sentences afresh on each call, choosing between an English and a
 * Portuguese wording and putting the figures in. The functions that take a WordsContext read the
 * language from it and leave the wording of the current or final place to place_word; those that
 * take a bare language flag write a plain P number or no place. Optional parts are built first as
 * strings with their own leading blank or comma, so an absent part is simply empty. Two feature
 * switches are read at call time and change the wording, so the same arguments can give different
 * text.
 */
#include "engine/words/lap_words.h"

#include <fmt/format.h>

#include "base/numbers.h"
#include "engine/features/feature_registry.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

namespace {

// The value is rounded before the case is chosen, so 1.4 is said as one lap and 2.5 as "Fuel's
// good for 3 laps." The clause is a whole sentence without a leading blank; the caller adds that.
std::string fuel_clause(bool pt, double fuel_laps) {
  const std::uint32_t laps = words_rounded_count(fuel_laps);
  switch (laps) {
    case 0:
      return words_pick(pt, "Less than a lap of fuel left.", "Menos de uma volta de combustível.");
    case 1:
      return words_pick(pt, "One lap of fuel left.", "Combustível pra só 1 volta.");
    case 2:
      return words_pick(pt, "Two laps of fuel left.", "Combustível pra só 2 voltas.");
    default:
      return pt ? fmt::format("Combustível pra mais {} voltas.", laps)
                : fmt::format("Fuel's good for {} laps.", laps);
  }
}

}  // namespace

std::string words_lap_done(const WordsContext& context, std::int16_t lap,
                           std::string_view lap_time, bool with_place, std::uint8_t place,
                           bool personal_best, bool with_fuel, double fuel_laps) {
  const bool pt = context.language_pt;
  // Carries its own leading blank and full stop, because it is put straight behind the full stop
  // of the forms below. Without a place it is empty and leaves no stray blank.
  const std::string suffix = with_place ? " " + place_word(context, place) + "." : std::string();
  std::string text;
  // A personal best comes before the rotation by lap number, so two bests in a row do share one
  // wording.
  if (personal_best) {
    text = pt ? fmt::format("Melhor volta pessoal! {} na volta {}.{}", lap_time, lap, suffix)
              : fmt::format("Personal best! {}, lap {}.{}", lap_time, lap, suffix);
  } else {
    // Taken in 0..2 for a negative lap number as well.
    switch ((lap % 3 + 3) % 3) {
      // Lap 6 lands here, lap 7 in the next case and lap 8 in the default. Lap -1 gives -1, then 2
      // after adding 3, and so takes the default too.
      case 0:
        // The switch only changes the mark after the lap number: "Lap 6, 1:32.4." when on, "Lap 6:
        // 1:32.4." when off.
        if (feature_on("w2.no_labels")) {
          text = pt ? fmt::format("Volta {}, {}.{}", lap, lap_time, suffix)
                    : fmt::format("Lap {}, {}.{}", lap, lap_time, suffix);
        } else {
          text = pt ? fmt::format("Volta {}: {}.{}", lap, lap_time, suffix)
                    : fmt::format("Lap {}: {}.{}", lap, lap_time, suffix);
        }
        break;
      case 1:
        text = pt ? fmt::format("{} na volta {}.{}", lap_time, lap, suffix)
                  : fmt::format("{}, lap {}.{}", lap_time, lap, suffix);
        break;
      default:
        text = pt ? fmt::format("Volta {} em {}.{}", lap, lap_time, suffix)
                  : fmt::format("Lap {} in {}.{}", lap, lap_time, suffix);
        break;
    }
  }
  // Stands after both branches, so a personal best gets its fuel clause as well. The text already
  // ends with a full stop here.
  if (with_fuel) text += " " + fuel_clause(pt, fuel_laps);
  return text;
}

std::string words_time_left(const WordsContext& context, float minutes_left, std::uint8_t place) {
  const bool pt = context.language_pt;
  const std::string place_text = place_word(context, place);
  if (feature_on("nr.speak_recheck")) {
    // Doubled braces are fmt's escape for a literal brace, so the result contains {time_left_min}.
    // The value of minutes_left is not used on this path, while the place is already fixed in the
    // text.
    return pt ? fmt::format("Faltam {{time_left_min}} minutos. {}.", place_text)
              : fmt::format("{{time_left_min}} minutes left. {}.", place_text);
  }
  const std::string minutes = words_number0(minutes_left);
  return pt ? fmt::format("Faltam {} minutos. {}.", minutes, place_text)
            : fmt::format("{} minutes left. {}.", minutes, place_text);
}

std::string words_last_lap(const WordsContext& context, std::uint8_t place) {
  const bool pt = context.language_pt;
  // Tested before the multiclass branch, so place 1 gets the leader's wording in either kind of
  // session.
  if (place == 1) {
    return words_pick(pt, "Last lap, you're leading. Bring it home.",
                      "Última volta, você tá na frente. Traz pra casa.");
  }
  if (context.multiclass) {
    const std::string place_text = place_word(context, place);
    return pt ? fmt::format("Última volta, {}. Traz pra casa.", place_text)
              : fmt::format("Last lap, {}. Bring it home.", place_text);
  }
  return words_pick(pt, "Leader has the flag. Last lap, bring it home.",
                    "O líder recebeu a bandeirada. Última volta, traz pra casa.");
}

std::string words_last_lap_place(bool language_pt, std::uint8_t place) {
  // fmt prints a std::uint8_t as a number, not as a character, so 4 becomes "P4".
  return language_pt ? fmt::format("Última volta, P{}. Traz pra casa.", place)
                     : fmt::format("Last lap, P{}. Bring it home.", place);
}

std::string words_checkered_flag(bool language_pt, bool lap_to_finish) {
  if (lap_to_finish) {
    return words_pick(language_pt, "Checkered flag. Finish this lap, then box.",
                      "Bandeira quadriculada. Termina essa volta e vem pro box.");
  }
  return words_pick(language_pt, "Checkered flag. Session's over.",
                    "Bandeira quadriculada. Acabou a sessão.");
}

std::string words_checkered_result(const WordsContext& context, std::uint8_t final_place,
                                   bool with_start_place, std::uint8_t start_place,
                                   std::optional<std::string_view> best_lap,
                                   std::optional<std::string_view> last_lap) {
  const bool pt = context.language_pt;
  const std::string place_text = place_word(context, final_place);
  std::string from;
  // An unchanged place adds nothing: starting and finishing third leaves this part empty. The
  // start place is a plain P number even where place_word words the final place differently.
  if (with_start_place && start_place != final_place) {
    from = pt ? fmt::format(", largou em P{}", start_place) : fmt::format(", from P{}", start_place);
  }
  std::string lap;
  // The last lap is a fallback, said only when there is no best lap. With neither, the part stays
  // empty and the sentence ends after the place.
  if (best_lap) {
    lap = pt ? fmt::format(" Melhor volta {}.", base::decimal_comma(*best_lap))
             : fmt::format(" Best lap {}.", *best_lap);
  } else if (last_lap) {
    lap = pt ? fmt::format(" Última volta {}.", base::decimal_comma(*last_lap))
             : fmt::format(" Last lap {}.", *last_lap);
  }
  return pt ? fmt::format("Bandeira quadriculada! Você terminou em {}{}.{}", place_text, from, lap)
            : fmt::format("Checkered flag! You finish {}{}.{}", place_text, from, lap);
}

}  // namespace wendivalo::engine
