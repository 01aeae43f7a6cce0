/*
 * Turns a kind and its sentence into a finished event and picks the voice clip on the way. Two
 * kinds choose among several recordings by searching the sentence, and the rest go through a fixed
 * table. A kind found in neither place is still appended, without a clip. The clip therefore
 * depends on the exact wording, so a reworded sentence can change which recording plays.
 */
#include "engine/events/event_push.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/unicode.h"

namespace wendivalo::engine {
namespace {

// Both views point at string literals, so they stay valid for the whole run and can be handed out
// freely.
struct KindClip {
  std::string_view kind;
  std::string_view clip;
};

// Kinds are unique but clips may be shared: pit_entry_no_limiter and pit_lane_no_limiter both play
// pit_limiter. Keep the array size equal to the number of rows, since a larger size would add
// blank rows that match an empty kind.
constexpr std::array<KindClip, 42> kKindClips = {{
    {"green_flag", "green_flag"},
    {"formation", "formation"},
    {"safety_car", "safety_car"},
    {"pace_car", "pace_car"},
    {"vsc", "vsc"},
    {"fcy_last_lap", "fcy_last_lap"},
    {"pits_open", "pits_open"},
    {"fuel_low", "fuel_critical"},
    {"contact", "contact"},
    {"contact_felt", "contact"},
    {"contact_damage", "contact_damage"},
    {"track_limits", "track_limits"},
    {"lap_invalid", "lap_invalid"},
    {"tyres_hot", "tyres_hot"},
    {"tyres_worn", "tyres_worn"},
    {"wheel_off", "wheel_off"},
    {"puncture_fl", "puncture_fl"},
    {"puncture_fr", "puncture_fr"},
    {"puncture_rl", "puncture_rl"},
    {"puncture_rr", "puncture_rr"},
    {"slow_car_ahead", "slow_car_ahead"},
    {"local_yellow", "local_yellow"},
    {"local_yellow_ahead", "local_yellow_ahead"},
    {"local_yellow_clear", "local_yellow_clear"},
    {"blue_flag", "blue_flag"},
    {"faster_rejoin", "faster_rejoin"},
    {"faster_hypercar_behind", "faster_hypercar_behind"},
    {"faster_lmp2_behind", "faster_lmp2_behind"},
    {"faster_lmp3_behind", "faster_lmp3_behind"},
    {"car_left", "car_left"},
    {"car_right", "car_right"},
    {"three_wide", "three_wide"},
    {"clear_left", "clear_left"},
    {"clear_right", "clear_right"},
    {"clear_all", "clear_all"},
    {"pit_request", "pit_request"},
    {"pit_entry", "pit_entry"},
    {"pit_entry_no_limiter", "pit_limiter"},
    {"pit_lane_no_limiter", "pit_limiter"},
    {"pit_entry_limiter", "pit_entry_limiter"},
    {"pit_limiter_to_line", "pit_limiter_to_line"},
    {"pit_exit_closed", "pit_exit_closed"},
}};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The full-course yellow said with the pits closed has its own recording.
std::string_view fcy_clip(std::string_view say) {
  // Case counts here, unlike in the faster-class choice: "Pits closed" with a capital would give
  // fcy_plain. Both languages are tested because the language is not passed in.
  return contains(say, "pits closed") || contains(say, "box fechado") ? "fcy" : "fcy_plain";
}

// By the class the sentence names (the first of hypercar, LMP2, LMP3) and
// whether it opens on two cars or a group.
std::string_view faster_class_clip(std::string_view say) {
  // Rows: one car, two cars, a group; columns: no class, hypercar, lmp2, lmp3.
  static constexpr std::array<std::array<std::string_view, 4>, 3> kClips = {{
      {"faster_class_behind", "faster_hypercar_behind", "faster_lmp2_behind", "faster_lmp3_behind"},
      {"faster_two", "faster_two_hypercar", "faster_two_lmp2", "faster_two_lmp3"},
      {"faster_group", "faster_group_hypercar", "faster_group_lmp2", "faster_group_lmp3"},
  }};
  // Lowercased so that "LMP2" and an opening "Two" match the lowercase words below. The result is
  // a view of a literal in kClips, not of this local string, so it outlives the function.
  const std::string lower = base::to_lower(say);
  std::size_t column = 0;
  if (contains(lower, "hypercar")) {
    column = 1;
  } else if (contains(lower, "lmp2")) {
    column = 2;
  } else if (contains(lower, "lmp3")) {
    column = 3;
  }
  std::size_t row = 0;
  const std::string_view text = lower;
  // The trailing space makes it a whole word. "Two LMP2 cars behind" gives row 1 and column 2, so
  // faster_two_lmp2.
  if (text.starts_with("two ") || text.starts_with("dois ")) {
    row = 1;
  } else if (text.starts_with("group ") || text.starts_with("grupo ")) {
    row = 2;
  }
  return kClips[row][column];
}

}  // namespace

std::optional<std::string_view> event_clip_for_kind(std::string_view kind) {
  const auto it = std::find_if(kKindClips.begin(), kKindClips.end(),
                               [kind](const KindClip& row) { return row.kind == kind; });
  if (it == kKindClips.end()) return std::nullopt;
  return it->clip;
}

void race_event_push(std::vector<RaceEvent>& events, double t, std::string_view kind,
                     Priority priority, std::string say) {
  std::optional<std::string> clip;
  // These two kinds have no row in the table, so without their own branches they would get no
  // clip.
  if (kind == "fcy") {
    clip = std::string(fcy_clip(say));
  } else if (kind == "faster_class_behind") {
    clip = std::string(faster_class_clip(say));
  } else if (const std::optional<std::string_view> one = event_clip_for_kind(kind)) {
    clip = std::string(*one);
  }
  // The sentence is moved only here, after the clip functions have read it.
  events.push_back(RaceEvent{t, std::string(kind), priority, std::move(say), std::move(clip)});
}

}  // namespace wendivalo::engine
