/*
 * Filters the catalogue afresh on each call. Both public functions demand an offer function and a
 * named switch that is on; the one for a situation also demands a matching occasion. The switches
 * are read again each time, so a change shows at the next call. The results are views, which must
 * not outlive the topic text they point into.
 */
#include "engine/knowledge/knowledge_offers.h"

#include <algorithm>

#include "engine/features/feature_registry.h"
#include "engine/knowledge/catalogue_entries.h"

namespace wendivalo::engine {
namespace {

bool switched_and_on(const CatalogueEntry& entry) {
  return entry.function != nullptr && !entry.switch_name.empty() && feature_on(entry.switch_name);
}

bool serves_on(const CatalogueEntry& entry, std::string_view situation) {
  return std::any_of(entry.occasions.begin(), entry.occasions.end(),
                     [&](Situation s) { return situation_word(s) == situation; });
}

void push_topic(std::vector<std::string_view>& topics, std::string_view topic) {
  if (topics.empty() || topics.back() != topic) topics.push_back(topic);
}

}  // namespace

std::vector<std::string_view> knowledge_offers_for(std::string_view situation) {
  const bool knowledge_as_candidate = feature_on("kn.offer");
  std::vector<std::string_view> topics;
  for (const CatalogueEntry& entry : catalogue_entries()) {
    if (entry.function == nullptr || entry.switch_name.empty()) continue;
    if (!serves_on(entry, situation) || !feature_on(entry.switch_name)) continue;
    // A skipped entry does not part its neighbours: A, skipped, A gives one A, since push_topic
    // sees only kept topics.
    if (knowledge_as_candidate && entry.topic == "track_knowledge") continue;
    push_topic(topics, entry.topic);
  }
  return topics;
}

std::vector<std::string_view> switched_skill_topics() {
  std::vector<std::string_view> topics;
  for (const CatalogueEntry& entry : catalogue_entries()) {
    if (switched_and_on(entry)) push_topic(topics, entry.topic);
  }
  return topics;
}

}  // namespace wendivalo::engine
