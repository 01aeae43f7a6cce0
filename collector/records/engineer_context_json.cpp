#include "collector/records/engineer_context_json.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "base/numbers.h"
#include "collector/records/internal/context_json.h"
#include "collector/records/internal/json_values.h"
#include "collector/records/levels_json.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using internal::Members;
using internal::record;

using engine::SessionInfo;
constexpr auto kSessionInfo = record<SessionInfo>({
    {"kind", [](Members& m, const SessionInfo& s, JsonForm) { m.text(s.kind); }},
    {"multiclass", [](Members& m, const SessionInfo& s, JsonForm) { m.boolean(s.multiclass); }},
    {"track", [](Members& m, const SessionInfo& s, JsonForm) { m.text(s.track); }},
    {"phase", [](Members& m, const SessionInfo& s, JsonForm) { m.text(s.phase); }},
    {"time_left_s", [](Members& m, const SessionInfo& s, JsonForm f) { m.f32(s.time_left_s, f); }},
    {"corners", [](Members& m, const SessionInfo& s, JsonForm) { m.texts(s.corners); }},
    {"famous_corners",
     [](Members& m, const SessionInfo& s, JsonForm) {
       if (!s.famous_corners.empty()) m.texts(s.famous_corners);
     }},
    {"raining_pct",
     [](Members& m, const SessionInfo& s, JsonForm) { m.unsigned_if(s.raining_pct); }},
    {"sim", [](Members& m, const SessionInfo& s, JsonForm) { m.text_if(s.sim); }},
    {"safety_car", [](Members& m, const SessionInfo& s, JsonForm) { m.text_if(s.safety_car); }},
});

using engine::Finding;
// A context carries dozens of findings, most with three of their seven members.
std::size_t finding_members(const Finding& f) {
  return 3 + static_cast<std::size_t>(f.id.has_value()) + f.kind.has_value() +
         f.subject.has_value() + f.verdict.has_value();
}
constexpr auto kFinding = record<Finding>(
    {
        {"skill", [](Members& m, const Finding& f, JsonForm) { m.text(f.skill); }},
        {"note", [](Members& m, const Finding& f, JsonForm) { m.text(f.note); }},
        {"now", [](Members& m, const Finding& f, JsonForm) { m.text(f.now); }},
        {"id", [](Members& m, const Finding& f, JsonForm) { m.text_if(f.id); }},
        {"kind", [](Members& m, const Finding& f, JsonForm) { m.text_if(f.kind); }},
        {"subject", [](Members& m, const Finding& f, JsonForm) { m.text_if(f.subject); }},
        {"verdict", [](Members& m, const Finding& f, JsonForm) { m.text_if(f.verdict); }},
    },
    &finding_members);

using engine::MomentEvent;
constexpr auto kCandidate = record<MomentEvent>({
    {"id", [](Members& m, const MomentEvent& c, JsonForm) { m.text(c.id); }},
    {"kind", [](Members& m, const MomentEvent& c, JsonForm) { m.text(c.kind); }},
    {"t_s", [](Members& m, const MomentEvent& c, JsonForm) { m.f64(c.t_s); }},
    {"text", [](Members& m, const MomentEvent& c, JsonForm) { m.text(c.say); }},
});

void findings(json::Value& out, const std::vector<Finding>& items, JsonForm form) {
  internal::write_records(out, kFinding, items, form);
}

