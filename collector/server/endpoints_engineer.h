// The engineer's calls to the server: decisions, the driver's questions and
// their second try, his history at the track, the feature-switch set, speech
// and error reports.
//
//   auto answer = backend_engineer_decide(client, digest, "1718000000-race1", notebook);
//   if (!answer) return brain_error(backend_error_text(answer.error()));
//
// The race context (`digest`) comes as the engineer's record and is written
// straight into the body in its server form; the notebook view comes as the
// JSON value the engineer has built. Every body is compact JSON with the keys
// of every object in byte order. When the context's session names a game
// ("sim"), the body repeats it at its top level.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "collector/records/ask_reply.h"
#include "collector/records/ask_request_items.h"
#include "collector/records/decision_reply.h"
#include "collector/records/history_reply.h"
#include "collector/server/backend_client.h"
#include "engine/features/feature.h"
#include "engine/moments/engineer_context.h"

namespace wendivalo::collector {

// A line of the first answer that was not said, and why, {"line", "why"}.
struct UnsaidLine {
  std::string line;
  std::string why;
};

// {"digest", "language", "notebook" (when given), "session", "sim" (when the
// context's session names one)}, written as compact text.
std::string engineer_decide_body(const engine::EngineerContext& digest, const std::string& language,
                                 const std::string& session,
                                 const std::optional<base::json::Value>& notebook);

// POST /v1/engineer/decide, the reply read as an Answer.
BackendResult<Answer> backend_engineer_decide(const BackendClient& client,
                                              const engine::EngineerContext& digest,
                                              const std::string& session,
                                              const std::optional<base::json::Value>& notebook);

// POST /v1/engineer/ask with the recorded question in Base64; "heard" and
// "pending" only when not empty.
BackendResult<AskAnswer> backend_engineer_ask(const BackendClient& client, std::string_view audio,
                                              const engine::EngineerContext& digest,
                                              const std::string& session,
                                              const std::vector<HeardSpan>& heard,
                                              const std::vector<PendingItem>& pending,
                                              const std::optional<base::json::Value>& notebook);

// POST /v1/engineer/ask_again; "unsaid" always, [] for none.
BackendResult<AskAnswer> backend_engineer_ask_again(
    const BackendClient& client, const std::string& question, const engine::EngineerContext& digest,
    const std::string& session, const std::vector<UnsaidLine>& unsaid,
    const std::optional<base::json::Value>& notebook);

// GET /v1/engineer/history with the pairs as its query (5 s, no health).
BackendResult<History> backend_engineer_history(
    const BackendClient& client, const std::vector<std::pair<std::string, std::string>>& query);

// GET /v1/engineer/features (5 s, no health).
BackendResult<engine::Set> backend_engineer_features(const BackendClient& client);

// POST /v1/voice: the spoken line's audio.
BackendResult<std::string> backend_voice(const BackendClient& client, const std::string& text,
                                         const std::string& priority, const std::string& session);

// POST /v1/voice/warm; the reply is not read.
BackendResult<void> backend_voice_warm(const BackendClient& client,
                                       const std::vector<std::string>& texts,
                                       const std::string& priority, const std::string& session);

// One message to the page that asked for a stream: JSON text or raw bytes.
struct PageMessage {
  enum class Kind { json_text, bytes };
  Kind kind = Kind::json_text;
  std::string content;
};

// Hands a message to the page; false when the page refused it.
using PageChannel = std::function<bool(PageMessage)>;

// The sample rate of a voice stream from its "X-Sample-Rate": digits with
// one optional leading "+", at most 4294967295; 24000 otherwise and when the
// header is missing.
std::uint32_t voice_sample_rate(std::optional<std::string_view> header);

// The header message: {"rate": N} when the Content-Type up to its first ";"
// is exactly "audio/pcm", else {"rate": null} (a missing Content-Type is
// "text/plain").
std::string voice_header_message(std::optional<std::string_view> content_type, std::uint32_t rate);

// POST /v1/voice/stream: on success the header message goes on `header`
// (a refusal is ignored), then the body in pieces of at most 16384 bytes on
// `data` as they arrive; a piece the page refuses ends the reading, and the
// call still succeeds. A failed request sends nothing on either channel.
BackendResult<void> backend_voice_stream(const BackendClient& client, const std::string& text,
                                         const std::string& priority, const std::string& session,
                                         const PageChannel& header, const PageChannel& data);

// POST /v1/app/errors with {"message", "os", "session", "source", "version"},
// the version "dev" until the application's version is set.
BackendResult<void> backend_report_app_error(const BackendClient& client, const std::string& source,
                                             const std::string& message,
                                             const std::string& session);

// Standard Base64 (RFC 4648, padded) of `bytes`.
std::string base64_standard(std::string_view bytes);

}  // namespace wendivalo::collector
