/*
 * Turns the settled outcome of a call into one JSON text; a ready JSON value is pasted in as it
 * stands, while bytes and error text go through the JSON writer.
 */
#include "app/commands/reply_envelope.h"

#include <string_view>
#include <variant>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/endpoints_engineer.h"

namespace wendivalo::app {

std::string reply_envelope(const ReplyOutcome& outcome) {
  namespace json = base::json;
  // The text is not parsed here, so it must already be one complete JSON value; an empty string
  // would give {"ok":}, which no parser reads.
  if (const auto* ok = std::get_if<ReplyJson>(&outcome)) return "{\"ok\":" + ok->json + "}";
  if (const auto* bytes = std::get_if<ReplyBytes>(&outcome)) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes->bytes.data()),
                               bytes->bytes.size());
    return json::write_compact(
        json::make_object({{"ok_bytes", json::make_text(collector::base64_standard(raw))}}));
  }
  return json::write_compact(
      json::make_object({{"err", json::make_text(std::get<ReplyError>(outcome).text)}}));
}

}  // namespace wendivalo::app
