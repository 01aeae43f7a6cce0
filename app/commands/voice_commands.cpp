/*
 * Both commands pick the backend, stop unless signed in, read the text and priority, and make the
 * request through server_call_blocking. One answers with the whole clip as bytes; the other
 * forwards messages to a page channel and uses the reply only for the outcome.
 */
#include "app/commands/voice_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/commands/server_call.h"
#include "collector/server/backend_client.h"
#include "collector/server/endpoints_engineer.h"

namespace wendivalo::app {
namespace {

std::string priority_arg(CommandCall& call) {
  // Argument 1 may be absent: text alone gives "engineer", while a given priority, even an empty
  // one, passes unchanged.
  std::optional<std::string> priority = server_call_arg<std::optional<std::string>>(call, 1);
  return priority ? std::move(*priority) : std::string("engineer");
}

}  // namespace

void engineer_voice_body(CommandCall& call) {
  const collector::Backend backend = server_call_backend(call);
  if (!server_call_signed_in(call, backend)) return;
  std::string text = server_call_arg<std::string>(call, 0);
  std::string priority = priority_arg(call);
  auto clip = server_call_blocking(call, [backend, text, priority] {
    return collector::backend_voice(collector::backend_client_new(backend), text, priority,
                                    kVoiceSession);
  });
  if (!clip) {
    call.reply.reject(collector::backend_error_text(clip.error()));
    return;
  }
  call.reply.resolve_bytes(std::vector<std::uint8_t>(clip->begin(), clip->end()));
}

void engineer_voice_stream_body(CommandCall& call) {
  const collector::Backend backend = server_call_backend(call);
  if (!server_call_signed_in(call, backend)) return;
  std::string text = server_call_arg<std::string>(call, 0);
  std::string priority = priority_arg(call);
  // Argument 2 must exist and hold a ChannelRef; at and std::get throw otherwise, before any
  // request starts.
  const std::uint64_t channel = std::get<ChannelRef>(call.decoded.args.at(2)).id;
  platform::WebViewHost* host = call.commands.host;
  const std::string page = call.page;
  // Captures copies of the page and channel id, so sending does not depend on the call; the host
  // is only a pointer and must outlive the relay. A missing host or channel_send counts as a
  // message not taken.
  const collector::PageChannel send = [host, page, channel](collector::PageMessage message) {
    if (host == nullptr || !host->channel_send) return false;
    // The flag is true for audio bytes and false for JSON text such as the end message.
    return host->channel_send(
        page, channel,
        platform::ChannelMessage{message.kind == collector::PageMessage::Kind::bytes,
                                 std::move(message.content)});
  };
  auto relayed = server_call_blocking(call, [backend, text, priority, send] {
    return collector::backend_voice_stream(collector::backend_client_new(backend), text, priority,
                                           kVoiceSession, send, send);
  });
  if (!relayed) {
    call.reply.reject(collector::backend_error_text(relayed.error()));
    return;
  }
  // Only after a relay without error; a page that stopped taking pieces may
  // still take this.
  if (!send(collector::PageMessage{collector::PageMessage::Kind::json_text, kVoiceEndMessage})) {
    call.reply.reject(kChannelGone);
    return;
  }
  call.reply.resolve_null();
}

}  // namespace wendivalo::app
