#include "collector/records/engineer_context_json.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "base/numbers.h"
#include "collector/records/driver_record_json.h"
#include "collector/records/internal/json_values.h"
#include "collector/records/levels_json.h"
#include "collector/records/rival_records_json.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using internal::Members;
using internal::texts;

template <class T, class Write>
json::Value list(const std::vector<T>& items, JsonForm form, Write write) {
  internal::Items out(items.size());
  for (const T& item : items) out.add() = write(item, form);
  return std::move(out).array();
}

json::Value findings(const std::vector<engine::Finding>& items, JsonForm form) {
  return list(items, form, finding_to_value);
}

}  // namespace

json::Value session_info_to_value(const engine::SessionInfo& s, JsonForm form) {
  Members m(10);
  m.text("kind", s.kind);
  m.boolean("multiclass", s.multiclass);
  m.text("track", s.track);
  m.text("phase", s.phase);
  m.f32("time_left_s", s.time_left_s, form);
  m.put("corners", texts(s.corners));
  if (!s.famous_corners.empty()) m.put("famous_corners", texts(s.famous_corners));
  m.unsigned_if("raining_pct", s.raining_pct);
  m.text_if("sim", s.sim);
  m.text_if("safety_car", s.safety_car);
  return std::move(m).object();
}

json::Value finding_to_value(const engine::Finding& f, JsonForm) {
  Members m(7);
  m.text("skill", f.skill);
  m.text("note", f.note);
  m.text("now", f.now);
  m.text_if("id", f.id);
  m.text_if("kind", f.kind);
  m.text_if("subject", f.subject);
  m.text_if("verdict", f.verdict);
  return std::move(m).object();
}

json::Value candidate_to_value(const engine::MomentEvent& c, JsonForm) {
  Members m(4);
  m.text("id", c.id);
  m.text("kind", c.kind);
  m.f64("t_s", c.t_s);
  m.text("text", c.say);
  return std::move(m).object();
}

json::Value engineer_context_to_value(const engine::EngineerContext& c, JsonForm form) {
  Members m(18);
  m.f64("t_s", c.t_s);
  m.put("session", session_info_to_value(c.session, form));
  m.put("you", you_to_value(c.you, form));
  m.put("around", list(c.around, form, around_car_to_value));
  m.put("traffic", list(c.traffic, form, traffic_car_to_value));
  if (!c.field.empty()) m.put("field", list(c.field, form, field_car_to_value));
  if (c.race) m.put("race", race_classes_to_value(*c.race, form));
  m.text("situation", c.situation);
  m.put("findings", findings(c.findings, form));
  {
    // The map keeps its groups in byte order, the order both forms want.
    std::vector<json::Member> groups(c.skills.size());
    std::size_t at = 0;
    for (const auto& [group, notes] : c.skills) {
      groups[at].key = group;
      groups[at].value = findings(notes, form);
      ++at;
    }
    m.put("skills", json::make_object(std::move(groups)));
  }
  m.put("candidates", list(c.candidates, form, candidate_to_value));
  m.put("said_recently", texts(c.said_recently));
  m.put("waiting", texts(c.waiting));
  if (!c.driver_asked.empty()) m.put("driver_asked", texts(c.driver_asked));
  // Levels never chosen, like the default ones made unset, send nothing.
  if (c.radio && engine::radio_levels_set(*c.radio))
    m.put("radio", levels_wire_to_json(engine::radio_levels_to_wire(*c.radio)));
  m.boolean("traffic_called", c.traffic_called);
  m.text_if("routine", c.routine);
  if (!c.look.empty()) m.put("look", findings(c.look, form));
  return std::move(m).object();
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
  Members m(4);
  m.f64("t_s", brain.t_s);
  m.put("digest", engineer_context_to_value(brain.digest, JsonForm::page));
  m.put("answer", brain.answer ? answer_to_json(*brain.answer) : json::make_null());
  if (brain.ms) {
    m.unsigned_number("ms", *brain.ms);
  } else {
    m.null("ms");
  }
  return std::move(m).object();
}

}  // namespace wendivalo::collector
