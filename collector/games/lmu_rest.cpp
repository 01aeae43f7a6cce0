#include "collector/games/lmu_rest.h"

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <utility>

namespace wendivalo::collector {
namespace {

// The game's largest answers (standings of a full grid) are far below this;
// anything bigger is not the game talking.
constexpr std::size_t kMaxBodyBytes = 32u * 1024u * 1024u;

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const std::size_t n = size * count;
  if (body->size() + n > kMaxBodyBytes) return 0;  // curl ends the transfer with a write error
  body->append(data, n);
  return n;
}

RestFailure no_answer(std::string reason) { return RestFailure{std::nullopt, std::move(reason)}; }

}  // namespace

RestReply lmu_rest_get(const RestAgent& agent, std::string_view base_url, std::string_view path) {
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return no_answer("curl_easy_init failed");
  CURL* c = curl.get();
  const std::string url = std::string(base_url) + std::string(path);
  std::string body;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_PROXY, "");  // the game is on this machine; never via a proxy
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM: other threads run
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(agent.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(agent.overall_timeout.count()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);

  const CURLcode done = curl_easy_perform(c);
  if (done != CURLE_OK) return no_answer(curl_easy_strerror(done));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) {
    return RestFailure{static_cast<std::uint32_t>(status < 0 ? 0 : status),
                       "status " + std::to_string(status)};
  }
  auto doc = base::json::parse(body);
  if (!doc) return RestFailure{0u, doc.error()};
  return base::json::generic(std::move(*doc));
}

}  // namespace wendivalo::collector
