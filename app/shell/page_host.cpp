/*
 * Serves embedded assets as scheme responses and turns page messages into dispatcher calls. A
 * call's reply passes through the envelope writer before it reaches the page, so the dispatcher
 * deals only in outcomes.
 */
#include "app/shell/page_host.h"

#include <memory>
#include <utility>

#include "app/commands/reply_envelope.h"
#include "ui/assets.h"

namespace wendivalo::app {

std::optional<platform::SchemeResponse> app_page_answer(std::string_view path) {
  const ui::Asset* asset = ui::asset_find(path);
  if (asset == nullptr) return std::nullopt;
  platform::SchemeResponse out;
  out.status = 200;
  out.content_type = std::string(asset->content_type);
  out.body = ui::asset_bytes(*asset);
  out.headers = {{"Cache-Control", "no-store"},
                 {"Content-Security-Policy", std::string(ui::content_security_policy())}};
  return out;
}

Call page_call(const std::string& label, platform::PageMessage message,
               std::function<void(std::string envelope)> reply) {
  Payload payload = std::string();
  // Bytes win if a message carries both; with neither, the payload stays the empty string set
  // above.
  if (message.bytes) {
    payload = BytesPayload{std::move(*message.bytes)};
  } else if (message.args) {
    payload = std::move(*message.args);
  }
  Reply settle(
      [reply = std::move(reply)](ReplyOutcome outcome) { reply(reply_envelope(outcome)); });
  // The name is moved out only here, after the bytes or arguments have left the same message.
  return Call{std::move(message.name), std::move(payload), label, std::move(settle)};
}

}  // namespace wendivalo::app
