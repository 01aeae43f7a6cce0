#include "platform/http_agent.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace wendivalo::platform {

namespace {

bool same_without_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string_view> http_header(const std::vector<HttpHeader>& headers,
                                            std::string_view name) {
  for (const HttpHeader& h : headers) {
    if (same_without_case(h.name, name)) return std::string_view(h.value);
  }
  return std::nullopt;
}

HttpReply http_reply_in_memory(std::uint16_t status, std::vector<HttpHeader> headers,
                               std::string body, std::size_t piece,
                               std::optional<std::string> then_error) {
  struct Source {
    std::string body;
    std::size_t at = 0;
    std::size_t piece = 0;
    std::optional<std::string> then_error;
  };
  auto source = std::make_shared<Source>(Source{std::move(body), 0, piece, std::move(then_error)});
  HttpReply reply;
  reply.status = status;
  reply.headers = std::move(headers);
  reply.read = [source](std::size_t max) -> base::Result<std::string> {
    if (source->at >= source->body.size()) {
      if (source->then_error) return base::fail(*source->then_error);
      return std::string();
    }
    std::size_t n = std::min(max, source->body.size() - source->at);
    if (source->piece > 0) n = std::min(n, source->piece);
    std::string out = source->body.substr(source->at, n);
    source->at += n;
    return out;
  };
  return reply;
}

}  // namespace wendivalo::platform
