// What kinds of claim a radio line makes (a gap, a place, a gap trend, a
// reach verdict, a tyre or fuel state, a box call, a fight call, a pass, the
// car being fine), found by their words in English or Brazilian Portuguese,
// and how long a line stays true from its kinds: a gap is stale in seconds, a
// car-state claim lasts a minute.
//
//   claim_kinds_of_clause("he's 1.5 ahead and closing", false) -> {trend, gap}
//   claim_gap_side("gap ahead 1.5s", book)                     -> {"1.5", "ahead"}
//   claim_gap_side("gap ahead 1.5 he's faster", book)          -> none (a comparison)
//   claim_validity_s({gap, trend}, 10.0, false)                -> 3.0
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/review/radio_levels.h"
#include "engine/guard/text/phrase_book.h"

namespace wendivalo::engine {

// The codes are shared with the validity table and the topic severity; they
// must not be reordered.
enum class LineClaimKind : std::uint8_t {
  gap = 0,
  place = 1,
  trend = 2,
  reach = 3,
  tyre = 4,
  fuel = 5,
  box = 6,
  fight = 7,
  pass = 8,
  car_fine = 9,
};

inline constexpr std::size_t kLineClaimKindCount = 10;

// "gap", "place", "trend", "reach", "tyre", "fuel", "box", "fight", "pass",
// "car_fine": the word written into the guard's results and logs.
std::string_view line_claim_kind_name(LineClaimKind kind);

// The radio topic a kind belongs to, so the driver's levels can silence it.
Topic kind_topic(LineClaimKind kind);

// The kinds of one clause, each at most once, in the fixed order reach,
// trend, tyre, fuel, box, gap, place, car_fine, pass, fight (the order the
// tests run in, not the order of the words).
std::vector<LineClaimKind> claim_kinds_of_clause(std::string_view clause, bool portuguese);

// The distinct kinds of a whole line in order of first appearance: each
// sentence cut at ", " ("; " counting as ", ") and each piece classified.
std::vector<LineClaimKind> claim_kinds_of_text(std::string_view text, bool portuguese);

// A gap said with one side. `side` is "ahead" or "behind" (static text).
struct ClaimGapSide {
  std::string number;  // as written, e.g. "1.5"
  std::string_view side;

  bool operator==(const ClaimGapSide&) const = default;
};

// The kinds of a line as claim_kinds_of_text gives them, with the gap claim
// of its first clause that holds one, as claim_gap_side reads it (none when
// no clause does); one pass over the clauses serves both.
struct TextClaimKinds {
  std::vector<LineClaimKind> kinds;
  std::optional<ClaimGapSide> first_gap;
};
TextClaimKinds claim_kinds_and_first_gap(std::string_view text, bool portuguese);

// The gap claim of a clause: exactly one of the book's ahead and behind
// words, no comparison, rate or best-lap word, and a decimal number written
// with the language's separator (trailing ",", ".", "!", "?" and "s" cut:
// "1.5s," gives "1.5"; "15" and "1:23.4" are no gap).
std::optional<ClaimGapSide> claim_gap_side(std::string_view clause, const PhraseBook& book);
// The same in the language's book, read with the clause's kinds: a line's
// clauses are classified before their gaps are read.
std::optional<ClaimGapSide> claim_gap_side_of_clause(std::string_view clause, bool portuguese);

// The least life in seconds over the kinds: gap 3, place 6, fight 5 as they
// are; trend, reach and pass 20, box 30, tyre and fuel 45, car_fine 60, each
// shortened by the line's age and floored at 1. With `skip_gap` the gap kind
// is passed over (its gap claims are held to their rivals instead). None when
// no kind counts.
std::optional<double> claim_validity_s(std::span<const LineClaimKind> kinds, double age_s,
                                       bool skip_gap);

}  // namespace wendivalo::engine
