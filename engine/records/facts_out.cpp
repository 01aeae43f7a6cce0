#include "engine/records/facts_out.h"

#include <algorithm>
#include <utility>

namespace wendivalo::engine {
namespace {

// How far past the expected node a write looks among the queued ones: a
// build that leaves out a key or two of the one before still finds the rest.
constexpr std::size_t kLookAhead = 8;

// The queued node of `key` near the expected place, taken; empty if none.
Facts::node_type take_queued(FactsSpare& spare, std::string_view key) {
  const std::size_t end = std::min(spare.queued.size(), spare.next + kLookAhead);
  for (std::size_t i = spare.next; i < end; ++i) {
    Facts::node_type& node = spare.queued[i];
    if (!node.empty() && node.key() == key) {
      spare.next = i + 1;
      return std::move(node);
    }
  }
  return {};
}

Facts::node_type take_spare(FactsSpare& spare, std::string_view key) {
  if (Facts::node_type node = take_queued(spare, key)) return node;
  if (spare.others.empty()) return {};
  const auto kept = spare.others.find(key);
  if (kept == spare.others.end()) return {};
  return spare.others.extract(kept);
}

void note_written(const FactsOut& out, Facts::iterator it) {
  FactsSpare& spare = *out.spare;
  if (spare.written.empty()) spare.buckets = out.facts.bucket_count();
  spare.written.push_back(it);
}

// The key's value in the map, inserted when absent (its old text when it
// comes from a spare node). A key the map holds already (written earlier, or
// past the FactsOut) keeps its node there; the insert leaves it.
std::string& value_of(const FactsOut& out, std::string_view key) {
  if (out.spare) {
    if (Facts::node_type node = take_spare(*out.spare, key)) {
      const auto put = out.facts.insert(std::move(node));
      if (put.inserted) note_written(out, put.position);
      return put.position->second;
    }
  }
  if (const auto it = out.facts.find(key); it != out.facts.end()) return it->second;
  const auto it = out.facts.try_emplace(std::string(key)).first;
  if (out.spare) note_written(out, it);
  return it->second;
}

// A node for the spare map; a key in it already keeps the older node.
void keep_other(FactsSpare& spare, Facts::node_type node) {
  if (!node.empty()) spare.others.insert(std::move(node));
}

}  // namespace

void facts_out_begin(Facts& facts, FactsSpare& spare) {
  for (Facts::node_type& node : spare.queued) keep_other(spare, std::move(node));
  spare.queued.clear();
  spare.next = 0;
  // The nodes in the order they were written, unless the map rehashed
  // (then the order is let go and the map starts afresh).
  const bool kept_order = facts.bucket_count() == spare.buckets;
  if (kept_order) {
    spare.queued.reserve(spare.written.size());
    for (const Facts::iterator it : spare.written) spare.queued.push_back(facts.extract(it));
  }
  spare.written.clear();
  // What is left was written past the FactsOut, or all of it after a rehash.
  while (!facts.empty()) keep_other(spare, facts.extract(facts.begin()));
  if (!kept_order) facts = Facts();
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
  std::vector<Facts::iterator>& written = out.spare->written;
  if (const auto at = std::find(written.begin(), written.end(), it); at != written.end())
    written.erase(at);
  keep_other(*out.spare, out.facts.extract(it));
}

bool facts_spare_holds(const FactsSpare& spare, std::string_view key) {
  return spare.others.contains(key) ||
         std::any_of(spare.queued.begin(), spare.queued.end(), [&](const Facts::node_type& n) {
           return !n.empty() && n.key() == key;
         });
}

}  // namespace wendivalo::engine
