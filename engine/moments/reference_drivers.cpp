#include "engine/moments/reference_drivers.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "base/join.h"
#include "engine/verdicts/corner_pass_changes.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

constexpr std::size_t kReferenceCorners = 12;

// Per reading, in corner_pass_changes order: the words before the figure, the
// fact key's suffix, the unit, the word for a difference above 0 or not, and
// the words that close the line.
struct ReadingWords {
  std::string_view before;
  std::string_view key;
  std::string_view after;
  std::string_view above;
  std::string_view otherwise;
  std::string_view tail;
};

constexpr std::array<ReadingWords, 5> kReadings = {{
    {"they brake about ", "_rb_brake_m", " m ", "later", "earlier", ""},
    {"", "_rb_min_kmh", " km/h ", "faster", "slower", " at the slowest point"},
    {"back on full throttle ", "_rb_throttle_m", " m ", "sooner", "later", ""},
    {"", "_rb_exit_kmh", " km/h ", "faster", "slower", " onto the straight"},
    {"", "_rb_s", " s ", "quicker", "slower", " through it"},
}};

const CornerPass* pass_named(const std::vector<CornerPass>& passes, std::string_view name,
                             bool skip_off) {
  const auto it = std::find_if(passes.begin(), passes.end(), [&](const CornerPass& pass) {
    return pass.corner == name && !(skip_off && pass.off);
  });
  return it == passes.end() ? nullptr : &*it;
}

}  // namespace

std::optional<Finding> reference_driver_finding(std::size_t index, std::string_view corner,
                                                const CornerPass& theirs, const CornerPass& his,
                                                const Facts& facts) {
  const std::array<PassChange, 5> changes = corner_pass_changes(theirs, his);
  const std::string prefix = "corner_" + std::to_string(index + 1);
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < changes.size(); ++r) {
    if (!changes[r].changed) continue;
    const ReadingWords& w = kReadings[r];
    std::string line(w.before);
    line += fact_placeholder(prefix + std::string(w.key));
    line += w.after;
    line += changes[r].delta > 0 ? w.above : w.otherwise;
    line += w.tail;
    lines.push_back(std::move(line));
  }
  if (lines.empty()) return std::nullopt;

  Finding finding;
  finding.skill = "track";
  finding.note = "Wendivalo reference, " + std::string(corner) +
                 " (if asked: the average of {rb_drivers} Wendivalo drivers' best laps in this "
                 "car, game version and conditions, about {rb_lap}; against your last lap "
                 "there): " +
                 base::join(lines, "; ");
  finding.now = facts_placeholder_map(facts, finding.note);
  return finding;
}

std::vector<Finding> reference_driver_findings_over(const std::vector<GuideCornerStart>& corners,
                                                    const Reference& reference,
                                                    const std::vector<CornerPass>& own,
                                                    const Facts& facts) {
  std::vector<Finding> findings;
  const std::size_t count = std::min(corners.size(), kReferenceCorners);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = corners[i].name;
    if (name.empty()) break;
    const CornerPass* theirs = pass_named(reference.corners, name, false);
    const CornerPass* his = pass_named(own, name, true);
    if (theirs == nullptr || his == nullptr) continue;
    if (std::optional<Finding> f = reference_driver_finding(i, name, *theirs, *his, facts))
      findings.push_back(std::move(*f));
  }
  return findings;
}

std::optional<std::vector<Finding>> reference_driver_findings(
    const DigestState& digest, const snapshot::GameSnapshot& snapshot, const Facts& facts) {
  if (!fact_present(facts, "rb_drivers")) return std::nullopt;
  const snapshot::SessionSnapshot& session = snapshot.session;
  const TrackGuide* guide = track_guide_for(session.track_name);
  if (guide == nullptr || !track_guide_lap_matches(*guide, session.track_length_m))
    return std::nullopt;
  if (!digest.history || !digest.history->reference) return std::vector<Finding>{};
  return reference_driver_findings_over(track_guide_corner_list(*guide), *digest.history->reference,
                                        digest.history_items, facts);
}

}  // namespace wendivalo::engine
