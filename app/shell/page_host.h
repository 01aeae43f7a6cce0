// What the application gives the desktop host: the answer of the app://
// scheme for a path (the embedded assets with their headers) and the way a
// page's message becomes a call for the dispatcher.
//
//   options.scheme = app_page_answer;
//   options.on_call = [&](auto label, auto message, auto reply) {
//     commands_invoke(commands, page_call(label, std::move(message), std::move(reply)));
//   };
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/commands/call.h"
#include "platform/webview/page_message.h"
#include "platform/webview/web_view_gtk.h"

namespace wendivalo::app {

// The asset of exactly that path with its Content-Type, "Cache-Control:
// no-store" and the pages' Content-Security-Policy; none: not an asset.
std::optional<platform::SchemeResponse> app_page_answer(std::string_view path);

// The call of a page's message from the window `label`: the arguments' JSON
// text as the payload (empty without arguments) or the bytes; the reply
// settles with the envelope the page's promise reads.
Call page_call(const std::string& label, platform::PageMessage message,
               std::function<void(std::string envelope)> reply);

}  // namespace wendivalo::app
