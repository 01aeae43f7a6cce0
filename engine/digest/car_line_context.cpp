/*
 * Turns a ready sentence and the current facts into a note for the car topic.
 */
#include "engine/digest/car_line_context.h"

#include <utility>

#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {

Finding digest_car_line_context(const Facts& facts, std::string text) {
  Finding note;
  // Must come before the move below, which empties the text.
  note.now = facts_placeholder_map(facts, text);
  note.note = std::move(text);
  note.skill = "car";
  return note;
}

}  // namespace wendivalo::engine
