#include "engine/digest/facts/fact_values.h"

#include "base/numbers.h"
#include "engine/verdicts/format_min_sec.h"

namespace wendivalo::engine {

void fact_set(const FactsOut& facts, std::string_view key, std::string_view value) {
  fact_put(facts, key, value);
}

void fact_yes(const FactsOut& facts, std::string_view key) { fact_put(facts, key, "yes"); }

// The numbers are written straight into the fact's own text.
void fact_fixed(const FactsOut& facts, std::string_view key, double value, int decimals) {
  base::append_fixed(fact_slot(facts, key), value, decimals);
}

void fact_whole(const FactsOut& facts, std::string_view key, std::int64_t value) {
  base::append_integer(fact_slot(facts, key), value);
}

void fact_lap_time(const FactsOut& facts, std::string_view key, double seconds) {
  fact_put(facts, key, format_min_sec(seconds));
}

void fact_lines(const FactsOut& facts, std::string_view key,
                const std::vector<std::string>& lines) {
  std::string& text = fact_slot(facts, key);
  // Sized once: a long list grown a line at a time moves its text many times.
  std::size_t size = lines.empty() ? 0 : lines.size() - 1;
  for (const std::string& line : lines) size += line.size();
  text.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
}

}  // namespace wendivalo::engine
