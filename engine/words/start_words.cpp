/*
 * Builds the sentences for the opening of a session, the grid, the return to the car and the
 * race's phases. Flag and safety car calls are fixed texts, while the others fill a place, row,
 * time or surname into a pattern for the chosen language. The two grid functions handle pole
 * themselves and otherwise write only the opening words, then leave the cars around and the final
 * full stop to words_grid_neighbours. Feature switches are read on each call and change wording or
 * word order, so a changed sentence may need its switched-off form changed too.
 */
#include "engine/words/start_words.h"

#include <fmt/format.h>

#include "base/numbers.h"
#include "engine/features/feature_registry.h"
#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

// Here and below, words_pick takes the English text first and the Portuguese second. Both are
// plain text, so a swapped pair would still compile and be said in the wrong language.
std::string words_green_flag(bool language_pt) {
  return words_pick(language_pt, "Green, green, green!", "Bandeira verde! Vai, vai, vai!");
}

std::string words_safety_car(bool language_pt) {
  return words_pick(language_pt, "Safety car, safety car. No overtaking, stay close behind it.",
                    "Safety car na pista! Sem ultrapassagem, encosta no pelotão.");
}

std::string words_vsc(bool language_pt) {
  return words_pick(language_pt, "VSC, VSC. Keep the delta positive, no overtaking.",
                    "Safety car virtual! Reduz, mantém o delta positivo, sem ultrapassagem.");
}

std::string words_pace_car(bool language_pt) {
  return words_pick(language_pt, "Caution, caution. Pace car's out, no overtaking.",
                    "Bandeira amarela! Pace car na pista, sem ultrapassagem.");
}

std::string words_pits_open(bool language_pt) {
  return words_pick(language_pt, "Pits open.", "Box aberto.");
}

std::string words_provisional_pole(bool language_pt) {
  return words_pick(language_pt, "Provisional pole!", "Pole provisória!");
}

namespace {

// What the driver will be doing for the session's minutes, for the kinds that
// have a word for it.
std::optional<WordsPair> session_activity(std::string_view kind) {
  // Kinds are matched exactly. Any other kind gives nothing, which sends words_session_start to
  // its sentence with the session's name.
  if (kind == "race") return WordsPair{"racing", "corrida"};
  if (kind == "practice") return WordsPair{"practice", "treino"};
  if (kind == "qualifying") return WordsPair{"qualifying", "classificação"};
  return std::nullopt;
}

}  // namespace

std::string words_session_start(bool language_pt, std::string_view session_kind,
                                std::string_view track, bool has_time, float minutes) {
  const std::string session = words_session_name(language_pt, session_kind);
  // Without a time the minutes argument is not read at all.
  if (!has_time) {
    return language_pt ? fmt::format("{} em {}.", session, track)
                       : fmt::format("{} at {}.", session, track);
  }
  const std::string time = words_minutes(language_pt, minutes);
  // Needs both a word for the kind and the switch. Qualifying of 60 minutes at Spa gives "60
  // minutes of qualifying at Spa." with the switch on and "Qualifying at Spa, 60 minutes." with it
  // off.
  if (const auto activity = session_activity(session_kind);
      activity && feature_on("w2.start_words")) {
    return language_pt ? fmt::format("{} de {} em {}.", time, activity->second, track)
                       : fmt::format("{} of {} at {}.", time, activity->first, track);
  }
  return language_pt ? fmt::format("{} em {}, {}.", session, track, time)
                     : fmt::format("{} at {}, {}.", session, track, time);
}

std::string words_radio_check(const WordsContext& context, std::string_view session_kind,
                              std::int32_t session_number, std::uint8_t place,
                              bool before_start) {
  const bool pt = context.language_pt;
  const std::string place_text = place_word(context, place);
  // Only this branch looks at before_start, and it leaves the session number out. In P6 it says
  // "Radio check. Starting P6." before the start and "Radio check. Race, you're P6." afterwards.
  if (session_kind == "race" && feature_on("w2.start_words")) {
    if (before_start) {
      return pt ? fmt::format("Rádio ok. Você larga em {}.", place_text)
                : fmt::format("Radio check. Starting {}.", place_text);
    }
    return pt ? fmt::format("Rádio ok. Corrida, você tá em {}.", place_text)
              : fmt::format("Radio check. Race, you're {}.", place_text);
  }
  std::string piece = words_session_name(pt, session_kind);
  // The number is signed, and 1, 0 and negative values all leave the bare session name.
  if (session_number >= 2) piece += fmt::format(" {}", session_number);
  return pt ? fmt::format("Rádio ok. {}, {}.", piece, place_text)
            : fmt::format("Radio check. {}, {}.", piece, place_text);
}

