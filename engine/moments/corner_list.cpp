/*
 * Builds one text per corner of the track guide and joins them into a single finding. The finding
 * is made only with a guide present and the switch on; the texts themselves depend on nothing but
 * the corners passed in.
 */
#include "engine/moments/corner_list.h"

#include <utility>

#include "base/join.h"
#include "engine/features/feature_registry.h"
#include "engine/moments/present_texts.h"

namespace wendivalo::engine {
namespace {

std::string turn_words(const std::string& turns) {
  if (turns.empty()) return {};
  // A hyphen marks a range: "2-4" becomes "turns 2-4", while "1" becomes "turn 1".
  return (turns.find('-') != std::string::npos ? "turns " : "turn ") + turns;
}

}  // namespace

std::vector<std::string> corner_list_texts(const std::vector<GuideCorner>& corners) {
  std::vector<std::string> texts;
  texts.reserve(corners.size());
  for (const GuideCorner& corner : corners) {
    const std::vector<std::string> parts =
        digest_collect_present_texts({turn_words(corner.turns), corner.kind});
    if (parts.empty())
      texts.push_back(corner.name);
    else
      texts.push_back(corner.name + " (" + base::join(parts, ", ") + ")");
  }
  return texts;
}

std::optional<Finding> corner_list_finding(const DigestState& digest) {
  const TrackGuide* guide = digest.corners.guide;
  if (guide == nullptr || !feature_on("s4.track_guide")) return std::nullopt;
  Finding finding;
  finding.skill = "track";
  finding.note =
      "the corners in lap order (if asked; name a corner with its turn the first time): " +
      base::join(corner_list_texts(guide->corners), "; ");
  // The note carries no placeholders of its own, so both texts are the same.
  finding.now = finding.note;
  return finding;
}

}  // namespace wendivalo::engine
