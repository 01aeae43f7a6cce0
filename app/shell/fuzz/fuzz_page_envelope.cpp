// Arbitrary messages from a page through what the web view does with them:
// the message read, a framework command answered by the grant, an
// application call built and its arguments decoded as the dispatcher does.
// No crash or leak; a framework command answers {"ok":null} only for main's
// listen or unlisten of "ptt" or "radio", else "not allowed in this window"; an
// application call is found or refused with "Command {name} not found", and
// its decoding refusals are the dispatcher's; every reply envelope is JSON
// with exactly one of ok, ok_bytes or err.
//
// Input: one byte, its low bit choosing the window ("main" or "overlay"),
// then the message's JSON text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/command_table.h"
#include "app/commands/reply_envelope.h"
#include "app/shell/page_host.h"
#include "base/json.h"
#include "platform/webview/page_message.h"

namespace {

using namespace wendivalo;

void require(bool holds) {
  if (!holds) std::abort();
}

void one_envelope(const std::string& envelope) {
  auto read = base::json::parse(envelope);
  require(read.has_value() && read->kind == base::json::Kind::object);
  require(read->members.size() == 1);
  const std::string& key = read->members[0].key;
  require(key == "ok" || key == "ok_bytes" || key == "err");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string label = (data[0] & 1) ? "overlay" : "main";
  const std::string_view json(reinterpret_cast<const char*>(data + 1), size - 1);
  auto message = platform::page_message_read(json);
  if (!message) {
    one_envelope(
        platform::page_error_envelope("invalid message from the page: " + message.error()));
    return 0;
  }
  if (platform::page_message_is_framework(*message)) {
    std::set<std::string> listening;
    const std::string reply = platform::framework_reply(label, *message, listening);
    one_envelope(reply);
    if (reply == R"({"ok":null})") {
      require(label == "main");
      require(message->name == "event:listen" || message->name == "event:unlisten");
    } else {
      require(reply == platform::page_error_envelope(platform::kNotAllowedInWindow));
    }
    require(listening.empty() ||
            (listening.size() == 1 && platform::main_page_event(*listening.begin())));
    return 0;
  }
  std::optional<std::string> settled;
  app::Call call =
      app::page_call(label, std::move(*message), [&settled](std::string e) { settled = e; });
  require(call.page == label);
  const app::CommandSpec* spec = app::command_find(call.name);
  if (spec == nullptr) {
    call.reply.reject(app::command_not_found(call.name));
    require(settled &&
            *settled == app::reply_envelope(app::ReplyError{app::command_not_found(call.name)}));
    one_envelope(*settled);
    return 0;
  }
  auto decoded = app::command_decode(*spec, call.payload, app::ManagedState{}, nullptr);
  if (!decoded) {
    const std::string& why = decoded.error();
    require(why.starts_with("invalid args") || why.starts_with("state not managed"));
    call.reply.reject(why);
    require(settled.has_value());
    one_envelope(*settled);
  }
  return 0;
}
