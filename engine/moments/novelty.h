// Whether the brain's quiet call has anything new to work with. The digest
// keeps, for every finding of the last call, the facts its text names with
// their values then; the next quiet call goes only when a finding is new or
// one of those facts moved past its noise floor (0.3 s for gap-like facts,
// any change for the others).
//
//   std::optional<NoveltySnapshot> kept;                 // in the digest state
//   moment_gap_note(kept, findings, facts)               -> "first call"
//   hashmap_collect_moments(kept, findings, facts);      // after the call
//   moment_gap_note(kept, findings, facts)               -> none: nothing moved
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/moments/finding.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// A finding's identity: its skill and its text with placeholders.
using FindingKey = std::pair<std::string, std::string>;

struct FindingKeyHash {
  std::size_t operator()(const FindingKey& key) const;
};

// For each finding of the last call, the facts its text names (by key) with
// their values then; a fact that was missing is kept as the empty text.
struct NoveltySnapshot {
  std::unordered_map<FindingKey, std::map<std::string, std::string>, FindingKeyHash> findings;

  bool operator==(const NoveltySnapshot&) const = default;
};

// Replaces the kept snapshot with one of these findings and facts; a later
// finding with the same skill and text replaces an earlier one.
void hashmap_collect_moments(std::optional<NoveltySnapshot>& snapshot,
                             const std::vector<Finding>& findings, const Facts& facts);

// Why the quiet call should go: "first call" without a kept snapshot,
// "new {skill}: {now}" for the first finding not kept, or
// "{skill} {key} {old} to {new}" for the first fact that moved. Nothing when
// there are no findings or nothing changed.
std::optional<std::string> moment_gap_note(const std::optional<NoveltySnapshot>& snapshot,
                                           const std::vector<Finding>& findings,
                                           const Facts& facts);

}  // namespace wendivalo::engine
