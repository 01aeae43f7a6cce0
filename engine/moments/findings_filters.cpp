/*
 * Edits the caller's list in place by comparing whole texts, so upper and lower case count as
 * different.
 */
#include "engine/moments/findings_filters.h"

#include <algorithm>

namespace wendivalo::engine {

// `note` must not be a view into one of these findings: erasing shifts the elements while the
// comparison still runs.
void findings_drop_same_note(std::vector<Finding>& findings, std::string_view note) {
  std::erase_if(findings, [note](const Finding& f) { return f.note == note; });
}

void findings_drop_track(std::vector<Finding>& findings) {
  std::erase_if(findings, [](const Finding& f) { return f.skill == "track"; });
}

void digest_sort_candidates(std::vector<Finding>& findings) {
  std::stable_partition(findings.begin(), findings.end(),
                        [](const Finding& f) { return f.skill == "fight"; });
}

}  // namespace wendivalo::engine
