#include "engine/records/facts_out.h"

#include <utility>

namespace wendivalo::engine {
namespace {

// The key's value in the map, inserted when absent (its old text when it
// comes from a spare node).
std::string& value_of(const FactsOut& out, std::string_view key) {
  // The spare map first: in a build most keys are written once, and their
  // node then moves over with one lookup fewer. A key the map holds already
  // (written past the FactsOut) keeps its node there; the insert leaves it.
  if (out.spare) {
    if (const auto kept = out.spare->find(key); kept != out.spare->end())
      return out.facts.insert(out.spare->extract(kept)).position->second;
  }
  if (const auto it = out.facts.find(key); it != out.facts.end()) return it->second;
  return out.facts.try_emplace(std::string(key)).first->second;
}

}  // namespace

void facts_out_begin(Facts& facts, Facts& spare) {
  // The previous build's nodes are most of them: the two maps trade places,
  // and only the nodes that build left out move over.
  facts.swap(spare);
  while (!facts.empty()) {
    Facts::node_type node = facts.extract(facts.begin());
    // A key is in both maps only when a writer went past the FactsOut to the
    // map; the older node then goes.
    spare.insert(std::move(node));
  }
}

std::string& fact_slot(const FactsOut& out, std::string_view key) {
  std::string& value = value_of(out, key);
  value.clear();
  return value;
}

void fact_put(const FactsOut& out, std::string_view key, std::string_view value) {
  // assign copes with `value` lying in the very string it replaces.
  value_of(out, key).assign(value);
}

void fact_erase(const FactsOut& out, std::string_view key) {
  const auto it = out.facts.find(key);
  if (it == out.facts.end()) return;
  if (!out.spare) {
    out.facts.erase(it);
    return;
  }
  out.spare->insert(out.facts.extract(it));
}

}  // namespace wendivalo::engine
