#include "engine/guard/review/gap_sides.h"

#include <algorithm>

#include "engine/features/feature_registry.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {

namespace {

constexpr double kNamedWindowS = 30;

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
  if (surname.empty()) return true;
  return std::ranges::none_of(state.said, [&](const SaidLine& line) {
    return now_s - line.t_s < kNamedWindowS && line.text.find(surname) != std::string::npos;
  });
}

}  // namespace wendivalo::engine
