// The push-to-talk settings `Ptt` {enabled, button, microphone} and the saved
// form of a button {device, controller, name, code, vendor, product, label,
// label_pt}, as settings.json, the status reply, the push-to-talk state and the
// picker's reply write them. Reading rebuilds both labels from the other
// fields; a pad record of the older form without "name" takes it from a label
// "{controller}, {standard name}".
//
//   auto doc = json::parse(text);
//   auto ptt = ptt_from_json(*doc);        // "missing field `enabled`" ...
//   std::string line = saved_button_to_json(ptt->button);
#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "collector/ptt/ptt_button.h"

namespace wendivalo::collector {

struct Ptt {
  bool enabled = false;
  std::optional<PttButton> button;        // none: no button chosen
  std::optional<std::string> microphone;  // none: the default microphone
  bool operator==(const Ptt&) const = default;
};

// The eight keys in their order, vendor and product as numbers or null.
base::json::Value saved_button_to_value(const PttButton& button);
// Compact, "null" without a button (also the whole reply of the picker).
std::string saved_button_to_json(const std::optional<PttButton>& button);
std::string saved_button_to_json_pretty(const PttButton& button);
// The member `key` holding a button in its compact form, null without one:
// the button of the settings, the push-to-talk state and the overlay state.
base::json::Member json_field_saved_button(std::string key, const std::optional<PttButton>& button);

// Null gives no button; an object or an array of up to the first seven fields
// gives one.
base::Result<std::optional<PttButton>> saved_button_from_json(const base::json::Value& v);

base::json::Value ptt_to_value(const Ptt& ptt);
std::string ptt_to_json(const Ptt& ptt);  // compact
std::string ptt_to_json_pretty(const Ptt& ptt);
base::Result<Ptt> ptt_from_json(const base::json::Value& v);

}  // namespace wendivalo::collector
