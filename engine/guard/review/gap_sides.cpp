/*
 * Reads the gap, driver and movement facts of one side of the car through a small table of fact
 * keys, so both sides share the same code. The snapshots report a gap and whether it counts as
 * moving; the naming test searches the said lines instead. State-wide reasons for movement are
 * worked out once and passed to both sides.
 */
#include "engine/guard/review/gap_sides.h"

#include <algorithm>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/race/line_check_rules.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

constexpr double kNamedWindowS = 30;
constexpr double kPlaceSettleS = 4;

struct SideKeys {
  std::string_view driver;
  std::string_view gap;
  std::string_view moving;
  std::string_view off;
};

constexpr SideKeys kAhead{"driver_ahead", "gap_ahead", "gap_moving_ahead", "off_ahead"};
constexpr SideKeys kBehind{"driver_behind", "gap_behind", "gap_moving_behind", "off_behind"};

const SideKeys& keys_of(GapSide side) { return side == GapSide::ahead ? kAhead : kBehind; }

std::string_view surname_of(std::string_view name) {
  // A name with no word in it is returned whole, so the snapshot still carries what the fact held.
  const std::string_view last = last_white_space_word(name);
  return last.empty() ? name : last;
}

}  // namespace

GapSideSnapshot guard_gap_side_snapshot(const Facts& facts, const PhraseBook& book, bool settling,
                                        GapSide side) {
  const SideKeys& keys = keys_of(side);
  GapSideSnapshot out;
  if (const auto driver = fact_text(facts, keys.driver))
    out.surname = std::string(surname_of(*driver));
  if (const auto gap = fact_text(facts, keys.gap)) {
    out.gap = std::string(*gap);
    // The fact's text is changed in place and never parsed: "1.4" becomes "1,4" with a comma as
    // separator, digits untouched.
    std::ranges::replace(*out.gap, '.', book.decimal_separator);
  }
  out.moving = settling || fact_present(facts, keys.moving) ||
               (feature_on("s3.gap_moving") && fact_present(facts, keys.off));
  return out;
}

bool guard_side_driver_not_named_recently(const Facts& facts, GapSide side, const GuardState& state,
                                          double now_s) {
  const auto driver = fact_text(facts, keys_of(side).driver);
  if (!driver) return false;
  const std::string_view surname = last_white_space_word(*driver);
  // An empty surname would be found in every line, so any recent line would count as naming the
  // driver.
  if (surname.empty()) return true;
  return std::ranges::none_of(state.said, [&](const SaidLine& line) {
    return now_s - line.t_s < kNamedWindowS && line.text.find(surname) != std::string::npos;
  });
}

std::array<GapSideSnapshot, 2> guard_gap_settled(const GuardState& state, const Facts& facts) {
  // Age is measured to the last review, not to the present: a place changed at 100 is settling for
  // a review at 103 but not at 104. Without a recorded change this reason does not apply.
  const bool place_settling = feature_on("s3.gap_settled") && state.place_changed_at &&
                              state.last_review_at - *state.place_changed_at < kPlaceSettleS;
  const bool moving = place_settling || state.crawling ||
                      guard_under_fcy_not_last_lap(state.session_flag, facts) ||
                      !state.switches.gaps;
  const PhraseBook& book = phrase_book_for(state.portuguese);
  return {guard_gap_side_snapshot(facts, book, moving, GapSide::ahead),
          guard_gap_side_snapshot(facts, book, moving, GapSide::behind)};
}

}  // namespace wendivalo::engine
