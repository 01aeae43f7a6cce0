// The one checkable claim a car, fuel, tyres or incident note carries, taken
// from the facts that back it, so the guard can later hold the sentence to
// them. The digest passes every note through here once its text is written.
//
//   note.note = "damage to the floor"; note.skill = "car";
//   note = topic_note_claims(std::move(note), facts);
//   // with only repair_verdict "box": id "repair:car", verdict "box:"
#pragma once

#include "engine/moments/finding.h"
#include "engine/records/facts.h"

namespace wendivalo::engine {

// The note with its claim fields set when its topic's rule applies (text
// condition held and the first backing fact present), otherwise unchanged.
// Text tests are exact and case-sensitive on the text as written.
Finding topic_note_claims(Finding note, const Facts& facts);

}  // namespace wendivalo::engine
