/*
 * Turns the engineer's race context into JSON, as a value tree or straight as text, from one set
 * of member tables. Each constexpr record pairs keys with callbacks that take their target as
 * `auto&`, so the same table can fill a json::Value or drive a json::Writer. A callback that makes
 * no call on its target leaves the member out. The context record nests the session, finding and
 * candidate records, and the public functions at the end choose the output and the form. The
 * brain-context functions wrap that context together with the server's answer and the time it
 * took.
 */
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
#include "collector/records/internal/reply_values.h"
#include "collector/records/levels_json.h"
#include "engine/guard/review/radio_levels.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

using internal::field;
using internal::Members;
using internal::record;

using engine::SessionInfo;
// Of these callbacks only the one for `time_left_s` hands the form on, since m.f32 takes it to
// write the float.
constexpr auto kSessionInfo = record<SessionInfo>(
    field("kind", [](auto& m, const SessionInfo& s, JsonForm) { m.text(s.kind); }),
    field("multiclass", [](auto& m, const SessionInfo& s, JsonForm) { m.boolean(s.multiclass); }),
    field("track", [](auto& m, const SessionInfo& s, JsonForm) { m.text(s.track); }),
    field("phase", [](auto& m, const SessionInfo& s, JsonForm) { m.text(s.phase); }),
    field("time_left_s",
          [](auto& m, const SessionInfo& s, JsonForm f) { m.f32(s.time_left_s, f); }),
    field("corners", [](auto& m, const SessionInfo& s, JsonForm) { m.texts(s.corners); }),
    field("famous_corners",
          [](auto& m, const SessionInfo& s, JsonForm) {
            // Without a call on m the key is not written at all; calling m.texts on an empty list
            // would give [] as `corners` does.
            if (!s.famous_corners.empty()) m.texts(s.famous_corners);
          }),
    field("raining_pct",
          [](auto& m, const SessionInfo& s, JsonForm) { m.unsigned_if(s.raining_pct); }),
    field("sim", [](auto& m, const SessionInfo& s, JsonForm) { m.text_if(s.sim); }),
    field("safety_car", [](auto& m, const SessionInfo& s, JsonForm) { m.text_if(s.safety_car); }));

using engine::Finding;
// A context carries dozens of findings, most with three of their seven members.
std::size_t finding_members(const Finding& f) {
  // Three texts are always written, and each optional that holds a value adds one: a finding with
  // `id` and `kind` gives 3 + 1 + 1 = 5. A member added to kFinding has to be counted here too.
  // The cast makes the sum a std::size_t from the first addition on.
  return 3 + static_cast<std::size_t>(f.id.has_value()) + f.kind.has_value() +
         f.subject.has_value() + f.verdict.has_value();
}
constexpr auto kFinding = record<Finding>(
    &finding_members, field("skill", [](auto& m, const Finding& f, JsonForm) { m.text(f.skill); }),
    field("note", [](auto& m, const Finding& f, JsonForm) { m.text(f.note); }),
    field("now", [](auto& m, const Finding& f, JsonForm) { m.text(f.now); }),
    field("id", [](auto& m, const Finding& f, JsonForm) { m.text_if(f.id); }),
    field("kind", [](auto& m, const Finding& f, JsonForm) { m.text_if(f.kind); }),
    field("subject", [](auto& m, const Finding& f, JsonForm) { m.text_if(f.subject); }),
    field("verdict", [](auto& m, const Finding& f, JsonForm) { m.text_if(f.verdict); }));

using engine::MomentEvent;
// The key `text` takes its words from `say`; the other keys carry the name of their member.
constexpr auto kCandidate = record<MomentEvent>(
    field("id", [](auto& m, const MomentEvent& c, JsonForm) { m.text(c.id); }),
    field("kind", [](auto& m, const MomentEvent& c, JsonForm) { m.text(c.kind); }),
    field("t_s", [](auto& m, const MomentEvent& c, JsonForm) { m.f64(c.t_s); }),
    field("text", [](auto& m, const MomentEvent& c, JsonForm) { m.text(c.say); }));

