/*
 * Writes the recordings list and the analysis of one recording by appending to a single string,
 * without first building a tree of the whole reply. ObjectText handles the braces, commas and keys
 * of an object, list_text does the same for arrays, and one small function per record type joins
 * them. Nested values are written through the reference that key() returns, so everything must be
 * appended in its final order. An object is complete only once its ObjectText has been destroyed.
 */
#include "app/records/recording_replies.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "base/json_writer.h"

namespace wendivalo::app {
namespace {

namespace json = base::json;

// Only a starting size; the string grows past it as needed.
constexpr std::size_t kFirstRoom = 128;

// One object's members, each after a comma but the first.
class ObjectText {
 public:
  // The opening brace is written here and the closing one in the destructor, so the C++ scope sets
  // the JSON nesting. Copying is deleted because a second destructor would add a second closing
  // brace.
  explicit ObjectText(std::string& out) : out_(out) { out_ += '{'; }
  ObjectText(const ObjectText&) = delete;
  ObjectText& operator=(const ObjectText&) = delete;
  ~ObjectText() { out_ += '}'; }

  // The key and its colon; the caller writes the value.
  std::string& key(std::string_view k) {
    // The comma goes before a key, not after a value, so the last member leaves none behind and an
    // object without members comes out as {}.
    if (!first_) out_ += ',';
    first_ = false;
    json::append_text(out_, k);
    out_ += ':';
    return out_;
  }
  void text(std::string_view k, std::string_view v) { json::append_text(key(k), v); }
  void number(std::string_view k, double v) { json::append_float(key(k), v); }
  void count(std::string_view k, std::uint64_t v) { json::append_unsigned(key(k), v); }
  void value(std::string_view k, const json::Value& v) { json::append_compact(key(k), v); }
  void optional_text(std::string_view k, const std::optional<std::string>& v) {
    if (v) {
      text(k, *v);
    } else {
      // The key must be written in this branch too, or the absent value would vanish from the
      // object instead of reading as null.
      key(k) += "null";
    }
  }
  void optional_count(std::string_view k, const std::optional<std::uint64_t>& v) {
    if (v) {
      count(k, *v);
    } else {
      key(k) += "null";
    }
  }
  void flag(std::string_view k, bool v) { key(k) += v ? "true" : "false"; }

 private:
  std::string& out_;
  bool first_ = true;
};

// `[item, ...]` with `write(out, item)` for each.
template <class T, class F>
void list_text(std::string& out, const std::vector<T>& items, F&& write) {
  // An empty vector gives [], as the comma is written only from the second item on.
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    write(out, items[i]);
  }
  out += ']';
}

void meta_text(std::string& out, const collector::MetaJson& meta) {
  ObjectText o(out);
  for (const auto& [key, value] : meta) o.value(key, value);
}

void session_text(std::string& out, const collector::AnalysisSession& s) {
  ObjectText o(out);
  o.text("name", s.name);
  o.optional_text("track", s.track);
  o.optional_count("cars", s.cars);
  o.number("start_s", s.start_s);
  o.number("end_s", s.end_s);
  // key() returns the same string that `o` writes to, so the array lands right after its colon. A
  // phase "race" at 12.5 s is added as [12.5,"race"].
  list_text(o.key("phases"), s.phases, [](std::string& out, const collector::PhaseMark& p) {
    out += '[';
    json::append_float(out, p.t_s);
    out += ',';
    json::append_text(out, p.phase);
    out += ']';
  });
}

void state_change_text(std::string& out, const collector::StateChange& c) {
  ObjectText o(out);
  o.number("t_s", c.t_s);
  std::string& changes = o.key("changes");
  // Declared after `o`, so it is destroyed first: the brace of the changes closes before that of
  // the state change. No member may be added to `o` while `inner` is alive.
  ObjectText inner(changes);
  for (const auto& [key, value] : c.changes) inner.value(key, value);
}

void event_text(std::string& out, const collector::TimelineRecord& e) {
  ObjectText o(out);
  o.number("t_s", e.t_s);
  o.text("event", e.event);
  o.value("data", e.data);
}

void minute_text(std::string& out, const collector::MinuteRate& m) {
  ObjectText o(out);
  o.count("minute", m.minute);
  o.count("frames", m.frames);
  o.count("max_gap_ms", m.max_gap_ms);
}

void endpoint_text(std::string& out, const collector::EndpointSummary& e) {
  ObjectText o(out);
  o.text("path", e.path);
  o.count("snapshots", e.snapshots);
  o.number("first_s", e.first_s);
  o.number("last_s", e.last_s);
  o.value("last_body", e.last_body);
}

void file_text(std::string& out, const collector::RecordingFile& f) {
  // A pair by position rather than an object: a file "a.bin" of 12 bytes becomes ["a.bin",12].
  out += '[';
  json::append_text(out, f.name);
  out += ',';
  json::append_unsigned(out, f.bytes);
  out += ']';
}

void list_item_text(std::string& out, const collector::RecordingListEntry& r) {
  ObjectText o(out);
  o.text("path", r.path);
  o.optional_count("started_unix", r.started_unix);
  o.number("duration_s", r.duration_s);
  o.count("bytes", r.bytes);
  o.optional_text("collector_version", r.collector_version);
  o.flag("has_game_data", r.has_game_data);
}

}  // namespace

std::string recordings_list_to_json(std::vector<collector::RecordingListEntry> list) {
  std::string out;
  out.reserve(kFirstRoom);
  list_text(out, list, list_item_text);
  return out;
}

std::string recording_analysis_to_json(collector::RecordingAnalysis analysis) {
  std::string out;
  out.reserve(kFirstRoom);
  {
    // The inner block makes `o` write its closing brace before the return. In the function's own
    // scope its destructor would run only after the return value was set up, and the brace could
    // be missing from the reply.
    ObjectText o(out);
    o.text("path", analysis.path);
    meta_text(o.key("meta"), analysis.meta);
    o.number("duration_s", analysis.duration_s);
    list_text(o.key("files"), analysis.files, file_text);
    list_text(o.key("sessions"), analysis.sessions, session_text);
    list_text(o.key("state_changes"), analysis.state_changes, state_change_text);
    list_text(o.key("events"), analysis.events, event_text);
    list_text(o.key("rate"), analysis.rate, minute_text);
    list_text(o.key("endpoints"), analysis.endpoints, endpoint_text);
  }
  return out;
}

}  // namespace wendivalo::app
