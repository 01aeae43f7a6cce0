// Where every call of the race-event detector ends: the event appended to the
// step's list with the voice clip that says the same as its sentence. Most
// kinds have one recording; the full-course yellow and the faster-class call
// have several, chosen from the words of the sentence.
//
//   race_event_push(events, t, "fcy", Priority::urgent, "Full course yellow, pits closed.");
//     -> clip "fcy"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/race_event.h"

namespace wendivalo::engine {

// Appends {t, kind, priority, say, clip}.
void race_event_push(std::vector<RaceEvent>& events, double t, std::string_view kind,
                     Priority priority, std::string say);

// The one recording of a kind (the kind compared exactly); none for a kind
// that is spoken, and for "fcy" and "faster_class_behind", whose recordings
// follow their sentences.
std::optional<std::string_view> event_clip_for_kind(std::string_view kind);

}  // namespace wendivalo::engine