// Shared by `findings`, `look` and each group of `skills`, so an item has the same members in all
// three places.
template <class Out>
void findings(Out& out, const std::vector<Finding>& items, JsonForm form) {
  internal::write_records<kFinding>(out, items, form);
}

// A small tree another writer makes (the radio levels), moved into place; in
// the text, sorted for the server as json::generic sorts the value.
void put_tree(json::Value& out, json::Value tree, JsonForm) { out = std::move(tree); }
// The type that m.value() returns picks the overload: a Writer lands here, a json::Value in the
// one above. Text cannot be reordered once written, so the server form has to be sorted before it
// goes out.
void put_tree(json::Writer& w, json::Value tree, JsonForm form) {
  w.value(form == JsonForm::server ? json::generic(std::move(tree)) : tree);
}

using engine::EngineerContext;
// Moving a field here changes the order the pages receive, while the server form is in byte order
// wherever the field stands.
constexpr auto kEngineerContext = record<EngineerContext>(
    field("t_s", [](auto& m, const EngineerContext& c, JsonForm) { m.f64(c.t_s); }),
    field("session",
          [](auto& m, const EngineerContext& c, JsonForm f) {
            internal::write_record<kSessionInfo>(m.value(), c.session, f);
          }),
    field("you", [](auto& m, const EngineerContext& c,
                    JsonForm f) { internal::write_you(m.value(), c.you, f); }),
    field("around", [](auto& m, const EngineerContext& c,
                       JsonForm f) { internal::write_around(m.value(), c.around, f); }),
    field("traffic", [](auto& m, const EngineerContext& c,
                        JsonForm f) { internal::write_traffic(m.value(), c.traffic, f); }),
    field("field",
          [](auto& m, const EngineerContext& c, JsonForm f) {
            if (!c.field.empty()) internal::write_field(m.value(), c.field, f);
          }),
    field("race",
          [](auto& m, const EngineerContext& c, JsonForm f) {
            if (c.race) internal::write_race_classes(m.value(), *c.race, f);
          }),
    field("situation", [](auto& m, const EngineerContext& c, JsonForm) { m.text(c.situation); }),
    field("findings", [](auto& m, const EngineerContext& c,
                         JsonForm f) { findings(m.value(), c.findings, f); }),
    field("skills",
          [](auto& m, const EngineerContext& c, JsonForm f) {
            // The map keeps its groups in byte order, the order both forms want.
            auto groups = internal::object_in(m.value(), c.skills.size());
            // A group with no notes still gets its key, with an empty list, as nothing here skips
            // it.
            for (const auto& [group, notes] : c.skills) findings(groups.member(group), notes, f);
          }),
    field("candidates",
          [](auto& m, const EngineerContext& c, JsonForm f) {
            internal::write_records<kCandidate>(m.value(), c.candidates, f);
          }),
    field("said_recently",
          [](auto& m, const EngineerContext& c, JsonForm) { m.texts(c.said_recently); }),
    field("waiting", [](auto& m, const EngineerContext& c, JsonForm) { m.texts(c.waiting); }),
    field("driver_asked",
          [](auto& m, const EngineerContext& c, JsonForm) {
            if (!c.driver_asked.empty()) m.texts(c.driver_asked);
          }),
    field("radio",
          [](auto& m, const EngineerContext& c, JsonForm f) {
            // The order of the tests matters: the optional must be set before it is dereferenced,
            // and only then can the levels be asked whether they are worth writing. They pass
            // through their wire form because that is what levels_wire_to_json takes.
            if (c.radio && engine::radio_levels_set(*c.radio))
              put_tree(m.value(), levels_wire_to_json(engine::radio_levels_to_wire(*c.radio)), f);
          }),
    field("traffic_called",
          [](auto& m, const EngineerContext& c, JsonForm) { m.boolean(c.traffic_called); }),
    field("routine", [](auto& m, const EngineerContext& c, JsonForm) { m.text_if(c.routine); }),
    field("look", [](auto& m, const EngineerContext& c, JsonForm f) {
      if (!c.look.empty()) findings(m.value(), c.look, f);
    }));

}  // namespace

