#include "lmu/text_scanners.h"

#include <algorithm>
#include <cstddef>

#include "base/utf.h"

namespace wendivalo::lmu {
namespace {

constexpr std::string_view kIncidentTag = "<Incident";
constexpr std::string_view kPenaltyTag = "<Penalty";

// One pass over the text from '<' to '<' (both tags begin with it): the line
// around a tag goes to the list of every tag it holds, and the scan goes on
// after that line. Most of a long stream is skipped rather than split.
void scan_lines(std::string_view text, std::vector<std::string>* incidents,
                std::vector<std::string>* penalties) {
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t at = text.find('<', from);
    if (at == std::string_view::npos) return;
    from = at + 1;
    const std::string_view rest = text.substr(at);
    const bool incident = incidents && rest.starts_with(kIncidentTag);
    const bool penalty = penalties && rest.starts_with(kPenaltyTag);
    if (!incident && !penalty) continue;

    const std::size_t feed_before = text.rfind('\n', at);
    const std::size_t start = feed_before == std::string_view::npos ? 0 : feed_before + 1;
    const std::size_t feed = text.find('\n', at);
    std::string_view line = text.substr(start, feed == std::string_view::npos ? feed : feed - start);
    if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The other tag may sit earlier or later in the same line.
    if (incidents && (incident || line.find(kIncidentTag) != std::string_view::npos)) {
      incidents->push_back(base::utf8_lossy(line));
    }
    if (penalties && (penalty || line.find(kPenaltyTag) != std::string_view::npos)) {
      penalties->push_back(base::utf8_lossy(line));
    }
    if (feed == std::string_view::npos) return;
    from = feed + 1;
  }
}

bool all_ascii_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<std::string> lmu_incident_lines(std::string_view results_text) {
  std::vector<std::string> out;
  scan_lines(results_text, &out, nullptr);
  return out;
}

std::vector<std::string> lmu_penalty_lines(std::string_view results_text) {
  std::vector<std::string> out;
  scan_lines(results_text, nullptr, &out);
  return out;
}

void lmu_tagged_lines(std::string_view results_text, std::vector<std::string>& incidents,
                      std::vector<std::string>& penalties) {
  scan_lines(results_text, &incidents, &penalties);
}

std::string_view lmu_driver_name_view(std::string_view name) {
  const std::size_t hash = name.rfind('#');
  if (hash == std::string_view::npos) return name;
  const std::string_view before = base::trim_white_space(name.substr(0, hash));
  const std::string_view number = name.substr(hash + 1);
  if (before.empty() || number.empty() || !all_ascii_digits(number)) return name;
  return before;
}

std::string lmu_driver_name(std::string_view name) {
  return std::string(lmu_driver_name_view(name));
}

}  // namespace wendivalo::lmu
