// The writers of the server's answers that fill a value in place or write
// straight into the text, for the answer written into the pages' brain
// context (decision_reply.cpp, engineer_context_json.cpp).
#pragma once

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/decision_reply.h"
#include "collector/records/note.h"
#include "collector/records/typed_lines.h"

namespace wendivalo::collector::internal {

// As brain_decision_to_value.
void write_brain_decision(base::json::Value& out, const BrainDecision& decision);
// As note_to_json.
void write_note(base::json::Value& out, const Note& note);

// The same straight into the text, and the whole answer as answer_to_json.
void write_brain_decision(base::json::Writer& w, const BrainDecision& decision);
void write_note(base::json::Writer& w, const Note& note);
void write_answer(base::json::Writer& w, const Answer& answer);

}  // namespace wendivalo::collector::internal
