// Where a build writes its facts. A map built again and again in one place
// keeps the nodes of the keys its previous build held in a spare map: a key
// written again takes its node and its value's string back (keeping their
// capacity) instead of new ones, and a key this build leaves out simply
// stays with the spare nodes, so readers of the map see exactly the keys this
// build wrote. The map sees the same inserts, in the same order, as a fresh
// map would, so even a walk over it meets the keys in the same order.
//
//   facts_out_begin(build.facts, build.spare);     // the map is empty now
//   const FactsOut out{build.facts, build.spare};
//   fact_put(out, "class_place", "3");
//   std::string& text = fact_slot(out, "drivers");  // empty, old capacity kept
//
// Made from a map alone, a FactsOut writes as a plain map does; it reads as
// its map wherever a map is read.
#pragma once

#include <string>
#include <string_view>

#include "engine/records/facts.h"

namespace wendivalo::engine {

struct FactsOut {
  // A plain map is a place to write, with no spare nodes.
  FactsOut(Facts& facts) : facts(facts) {}  // NOLINT(google-explicit-constructor)
  FactsOut(Facts& facts, Facts& spare) : facts(facts), spare(&spare) {}
  operator Facts&() const { return facts; }  // NOLINT(google-explicit-constructor)

  Facts& facts;
  Facts* spare = nullptr;
};

// Empties `facts` for a new build: every node moves to `spare`. The maps
// trade their bucket arrays, so the caller gives `facts` the bucket count of
// a fresh map (reserve) and reserves `spare` alike; the next build's inserts
// then fall as a fresh map's would.
void facts_out_begin(Facts& facts, Facts& spare);

// The value of `key`, emptied for the caller to write: the key's node when
// the map holds it already, else its spare node, else a new one.
std::string& fact_slot(const FactsOut& out, std::string_view key);

// Inserts or replaces (`value` may be another fact's text).
void fact_put(const FactsOut& out, std::string_view key, std::string_view value);

// Takes `key` out of the map; its node joins the spare ones.
void fact_erase(const FactsOut& out, std::string_view key);

}  // namespace wendivalo::engine
