// What the server client's tests share: an account on a stub server, the
// request-health count, and JSON texts written compact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/server/backend_client.h"
#include "collector/status/request_health.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::collector {
namespace {

inline Backend account_on(const std::string& url, std::string token = "tok-1") {
  return Backend{url, std::move(token), "pt-BR", "driver@example.com"};
}

inline Backend account_on(const testing::StubServer& server, std::string token = "tok-1") {
  return account_on(server.url(), std::move(token));
}

// The calls the request health counted since it was last read, and the
// failed ones among them; reading empties it.
struct HealthCount {
  std::uint64_t calls = 0;
  std::uint64_t errors = 0;
};

inline HealthCount health_count_taken() {
  const base::json::Value report = health_build_report(HealthFigures{});
  HealthCount count;
  if (const base::json::Value* calls = report.find("calls_ms")) {
    for (const base::json::Member& m : calls->members) {
      if (const base::json::Value* n = m.value.find("n")) count.calls += n->unsigned_integer;
    }
  }
  if (const base::json::Value* errors = report.find("call_errors")) {
    count.errors = errors->unsigned_integer;
  }
  return count;
}

// `text` parsed and written compact with its keys in byte order; the text
// itself when it is not JSON.
inline std::string compact_json(std::string_view text) {
  auto value = base::json::parse(text);
  if (!value) return std::string(text);
  return base::json::write_compact(base::json::generic(*value));
}

}  // namespace
}  // namespace wendivalo::collector
