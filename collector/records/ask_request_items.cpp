/*
 * Turns a heard span or a waiting page item into a JSON object, filled member by member through a
 * helper opened with the object's member count.
 */
#include "collector/records/ask_request_items.h"

#include <utility>

#include "base/json_writer.h"
#include "collector/records/internal/json_values.h"

namespace wendivalo::collector {

base::json::Value heard_span_to_json(const HeardSpan& span) {
  base::json::Value v;
  // The 3 matches the members added below; change both together.
  internal::Members m(v, 3);
  m.text("text", span.text);
  m.f64("from_s", span.from_s);
  m.f64("to_s", span.to_s);
  return v;
}

base::json::Value pending_item_to_json(const PendingItem& item) {
  base::json::Value v;
  internal::Members m(v, 2);
  m.text("id", item.id);
  m.text("text", item.text);
  return v;
}

}  // namespace wendivalo::collector