using engine::EngineerContext;
constexpr auto kEngineerContext = record<EngineerContext>({
    {"t_s", [](Members& m, const EngineerContext& c, JsonForm) { m.f64(c.t_s); }},
    {"session", [](Members& m, const EngineerContext& c,
                   JsonForm f) { internal::write_record(m.value(), kSessionInfo, c.session, f); }},
    {"you", [](Members& m, const EngineerContext& c,
               JsonForm f) { internal::write_you(m.value(), c.you, f); }},
    {"around", [](Members& m, const EngineerContext& c,
                  JsonForm f) { internal::write_around(m.value(), c.around, f); }},
    {"traffic", [](Members& m, const EngineerContext& c,
                   JsonForm f) { internal::write_traffic(m.value(), c.traffic, f); }},
    {"field",
     [](Members& m, const EngineerContext& c, JsonForm f) {
       if (!c.field.empty()) internal::write_field(m.value(), c.field, f);
     }},
    {"race",
     [](Members& m, const EngineerContext& c, JsonForm f) {
       if (c.race) internal::write_race_classes(m.value(), *c.race, f);
     }},
    {"situation", [](Members& m, const EngineerContext& c, JsonForm) { m.text(c.situation); }},
    {"findings",
     [](Members& m, const EngineerContext& c, JsonForm f) { findings(m.value(), c.findings, f); }},
    {"skills",
     [](Members& m, const EngineerContext& c, JsonForm f) {
       // The map keeps its groups in byte order, the order both forms want.
       Members groups(m.value(), c.skills.size());
       for (const auto& [group, notes] : c.skills) findings(groups.member(group), notes, f);
     }},
    {"candidates",
     [](Members& m, const EngineerContext& c, JsonForm f) {
       internal::write_records(m.value(), kCandidate, c.candidates, f);
     }},
    {"said_recently",
     [](Members& m, const EngineerContext& c, JsonForm) { m.texts(c.said_recently); }},
    {"waiting", [](Members& m, const EngineerContext& c, JsonForm) { m.texts(c.waiting); }},
    {"driver_asked",
     [](Members& m, const EngineerContext& c, JsonForm) {
       if (!c.driver_asked.empty()) m.texts(c.driver_asked);
     }},
    // Levels never chosen, like the default ones made unset, send nothing.
    {"radio",
     [](Members& m, const EngineerContext& c, JsonForm) {
       if (c.radio && engine::radio_levels_set(*c.radio))
         m.value() = levels_wire_to_json(engine::radio_levels_to_wire(*c.radio));
     }},
    {"traffic_called",
     [](Members& m, const EngineerContext& c, JsonForm) { m.boolean(c.traffic_called); }},
    {"routine", [](Members& m, const EngineerContext& c, JsonForm) { m.text_if(c.routine); }},
    {"look",
     [](Members& m, const EngineerContext& c, JsonForm f) {
       if (!c.look.empty()) findings(m.value(), c.look, f);
     }},
});

}  // namespace

json::Value session_info_to_value(const engine::SessionInfo& s, JsonForm form) {
  return internal::record_value(kSessionInfo, s, form);
}

json::Value finding_to_value(const engine::Finding& f, JsonForm form) {
  return internal::record_value(kFinding, f, form);
}

json::Value candidate_to_value(const engine::MomentEvent& c, JsonForm form) {
  return internal::record_value(kCandidate, c, form);
}

json::Value engineer_context_to_value(const engine::EngineerContext& c, JsonForm form) {
  return internal::record_value(kEngineerContext, c, form);
}

json::Value engineer_context_to_json(const engine::EngineerContext& context) {
  return json::generic(engineer_context_to_value(context, JsonForm::server));
}

std::uint64_t brain_context_ms(double call_t_s, double taken_t_s) {
  // saturating_cast truncates, and gives 0 for NaN and for a clock gone back.
  return base::saturating_cast<std::uint64_t>((taken_t_s - call_t_s) * 1000.0);
}

void brain_context_take_answer(BrainContext& brain, Answer answer, double taken_t_s) {
  brain.ms = brain_context_ms(brain.t_s, taken_t_s);
  brain.answer = std::move(answer);
}

json::Value brain_context_to_value(const BrainContext& brain) {
  json::Value v;
  Members m(v, 4);
  m.f64("t_s", brain.t_s);
  internal::write_record(m.value("digest"), kEngineerContext, brain.digest, JsonForm::page);
  json::Value& answer = m.value("answer");
  if (brain.answer) answer = answer_to_json(*brain.answer);
  if (brain.ms) {
    m.unsigned_number("ms", *brain.ms);
  } else {
    m.null("ms");
  }
  return v;
}

}  // namespace wendivalo::collector
