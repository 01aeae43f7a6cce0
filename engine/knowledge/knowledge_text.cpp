/*
 * Reads knowledge statements out of parsed JSON objects and turns a text into its radio form. The
 * three record readers share knowledge_conf_read, and class_note_read builds on
 * knowledge_text_read, so a text is judged alike on its own and inside a class note.
 */
#include "engine/knowledge/knowledge_text.h"

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/knowledge/internal/knowledge_json.h"

namespace wendivalo::engine {

using base::json::Kind;
using base::json::Value;
using internal::kb_member;
using internal::kb_required;
using internal::kb_text_or_empty;

char knowledge_conf_read(const Value& object) {
  const Value* conf = kb_member(object, "conf");
  // The emptiness test has to come before front(), which is undefined on an empty string.
  if (conf == nullptr || conf->kind != Kind::string || conf->text.empty()) return 'U';
  const char first = conf->text.front();
  return first == 'V' || first == 'S' ? first : 'U';
}

std::optional<KnowledgeText> knowledge_text_read(const Value& v) {
  std::optional<std::string> text = kb_required(v, "text");
  if (!text) return std::nullopt;
  return KnowledgeText{std::move(*text), knowledge_conf_read(v), kb_text_or_empty(v, "tag")};
}

std::optional<KnowledgeNumber> knowledge_number_read(const Value& v) {
  const Value* number = kb_member(v, "v");
  if (number == nullptr || !number->is_number()) return std::nullopt;
  return KnowledgeNumber{number->floating, knowledge_conf_read(v)};
}

std::optional<ClassNote> class_note_read(const Value& v) {
  std::optional<std::string> class_word = kb_required(v, "class");
  if (!class_word) return std::nullopt;
  std::optional<KnowledgeText> text = knowledge_text_read(v);
  if (!text) return std::nullopt;
  return ClassNote{std::move(*class_word), std::move(text->text), text->conf, std::move(text->tag)};
}

std::string knowledge_text_spoken(std::string_view text, char conf) {
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  if (conf != 'U') return std::string(text);
  if (base::to_lower(text).starts_with("reportedly")) return std::string(text);
  // The first character lower-cased, whatever its length in bytes; a broken
  // first byte is kept as it is.
  std::size_t first = 1;
  while (first < text.size() && first < 4 && !base::utf8_valid(text.substr(0, first))) ++first;
  // For a two-byte letter the loop turns down length 1 and stops at 2. When no length up to 4 is
  // valid, the head goes out unchanged.
  std::string out = "reportedly, ";
  if (!text.empty()) {
    std::string_view head = text.substr(0, first);
    out += base::utf8_valid(head) ? base::to_lower(head) : std::string(head);
    // The rest starts after the source head's own length, as lower-casing may change the number of
    // bytes.
    out += text.substr(head.size());
  }
  return out;
}

}  // namespace wendivalo::engine
