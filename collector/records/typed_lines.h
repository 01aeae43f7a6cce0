// The server's decision: the radio lines to say, the waiting lines to drop
// and typed lines whose claims the guard checks against the facts.
//
//   auto decision = brain_decision_read(*reply.find("decision"));  // all or an error
//   log["decision"] = brain_decision_to_json(*decision);             // keys in byte order
//
// Readers take objects only (keys in any order, unknown keys skipped). A line
// keeps a label only when `topics` and `severity` beside its own keys both
// read; a bad label costs the label, never the line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "collector/records/claim_words.h"
#include "collector/records/record_matchers.h"
#include "engine/events/race_event.h"
#include "engine/records/brain_line.h"

namespace wendivalo::collector {

struct Claim {
  Kind kind = Kind::other;  // required in JSON
  std::string subject;
  std::string fact;
  Call call = Call::none;
  std::string because;

  bool operator==(const Claim&) const = default;
};

struct TypedLine {
  std::vector<std::string> covers;
  engine::Priority priority = engine::Priority::engineer;
  Tone tone = Tone::neutral;
  Open open = Open::none;
  std::vector<Claim> claims;
  std::optional<std::string> why;

  bool operator==(const TypedLine&) const = default;
};

using engine::BrainLine;

struct BrainDecision {
  std::vector<BrainLine> say;
  std::vector<std::string> drop;  // candidate keys of waiting lines
  std::vector<TypedLine> claims;

  bool operator==(const BrainDecision&) const = default;
};

base::Result<BrainDecision> brain_decision_read(const base::json::Value& v);
// A key given twice fails only for `covers`, `text`, `priority`, `expires_s`
// and `why`; other keys are set aside for the label and then dropped.
base::Result<BrainLine> brain_line_read(const base::json::Value& v);
base::Result<TypedLine> typed_line_read(const base::json::Value& v);
base::Result<Claim> claim_read(const base::json::Value& v);

// The decision as the pages show it: every object in the order its record
// declares its fields (`say`, `drop`, `claims`; a line's label after `why`).
// The rules of what is left out are those below.
base::json::Value brain_decision_to_value(const BrainDecision& decision);

// Generic JSON values, so every object's keys come out in byte order.
// A decision leaves `claims` out when empty; a line writes `expires_s` as null
// when absent or not finite, `why` as null when absent, and `topics` and
// `severity` only with a label; a typed line writes `why` only when present;
// a claim writes all five keys.
base::json::Value brain_decision_to_json(const BrainDecision& decision);
base::json::Value brain_line_to_json(const BrainLine& line);
base::json::Value typed_line_to_json(const TypedLine& line);
base::json::Value claim_to_json(const Claim& claim);

}  // namespace wendivalo::collector
