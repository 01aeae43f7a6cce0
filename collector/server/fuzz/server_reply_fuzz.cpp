// Feeds an arbitrary reply (status, headers and body bytes, cut into pieces)
// through everything that reads a server's reply: finishing a standard
// request, the status error, the sample-rate and media-type reading of the
// voice stream, the upload-address outcome and the account form's reading.
// Nothing may crash or read out of bounds, and every error text must be
// valid UTF-8 and no longer than the 64 KiB of body plus its mark and prefix.
//
// Input: byte 0-1 the status, byte 2 the piece size, then header lines
// "name:value" up to a line that is empty, then the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf.h"
#include "collector/records/reply_stream.h"
#include "collector/server/backend_client.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/server/endpoints_sessions.h"
#include "platform/http_agent.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::collector;

// "https://…/v1/x: backend 65535: " and the cut mark around at most 64 KiB.
constexpr std::size_t kLongestText = kBackendErrorBodyBytes + 200;

void check_text(const std::string& text) {
  if (!base::utf8_valid(text) || text.size() > kLongestText) std::abort();
}

void check_error(const BackendError& error) {
  check_text(error.root);
  for (const std::string& c : error.context) check_text(c);
  check_text(backend_error_text(error));
}

struct Input {
  std::uint16_t status = 0;
  std::size_t piece = 0;
  std::vector<platform::HttpHeader> headers;
  std::string body;
};

Input read_input(std::string_view bytes) {
  Input in;
  if (bytes.size() >= 2) {
    in.status = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                           static_cast<unsigned char>(bytes[1]));
    bytes.remove_prefix(2);
  }
  if (!bytes.empty()) {
    in.piece = static_cast<unsigned char>(bytes[0]);
    bytes.remove_prefix(1);
  }
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    in.headers.push_back(
        {std::string(line.substr(0, colon)),
         colon == std::string_view::npos ? "" : std::string(line.substr(colon + 1))});
  }
  in.body = std::string(bytes);
  return in;
}

platform::HttpReply reply_of(const Input& in, bool broken) {
  return platform::http_reply_in_memory(
      in.status, in.headers, in.body, in.piece,
      broken ? std::optional<std::string>("Operation timed out") : std::nullopt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = read_input(std::string_view(reinterpret_cast<const char*>(data), size));

  for (bool broken : {false, true}) {
    auto finished = backend_finish_request(reply_of(in, broken), "https://server.example/v1/x");
    if (!finished) {
      check_error(finished.error());
      if (in.status < 400) std::abort();
    } else if (in.status >= 400) {
      std::abort();
    } else {
      // A reply goes on to a reader, unread so far.
      ReplyStream stream = backend_reply_stream(*finished);
      auto value = reply_read_value(stream);
      if (!value) check_error(backend_reading_error(stream, value.error(), true));
    }
  }
  // The status error takes the body text the finishing step read for it.
  platform::HttpReply whole = reply_of(in, false);
  const std::string error_body = backend_error_body(whole);
  check_text(error_body);
  if (error_body.size() > kBackendErrorBodyBytes + 40) std::abort();
  check_error(backend_status_error(in.status, error_body));

  for (bool broken : {false, true}) {
    auto account = backend_account_finish(reply_of(in, broken));
    if (!account) check_error(account.error());
    if (account && in.status >= 400) std::abort();
  }

  const std::uint32_t rate = voice_sample_rate(platform::http_header(in.headers, "X-Sample-Rate"));
  const std::string message =
      voice_header_message(platform::http_header(in.headers, "Content-Type"), rate);
  if (message != R"({"rate":null})" && message != R"({"rate":)" + std::to_string(rate) + "}") {
    std::abort();
  }

  auto outcome = upload_address_from_failure(backend_status_error(in.status, error_body));
  if (outcome && !std::holds_alternative<UploadUnavailable>(*outcome)) std::abort();
  if (!outcome) check_error(outcome.error());
  platform::HttpReply body_reply = reply_of(in, false);
  ReplyStream body_stream = backend_reply_stream(body_reply);
  if (auto value = reply_read_value(body_stream)) {
    (void)upload_address_from_reply(base::json::generic(*value));
  }
  return 0;
}
