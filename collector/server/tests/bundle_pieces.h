// Pieces the race-log and bundle tests build their events and data from.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "base/json.h"
#include "base/json_writer.h"

namespace wendivalo::collector {
namespace {

// A race-log event as the race log writes it.
[[maybe_unused]] base::json::Value bundle_event(std::uint64_t seq, double t, std::string kind,
                                                base::json::Value data) {
  namespace json = base::json;
  return json::make_object({{"data", std::move(data)},
                            {"kind", json::make_text(std::move(kind))},
                            {"race", json::make_text("r1")},
                            {"seq", json::make_unsigned(seq)},
                            {"t_s", json::make_float(t)}});
}

// Letters and digits that gzip cannot shrink by much.
[[maybe_unused]] std::string random_text(std::size_t n, std::uint32_t seed) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 gen(seed);
  std::string out(n, ' ');
  for (char& c : out) c = kAlphabet[gen() % 64];
  return out;
}

// {"x": "..."} whose compact text is exactly `bytes` long (at least 9).
[[maybe_unused]] base::json::Value data_of_bytes(std::size_t bytes, std::uint32_t seed = 1) {
  namespace json = base::json;
  return json::make_object({{"x", json::make_text(random_text(bytes - 8, seed))}});
}

}  // namespace
}  // namespace wendivalo::collector
