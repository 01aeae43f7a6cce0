/*
 * Small tests without state of their own that hand back the value they were given or nothing, so a
 * caller can pass an optional result through them.
 */
#include "engine/guard/review/option_filters.h"

#include <cstdint>

#include "engine/features/feature_registry.h"
#include "engine/guard/claims/line_topic_severity.h"

namespace wendivalo::engine {
namespace {

constexpr double kBoxTalkS = 90;
constexpr std::uint8_t kHeavy = 3;

}  // namespace

std::optional<std::string> guard_option_unless_equal(std::optional<std::string> value,
                                                     std::string_view other) {
  if (value && *value == other) return std::nullopt;
  return value;
}

std::optional<std::string> guard_check_in_rest_if_light(std::optional<std::string> rest,
                                                        std::string_view line_text,
                                                        bool portuguese) {
  if (!rest || *rest == line_text) return std::nullopt;
  // Reached only when something was cut, since an unchanged line gave nothing above. A rest graded
  // 2 passes, one graded 3 does not.
  if (line_topic_severity(*rest, portuguese, {}).severity >= kHeavy) return std::nullopt;
  return rest;
}

std::optional<std::string> guard_option_unless_claim_kinds(std::optional<std::string> value) {
  if (feature_on("pe.claim_kinds")) return std::nullopt;
  return value;
}

std::optional<PitCallHeld> guard_recent_box_talk(const std::optional<PitCallHeld>& held,
                                                 const BoxTalkNow& now, const Facts& facts) {
  // The negated less-than also ends the call when a time is not a number; at exactly 90 s the call
  // no longer counts.
  if (!held || !(now.now_s - held->t_s < kBoxTalkS)) return std::nullopt;
  if (now.start_s && held->t_s < *now.start_s) return std::nullopt;
  // A box call only 20 s old stops counting as soon as the damage signature differs from the one
  // it was made with.
  if (held->damage != now.damage) return std::nullopt;
  if (now.flat && fact_present(facts, "tyre_flat")) return std::nullopt;
  return held;
}

}  // namespace wendivalo::engine
