// Where a build writes its facts. A map built again and again in one place
// keeps the nodes of its previous build as spare nodes: a key written again
// takes its node and its value's string back (keeping their capacity)
// instead of new ones, and a key this build leaves out simply stays with the
// spare nodes, so readers of the map see exactly the keys this build wrote.
// The map sees the same inserts, in the same order, as a fresh map would, so
// even a walk over it meets the keys in the same order.
//
//   facts_out_begin(build.facts, build.spare, 192);  // the map is empty now
//   const FactsOut out{build.facts, build.spare};
//   fact_put(out, "class_place", "3");
//   std::string& text = fact_slot(out, "drivers");  // empty, old capacity kept
//
// Made from a map alone, a FactsOut writes as a plain map does; it reads as
// its map wherever a map is read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/facts.h"

namespace wendivalo::engine {

// The spare nodes of a map built again and again. A build mostly writes the
// keys of the one before in the same order, so the previous build's nodes
// are found in that order with one comparison of keys, not a lookup; the
// others by their keys.
struct FactsSpare {
  Facts held;
  // The previous build's nodes in `held`, in its order of writing; an empty
  // iterator once taken.
  std::vector<Facts::iterator> order;
  std::size_t next = 0;  // where the next write looks first
  // The nodes this build put in the map, in their order, with their
  // addresses, and the map's bucket count then (a rehash since leaves the
  // order unused).
  std::vector<Facts::iterator> written;
  std::vector<const void*> written_at;
  std::vector<const void*> live_scratch;  // the map's nodes, checked against them
  std::size_t buckets = 0;
  // The bucket count of a fresh map with room for `room` keys.
  std::size_t room = 0;
  std::size_t fresh_buckets = 0;
};

struct FactsOut {
  // A plain map is a place to write, with no spare nodes.
  FactsOut(Facts& facts) : facts(facts) {}  // NOLINT(google-explicit-constructor)
  FactsOut(Facts& facts, FactsSpare& spare) : facts(facts), spare(&spare) {}
  operator Facts&() const { return facts; }  // NOLINT(google-explicit-constructor)

  Facts& facts;
  FactsSpare* spare = nullptr;
};

// Empties `facts` for a new build, with the bucket count of a fresh map
// given room for `room` keys: every node joins the spare ones, and the
// build's inserts fall as a fresh map's would.
void facts_out_begin(Facts& facts, FactsSpare& spare, std::size_t room);

// The value of `key`, emptied for the caller to write: the key's node when
// the map holds it already, else its spare node, else a new one.
std::string& fact_slot(const FactsOut& out, std::string_view key);

// Inserts or replaces (`value` may be another fact's text).
void fact_put(const FactsOut& out, std::string_view key, std::string_view value);

// Takes `key` out of the map; its node joins the spare ones.
void fact_erase(const FactsOut& out, std::string_view key);

// Whether a spare node of `key` waits (for tests).
bool facts_spare_holds(const FactsSpare& spare, std::string_view key);

}  // namespace wendivalo::engine
