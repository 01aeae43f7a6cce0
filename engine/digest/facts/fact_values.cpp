#include "engine/digest/facts/fact_values.h"

#include "base/join.h"
#include "base/numbers.h"
#include "engine/verdicts/format_min_sec.h"

namespace wendivalo::engine {

void fact_set(Facts& facts, std::string_view key, std::string value) {
  // Most keys are new: one lookup that inserts, the value replaced only when
  // the key was there (try_emplace leaves `value` alone then).
  const auto [it, inserted] = facts.try_emplace(std::string(key), std::move(value));
  if (!inserted) it->second = std::move(value);
}

void fact_yes(Facts& facts, std::string_view key) { fact_set(facts, key, "yes"); }

void fact_fixed(Facts& facts, std::string_view key, double value, int decimals) {
  fact_set(facts, key, base::format_fixed(value, decimals));
}

void fact_whole(Facts& facts, std::string_view key, std::int64_t value) {
  fact_set(facts, key, std::to_string(value));
}

void fact_lap_time(Facts& facts, std::string_view key, double seconds) {
  fact_set(facts, key, format_min_sec(seconds));
}

void fact_lines(Facts& facts, std::string_view key, const std::vector<std::string>& lines) {
  fact_set(facts, key, base::join(lines, "\n"));
}

}  // namespace wendivalo::engine
