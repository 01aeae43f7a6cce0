/*
 * Turns a JSON array into the list of corner notes that lookups elsewhere search by track id,
 * corner label and condition. condition_notes() runs the whole chain once: environment text, then
 * the bytes of a file or the embedded text, then parsing, then a list kept until the process ends.
 * Parsing hands back the first error as a base::Result, but the load step drops it, so a caller
 * sees the same empty list for a broken text as for one without notes.
 */
#include "engine/knowledge/condition_notes.h"

#include <array>
#include <filesystem>
#include <utility>

#include "base/files.h"
#include "base/json.h"
#include "base/utf.h"
#include "engine/knowledge/internal/condition_notes_resources.h"
#include "engine/features/knowledge_sources.h"

namespace wendivalo::engine {
namespace {

namespace json = base::json;

constexpr std::array<std::string_view, 7> kFields = {
    "track_id", "corner_label", "turns", "condition", "finding", "text_en", "conf"};
// The array form may leave out the last value, conf.
constexpr std::size_t kMinArrayValues = 6;

std::string trimmed(std::string text) {
  return std::string(base::trim_white_space(text));
}

base::Result<ConditionNote> read_note(const json::Value& v) {
  auto rec = json::RecordReader::open(v, kFields, kMinArrayValues);
  if (!rec) return base::fail(rec.error());
  ConditionNote note;
  // These four must be present, or the note fails. They are trimmed because label and condition
  // are later compared exactly: " wet" would match nothing, "wet" does.
  for (auto [key, field] : {std::pair{"track_id", &note.track_id},
                            std::pair{"corner_label", &note.corner_label},
                            std::pair{"condition", &note.condition},
                            std::pair{"text_en", &note.text_en}}) {
    auto text = rec->required_text(key);
    if (!text) return base::fail(text.error());
    *field = trimmed(std::move(*text));
  }
  if (const json::Value* turns = rec->find("turns")) {
    auto list = json::read_list<std::int64_t>(*turns, json::read_integer<std::int64_t>);
    if (!list) return base::fail(list.error());
    note.turns = std::move(*list);
  }
  auto finding = rec->nullable<std::string>("finding");
  if (!finding) return base::fail(finding.error());
  // A finding of blanks only becomes a present, empty text, which is not the same as an absent
  // one: the absent one fits whatever the fix.
  if (*finding) note.finding = trimmed(std::move(**finding));
  auto conf = rec->nullable<std::string>("conf");
  if (!conf) return base::fail(conf.error());
  note.conf = trimmed(std::move(*conf).value_or(std::string()));
  return note;
}

}  // namespace

std::string_view condition_notes_embedded_text() {
  return base::find_resource(internal::condition_notes_resources(), "condition_notes.json")
      .value_or(std::string_view());
}

base::Result<std::vector<ConditionNote>> condition_notes_parse(std::string_view text) {
  auto doc = json::parse(text);
  if (!doc) return base::fail(doc.error());
  return json::read_list<ConditionNote>(*doc, read_note);
}

std::vector<ConditionNote> condition_notes_load(const std::optional<std::string>& variable) {
  return condition_notes_load(variable, condition_notes_embedded_text());
}

std::vector<ConditionNote> condition_notes_load(const std::optional<std::string>& variable,
                                                std::string_view builtin) {
  // Declared outside the branch because the view handed to the parser points into it.
  std::string replacement;
  bool replaced = false;
  if (variable) {
    // A relative path resolves against the working directory, as the OS does.
    auto bytes = base::read_file(std::filesystem::path(*variable));
    if (bytes && base::utf8_valid(*bytes)) {
      replacement = std::move(*bytes);
      replaced = true;
    }
  }
  auto notes = condition_notes_parse(replaced ? std::string_view(replacement)
                                              : builtin);
  if (!notes) return {};
  return std::move(*notes);
}

const std::vector<ConditionNote>& condition_notes() {
  // A function-local static is initialised once even when several threads make the first call, so
  // the returned reference needs no lock.
  static const std::vector<ConditionNote> notes =
      condition_notes_load(environment_text("WENDIVALO_CONDITION_NOTES"));
  return notes;
}

}  // namespace wendivalo::engine
