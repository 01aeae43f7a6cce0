#include "engine/moments/novelty.h"

#include <fmt/format.h>

#include <cmath>

#include "base/numbers.h"
#include "base/utf.h"
#include "engine/guard/grounding/placeholders.h"

namespace wendivalo::engine {
namespace {

// A lap's noise on a gap is 0.3 s; just under it so that 0.3 itself counts.
constexpr double kGapNoise = 0.299999;

bool gap_like(std::string_view key) {
  return key.find("gap") != std::string_view::npos || key.starts_with("space_") ||
         key.ends_with("_vs_best") || key.ends_with("_delta") || key.ends_with("_loss");
}

std::string fact_or_empty(const Facts& facts, std::string_view key) {
  return std::string(fact_text(facts, key).value_or(""));
}

// The placeholder keys of a text, each with its fact's value now.
std::map<std::string, std::string> named_facts(std::string_view text, const Facts& facts) {
  std::map<std::string, std::string> out;
  for (std::string_view key : template_placeholder_keys(text))
    if (is_placeholder_key(key)) out.insert_or_assign(std::string(key), fact_or_empty(facts, key));
  return out;
}

std::optional<double> first_number(std::string_view value) {
  const std::vector<std::string_view> words = base::split_white_space(value);
  if (words.empty()) return std::nullopt;
  return base::parse_finite_double(words.front());
}

bool moved(std::string_view key, std::string_view before, std::string_view now) {
  if (before == now) return false;
  const std::optional<double> a = first_number(before);
  const std::optional<double> b = first_number(now);
  if (!a || !b) return true;
  return std::fabs(*b - *a) >= (gap_like(key) ? kGapNoise : 0.0);
}

}  // namespace

std::size_t FindingKeyHash::operator()(const FindingKey& key) const {
  const std::size_t a = std::hash<std::string>{}(key.first);
  const std::size_t b = std::hash<std::string>{}(key.second);
  return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

void hashmap_collect_moments(std::optional<NoveltySnapshot>& snapshot,
                             const std::vector<Finding>& findings, const Facts& facts) {
  NoveltySnapshot fresh;
  fresh.findings.reserve(findings.size());
  for (const Finding& finding : findings)
    fresh.findings.insert_or_assign(FindingKey{finding.skill, finding.note},
                                    named_facts(finding.note, facts));
  snapshot = std::move(fresh);
}

std::optional<std::string> moment_gap_note(const std::optional<NoveltySnapshot>& snapshot,
                                           const std::vector<Finding>& findings,
                                           const Facts& facts) {
  if (!snapshot) return "first call";
  for (const Finding& finding : findings) {
    const auto kept = snapshot->findings.find(FindingKey{finding.skill, finding.note});
    if (kept == snapshot->findings.end())
      return fmt::format("new {}: {}", finding.skill, finding.now);
    for (const auto& [key, before] : kept->second) {
      const std::string now = fact_or_empty(facts, key);
      if (moved(key, before, now))
        return fmt::format("{} {} {} to {}", finding.skill, key, before, now);
    }
  }
  return std::nullopt;
}

}  // namespace wendivalo::engine
