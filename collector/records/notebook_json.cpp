/*
 * Reads and writes the saved notebook as a tree of nested records. Reading descends from
 * read_on_disk through read_notebook to a reader for each inner record; each gives a complete
 * record or its first error, so one fault deep inside fails the whole file. Writing mirrors this
 * with a value builder for each record, and the finished tree becomes text in one step at the end.
 * The field tables, the readers and the builders describe the same keys, so a new field has to be
 * added to all three.
 */
#include "collector/records/notebook_json.h"

#include <array>
#include <span>
#include <string>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/internal/record_fields.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

// Declaration order: the written order and the array form.
constexpr std::array<std::string_view, 3> kOnDiskFields{"saved_unix", "saved_t", "book"};
// In the array form a value is known only by its place here, so a key inserted in the middle would
// shift the meaning of arrays already written. The optional keys stand last because an array can
// leave out only its tail.
constexpr std::array<std::string_view, 8> kNotebookFields{
    "talk", "notes", "earlier", "now", "track", "driving", "briefed", "knowledge"};
constexpr std::array<std::string_view, 3> kAskedFields{"t", "question", "heard"};
constexpr std::array<std::string_view, 3> kKeptFields{"t", "until", "note"};
constexpr std::array<std::string_view, 4> kSoFarFields{"kind", "marks", "marks_at", "corners"};
constexpr std::array<std::string_view, 4> kDrivingFields{"track", "kind", "number", "elapsed_s"};

// An array form must hold every value but the trailing `briefed` and `knowledge`.
constexpr std::size_t kNotebookArrayMin = 6;

using Fields = internal::RecordFields;

base::Result<Asked> read_asked(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kAskedFields, kAskedFields.size());
  if (!rec) return base::fail(rec.error());
  Asked a;
  Fields f(*rec);
  // The && chain stops at the first field that fails, and f keeps that error for the return below.
  // An object may leave `heard` out, but an array has to hold all three values, with null for no
  // answer.
  if (f.number("t", a.t) && f.text("question", a.question) && f.nullable("heard", a.heard, json::read_text)) {
    return a;
  }
  return base::fail(f.error());
}

base::Result<Kept> read_kept(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kKeptFields, kKeptFields.size());
  if (!rec) return base::fail(rec.error());
  Kept k;
  Fields f(*rec);
  // `until` is taken as stored and not worked out again from the note: with t 100 and keep_min 2,
  // a stored 300 stays 300 and does not become 220.
  if (f.number("t", k.t) && f.number("until", k.until) && f.with("note", k.note, note_read)) return k;
  return base::fail(f.error());
}

base::Result<SoFar> read_so_far(const json::Value& v) {
  // `marks_at` may be left out of an object but not out of the array form.
  auto rec = json::RecordReader::open(v, kSoFarFields, kSoFarFields.size());
  if (!rec) return base::fail(rec.error());
  SoFar s;
  Fields f(*rec);
  // An object without `marks_at` gives an empty list even when `marks` has entries, so code
  // pairing the two by index can't assume equal lengths.
  if (f.text("kind", s.kind) && f.list("marks", s.marks, json::read_text) &&
      f.list_or_empty("marks_at", s.marks_at, json::read_float) && f.list("corners", s.corners, json::read_text)) {
    return s;
  }
  return base::fail(f.error());
}

base::Result<Driving> read_driving(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kDrivingFields, kDrivingFields.size());
  if (!rec) return base::fail(rec.error());
  Driving d;
  Fields f(*rec);
  if (f.text("track", d.track) && f.text("kind", d.kind) && f.integer("number", d.number) &&
      f.number("elapsed_s", d.elapsed_s)) {
    return d;
  }
  return base::fail(f.error());
}

// Exactly [name, time].
base::Result<std::pair<std::string, double>> read_track(const json::Value& v) {
  if (v.kind != json::Kind::array) return base::fail(json::invalid_type(v, "a tuple of size 2"));
  // The length has to be checked before the items are indexed. A lone ["spa"] fails with "invalid
  // length 1, expected a tuple of size 2".
  if (v.items.size() != 2) {
    return base::fail(json::error_at(
        v, "invalid length " + std::to_string(v.items.size()) + ", expected a tuple of size 2"));
  }
  auto name = json::read_text(v.items[0]);
  if (!name) return base::fail(name.error());
  auto t = json::read_float(v.items[1]);
  if (!t) return base::fail(t.error());
  return std::pair<std::string, double>{std::move(*name), *t};
}

