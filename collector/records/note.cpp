/*
 * Reads notes from JSON and writes them back, with two treatments of a keep_min that is not
 * finite. note_value is the one template behind both write_note overloads, so the tree from
 * note_to_json and the text sent to a Writer get the same keys in the same order. note_to_value
 * builds its object separately and has to be changed along with them when a field is added.
 */
#include "collector/records/note.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "base/json_writer.h"
#include "collector/records/internal/json_values.h"
#include "collector/records/internal/reply_values.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

constexpr std::array<std::string_view, 3> kNoteFields{"about", "text", "keep_min"};

using internal::set_text_as_given;

// Fills a json::Value or writes into a json::Writer.
template <class Out>
void note_value(Out& out, const Note& note) {
  auto m = internal::object_in(out, 3);
  set_text_as_given(m.value("about"), note.about);
  set_text_as_given(m.value("text"), note.text);
  // Both branches write the key, so the object holds all three members whatever the number is.
  if (std::isfinite(note.keep_min)) {
    internal::set_f64(m.value("keep_min"), note.keep_min);
  } else {
    m.null("keep_min");
  }
}

}  // namespace

base::Result<Note> note_read(const json::Value& v) {
  // The 2 is the shortest array accepted: ["car", "brakes soft"] ends before keep_min, which then
  // takes the 0.0 fallback below.
  auto rec = json::RecordReader::open(v, kNoteFields, 2);
  if (!rec) return base::fail(rec.error());
  Note note;
  auto about = rec->required_text("about");
  if (!about) return base::fail(about.error());
  note.about = std::move(*about);
  auto text = rec->required_text("text");
  if (!text) return base::fail(text.error());
  note.text = std::move(*text);
  auto keep = rec->optional<double>("keep_min", 0.0);
  if (!keep) return base::fail(keep.error());
  note.keep_min = *keep;
  return note;
}

base::Result<std::vector<Note>> note_list_from_reply(const json::Value& v) {
  return json::read_list<Note>(v, note_read);
}

json::Value note_to_value(const Note& note) {
  return json::make_object({
      {"about", json::make_text(note.about)},
      {"text", json::make_text(note.text)},
      {"keep_min", json::make_float_or_zero(note.keep_min)},
  });
}

void internal::write_note(json::Value& out, const Note& note) { note_value(out, note); }

void internal::write_note(json::Writer& w, const Note& note) { note_value(w, note); }

json::Value note_to_json(const Note& note) {
  json::Value v;
  internal::write_note(v, note);
  return v;
}

}  // namespace wendivalo::collector
