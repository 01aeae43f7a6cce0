// What every claim check of one radio line reads: the drivers the facts name,
// each with the word a line would name him by, his side and class place, and
// the facts themselves and the claim book of the radio language. Built once
// per checked line; the context borrows the facts, so they must outlive it.
//
//   facts {"drivers": "Ivo Trask\nNils Orwen", "driver_ahead": "Nils Orwen"}
//   claim_context_new(facts, false).rival_list
//     -> {"Ivo Trask", key "trask", side 2}, {"Nils Orwen", key "orwen", side 0}
//   claim_rival_named(context, "orwen is out of reach") -> the rival "Nils Orwen"
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/claim_phrase_tables.h"
#include "engine/guard/claims/claim_rival.h"
#include "engine/guard/text/guard_switches.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

struct DerivedFacts;

struct ClaimContext {
  // The derived facts' rivals (derived_claim_rivals), or `own_rivals`.
  const std::vector<ClaimRival>& rival_list;
  const Facts& facts;
  const ClaimPhraseTables& phrases;  // the radio language's claim book
  bool portuguese = false;           // the radio language
  bool race = false;                 // `session_kind` is "race"
  // What the rules derived from the facts, when the context was built from it;
  // it must outlive the context.
  const DerivedFacts* derived = nullptr;
  // The rivals of a context built from the facts alone.
  std::shared_ptr<const std::vector<ClaimRival>> own_rivals{};
};

// Names from `drivers`, `rivals`, `driver_ahead` and `driver_behind` in that
// order; a name whose key is shorter than 3 characters, or met before, adds
// no rival.
ClaimContext claim_context_new(const Facts& facts, bool portuguese);
ClaimContext claim_context_new(Facts&& facts, bool portuguese) = delete;
// The same from the rows of the lists, read once; the context keeps the
// derived facts for the claim checks and reads its rivals from them.
ClaimContext claim_context_new(const DerivedFacts& derived, bool portuguese);

// The rivals of claim_context_new, worked out once for the derived facts.
const std::vector<ClaimRival>& derived_claim_rivals(const DerivedFacts& derived);

// feature_on of the switch: as the derived facts read it, when the context
// has them.
bool claim_switch_on(const ClaimContext& context, GuardSwitch which);

// The rival a lower-cased text names by his key at word bounds, the earliest
// in the text; on the same spot the first of the list. When drivers are said
// by their full names, a name said whole wins over an earlier bare surname.
// Points into the context.
const ClaimRival* claim_rival_named(const ClaimContext& context, std::string_view lowered);

// The gap to the rival in seconds: `gap_ahead` or `gap_behind` for the cars
// beside us, else his `field_gaps` row.
std::optional<double> claim_rival_gap(const Facts& facts, const ClaimRival& rival);

// "reachable", "out_of_reach" or "none", or nothing when no fact speaks of
// catching the rival.
std::optional<std::string_view> claim_rival_reach(const Facts& facts, const ClaimRival& rival);

// Whether the clause is little more than a rival's name: it names one, has
// fewer than 3 words and no digit.
bool claim_clause_only_names_rival(const ClaimContext& context, std::string_view clause);

// The values of `trend_ahead` (side 0) and `trend_behind` (side 1) that exist,
// in the order of the sides asked for; views into the facts.
std::vector<std::string_view> trend_facts_for_sides(const ClaimContext& context,
                                                    std::span<const std::uint8_t> sides);

// Whether the clause names a rival and has at most 2 words.
bool clause_is_bare_rival_name(const ClaimContext& context, std::string_view clause);

// Removes the clauses that are a bare rival name, keeping the order of the rest.
template <class Clause>
void drop_bare_rival_name_clauses(std::vector<Clause>& clauses, const ClaimContext& context) {
  std::erase_if(clauses,
                [&](const Clause& clause) { return clause_is_bare_rival_name(context, clause); });
}

}  // namespace wendivalo::engine
