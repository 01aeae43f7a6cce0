/*
 * Reads the corner objects of the track knowledge into TrackCorner values and makes a short spoken
 * tip from them. Reading is lenient: a corner is given up only when its id cannot be read, while
 * other faulty fields are left empty or skipped. corner_tip_text builds the tip, and
 * corner_has_tip answers whether it would be non-empty without building it, so a change to the
 * pieces of one must be made in the other.
 */
#include "engine/knowledge/corner_guide.h"

#include "engine/knowledge/internal/knowledge_json.h"

namespace wendivalo::engine {

using base::json::Kind;
using base::json::Value;
using internal::kb_integer;
using internal::kb_list;
using internal::kb_member;
using internal::kb_number;
using internal::kb_required;
using internal::kb_text_or_empty;
using internal::kb_trimmed;
using internal::kb_trimmed_non_empty;
using internal::kb_true;

namespace {

// Parts are stored in the fixed order of the list below, whatever their order in the JSON, with
// the tips after them in document order. tip_line_part takes the first of a kind, so the first tip
// listed is the one used.
std::vector<LinePart> line_parts_read(const Value& corner) {
  std::vector<LinePart> parts;
  const Value* line = kb_member(corner, "line");
  if (line == nullptr) return parts;
  for (std::string_view part : {"entry", "apex", "exit", "compromise"}) {
    const Value* item = kb_member(*line, part);
    if (item == nullptr) continue;
    if (auto text = knowledge_text_read(*item))
      parts.push_back(LinePart{std::move(text->text), text->conf, std::string(part)});
  }
  for (KnowledgeText& tip : kb_list<KnowledgeText>(*line, "tips", knowledge_text_read))
    parts.push_back(LinePart{std::move(tip.text), tip.conf, "tip"});
  return parts;
}

// The level decides: without it the whole braking entry is dropped, its note included, and the tip
// loses that piece.
std::optional<BrakingNote> braking_read(const Value& corner) {
  const Value* braking = kb_member(corner, "braking");
  if (braking == nullptr) return std::nullopt;
  std::optional<std::string> level = kb_required(*braking, "level");
  if (!level) return std::nullopt;
  return BrakingNote{std::move(*level), kb_trimmed_non_empty(*braking, "note"),
                     knowledge_conf_read(*braking)};
}

// Nothing is required here, so an entry with neither key nor note still gives a value; users must
// check `note` on its own.
std::optional<CornerLapTime> lap_time_read(const Value& corner) {
  const Value* lap_time = kb_member(corner, "lap_time");
  if (lap_time == nullptr) return std::nullopt;
  return CornerLapTime{kb_true(*lap_time, "key"), kb_trimmed_non_empty(*lap_time, "note"),
                       knowledge_conf_read(*lap_time)};
}

std::string_view without_trailing_stops(std::string_view text) {
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}

// The line part a tip is made of: the first tip, else the first compromise,
// else the first exit. Entry and apex never make a tip.
const LinePart* tip_line_part(const TrackCorner& corner) {
  // The wanted word is the outer loop, so rank beats position: a tip is chosen although exit and
  // compromise are stored before it. The pointer refers into `corner`.
  for (std::string_view wanted : {"tip", "compromise", "exit"}) {
    for (const LinePart& part : corner.line)
      if (part.part == wanted) return &part;
  }
  return nullptr;
}

}  // namespace

CornerClassMap corner_class_numbers_read(const Value& v) {
  CornerClassMap out;
  if (v.kind != Kind::object) return out;
  for (const base::json::Member& m : v.members) {
    CornerClassNumbers numbers{kb_integer(kb_member(m.value, "gear")),
                               kb_number(kb_member(m.value, "apex_kph")),
                               kb_number(kb_member(m.value, "brake_from_kph")),
                               knowledge_conf_read(m.value)};
    // A class name met twice keeps its last numbers.
    out.insert_or_assign(m.key, numbers);
  }
  return out;
}

std::optional<TrackCorner> track_corner_read(const Value& v) {
  std::optional<std::string> id = kb_required(v, "id");
  if (!id) return std::nullopt;
  TrackCorner corner;
  corner.id = std::move(*id);
  if (const Value* turns = kb_member(v, "turns"); turns != nullptr && turns->kind == Kind::array) {
    // A turn that cannot be read as an integer is skipped and the others kept, so the list can be
    // shorter than the one in the JSON.
    for (const Value& turn : turns->items) {
      if (auto number = kb_integer(&turn)) corner.turns.push_back(*number);
    }
  }
  corner.label = kb_text_or_empty(v, "label");
  corner.kind = kb_text_or_empty(v, "kind");
  corner.name = kb_trimmed_non_empty(v, "name");
  corner.famous = kb_true(v, "famous");
  if (const Value* distance = kb_member(v, "distance_m"))
    corner.distance_m = knowledge_number_read(*distance);
  corner.line = line_parts_read(v);
  corner.braking = braking_read(v);
  corner.lap_time = lap_time_read(v);
  corner.hazards = kb_list<KnowledgeText>(v, "hazards", knowledge_text_read);
  corner.class_notes = kb_list<ClassNote>(v, "class_notes", class_note_read);
  if (const Value* by_class = kb_member(v, "by_class"))
    corner.by_class = corner_class_numbers_read(*by_class);
  return corner;
}

std::vector<std::string> corner_class_notes_for(std::span<const ClassNote> notes,
                                                std::string_view class_word) {
  std::vector<std::string> out;
  for (const ClassNote& note : notes) {
    // Notes for "all" and for the class itself rank alike and keep document order.
    if (note.class_ == class_word || note.class_ == "all")
      out.push_back(knowledge_text_spoken(note.text, note.conf));
  }
  return out;
}

// Pieces are gathered by rank: class notes, lap-time note, braking note, line part. Only the first
// two are spoken, so one class note with a lap-time and a braking note gives "class; lap time",
// and two class notes leave no room for anything else.
std::string corner_tip_text(const TrackCorner& corner,
                            std::optional<std::string_view> class_word) {
  std::vector<std::string> pieces;
  if (class_word) pieces = corner_class_notes_for(corner.class_notes, *class_word);
  if (corner.lap_time && corner.lap_time->note)
    pieces.emplace_back(without_trailing_stops(*corner.lap_time->note));
  if (corner.braking && corner.braking->note)
    pieces.emplace_back(without_trailing_stops(*corner.braking->note));
  if (const LinePart* part = tip_line_part(corner))
    pieces.push_back(knowledge_text_spoken(part->text, part->conf));
  std::string text;
  for (std::size_t i = 0; i < pieces.size() && i < 2; ++i) {
    if (i > 0) text += "; ";
    text += pieces[i];
  }
  return text;
}

bool corner_has_tip(const TrackCorner& corner) {
  // Without a class the pieces are the lap-time note, the braking note and the
  // line part; two pieces always join into a non-empty text, so only a lone
  // piece needs its own text checked.
  std::size_t count = 0;
  // Only the first piece's emptiness is kept, because it matters only when that piece is the sole
  // one. A lone note of "..." is stripped to nothing and gives no tip.
  bool first_empty = false;
  auto piece = [&](bool empty) {
    if (count == 0) first_empty = empty;
    ++count;
  };
  if (corner.lap_time && corner.lap_time->note)
    piece(without_trailing_stops(*corner.lap_time->note).empty());
  if (corner.braking && corner.braking->note)
    piece(without_trailing_stops(*corner.braking->note).empty());
  // Must mirror the line piece of corner_tip_text. A part with conf 'U' counts as non-empty
  // whatever its text.
  if (const LinePart* part = tip_line_part(corner))
    piece(part->conf != 'U' && without_trailing_stops(part->text).empty());
  return count >= 2 || (count == 1 && !first_empty);
}

}  // namespace wendivalo::engine
