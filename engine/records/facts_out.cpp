#include "engine/records/facts_out.h"

#include <algorithm>
#include <utility>

namespace wendivalo::engine {
namespace {

// How far past the expected node a write looks in the previous build's
// order: a build that leaves out a key or two of the one before still finds
// the rest.
constexpr std::size_t kLookAhead = 8;

// The spare node of `key`, taken; empty if none.
Facts::node_type take_spare(FactsSpare& spare, std::string_view key) {
  const std::size_t end = std::min(spare.order.size(), spare.next + kLookAhead);
  for (std::size_t i = spare.next; i < end; ++i) {
    const Facts::iterator it = spare.order[i];
    if (it == Facts::iterator() || it->first != key) continue;
    spare.order[i] = Facts::iterator();
    spare.next = i + 1;
    return spare.held.extract(it);
  }
  if (spare.held.empty()) return {};
  const auto kept = spare.held.find(key);
  if (kept == spare.held.end()) return {};
  // Out of its order: its place there is left empty.
  if (const auto at = std::find(spare.order.begin(), spare.order.end(), kept);
      at != spare.order.end())
    *at = Facts::iterator();
  return spare.held.extract(kept);
}

void note_written(const FactsOut& out, Facts::iterator it) {
  FactsSpare& spare = *out.spare;
  if (spare.written.empty()) spare.buckets = out.facts.bucket_count();
  spare.written.push_back(it);
  spare.written_at.push_back(&*it);
}

// Whether the map holds just the nodes the build wrote: a writer that went
// past the FactsOut (an insert or an erase on the map, or both) leaves nodes
// its writes do not account for. Told by the nodes' addresses, noted as they
// were written, so no node that may be gone is read.
bool holds_just_the_written(const Facts& facts, FactsSpare& spare) {
  if (facts.size() != spare.written_at.size()) return false;
  std::vector<const void*>& live = spare.live_scratch;
  live.clear();
  for (const Facts::value_type& entry : facts) live.push_back(&entry);
  std::sort(live.begin(), live.end());
  std::sort(spare.written_at.begin(), spare.written_at.end());
  return live == spare.written_at;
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

// A node for the spare ones (a key held already keeps the older node); a
// rehash of them leaves the order unused.
void hold(FactsSpare& spare, Facts::node_type node) {
  const std::size_t buckets = spare.held.bucket_count();
  spare.held.insert(std::move(node));
  if (spare.held.bucket_count() != buckets) spare.order.clear();
}

}  // namespace

void facts_out_begin(Facts& facts, FactsSpare& spare, std::size_t room) {
  // The spare nodes the finished build left join its own nodes, and then
  // they all trade places with the empty map: its nodes keep their order.
  const std::size_t buckets = facts.bucket_count();
  // A map holding other nodes than the build wrote leaves the order unused
  // rather than naming a node the map no longer holds.
  const bool writes_whole = holds_just_the_written(facts, spare);
  while (!spare.held.empty()) facts.insert(spare.held.extract(spare.held.begin()));
  const bool kept_order =
      writes_whole && facts.bucket_count() == buckets && buckets == spare.buckets;
  facts.swap(spare.held);
  spare.order.clear();
  if (kept_order) spare.order.swap(spare.written);
  spare.written.clear();
  spare.written_at.clear();
  spare.next = 0;
  if (spare.room != room || spare.fresh_buckets == 0) {
    Facts fresh;
    fresh.reserve(room);
    spare.room = room;
    spare.fresh_buckets = fresh.bucket_count();
  }
  if (facts.bucket_count() != spare.fresh_buckets) {
    facts = Facts();
    facts.reserve(room);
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
  std::vector<Facts::iterator>& written = out.spare->written;
  if (const auto at = std::find(written.begin(), written.end(), it); at != written.end()) {
    out.spare->written_at.erase(out.spare->written_at.begin() + (at - written.begin()));
    written.erase(at);
  }
  hold(*out.spare, out.facts.extract(it));
}

bool facts_spare_holds(const FactsSpare& spare, std::string_view key) {
  return spare.held.contains(key);
}

}  // namespace wendivalo::engine
