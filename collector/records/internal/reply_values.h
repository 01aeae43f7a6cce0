// The writers of the server's answers that fill a value in place, for the
// answer written into the pages' brain context (decision_reply.cpp).
#pragma once

#include "base/json.h"
#include "collector/records/note.h"
#include "collector/records/typed_lines.h"

namespace wendivalo::collector::internal {

// As brain_decision_to_value.
void write_brain_decision(base::json::Value& out, const BrainDecision& decision);
// As note_to_json.
void write_note(base::json::Value& out, const Note& note);

}  // namespace wendivalo::collector::internal
