// GET requests to Le Mans Ultimate's local REST API (plain HTTP on the
// loopback address). Every request is one short exchange with fixed
// time-outs, so a game that is closed or stuck costs the slow loop at most
// the connect or the overall time-out.
//
//   RestReply r = lmu_rest_get(agent, "http://127.0.0.1:6397", "/rest/watch/sessionInfo");
//   if (auto* body = std::get_if<base::json::Value>(&r)) use(*body);
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json.h"

namespace wendivalo::collector {

// The HTTP agent's settings for the game's local REST API.
struct RestAgent {
  std::chrono::milliseconds connect_timeout{200};
  std::chrono::milliseconds overall_timeout{1500};
};

// Why a request gave no JSON body.
struct RestFailure {
  // None: no answer (refused, timed out, any transport failure). Otherwise
  // the HTTP status of an answer outside 2xx, or 0 for a body that is not JSON.
  std::optional<std::uint32_t> status;
  std::string reason;  // for logs only
};

// The body, read as JSON with the keys of every object in byte order, or the failure.
using RestReply = std::variant<base::json::Value, RestFailure>;

// GET `base_url` followed by `path`. Only http:// addresses are fetched, and
// redirects and proxies are not followed.
RestReply lmu_rest_get(const RestAgent& agent, std::string_view base_url, std::string_view path);

}  // namespace wendivalo::collector
