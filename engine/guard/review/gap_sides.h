// The two gap tests of one side of the car: what the brain is told of the gap
// there, and whether the car there may be named in a gap line.
//
//   guard_gap_side_snapshot(facts, book, false, GapSide::ahead)
//     -> {"Souza", "1,4", false}  (with the Portuguese book)
//   guard_side_driver_not_named_recently(facts, GapSide::behind, state, now)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/guard/review/guard_state.h"
#include "engine/guard/text/phrase_book.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

enum class GapSide : std::uint8_t { ahead, behind };

struct GapSideSnapshot {
  std::optional<std::string> surname;  // the driver's last word
  std::optional<std::string> gap;      // in the language's decimal form
  bool moving = false;

  bool operator==(const GapSideSnapshot&) const = default;
};

// `settling` forces the gap to count as moving; otherwise the digest's
// `gap_moving_*` fact does, and with s3.gap_moving also `off_*` (a car that
// just went off).
GapSideSnapshot guard_gap_side_snapshot(const Facts& facts, const PhraseBook& book, bool settling,
                                        GapSide side);

// The side's driver is known and no line of the last 30 s holds his surname
// (case-sensitive).
bool guard_side_driver_not_named_recently(const Facts& facts, GapSide side, const GuardState& state,
                                          double now_s);

// The gaps ahead and then behind, for the brain. They count as moving while
// the place changed under 4 s before the last review (s3.gap_settled), while
// the car crawls, under a full-course yellow, or with the gaps switch off.
std::array<GapSideSnapshot, 2> guard_gap_settled(const GuardState& state, const Facts& facts);

}  // namespace wendivalo::engine
