// The one checkable claim a car, fuel, tyres or incident note carries, taken
// from the facts that back it, so the guard can later hold the sentence to
// them. The digest passes every note through here once its text is written.
//
//   note.text = "damage to the floor"; note.topic = "car";
//   note = topic_note_claims(std::move(note), facts);
//   // with only repair_verdict "box": claim "repair:car", claim_value "box:"
#pragma once

#include "engine/digest/facts.h"
#include "engine/digest/topic_note.h"

namespace wendivalo::engine {

// The note with its claim fields set when its topic's rule applies (text
// condition held and the first backing fact present), otherwise unchanged.
// Text tests are exact and case-sensitive on the text as written.
TopicNote topic_note_claims(TopicNote note, const Facts& facts);

}  // namespace wendivalo::engine
