/*
 * Carries the engineer's questions, history and feature set, its speech and the app's error
 * reports between the program and the server. The larger bodies go straight into a JSON writer, so
 * the order of the write calls is the order of the keys sent, and it must stay byte order because
 * backend_post_json_text sends the text as it is. Typed replies go through read_record, which
 * feeds the reply to a reader function; speech comes back as raw bytes, either collected whole or
 * passed to the page piece by piece.
 */
#include "collector/server/endpoints_engineer.h"

#include <sodium.h>

#include <charconv>
#include <chrono>
#include <utility>

#include "base/json_writer.h"
#include "collector/records/engineer_context_json.h"
#include "collector/records/feature_set_file.h"
#include "collector/server/internal/endpoint_steps.h"
#include "collector/status/app_version.h"

namespace wendivalo::collector {

namespace json = base::json;
using endpoint_steps::read_bytes;
using endpoint_steps::sent;

namespace {

// Replaces the standard 15 s for two GET calls, the history and the feature set.
constexpr std::chrono::milliseconds kHistoryTimeout{5000};
constexpr std::size_t kVoicePiece = 16384;

#ifdef _WIN32
constexpr std::string_view kOs = "windows";
#else
constexpr std::string_view kOs = "linux";
#endif

// The bodies are written member by member in byte order of their keys; the
// context goes in without a tree, the small values the caller built sorted.
void write_digest(json::Writer& w, const engine::EngineerContext& digest) {
  w.key("digest");
  write_engineer_context(w, digest, JsonForm::server);
}

void write_sorted(json::Writer& w, const json::Value& v) { w.value(json::generic(v)); }

void write_text_member(json::Writer& w, json::Writer::Key key, std::string_view text) {
  w.key(key);
  w.text(text);
}

void write_notebook(json::Writer& w, const std::optional<json::Value>& notebook) {
  // An absent notebook leaves the key out rather than writing null.
  if (!notebook) return;
  w.key("notebook");
  write_sorted(w, *notebook);
}

// "sim" when the context's session names a game.
void write_sim(json::Writer& w, const engine::EngineerContext& digest) {
  if (digest.session.sim) write_text_member(w, "sim", *digest.session.sim);
}

// A typed reply read whole; the reading failure without further context.
template <class T, class Read>
BackendResult<T> read_record(BackendResult<platform::HttpReply> reply, Read&& read,
                             bool json_context) {
  if (!reply) return reply.error();
  // The stream reads from `reply`, which is this function's own parameter and so outlives the
  // reader.
  ReplyStream stream = backend_reply_stream(*reply);
  base::Result<T> record = read(stream);
  // The stream is passed along with the reader's error: when the connection broke off, the reader
  // may see only cut JSON, and backend_reading_error then gives the transport's text.
  if (!record) return backend_reading_error(stream, record.error(), json_context);
  return std::move(*record);
}

// The fourth key is "text" with one text or "texts" with a list; both sort after "session", so the
// members stand in byte order either way.
json::Value voice_body(const std::string& language, const std::string& priority,
                       const std::string& session, std::string text_key, json::Value text) {
  return json::make_object({{"language", json::make_text(language)},
                            {"priority", json::make_text(priority)},
                            {"session", json::make_text(session)},
                            {std::move(text_key), std::move(text)}});
}

}  // namespace

// With neither a notebook nor a game the body is {"digest":…,"language":"en","session":"s1"}.
// "session" goes before "sim" because "e" sorts before "i".
std::string engineer_decide_body(const engine::EngineerContext& digest, const std::string& language,
                                 const std::string& session,
                                 const std::optional<json::Value>& notebook) {
  json::Writer w;
  w.begin_object();
  write_digest(w, digest);
  write_text_member(w, "language", language);
  write_notebook(w, notebook);
  write_text_member(w, "session", session);
  write_sim(w, digest);
  w.end_object();
  return w.str();
}

// The language is the account's, not the client's Accept-Language. The `false` leaves a reading
// failure without the "backend JSON" context.
BackendResult<Answer> backend_engineer_decide(const BackendClient& client,
                                              const engine::EngineerContext& digest,
                                              const std::string& session,
                                              const std::optional<json::Value>& notebook) {
  return read_record<Answer>(
      backend_post_json_text(
          client, "/v1/engineer/decide",
          engineer_decide_body(digest, client.account.language, session, notebook)),
      answer_from_reply, false);
}

BackendResult<AskAnswer> backend_engineer_ask(const BackendClient& client, std::string_view audio,
                                              const engine::EngineerContext& digest,
                                              const std::string& session,
                                              const std::vector<HeardSpan>& heard,
                                              const std::vector<PendingItem>& pending,
                                              const std::optional<json::Value>& notebook) {
  json::Writer w;
  w.begin_object();
  // Raw bytes can't stand in JSON text, so the audio goes as base64, 4 characters for every 3
  // bytes. A new member has to be inserted at its place in the byte order: audio, digest, heard,
  // language, notebook, pending, session, sim.
  write_text_member(w, "audio", base64_standard(audio));
  write_digest(w, digest);
  // Empty lists leave their key out, here and for "pending".
  if (!heard.empty()) {
    w.key("heard");
    write_sorted(w, json::make_list(heard, heard_span_to_json));
  }
  write_text_member(w, "language", client.account.language);
  write_notebook(w, notebook);
  if (!pending.empty()) {
    w.key("pending");
    write_sorted(w, json::make_list(pending, pending_item_to_json));
  }
  write_text_member(w, "session", session);
  write_sim(w, digest);
  w.end_object();
  return read_record<AskAnswer>(backend_post_json_text(client, "/v1/engineer/ask", w.str()),
                                ask_answer_from_reply, false);
}

BackendResult<AskAnswer> backend_engineer_ask_again(const BackendClient& client,
                                                    const std::string& question,
                                                    const engine::EngineerContext& digest,
                                                    const std::string& session,
                                                    const std::vector<UnsaidLine>& unsaid,
                                                    const std::optional<json::Value>& notebook) {
  json::Writer w;
  w.begin_object();
  write_digest(w, digest);
  write_text_member(w, "language", client.account.language);
  write_notebook(w, notebook);
  write_text_member(w, "question", question);
  write_text_member(w, "session", session);
  write_sim(w, digest);
  // Written even when empty, as [], unlike the lists in backend_engineer_ask; it comes last
  // because "unsaid" sorts after "sim".
  w.key("unsaid");
  w.begin_array();
  for (const UnsaidLine& line : unsaid) {
    w.begin_object();
    write_text_member(w, "line", line.line);
    write_text_member(w, "why", line.why);
    w.end_object();
  }
  w.end_array();
  w.end_object();
  return read_record<AskAnswer>(backend_post_json_text(client, "/v1/engineer/ask_again", w.str()),
                                ask_answer_from_reply, false);
}

BackendResult<History> backend_engineer_history(
    const BackendClient& client, const std::vector<std::pair<std::string, std::string>>& query) {
  std::string path = "/v1/engineer/history";
  // Pairs keep the caller's order and any repeats: ("track","Le Mans"),("n","5") gives
  // ?track=Le+Mans&n=5, and an empty query leaves the bare path.
  for (std::size_t i = 0; i < query.size(); ++i) {
    path += i == 0 ? "?" : "&";
    path += backend_form_value(query[i].first) + "=" + backend_form_value(query[i].second);
  }
  BackendRequest request = backend_request(client, "GET", path);
  // Set between building and sending, a step backend_get_json gives no room for; that function
  // would also build a JSON tree, where the reader here works from the stream.
  request.request.timeout = kHistoryTimeout;
  return read_record<History>(backend_send(client, std::move(request)), history_from_reply, true);
}

BackendResult<engine::Set> backend_engineer_features(const BackendClient& client) {
  BackendRequest request = backend_request(client, "GET", "/v1/engineer/features");
  request.request.timeout = kHistoryTimeout;
  return read_record<engine::Set>(backend_send(client, std::move(request)), feature_set_from_reply,
                                  true);
}

BackendResult<std::string> backend_voice(const BackendClient& client, const std::string& text,
                                         const std::string& priority, const std::string& session) {
  const std::string path = "/v1/voice";
  BackendResult<platform::HttpReply> reply = backend_post_json(
      client, path,
      voice_body(client.account.language, priority, session, "text", json::make_text(text)));
  if (!reply) return reply.error();
  // backend_post_json doesn't return the URL it used, so the same address is put together again
  // for read_bytes.
  return read_bytes(*reply, backend_base_address(client.account.url) + path);
}

BackendResult<void> backend_voice_warm(const BackendClient& client,
                                       const std::vector<std::string>& texts,
                                       const std::string& priority, const std::string& session) {
  return sent(backend_post_json(
      client, "/v1/voice/warm",
      voice_body(client.account.language, priority, session, "texts", json::make_texts(texts))));
}

// Falls back to 24000 for a header that is missing, empty, not plain digits or too large: "+48000"
// gives 48000, "48000 " with its blank gives 24000, and "0" is taken as it is.
std::uint32_t voice_sample_rate(std::optional<std::string_view> header) {
  constexpr std::uint32_t kDefault = 24000;
  if (!header) return kDefault;
  std::string_view digits = *header;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return kDefault;
  for (char c : digits) {
    if (c < '0' || c > '9') return kDefault;
  }
  std::uint32_t rate = 0;
  // The loop has let through digits only, so what can still fail is overflow: 4294967296 is one
  // past the 32-bit range and gives the default.
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), rate);
  if (error != std::errc() || end != digits.data() + digits.size()) return kDefault;
  return rate;
}

