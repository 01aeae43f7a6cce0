// Feeds arbitrary REST answers to one RestState, answer after answer, and
// checks what the readers promise: forecasts stay sorted, a use a lap is
// always above 0, and the two queries never fail.
//
// Input: records separated by a zero byte. A record's first byte picks the
// path (its low bits) and whether the session is under a full-course yellow
// (bit 7); the rest is the answer's JSON text.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json.h"
#include "base/numbers.h"
#include "engine/digest/rest_ingest.h"

namespace {

using namespace wendivalo;

constexpr std::array<std::string_view, 10> kPaths = {
    "/rest/sessions/GetGameState",
    "/rest/strategy/pitstop-estimate",
    "/rest/garage/getVehicleCondition",
    "/rest/sessions/weather",
    "/rest/strategy/usage",
    "/rest/watch/sessionInfo",
    "/rest/watch/standings",
    "/rest/strategy/usage/",
    "usage",
    "",
};

void require(bool ok) {
  if (!ok) std::abort();
}

void check(const engine::RestState& rest) {
  for (const auto& [session, nodes] : rest.weather) {
    require(std::is_sorted(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
      return base::total_order_less(a.position, b.position);
    }));
  }
  for (const auto& [driver, use] : rest.ve_use) {
    require(!use.per_lap || *use.per_lap > 0);
    for (std::int16_t lap :
         {std::int16_t{-1}, std::int16_t{0}, std::int16_t{3}, std::int16_t{32767}})
      engine::rest_energy_laps(rest, driver, lap);
  }
  for (const auto& [driver, per_lap] : rest.ve_per_lap) require(per_lap > 0.001);
  for (std::string_view kind : {"race", "qualifying", "practice"})
    for (double progress : {0.0, 0.5, 1.0}) engine::rest_rain_peak_ahead(rest, kind, progress);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  engine::RestState rest;
  while (!input.empty()) {
    const std::size_t end = input.find('\0');
    const std::string_view record = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (record.empty()) continue;
    const auto selector = static_cast<std::uint8_t>(record.front());
    const base::Result<base::json::Value> body = base::json::parse(record.substr(1));
    if (!body) continue;
    const bool yellow = (selector & 0x80) != 0;
    if (yellow && !rest.under_caution)
      for (const auto& [driver, rows] : rest.usage_rows) rest.caution_drivers.insert(driver);
    rest.under_caution = yellow;
    engine::rest_ingest_lmu_state(rest, kPaths[(selector & 0x7f) % kPaths.size()], *body);
    check(rest);
  }
  return 0;
}
