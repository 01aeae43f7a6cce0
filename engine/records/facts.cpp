/*
 * Reads typed values out of the text facts. The numeric readers get the text through fact_text and
 * then parse it, so a missing key and an unreadable text both end as nothing, which the limit
 * tests turn into false.
 */
#include "engine/records/facts.h"

#include "base/numbers.h"

namespace wendivalo::engine {

std::optional<std::string_view> fact_text(const Facts& facts, std::string_view key) {
  auto it = facts.find(key);
  if (it == facts.end()) return std::nullopt;
  // The view points into the map's own string, so it must not be used after that fact is changed
  // or erased.
  return std::string_view(it->second);
}

std::optional<double> facts_number(const Facts& facts, std::string_view key) {
  auto text = fact_text(facts, key);
  if (!text) return std::nullopt;
  return base::parse_double(*text);
}

bool fact_present(const Facts& facts, std::string_view key) { return facts.contains(key); }

bool fact_is(const Facts& facts, std::string_view key, std::string_view word) {
  return fact_text(facts, key) == word;
}

std::optional<std::int32_t> fact_i32(const Facts& facts, std::string_view key) {
  auto text = fact_text(facts, key);
  if (!text) return std::nullopt;
  return base::parse_integer<std::int32_t>(*text);
}

std::optional<double> facts_laps_left(const Facts& facts) {
  return facts_number(facts, "laps_left");
}

std::optional<std::uint8_t> fact_u8(const Facts& facts, std::string_view key) {
  const auto text = fact_text(facts, key);
  return text ? text_u8(*text) : std::nullopt;
}

std::optional<std::uint8_t> text_u8(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Tested after each digit, so the value never passes 2559 and cannot overflow however long the
    // text is; "256" fails at its last digit, while "007" reads as 7.
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

std::optional<std::uint32_t> text_u32(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  // Needs 64 bits: one more digit on the largest accepted value gives up to 42949672959, which
  // would wrap in 32 bits and could slip past the limit test.
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

bool fact_number_below(const Facts& facts, std::string_view key, double limit) {
  const std::optional<double> value = facts_number(facts, key);
  return value && *value < limit;
}

bool facts_in_fight(const Facts& facts) {
  // An unknown gap counts as no fight on that side, and a gap of exactly 1.5 does not count.
  return fact_number_below(facts, "gap_ahead", 1.5) || fact_number_below(facts, "gap_behind", 1.5);
}

}  // namespace wendivalo::engine