base::Result<Notebook> read_notebook(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kNotebookFields, kNotebookArrayMin);
  if (!rec) return base::fail(rec.error());
  Notebook b;
  Fields f(*rec);
  // An array of six values ends at `driving`; `briefed` then falls back to false and `knowledge`
  // stays empty. The four fields up to `now` are required in either form, while `track` and
  // `driving` may be null.
  if (f.list("talk", b.talk, read_asked) && f.list("notes", b.notes, read_kept) &&
      f.list("earlier", b.earlier, json::read_text) && f.with("now", b.now, read_so_far) &&
      f.nullable("track", b.track, read_track) && f.nullable("driving", b.driving, read_driving) &&
      f.optional("briefed", b.briefed, false) && f.list_or_empty("knowledge", b.knowledge, json::read_text)) {
    return b;
  }
  return base::fail(f.error());
}

base::Result<OnDisk> read_on_disk(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kOnDiskFields, kOnDiskFields.size());
  if (!rec) return base::fail(rec.error());
  OnDisk d;
  Fields f(*rec);
  if (f.number("saved_unix", d.saved_unix) && f.number("saved_t", d.saved_t) &&
      f.with("book", d.book, read_notebook)) {
    return d;
  }
  return base::fail(f.error());
}

// No answer is written as null and an empty answer as "", so the two stay distinct when read_asked
// takes them back.
json::Value asked_value(const Asked& a) {
  return json::make_object({
      {"t", json::make_float_or_zero(a.t)},
      {"question", json::make_text(a.question)},
      {"heard", a.heard ? json::make_text(*a.heard) : json::make_null()},
  });
}

// The note goes through note_to_value because note_to_json would write a keep_min that is not
// finite as null, where the saved file needs a number.
json::Value kept_value(const Kept& k) {
  return json::make_object({
      {"t", json::make_float_or_zero(k.t)},
      {"until", json::make_float_or_zero(k.until)},
      {"note", note_to_value(k.note)},
  });
}

// A mark time that is not finite becomes 0 and is not dropped, so the later times keep their
// places beside their marks.
json::Value so_far_value(const SoFar& s) {
  return json::make_object({
      {"kind", json::make_text(s.kind)},
      {"marks", json::make_texts(s.marks)},
      {"marks_at", json::make_list(s.marks_at, json::make_float_or_zero)},
      {"corners", json::make_texts(s.corners)},
  });
}

json::Value driving_value(const Driving& d) {
  return json::make_object({
      {"track", json::make_text(d.track)},
      {"kind", json::make_text(d.kind)},
      {"number", json::make_signed(d.number)},
      {"elapsed_s", json::make_float_or_zero(d.elapsed_s)},
  });
}

json::Value notebook_value(const Notebook& b) {
  json::Value talk = json::make_list(b.talk, asked_value);
  json::Value notes = json::make_list(b.notes, kept_value);
  json::Value track = json::make_null();
  // Written as the two-item array that read_track insists on: the name "spa" recorded at 12.5
  // gives ["spa",12.5].
  if (b.track) track = json::make_array({json::make_text(b.track->first), json::make_float_or_zero(b.track->second)});
  return json::make_object({
      {"talk", std::move(talk)},
      {"notes", std::move(notes)},
      {"earlier", json::make_texts(b.earlier)},
      {"now", so_far_value(b.now)},
      {"track", std::move(track)},
      {"driving", b.driving ? driving_value(*b.driving) : json::make_null()},
      {"briefed", json::make_bool(b.briefed)},
      {"knowledge", json::make_texts(b.knowledge)},
  });
}

}  // namespace

Notebook notebook_empty() { return Notebook{}; }

// Text that is not JSON and JSON of the wrong shape both end as an error here, so the caller needs
// only one test.
base::Result<OnDisk> notebook_on_disk_from_json(std::string_view bytes) {
  auto doc = json::parse(bytes);
  if (!doc) return base::fail(doc.error());
  return read_on_disk(*doc);
}

std::string notebook_on_disk_to_json(const OnDisk& disk) {
  return json::write_compact(json::make_object({
      {"saved_unix", json::make_float_or_zero(disk.saved_unix)},
      {"saved_t", json::make_float_or_zero(disk.saved_t)},
      {"book", notebook_value(disk.book)},
  }));
}

}  // namespace wendivalo::collector
