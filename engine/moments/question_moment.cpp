#include "engine/moments/question_moment.h"

#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/digest/car_view.h"
#include "engine/digest/corner_reference_lines.h"
#include "engine/digest/facts/build_facts.h"
#include "engine/digest/rivals_around.h"
#include "engine/features/feature_registry.h"
#include "engine/moments/corner_list.h"
#include "engine/moments/fact_groups.h"
#include "engine/moments/history_finding.h"
#include "engine/moments/incident_cost_finding.h"
#include "engine/moments/reference_drivers.h"
#include "engine/moments/target_verdicts.h"
#include "engine/records/field_readings.h"

namespace wendivalo::engine {
namespace {

// Appending creates the group, even when there is nothing to append.
void append_to_group(EngineerContext& context, const std::string& group,
                     std::vector<Finding> findings) {
  std::vector<Finding>& into = context.skills[group];
  into.insert(into.end(), std::make_move_iterator(findings.begin()),
              std::make_move_iterator(findings.end()));
}

}  // namespace

DigestMoment digest_question_moment(const DigestState& digest, double now_s,
                                    const snapshot::GameSnapshot& snapshot,
                                    std::vector<std::string> said_recently) {
  if (snapshot::player_car(snapshot) == nullptr || !snapshot.player) return std::nullopt;
  // Built once: the additions read the same facts as the fact groups.
  return digest_question_moment(digest, now_s, snapshot, std::move(said_recently),
                                digest_build_facts(digest, snapshot));
}

DigestMoment digest_question_moment(const DigestState& digest, double now_s,
                                    const snapshot::GameSnapshot& snapshot,
                                    std::vector<std::string> said_recently, const Facts& facts) {
  if (snapshot::player_car(snapshot) == nullptr || !snapshot.player) return std::nullopt;
  DigestMoment moment =
      digest_fact_groups(digest, now_s, snapshot, std::move(said_recently), facts);
  if (moment) question_moment_additions(digest, snapshot, *moment, facts);
  return moment;
}

void question_moment_additions(const DigestState& digest, const snapshot::GameSnapshot& snapshot,
                               EngineerContext& context, const Facts& facts) {
  const snapshot::CarSnapshot* car = snapshot::player_car(snapshot);
  context.field = digest_rivals_around(digest, snapshot);
  context.race = digest_field_entries(snapshot.cars);
  context.you.car = digest_player_car_view(digest, snapshot);
  context.you.sectors = car != nullptr ? digest_class_best_car(snapshot.cars, *car) : std::nullopt;

  if (feature_on("s4.corner_book"))
    append_to_group(context, "track", digest_corner_book_text(digest, facts));
  append_to_group(context, "fight", target_verdicts(facts));
  if (std::optional<Finding> corners = corner_list_finding(digest))
    append_to_group(context, "track", {std::move(*corners)});
  if (std::optional<Finding> history = history_finding(digest, facts))
    append_to_group(context, "history", {std::move(*history)});
  if (std::optional<std::vector<Finding>> reference =
          reference_driver_findings(digest, snapshot, facts))
    append_to_group(context, "track", std::move(*reference));
  if (std::optional<Finding> incident = incident_cost_finding(digest, snapshot, facts))
    context.findings.insert(context.findings.begin(), std::move(*incident));
}

}  // namespace wendivalo::engine
