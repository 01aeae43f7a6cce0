// A page's call as the web view's message handler receives it, read from the
// message's JSON: {"name": text, "page": text, "args": the arguments' JSON
// text} or {"name": text, "page": text, "bytes": Base64}. The calling page is
// the view's own label, never the message's "page".
//
//   auto message = page_message_read(R"({"name":"status","page":"main"})");
//   if (page_message_is_framework(*message)) reply(framework_reply("main", *message, listening));
//
// The framework's own commands carry a colon in their name ("event:listen");
// the application's never do.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace wendivalo::platform {

inline constexpr const char* kNotAllowedInWindow = "not allowed in this window";

struct PageMessage {
  std::string name;
  // The arguments' JSON text as the page wrote it; none: no arguments.
  std::optional<std::string> args;
  // A bytes payload instead of arguments.
  std::optional<std::vector<std::uint8_t>> bytes;
};

// The reason names what is wrong with the message.
base::Result<PageMessage> page_message_read(std::string_view json);

bool page_message_is_framework(const PageMessage& message);

// The reply envelope of a framework command from the window `label`: only
// "main" may listen to and unlisten from "ptt" and "radio" ({"ok":null}, the
// set of events the page listens to updated); anything else answers
// {"err":"not allowed in this window"}.
std::string framework_reply(std::string_view label, const PageMessage& message,
                            std::set<std::string>& listening);

// Whether "main" may listen to the event `name`.
bool main_page_event(std::string_view name);

// {"err": text} with the text escaped, bytes that are not UTF-8 replaced.
std::string page_error_envelope(std::string_view text);

// The event a pushed message names ({"event": name, ...}); none for a
// channel message or text that is not such an object.
std::optional<std::string> pushed_event(std::string_view json);

}  // namespace wendivalo::platform
