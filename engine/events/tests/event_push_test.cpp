/*
 * Checks which recorded clip race_event_push attaches to an event, given its kind and the words it
 * says. Whole events are compared first; a table of kind and text pairs then goes through clip_of,
 * which pushes one event into a fresh list and returns its clip. The last part asks
 * event_clip_for_kind, which sees the kind alone.
 */
#include "engine/events/event_push.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

std::optional<std::string> clip_of(const char* kind, const char* say) {
  std::vector<RaceEvent> events;
  race_event_push(events, 12.5, kind, Priority::engineer, say);
  EXPECT_EQ(events.size(), 1u);
  return events.back().clip;
}

TEST(race_event_push, appends_the_event_with_the_recording_that_says_the_same) {
  std::vector<RaceEvent> events;
  race_event_push(events, 12.5, "pit_entry", Priority::engineer, "Pit entry, limiter on.");
  race_event_push(events, 13.0, "lap", Priority::info, "Lap 4, 1:32.4.");
  EXPECT_EQ(events,
            (std::vector<RaceEvent>{
                {12.5, "pit_entry", Priority::engineer, "Pit entry, limiter on.", "pit_entry"},
                {13.0, "lap", Priority::info, "Lap 4, 1:32.4.", std::nullopt},
            }));

  struct Row {
    const char* kind;
    const char* say;
    std::optional<std::string> clip;
  };
  // Where a kind has several recordings the text picks one, in English or Portuguese, and case
  // matters: "Pits Closed" misses the fcy clip and falls back to fcy_plain. Two kinds can share a
  // clip, as with pit_limiter. A std::nullopt row means that no recording is attached.
  const Row rows[] = {
      {"fcy", "Full course yellow, pits closed.", "fcy"},
      {"fcy", "Bandeira amarela total, box fechado.", "fcy"},
      {"fcy", "Full course yellow.", "fcy_plain"},
      {"fcy", "Full course yellow, Pits Closed.", "fcy_plain"},  // as written
      {"faster_class_behind", "Two Hypercars coming through behind.", "faster_two_hypercar"},
      {"faster_class_behind", "Grupo de LMP2 chegando atrás.", "faster_group_lmp2"},
      {"faster_class_behind", "Faster car behind.", "faster_class_behind"},
      {"faster_class_behind", "Group of faster cars behind.", "faster_group"},
      {"faster_class_behind", "Hypercar and LMP2 behind.", "faster_hypercar_behind"},
      {"faster_class_behind", "LMP3 behind, two of them.", "faster_lmp3_behind"},
      {"fuel_low", "Fuel critical.", "fuel_critical"},
      {"contact_felt", "Contact.", "contact"},
      {"pit_entry_no_limiter", "Limiter!", "pit_limiter"},
      {"pit_lane_no_limiter", "Limiter!", "pit_limiter"},
      {"penalty", "Drive-through penalty.", std::nullopt},
      {"pit_exit", "Pit exit.", std::nullopt},
      {"Pit_entry", "Pit entry.", std::nullopt},  // kinds match exactly
  };
  for (const Row& row : rows) EXPECT_EQ(clip_of(row.kind, row.say), row.clip) << row.say;

  EXPECT_EQ(event_clip_for_kind("clear_all"), "clear_all");
  // fcy has more than one recording, so the kind alone can't settle which one and the answer is
  // empty.
  EXPECT_EQ(event_clip_for_kind("fcy"), std::nullopt);
  EXPECT_EQ(event_clip_for_kind("faster_class_behind"), std::nullopt);
  EXPECT_EQ(event_clip_for_kind("clear_all "), std::nullopt);
}

}  // namespace
}  // namespace wendivalo::engine
