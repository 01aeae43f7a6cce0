#include "engine/digest/car_line_context.h"

#include <utility>

#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {

TopicNote digest_car_line_context(const Facts& facts, std::string text) {
  TopicNote note;
  note.filled = facts_placeholder_map(facts, text);
  note.text = std::move(text);
  note.topic = "car";
  return note;
}

}  // namespace wendivalo::engine