// Uses the same table as the session inside a context, so a change to kSessionInfo reaches both.
json::Value session_info_to_value(const engine::SessionInfo& s, JsonForm form) {
  return internal::record_value<kSessionInfo>(s, form);
}

json::Value finding_to_value(const engine::Finding& f, JsonForm form) {
  return internal::record_value<kFinding>(f, form);
}

json::Value candidate_to_value(const engine::MomentEvent& c, JsonForm form) {
  return internal::record_value<kCandidate>(c, form);
}

json::Value engineer_context_to_value(const engine::EngineerContext& c, JsonForm form) {
  return internal::record_value<kEngineerContext>(c, form);
}

// The sort runs over the finished value and so reaches nested objects too, among them the radio
// tree, which put_tree moves in just as it was built.
json::Value engineer_context_to_json(const engine::EngineerContext& context) {
  return json::generic(engineer_context_to_value(context, JsonForm::server));
}

// Writes one complete value and no key, so a caller inside an object must write the key first, as
// brain_context_to_text does for `digest`.
void write_engineer_context(json::Writer& w, const engine::EngineerContext& context,
                            JsonForm form) {
  internal::write_record<kEngineerContext>(w, context, form);
}

std::string engineer_context_to_text(const engine::EngineerContext& context, JsonForm form) {
  json::Writer w;
  write_engineer_context(w, context, form);
  return w.str();
}

// A call at 10.0 and a reply at 12.3456 differ by 2345.6 ms, which gives 2345.
std::uint64_t brain_context_ms(double call_t_s, double taken_t_s) {
  // saturating_cast truncates, and gives 0 for NaN and for a clock gone back.
  return base::saturating_cast<std::uint64_t>((taken_t_s - call_t_s) * 1000.0);
}

// Needs brain.t_s to be set already, as the time is measured from it. Answer and `ms` are set
// together, so the pages see both or neither; a second call replaces both.
void brain_context_take_answer(BrainContext& brain, Answer answer, double taken_t_s) {
  brain.ms = brain_context_ms(brain.t_s, taken_t_s);
  brain.answer = std::move(answer);
}

json::Value brain_context_to_value(const BrainContext& brain) {
  json::Value v;
  Members m(v, 4);
  m.f64("t_s", brain.t_s);
  internal::write_record<kEngineerContext>(m.value("digest"), brain.digest, JsonForm::page);
  // The member is created even without an answer, and the value left untouched then stands for the
  // null that brain_context_to_text writes out.
  json::Value& answer = m.value("answer");
  if (brain.answer) answer = answer_to_json(*brain.answer);
  // Tests whether a time is present, not its size: a reply within the same millisecond is written
  // as 0, not as null.
  if (brain.ms) {
    m.unsigned_number("ms", *brain.ms);
  } else {
    m.null("ms");
  }
  return v;
}

// Repeats the keys of brain_context_to_value by hand, in the same order. A member added or moved
// in one has to be changed in the other, or the two outputs stop matching.
std::string brain_context_to_text(const BrainContext& brain) {
  json::Writer w;
  w.begin_object();
  w.key("t_s");
  w.f64(brain.t_s);
  w.key("digest");
  write_engineer_context(w, brain.digest, JsonForm::page);
  w.key("answer");
  // A key must be followed by exactly one value, so the empty case has to write null itself.
  if (brain.answer) {
    internal::write_answer(w, *brain.answer);
  } else {
    w.null();
  }
  w.key("ms");
  w.unsigned_or_null(brain.ms);
  w.end_object();
  return w.str();
}

}  // namespace wendivalo::collector
