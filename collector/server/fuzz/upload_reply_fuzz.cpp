// Feeds an arbitrary reply to the upload-address request through what the
// recording upload makes of it: the status to an outcome (a 503 alone means
// "send it straight to the server"), the body to skip or its "urls", and the
// URL of a relative path looked up in them, with the direct address built
// from the same path. Nothing may crash; a URL found must be the text of the
// path's own entry; the direct address must keep every component one
// encoded segment.
//
// Input: bytes 0-1 the status, byte 2 the length of the relative path, the
// path, then the reply's body.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json.h"
#include "collector/records/reply_stream.h"
#include "collector/server/backend_client.h"
#include "collector/server/endpoints_sessions.h"
#include "collector/server/recording_upload.h"
#include "platform/http_agent.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::collector;

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The text after the address: only unreserved bytes, "%XX" and one "/" per
// "/" of the path, and no segment that is "." or "..".
void check_direct(std::string_view rest, std::string_view path) {
  std::size_t slashes = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '/') {
      ++slashes;
    } else if (c == '%') {
      if (i + 2 >= rest.size()) std::abort();
      if (!hex_digit(rest[i + 1]) || !hex_digit(rest[i + 2])) std::abort();
      i += 2;
    } else if (!unreserved(c)) {
      std::abort();
    }
  }
  std::size_t path_slashes = 0;
  for (char c : path) path_slashes += c == '/';
  if (slashes != path_slashes + 1) std::abort();
  std::size_t from = 0;
  while (from <= rest.size()) {
    const std::size_t end = std::min(rest.find('/', from), rest.size());
    const std::string_view segment = rest.substr(from, end - from);
    if (segment == "." || segment == "..") std::abort();
    from = end + 1;
  }
}

void check_lookup(const base::json::Value& urls, const std::string& path) {
  const std::optional<std::string> url = upload_url_for(urls, path);
  const base::json::Value* entry =
      urls.kind == base::json::Kind::object ? urls.find(path) : nullptr;
  const bool text = entry != nullptr && entry->kind == base::json::Kind::string;
  if (url.has_value() != text) std::abort();
  if (url && *url != entry->text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < 3) return 0;
  const auto status = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                                 static_cast<unsigned char>(bytes[1]));
  const std::size_t path_size =
      std::min<std::size_t>(static_cast<unsigned char>(bytes[2]), bytes.size() - 3);
  const std::string path(bytes.substr(3, path_size));
  const std::string body(bytes.substr(3 + path_size));

  // An error status: only a 503 is not an error (the server client tells
  // it by the root message's "backend 503", which 5030 would match too).
  if (status >= 400) {
    auto outcome = upload_address_from_failure(backend_status_error(status, body));
    if (outcome.has_value() != std::to_string(status).starts_with("503")) std::abort();
    return 0;
  }

  platform::HttpReply reply = platform::http_reply_in_memory(status, {}, body, 7);
  ReplyStream stream = backend_reply_stream(reply);
  auto value = reply_read_value(stream);
  if (!value) return 0;
  const base::json::Value reply_value = base::json::generic(std::move(*value));
  const UploadAddress address = upload_address_from_reply(reply_value);
  const base::json::Value* skip =
      reply_value.kind == base::json::Kind::object ? reply_value.find("skip") : nullptr;
  const bool skipped = skip != nullptr && skip->kind == base::json::Kind::string;
  if (skipped != std::holds_alternative<UploadSkip>(address)) std::abort();
  if (const auto* to = std::get_if<UploadTo>(&address)) {
    check_lookup(to->urls, path);
    // Every key of the reply finds its own entry.
    if (to->urls.kind == base::json::Kind::object) {
      for (const base::json::Member& m : to->urls.members) check_lookup(to->urls, m.key);
    }
  }

  const std::string base = "https://server.example";
  const std::string direct = upload_direct_url(Backend{base + "//", "", "en", ""}, "rec", path);
  if (!direct.starts_with(base + "/v1/recordings/rec/")) std::abort();
  check_direct(std::string_view(direct).substr(base.size() + std::string("/v1/recordings/").size()),
               path);
  return 0;
}
