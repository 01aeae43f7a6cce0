/*
 * Tells the last incident as one finding while it is fresh: how long ago, what kind, what it cost,
 * the state of the car and what comes next. Each helper writes one part from the digest's incident
 * record, the snapshot and the facts, leaving numbers as placeholders. They are filled in one step
 * at the end, so the note and `now` share the same wording.
 */
#include "engine/moments/incident_cost_finding.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/join.h"
#include "engine/features/feature_registry.h"
#include "engine/verdicts/fact_templates.h"

namespace wendivalo::engine {
namespace {

constexpr double kIncidentWindowS = 180;
constexpr double kFightGapS = 1.5;

// The limits belong to the later phrase: 59.9 s is "under a minute ago", 60 s "about a minute
// ago", 120 s "a couple of minutes ago".
std::string_view age_words(double age_s) {
  if (age_s < 60) return "under a minute ago";
  if (age_s < 120) return "about a minute ago";
  return "a couple of minutes ago";
}

std::string_view kind_words(const IncidentCost& incident) {
  // Without a hit, `slow` makes no difference to the words.
  if (!incident.hit) return "a spin or an off";
  return incident.slow ? "contact, and the car spun or stopped" : "contact";
}

std::string cost_words(const IncidentCost& incident, const Facts& facts) {
  std::vector<std::string> parts;
  if (fact_present(facts, "incident_places"))
    parts.emplace_back("{incident_places} places, P{class_place} now");
  else if (fact_present(facts, "incident_from_place"))
    parts.emplace_back("no place lost, P{class_place}");
  // A measured loss wins. "No time lost" needs `base_found`; without it nothing is said about
  // time, since an absent fact alone does not prove that none was lost.
  if (fact_present(facts, "incident_lost_s"))
    parts.emplace_back("about {incident_lost_s} s");
  else if (incident.base_found)
    parts.emplace_back("no time lost");
  if (parts.empty()) return {};
  // Starts with a space because it is appended straight after a full stop; an empty result leaves
  // no gap.
  return " It cost " + base::join(parts, ", ") + ".";
}

std::string car_words(const IncidentCost& incident, const snapshot::CarSnapshot& car,
                      const snapshot::PlayerSnapshot& player, const Facts& facts) {
  const auto& dents = player.dents;
  if (std::all_of(dents.begin(), dents.end(), [](std::uint8_t d) { return d == 0; }))
    return "no damage";
  // One panel at 2 or more is enough for "heavy", and so is the heavy hit fact when all dents are
  // at 1.
  const bool heavy = fact_present(facts, "heavy_hit") ||
                     std::any_of(dents.begin(), dents.end(), [](std::uint8_t d) { return d >= 2; });
  std::string text = heavy ? "heavy" : "light";
  text += " damage ({dented_panels} panels dented";
  if (fact_present(facts, "damage_pct")) text += ", car damage {damage_pct}%";
  if (const std::optional<std::string_view> where = fact_text(facts, "suspension_corner")) {
    text += ", suspension at the ";
    text += *where;
    text += " {suspension_pct}%";
  }
  text += ")";
  // A lap begun after the incident's lap shows the pace the car has now.
  if (static_cast<int>(car.laps) >= static_cast<int>(incident.lap) + 2) {
    text += fact_present(facts, "last_vs_best") ? ", the last lap {last_vs_best} s off your best"
                                                : ", the last lap on your pace";
  }
  return text;
}

std::string next_words(const snapshot::CarSnapshot& car, const Facts& facts) {
  std::vector<std::string> parts;
  if (fact_number_below(facts, "gap_behind", kFightGapS))
    parts.emplace_back(
        "{driver_behind} {gap_behind} behind: defend first (the fight finding says where)");
  // One of these three branches always adds a part, so the text after "Next:" is never empty.
  if (fact_present(facts, "gap_ahead"))
    parts.emplace_back("the next one to catch is {driver_ahead}, {gap_ahead} ahead");
  else if (car.class_place == 1)
    parts.emplace_back("leading the class");
  else
    parts.emplace_back("nobody within reach ahead");
  return base::join(parts, "; ");
}

}  // namespace

std::optional<Finding> incident_cost_finding(const DigestState& digest,
                                             const snapshot::GameSnapshot& snapshot,
                                             const Facts& facts) {
  if (!feature_on("s2.incident_cost") || !digest.incident) return std::nullopt;
  const IncidentCost& incident = *digest.incident;
  const double clock = digest.last_tick_at;
  // Freshness counts from the last contact or slip, but the words count from the start. Started at
  // 100, last at 160, clock at 330: 170 s passes the window, and 230 s reads "a couple of minutes
  // ago".
  if (clock - incident.last_at > kIncidentWindowS) return std::nullopt;
  const snapshot::CarSnapshot* car = snapshot::player_car(snapshot);
  if (car == nullptr || !snapshot.player) return std::nullopt;

  Finding finding;
  finding.skill = "incident";
  finding.note = "the last incident, " + std::string(age_words(clock - incident.started_at)) +
                 ": " + std::string(kind_words(incident)) + "." + cost_words(incident, facts) +
                 " The car: " + car_words(incident, *car, *snapshot.player, facts) +
                 ". Next: " + next_words(*car, facts) +
                 ". For when he talks about it; a stop call is the car finding's";
  finding.now = fill_template_from_facts(finding.note, facts);
  return finding;
}

}  // namespace wendivalo::engine