std::string words_grid_slot(const WordsContext& context, std::uint8_t grid_place,
                            std::uint8_t row, std::optional<std::string_view> name_beside,
                            std::optional<std::string_view> name_ahead) {
  const bool pt = context.language_pt;
  // Pole returns early: the row and any name given as ahead are not said.
  if (grid_place == 1) {
    if (name_beside) {
      const std::string surname = words_surname(*name_beside);
      return pt ? fmt::format("Pole: você puxa o pelotão, {} ao seu lado.", surname)
                : fmt::format("Pole: you lead the field, {} beside you.", surname);
    }
    return words_pick(pt, "Pole: you lead the field.", "Pole: você puxa o pelotão.");
  }
  // Both conditions are needed for the mark. Place 3 in row 2 then opens with "Row 2, P3 overall",
  // otherwise with "Row 2, P3".
  const bool overall = context.multiclass && feature_on("s1.grid_order_kept");
  // The row is said as passed in and is not worked out from the place, so the caller must keep the
  // two in step. The text ends without punctuation because words_grid_neighbours adds the commas
  // and the full stop. The numbers are std::uint8_t, which fmt prints as digits and not as
  // characters.
  const std::string head =
      pt ? fmt::format("Fila {}, P{}{}", row, grid_place, overall ? " na geral" : "")
         : fmt::format("Row {}, P{}{}", row, grid_place, overall ? " overall" : "");
  return words_grid_neighbours(pt, head, name_beside, name_ahead);
}

std::string words_class_grid_slot(const WordsContext& context, std::uint8_t class_place,
                                  std::uint8_t row, std::optional<std::string_view> name_beside,
                                  std::optional<std::string_view> name_ahead) {
  const bool pt = context.language_pt;
  // As on overall pole, the row and the car ahead are left out.
  if (class_place == 1) {
    if (name_beside) {
      const std::string surname = words_surname(*name_beside);
      return pt ? fmt::format("Pole da classe, {} ao seu lado.", surname)
                : fmt::format("Class pole, {} beside you.", surname);
    }
    return words_pick(pt, "Class pole.", "Pole da classe.");
  }
  std::string head;
  // The switch turns the order round: "P3 in class, row 2" when on, "Row 2 of your class, P3" when
  // off.
  if (feature_on("w2.start_words")) {
    head = pt ? fmt::format("P{} na classe, fila {}", class_place, row)
              : fmt::format("P{} in class, row {}", class_place, row);
  } else {
    head = pt ? fmt::format("Fila {} da classe, P{}", row, class_place)
              : fmt::format("Row {} of your class, P{}", row, class_place);
  }
  return words_grid_neighbours(pt, head, name_beside, name_ahead);
}

// Adds the car beside before the car ahead, each with its own leading comma, so either may be
// missing. With neither, "Row 2, P3" simply becomes "Row 2, P3."
std::string words_grid_neighbours(bool language_pt, std::string_view head,
                                  std::optional<std::string_view> name_beside,
                                  std::optional<std::string_view> name_ahead) {
  std::string text(head);
  if (name_beside) {
    const std::string surname = words_surname(*name_beside);
    text += language_pt ? fmt::format(", ao lado do {}", surname)
                        : fmt::format(", beside {}", surname);
  }
  if (name_ahead) {
    const std::string surname = words_surname(*name_ahead);
    // English has one wording whatever the switch says. Portuguese places the driver behind the
    // other car, "atrás do Moss", when it is on, and says "Moss à frente" when it is off.
    if (!language_pt) {
      text += fmt::format(", {} ahead", surname);
    } else if (feature_on("w2.start_words")) {
      text += fmt::format(", atrás do {}", surname);
    } else {
      text += fmt::format(", {} à frente", surname);
    }
  }
  return text + ".";
}

std::string words_back_in_car(const WordsContext& context, std::uint8_t place, bool has_time,
                              float minutes) {
  const bool pt = context.language_pt;
  const std::string place_text = place_word(context, place);
  if (!has_time) {
    return pt ? fmt::format("De volta ao carro. {}.", place_text)
              : fmt::format("Back in the car. {}.", place_text);
  }
  // Comparing with 1.0 is exact because the rounded value is whole. From 0.5 up to but not
  // including 1.5 the singular is said, with the digit written into the sentence. If 0.5 went on
  // to words_number0, halves to even would make it 0.
  if (base::round_half_away(minutes) == 1.0) {
    return pt ? fmt::format("De volta ao carro. {}, falta 1 minuto.", place_text)
              : fmt::format("Back in the car. {}, 1 minute left.", place_text);
  }
  // Reached only when the rounded minutes are not 1, so the plural fits: 1.5 gives "2 minutes
  // left" and 0.4 gives "0 minutes left".
  const std::string count = words_number0(minutes);
  return pt ? fmt::format("De volta ao carro. {}, faltam {} minutos.", place_text, count)
            : fmt::format("Back in the car. {}, {} minutes left.", place_text, count);
}

std::string words_off_pole(bool language_pt, double gap_s) {
  // The number is made into text first because its decimal mark depends on the language: 0.349 is
  // "0.3" in English and "0,3" in Portuguese.
  const std::string gap = words_number1(language_pt, gap_s);
  return language_pt ? fmt::format("{} da pole.", gap) : fmt::format("{} off pole.", gap);
}

}  // namespace wendivalo::engine
