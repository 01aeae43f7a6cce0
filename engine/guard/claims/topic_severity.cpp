/*
 * Maps an event kind to its topic, its severity and whether it stands outside the radio levels,
 * using two fixed tables. The urgent kinds are tried first and need no topic; the rest are looked
 * up in the rows, and a kind found in neither gets a harmless default. Nothing is stored between
 * calls.
 */
#include "engine/guard/claims/topic_severity.h"

#include <array>

namespace wendivalo::engine {

namespace {

// Compared for equality, so the order has no effect on the result. Keep the size equal to the
// number of entries: a larger one would leave an empty string at the end, and an empty kind would
// then count as urgent.
constexpr std::array<std::string_view, 33> kUrgentEventKinds{
    "fcy",
    "vsc",
    "alarm",
    "contact",
    "penalty",
    "pace_car",
    "fuel_low",
    "pit_exit",
    "pit_entry",
    "wheel_off",
    "give_back",
    "blue_flag",
    "green_flag",
    "safety_car",
    "black_flag",
    "dirty_near",
    "watched_lap",
    "watched_pit",
    "contact_felt",
    "disqualified",
    "faster_rejoin",
    "contact_heavy",
    "engine_failed",
    "slow_car_ahead",
    "contact_damage",
    "pit_exit_closed",
    "pit_entry_limiter",
    "penalty_not_served",
    "faster_class_behind",
    "pit_lane_no_limiter",
    "pit_limiter_to_line",
    "pit_entry_no_limiter",
    "faster_hypercar_behind",
};

// A kind that stays inside the radio levels, with the topic those levels apply to.
struct EventRow {
  std::string_view kind;
  Topic topic;
  std::uint8_t severity;
};

// Here too a size above the number of rows would add a row with an empty kind, and an event with
// no kind would match it at severity 0 instead of falling through to 1.
constexpr std::array<EventRow, 30> kEventRows{{
    {"lap", Topic::pace, 1},
    {"position_lost", Topic::pace, 1},
    {"position_gained", Topic::pace, 1},
    {"tyres_hot", Topic::tyres, 1},
    {"tyres_worn", Topic::tyres, 2},
    {"corner_tip", Topic::corners, 1},
    {"track_knowledge", Topic::corners, 1},
    {"history_briefing", Topic::corners, 1},
    {"drs_fault", Topic::car, 3},
    {"ers_fault", Topic::car, 3},
    {"pits_open", Topic::strategy, 2},
    {"pit_request", Topic::strategy, 3},
    {"last_lap", Topic::race_info, 3},
    {"checkered", Topic::race_info, 3},
    {"time_left", Topic::race_info, 3},
    {"repair_flag", Topic::race_info, 3},
    {"leader_flag", Topic::race_info, 3},
    {"penalty_owed", Topic::race_info, 3},
    {"penalty_time", Topic::race_info, 3},
    {"session_flag", Topic::race_info, 3},
    {"fcy_last_lap", Topic::race_info, 3},
    {"warning", Topic::race_info, 2},
    {"formation", Topic::race_info, 2},
    {"track_limits", Topic::race_info, 2},
    {"penalty_served", Topic::race_info, 2},
    {"in_car", Topic::race_info, 1},
    {"grid_order", Topic::race_info, 1},
    {"lap_invalid", Topic::race_info, 1},
    {"back_in_car", Topic::race_info, 1},
    {"session_start", Topic::race_info, 1},
}};

bool event_kind_urgent(std::string_view kind) {
  // The bare "puncture" has exactly eight characters and so counts, as does "puncture_fl"; no list
  // of wheels has to be kept.
  if (kind.size() >= 8 && kind.starts_with("puncture")) return true;
  for (const std::string_view urgent : kUrgentEventKinds)
    if (kind == urgent) return true;
  return false;
}

}  // namespace

TopicSeverity topic_severity_single(Topic topic, std::uint8_t severity) {
  // `false` keeps the record inside the levels, so the driver's setting for the topic still
  // applies.
  return TopicSeverity{{topic}, false, severity};
}

TopicSeverity event_topic_severity(std::string_view kind) {
  // Must come before the rows: a kind placed in both tables would be urgent and lose its topic.
  if (event_kind_urgent(kind)) return TopicSeverity{{}, true, 3};
  for (const EventRow& row : kEventRows)
    if (kind == row.kind) return topic_severity_single(row.topic, row.severity);
  // An unknown kind is not an error; it is reported at severity 1 with no topic.
  return TopicSeverity{{}, false, 1};
}

}  // namespace wendivalo::engine
