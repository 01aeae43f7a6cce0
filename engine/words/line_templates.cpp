/*
 * Returns fixed sentences in which the brace keys are plain text. Nothing goes through fmt here,
 * so the braces stand single. Both languages use the same keys, so filling them in does not depend
 * on the language chosen.
 */
#include "engine/words/line_templates.h"

#include "engine/words/words_conventions.h"

namespace wendivalo::engine {

std::string words_gap_ahead_template(bool language_pt) {
  return words_pick(language_pt, "{driver_ahead}, {gap_ahead} ahead.",
                    "{driver_ahead} a {gap_ahead} na frente.");
}

std::string words_gap_behind_template(bool language_pt) {
  return words_pick(language_pt, "{driver_behind}, {gap_behind} behind.",
                    "{driver_behind} a {gap_behind} atrás.");
}

std::string words_time_left_place_template(bool language_pt, bool with_place) {
  // The place uses the key {class_place} behind a literal P, so the filled-in value has to be the
  // bare number.
  if (with_place) {
    return words_pick(language_pt, "{time_left_min} minutes left, P{class_place}.",
                      "Faltam {time_left_min} minutos, P{class_place}.");
  }
  return words_pick(language_pt, "{time_left_min} minutes left.", "Faltam {time_left_min} minutos.");
}

}  // namespace wendivalo::engine
