// The engineer's voice for a radio line without a clip of its own, rendered
// by the server from the line's text. Both reject with "No AI engineer server
// set" when signed out, sending nothing, and otherwise with the server
// error's full text.
//
//   engineer_voice {text, priority?}     the whole clip as a binary reply
//   engineer_voice_stream {text, priority?, pieces}
//       on the page's channel `pieces`: {"rate":R} (R null unless the reply
//       is raw "audio/pcm"), the body in pieces of at most 16384 bytes as
//       they arrive, then {"end":true}; resolves null. A read error sends no
//       end message; a piece the page does not take ends the relay, and the
//       call rejects only when the end message is not taken either.
#pragma once

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

inline constexpr const char* kVoiceSession = "app";
inline constexpr const char* kVoiceEndMessage = R"({"end":true})";
inline constexpr const char* kChannelGone = "the page no longer listens on its channel";

void engineer_voice_body(CommandCall& call);
void engineer_voice_stream_body(CommandCall& call);

}  // namespace wendivalo::app
