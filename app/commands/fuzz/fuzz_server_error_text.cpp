// Arbitrary bytes as a server's error text and as the values the server
// commands turn into text: no crash or leak, and
// - server_error_detail gives either its whole input or the string `detail`
//   of the JSON object that runs from the input's first "{" to its end;
// - the X-Sample-Rate reader gives 24000 or the header's own digits, and
//   the Content-Type reader one of its two messages;
// - a path value holds only unreserved characters and "%XX";
// - a bundle's file name only [A-Za-z0-9._-].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/commands/review_commands.h"
#include "app/shell/server_error_detail.h"
#include "base/json.h"
#include "collector/server/backend_client.h"
#include "collector/server/endpoints_engineer.h"

namespace {

using namespace wendivalo;

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool hex_upper(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

void check_detail(std::string_view text) {
  const std::string got = app::server_error_detail(text);
  if (got == text) return;
  const std::size_t open = text.find('{');
  if (open == std::string_view::npos) std::abort();
  auto value = base::json::parse(text.substr(open));
  if (!value || value->kind != base::json::Kind::object) std::abort();
  const base::json::Value* detail = value->find("detail");
  if (detail == nullptr || detail->kind != base::json::Kind::string || detail->text != got) {
    std::abort();
  }
}

void check_readers(std::string_view text) {
  const std::uint32_t rate = collector::voice_sample_rate(text);
  if (rate != 24000) {
    std::string_view digits = text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) std::abort();
    for (const char c : digits) {
      if (c < '0' || c > '9') std::abort();
    }
  }
  const std::string message = collector::voice_header_message(text, rate);
  if (message != R"({"rate":null})" && message != R"({"rate":)" + std::to_string(rate) + "}") {
    std::abort();
  }
}

void check_path_value(std::string_view text) {
  const std::string out = collector::backend_path_value(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (unreserved(out[i])) continue;
    if (out[i] != '%' || i + 2 >= out.size() || !hex_upper(out[i + 1]) || !hex_upper(out[i + 2])) {
      std::abort();
    }
    i += 2;
  }
  // Nothing of the input is lost: every byte is one character or one "%XX".
  if (out.size() < text.size()) std::abort();
}

void check_bundle_name(std::string_view text, std::uint64_t seq) {
  const std::string name = app::bundle_file_name(text, seq);
  for (const char c : name) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_';
    if (!kept) std::abort();
  }
  if (!name.starts_with("moment-") || !name.ends_with("-" + std::to_string(seq) + ".json.gz")) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_detail(text);
  check_readers(text);
  check_path_value(text);
  std::uint64_t seq = 0;
  for (std::size_t i = 0; i < size && i < 8; ++i) seq = (seq << 8) | data[i];
  check_bundle_name(text, seq);
  return 0;
}
