// Whether the claims of a waiting line still hold when it is about to be
// said. Each claim kind lives a number of seconds and ends at the changes
// that make it untrue (the order, the lap, the pits, damage, the flag); a
// clause whose claim outlived its life, or whose claim an event ended after
// the line was written, is cut.
//
//   trend clause written at 100 s, lap changed at 100.2 s  -> cut, {trend, lap}
//   tyre clause 45 s old -> kept; 45.5 s old -> cut, {tyre, outlived}
//   gap, place and fight clauses are never cut here (the whole line's life
//   holds them instead)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/guard/claims/claim_kinds.h"
#include "engine/guard/review/guard_state.h"
#include "engine/guard/review/queued_line.h"

namespace wendivalo::engine {

// The changes the guard state tracks; the codes index the change times.
enum class ClaimEndEvent : std::uint8_t {
  order = 0,
  lap = 1,
  pit = 2,
  damage = 3,
  flag = 4,
};

inline constexpr std::size_t kClaimEndEventCount = 5;
// The event code of a claim that outlived its life.
inline constexpr std::uint8_t kClaimOutlived = 255;

// "order", "lap", "pit", "damage", "flag".
std::string_view claim_end_event_name(ClaimEndEvent event);

// One cut claim: its kind's code and the event code, or kClaimOutlived.
struct ExpiredClaim {
  std::uint8_t kind = 0;
  std::uint8_t event = kClaimOutlived;

  bool operator==(const ExpiredClaim&) const = default;
};

// One kind's life and the events that end it, in test order. A kind that is
// not judged here has no life.
struct ClaimValidityRow {
  std::optional<double> life_s;
  std::span<const ClaimEndEvent> ending_events;
};

// Indexed by the kind's code.
const std::array<ClaimValidityRow, kLineClaimKindCount>& claim_validity_table();

// When each event last happened, indexed by its code; minus infinity for one
// that never did.
using ClaimChangeTimes = std::array<double, kClaimEndEventCount>;

ClaimChangeTimes guard_claim_change_times(const GuardState& state);

// Where a line's age counts from: the time of its facts, else when it was made.
double queued_line_time(const QueuedLine& line);

// What the check reads for every clause of one line; the log is shared by
// the clauses and appended to.
struct ValidityContext {
  bool portuguese = false;
  double age = 0;  // now minus the line time, seconds
  std::vector<ExpiredClaim>& log;
  ClaimChangeTimes change_times{};
  double line_time = 0;
};

// True when the clause goes: empty, or its first judged kind (in the order
// claim_kinds_of_clause gives) is older than its life or was ended by an
// event strictly after the line time. Logs at most one entry, the life
// before the events.
bool guard_validity_expired_kinds(ValidityContext& context, std::string_view clause);

struct ValidityFiltered {
  std::string text;                   // what is left; only meaningful with a non-empty log
  std::vector<ExpiredClaim> expired;  // in the order the clauses were judged
};

// Every clause of the text judged by guard_validity_expired_kinds. After any
// cut, a sentence left as only one or two driver names (words of `drivers`)
// goes as well. With nothing expired the text comes back unchanged.
ValidityFiltered guard_filter_sentences_by_age(std::string_view text, bool portuguese,
                                               double line_time, double now,
                                               const ClaimChangeTimes& change_times,
                                               std::string_view drivers);

}  // namespace wendivalo::engine
