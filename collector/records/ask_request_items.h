// The small records an ask request carries beside the question's audio: the
// radio lines the driver heard while he spoke (`heard`) and the lines the
// page still held waiting (`pending`).
//
//   heard.push_back(heard_span_to_json({"Box this lap.", -1.2, 0.8}));
//   body.members.push_back({"heard", json::make_array(std::move(heard))});
//
// Each object in the order its record declares its fields; the body sorts
// them into byte order ("from_s", "text", "to_s"; "id", "text") where it is
// built (json::generic). A time that is not finite is null.
#pragma once

#include <string>

#include "base/json.h"

namespace wendivalo::collector {

// A heard line, its times in seconds from the take's start (negative when it
// began before the press).
struct HeardSpan {
  std::string text;
  double from_s = 0;
  double to_s = 0;

  bool operator==(const HeardSpan&) const = default;
};

// A waiting line of the page, by the id the server may name in `drop`.
struct PendingItem {
  std::string id;
  std::string text;

  bool operator==(const PendingItem&) const = default;
};

base::json::Value heard_span_to_json(const HeardSpan& span);
base::json::Value pending_item_to_json(const PendingItem& item);

}  // namespace wendivalo::collector
