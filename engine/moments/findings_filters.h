// Small edits of a moment's findings list that keep the order of what stays:
// dropping a finding by its note or all findings of the track group, and
// putting the fight findings first.
//
//   findings [fuel, track, fight, pace, fight]
//   findings_drop_track(f); digest_sort_candidates(f);  -> [fight, fight, fuel, pace]
#pragma once

#include <string_view>
#include <vector>

#include "engine/moments/finding.h"

namespace wendivalo::engine {

// Removes every finding whose `note` is exactly `note`.
void findings_drop_same_note(std::vector<Finding>& findings, std::string_view note);

// Removes every finding of the skill "track".
void findings_drop_track(std::vector<Finding>& findings);

// Stable: the findings of the skill "fight" first, each half in its order.
void digest_sort_candidates(std::vector<Finding>& findings);

}  // namespace wendivalo::engine