std::string voice_header_message(std::optional<std::string_view> content_type, std::uint32_t rate) {
  const std::string_view type = content_type.value_or("text/plain");
  // Without a ";" find returns npos and substr keeps the whole text. The comparison is exact:
  // "audio/pcm; x=1" matches, while "Audio/PCM" or a blank before the ";" gives a null rate.
  const std::string_view media = type.substr(0, type.find(';'));
  if (media != "audio/pcm") return R"({"rate":null})";
  return R"({"rate":)" + std::to_string(rate) + "}";
}

BackendResult<void> backend_voice_stream(const BackendClient& client, const std::string& text,
                                         const std::string& priority, const std::string& session,
                                         const PageChannel& header, const PageChannel& data) {
  const std::string path = "/v1/voice/stream";
  BackendResult<platform::HttpReply> reply = backend_post_json(
      client, path,
      voice_body(client.account.language, priority, session, "text", json::make_text(text)));
  if (!reply) return reply.error();
  const std::uint32_t rate =
      voice_sample_rate(platform::http_header(reply->headers, "X-Sample-Rate"));
  const std::string message =
      voice_header_message(platform::http_header(reply->headers, "Content-Type"), rate);
  // The page gets the rate before the first bytes. The channel's answer is ignored here, and an
  // empty channel is passed over.
  if (header) (void)header(PageMessage{PageMessage::Kind::json_text, message});
  while (true) {
    auto piece = reply->read(kVoicePiece);
    // Pieces handed over before the break stay with the page; the caller learns of the break from
    // this error.
    if (!piece) {
      return backend_error_context(backend_error(piece.error()),
                                   backend_base_address(client.account.url) + path);
    }
    if (piece->empty()) return {};
    // A missing channel, or one that answers false, ends the stream early with the rest unread,
    // and counts as success.
    if (!data || !data(PageMessage{PageMessage::Kind::bytes, std::move(*piece)})) return {};
  }
}

BackendResult<void> backend_report_app_error(const BackendClient& client, const std::string& source,
                                             const std::string& message,
                                             const std::string& session) {
  // Without a version set the report says "dev", so `version` is always a text.
  const json::Value body =
      json::make_object({{"message", json::make_text(message)},
                         {"os", json::make_text(std::string(kOs))},
                         {"session", json::make_text(session)},
                         {"source", json::make_text(source)},
                         {"version", json::make_text(app_version_slot().value_or("dev"))}});
  return sent(backend_post_json(client, "/v1/app/errors", body));
}

std::string base64_standard(std::string_view bytes) {
  // The room includes sodium's terminating zero, which the resize below takes off again: "abc"
  // needs 5 and returns 4 characters, and empty input needs 1 and returns the empty text.
  const std::size_t room = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string out(room, '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(room - 1);  // without the terminating zero
  return out;
}

}  // namespace wendivalo::collector
