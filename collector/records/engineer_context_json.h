// The race context that goes with every server call of the engineer, written
// as JSON: once for the server (the "digest" of a request body, the race
// log's event) and once for the pages (the live status's `brain_context`,
// with the server's answer). One writer serves both forms, so the server and
// the driver's page never see two different races.
//
//   w.key("digest");
//   write_engineer_context(w, context, JsonForm::server);  // a body, byte order
//   page = brain_context_to_text(brain);                   // the live status, table order
//   log.members.push_back({"digest", engineer_context_to_json(context)});  // as a value
//
// The top level: "t_s", "session", "you", "around", "traffic", "situation",
// "findings", "skills", "candidates", "said_recently", "waiting" and
// "traffic_called" always (lists as [] when empty, `skills` as {}); "field",
// "driver_asked" and "look" only when not empty; "race" and "routine" only
// when present; "radio" only when levels are set (the default levels count as
// none). The session's "time_left_s" is the one 32-bit float (json_form.h).
// None of the writers can fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/decision_reply.h"
#include "collector/records/json_form.h"
#include "engine/digest/digest_parts.h"
#include "engine/moments/context_records.h"
#include "engine/moments/engineer_context.h"
#include "engine/moments/finding.h"

namespace wendivalo::collector {

// "kind", "multiclass", "track", "phase", "time_left_s", "corners" always;
// "famous_corners" when not empty; "raining_pct", "sim" and "safety_car" when
// present.
base::json::Value session_info_to_value(const engine::SessionInfo& session, JsonForm form);
// One item of `findings`, `look` and the lists of `skills`: "skill", "note",
// "now", and "id", "kind", "subject", "verdict" when present.
base::json::Value finding_to_value(const engine::Finding& finding, JsonForm form);
// One item of `candidates`: "id", "kind", "t_s", "text".
base::json::Value candidate_to_value(const engine::MomentEvent& candidate, JsonForm form);

// The context in the order of its form: the order its record declares its
// members for the pages, byte order for the server.
base::json::Value engineer_context_to_value(const engine::EngineerContext& context, JsonForm form);
// The server form as a body takes it, sorted into byte order (json::generic):
// "around", "candidates", ..., "waiting", "you".
base::json::Value engineer_context_to_json(const engine::EngineerContext& context);

// The same straight as text, for a caller that only prints it: byte for byte
// json::write_compact of engineer_context_to_json (server) or of
// engineer_context_to_value (page), with no tree built on the way.
void write_engineer_context(base::json::Writer& w, const engine::EngineerContext& context,
                            JsonForm form);
std::string engineer_context_to_text(const engine::EngineerContext& context, JsonForm form);

// The engineer's last server call as the pages see it.
struct BrainContext {
  double t_s = 0;                   // the engineer's clock at the call
  engine::EngineerContext digest;   // the context sent with it
  std::optional<Answer> answer;     // none until the engineer took the reply in
  std::optional<std::uint64_t> ms;  // from the call to the reply; none until then
};

// Whole milliseconds from the call to the reply: truncated, never below 0 (the
// clock may have gone back), NaN as 0.
std::uint64_t brain_context_ms(double call_t_s, double taken_t_s);
// The reply taken in at `taken_t_s` on the engineer's clock.
void brain_context_take_answer(BrainContext& brain, Answer answer, double taken_t_s);

// {"t_s", "digest", "answer", "ms"} in the page form; `answer` and `ms` are
// null until the reply is taken in.
base::json::Value brain_context_to_value(const BrainContext& brain);
// json::write_compact of brain_context_to_value, written straight as text.
std::string brain_context_to_text(const BrainContext& brain);

}  // namespace wendivalo::collector
