/*
 * Turns ready sentences into findings at the end of a caller's list. Both public functions go
 * through extend and differ only in the group name they pass, so a change there affects both
 * groups.
 */
#include "engine/digest/finding_records.h"

#include <string_view>

#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

void extend(std::vector<Finding>& findings, std::span<const std::string> texts, const Facts& facts,
            std::string_view group) {
  // Makes room once for old and new findings. This can move the existing ones, so references into
  // the list must not be kept across the call.
  findings.reserve(findings.size() + texts.size());
  for (const std::string& text : texts) {
    Finding finding;
    finding.skill = group;
    finding.note = text;
    finding.now = facts_placeholder_map(facts, text);
    findings.push_back(std::move(finding));
  }
}

}  // namespace

void digest_track_facts_extend(std::vector<Finding>& findings, std::span<const std::string> texts,
                               const Facts& facts) {
  extend(findings, texts, facts, "track");
}

void digest_corner_facts_extend(std::vector<Finding>& findings, std::span<const std::string> texts,
                                const Facts& facts) {
  extend(findings, texts, facts, "fight");
}

}  // namespace wendivalo::engine
